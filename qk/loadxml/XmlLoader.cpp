// Reading XML data files, and building node trees from layouts.
#include "qk/loadxml/XmlLoader.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "qk/Common.h"
#include "qk/DataFault.h"
#include "qk/NodeExt.h"
#include "qk/ObjectFactory.h"
#include "qk/ScrollMenu.h"
#include "qk/loadxml/XmlProperties.h"

pugi::xml_parse_result loadXmlDocument(pugi::xml_document& document, const char* path, unsigned int options,
                                       pugi::xml_encoding encoding) {
    document.reset();
    std::int64_t size = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> bytes(
        path ? engine::FileUtils::getInstance()->getFileData(path, "r", &size) : nullptr, &std::free);
    if (!bytes) {
        engine::log("cannot load xmlfile by path [%s]", path ? path : "");
        pugi::xml_parse_result missing;
        missing.status = pugi::status_file_not_found;
        return missing;
    }
    // pugixml parses its own copy, so the file's buffer can go right away.
    pugi::xml_parse_result result =
        document.load_buffer(bytes.get(), static_cast<std::size_t>(size), options, encoding);
    if (!result) {
        engine::log("cannot load xmlfile by path [%s]: %s at offset %lld", path, result.description(),
                    static_cast<long long>(result.offset));
        document.reset();
    }
    return result;
}

namespace engine::xmlLoader {

namespace {

// Far deeper than any screen; what lies below is a runaway layout.
constexpr int kMaxNesting = 64;

// What the loads in progress have open. A load may throw out of an
// assertion (fuzz targets turn them into exceptions), so every change is
// undone by a scope guard.
struct Progress {
    // The files being loaded, outermost first.
    std::vector<std::string> files;
    // The descriptions being applied, one per level.
    int nesting = 0;
};

Progress& progress() {
    static Progress state;
    return state;
}

NodeExt*& providerSlot() {
    static NodeExt* provider = nullptr;
    return provider;
}

std::string chainTo(const std::string& path) {
    std::string chain;
    for (const std::string& file : progress().files)
        chain += file + " -> ";
    return chain + path;
}

// Opens a file for the scope, unless it is already open (a template cycle)
// or the chain of open files is too long.
class FileScope {
public:
    explicit FileScope(const std::string& path) {
        std::vector<std::string>& files = progress().files;
        for (const std::string& file : files) {
            if (file == path) {
                logOnce("xml template cycle skipped: %s", chainTo(path).c_str());
                return;
            }
        }
        if (files.size() >= kMaxNesting) {
            logOnce("xml templates nested deeper than %d levels skipped: %s", kMaxNesting,
                    chainTo(path).c_str());
            return;
        }
        files.push_back(path);
        _open = true;
    }
    ~FileScope() {
        if (_open) progress().files.pop_back();
    }
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

