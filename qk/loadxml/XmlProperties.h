// The property table: every attribute of a node description is a property,
// a name with a text value. Names map to numeric ids; a value is applied to a
// node by id according to the node's kind. A node extension sees each
// property first through its id hook and, when the built-in handling does not
// take it, through its name hook. The "setproperty" event command changes
// properties at run time through the same setter.
//
// Ids 20 to 63 are the built-in properties (49, 50 and 59 aside); 0 is a name
// the table does not know. Other classes book further names with ids above
// 63 (the tutorials use 67 to 76) and handle them in their id hooks.
#pragma once

#include <string>

#include "engine/2d/Node.h"

namespace engine::xmlLoader {

// A name already in the table keeps its id.
void bookProperty(const std::string& name, int id);
// 0 for a name outside the table.
int strToPropertyType(const std::string& name);

// The loader's entry for one attribute: "template" does nothing; otherwise
// the id setter, then, when it did not take the property, the extension's
// name hook with the value as written. An attribute neither takes is logged
// once per name and node name.
void setProperty(Node* node, const std::string& name, const std::string& value);
// Expands the value's macros and applies it by id; true when the property
// was handled (also when it means nothing for this kind of node, like
// "image" on a plain node). An id without handling is logged once per node
// name, with `name` (the property as written, when the caller has it), and
// gives false. A property that needs another kind of node stops the program.
bool setProperty(Node* node, int property, const std::string& value, const std::string& name = {});

}  // namespace engine::xmlLoader
