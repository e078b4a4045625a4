/*
 * Implements the scene-graph node: a tree of retained children with a local z-order, a local
 * transform rebuilt only on demand, and colour and opacity that can cascade from parent to child.
 * Property setters store a value and call markTransformDirty, which raises three flags.
 * getNodeToParentTransform rebuilds _transform only while _transformDirty is set, and
 * getParentToNodeTransform inverts it only while _inverseDirty is set. During visit,
 * processParentFlags uses _transformUpdated to decide whether to multiply the model-view matrix
 * again. visit sorts the children by z-order and then arrival, visits the negative-z children,
 * draws the node, then visits the rest; each child stays retained for as long as it is in
 * _children.
 */
#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/ActionManager.h"
#include "engine/2d/Camera.h"
#include "engine/2d/Component.h"
#include "engine/2d/ComponentContainer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/StringUtils.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {

namespace {

// Degree-to-radian and radian-to-degree factors, used by the rotation and skew code below.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// Setters refuse values that would poison every matrix below the node.
bool allFinite(std::initializer_list<float> values, const char* what) {
    // Logs only the first non-finite value and returns false, so the calling setter leaves its
    // property unchanged; setScale(NaN), for example, keeps the old scale.
    for (float value : values) {
        if (!std::isfinite(value)) {
            log("Node: %s ignored: not a finite number", what);
            return false;
        }
    }
    return true;
}

}  // namespace

// Starts at 1 and grows by one on every adoptChild and reorderChild, so each stamp is unique;
// sortAllChildren uses it to order children that share a local z-order.
int Node::s_globalOrderOfArrival = 1;

// Returns nullptr when init fails; otherwise the node is autoreleased.
Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The scheduler, action manager and event dispatcher are retained here and released in the
// destructor, so they live at least as long as the node.
Node::Node() : _director(Director::getInstance()) {
    _scheduler = _director->getScheduler();
    _scheduler->retain();
    _actionManager = _director->getActionManager();
    _actionManager->retain();
    _eventDispatcher = _director->getEventDispatcher();
    _eventDispatcher->retain();
}

// Children lose their parent pointer first, so none keeps pointing at this node. Actions and
// scheduled callbacks aimed at this node are removed before their managers are released. The
// children are released last.
Node::~Node() {
    if (_userObject) _userObject->release();
    if (_glProgramState) _glProgramState->release();
    for (Node* child : _children)
        child->_parent = nullptr;
    removeAllComponents();
    delete _componentContainer;
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    _actionManager->release();
    _scheduler->release();
    if (_eventDispatcher) {
        _eventDispatcher->removeEventListenersForTarget(this);
        _eventDispatcher->release();
    }
    for (Node* child : _children)
        child->release();
}

bool Node::init() {
    return true;
}

std::string Node::getDescription() const {
    return StringUtils::format("<Node | Tag = %d>", _tag);
}

