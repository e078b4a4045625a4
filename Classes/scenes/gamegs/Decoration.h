// A named picture on the battle map: smoke, flags, water, and the marker
// points the board looks up by name (the hero's "base_point"). The level
// scene makes one per entry of the level file's "decorations" and loads its
// look (image, animation, z-order) from "ini/maps/animations/<name>.xml";
// the entry's own action, written in the action language, keeps it moving.
#pragma once

#include <string>

#include "engine/2d/Action.h"
#include "engine/2d/Sprite.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Decoration : public Sprite {
public:
    QK_CREATE_FUNC(Decoration)

    bool init() override;

    // Keeps the action and runs a copy of it. The kept one never runs: a
    // second call replaces it and starts a further copy beside the first.
    void setAction(IntrusivePtr<Action> action);
    Action* getAction() const { return _action.ptr(); }

    virtual const std::string& getActionDescription() const { return _actionDescription; }
    virtual void setActionDescription(const std::string& text) { _actionDescription = text; }
    // Where the level file put it, whatever its action has moved it to since.
    virtual const Vec2& getStartPosition() const { return _startPosition; }
    virtual void setStartPosition(const Vec2& position) { _startPosition = position; }

protected:
    Decoration() = default;

private:
    IntrusivePtr<Action> _action;
    std::string _actionDescription;
    Vec2 _startPosition;
};

}  // namespace engine
