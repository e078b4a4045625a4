// The built-in properties: the name table and what each id does to a node.
#include "qk/loadxml/XmlProperties.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

#include "engine/2d/Label.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/renderer/TextureCache.h"
#include "qk/Common.h"
#include "qk/DataFault.h"
#include "qk/ImageManager.h"
#include "qk/Language.h"
#include "qk/MenuItemImageWithText.h"
#include "qk/NodeExt.h"
#include "qk/ScrollMenu.h"
#include "qk/loadxml/ActionLanguage.h"
#include "qk/loadxml/Macros.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine::xmlLoader {

namespace {

// Each id after kType is its position in the list, so a name inserted in the middle renumbers
// every later one. This gives kPath 49 and kTemplate 50, neither applied here, and leaves 59
// unused. The progress timer group is pinned at 60 to 63; ids booked by other classes have to stay
// above it.
enum Property : int {
    kUnknown = 0,
    kType = 20,
    kPos,
    kScale,
    kRotation,
    kStrech,
    kSize,
    kVisible,
    kZ,
    kGlobalZOrder,
    kCenter,
    kTag,
    kCascadeColor,
    kCascadeOpacity,
    kName,
    kImage,
    kBlending,
    kOpacity,
    kColor,
    kAnimation,
    kImageN,
    kImageS,
    kImageD,
    kText,
    kFont,
    kTextWidth,
    kTextAlign,
    kCallback,
    kScaleEffect,
    kSound,
    kPath,
    kTemplate,
    kCols,
    kAlignStartPos,
    kGridSize,
    kScissorRect,
    kScissorEnabled,
    kScrollEnabled,
    kAllowScrollByX,
    kAllowScrollByY,
    kProgressType = 60,
    kPercent,
    kMidpoint,
    kBarChangeRate,
};

using Table = std::map<std::string, int, std::less<>>;

// A function-local static built on the first call, so bookProperty can add names before any static
// table of another file exists. Lookup is exact and case-sensitive: "imageN" matches, but "imagen"
// or "Pos" read as 0.
Table& table() {
    static Table names = {
        {"type", kType},
        {"pos", kPos},
        {"scale", kScale},
        {"rotation", kRotation},
        {"strech", kStrech},
        {"size", kSize},
        {"visible", kVisible},
        {"z", kZ},
        {"globalzorder", kGlobalZOrder},
        {"center", kCenter},
        {"tag", kTag},
        {"cascadecolor", kCascadeColor},
        {"cascadeopacity", kCascadeOpacity},
        {"name", kName},
        {"image", kImage},
        {"blending", kBlending},
        {"opacity", kOpacity},
        {"color", kColor},
        {"animation", kAnimation},
        {"imageN", kImageN},
        {"imageS", kImageS},
        {"imageD", kImageD},
        {"text", kText},
        {"font", kFont},
        {"textwidth", kTextWidth},
        {"textalign", kTextAlign},
        {"callback", kCallback},
        {"scale_effect", kScaleEffect},
        {"sound", kSound},
        {"path", kPath},
        {"template", kTemplate},
        {"cols", kCols},
        {"alignstartpos", kAlignStartPos},
        {"gridsize", kGridSize},
        {"scissorrect", kScissorRect},
        {"scissorenabled", kScissorEnabled},
        {"scrollenabled", kScrollEnabled},
        {"allowscrollbyx", kAllowScrollByX},
        {"allowscrollbyy", kAllowScrollByY},
        {"progresstype", kProgressType},
        {"percent", kPercent},
        {"midpoint", kMidpoint},
        {"barchangerate", kBarChangeRate},
    };
    return names;
}

// An absolute bound of FLT_EPSILON, about 1.2e-7, so a content side of 0.0000001 already counts as
// zero and is never divided by.
bool isZero(float side) {
    return std::fabs(side) <= FLT_EPSILON;
}

// Scales the node so that its content size matches the target of a
// "target:mode" value. A side of zero length cannot be stretched: that axis
// keeps its scale, and "max" and "min" take the other axis' factor.
void strech(Node* node, const std::string& value) {
    const Size size = node->getContentSize();
    // A node with no content size returns before the mode is checked, so a missing or wrong mode
    // on such a node goes unnoticed.
    if (isZero(size.width) && isZero(size.height)) return;
    // The last ":" splits, so the target keeps its screen-relative prefixes.
    const std::size_t colon = value.rfind(':');
    // Without any colon the mode is empty and the assert below stops on it. The target then falls
    // back to the whole value, since substr(0, npos) is the full string.
    const std::string mode = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    const bool knownMode = mode == "x" || mode == "y" || mode == "xy" || mode == "max" || mode == "min";
    DATA_ASSERT(knownMode, currentDataPlace(value));
    const Vec2 target = strToPoint(value.substr(0, colon));
    const bool hasX = !isZero(size.width);
    const bool hasY = !isZero(size.height);
    // A zero side gives a factor of 0 here, which the branches below never apply to that axis.
    const float x = hasX ? target.x / size.width : 0;
    const float y = hasY ? target.y / size.height : 0;
    if (mode == "x" || mode == "xy") {
        if (hasX) node->setScaleX(x);
    }
    if (mode == "y" || mode == "xy") {
        if (hasY) node->setScaleY(y);
    }
    if (mode == "max" || mode == "min") {
        // Example: content 200x100 and target 100,100 give x = 0.5 and y = 1. "max" scales both
        // axes by 1 and "min" by 0.5. With a width of 0 only y exists, so both modes take y.
        float factor = hasX ? x : y;
        if (hasX && hasY) factor = mode == "max" ? std::max(x, y) : std::min(x, y);
        node->setScale(factor);
    }
}

// These four helpers cast to the kind a property needs and stop on a wrong kind, naming the node
// in the data place. Their callers then use the pointer without checking it.
ProgressTimer* progressTimer(Node* node) {
    auto* progress = dynamic_cast<ProgressTimer*>(node);
    DATA_ASSERT(progress, currentDataPlace(node->getName()));
    return progress;
}

Label* label(Node* node) {
    auto* label = dynamic_cast<Label*>(node);
    DATA_ASSERT(label, currentDataPlace(node->getName()));
    return label;
}

MenuItemImageWithText* menuItem(Node* node) {
    auto* menuitem = dynamic_cast<MenuItemImageWithText*>(node);
    DATA_ASSERT(menuitem, currentDataPlace(node->getName()));
    return menuitem;
}

ScrollMenu* scrollMenu(Node* node) {
    auto* scrollmenu = dynamic_cast<ScrollMenu*>(node);
    DATA_ASSERT(scrollmenu, currentDataPlace(node->getName()));
    return scrollmenu;
}

// "text" and "font" serve labels and text buttons alike.
struct TextNode {
    // At most one is set: a node that is a Label is never also tried as a text button.
    Label* label = nullptr;
    MenuItemImageWithText* menuitem = nullptr;
};

TextNode textNode(Node* node) {
    auto* label = dynamic_cast<Label*>(node);
    auto* menuitem = label ? nullptr : dynamic_cast<MenuItemImageWithText*>(node);
    DATA_ASSERT(menuitem || label, currentDataPlace(node->getName()));
    return {label, menuitem};
}

// An image name is a frame registered with the image manager first, an image
// file otherwise.
void setImage(Sprite* sprite, const std::string& name) {
    // A registered frame wins over a file of the same name; the texture path is only tried when
    // the image manager has no frame.
    if (SpriteFrame* frame = ImageManager::shared()->spriteFrame(name)) {
        sprite->setSpriteFrame(frame);
    } else {
        sprite->setTexture(name);
    }
}

// A name that gives no picture leaves the timer's sprite as it was: the image
// manager's empty sprite in its place would only hide that the name is wrong.
void setImage(ProgressTimer* timer, const std::string& name) {
    // The frame lookup comes first. The texture cache's addImage then both tests the file and
    // loads it, so the sprite built below finds it already cached.
    const bool known = ImageManager::shared()->spriteFrame(name) ||
                       Director::getInstance()->getTextureCache()->addImage(name);
    if (!known) {
        logOnce("image [%s] of progress timer [%s] not found", name.c_str(), timer->getName().c_str());
        return;
    }
    timer->setSprite(ImageManager::sprite(name));
}

// The id setter without its line: the name setter offers the name hook
// first, and logs only when that declines too.
bool applyProperty(Node* node, int property, const std::string& rawValue);

// Once per text: a designer's slip in one layout shows up once, whatever the
// number of nodes it is copied onto. "path" is the loader's own and no slip.
void logNotHandled(const Node* node, int property, const std::string& name) {
    // Returning here also covers the id setter, whose kPath case deliberately gives false.
    if (property == kPath) return;
    if (name.empty()) {
        logOnce("property [%d] not handled by node [%s]; skipped", property, node->getName().c_str());
    } else {
        logOnce("property [%d] \"%s\" not handled by node [%s]; skipped", property, name.c_str(),
                node->getName().c_str());
    }
}

}  // namespace

