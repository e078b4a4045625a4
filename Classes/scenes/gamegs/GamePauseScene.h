// The pause dialog of a level: go on, restart the level for its fuel, quit
// to the screen below the level, and the music and sound switches. The level
// scene pushes it on its layered scene, which pauses the level under it;
// the dialog grows in and fades in, and after a choice it shrinks and fades
// out for 0.2 s and removes itself, which lets the level run on (or restart
// it, or leaves it). The menu stays enabled while it fades out: the first
// choice's removal stops any second one.
//
// Its layout is "ini/gamescene/pause.xml", every name optional: the items
// "resume", "restart", "quit", "music_on", "music_off", "sound_on" and
// "sound_off" (each names its callback by its own name), "bg" whose size the
// dialog shrinks to fit the screen, and under "restart/normal" the fuel
// "icon", the "cost" label and the "restart_text" raised above them.
#pragma once

#include <string>

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"

namespace engine {

class GamePauseLayer : public Menu, public NodeExt {
public:
    QK_CREATE_FUNC(GamePauseLayer)
    ~GamePauseLayer() override;

    bool init() override;
    void onEnter() override;
    // The back key resumes.
    void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) override;
    Callback get_callback_by_description(const std::string& name) override;

    void cb_resume(Ref* sender);
    // Only when the fuel covers the level's cost; the level spends it when
    // it starts again.
    void cb_restart(Ref* sender);
    // Leaves the level for the screen below it; every sound effect stops.
    void cb_quit(Ref* sender);
    void cb_music(Ref* sender, bool enabled);
    void cb_sound(Ref* sender, bool enabled);

    float getBaseScale() const { return _baseScale; }
    MenuItem* getItem(const std::string& name) const;

protected:
    GamePauseLayer() = default;

private:
    void appear();
    void disappear();
    // Each switch shows the item of its current setting.
    void refreshSoundButtons();
    // After the fade: the menu off, the dialog gone, then `then`.
    void closeThen(const std::function<void()>& then);

    IntrusivePtr<MenuItem> _resume;
    IntrusivePtr<MenuItem> _restart;
    IntrusivePtr<MenuItem> _quit;
    IntrusivePtr<MenuItem> _musicOn;
    IntrusivePtr<MenuItem> _musicOff;
    IntrusivePtr<MenuItem> _soundOn;
    IntrusivePtr<MenuItem> _soundOff;
    float _baseScale = 1.0f;
};

}  // namespace engine
