/*
 * Reads XML property lists into Value trees and writes a ValueMap back as an XML plist. Reading
 * parses the buffer with pugixml and finds the top container, inside <plist> or standing alone. It
 * checks that this container is the expected element, then converts elements recursively,
 * recording the first problem in a ReadState. Any error discards the whole result and logs one
 * line naming the source. Writing builds a document with a declaration, a doctype and a plist
 * root, emits dictionary keys in sorted order, and renders the text through xmlDocumentText.
 */
#include "engine/platform/PropertyList.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/XmlDocumentText.h"

namespace engine::PropertyList {

namespace {

// What went wrong while reading, for the one log line; empty while all is well.
struct ReadState {
    std::string error;
};

// A skipped date or data value is dropped together with its key in a dict, or on its own in an
// array.
bool isSkippedKind(const char* name) {
    return std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0;
}

// `depth` counts the containers around `node`; `readDict` and `readArray`
// are given the depth of the container they read.
bool readValue(const pugi::xml_node& node, Value& out, ReadState& state, int depth);

// Walks key and value pairs, ignoring text and comment nodes between them. A repeated key keeps
// the last value. Setting child to the value node makes the loop's next_sibling step past it.
bool readDict(const pugi::xml_node& node, ValueMap& out, ReadState& state, int depth) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") != 0) {
            state.error = std::string("<") + child.name() + "> where a <key> belongs";
            return false;
        }
        std::string key = child.child_value();
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element)
            valueNode = valueNode.next_sibling();
        if (!valueNode) {
            state.error = "key '" + key + "' has no value";
            return false;
        }
        child = valueNode;
        if (isSkippedKind(valueNode.name())) continue;
        Value value;
        if (!readValue(valueNode, value, state, depth)) return false;
        out[key] = std::move(value);
    }
    return true;
}

bool readArray(const pugi::xml_node& node, ValueVector& out, ReadState& state, int depth) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || isSkippedKind(child.name())) continue;
        Value value;
        if (!readValue(child, value, state, depth)) return false;
        out.push_back(std::move(value));
    }
    return true;
}

// strtoll accepts leading whitespace and ignores trailing text, so "12abc" reads as 12. Empty text
// is an error. Example: "3000000000" exceeds INT_MAX and is stored as the double 3e9.
bool readInteger(const char* text, Value& out, ReadState& state) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text) {
        state.error = std::string("<integer> '") + text + "' is not a number";
        return false;
    }
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) {
        out = Value(std::strtod(text, nullptr));
    } else {
        out = Value(static_cast<int>(v));
    }
    return true;
}

