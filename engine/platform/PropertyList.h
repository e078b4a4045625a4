// XML property lists to and from value trees.
//
// Sprite sheets, character-map fonts and the lookup dictionary arrive as XML
// property lists; `FileUtils` reads them through here into `ValueMap` and
// `ValueVector` trees and writes maps back. Reading: <string> gives a string,
// <integer> an int (a double when it does not fit), <real> a double,
// <true/>/<false/> a bool, <dict> and <array> containers; <date> and <data>
// are skipped. Binary property lists are not understood.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace engine::PropertyList {

// The deepest nesting of containers read, the top-level one included. A deeper
// document is malformed: reading it must not exhaust the stack.
constexpr int kMaxDepth = 256;

// A document that is not a well-formed property list with a top-level
// <dict> (or <array>) gives the empty container and a log line naming source.
ValueMap readMap(const char* bytes, std::size_t length, const std::string& source);
ValueVector readVector(const char* bytes, std::size_t length, const std::string& source);

// The XML text of a map. Float and double values become <real> at round-trip
// precision; none, byte and int-keyed-map values are left out.
std::string writeMap(const ValueMap& map);

}  // namespace engine::PropertyList
