// Reads the game's XML data files. Every screen, table and the save file
// goes through loadXmlDocument, so a missing or unreadable file always shows
// up as the same log line and an empty document.
#pragma once

#include <pugixml.hpp>

// Resets the document, reads the whole file through the file utilities and
// parses it. A file that cannot be read logs "cannot load xmlfile by path"
// and leaves the document empty with pugixml's file-not-found status.
pugi::xml_parse_result loadXmlDocument(pugi::xml_document& document, const char* path,
                                       unsigned int options = pugi::parse_default,
                                       pugi::xml_encoding encoding = pugi::encoding_auto);