    bool open() const { return _open; }

private:
    bool _open = false;
};

class NestingScope {
public:
    NestingScope() { ++progress().nesting; }
    ~NestingScope() { --progress().nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
};

bool tooDeep(const pugi::xml_node& element) {
    if (progress().nesting < kMaxNesting) return false;
    logOnce("xml nodes nested deeper than %d levels skipped. path=[%s]", kMaxNesting,
            element.path('/').c_str());
    return true;
}

bool isSelfOrAncestor(const Node* node, const Node* of) {
    for (; of; of = of->getParent()) {
        if (of == node) return true;
    }
    return false;
}

// The element's "template" file; a file that is not there stops the program
// naming the element that asked for it, before anything built on the
// template goes looking for what it would have made.
std::string templateFile(const pugi::xml_node& element) {
    const std::string path = element.attribute("template").as_string();
    DATA_ASSERT(FileUtils::getInstance()->isFileExist(path),
                "no template file " + path + " for " + dataPlace(currentDataFile(), element, "template"));
    return path;
}

IntrusivePtr<Node> load_template(const pugi::xml_node& element) {
    return load_node(templateFile(element));
}

// The factory's node of the element's "type": a type nobody booked (a typo,
// or no type at all) stops the program naming where it was written, or, for
// a child that had only `lookup` to go by, the lookup that found nothing.
IntrusivePtr<Node> buildNode(const pugi::xml_node& element, const char* lookup = "type") {
    const std::string type = element.attribute("type").as_string();
    DATA_ASSERT(Factory::shared()->isBooked(type), dataPlace(currentDataFile(), element, lookup));
    return Factory::shared()->build<Node>(type);
}

enum class Template { Apply, AlreadyTried };

void load(Node* node, const pugi::xml_node& element, Template use);

struct Resolved {
    IntrusivePtr<Node> node;
    bool triedTemplate = false;
};

// Template, then path, then name, then type.
Resolved resolve_child(Node* parent, const pugi::xml_node& element) {
    const std::string type = element.attribute("type").as_string();
    const std::string name = element.attribute("name").as_string();
    const std::string path = element.attribute("path").as_string();
    const std::string templatePath = element.attribute("template").as_string();
    Resolved resolved;
    // A template that gave nothing (a cycle, too deep) is not tried again.
    resolved.triedTemplate = !templatePath.empty();
    if (resolved.triedTemplate) resolved.node = load_template(element);
    if (!resolved.node && !path.empty()) resolved.node = getNodeByPath(parent, path);
    if (!resolved.node && !name.empty()) resolved.node = parent->getChildByName(name);
    if (resolved.node && !type.empty()) {
        log("Warning! type redifinited name[%s] type[%s]", name.c_str(), type.c_str());
    }
    if (!resolved.node) {
        // Without a type to build, the slip is the path or name that found nothing.
        const char* lookup = !type.empty()   ? "type"
                             : !path.empty() ? "path"
                             : !name.empty() ? "name"
                                             : "type";
        resolved.node = buildNode(element, lookup);
    }
    return resolved;
}

// The child an element of a children section describes, loaded; null when
// nothing was found or built. A child without a parent after loading goes to
// `add`, unless it is the parent or one of its ancestors.
template <class Add>
Node* load_child(Node* parent, const pugi::xml_node& element, Add add) {
    const Resolved resolved = resolve_child(parent, element);
    Node* child = resolved.node.ptr();
    if (!child) return nullptr;
    load(child, element, resolved.triedTemplate ? Template::AlreadyTried : Template::Apply);
    if (child->getParent()) return child;
    // A path can lead up the tree to a node that has no parent (the scene
    // or the root being built); adding it below itself would make a cycle.
    if (isSelfOrAncestor(child, parent)) {
        logOnce("xml node is an ancestor of its parent and stays where it is. path=[%s]",
                element.path('/').c_str());
        return child;
    }
    // The parent holds it from here; the resolved pointer lets go on return.
    add(child);
    return child;
}

void load_children(Node* parent, const pugi::xml_node& section) {
    if (tooDeep(section)) return;
    for (const pugi::xml_node& element : section.children("node")) {
        Node* child = load_child(parent, element,
                                 [parent](Node* added) { parent->addChild(added, added->getLocalZOrder()); });
        DATA_ASSERT(child, dataPlace(currentDataFile(), element, "type"));
    }
}

// As load_children, onto the menu itself, outside its clipped container.
void load_nonscissor_children(ScrollMenu* menu, const pugi::xml_node& section) {
    if (tooDeep(section)) return;
    for (const pugi::xml_node& element : section.children("node")) {
        Node* child = load_child(
            menu, element, [menu](Node* added) { menu->addNonScissorChild(added, added->getLocalZOrder()); });
        DATA_ASSERT(child, dataPlace(currentDataFile(), element, "type"));
    }
}

// Each element is one item: the item of its name when the menu has one, else
// a new text button. The menu is laid out again afterwards.
void load_items(ScrollMenu* menu, const pugi::xml_node& section) {
    if (tooDeep(section)) return;
    for (const pugi::xml_node& element : section.children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string name = element.attribute("name").as_string();
        // An item without a name is always a new one: it cannot mean the
        // first unnamed item already there.
        MenuItem* item = name.empty() ? nullptr : menu->getItemByName(name);
        if (!item) {
            const auto macro = [&element](const char* attribute) {
                return apply_macros(element.attribute(attribute).as_string());
            };
            // The new item reads the element's images and caption at once.
            const DataAttributeScope reading(element, nullptr);
            item = menu->addItem(macro("imageN"), macro("imageS"), macro("imageD"), macro("font"),
                                 macro("text"), nullptr);
        }
        load(item, element, Template::Apply);
    }
    menu->align(menu->getColumns());
}

void load(Node* node, const pugi::xml_node& element, Template use) {
    ENGINE_ASSERT(node);
    if (tooDeep(element)) return;
    const NestingScope nesting;
    if (use == Template::Apply) {
        const std::string templatePath = element.attribute("template").as_string();
        if (!templatePath.empty()) xmlLoader::load(node, templateFile(element));
    }
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const DataAttributeScope reading(element, attribute.name());
        setProperty(node, attribute.name(), attribute.value());
    }

