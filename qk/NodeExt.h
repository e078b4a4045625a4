// The mixin that makes a node configurable from XML and scriptable by name.
//
// A screen, dialog, menu or unit derives from a node class and from NodeExt
// (the node part first). It then carries named actions and named event lists
// loaded from its layout, a ParamCollection of free parameters, hooks through
// which it takes extra XML properties and child elements, and a lookup that
// turns a callback name written in the layout into a function. Game code plays
// its animations and sounds by firing event lists by name with runEvent.
//
// LayerExt and NodeExt_ are the ready-made layer and plain node with the
// extension (factory keys "layerext" and "nodeext").
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/2d/Action.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "qk/Events.h"
#include "qk/IntrusivePtr.h"
#include "qk/ParamCollection.h"

namespace engine {

class NodeExt {
public:
    using Callback = std::function<void(Ref*)>;

    // This object seen as a node; null when it is none.
    virtual Node* as_node_pointer();
    // The function a layout's "callback" attribute names; empty for a name
    // the screen does not know (the base knows none).
    virtual Callback get_callback_by_description(const std::string& name);

    virtual ~NodeExt();

    virtual bool init();
    // Loads `dir` + "/" + `file` (no "/" added when `dir` is empty or ends in one).
    virtual void load(const std::string& dir, const std::string& file);
    // An empty path loads nothing; a missing file is logged and applies nothing.
    virtual void load(const std::string& path);
    // Applies the element to this node with this extension as the callback
    // provider; the provider set before is restored afterwards.
    virtual void load(const pugi::xml_node& element);
    // Asked before the built-in property handling; true takes the property.
    virtual bool setProperty(int property, const std::string& value);
    // Asked when the built-in handling did not take the property.
    virtual bool setProperty(const std::string& name, const std::string& value);
    // Child elements the loader does not know. The base takes
    // "paramcollection"; false leaves the element unread (and logged).
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);

    // Runs the list's commands in order with this extension as the context;
    // an unknown name does nothing.
    void runEvent(const std::string& name);
    // The stored action itself, never run: whoever runs it runs a clone.
    // Empty for an unknown name.
    IntrusivePtr<Action> getAction(const std::string& name) const;
    ParamCollection& getParamCollection() { return _params; }
    Node* getChildByPath(const std::string& path);
    // Steps down one child per tag; the node itself for no tags.
    Node* getChildByTags(const std::vector<int>& tags);

    // Each element of the section (any tag) stores the action its "value"
    // describes under its "name", replacing one of the same name. A
    // description that builds no action (a missing frame) stops the program.
    void loadActions(const pugi::xml_node& section);
    // Each element of the section names a list; each of its child elements is
    // one command, appended to that list.
    void loadEvents(const pugi::xml_node& section);
    // Each element of the section is one parameter: its tag the key, its
    // "value" attribute (when present, even empty) or else its text the value.
    void loadParamCollection(const pugi::xml_node& section);

protected:
    NodeExt() = default;

    std::map<std::string, EventsList> _events;
    std::map<std::string, IntrusivePtr<Action>> _actions;
    ParamCollection _params;
};

// A layer with the extension. Unlike a plain layer it starts at 0x0, not the
// window size, until its layout sets "size".
class LayerExt : public Layer, public NodeExt {
public:
    QK_CREATE_FUNC(LayerExt)
    bool init() override;

protected:
    LayerExt() = default;
};

// A plain node with the extension.
class NodeExt_ : public Node, public NodeExt {
public:
    QK_CREATE_FUNC(NodeExt_)
    bool init() override;

protected:
    NodeExt_() = default;
};

}  // namespace engine
