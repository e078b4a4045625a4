// Builds and configures node trees from the game's XML layouts, and reads
// every XML data file of the game through loadXmlDocument.
//
// A node description is an element whose "type" names a factory key and whose
// "template" names another layout applied first. Every other attribute is a
// property (XmlProperties.h), in document order. Child elements are sections:
// "children" holds "node" elements (an existing child found by template, path
// or name, else a new one), "actions" the node extension's named actions
// (ActionLanguage.h), "events" its event lists; a scroll menu also takes
// "items" (its text buttons, an existing one found by name) and
// "children_nonscissor" (children outside its clipped area). Any other tag
// goes to the extension's loadXmlEntity or is logged as unread.
// Values are macro-expanded (Macros.h); "type", "template", "path" and "name"
// as the loader reads them are not.
//
// Loads may nest (an extension that loads its own file while it is built),
// but not without end: a template already being loaded, and nodes or
// templates more than 64 levels deep, are logged and skipped.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "engine/2d/Node.h"
#include "qk/Events.h"
#include "qk/IntrusivePtr.h"
#include "qk/ParamCollection.h"
#include "qk/loadxml/ActionLanguage.h"
#include "qk/loadxml/Macros.h"

// Resets the document, reads the whole file through the file utilities and
// parses it. A file that cannot be read or parsed logs "cannot load xmlfile
// by path" (with pugixml's reason and offset for one that does not parse) and
// leaves the document empty.
pugi::xml_parse_result loadXmlDocument(pugi::xml_document& document, const char* path,
                                       unsigned int options = pugi::parse_default,
                                       pugi::xml_encoding encoding = pugi::encoding_auto);

namespace engine {

class NodeExt;

namespace xmlLoader {

// The node the file's root element describes. A file that cannot be read
// leaves no type, which the factory refuses (and stops on); a file already
// being loaded as a template gives an empty pointer.
IntrusivePtr<Node> load_node(const std::string& path);
// Empty also when the node is no T.
template <class T>
IntrusivePtr<T> load_node(const std::string& path) {
    const IntrusivePtr<Node> node = load_node(path);
    return IntrusivePtr<T>(dynamic_cast<T*>(node.ptr()));
}
// A new node built from the description: the template's node when it names
// one, else the factory's node of its type; then the element applied over it.
// Empty when the factory's object failed or is no node.
IntrusivePtr<Node> load_node(const pugi::xml_node& element);

// Applies a description to an existing node: its template, its attributes,
// then its sections.
void load(Node* node, const pugi::xml_node& element);
// Applies the file's root element; a file that cannot be read applies nothing.
void load(Node* node, const std::string& path);
// A flat file: the root's children each store their "value" under their
// "name" (missing ones read as empty).
void load(ParamCollection* params, const std::string& path);

// The command named by the element's tag, given every attribute, expanded, as
// a parameter. Empty when the key's object is no event command.
IntrusivePtr<EventBase> load_event(const pugi::xml_node& element);

// The extension whose "callback" attributes are being bound; its node is
// retained while it is set. Setting replaces (and releases) the one before.
void setCallbackProvider(NodeExt* provider);
void resetCallbackProvider();
NodeExt* getCallbackProvider();

}  // namespace xmlLoader
}  // namespace engine