    auto* extension = dynamic_cast<NodeExt*>(node);
    for (const pugi::xml_node& child : element.children()) {
        const std::string tag = child.name();
        if (tag == "children") {
            load_children(node, child);
        } else if (tag == "items" || tag == "children_nonscissor") {
            auto* menu = dynamic_cast<ScrollMenu*>(node);
            const bool scrollmenu = menu != nullptr;
            DATA_ASSERT(scrollmenu, dataPlace(currentDataFile(), element, "type"));
            if (tag == "items") {
                load_items(menu, child);
            } else {
                load_nonscissor_children(menu, child);
            }
        } else if (tag == "actions") {
            const bool nodeext = extension != nullptr;
            DATA_ASSERT(nodeext, dataPlace(currentDataFile(), element, "type"));
            extension->loadActions(child);
        } else if (tag == "events") {
            const bool nodeext = extension != nullptr;
            DATA_ASSERT(nodeext, dataPlace(currentDataFile(), element, "type"));
            extension->loadEvents(child);
        } else if (!extension || !extension->loadXmlEntity(tag, child)) {
            logOnce("xml node will not reading. path=[%s]", child.path('/').c_str());
        }
    }
}

}  // namespace

IntrusivePtr<Node> load_node(const std::string& path) {
    const FileScope file(path);
    if (!file.open()) return {};
    const DataFileScope reading(path);
    pugi::xml_document document;
    loadXmlDocument(document, path.c_str());
    return load_node(document.document_element());
}

IntrusivePtr<Node> load_node(const pugi::xml_node& element) {
    const std::string type = element.attribute("type").as_string();
    const std::string templatePath = element.attribute("template").as_string();
    IntrusivePtr<Node> node;
    // The template decides the class; the element's "type" only stands in
    // when the template gave nothing (skipped as a cycle or too deep), which
    // is then not tried again.
    if (!templatePath.empty()) node = load_template(element);
    if (!node) node = buildNode(element);
    if (node) load(node.ptr(), element, templatePath.empty() ? Template::Apply : Template::AlreadyTried);
    return node;
}

void load(Node* node, const pugi::xml_node& element) {
    load(node, element, Template::Apply);
}

void load(Node* node, const std::string& path) {
    const FileScope file(path);
    if (!file.open()) return;
    const DataFileScope reading(path);
    pugi::xml_document document;
    loadXmlDocument(document, path.c_str());
    const pugi::xml_node root = document.document_element();
    if (root) load(node, root, Template::Apply);
}

void load(ParamCollection* params, const std::string& path) {
    ENGINE_ASSERT(params);
    pugi::xml_document document;
    loadXmlDocument(document, path.c_str());
    for (const pugi::xml_node& entry : document.document_element().children()) {
        if (entry.type() != pugi::node_element) continue;
        (*params)[entry.attribute("name").as_string()] = entry.attribute("value").as_string();
    }
}

IntrusivePtr<EventBase> load_event(const pugi::xml_node& element) {
    DATA_ASSERT(
        Factory::shared()->isBooked(element.name()),
        dataPlace(currentDataFile(), element.path('/'), "(tag)", std::string("\"") + element.name() + "\""));
    IntrusivePtr<EventBase> event = Factory::shared()->build<EventBase>(element.name());
    if (!event) return {};
    event->setSourceFile(currentDataFile());
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const DataAttributeScope reading(element, attribute.name());
        event->setParam(attribute.name(), apply_macros(attribute.value()));
    }
    const char* unsound = event->unsoundParam();
    DATA_ASSERT(unsound == nullptr, dataPlace(currentDataFile(), element, unsound));
    return event;
}

void setCallbackProvider(NodeExt* provider) {
    resetCallbackProvider();
    providerSlot() = provider;
    if (Node* node = provider ? provider->as_node_pointer() : nullptr) node->retain();
}

void resetCallbackProvider() {
    NodeExt* provider = std::exchange(providerSlot(), nullptr);
    if (Node* node = provider ? provider->as_node_pointer() : nullptr) node->release();
}

NodeExt* getCallbackProvider() {
    return providerSlot();
}

}  // namespace engine::xmlLoader