// The depth limit applies only to containers. The top container is read at depth 1 without a
// check, so at most kMaxDepth container levels fit, the top one included.
bool readValue(const pugi::xml_node& node, Value& out, ReadState& state, int depth) {
    const char* name = node.name();
    const bool container = std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0;
    if (container && depth >= kMaxDepth) {
        state.error = "containers nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    if (std::strcmp(name, "string") == 0) {
        out = Value(node.child_value());
    } else if (std::strcmp(name, "integer") == 0) {
        return readInteger(node.child_value(), out, state);
    } else if (std::strcmp(name, "real") == 0) {
        // Text that is not a number gives 0.0 without an error.
        out = Value(std::strtod(node.child_value(), nullptr));
    } else if (std::strcmp(name, "true") == 0) {
        out = Value(true);
    } else if (std::strcmp(name, "false") == 0) {
        out = Value(false);
    } else if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        if (!readDict(node, map, state, depth + 1)) return false;
        out = Value(std::move(map));
    } else if (std::strcmp(name, "array") == 0) {
        ValueVector vector;
        if (!readArray(node, vector, state, depth + 1)) return false;
        out = Value(std::move(vector));
    } else {
        state.error = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

// The top-level container element, inside <plist> or standing alone.
pugi::xml_node topLevel(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (root && std::strcmp(root.name(), "plist") == 0) {
        root = root.first_child();
        while (root && root.type() != pugi::node_element)
            root = root.next_sibling();
    }
    return root;
}

// Parses the document and hands its top-level element, when it is named
// `expected`, to `read`; logs and returns false otherwise.
template <typename Read>
bool parse(const char* bytes, std::size_t length, const std::string& source, const char* expected,
           Read read) {
    ReadState state;
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps whitespace that is a node's only content, so <string> </string>
    // reads as a single space.
    if (bytes == nullptr || length == 0) {
        state.error = "empty document";
    } else if (pugi::xml_parse_result result =
                   doc.load_buffer(bytes, length, pugi::parse_default | pugi::parse_ws_pcdata_single);
               !result) {
        state.error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    } else if (pugi::xml_node top = topLevel(doc); !top || std::strcmp(top.name(), expected) != 0) {
        state.error = std::string("no top-level <") + expected + ">";
    } else {
        read(top, state);
    }
    // Whatever step failed, exactly one line is logged per failed parse.
    if (state.error.empty()) return true;
    log("PropertyList: malformed property list '%s': %s", source.c_str(), state.error.c_str());
    return false;
}

template <typename Number>
std::string shortest(Number v) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

void writeValue(pugi::xml_node parent, const Value& value);

void writeDict(pugi::xml_node node, const ValueMap& map) {
    // Sorted keys keep the file stable from one write to the next.
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    // Values of these types have no plist form, so their keys are left out too. In arrays,
    // writeValue's default case drops them the same way.
    for (const auto* entry : entries) {
        switch (entry->second.getType()) {
            case Value::Type::NONE:
            case Value::Type::BYTE:
            case Value::Type::INT_KEY_MAP:
                continue;
            default:
                break;
        }
        node.append_child("key").text().set(entry->first.c_str());
        writeValue(node, entry->second);
    }
}

void writeValue(pugi::xml_node parent, const Value& value) {
    switch (value.getType()) {
        case Value::Type::INTEGER:
            parent.append_child("integer").text().set(std::to_string(value.asInt()).c_str());
            break;
        case Value::Type::FLOAT:
            parent.append_child("real").text().set(shortest(value.asFloat()).c_str());
            break;
        case Value::Type::DOUBLE:
            parent.append_child("real").text().set(shortest(value.asDouble()).c_str());
            break;
        case Value::Type::BOOLEAN:
            parent.append_child(value.asBool() ? "true" : "false");
            break;
        case Value::Type::STRING:
            parent.append_child("string").text().set(value.asString().c_str());
            break;
        case Value::Type::VECTOR: {
            pugi::xml_node array = parent.append_child("array");
            for (const Value& element : value.asValueVector())
                writeValue(array, element);
            break;
        }
        case Value::Type::MAP:
            writeDict(parent.append_child("dict"), value.asValueMap());
            break;
        default:
            break;
    }
}

}  // namespace

// The callback's return value is unused; parse checks state.error instead. A partly filled map is
// discarded on failure.
ValueMap readMap(const char* bytes, std::size_t length, const std::string& source) {
    ValueMap map;
    if (!parse(bytes, length, source, "dict",
               [&](const pugi::xml_node& top, ReadState& state) { readDict(top, map, state, 1); })) {
        return {};
    }
    return map;
}

ValueVector readVector(const char* bytes, std::size_t length, const std::string& source) {
    ValueVector vector;
    if (!parse(bytes, length, source, "array",
               [&](const pugi::xml_node& top, ReadState& state) { readArray(top, vector, state, 1); })) {
        return {};
    }
    return vector;
}

// The result is the whole document text, ready to be written out as a file.
std::string writeMap(const ValueMap& map) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype)
        .set_value(
            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeDict(plist.append_child("dict"), map);
    return xmlDocumentText(doc);
}

}  // namespace engine::PropertyList
