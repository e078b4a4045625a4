// The engine's single entry point for sound: one background track at a time
// and any number of short effects, addressed by resource name. It turns names
// into full paths and hands every request to the platform's audio engine,
// which owns decoding, mixing and playback; it keeps no sound state itself.
// Every call returns at once. Main thread only.
#pragma once

#include <string>

namespace engine {

class SimpleAudioEngine {
public:
    // The shared instance, made on the first call (null only when that
    // allocation fails); it is never destroyed.
    static SimpleAudioEngine* getInstance();

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    virtual void stopBackgroundMusic();
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    // A track is loaded and ready to play.
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamps to 0..1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    // Clamps to 0..1.
    virtual void setEffectsVolume(float volume);
    // Returns the platform's id of the new effect; 0 when nothing plays.
    virtual unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f,
                                    float pan = 0.0f, float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

    virtual ~SimpleAudioEngine() = default;

protected:
    SimpleAudioEngine() = default;
};

}  // namespace engine
