// The world map between the main menu and the levels: a large picture the
// player drags (it glides on after a quick drag), a flag on every passed
// level and on the next one, dotted paths between them, and the score strip
// on top. A flag opens the level's choose window; its buttons start the
// level in normal or hard mode through the loading scene when the fuel
// covers the cost. The map's own menu leads back to the main menu and to
// the laboratory, the item shop, the hero room and the social page.
//
// Whenever the map is the top layer again (after a level, after a dialog)
// it plays its music, frees the atlases the last level marked and offers
// the tutorials "map_onenter"; after a level it acts once on the saved
// "lastgameresult": the after-game tutorial events, a rating request after
// every third win and, after a level it started, the laboratory.
//
//   Director::getInstance()->pushScene(MapLayer::createScene().ptr());
//
// Layout "ini/map/maplayer.xml": a child "map" (required; the dragged
// picture, its origin at its lower-left corner), a menu whose items name
// the callbacks of `get_callback_by_description`, and a root section
// "locations" whose children (any tag) are the locations in level order.
// Flags come from "ini/map/flag.xml" (passed levels) and "flag2.xml" (the
// next one), the window from "ini/map/choose.xml".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Classes/support/ScrollTouchInfo.h"
#include "engine/2d/Layer.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"
#include "qk/MenuItemImageWithText.h"
#include "qk/NodeExt.h"
#include "qk/ScrollMenu.h"
#include "qk/SmartScene.h"

namespace engine {

// The point of the cubic Bézier curve p0 .. p3 at t.
Vec2 compute_bezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t);

class MapLayer : public Layer, public NodeExt {
public:
    // One level's place on the map, read from the attributes of the same
    // names. `poslock`, `unlockframe` and `unlocktext` are kept for the
    // layouts that may show a lock; the map itself draws none.
    struct Location {
        Vec2 pos;
        Vec2 poslock;
        // The control points of the path that leaves this location.
        Vec2 controlA;
        Vec2 controlB;
        // The stars unlocking the location costs; 0 for none.
        int stars = 0;
        // The picture's landmark beside the location, in map points; no path
        // dot is put on it. Empty for none.
        Rect landmark;
        std::string unlockframe;
        std::string unlocktext;
    };

    // Path dots stand this far apart along a path.
    static constexpr float kDotSpacing = 18.0f;
    // The score strip's z-order on the map's scene.
    static constexpr int kStripZOrder = 999;

    QK_CREATE_FUNC(MapLayer)
    // The map in a layered scene with the score strip; empty when the map's
    // layout has no "map" or the strip's layout lacks a label.
    static IntrusivePtr<SmartScene> createScene();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // The back key leaves for the main menu; key 47 marks every location
    // passed.
    void onKeyReleased(EventKeyboard::KeyCode key, Event* event) override;
    // Takes the layout's "locations", in document order.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    Callback get_callback_by_description(const std::string& name) override;

    // The map's buttons.
    void cb_back(Ref* sender);
    void cb_laboratory(Ref* sender);
    void cb_itemshop(Ref* sender);
    void cb_heroes(Ref* sender);
    void openFacebookShare(Ref* sender);
    // Starts the selected level in the mode when the fuel covers its cost;
    // otherwise tells the tutorials and closes the choose window.
    void cb_pushGame(Ref* sender, int mode);
    // Unlocks the selected location for its star cost.
    void cb_unlock(Ref* sender);

    // A flag's callback: selects the level and opens its choose window, or
    // starts it in normal mode when the window cannot be built.
    void cb_showChoose(Ref* sender, int level);
    // The filled choose window of the level; empty when its layout does not
    // build a layer with the extension.
    IntrusivePtr<Layer> buildChooseWindow(int level);

    // Removes and rebuilds every flag and path dot.
    void buildLocations();
    IntrusivePtr<MenuItemImageWithText> createLocationItem(int level);
    // The dots of the path into the location, less those on a landmark;
    // with `animate` they pop in one by one.
    void createPathDots(int level, bool animate);
    // The dots along the curve p0 .. p3, kDotSpacing apart from the start,
    // neither end included.
    static std::vector<Vec2> computePathPoints(const Vec2& p0, const Vec2& p1, const Vec2& p2,
                                               const Vec2& p3);
    // The points whose dot would not touch any location's landmark.
    std::vector<Vec2> clearOfLandmarks(const std::vector<Vec2>& points) const;

    Node* getMap() const { return _map.ptr(); }
    ScrollMenu* getLocationsMenu() const { return _locationsMenu.ptr(); }
    const std::vector<Location>& getLocations() const { return _locations; }
    const std::vector<Node*>& getPathDots() const { return _pathDots; }
    const Vec2& getVelocity() const { return _velocity; }
    int getSelectedLevel() const { return _selectedLevel; }
    bool isGameLaunched() const { return _gameLaunched; }

protected:
    MapLayer() = default;

private:
    void touchesBegan(const std::vector<Touch*>& touches, Event* event);
    void touchesMoved(const std::vector<Touch*>& touches, Event* event);
    void touchesEnded(const std::vector<Touch*>& touches, Event* event);

    // Runs `action` on the next frame, when the screen is up.
    void nextFrame(const std::function<void()>& action);
    void afterGame();
    void openLabIfNeeded();
    void openRateMeWindowIfNeeded();
    // Pushes the dialog over the map with the map exited; an empty one is
    // not pushed. True when it was pushed.
    bool pushDialog(const IntrusivePtr<Layer>& dialog);
    // The choose window on the map's scene; null when none is open.
    NodeExt* openChooseWindow() const;
    // The selected location; null (logged for `what`) when none is.
    const Location* selectedLocation(const char* what) const;
    void closeChooseWindow();

    IntrusivePtr<Node> _map;
    IntrusivePtr<ScrollMenu> _locationsMenu;
    Vec2 _velocity;
    Vec2 _dragDelta;
    bool _dragging = false;
    std::vector<Location> _locations;
    bool _gameLaunched = false;
    std::vector<Node*> _pathDots;
    ScrollTouchInfo _scrollInfo;
    int _selectedLevel = -1;
};

}  // namespace engine
