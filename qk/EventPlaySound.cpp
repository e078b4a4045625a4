// Playing sounds from event lists on the scheduler's one-shot timers.
#include "qk/EventPlaySound.h"

#include "engine/base/Assert.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/DataFault.h"
#include "qk/loadxml/Macros.h"

namespace engine {

namespace {

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}

}  // namespace

// The step name plus the command's object id: for id 42, "EventPlaySound::play42". Each command
// gets its own delay and stop timers, and the two never share a key.
std::string EventPlaySound::timerKey(const char* step) const {
    return std::string(step) + toStr(static_cast<int>(getObjectId()));
}

void EventPlaySound::execute(NodeExt*) {
    ENGINE_ASSERT(unsoundParam() == nullptr);
    // A zero delay plays at once without a timer, so repeated runs each play; only a delayed
    // request can be dropped while one is pending.
    if (_predelay == 0) {
        play();
        return;
    }
    const std::string key = timerKey("EventPlaySound::play");
    if (scheduler()->isScheduled(key, this)) return;
    // The timer owns the event until it fires or is dropped with the
    // scheduler, so an unfired delay neither dangles nor leaks.
    scheduler()->schedule(
        [self = IntrusivePtr<EventPlaySound>(this)](float) {
            // A local copy keeps the command alive until play returns, even if the scheduler
            // releases the timer's own copy during the call.
            const IntrusivePtr<EventPlaySound> keep = self;
            keep->play();
        },
        this, _predelay, 0, 0, false, key);
}

void EventPlaySound::play() {
    const int id = AudioEngine::shared()->playEffect(_sound, _looped);
    // A one-shot effect needs no stop, so nothing is recorded.
    if (!_looped) return;
    // A failed start (-1) is not recorded, so stop never passes it on.
    if (id != -1) _soundIds.push_back(id);
    const std::string key = timerKey("EventPlaySound::stop");
    if (scheduler()->isScheduled(key, this)) return;
    scheduler()->schedule(
        [self = IntrusivePtr<EventPlaySound>(this)](float) {
            const IntrusivePtr<EventPlaySound> keep = self;
            keep->stop();
        },
        this, _duration, 0, 0, false, key);
}

void EventPlaySound::stop() {
    for (const int id : _soundIds)
        AudioEngine::shared()->stopEffect(id);
    // Cleared so a second stop does nothing and the next loop starts a fresh list.
    _soundIds.clear();
}

void EventPlaySound::setParam(const std::string& name, const std::string& text) {
    // Macros apply to every attribute, numbers included.
    const std::string value = xmlLoader::apply_macros(text);
    if (name == "sound") {
        _sound = value;
    } else if (name == "looped") {
        _looped = strToBool(value);
    } else if (name == "predelay") {
        _predelay = strToFloat(value);
    } else if (name == "duration") {
        _duration = strToFloat(value);
    } else if (name == "panoram") {
        _panoram = strToFloat(value);
    }
    // Checked after every attribute; only "panoram" changes the value, so a failure carries that
    // attribute's text.
    DATA_ASSERT(_panoram >= -1 && _panoram <= 1, currentDataPlace(text));
}

const char* EventPlaySound::unsoundParam() const {
    // Written as a negation so that a NaN duration also counts as unsound.
    return _looped && !(_duration > 0) ? "duration" : nullptr;
}

std::string EventPlaySound::getParam(const std::string& name) {
    if (name == "sound") return _sound;
    if (name == "looped") return toStr(_looped);
    if (name == "predelay") return toStr(_predelay);
    if (name == "duration") return toStr(_duration);
    if (name == "panoram") return toStr(_panoram);
    return {};
}

}  // namespace engine
