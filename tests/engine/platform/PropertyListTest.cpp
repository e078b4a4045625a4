/*
 * Tests property-list reading and writing through FileUtils. It parses a checked-in fixture that
 * uses every element kind, writes a map and reads it back, checks that malformed input returns
 * empty and logs the file's path, probes the nesting depth limit, and reads a top-level array and
 * in-memory text. Round trips are compared with the local helpers sameMap and sameValue, since
 * Value offers no equality of its own. Fixture files are found under GEARFRONT_SOURCE_DIR when it
 * is set, otherwise under the working directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "tests/support/TempDirectory.h"

using namespace engine;
using testsupport::TempDirectory;

namespace {

std::string fixture(const std::string& name) {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    std::string dir = source != nullptr ? source : std::filesystem::current_path().string();
    return dir + "/tests/fixtures/" + name;
}

// Values have no equality of their own; plists only need these kinds.
bool sameValue(const Value& a, const Value& b);

// Equal sizes and every key of a found in b with an equal value mean the two maps hold the same
// keys.
bool sameMap(const ValueMap& a, const ValueMap& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        auto it = b.find(key);
        if (it == b.end() || !sameValue(value, it->second)) return false;
    }
    return true;
}

// Dispatches on a's type and recurses through vectors and maps. Other kinds, such as strings,
// integers and booleans, compare by type and by their string form.
bool sameValue(const Value& a, const Value& b) {
    switch (a.getType()) {
        case Value::Type::VECTOR: {
            if (b.getType() != Value::Type::VECTOR) return false;
            const ValueVector& va = a.asValueVector();
            const ValueVector& vb = b.asValueVector();
            if (va.size() != vb.size()) return false;
            for (std::size_t i = 0; i < va.size(); ++i) {
                if (!sameValue(va[i], vb[i])) return false;
            }
            return true;
        }
        case Value::Type::MAP:
            return b.getType() == Value::Type::MAP && sameMap(a.asValueMap(), b.asValueMap());
        case Value::Type::FLOAT:
            // Written at float precision, read back as a double.
            return b.getType() == Value::Type::DOUBLE && a.asFloat() == b.asFloat();
        case Value::Type::DOUBLE:
            return b.getType() == Value::Type::DOUBLE && a.asDouble() == b.asDouble();
        default:
            return a.getType() == b.getType() && a.asString() == b.asString();
    }
}

}  // namespace

TEST(PropertyList, FixtureWithEveryElementKind) {
    TempDirectory tmp;
    ValueMap map = FileUtils::getInstance()->getValueMapFromFile(fixture("plist/every_kind.plist"));
    ASSERT_FALSE(map.empty());
    EXPECT_EQ(map.at("name").asString(), "tower & co");
    EXPECT_EQ(map.at("blank").asString(), "  ") << "white space inside a string is content";
    EXPECT_EQ(map.at("count").getType(), Value::Type::INTEGER);
    EXPECT_EQ(map.at("count").asInt(), -42);
    // 5000000000 exceeds a 32-bit int, so it becomes a DOUBLE instead of wrapping.
    EXPECT_EQ(map.at("huge").getType(), Value::Type::DOUBLE) << "too big for an int, kept whole";
    EXPECT_DOUBLE_EQ(map.at("huge").asDouble(), 5000000000.0);
    EXPECT_EQ(map.at("ratio").getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(map.at("ratio").asDouble(), 0.25);
    EXPECT_EQ(map.at("on").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(map.at("on").asBool());
    EXPECT_FALSE(map.at("off").asBool());
    EXPECT_EQ(map.count("when"), 0u) << "dates are skipped";
    EXPECT_EQ(map.count("blob"), 0u) << "raw data is skipped";

    const ValueVector& frames = map.at("frames").asValueVector();
    ASSERT_EQ(frames.size(), 3u) << "the <data> element leaves no gap";
    EXPECT_EQ(frames[0].asString(), "a.png");
    EXPECT_EQ(frames[1].asInt(), 7);
    EXPECT_DOUBLE_EQ(frames[2].asValueMap().at("inner").asDouble(), -1.5);
    EXPECT_TRUE(map.at("nested").asValueMap().at("empty").asValueMap().empty());
}

TEST(PropertyList, WrittenMapReadsBackEqual) {
    TempDirectory tmp;
    // The text holds characters that must be escaped in XML, and it has to come back unchanged.
    ValueMap inner{{"x", Value(0.1f)}, {"y", Value(1.0 / 3.0)}, {"text", Value("<&> \"quoted\"")}};
    ValueMap map{
        {"int", Value(-7)},
        {"float", Value(3.14159274f)},
        {"double", Value(2.718281828459045)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"empty", Value("")},
        {"line ends", Value("a\r\nb\rc\n")},
        {"list", Value(ValueVector{Value(1), Value("two"), Value(inner)})},
        {"inner", Value(inner)},
    };
    std::string path = tmp / "round.plist";
    ASSERT_TRUE(FileUtils::getInstance()->writeToFile(map, path));
    ValueMap back = FileUtils::getInstance()->getValueMapFromFile(path);
    EXPECT_TRUE(sameMap(map, back)) << TempDirectory::read(path);
    EXPECT_EQ(back.at("inner").asValueMap().at("x").asFloat(), 0.1f)
        << "a float comes back as the same float";

    std::string windows =
        "<plist>\r\n<dict>\r\n<key>k</key>\r\n<string>a\r\nb</string>\r\n</dict></plist>\r\n";
    ValueMap edited =
        FileUtils::getInstance()->getValueMapFromData(windows.data(), static_cast<int>(windows.size()));
    EXPECT_EQ(edited.at("k").asString(), "a\nb") << "a file with Windows line ends reads as before";
}

TEST(PropertyList, MalformedGivesEmptyAndNamesTheFile) {
    TempDirectory tmp;
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"not xml", "<plist><dict><key>a</key>"},
        {"array where a dict belongs", "<plist><array><string>a</string></array></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><float>1</float></dict></plist>"},
        {"integer without digits", "<plist><dict><key>a</key><integer>x</integer></dict></plist>"},
    };
    // Each case overwrites the same file, and the log must name that path.
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        std::string path = tmp.write("bad.plist", text);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile(path).empty());
        std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_NE(logged.find(path), std::string::npos) << logged;
    }

    testing::internal::CaptureStdout();
    EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile(tmp / "absent.plist").empty());
    // A missing relative name for an array and a missing absolute path for a map both return empty
    // without logging.
    EXPECT_TRUE(FileUtils::getInstance()->getValueVectorFromFile("absent.plist").empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a missing file stays silent";
}

namespace {

// A map whose "a" holds arrays nested until `depth` containers surround the
// innermost string, the top-level <dict> included.
std::string nestedPlist(int depth) {
    // depth 1 is the top-level dict alone; each further level adds one <array> around the string.
    std::string text = "<plist><dict><key>a</key>";
    for (int i = 1; i < depth; ++i)
        text += "<array>";
    text += "<string>deepest</string>";
    for (int i = 1; i < depth; ++i)
        text += "</array>";
    return text + "</dict></plist>";
}

}  // namespace

TEST(PropertyList, NestingDeeperThanTheLimitIsMalformed) {
    TempDirectory tmp;
    // Exactly kMaxDepth levels must still parse.
    std::string path = tmp.write("deep.plist", nestedPlist(PropertyList::kMaxDepth));
    ValueMap map = FileUtils::getInstance()->getValueMapFromFile(path);
    ASSERT_EQ(map.size(), 1u) << "the limit itself is allowed";
    // Counts the top-level dict as 1 and adds one for each array until the string is reached.
    int depth = 1;
    const Value* value = &map.at("a");
    while (value->getType() == Value::Type::VECTOR) {
        ++depth;
        value = &value->asValueVector().front();
    }
    EXPECT_EQ(depth, PropertyList::kMaxDepth);
    EXPECT_EQ(value->asString(), "deepest");
    // Describing the deepest allowed map must also reach the innermost string.
    EXPECT_NE(Value(map).getDescription().find("deepest"), std::string::npos);

    // Both one level past the limit and far past it are rejected as malformed, and the log names
    // the path and nesting.
    for (int tooDeep : {PropertyList::kMaxDepth + 1, 200000}) {
        SCOPED_TRACE(tooDeep);
        path = tmp.write("deep.plist", nestedPlist(tooDeep));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile(path).empty());
        std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_NE(logged.find(path), std::string::npos) << logged;
        EXPECT_NE(logged.find("nested"), std::string::npos) << logged;
    }
}

TEST(PropertyList, TopLevelArrayAndInMemoryData) {
    TempDirectory tmp;
    // A top-level <array> is read with getValueVectorFromFile; a <true/> element becomes a
    // boolean.
    std::string path = tmp.write("list.plist", "<plist><array><integer>1</integer><true/></array></plist>");
    ValueVector list = FileUtils::getInstance()->getValueVectorFromFile(path);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_TRUE(list[1].asBool());

    std::string text = "<plist><dict><key>k</key><string>v</string></dict></plist>";
    // Takes a pointer and an int length, so a text needs no terminating NUL.
    ValueMap map = FileUtils::getInstance()->getValueMapFromData(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(map.at("k").asString(), "v");
}
