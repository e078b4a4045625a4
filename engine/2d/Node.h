// The base of every object in the scene graph.
//
// A node owns an ordered list of retained children and knows its (unretained)
// parent. It carries a local transform (position, rotation, scale, skew,
// anchor point, content size) that is rebuilt lazily, a local z-order that
// orders siblings and a global z-order that orders render commands, a tag and
// a name, and a colour and opacity that may cascade to its children.
//
// Once per frame the running scene is visited for each of its cameras:
// `visit` brings each node's model-view matrix up to date from its parent's
// and calls `draw` after the children of negative local z and before the
// others, when the camera's flag meets the node's camera mask.
//
// A node enters and leaves the running scene with `onEnter` / `onExit`; while
// it is not running, its timers, actions and event listeners are paused.
// `cleanup` drops its timers and actions for good. The Scheduler, action
// manager and event dispatcher come from the Director at construction and are
// retained until destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Colors.h"
#include "engine/base/Ref.h"
#include "engine/base/Timer.h"
#include "engine/math/Math.h"

namespace engine {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Scheduler;

class Node : public Ref {
public:
    // Bits of the flags that `visit` hands down and `draw` receives.
    static constexpr std::uint32_t FLAGS_TRANSFORM_DIRTY = 1;
    static constexpr std::uint32_t FLAGS_CONTENT_SIZE_DIRTY = 2;

    // The tag of a node that was given none.
    static constexpr int INVALID_TAG = -1;

    // Returns an autoreleased node, or null when `init` fails.
    static Node* create();

    ~Node() override;

    virtual std::string getDescription() const;

    // Z-order -------------------------------------------------------------

    // Moves this node among its siblings (it is placed behind the siblings of
    // the new z-order that are already there) and tells the event dispatcher.
    virtual void setLocalZOrder(int z);
    virtual void setZOrder(int z);
    // Stores the z-order without reordering or telling anyone.
    virtual void setLocalZOrderDirect(int z);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual int getZOrder() const;
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    // Tie-break among siblings of equal local z-order: each insertion and
    // reorder takes the next number of one process-wide counter.
    int getOrderOfArrival() const { return _orderOfArrival; }
    void setOrderOfArrival(int orderOfArrival) { _orderOfArrival = orderOfArrival; }

    // Transform properties --------------------------------------------------

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    virtual void setScale(float scale);
    // Scale X.
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    virtual void setPosition(const Vec2& position);
    // The position as a fraction of the parent's content size, applied at the
    // next visit.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return _position; }
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    // Every position setter ends here; it clears the normalized-position mode.
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    virtual void setPositionZ(float z);
    virtual void setPositionZAlias(float z);
    virtual float getPositionZ() const { return _positionZ; }
    virtual float getPositionZAlias() const;

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }

