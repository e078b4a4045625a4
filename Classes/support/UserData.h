// The player's saved progress and choices: "xmlfile_pugi.xml" in the writable
// directory, one element per key under "root", the value in its "value"
// attribute. The file is read once, at the first access after `open`; from
// then on the document lives in memory: reads never touch the disk, and a
// write changes the document and marks it dirty.
//
// A dirty document is written at most once a frame, at the frame's end
// (`endFrame`), by a writer thread of its own that always writes the newest
// snapshot through a temporary and a rename, without waiting for the disk;
// the frame only hands it the values changed, and never waits for it. A kill therefore loses at most the
// writes since the last finished snapshot (the last frame's on an idle machine; under heavy load the
// writer falls behind by time, a fraction of a second or more, while frames go on), never the whole file and
// never a newer state under an older one, and whoever reads the file next (another process, or this one
// started again) finds exactly what the last finished write left. `flush` writes at once and waits, for tests
// and whatever must see the file. `checkpoint` is synchronous: it waits for the file, makes it durable
// against power loss and keeps a durable copy "xmlfile_pugi.xml.bak". A file that cannot be read or parsed is
// moved aside, never overwritten, and the game goes on from the last checkpoint's copy, or from defaults
// without one.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/support/SnapshotWriter.h"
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

    // Hands a dirty document to the writer thread and returns at once. The
    // game calls it at the end of every frame.
    void endFrame();
    // Writes a dirty document now and waits until the file holds every write
    // so far. False when the file could not be written, or refuses writes
    // (damaged and impossible to move aside).
    bool flush();
    // Makes every write so far durable against power loss and refreshes the
    // copy "<file>.bak" the game goes on from when the file is damaged. The
    // game calls it at a level's end, on going to the background and at exit.
    void checkpoint();
    // Finished writes of the file since the last `open`, for tests and
    // benchmarks.
    std::uint64_t fileWrites() const { return _earlierFileWrites + (_writer ? _writer->writes() : 0); }

    // Uses the file at `path` from now on (after a checkpoint of the current
    // one when it has unsynced writes); the next access checks it as the
    // first access of a run does. A relative path is taken from the working
    // directory of the call. The game keeps the writable directory's file;
    // tests and tools point elsewhere.
    void open(const std::string& path);
    const std::string& path() const { return _path; }

    // Levels are indices from 0. Completing the level whose index equals the
    // passed count raises the count; replaying an earlier one does not.
    void level_setComplete(int level);
    int level_getPassed();
    // Counts "level_successfull", and "island_successfull" every ninth level.
    int level_incPassed();
    void level_setPassed(int count);
    // 0 to 3.
    int level_getScores(int level);
    // Keeps the best result; a first 3 counts "level_gold".
    void level_setScores(int level, int stars);

    // The stars a level has paid out so far ("levelstars_" + level), never
    // below 0.
    int level_getPaidStars(int level);
    void level_setPaidStars(int level, int stars);

    // 0 means the tower is not available; never above the laboratory's top
    // level, 5.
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
    // A saved value outside 0..1e11 or not a number is clamped, logged once.
    float hero_getEXP(const std::string& hero);

protected:
    UserData();
    friend class Singlton<UserData>;

private:
    // Reads the file into the document at the first access (empty when there
    // is none). False when the file is damaged and could not be moved aside:
    // nothing may be written then.
    bool load();
    // Moves a damaged file aside and puts the last checkpoint (or an empty
    // save) in its place.
    bool keepAside(const char* reason);
    std::string backupPath() const { return _path + ".bak"; }
    // A saved number outside lo..hi (a damaged or hand-edited save) reads
    // as the nearest bound.
    int getInRange(const std::string& key, int defaultValue, int lo, int hi);
    // True the first time a saved value of the key is out of its range,
    // so that a value read again and again is logged once.
    bool firstOutOfRange(const std::string& key) { return _outOfRange.insert(key).second; }

    std::string _path;
    pugi::xml_document _document;
    bool _loaded = false;
    bool _blocked = false;
    // Changed since the last snapshot.
    bool _dirty = false;
    // Written since the last checkpoint.
    bool _unsynced = false;
    // The values changed since the last snapshot, in order, for the writer.
    std::vector<SnapshotWriter::Change> _frameChanges;
    // Finished by writers since the last `open` that are gone.
    std::uint64_t _earlierFileWrites = 0;
    std::unique_ptr<SnapshotWriter> _writer;
    std::set<std::string> _outOfRange;
};

}  // namespace engine
