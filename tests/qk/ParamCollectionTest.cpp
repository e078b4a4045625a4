/*
 * Tests ParamCollection, a sorted string map read from and written to text of comma-separated
 * key:value entries. Only the first colon splits an entry, an empty value is written as a bare
 * key, and a comma inside a value is written as byte 1 and read back. parse merges into what is
 * already there and skips entries with an empty key, and tolog prints every entry between two
 * marker lines.
 */
#include "qk/ParamCollection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Entries = std::map<std::string, std::string>;

Entries entries(const ParamCollection& collection) {
    // Copies the entries into a std::map so whole contents compare in one assertion.
    return Entries(collection.begin(), collection.end());
}

TEST(ParamCollection, ParsesEntriesAndWritesThemBack) {
    const ParamCollection collection("a:1,b:x:y,c");
    EXPECT_EQ(entries(collection), (Entries{{"a", "1"}, {"b", "x:y"}, {"c", ""}}));
    EXPECT_EQ(collection.string(), "a:1,b:x:y,c");
}

TEST(ParamCollection, ACommaInAValueTravelsAsByte1) {
    ParamCollection collection;
    collection["v"] = "1,2";
    collection["w"] = "";
    const std::string text = collection.string();
    EXPECT_EQ(text, std::string("v:1\x01") + "2,w");
    EXPECT_EQ(entries(ParamCollection(text)), entries(collection));
}

TEST(ParamCollection, ParseMergesAndSkipsEmptyKeys) {
    struct Case {
        const char* text;
        Entries expected;
    };
    const Case cases[] = {
        {"", {{"keep", "0"}}},
        {",", {{"keep", "0"}}},
        {":x,a:1", {{"keep", "0"}, {"a", "1"}}},
        {"a:1,,b:2,", {{"keep", "0"}, {"a", "1"}, {"b", "2"}}},
        {"keep:9,keep:10", {{"keep", "10"}}},
        {" a :1", {{"keep", "0"}, {" a ", "1"}}},
    };
    for (const Case& c : cases) {
        // Each case parses into a collection already holding keep:0, showing parse merges rather
        // than replaces; a repeated key keeps the last value and spaces stay part of the key.
        ParamCollection collection("keep:0");
        collection.parse(c.text);
        EXPECT_EQ(entries(collection), c.expected) << '"' << c.text << '"';
    }
}

TEST(ParamCollection, AnEmptyKeyPutThroughTheMapStillSeparatesEntries) {
    ParamCollection collection;
    collection[""] = "x";
    collection["a"] = "1";
    // Set through the map, an empty key survives and is written as ":x", although parse skips such
    // an entry.
    EXPECT_EQ(collection.string(), ":x,a:1");
}

TEST(ParamCollection, ToLogListsEveryEntryBetweenBeginAndEnd) {
    const ParamCollection collection("b:2,a:1");
    testing::internal::CaptureStdout();
    collection.tolog();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ParamCollection::tolog begin:\na=[1]\nb=[2]\nParamCollection::tolog end:\n");
}

}  // namespace
