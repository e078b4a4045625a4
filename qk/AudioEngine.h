// The game's sound service over the engine's audio facade. It keeps the
// player's two switches (effects, music) in the save file and applies them as
// volumes, so a switched-off sound still "plays" at volume 0; it never starts
// the track that was asked for last again; and it expands every sound name
// through the loader's macros, skipping names whose file does not exist.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Assert.h"
#include "engine/platform/SimpleAudioEngine.h"
#include "qk/Singlton.h"

namespace engine {

class AudioEngine : public Singlton<AudioEngine> {
public:
    using ReadInt = std::function<int(const std::string& key, int defaultValue)>;
    using WriteInt = std::function<void(const std::string& key, int value)>;

    // The save file belongs to the game, a layer above this one, so it hands
    // in its integer reader and writer, before the service's first use for the
    // stored switches to take effect then. Unbound (or bound to empty
    // functions), every switch reads as on and nothing is written.
    static void bindSaveFile(ReadInt read, WriteInt write);

    // Applies the stored switches as volumes and writes them back, so a
    // save file without them gets both as 1.
    void onCreate() override;

    void setSoundEnabled(bool on);
    bool isSoundEnabled() const;
    void setMusicEnabled(bool on);
    bool isMusicEnabled() const;

    // Does nothing when `name` (before expansion) is the track asked for last,
    // even after stopMusic; a name whose file is missing is still remembered.
    void playMusic(const std::string& name, bool loop);
    // Keeps the name, so the same track does not start again.
    void stopMusic();
    // The facade's id of the new effect; -1 when the file does not exist.
    int playEffect(const std::string& name, bool loop = false);
    void stopEffect(int soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    // Paused ones too.
    void stopAllEffects();
    // The track playing now, held where it is and going on from there.
    void pauseMusic();
    void resumeMusic();

    // Hands every later request to another facade (a recording one, where
    // nothing may sound); not null.
    void setFacade(SimpleAudioEngine* facade) {
        ENGINE_ASSERT(facade != nullptr);
        _facade = facade;
    }

protected:
    explicit AudioEngine(SimpleAudioEngine* facade = SimpleAudioEngine::getInstance()) : _facade(facade) {}
    friend class Singlton<AudioEngine>;

private:
    SimpleAudioEngine* _facade;
    std::string _currentMusic;
};

}  // namespace engine
