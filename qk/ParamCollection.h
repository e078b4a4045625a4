// The string-to-string map that node extensions, event commands, tutorials and
// the XML macro store carry, with its one-line text form.
//
// Text form: entries separated by ","; an entry is "key:value", or the key
// alone when the value is empty. A "," inside a value travels as the byte
// 0x01. Keys have no escape, so a key must hold neither "," nor ":".
#pragma once

#include <map>
#include <string>

class ParamCollection : public std::map<std::string, std::string> {
public:
    ParamCollection() = default;
    explicit ParamCollection(const std::string& text) { parse(text); }

    // Merges the entries of `text` into the map, overwriting equal keys;
    // entries with an empty key are skipped.
    void parse(const std::string& text);
    // The text form of every entry, in key order.
    std::string string() const;
    // Logs every entry, one "key=[value]" line each, between a begin and an end line.
    void tolog() const;
};