// _transformDirty rebuilds the local matrix, _inverseDirty rebuilds its inverse, and
// _transformUpdated makes the next visit recompute the model-view matrix and pass
// FLAGS_TRANSFORM_DIRTY down to the children.
void Node::markTransformDirty() {
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

// Z-order ----------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) return;
    _localZOrder = z;
    // The parent's reorderChild gives this node a fresh arrival stamp, so it sorts after the
    // siblings that share its new z-order.
    if (_parent) _parent->reorderChild(this, z);
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

void Node::setZOrder(int z) {
    setLocalZOrder(z);
}

// Stores the value without going through the parent or the event dispatcher; insertChild and
// reorderChild call it after they have set _reorderChildDirty themselves.
void Node::setLocalZOrderDirect(int z) {
    _localZOrder = z;
}

int Node::getZOrder() const {
    return getLocalZOrder();
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder || !allFinite({globalZOrder}, "global z-order")) return;
    _globalZOrder = globalZOrder;
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

// Transform properties -----------------------------------------------------------

void Node::setScaleX(float scaleX) {
    // Setting the same value returns early without dirtying anything; a non-finite value is logged
    // and ignored.
    if (_scaleX == scaleX || !allFinite({scaleX}, "scale")) return;
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY || !allFinite({scaleY}, "scale")) return;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ || !allFinite({scaleZ}, "scale")) return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setScale(float scale) {
    // Skips the work only when all three axes already hold the value; otherwise all three are
    // overwritten.
    if ((_scaleX == scale && _scaleY == scale && _scaleZ == scale) || !allFinite({scale}, "scale")) return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

// Reports the X scale only.
float Node::getScale() const {
    return _scaleX;
}

void Node::setScale(float scaleX, float scaleY) {
    if ((_scaleX == scaleX && _scaleY == scaleY) || !allFinite({scaleX, scaleY}, "scale")) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setPosition(const Vec2& position) {
    setPosition(position.x, position.y);
}

void Node::setNormalizedPosition(const Vec2& position) {
    // The same value again still switches back from an absolute position.
    if ((_usingNormalizedPosition && _normalizedPosition == position) ||
        !allFinite({position.x, position.y}, "normalized position"))
        return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

void Node::setPosition(float x, float y) {
    if ((_position.x == x && _position.y == y) || !allFinite({x, y}, "position")) return;
    _position = {x, y};
    markTransformDirty();
    // An absolute position ends normalized positioning, so processParentFlags stops overwriting
    // _position when the parent's size changes.
    _usingNormalizedPosition = false;
}

// Both pointers are written through, so neither may be null.
void Node::getPosition(float* x, float* y) const {
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x) {
    setPosition(x, _position.y);
}

void Node::setPositionY(float y) {
    setPosition(_position.x, y);
}

void Node::setPosition3D(const Vec3& position) {
    // Z and then X/Y are each checked and dirtied on their own, so a call that changes only Z
    // still rebuilds the transform.
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const {
    return {_position.x, _position.y, _positionZ};
}

void Node::setPositionZ(float z) {
    if (_positionZ == z || !allFinite({z}, "position Z")) return;
    _positionZ = z;
    markTransformDirty();
}

void Node::setPositionZAlias(float z) {
    setPositionZ(z);
}

float Node::getPositionZAlias() const {
    return getPositionZ();
}

void Node::setSkewX(float skewX) {
    if (_skewX == skewX || !allFinite({skewX}, "skew")) return;
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY) {
    if (_skewY == skewY || !allFinite({skewY}, "skew")) return;
    _skewY = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (_anchorPoint == anchorPoint || !allFinite({anchorPoint.x, anchorPoint.y}, "anchor point")) return;
    _anchorPoint = anchorPoint;
    // The anchor in points is the content size times the anchor; for example, 100x50 with (0.5,
    // 0.5) gives (50, 25). setContentSize recomputes it the same way.
    _anchorPointInPoints = {_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y};
    markTransformDirty();
}

void Node::setContentSize(const Size& contentSize) {
    if (_contentSize == contentSize || !allFinite({contentSize.width, contentSize.height}, "content size"))
        return;
    _contentSize = contentSize;
    _anchorPointInPoints = {_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y};
    // Makes the next processParentFlags add FLAGS_CONTENT_SIZE_DIRTY, which tells the children to
    // recompute their normalized positions.
    _contentSizeDirty = true;
    markTransformDirty();
}

void Node::setVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    // visit skips invisible nodes, so their model-view matrix is not updated while hidden;
    // dirtying on show forces a recompute on the next visit even if the parent's flags are clean
    // by then.
    if (_visible) markTransformDirty();
}

namespace {

// The rotation of the X and Y angles and, for a plain rotation, the Z angle.
Quaternion quaternionFromAngles(float rotationX, float rotationY, float rotationZ_X, float rotationZ_Y) {
    // Builds the quaternion from half angles in radians, with Z negated. When the X and Y parts of
    // the Z rotation differ, Z is left out here and getNodeToParentTransform applies that pair as
    // a skewing rotation.
    float halfX = rotationX * 0.5f * kDegreesToRadians;
    float halfY = rotationY * 0.5f * kDegreesToRadians;
    float halfZ = rotationZ_X == rotationZ_Y ? -rotationZ_X * 0.5f * kDegreesToRadians : 0.0f;
    float sx = std::sin(halfX), cx = std::cos(halfX);
    float sy = std::sin(halfY), cy = std::cos(halfY);
    float sz = std::sin(halfZ), cz = std::cos(halfZ);
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

}  // namespace

void Node::setRotation(float rotation) {
    // Setting both Z parts to the same angle makes this a plain rotation, which the quaternion
    // covers in full.
    if ((_rotationZ_X == rotation && _rotationZ_Y == rotation) || !allFinite({rotation}, "rotation")) return;
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    _rotationQuat = quaternionFromAngles(_rotationX, _rotationY, _rotationZ_X, _rotationZ_Y);
}

void Node::setRotation3D(const Vec3& rotation) {
    if ((_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) ||
        !allFinite({rotation.x, rotation.y, rotation.z}, "rotation"))
        return;
    // Z is written to both parts, so any earlier skewing rotation is cleared; the quaternion is
    // then rebuilt from all three angles.
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    markTransformDirty();
    _rotationQuat = quaternionFromAngles(_rotationX, _rotationY, _rotationZ_X, _rotationZ_Y);
}

Vec3 Node::getRotation3D() const {
    return {_rotationX, _rotationY, _rotationZ_X};
}

void Node::setRotationQuat(const Quaternion& quat) {
    // The quaternion is stored as given, and the Euler angles in degrees are derived from it
    // rather than the other way round; the identity quaternion (0, 0, 0, 1) gives 0 for all three
    // angles.
    if (!allFinite({quat.x, quat.y, quat.z, quat.w}, "rotation quaternion")) return;
    _rotationQuat = quat;
    const float x = quat.x, y = quat.y, z = quat.z, w = quat.w;
    _rotationX = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y)) * kRadiansToDegrees;
    // Rounding can push the sine just past 1.
    float sinY = std::clamp(2.0f * (w * y - z * x), -1.0f, 1.0f);
    _rotationY = std::asin(sinY) * kRadiansToDegrees;
    // Two-argument arctangent: the one-argument form folds angles beyond 90 degrees.
    float angleZ = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)) * kRadiansToDegrees;
    // Negated to match the sign used for Z in quaternionFromAngles.
    _rotationZ_X = _rotationZ_Y = -angleZ;
    markTransformDirty();
}

