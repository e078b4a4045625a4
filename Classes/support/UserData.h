// The player's saved progress and choices: "xmlfile_pugi.xml" in the writable
// directory, one element per key under "root", the value in its "value"
// attribute. Every read parses the file and every write rewrites it, so the
// file on disk is always current and nothing is cached: callers read values
// into their own objects at load time, never per frame.
//
// The file is never torn and never lost. A write replaces the whole file
// through a temporary and a rename, so a kill at any instant leaves either
// the old or the new file, and a write that returned is on disk. Writes do
// not wait for the disk (several come per frame in a battle); `checkpoint`
// does, and keeps a durable copy "xmlfile_pugi.xml.bak". A file that cannot
// be read or parsed is moved aside, never overwritten, and the game goes on
// from the last checkpoint's copy, or from defaults without one.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "qk/Singlton.h"

namespace engine {

class UserData : public Singlton<UserData> {
public:
    // A checkpoint when anything was written since the last one.
    ~UserData();

    void onCreate() override {}

    // Keys must be XML element names: a letter or "_" first, then letters,
    // digits, "_", "-" or ".". Other keys are refused with a log line: a
    // write changes nothing and a read gives the default.
    static bool isValidKey(const std::string& key);

    void write(const std::string& key, const std::string& value);
    void write(const std::string& key, const char* value) { write(key, std::string(value)); }
    void write(const std::string& key, int value);
    void write(const std::string& key, bool value);
    // Keeps two decimals.
    void write(const std::string& key, float value);

    // The stored value, or the default when the key is absent or empty.
    std::string get(const std::string& key, const std::string& defaultValue);
    std::string get(const std::string& key, const char* defaultValue) {
        return get(key, std::string(defaultValue));
    }
    int get(const std::string& key, int defaultValue);
    // True for "yes", "Yes", "true" and "True".
    bool get(const std::string& key, bool defaultValue);
    float get(const std::string& key, float defaultValue);

    // Makes every write so far durable against power loss and refreshes the
    // copy "<file>.bak" the game goes on from when the file is damaged. The
    // game calls it at a level's end, on going to the background and at exit.
    void checkpoint();

    // Uses the file at `path` from now on (after a checkpoint of the current
    // one when it has unsynced writes); the next access checks it as the
    // first access of a run does. The game keeps the writable directory's
    // file; tests and tools point elsewhere.
    void open(const std::string& path);
    const std::string& path() const { return _path; }

    // Levels are indices from 0. Completing the level whose index equals the
    // passed count raises the count; replaying an earlier one does not.
    void level_setComplete(int level);
    int level_getPassed();
    // Counts "level_successfull", and "island_successfull" every ninth level.
    int level_incPassed();
    void level_setPassed(int count);
    int level_getScores(int level);
    // Keeps the best result; a first 3 counts "level_gold".
    void level_setScores(int level, int stars);

    // 0 means the tower is not available.
    int tower_upgradeLevel(const std::string& tower);
    void tower_upgradeLevel(const std::string& tower, int level);

    int bonusitem_count(int item);
    // The stock never goes below 0; returns the new stock.
    int bonusitem_add(int item, int delta);
    int bonusitem_sub(int item, int count);

    void hero_setCurrent(int hero);
    int hero_getCurrent();
    // 0 <= exp <= 1e11, asserted: callers compute it.
    void hero_setEXP(const std::string& hero, float exp);
    // A saved value outside 0..1e11 or not a number is clamped, logged.
    float hero_getEXP(const std::string& hero);

protected:
    UserData();
    friend class Singlton<UserData>;

private:
    // Reads the file into `document` (empty when there is none). False when
    // the file is damaged and could not be moved aside: nothing may be
    // written then.
    bool load(pugi::xml_document& document, bool logMissing);
    // Moves a damaged file aside and puts the last checkpoint (or an empty
    // save) in its place.
    bool keepAside(const char* reason);
    std::string backupPath() const { return _path + ".bak"; }

    std::string _path;
    bool _checked = false;
    bool _blocked = false;
    bool _unsynced = false;
};

}  // namespace engine
