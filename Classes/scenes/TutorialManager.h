// The tutorials' conductor: every screen reports its named game events here,
// and the manager decides from the catalogue "ini/tutorial/tutorials.xml"
// and the player's save file which tutorial window to open or close. At
// most one tutorial is open at a time.
//
//   if (TutorialManager::shared()->dispatch("level0_selectplace")) return;
//
// A dispatch that a tutorial takes (one opened or closed) returns true, and
// the screen may then skip its own reaction. Event names are opaque keys.
//
// The catalogue's root holds "list", one element per tutorial (the tag is
// its name; "filename", "after", "count", "forced" and a "dispatch"
// condition as attributes), and "events" with "run" and "close", whose
// children name an event by their tag and a tutorial by "value".
//
// Save file: "tutorial" + name counts half showings (opening adds 1,
// closing the current window adds 1), "usetutorial" is the player's choice.
// A showing the player did not finish (the window left the screen with its
// scene, or the program ended) leaves the counter odd; the window then
// opens again and its next opening adds nothing.
#pragma once

#include <map>
#include <string>

#include <pugixml.hpp>

#include "qk/IntrusivePtr.h"
#include "qk/ParamCollection.h"
#include "qk/Singlton.h"

namespace engine {

class Tutorial;

class TutorialManager : public Singlton<TutorialManager> {
public:
    struct TutorialInfo {
        std::string filename;
        // A tutorial that must have been opened at least once before.
        std::string after;
        // Twice the complete showings allowed.
        int count = 2;
        // Opens even when the player switched tutorials off.
        bool forced = false;
    };

    static constexpr const char* kCatalogue = "ini/tutorial/tutorials.xml";

    // Reads the catalogue.
    void onCreate() override;

    // Offers a game event; true when it closed or opened a tutorial. The
    // parameters travel with the event and are not read here.
    bool dispatch(const std::string& event, const ParamCollection* params = nullptr);
    // True when the tutorial opened.
    bool open(const std::string& name);
    // Closes a window. The current one counts as shown and opens its next
    // tutorial: true exactly when it names one. Any other window just goes
    // (true); a null one stops the program.
    bool close(Tutorial* tutorial);
    bool canOpen(const std::string& name) const;

    // The open tutorial; null when none is.
    Tutorial* getCurrent() const { return _current.ptr(); }

    // Reads the catalogue again in place of what was read; a missing or
    // damaged file leaves it empty, so that no event opens anything.
    void load();
    // Each child element of "list" is one tutorial; a later one of the same
    // name replaces the earlier.
    void loadList(const pugi::xml_node& list);
    // Each child element is an event (its tag) offering a tutorial ("value").
    static void loadEvents(const pugi::xml_node& section, std::multimap<std::string, std::string>& entries);

protected:
    // Books the window's layout properties with the XML loader.
    TutorialManager();
    friend class Singlton<TutorialManager>;

private:
    bool isCurrent(const Tutorial* tutorial) const { return _current && _current.ptr() == tutorial; }
    // Lets the current window go uncounted and unchained.
    void dropInterrupted();

    IntrusivePtr<Tutorial> _current;
    std::map<std::string, TutorialInfo> _tutorials;
    std::multimap<std::string, std::string> _runEntries;
    std::multimap<std::string, std::string> _closeEntries;
};

}  // namespace engine