// emplace leaves an existing entry alone, so a built-in name cannot be rebooked to another id.
// Booking has to happen before a layout using the name is loaded; until then the name reads as 0
// and can only reach the name hook.
void bookProperty(const std::string& name, int id) {
    table().emplace(name, id);
}

int strToPropertyType(const std::string& name) {
    const Table& names = table();
    const auto found = names.find(name);
    return found != names.end() ? found->second : kUnknown;
}

// The loader applies "template" itself before the attributes, so here it is dropped without a log.
void setProperty(Node* node, const std::string& name, const std::string& value) {
    if (name == "template") return;
    const int property = strToPropertyType(name);
    // The id setter sees the macro-expanded value, the name hook below the raw one. An unknown
    // name reaches applyProperty as id 0, where the extension's id hook still gets the first look.
    if (applyProperty(node, property, value)) return;
    auto* extension = dynamic_cast<NodeExt*>(node);
    if (extension && extension->setProperty(name, value)) return;
    logNotHandled(node, property, name);
}

// This path has no name hook: a booked id the extension's id hook declines is logged, not retried
// by name.
bool setProperty(Node* node, int property, const std::string& value, const std::string& name) {
    if (applyProperty(node, property, value)) return true;
    logNotHandled(node, property, name);
    return false;
}

