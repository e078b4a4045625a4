// What every application object answers: the game's delegate supplies the
// launch and background hooks, the platform's Application the rest.
#pragma once

#include <string>

namespace engine {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
    TURKISH = 15,
    UKRAINIAN = 16,
    ROMANIAN = 17,
    BULGARIAN = 18,
};

enum class TargetPlatform { Phone = 4, Tablet = 5 };

class ApplicationProtocol {
public:
    // Tears down the script-engine manager, then the autorelease pool
    // manager, with the application.
    virtual ~ApplicationProtocol();

    // Returns true when the main loop may start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double seconds) = 0;
    // Sets GLView::setGLContextAttrs before the engine makes its surface.
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace engine
