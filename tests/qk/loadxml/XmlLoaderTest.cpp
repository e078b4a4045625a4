#include "qk/loadxml/XmlLoader.h"

#include <gtest/gtest.h>

#include "tests/support/TempDirectory.h"

namespace {

TEST(LoadXmlDocument, ReadsAFileThroughTheSearchPaths) {
    testsupport::TempDirectory dir;
    dir.write("ini/table.xml", "<root><row name=\"a\" value=\"1\"/></root>");
    engine::FileUtils::getInstance()->setSearchPaths({dir.path()});

    pugi::xml_document document;
    pugi::xml_parse_result result = loadXmlDocument(document, "ini/table.xml");
    ASSERT_TRUE(result) << result.description();
    EXPECT_STREQ(document.child("root").child("row").attribute("value").as_string(), "1");
}

TEST(LoadXmlDocument, FailuresLeaveTheDocumentEmpty) {
    testsupport::TempDirectory dir;
    dir.write("broken.xml", "<root><unclosed></root>");
    engine::FileUtils::getInstance()->setSearchPaths({dir.path()});

    struct Case {
        const char* name;
        const char* path;
        pugi::xml_parse_status status;
        const char* log;
    };
    const Case cases[] = {
        {"missing file", "nowhere.xml", pugi::status_file_not_found,
         "cannot load xmlfile by path [nowhere.xml]\n"},
        {"malformed file", "broken.xml", pugi::status_end_element_mismatch, ""},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        document.append_child("stale");
        testing::internal::CaptureStdout();
        pugi::xml_parse_result result = loadXmlDocument(document, c.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_FALSE(document.first_child()) << c.name << ": nothing of a failed or earlier load stays";
    }
}

}  // namespace
