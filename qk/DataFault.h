// The one way a slip in a data file is reported. Every file the game reads
// is edited by hand by level designers and modders, so a value the game
// cannot run with names where it sits: the file, the element's path, the
// attribute and the text read there, in the line before the program stops
// (or, where the game can go on, in the line it logs).
//
// Loaders open a DataFileScope for as long as they read a document, so that
// code deep below them (a state machine, the action language) can name the
// file without having it passed down.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "engine/base/Assert.h"

namespace engine {

class DataFileScope {
public:
    explicit DataFileScope(const std::string& path);
    ~DataFileScope();
    DataFileScope(const DataFileScope&) = delete;
    DataFileScope& operator=(const DataFileScope&) = delete;

private:
    friend std::string currentDataFile();

    // Each thread's scopes chain through the stack: the thread's own record
    // of them is one pointer, which needs no clean-up at the thread's exit
    // (registering one waits for any library another thread is loading).
    std::string _path;
    DataFileScope* _outer;
};

// The attribute whose value is being applied, for code below the loader
// that sees only the value (a property setter, the action language). A null
// attribute stands for the element as a whole, when code below reads several
// of its attributes at once.
class DataAttributeScope {
public:
    DataAttributeScope(const pugi::xml_node& element, const char* attribute);
    ~DataAttributeScope();
    DataAttributeScope(const DataAttributeScope&) = delete;
    DataAttributeScope& operator=(const DataAttributeScope&) = delete;

private:
    friend std::string currentDataPlace(const std::string& value);
    // The place of `attribute` = `value` on the innermost element being read,
    // for a setter that knows which of the element's attributes it serves.
    std::string currentDataPlace(const char* attribute, const std::string& value);
    friend std::string currentDataPlace(const char* attribute, const std::string& value);

    pugi::xml_node _element;
    const char* _attribute;
    DataAttributeScope* _outer;
};

// The innermost file being read, or "(no file)" outside every scope.
std::string currentDataFile();
// The dataPlace of the innermost attribute being applied; outside every
// attribute scope, the current file and `value`, the text the caller has.
std::string currentDataPlace(const std::string& value);
// The place of `attribute` = `value` on the innermost element being read,
// for a setter that knows which of the element's attributes it serves.
std::string currentDataPlace(const char* attribute, const std::string& value);

// `FILE: ELEMENT, attribute "NAME" = "VALUE"`, the value as the file has it
// ("(none)" for a missing attribute, "(no element)" for a missing element).
std::string dataPlace(const std::string& file, const pugi::xml_node& element, const char* attribute);
// The same for the element at `path` below `base` ("machine_unit/params"),
// named by that path even when it is missing.
std::string dataPlace(const std::string& file, const pugi::xml_node& base, const char* path,
                      const char* attribute);
// The same for a value the caller read or worked out itself.
std::string dataPlace(const std::string& file, const std::string& element, const char* attribute,
                      const std::string& value);

// A price or count: the whole number 0 or more that `attribute` holds; a
// missing attribute reads as `missing`, and so, logged with its place, does
// one that is no such number ("abc", "", "-5", "nan"), so that a slip makes
// nothing free and pays nobody. A slip is logged once however often it is
// read (a shop reads its prices again at every purchase).
int readAmount(const std::string& file, const pugi::xml_node& element, const char* attribute, int missing);

}  // namespace engine

// An assertion that data can reach: `place` (a dataPlace text) is built only
// on failure and ends the report's line.
#define DATA_ASSERT(expr, place)                                                            \
    do {                                                                                    \
        if (!(expr)) ::engine::assertionFailed(__FILE__, __func__, #expr, (place).c_str()); \
    } while (false)
