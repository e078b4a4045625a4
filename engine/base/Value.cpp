/*
 * Implements the tagged union. Each constructor sets _type and fills one member of _field, and
 * strings and containers are allocated on the heap. clear frees by _type, and reset replaces one
 * allocation with an empty one of a new kind. Copy assignment copies into a temporary and then
 * move-assigns it; move takes the pointer and leaves the source NONE. The as* conversions read any
 * scalar or string kind and give zero values otherwise. describe walks containers recursively for
 * getDescription.
 */
#include "engine/base/Value.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Assert.h"
#include "engine/math/MathUtils.h"

namespace engine {

// Default-constructed, so each holds nothing or an empty container.
const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace {

// Truncation toward zero that saturates instead of overflowing.
int toIntSaturated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// The standard decimal-integer conversion, clamped to the int range.
int parseInt(const std::string& text) {
    // strtol reads leading digits and itself saturates at the long range: "12abc" gives 12 and ""
    // gives 0. The range checks then clamp to int where long is wider.
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

std::string fixedPoint(double v, int digits) {
    // The first call only measures. The second writes the text, and snprintf's terminator lands in
    // the string's own terminator slot. With 7 digits, 1.5 gives "1.5000000".
    int length = std::snprintf(nullptr, 0, "%.*f", digits, v);
    if (length <= 0) return {};
    std::string out(static_cast<size_t>(length), '\0');
    std::snprintf(out.data(), out.size() + 1, "%.*f", digits, v);
    return out;
}

void appendTabs(std::string& out, int depth) {
    out.append(static_cast<size_t>(depth), '\t');
}

// For a vector [1, "a"] at depth 0 the output is "[\n\t0: 1\n\t1: a\n]\n". A nested container
// starts on a new line. Maps print in their unordered iteration order.
void describe(const Value& value, int depth, std::string& out) {
    switch (value.getType()) {
        case Value::Type::VECTOR: {
            if (depth > 0) out += '\n';
            appendTabs(out, depth);
            out += "[\n";
            int index = 0;
            for (const Value& element : value.asValueVector()) {
                appendTabs(out, depth + 1);
                out += std::to_string(index++);
                out += ": ";
                describe(element, depth + 1, out);
            }
            appendTabs(out, depth);
            out += "]\n";
            break;
        }
        case Value::Type::MAP:
        case Value::Type::INT_KEY_MAP: {
            if (depth > 0) out += '\n';
            appendTabs(out, depth);
            out += "{\n";
            auto entry = [&](const std::string& key, const Value& element) {
                appendTabs(out, depth + 1);
                out += key;
                out += ": ";
                describe(element, depth + 1, out);
            };
            if (value.getType() == Value::Type::MAP) {
                for (const auto& [key, element] : value.asValueMap())
                    entry(key, element);
            } else {
                for (const auto& [key, element] : value.asIntKeyMap())
                    entry(std::to_string(key), element);
            }
            appendTabs(out, depth);
            out += "}\n";
            break;
        }
        default:
            out += value.asString();
            out += '\n';
            break;
    }
}

}  // namespace

Value::Value() : _type(Type::NONE) {
    // Zeroing the double clears the whole 8-byte payload.
    _field.doubleVal = 0;
}

Value::Value(unsigned char v) : _type(Type::BYTE) {
    // Clears the payload first so the bytes beyond the narrower member are zero. The other scalar
    // constructors do the same.
    _field.doubleVal = 0;
    _field.byteVal = v;
}

Value::Value(int v) : _type(Type::INTEGER) {
    _field.doubleVal = 0;
    _field.intVal = v;
}

Value::Value(float v) : _type(Type::FLOAT) {
    _field.doubleVal = 0;
    _field.floatVal = v;
}

Value::Value(double v) : _type(Type::DOUBLE) {
    _field.doubleVal = v;
}

Value::Value(bool v) : _type(Type::BOOLEAN) {
    _field.doubleVal = 0;
    _field.boolVal = v;
}

Value::Value(const char* v) : _type(Type::STRING) {
    _field.strVal = new std::string(v ? v : "");
}

Value::Value(const std::string& v) : _type(Type::STRING) {
    _field.strVal = new std::string(v);
}

Value::Value(std::string&& v) : _type(Type::STRING) {
    _field.strVal = new std::string(std::move(v));
}

Value::Value(const ValueVector& v) : _type(Type::VECTOR) {
    _field.vectorVal = new ValueVector(v);
}

Value::Value(ValueVector&& v) : _type(Type::VECTOR) {
    _field.vectorVal = new ValueVector(std::move(v));
}

Value::Value(const ValueMap& v) : _type(Type::MAP) {
    _field.mapVal = new ValueMap(v);
    // Sets the copy's max_load_factor to the source's.
    _field.mapVal->max_load_factor(v.max_load_factor());
}

Value::Value(ValueMap&& v) : _type(Type::MAP) {
    _field.mapVal = new ValueMap(std::move(v));
}

Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) {
    _field.intKeyMapVal = new ValueMapIntKey(v);
    _field.intKeyMapVal->max_load_factor(v.max_load_factor());
}

Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP) {
    _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

Value::Value(const Value& other) : _type(Type::NONE) {
    // Starting as NONE means copyFrom's reset has nothing to free.
    _field.doubleVal = 0;
    copyFrom(other);
}

Value::Value(Value&& other) noexcept : _type(Type::NONE) {
    // Starting as NONE means move assignment's clear has nothing to free.
    _field.doubleVal = 0;
    *this = std::move(other);
}

Value::~Value() {
    clear();
}

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    // `other` may live inside this value's own container (walking down a
    // tree: v = v.asValueMap()["child"]); copy it out before letting go.
    Value copy(other);
    // The temporary's payload is then taken without another deep copy.
    return *this = std::move(copy);
}

