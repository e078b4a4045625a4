// Looking up the parts of a tower menu's layout that the menu cannot work
// without: an item by name and the price label of an item. A missing part is
// logged with the layout's file name and comes back empty; the menu then
// stops at the pointer's check the first time it uses it, since a layout
// without it is broken data.
#pragma once

#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/MenuItem.h"
#include "qk/IntrusivePtr.h"
#include "qk/ScrollMenu.h"

namespace engine {

IntrusivePtr<MenuItem> layoutItem(const ScrollMenu& menu, const std::string& layout, const std::string& name);
// The item's child label "cost".
IntrusivePtr<Label> costLabel(const MenuItem& item, const std::string& layout);

}  // namespace engine
