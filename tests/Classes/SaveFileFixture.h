// The base of the game's service tests: a temporary directory that is the
// resource root (data files are written there per test), with the shared
// save file pointed into it and the shared achievements emptied.
#pragma once

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <string>

#include "Classes/support/Achievements.h"
#include "Classes/support/UserData.h"
#include "engine/platform/linux/FileUtilsLinux.h"
#include "tests/support/TempDirectory.h"

namespace testsupport {

class SaveFileFixture : public testing::Test {
protected:
    SaveFileFixture() {
        engine::FileUtilsLinux::setResourceRoot(files.path());
        engine::UserData::shared()->open(savePath());
        engine::Achievements::shared()->onComplete = nullptr;
        engine::Achievements::shared()->load();
    }
    ~SaveFileFixture() override {
        engine::Achievements::shared()->onComplete = nullptr;
        engine::UserData::shared()->checkpoint();
    }

    // Reads data files from the game's own assets instead.
    void useShippedAssets() {
        const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
        engine::FileUtilsLinux::setResourceRoot(std::string(source ? source : ".") + "/assets");
    }

    std::string savePath() const { return files / "xmlfile_pugi.xml"; }
    engine::UserData& save() { return *engine::UserData::shared(); }

    // The save file's text once every write so far has reached it.
    std::string fileText() const {
        engine::UserData::shared()->flush();
        return TempDirectory::read(savePath());
    }

    // The value on disk once every write so far has reached it, read past
    // the game's code; "<absent>" without one.
    std::string onDisk(const std::string& key) const {
        engine::UserData::shared()->flush();
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_file(savePath().c_str());
        if (result.status == pugi::status_file_not_found) return "<no file>";
        if (!result) return "<unparsable>";
        pugi::xml_attribute value = document.child("root").child(key.c_str()).attribute("value");
        return value ? value.as_string() : "<absent>";
    }

    // Writes "ini/achievements.xml" and loads it into the shared service.
    void useAchievements(const std::string& entries) {
        files.write("ini/achievements.xml", "<achievements>" + entries + "</achievements>");
        engine::Achievements::shared()->load();
    }

    TempDirectory files;
};

}  // namespace testsupport
