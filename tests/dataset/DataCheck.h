// The rules the game's data must keep, checked on a resource root: the
// committed assets, or a damaged copy of them. Each check reads every file
// of its kind it finds (so a new layout, unit or level joins by itself) and
// notes each fault with the file it lies in; none stops at the first.
//
// The checks that only read files need nothing else; `unitsLoad` and
// `levelsLoad` make the game's own objects from the files and need the
// engine's resource root set to the same folder and a GL context current.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dataset {

struct Problem {
    std::string file;  // relative to the root
    std::string what;
};

class DataCheck {
public:
    explicit DataCheck(std::filesystem::path root);

    // Every XML file parses, every property list too.
    void filesParse();
    // Every picture, sprite-sheet frame and animation frame an XML file names
    // exists, and those the code builds; the pictures the code relies on are
    // of the size it relies on.
    void picturesResolve();
    // Every "##sound_...##" and "##music_...##" a file or the code names
    // resolves through "ini/sounds.xml" to a file that decodes to sound.
    void soundsResolve();
    // Every text id a layout or the code names is in every language table,
    // and the tables hold the same ids.
    void textsResolve();
    // What the code takes for granted about units, levels, towers and the
    // loading screen, and that some unit shows each shot effect.
    void rules();
    // Each unit file made into the unit of its kind, with every sheet the
    // loading screen lists loaded: nothing logged.
    void unitsLoad();
    // Each level loaded on a board in both modes: nothing logged.
    void levelsLoad();

    const std::vector<Problem>& problems() const { return _problems; }
    // The sound files that resolved, for the checks of their samples.
    const std::set<std::string>& soundFiles() const { return _soundFiles; }
    const std::set<std::string>& musicFiles() const { return _musicFiles; }

private:
    void note(const std::string& file, const std::string& what) { _problems.push_back({file, what}); }
    // Paths below the root with the extension, sorted.
    std::vector<std::string> files(const std::string& folder, const std::string& extension) const;
    bool exists(const std::string& path) const { return std::filesystem::is_regular_file(_root / path); }
    // The frame names a sheet holds, read once.
    const std::set<std::string>& sheetFrames(const std::string& sheet);
    void checkPicture(const std::string& file, const std::string& name);
    void checkAnimation(const std::string& file, const std::string& action);
    // The unit files a level's waves name, and where.
    std::map<std::string, std::set<std::string>> creepsInWaves() const;
    int levelCount() const;

    std::filesystem::path _root;
    std::vector<Problem> _problems;
    std::map<std::string, std::string> _atlases;  // name -> sheet path
    std::map<std::string, std::set<std::string>> _frames;
    std::set<std::string> _soundFiles;
    std::set<std::string> _musicFiles;
};

}  // namespace dataset
