// Loading an extension's layout, its event lists and parameters, and the
// lookups by name, path and tags.
#include "qk/NodeExt.h"

#include "engine/base/Assert.h"
#include "qk/Common.h"
#include "qk/DataFault.h"
#include "qk/loadxml/XmlLoader.h"

namespace engine {

namespace {

// Makes `provider` the callback provider for the scope and then puts back the
// one that was set before, so that "callback" attributes after a nested load
// are still bound by the outer extension. Undone also when a load throws out
// of an assertion in a fuzz target.
class ProviderScope {
public:
    // The previous provider's node is held so that it outlives the time this extension is the
    // provider.
    explicit ProviderScope(NodeExt* provider)
        : _previous(xmlLoader::getCallbackProvider()),
          _keepPrevious(_previous ? _previous->as_node_pointer() : nullptr) {
        xmlLoader::setCallbackProvider(provider);
    }
    // The destructor also runs during unwinding, so the outer provider is put back on every exit.
    ~ProviderScope() { xmlLoader::setCallbackProvider(_previous); }
    ProviderScope(const ProviderScope&) = delete;
    ProviderScope& operator=(const ProviderScope&) = delete;

private:
    NodeExt* _previous;
    // The slot's own reference goes while this extension is the provider.
    IntrusivePtr<Node> _keepPrevious;
};

}  // namespace

Node* NodeExt::as_node_pointer() {
    // The cast crosses to the sibling base class and gives null when the object is not a Node.
    return dynamic_cast<Node*>(this);
}

NodeExt::Callback NodeExt::get_callback_by_description(const std::string&) {
    return {};
}

NodeExt::~NodeExt() = default;

bool NodeExt::init() {
    return true;
}

void NodeExt::load(const std::string& dir, const std::string& file) {
    // "ui" with "menu.xml" and "ui/" with "menu.xml" both give "ui/menu.xml", while an empty dir
    // gives "menu.xml".
    if (dir.empty() || dir.back() == '/') {
        load(dir + file);
    } else {
        load(dir + "/" + file);
    }
}

void NodeExt::load(const std::string& path) {
    if (path.empty()) return;
    // The file scope stays open during the whole load, so DATA_ASSERT places raised inside it can
    // name this file through currentDataFile.
    const DataFileScope reading(path);
    pugi::xml_document document;
    loadXmlDocument(document, path.c_str());
    const pugi::xml_node root = document.document_element();
    // A document without a root element applies nothing.
    if (root) load(root);
}

void NodeExt::load(const pugi::xml_node& element) {
    // The scope lasts through the whole xmlLoader::load call, so nested loads see this extension
    // until they return.
    const ProviderScope provider(this);
    xmlLoader::load(as_node_pointer(), element);
}

bool NodeExt::setProperty(int, const std::string&) {
    return false;
}

bool NodeExt::setProperty(const std::string&, const std::string&) {
    return false;
}

bool NodeExt::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    // Only "paramcollection" is taken here; every other tag returns false.
    if (tag != "paramcollection") return false;
    loadParamCollection(element);
    return true;
}

void NodeExt::runEvent(const std::string& name) {
    const auto found = _events.find(name);
    if (found != _events.end()) found->second.execute(this);
}

IntrusivePtr<Action> NodeExt::getAction(const std::string& name) const {
    const auto found = _actions.find(name);
    return found != _actions.end() ? found->second : IntrusivePtr<Action>();
}

Node* NodeExt::getChildByPath(const std::string& path) {
    Node* node = as_node_pointer();
    return node ? getNodeByPath(node, path) : nullptr;
}

Node* NodeExt::getChildByTags(const std::vector<int>& tags) {
    Node* node = as_node_pointer();
    return node ? getNodeByTags(node, tags) : nullptr;
}

void NodeExt::loadActions(const pugi::xml_node& section) {
    for (const pugi::xml_node& element : section.children()) {
        // Text and comment nodes inside the section are skipped.
        if (element.type() != pugi::node_element) continue;
        const IntrusivePtr<Action> action = xmlLoader::load_action(element);
        DATA_ASSERT(action, dataPlace(currentDataFile(), element, "value"));
        // Elements that share a name replace one another, so the last one wins.
        _actions[element.attribute("name").as_string()] = action;
    }
}

void NodeExt::loadEvents(const pugi::xml_node& section) {
    for (const pugi::xml_node& list : section.children()) {
        if (list.type() != pugi::node_element) continue;
        // operator[] creates the list on first use, so two sections naming the same list append to
        // one list.
        EventsList& commands = _events[list.attribute("name").as_string()];
        for (const pugi::xml_node& element : list.children()) {
            if (element.type() != pugi::node_element) continue;
            IntrusivePtr<EventBase> event = xmlLoader::load_event(element);
            DATA_ASSERT(event, dataPlace(currentDataFile(), element.path('/'), "(tag)",
                                         std::string("\"") + element.name() + "\""));
            commands.push_back(event);
        }
    }
}

void NodeExt::loadParamCollection(const pugi::xml_node& section) {
    for (const pugi::xml_node& element : section.children()) {
        if (element.type() != pugi::node_element) continue;
        const pugi::xml_attribute value = element.attribute("value");
        // A "value" attribute wins even when it is empty. <speed>3</speed> gives "3", but <speed
        // value="">3</speed> gives "". A repeated tag replaces the earlier value.
        _params[element.name()] = value ? value.value() : element.child_value();
    }
}

bool LayerExt::init() {
    return true;
}

bool NodeExt_::init() {
    return true;
}

}  // namespace engine