namespace {

bool applyProperty(Node* node, int property, const std::string& rawValue) {
    ENGINE_ASSERT(node);
    // Macros are expanded once here, before the extension hook, so extensions never see the raw
    // text on this path.
    const std::string value = apply_macros(rawValue);
    // The extension goes first even for built-in ids, so it can override any of them, including
    // "name" or "pos".
    if (auto* extension = dynamic_cast<NodeExt*>(node);
        extension && extension->setProperty(property, value)) {
        return true;
    }
    switch (property) {
        case kType:
            // "type" is read by the loader to choose the factory; taking it here keeps it from
            // being logged on every node.
            return true;
        case kPos:
            node->setPosition(strToPoint(value));
            return true;
        case kScale: {
            const Vec2 scale = strToPoint(value);
            node->setScale(scale.x, scale.y);
            return true;
        }
        case kRotation:
            node->setRotation(strToFloat(value));
            return true;
        case kStrech:
            strech(node, value);
            return true;
        case kSize:
            node->setContentSize(strToSize(value));
            return true;
        case kVisible:
            node->setVisible(strToBool(value));
            return true;
        case kZ:
            node->setLocalZOrder(strToInt(value));
            return true;
        case kGlobalZOrder:
            // The value is read as an integer and only then widened, so a global z order from XML
            // is always whole.
            node->setGlobalZOrder(static_cast<float>(strToInt(value)));
            return true;
        case kCenter:
            node->setAnchorPoint(strToPoint(value));
            return true;
        case kTag:
            node->setTag(strToInt(value));
            return true;
        case kCascadeColor:
            node->setCascadeColorEnabled(strToBool(value));
            return true;
        case kCascadeOpacity:
            node->setCascadeOpacityEnabled(strToBool(value));
            return true;
        case kName:
            node->setName(value);
            return true;
        case kImage:
            if (auto* sprite = dynamic_cast<Sprite*>(node)) {
                setImage(sprite, value);
            } else if (auto* timer = dynamic_cast<ProgressTimer*>(node)) {
                setImage(timer, value);
            }
            // On a node that is neither a sprite nor a timer, "image" is dropped silently, yet
            // counts as handled.
            return true;
        case kBlending: {
            auto* sprite = dynamic_cast<Sprite*>(node);
            // Unlike the kind helpers, the data place here is the value, not the node name.
            DATA_ASSERT(sprite, currentDataPlace(value));
            sprite->setBlendFunc(strToBlendFunc(value));
            return true;
        }
        case kOpacity:
            // The value wraps rather than clamps: "300" becomes 300 & 0xff = 44, and "-1" becomes
            // 255.
            node->setOpacity(static_cast<std::uint8_t>(strToInt(value) & 0xff));
            return true;
        case kColor:
            node->setColor(strToColor3B(value));
            return true;
        case kProgressType:
            // Any text other than "radial", a misspelling included, gives a bar.
            progressTimer(node)->setType(value == "radial" ? ProgressTimer::Type::RADIAL
                                                           : ProgressTimer::Type::BAR);
            return true;
        case kPercent:
            progressTimer(node)->setPercentage(strToFloat(value));
            return true;
        case kMidpoint:
            progressTimer(node)->setMidpoint(strToPoint(value));
            return true;
        case kBarChangeRate:
            progressTimer(node)->setBarChangeRate(strToPoint(value));
            return true;
        case kImageN:
            menuItem(node)->setImageNormal(value);
            return true;
        case kImageS:
            menuItem(node)->setImageSelected(value);
            return true;
        case kImageD:
            menuItem(node)->setImageDisabled(value);
            return true;
        case kText: {
            const TextNode target = textNode(node);
            // The value is a language key, not the text itself; the lookup happens on every apply,
            // so the string follows the current language.
            const std::string text = Language::shared()->string(value);
            if (target.label) {
                target.label->setString(text);
            } else {
                target.menuitem->setText(text);
            }
            return true;
        }
        case kFont: {
            // Neither slip stops a screen that still works, so nobody would
            // notice it: a label falls back to the engine's small system
            // font, a button draws no caption.
            const TextNode target = textNode(node);
            if (target.label) {
                // A false return means the bitmap font file did not load; the label keeps drawing
                // its text, so this is only logged.
                if (!target.label->setBMFontFilePath(value, Vec2(0, 0)))
                    logOnce(
                        "font of label [%s] not loaded; its text is drawn in the 12-point system font: %s",
                        node->getName().c_str(), currentDataPlace(value).c_str());
            } else {
                // An empty font is still passed on, leaving the button without a caption as the
                // log says.
                if (value.empty())
                    logOnce("button [%s] has no font; its text is not drawn: %s", node->getName().c_str(),
                            currentDataPlace(value).c_str());
                target.menuitem->setFont(value);
            }
            return true;
        }
        case kCallback: {
            // The node kind is checked even without a provider, but with no provider the item's
            // callback is left as it was.
            MenuItemImageWithText* item = menuItem(node);
            if (NodeExt* provider = getCallbackProvider())
                item->setCallback(provider->get_callback_by_description(value));
            return true;
        }
        case kScaleEffect:
            menuItem(node)->setScaleEffect(strToBool(value));
            return true;
        case kSound:
            menuItem(node)->setSound(value);
            return true;
        case kCols:
            scrollMenu(node)->setColumns(strToInt(value));
            return true;
        case kAlignStartPos:
            scrollMenu(node)->setAlignStartPosition(strToPoint(value));
            return true;
        case kGridSize:
            scrollMenu(node)->setGridSize(strToSize(value));
            return true;
        case kScissorRect:
            scrollMenu(node)->setScissorRect(strToRect(value));
            return true;
        case kScissorEnabled:
            scrollMenu(node)->setScissorEnabled(strToBool(value));
            return true;
        case kScrollEnabled:
            scrollMenu(node)->setScrollEnabled(strToBool(value));
            return true;
        case kAllowScrollByX:
            scrollMenu(node)->setAllowScrollByX(strToBool(value));
            return true;
        case kAllowScrollByY:
            scrollMenu(node)->setAllowScrollByY(strToBool(value));
            return true;
        case kTextWidth:
            label(node)->setWidth(strToFloat(value));
            return true;
        case kTextAlign: {
            // Any text other than "center" or "right", an empty one included, aligns left.
            TextHAlignment alignment = TextHAlignment::LEFT;
            if (value == "center") alignment = TextHAlignment::CENTER;
            if (value == "right") alignment = TextHAlignment::RIGHT;
            label(node)->setAlignment(alignment);
            return true;
        }
        case kAnimation:
            // A missing frame has been logged by the image manager; the node
            // is still usable without its animation.
            if (const IntrusivePtr<Action> action = load_action(value)) {
                node->runAction(action.ptr());
            } else {
                logOnce("animation of node [%s] builds no action, skipped", node->getName().c_str());
            }
            return true;
        case kPath:
            // Read by the loader on the elements it resolves; not applied.
            return false;
        default:
            // This covers id 0, kTemplate and any booked id the extension's id hook did not take.
            return false;
    }
}

}  // namespace

}  // namespace engine::xmlLoader