void Node::setRotationSkewX(float rotationX) {
    // Changes only the X part of the Z rotation; once it differs from the Y part, the quaternion
    // drops Z and the transform uses the two angles separately.
    if (_rotationZ_X == rotationX || !allFinite({rotationX}, "rotation")) return;
    _rotationZ_X = rotationX;
    markTransformDirty();
    _rotationQuat = quaternionFromAngles(_rotationX, _rotationY, _rotationZ_X, _rotationZ_Y);
}

void Node::setRotationSkewXAlias(float rotationX) {
    setRotationSkewX(rotationX);
}

float Node::getRotationSkewXAlias() const {
    return getRotationSkewX();
}

void Node::setRotationSkewY(float rotationY) {
    if (_rotationZ_Y == rotationY || !allFinite({rotationY}, "rotation")) return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
    _rotationQuat = quaternionFromAngles(_rotationX, _rotationY, _rotationZ_X, _rotationZ_Y);
}

void Node::setRotationSkewYAlias(float rotationY) {
    setRotationSkewY(rotationY);
}

float Node::getRotationSkewYAlias() const {
    return getRotationSkewY();
}

// With this set, getNodeToParentTransform adds the anchor in points to the position; at scale 1
// that cancels the anchor offset, so the node's origin lands on its position.
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// The tree -----------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the child's own local z-order and name.
    ENGINE_ASSERT(child != nullptr);
    addChild(child, child->getLocalZOrder(), child->getName());
}

void Node::addChild(Node* child, int localZOrder) {
    ENGINE_ASSERT(child != nullptr);
    addChild(child, localZOrder, child->getName());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The tag or name is applied before adoptChild, so onEnter already sees it.
    insertChild(child, localZOrder);
    child->setTag(tag);
    adoptChild(child);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    insertChild(child, localZOrder);
    child->setName(name);
    adoptChild(child);
}