    // Normalized: (0, 0) is the lower-left corner of the content, (1, 1) the
    // upper-right one.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    // Degrees, clockwise on screen.
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return _rotationZ_X; }
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    // Stores the quaternion and derives the angles from it.
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const { return _rotationQuat; }
    // Rotation about Z of the node's X axis / of its Y axis; different values
    // are a rotational skew.
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationSkewXAlias(float rotationX);
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual float getRotationSkewXAlias() const;
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationSkewYAlias(float rotationY);
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    virtual float getRotationSkewYAlias() const;

    // When set, the position places the lower-left corner of the content
    // instead of the anchor point.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // The tree ------------------------------------------------------------

    // Adding a node that already has a parent stops the program: it would sit
    // in two child lists and be released twice.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // Leaves the child's tag as it is.
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    // Direct children only; null when none matches.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;

    // Calls `callback` for the nodes that a name pattern selects until it
    // returns true. A pattern is a regular expression matched against whole
    // names; "a/b" selects the children named b of the children named a; a
    // leading "//" searches the whole subtree; a trailing "/.." (after "//")
    // selects nodes whose parent has an alphanumeric name. A pattern shorter
    // than three characters is a plain non-recursive name. An invalid
    // expression matches nothing and is logged.
    virtual void enumerateChildren(const std::string& pattern,
                                   const std::function<bool(Node*)>& callback) const;

    virtual std::vector<Node*>& getChildren() { return _children; }
    virtual const std::vector<Node*>& getChildren() const { return _children; }
    virtual std::size_t getChildrenCount() const { return _children.size(); }
    // A node that draws a subtree of its own after its children, outside the
    // child list (a clipping layer's container), names its root here, so that
    // input finds that subtree where it is drawn. Null for most nodes.
    virtual Node* getDrawnAfterChildren() const { return nullptr; }

    // Stores the parent link only; use addChild / removeChild to move nodes.
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Nothing when `child` is not a child of this node.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // Gives `child` a new z-order and puts it behind its new equal-z siblings
    // at the next sort.
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts by local z-order, then order of arrival; only when a change asked for it.
    virtual void sortAllChildren();

    // Identity --------------------------------------------------------------

    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name);
    // Opaque; never freed by the node.
    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    virtual void setUserData(void* userData) { _userData = userData; }
    // Retained while set.
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(Ref* userObject);

    // The program state the node draws with; retained while set.
    virtual void setGLProgram(GLProgram* program);
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    // Null when no state is set.
    GLProgram* getGLProgram() const;

    // Lifecycle -------------------------------------------------------------

    virtual bool isRunning() const { return _running; }
    // Children enter first (while this node is not yet running), then this
    // node's timers and listeners resume.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    // This node pauses and stops running, then its children exit.
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Drops this node's actions, timers and per-frame update for good, then
    // its children's.
    virtual void cleanup();

    // Called by the node's own lifecycle operations; owners assign them.
    void setOnEnterCallback(std::function<void()> callback) { _onEnterCallback = std::move(callback); }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(std::function<void()> callback) { _onExitCallback = std::move(callback); }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setOnEnterTransitionDidFinishCallback(std::function<void()> callback) {
        _onEnterTransitionDidFinishCallback = std::move(callback);
    }
    const std::function<void()>& getOnEnterTransitionDidFinishCallback() const {
        return _onEnterTransitionDidFinishCallback;
    }
    void setOnExitTransitionDidStartCallback(std::function<void()> callback) {
        _onExitTransitionDidStartCallback = std::move(callback);
    }
    const std::function<void()>& getOnExitTransitionDidStartCallback() const {
        return _onExitTransitionDidStartCallback;
    }

    // Drawing ---------------------------------------------------------------

    // Queues this node's render commands; a plain node has none.
    virtual void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags);
    // With the Director's renderer, this node's model-view transform and flags 1.
    virtual void draw();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags);
    // With the Director's renderer, the top of its model-view stack and flags 1.
    virtual void visit();
    // The scene at the root of this node's tree; null outside a scene and for
    // a scene itself.
    virtual Scene* getScene() const;

    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;
    virtual Rect getBoundingBoxAlias() const;

    // Services --------------------------------------------------------------

    // Changing a service removes this node's entries from the old one.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }

    // Changing the manager drops this node's actions from the old one.
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }

    // Pause / resume this node's timers, actions and event listeners (not its
    // children's).
    virtual void resume();
    virtual void pause();

    // Per-frame update, registered with priority 0 by `scheduleUpdate`. The
    // base class updates the node's components.
    virtual void update(float delta);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Every frame, for ever.
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, std::uint32_t repeat, float delay);
    // Nothing for a null selector.
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllCallbacks();

    // Actions ---------------------------------------------------------------

    // Starts the action on this node (paused until the node is running) and
    // returns it; a null action is logged and ignored.
    virtual Action* runAction(Action* action);
    virtual void stopAllActions();
    // The first action of this node with that tag; later ones stay.
    virtual void stopActionByTag(int tag);
    // The first action of this node with that tag, or null.
    virtual Action* getActionByTag(int tag);

    // Transforms ------------------------------------------------------------

    // Calls `updateTransform` on every child; batched sprites override it.
    virtual void updateTransform();
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // Replaces the computed transform until the next property change.
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform getNodeToParentAffineTransformAlias() const;
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform getParentToNodeAffineTransformAlias() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransformAlias() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransformAlias() const;

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // The parent's model-view matrix times the node-to-parent transform, as of
    // the last visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // Components ------------------------------------------------------------

    // False when a component of that name is already there.
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();
    // Null when there is none of that name.
    Component* getComponent(const std::string& name) const;

    // Colour and opacity ----------------------------------------------------

    virtual std::uint8_t getOpacity() const { return _realOpacity; }
    virtual std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(std::uint8_t opacity);
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual void setOpacityModifyRGB(bool value);
    virtual bool isOpacityModifyRGB() const;

    // The node is drawn only by cameras whose flag bits intersect the mask.
    virtual void setCameraMask(std::uint16_t mask, bool applyChildren = true);
    std::uint16_t getCameraMask() const { return _cameraMask; }

    virtual bool init();

protected:
    Node();

    // Recompute the displayed values from the parent and push them down.
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Pushes the displayed colour and opacity into a subclass's vertices.
    virtual void updateColor();

    // Resolves the normalized position and folds this node's dirty state into
    // the flags; rebuilds the model-view matrix when they ask for it.
    std::uint32_t processParentFlags(const Mat4& parentTransform, std::uint32_t parentFlags);

    // Sets transform dirty, inverse dirty and transform updated together.
    void markTransformDirty();
    // Whether the camera being visited (if any) sees this node's camera mask.
    bool isVisitedByCamera() const;

    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    Quaternion _rotationQuat;

    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;

    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _normalizedPosition;
    bool _usingNormalizedPosition = false;
    bool _normalizedPositionDirty = false;

    float _skewX = 0.0f;
    float _skewY = 0.0f;

    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;
    bool _contentSizeDirty = true;

    Mat4 _modelViewTransform;
    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    mutable Mat4 _inverse;
    mutable bool _inverseDirty = true;
    bool _transformUpdated = true;

    int _localZOrder = 0;
    float _globalZOrder = 0.0f;

    std::vector<Node*> _children;
    Node* _parent = nullptr;
    Director* _director = nullptr;

    int _tag = INVALID_TAG;
    std::string _name;
    std::size_t _hashOfName = 0;

    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    GLProgramState* _glProgramState = nullptr;

    int _orderOfArrival = 0;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    bool _running = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    bool _isTransitionFinished = false;

    ComponentContainer* _componentContainer = nullptr;

    std::uint8_t _displayedOpacity = 255;
    std::uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    std::uint16_t _cameraMask = 1;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

private:
    // The two halves of addChild around setting the tag or the name.
    void insertChild(Node* child, int localZOrder);
    void adoptChild(Node* child);
    // Runs the exit hooks and cleanup of a child that leaves this node.
    void detachChild(Node* child, bool cleanup);
    // Calls hook(child) for each child of the moment, each kept alive meanwhile.
    template <class Hook>
    void forEachChild(Hook hook);
    // True when the search must stop.
    bool searchStep(const Node* node, const std::string& name,
                    const std::function<bool(Node*)>& callback) const;
    bool searchRecursive(const Node* node, const std::string& name,
                         const std::function<bool(Node*)>& callback) const;

    // Set while removeChild runs this node's exit hooks.
    bool _beingDetached = false;

    static int s_globalOrderOfArrival;
};

}  // namespace engine