void Value::copyFrom(const Value& other) {
    // reset allocates an empty string or container of the source's kind, and the switch then
    // copies the contents deeply.
    reset(other._type);
    switch (other._type) {
        case Type::BYTE:
            _field.byteVal = other._field.byteVal;
            break;
        case Type::INTEGER:
            _field.intVal = other._field.intVal;
            break;
        case Type::FLOAT:
            _field.floatVal = other._field.floatVal;
            break;
        case Type::DOUBLE:
            _field.doubleVal = other._field.doubleVal;
            break;
        case Type::BOOLEAN:
            _field.boolVal = other._field.boolVal;
            break;
        case Type::STRING:
            *_field.strVal = *other._field.strVal;
            break;
        case Type::VECTOR:
            *_field.vectorVal = *other._field.vectorVal;
            break;
        case Type::MAP:
            *_field.mapVal = *other._field.mapVal;
            // The source's max_load_factor is set on the copy.
            _field.mapVal->max_load_factor(other._field.mapVal->max_load_factor());
            break;
        case Type::INT_KEY_MAP:
            *_field.intKeyMapVal = *other._field.intKeyMapVal;
            _field.intKeyMapVal->max_load_factor(other._field.intKeyMapVal->max_load_factor());
            break;
        case Type::NONE:
            break;
    }
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    // Detach the source first: it may be an element of what clear() frees.
    const Field field = other._field;
    const Type type = other._type;
    // The source is left NONE with a zero payload, so its destructor frees nothing.
    other._field.doubleVal = 0;
    other._type = Type::NONE;
    clear();
    _field = field;
    _type = type;
    return *this;
}

// Frees only the kinds that own heap memory. The scalar kinds need only the reset below.
void Value::clear() {
    switch (_type) {
        case Type::STRING:
            delete _field.strVal;
            break;
        case Type::VECTOR:
            delete _field.vectorVal;
            break;
        case Type::MAP:
            delete _field.mapVal;
            break;
        case Type::INT_KEY_MAP:
            delete _field.intKeyMapVal;
            break;
        default:
            break;
    }
    _field.doubleVal = 0;
    _type = Type::NONE;
}

void Value::reset(Type type) {
    // If the kind is the same, the current contents are kept, so the caller must overwrite them.
    if (_type == type) return;
    clear();
    switch (type) {
        case Type::STRING:
            _field.strVal = new std::string();
            break;
        case Type::VECTOR:
            _field.vectorVal = new ValueVector();
            break;
        case Type::MAP:
            _field.mapVal = new ValueMap();
            break;
        case Type::INT_KEY_MAP:
            _field.intKeyMapVal = new ValueMapIntKey();
            break;
        default:
            break;
    }
    _type = type;
}

// FLOAT 2.7 gives 2, STRING "42" gives 42, and containers give 0.
int Value::asInt() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return toIntSaturated(_field.floatVal);
        case Type::DOUBLE:
            return toIntSaturated(_field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? 1 : 0;
        case Type::STRING:
            return parseInt(*_field.strVal);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    switch (_type) {
        case Type::FLOAT:
            return _field.floatVal;
        case Type::STRING:
            return static_cast<float>(utils::atof(_field.strVal->c_str()));
        default:
            // Every kind other than FLOAT and STRING converts through asDouble.
            return static_cast<float>(asDouble());
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return _field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING:
            return utils::atof(_field.strVal->c_str());
        default:
            return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal != 0;
        case Type::INTEGER:
            return _field.intVal != 0;
        case Type::FLOAT:
            return _field.floatVal != 0.0f;
        case Type::DOUBLE:
            return _field.doubleVal != 0.0;
        case Type::BOOLEAN:
            return _field.boolVal;
        case Type::STRING:
            // Only "0" and "false" are false, so "" and "no" give true.
            return !(*_field.strVal == "0" || *_field.strVal == "false");
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::STRING:
            return *_field.strVal;
        case Type::BYTE:
            // A byte becomes a one-character string, not its number.
            return std::string(1, static_cast<char>(_field.byteVal));
        case Type::INTEGER:
            return std::to_string(_field.intVal);
        case Type::FLOAT:
            // Always prints a fixed number of decimals: 0.1f gives "0.1000000" and a double 0.1
            // gives "0.1000000000000000".
            return fixedPoint(_field.floatVal, 7);
        case Type::DOUBLE:
            return fixedPoint(_field.doubleVal, 16);
        case Type::BOOLEAN:
            return _field.boolVal ? "true" : "false";
        default:
            return {};
    }
}

ValueVector& Value::asValueVector() {
    // The assert checks _type before the pointer is dereferenced. The other container accessors
    // check the same way.
    ENGINE_ASSERT(_type == Type::VECTOR);
    return *_field.vectorVal;
}

const ValueVector& Value::asValueVector() const {
    ENGINE_ASSERT(_type == Type::VECTOR);
    return *_field.vectorVal;
}

ValueMap& Value::asValueMap() {
    ENGINE_ASSERT(_type == Type::MAP);
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const {
    ENGINE_ASSERT(_type == Type::MAP);
    return *_field.mapVal;
}

ValueMapIntKey& Value::asIntKeyMap() {
    ENGINE_ASSERT(_type == Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    ENGINE_ASSERT(_type == Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}

std::string Value::getDescription() const {
    // The leading newline puts the dump on its own lines when it is appended to a log message.
    std::string out = "\n";
    describe(*this, 0, out);
    return out;
}

}  // namespace engine
