/*
 * Looks up a part a layout must have, either an item by name or an item's "cost" label. When the
 * part is absent it logs the layout's name and the missing name, and returns an empty pointer for
 * the caller to check.
 */
#include "Classes/scenes/gamegs/MenuLayoutParts.h"

#include "engine/base/Log.h"

namespace engine {

IntrusivePtr<MenuItem> layoutItem(const ScrollMenu& menu, const std::string& layout,
                                  const std::string& name) {
    IntrusivePtr<MenuItem> item(menu.getItemByName(name));
    if (!item) log("%s has no item named [%s]", layout.c_str(), name.c_str());
    return item;
}

IntrusivePtr<Label> costLabel(const MenuItem& item, const std::string& layout) {
    IntrusivePtr<Label> label(dynamic_cast<Label*>(item.getChildByName("cost")));
    if (!label) log("%s: item [%s] has no label named [cost]", layout.c_str(), item.getName().c_str());
    return label;
}

}  // namespace engine
