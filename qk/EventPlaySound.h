// The event command "playsound": plays an effect through the game's audio
// service, after an optional delay, and stops a looped one after its
// duration. Its targets are never set: a "target" attribute is ignored.
//
// While a timer of the command waits, the command holds a reference to
// itself, so it outlives an event list destroyed meanwhile. A request made
// while the delay timer waits is dropped; a looped sound started while its
// stop timer waits is stopped by that same timer, with every other loop
// started since the last stop.
#pragma once

#include <string>
#include <vector>

#include "qk/Events.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class EventPlaySound : public EventBase {
public:
    QK_CREATE_FUNC(EventPlaySound)
    bool init() { return true; }

    // The context is not used. A looped sound without a positive duration
    // stops the program.
    void execute(NodeExt* context) override;
    // "duration" for a looped sound that would never stop.
    const char* unsoundParam() const override;
    // "sound" (macro-expanded), "looped", "predelay", "duration" and
    // "panoram" (-1 to 1, else the program stops); other names do nothing.
    void setParam(const std::string& name, const std::string& value) override;
    // The sound, "yes" or "no" for "looped", the three numbers with two
    // decimals; empty for other names.
    std::string getParam(const std::string& name) override;

    // The two timed steps, driven by the Director's scheduler.
    void play();
    void stop();

protected:
    EventPlaySound() = default;

private:
    std::string timerKey(const char* step) const;

    std::string _sound;
    // The looped effects started since the last stop; a file that does not
    // exist starts none.
    std::vector<int> _soundIds;
    bool _looped = false;
    float _predelay = 0.0f;
    float _duration = 0.0f;
    // Kept for the layouts that give it; playback is always centred.
    float _panoram = 0.0f;
};

}  // namespace engine
