/*
 * Checks the byte buffer Data. copy makes a block of its own, and a zero size leaves the object
 * null. Copy construction and copy assignment make fresh blocks, while moves hand over the same
 * block and leave the source null. fastSet adopts a block without copying it. Pointers are
 * compared as well as contents, so a duplicate can be told apart from a shared block.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Data.h"

using namespace engine;

namespace {

const unsigned char kBytes[] = {1, 2, 3, 4};

}  // namespace

TEST(Data, CopyDuplicatesAndEmptySizeStaysNull) {
    Data data;
    EXPECT_TRUE(data.isNull());
    data.copy(kBytes, 4);
    ASSERT_EQ(data.getSize(), 4);
    EXPECT_NE(data.getBytes(), kBytes);
    EXPECT_EQ(std::memcmp(data.getBytes(), kBytes, 4), 0);

    // A zero size empties the object even though the source pointer is valid, so getBytes gives
    // nullptr rather than keeping the old block.
    data.copy(kBytes, 0);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.getBytes(), nullptr);

    data.copy(kBytes, 4);
    // The source lies inside the block being replaced, so copy has to read it before letting the
    // block go. The bytes 3 and 4 must then sit at the front.
    data.copy(data.getBytes() + 2, 2);
    ASSERT_EQ(data.getSize(), 2) << "copying from its own block is safe";
    EXPECT_EQ(data.getBytes()[0], 3);
    EXPECT_EQ(data.getBytes()[1], 4);
}

TEST(Data, CopyAndMoveSemantics) {
    Data original;
    original.copy(kBytes, 4);

    Data copied(original);
    ASSERT_EQ(copied.getSize(), 4);
    EXPECT_NE(copied.getBytes(), original.getBytes());
    EXPECT_EQ(std::memcmp(copied.getBytes(), kBytes, 4), 0);

    // Saved before the move so the test can show that the moved-to object holds this very block
    // rather than a copy.
    unsigned char* block = original.getBytes();
    Data moved(std::move(original));
    EXPECT_EQ(moved.getBytes(), block);
    EXPECT_TRUE(original.isNull());
    EXPECT_EQ(original.getSize(), 0);

    Data target;
    target.copy(kBytes, 2);
    target = std::move(moved);
    EXPECT_EQ(target.getBytes(), block);
    EXPECT_EQ(target.getSize(), 4);
    EXPECT_TRUE(moved.isNull());

    Data assigned;
    assigned = target;
    EXPECT_EQ(assigned.getSize(), 4);
    EXPECT_NE(assigned.getBytes(), target.getBytes());

    target.clear();
    EXPECT_TRUE(target.isNull());
    EXPECT_TRUE(Data::Null.isNull());
}

TEST(Data, FastSetAdoptsTheBlock) {
    // The block is handed to fastSet and never freed by the test; from then on Data owns it.
    auto* block = static_cast<unsigned char*>(std::malloc(3));
    std::memcpy(block, kBytes, 3);
    Data data;
    data.copy(kBytes, 4);
    // This replaces the four-byte block from the copy above.
    data.fastSet(block, 3);
    EXPECT_EQ(data.getBytes(), block) << "no copy is made";
    EXPECT_EQ(data.getSize(), 3);
    // The earlier block was freed: LeakSanitizer would report it otherwise.
}
