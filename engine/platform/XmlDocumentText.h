// The text of an XML document, written so that it reads back as it was.
//
// XML readers normalise line ends, which would turn a "\r\n" inside a value
// into "\n"; carriage returns are therefore written as character references.
// The settings store, property lists and the save file write through here.
#pragma once

#include <pugixml.hpp>

#include <string>

namespace engine {

std::string xmlDocumentText(const pugi::xml_document& document);

}  // namespace engine
