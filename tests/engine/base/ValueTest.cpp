/*
 * Checks how Value, a tagged value type, converts between its scalar, text and container kinds. It
 * also checks how Value hands out its containers, copies and moves them, and prints them. Each
 * test builds values on the spot and compares what the accessors return. Table-driven cases use
 * SCOPED_TRACE labels, so a failure names its row. The last test checks that assigning a nested
 * element over the value that holds it still leaves the element's contents behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/base/Value.h"

using namespace engine;

namespace {

// One table row: a Value together with the result expected from each accessor. The asDouble field
// also serves as the float expectation once it is narrowed to float.
struct Conversion {
    const char* label;
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    std::string asString;
};

}  // namespace

TEST(Value, ConversionsBetweenKinds) {
    // The rows fix several rules. A byte turns into text as the one character with that code, so
    // 65 gives "A". Floats print seven fraction digits and doubles sixteen. Text converts through
    // its leading number, so "12abc" gives 12. Text is false only for "0" and "false", so "False"
    // and "" count as true. Every container kind gives zero, false and empty text.
    const Conversion cases[] = {
        {"none", Value(), 0, 0.0, false, ""},
        {"byte", Value(static_cast<unsigned char>(65)), 65, 65.0, true, "A"},
        {"byte high", Value(static_cast<unsigned char>(200)), 200, 200.0, true, "\xC8"},
        {"int", Value(-5), -5, -5.0, true, "-5"},
        {"int zero", Value(0), 0, 0.0, false, "0"},
        {"float", Value(3.99f), 3, 3.99f, true, "3.9900000"},
        {"negative float", Value(-3.99f), -3, -3.99f, true, "-3.9900000"},
        {"float tenth", Value(0.1f), 0, 0.1f, true, "0.1000000"},
        {"float one", Value(1.0f), 1, 1.0, true, "1.0000000"},
        {"float zero", Value(0.0f), 0, 0.0, false, "0.0000000"},
        {"double", Value(0.5), 0, 0.5, true, "0.5000000000000000"},
        {"bool true", Value(true), 1, 1.0, true, "true"},
        {"bool false", Value(false), 0, 0.0, false, "false"},
        {"text number", Value("12abc"), 12, 12.0, true, "12abc"},
        {"text letters", Value("abc"), 0, 0.0, true, "abc"},
        {"text spaced sign", Value("  -7"), -7, -7.0, true, "  -7"},
        {"text too big for int", Value("99999999999"), INT_MAX, 99999999999.0, true, "99999999999"},
        {"text False", Value("False"), 0, 0.0, true, "False"},
        {"text empty", Value(""), 0, 0.0, true, ""},
        {"null text", Value(static_cast<const char*>(nullptr)), 0, 0.0, true, ""},
        {"text 0", Value("0"), 0, 0.0, false, "0"},
        {"text false", Value("false"), 0, 0.0, false, "false"},
        {"vector", Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, ""},
        {"int-key map", Value(ValueMapIntKey{{1, Value(1)}}), 0, 0.0, false, ""},
    };
    // SCOPED_TRACE adds the row label to any failure inside the loop, which shows which of the
    // many rows broke.
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        // The row's double is narrowed to float before the comparison, so a row such as 3.99f
        // compares a float with a float rather than with the wider double.
        EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

// A double out of int range clamps to INT_MAX or INT_MIN instead of wrapping, and NaN gives 0.
TEST(Value, IntConversionSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(Value(1e300).asInt(), INT_MAX);
    EXPECT_EQ(Value(-1e300).asInt(), INT_MIN);
    EXPECT_EQ(Value(std::nanf("")).asInt(), 0);
}

// Text is cut seven digits after the full stop, so "1.123456789" reads as 1.1234567. The exponent
// in "-2.5e3" comes before that cut, so it still scales the value to -2500.
TEST(Value, DecimalTextKeepsSevenFractionDigits) {
    EXPECT_DOUBLE_EQ(Value("1.123456789").asDouble(), 1.1234567) << "digits past the seventh are ignored";
    EXPECT_FLOAT_EQ(Value("1.123456789").asFloat(), 1.1234567f);
    EXPECT_DOUBLE_EQ(Value("-2.5e3").asDouble(), -2500.0)
        << "an exponent within the kept digits still applies";
    // A run of 300 ones is compared with the value of its first 255 characters, which shows that
    // the reading stops at that length.
    std::string longText(300, '1');
    EXPECT_DOUBLE_EQ(Value(longText).asDouble(), std::stod(std::string(255, '1')))
        << "only the first 255 characters are read";
}

// Each container constructor sets the matching type tag. asValueVector returns the stored vector
// by reference, so the push_back changes the value itself and its size becomes 3.
TEST(Value, KindsAndContainerAccess) {
    EXPECT_EQ(Value().getType(), Value::Type::NONE);
    EXPECT_TRUE(Value().isNull());
    EXPECT_EQ(Value(ValueVector{}).getType(), Value::Type::VECTOR);
    EXPECT_EQ(Value(ValueMap{}).getType(), Value::Type::MAP);
    EXPECT_EQ(Value(ValueMapIntKey{}).getType(), Value::Type::INT_KEY_MAP);

    Value v(ValueVector{Value(1), Value("x")});
    v.asValueVector().push_back(Value(true));
    ASSERT_EQ(v.asValueVector().size(), 3u);
    EXPECT_EQ(v.asValueVector()[1].asString(), "x");
    // ValueVectorNull, ValueMapNull, ValueMapIntKeyNull and Value::Null are shared empty objects
    // and must stay empty.
    EXPECT_TRUE(ValueVectorNull.empty() && ValueMapNull.empty() && ValueMapIntKeyNull.empty());
    EXPECT_TRUE(Value::Null.isNull());
}

// Asking an int for its map stops the process at an assertion, and the death test matches part of
// that assertion's text.
TEST(ValueDeathTest, ContainerAccessOfAnotherKindStops) {
    EXPECT_DEATH(Value(1).asValueMap(), "_type == Type::MAP");
}

// The source map holds a nested vector and has its max_load_factor changed. It is then changed and
// destroyed after the copy, so the checks below prove that the copy owns separate storage, keeps
// the load factor, and replaces the target's earlier text kind with MAP.
TEST(Value, CopyIsDeepAndReplacesTheTargetKind) {
    Value target("some text");
    {
        Value source(ValueMap{{"k", Value(ValueVector{Value(2)})}});
        source.asValueMap().max_load_factor(0.5f);
        target = source;
        source.asValueMap()["k"].asValueVector()[0] = Value(99);
        source.asValueMap()["other"] = Value(1);
    }
    ASSERT_EQ(target.getType(), Value::Type::MAP);
    EXPECT_EQ(target.asValueMap().size(), 1u) << "the copy is independent of its source";
    EXPECT_EQ(target.asValueMap().at("k").asValueVector()[0].asInt(), 2);
    EXPECT_FLOAT_EQ(target.asValueMap().max_load_factor(), 0.5f) << "the copy keeps the load factor";

    // Assigning text over text replaces the string, and assigning through an alias of the value
    // itself keeps its vector intact.
    Value sameKind("old");
    sameKind = Value("new");
    EXPECT_EQ(sameKind.asString(), "new");

    Value self(ValueVector{Value(1)});
    const Value& alias = self;
    self = alias;
    EXPECT_EQ(self.asValueVector().size(), 1u);

    // Copy-constructing from a temporary double keeps both the DOUBLE tag and the value.
    Value copied(Value(2.25));
    EXPECT_EQ(copied.getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(copied.asDouble(), 2.25);
}

// Moving keeps the address of the container, which shows the heap vector is handed over rather
// than copied. The moved-from Value is left as NONE, both for move construction and for move
// assignment.
TEST(Value, MoveTransfersTheContainerAndEmptiesTheSource) {
    Value source(ValueVector{Value(1), Value(2)});
    const ValueVector* held = &source.asValueVector();
    Value moved(std::move(source));
    EXPECT_EQ(source.getType(), Value::Type::NONE);
    EXPECT_EQ(&moved.asValueVector(), held) << "moving hands over the heap object, no copy";

    Value target("replaced");
    target = std::move(moved);
    EXPECT_EQ(moved.getType(), Value::Type::NONE);
    EXPECT_EQ(&target.asValueVector(), held);
    // clear() returns the value to the null kind.
    target.clear();
    EXPECT_TRUE(target.isNull());
}

// A description starts and ends with a newline. Map entries read "key: value" and vector entries
// are labelled by index. Each level of nesting adds one tab, and a nested container starts on a
// new line after its label.
TEST(Value, DescriptionFormat) {
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}).getDescription(), "\n{\n\ta: 1\n}\n");
    EXPECT_EQ(Value(ValueVector{Value(ValueVector{Value(true)})}).getDescription(),
              "\n[\n\t0: \n\t[\n\t\t0: true\n\t]\n]\n");
    EXPECT_EQ(Value(ValueMapIntKey{{7, Value("x")}}).getDescription(), "\n{\n\t7: x\n}\n");
    EXPECT_EQ(Value(3).getDescription(), "\n3\n");
    EXPECT_EQ(Value().getDescription(), "\n\n");
}

// Each assignment reads from an element inside the target. The target gives up its old container
// when it is assigned, so the element's contents must first be taken out for the child to survive,
// both for copy and for move.
TEST(ValueTest, AssigningAChildOverItsParentKeepsTheChild) {
    // Walking down a tree by assigning each level over the last.
    ValueMap inner{{"leaf", Value(7)}};
    ValueMap outer{{"inner", Value(inner)}};
    Value copied(outer);
    copied = copied.asValueMap()["inner"];
    ASSERT_EQ(copied.getType(), Value::Type::MAP);
    EXPECT_EQ(copied.asValueMap().at("leaf").asInt(), 7);

    Value moved(outer);
    moved = std::move(moved.asValueMap()["inner"]);
    ASSERT_EQ(moved.getType(), Value::Type::MAP);
    EXPECT_EQ(moved.asValueMap().at("leaf").asInt(), 7);

    Value list(ValueVector{Value(ValueVector{Value("deep")})});
    // Two steps go down two levels: the first copies the inner vector, and the second moves its
    // text element out.
    list = list.asValueVector()[0];
    list = std::move(list.asValueVector()[0]);
    EXPECT_EQ(list.asString(), "deep");
}