// The asserts require a real node other than this one and without a parent: a node can hang under
// only one parent.
void Node::insertChild(Node* child, int localZOrder) {
    ENGINE_ASSERT(child != nullptr);
    ENGINE_ASSERT(child != this);
    ENGINE_ASSERT(child->_parent == nullptr);
    if (_children.empty()) _children.reserve(4);
    _transformUpdated = true;
    _reorderChildDirty = true;
    // This reference belongs to _children and is given back in removeChild or
    // removeAllChildrenWithCleanup.
    child->retain();
    _children.push_back(child);
    // Sorting is deferred: _reorderChildDirty makes the next sortAllChildren place the child.
    child->setLocalZOrderDirect(localZOrder);
}

void Node::adoptChild(Node* child) {
    child->setParent(this);
    // A fresh stamp puts the newest child last among the siblings with its z-order.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    // Only a running parent starts the child, and the transition hook follows only if this node's
    // own transition has finished.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
    // Recomputing this node's displayed colour and opacity pushes them down to every child, the
    // new one included.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

Node* Node::getChildByTag(int tag) const {
    // Returns the first match in the current child order, or nullptr if there is none.
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    std::size_t hash = std::hash<std::string>{}(name);
    for (Node* child : _children) {
        // The stored hash is a cheap first filter; the string comparison rules out hash
        // collisions.
        if (child->_hashOfName == hash && child->_name == name) return child;
    }
    return nullptr;
}

void Node::setParent(Node* parent) {
    _parent = parent;
    // The local transform is now relative to a different parent, so the matrices and the
    // model-view matrix must be redone.
    markTransformDirty();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // A node without a parent is left as it is.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Exit hooks run only if this node is running, and always before cleanup and before the parent
    // pointer is cleared.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
}

void Node::removeChild(Node* child, bool cleanup) {
    // Membership first: a pointer that is not among the children may be stale
    // and must not be touched. A child whose exit hook removes it again is
    // already on its way out.
    if (std::find(_children.begin(), _children.end(), child) == _children.end() || child->_beingDetached)
        return;
    // While this flag is set, a removeChild called again from the child's own exit hooks returns
    // early instead of detaching it twice.
    child->_beingDetached = true;
    detachChild(child, cleanup);
    child->_beingDetached = false;
    // The exit hooks may have moved the children around: look again.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        _children.erase(it);
        // The child is no longer touched after this, since the release may free it.
        child->release();
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Taken out first: an exit hook that removes or adds children must not
    // change the list being walked.
    std::vector<Node*> children;
    children.swap(_children);
    for (Node* child : children)
        detachChild(child, cleanup);
    // Every child is detached before any is released, so each exit hook runs while all the old
    // children are still alive.
    for (Node* child : children)
        child->release();
}

void Node::reorderChild(Node* child, int localZOrder) {
    ENGINE_ASSERT(child != nullptr);
    _reorderChildDirty = true;
    // A new stamp places the child after its siblings with the same z-order; the list itself is
    // sorted at the next sortAllChildren.
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->setLocalZOrderDirect(localZOrder);
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Sorts by z-order, then by stamp; for example, (z 0, stamp 5), (z -1, stamp 7) and (z 0,
    // stamp 3) become (-1, 7), (0, 3), (0, 5).
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        int za = a->getLocalZOrder(), zb = b->getLocalZOrder();
        return za < zb || (za == zb && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

// Identity -----------------------------------------------------------------------

void Node::setName(const std::string& name) {
    _name = name;
    // The hash is kept with the name for getChildByName.
    _hashOfName = std::hash<std::string>{}(name);
}

void Node::setUserObject(Ref* userObject) {
    // The new object is retained before the old one is released, so setting the object already
    // held does not free it.
    if (userObject) userObject->retain();
    if (_userObject) _userObject->release();
    _userObject = userObject;
}

void Node::setGLProgram(GLProgram* program) {
    // The same program changes nothing; another program gets a shared state from
    // getOrCreateWithGLProgram; nullptr clears the state.
    if (_glProgramState && _glProgramState->getGLProgram() == program) return;
    setGLProgramState(program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr);
}

void Node::setGLProgramState(GLProgramState* state) {
    // The new state first: setting the state already held must not free it.
    if (state) state->retain();
    if (_glProgramState) _glProgramState->release();
    _glProgramState = state;
}

GLProgram* Node::getGLProgram() const {
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

// Drawing ------------------------------------------------------------------------

void Node::draw(Renderer*, const Mat4&, std::uint32_t) {}

void Node::draw() {
    // Draws with the model-view matrix cached by the last visit.
    draw(_director->getRenderer(), _modelViewTransform, 1);
}

void Node::visit() {
    // Starts a traversal from the top of the Director's model-view stack.
    visit(_director->getRenderer(), _director->getMatrix(Director::MatrixStackType::MODELVIEW), 1);
}

Scene* Node::getScene() const {
    // A node with no parent gives nullptr, even if it is itself a Scene; a root that is not a
    // Scene also gives nullptr through the dynamic_cast.
    if (!_parent) return nullptr;
    const Node* root = _parent;
    while (root->_parent)
        root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

bool Node::isVisitedByCamera() const {
    const Camera* camera = Camera::getVisitingCamera();
    // With no visiting camera every node counts as seen; otherwise the camera's flag must share a
    // bit with _cameraMask, so mask 0x3 is seen by flag 0x2 but not by 0x4.
    return !camera || (camera->getCameraFlag() & _cameraMask) != 0;
}

std::uint32_t Node::processParentFlags(const Mat4& parentTransform, std::uint32_t parentFlags) {
    // An orphan has no content size to take its position from; it keeps the
    // request for a visit under a parent.
    if (_usingNormalizedPosition && _parent &&
        ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty)) {
        const Size& size = _parent->getContentSize();
        // The normalized position is scaled by the parent's content size; (0.5, 0.25) in a 200x100
        // parent gives (100, 25).
        _position = {_normalizedPosition.x * size.width, _normalizedPosition.y * size.height};
        markTransformDirty();
        _normalizedPositionDirty = false;
    }
    // A camera that does not see this node leaves its dirty state for a pass
    // of one that does.
    if (!isVisitedByCamera()) return parentFlags;
    std::uint32_t flags = parentFlags;
    // The node's own dirty flags are added to the parent's, so every descendant recomputes as
    // well.
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY))
        Mat4::multiply(parentTransform, getNodeToParentTransform(), &_modelViewTransform);
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    // A hidden node skips its whole subtree, children included.
    if (!_visible) return;
    std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The children are visited even when this camera does not draw the node.
    const bool drawn = isVisitedByCamera();
    if (_children.empty()) {
        // Most nodes are leaves (every sprite of a battle): the draw gets
        // the transform itself, so the Director's stack is left alone.
        if (drawn) draw(renderer, _modelViewTransform, flags);
        return;
    }

    // Loading this node's matrix lets code that reads the Director's model-view stack during the
    // children's visits see it; the matching pop comes after the last child.
    _director->pushMatrix(Director::MatrixStackType::MODELVIEW);
    _director->loadMatrix(Director::MatrixStackType::MODELVIEW, _modelViewTransform);
    // Sorting first makes the index walk below follow z-order and then arrival.
    sortAllChildren();
    // Indexed: a draw or visit may remove children.
    // Each child is kept alive while it is visited: its draw may remove it.
    const auto visitChild = [&](Node* child) {
        child->retain();
        child->visit(renderer, _modelViewTransform, flags);
        child->release();
    };
    std::size_t i = 0;
    // Negative z-orders go before the node's own draw and the rest after; with children at -2, -1,
    // 0 and 3, the first two are visited, the node is drawn, then 0 and 3 follow.
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i)
        visitChild(_children[i]);
    if (drawn) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        visitChild(_children[i]);

    _director->popMatrix(Director::MatrixStackType::MODELVIEW);
}

Rect Node::getBoundingBox() const {
    // The content rectangle is put through the local transform, so the box is in the parent's
    // space.
    Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

Rect Node::getBoundingBoxAlias() const {
    return getBoundingBox();
}

// Transforms ---------------------------------------------------------------------

void Node::updateTransform() {
    // The base node has nothing of its own to update and only recurses into the children.
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->updateTransform();
}

namespace {

// Multiplies the transform's axes by the scales other than 1.
void scaleAxes(Mat4& transform, float x, float y, float z) {
    // Each block scales one column of the column-major matrix, that is one axis; a scale of
    // exactly 1 leaves its column alone.
    if (x != 1.0f) {
        transform.m[0] *= x;
        transform.m[1] *= x;
        transform.m[2] *= x;
    }
    if (y != 1.0f) {
        transform.m[4] *= y;
        transform.m[5] *= y;
        transform.m[6] *= y;
    }
    if (z != 1.0f) {
        transform.m[8] *= z;
        transform.m[9] *= z;
        transform.m[10] *= z;
    }
}

}  // namespace

const Mat4& Node::getNodeToParentTransform() const {
    // The cached matrix is returned until a setter or setParent calls markTransformDirty.
    if (!_transformDirty) return _transform;

    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    // Adds the unscaled anchor in points; the scaled anchor subtracted below then cancels it at
    // scale 1.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    const bool needsSkew = _skewX != 0.0f || _skewY != 0.0f;
    // The anchor offset scaled by the node's scale; with no skew it is subtracted from the
    // position, so the anchor point lands on the position.
    const Vec2 anchor{_anchorPointInPoints.x * _scaleX, _anchorPointInPoints.y * _scaleY};
    if (!needsSkew && !(_anchorPointInPoints == Vec2())) {
        x -= anchor.x;
        y -= anchor.y;
    }

    // Counts as rotated when the quaternion has any imaginary part or the two Z parts differ.
    const bool rotated = _rotationQuat.x != 0.0f || _rotationQuat.y != 0.0f || _rotationQuat.z != 0.0f ||
                         _rotationZ_X != _rotationZ_Y;
    // For example, position (10, 20), anchor in points (50, 25) and scale 2 give an anchor of
    // (100, 50), so x = -90, tx = 10 and m[12] = -100 + 10 = -90: the translation is the position
    // minus the scaled anchor.
    if (!needsSkew && !rotated) {
        // Most nodes only move: the translation the general way below comes
        // to, without its rotation and two products, to the bit (each sum
        // starts from 0 as the products' do).
        const float tx = x + anchor.x;
        const float ty = y + anchor.y;
        _transform = Mat4::IDENTITY;
        _transform.m[12] = (0.0f - anchor.x) + (0.0f + tx);
        _transform.m[13] = (0.0f - anchor.y) + (0.0f + ty);
        _transform.m[14] = 0.0f + z;
        scaleAxes(_transform, _scaleX, _scaleY, _scaleZ);
        _transformDirty = false;
        return _transform;
    }

    Mat4 translation;
    Mat4::createTranslation(x + anchor.x, y + anchor.y, z, &translation);
    Mat4 rotation;
    Mat4::createRotation(_rotationQuat, &rotation);
    // When the Z parts differ, the first two rows of each axis column are mixed with the cosine
    // and sine of the X and Y angles separately, giving a rotation that skews.
    if (_rotationZ_X != _rotationZ_Y) {
        const float radiansX = _rotationZ_X * kDegreesToRadians;
        const float radiansY = _rotationZ_Y * kDegreesToRadians;
        const float cx = std::cos(radiansX), sx = std::sin(-radiansX);
        const float cy = std::cos(radiansY), sy = std::sin(-radiansY);
        for (int column = 0; column < 3; ++column) {
            float& first = rotation.m[column * 4];
            float& second = rotation.m[column * 4 + 1];
            const float a = first, b = second;
            first = cy * a - sx * b;
            second = sy * a + cx * b;
        }
    }
    // Translation times rotation, then a move back by the scaled anchor, so the rotation turns
    // about the anchor; the axes are scaled last.
    Mat4::multiply(translation, rotation, &_transform);
    _transform.translate(-anchor.x, -anchor.y, 0.0f);
    scaleAxes(_transform, _scaleX, _scaleY, _scaleZ);

    if (needsSkew) {
        Mat4 skew;
        // The skew matrix holds the tangents of the skew angles off the diagonal.
        skew.m[1] = std::tan(_skewY * kDegreesToRadians);
        skew.m[4] = std::tan(_skewX * kDegreesToRadians);
        _transform.multiply(skew);
        const float ax = _anchorPointInPoints.x, ay = _anchorPointInPoints.y;
        // The anchor in points was not subtracted earlier on the skew path, so it is subtracted
        // here after being put through the matrix's linear part.
        if (ax != 0.0f || ay != 0.0f) {
            _transform.m[12] += -_transform.m[0] * ax - _transform.m[4] * ay;
            _transform.m[13] += -_transform.m[1] * ax - _transform.m[5] * ay;
        }
    }

    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    return AffineTransformFromMat4(getNodeToParentTransform());
}

void Node::setNodeToParentTransform(const Mat4& transform) {
    // The matrix is used as given until the next property setter marks the transform dirty, after
    // which getNodeToParentTransform rebuilds it from the properties.
    _transform = transform;
    _transformDirty = false;
    _inverseDirty = true;
    _transformUpdated = true;
}

AffineTransform Node::getNodeToParentAffineTransformAlias() const {
    return getNodeToParentAffineTransform();
}

const Mat4& Node::getParentToNodeTransform() const {
    // Cached: the inverse is recomputed only after markTransformDirty or setNodeToParentTransform.
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    return AffineTransformFromMat4(getParentToNodeTransform());
}

AffineTransform Node::getParentToNodeAffineTransformAlias() const {
    return getParentToNodeAffineTransform();
}

Mat4 Node::getNodeToWorldTransform() const {
    // Premultiplies each ancestor's local transform in turn, the root's included, so the result
    // maps into the space the root sits in.
    Mat4 transform = getNodeToParentTransform();
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
        Mat4::multiply(ancestor->getNodeToParentTransform(), transform, &transform);
    return transform;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    AffineTransform transform = getNodeToParentAffineTransform();
    // The node's own transform comes first, then each ancestor's, matching the order of the 3D
    // version above.
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
        transform = AffineTransformConcat(transform, ancestor->getNodeToParentAffineTransform());
    return transform;
}

AffineTransform Node::getNodeToWorldAffineTransformAlias() const {
    return getNodeToWorldAffineTransform();
}

Mat4 Node::getWorldToNodeTransform() const {
    // Inverted on every call; nothing is cached here.
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

AffineTransform Node::getWorldToNodeAffineTransformAlias() const {
    return getWorldToNodeAffineTransform();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    Vec3 result;
    // w = 1, so the translation part applies to the point.
    getWorldToNodeTransform().transformVector(worldPoint.x, worldPoint.y, 0.0f, 1.0f, &result);
    return {result.x, result.y};
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    Vec3 result;
    getNodeToWorldTransform().transformVector(nodePoint.x, nodePoint.y, 0.0f, 1.0f, &result);
    return {result.x, result.y};
}

// Colour and opacity -------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
    // Both values are set first; updateCascadeOpacity then recomputes the displayed value from the
    // parent and passes it down.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // The real opacity is scaled by the parent's; 128 under a parent of 128 gives 128 * 128 / 255
    // = 64.25, truncated to 64.
    _displayedOpacity = static_cast<std::uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    // Children follow only while cascading is on.
    if (_cascadeOpacityEnabled) {
        for (std::size_t i = 0; i < _children.size(); ++i)
            _children[i]->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    std::uint8_t parentOpacity = 255;
    // Only a cascading parent dims this node; otherwise 255 leaves the real opacity unchanged.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    // The node's own displayed opacity goes back to its real value, and the children recompute as
    // if under a fully opaque parent.
    _displayedOpacity = _realOpacity;
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled separately; real (255, 128, 0) under parent (128, 255, 255) gives
    // (128, 128, 0).
    _displayedColor.r = static_cast<std::uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<std::uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<std::uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    if (_cascadeColorEnabled) {
        for (std::size_t i = 0; i < _children.size(); ++i)
            _children[i]->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    // Only a cascading parent tints this node; otherwise white leaves the real colour unchanged.
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->updateDisplayedColor(Color3B::WHITE);
}

// Called after each change of the displayed colour or opacity; the base node has nothing to
// refresh.
void Node::updateColor() {}

void Node::setOpacityModifyRGB(bool) {}

bool Node::isOpacityModifyRGB() const {
    return false;
}

void Node::setCameraMask(std::uint16_t mask, bool applyChildren) {
    _cameraMask = mask;
    // With applyChildren, the same mask is set on every descendant through the recursive call.
    if (applyChildren) {
        for (std::size_t i = 0; i < _children.size(); ++i)
            _children[i]->setCameraMask(mask, true);
    }
}

}  // namespace engine
