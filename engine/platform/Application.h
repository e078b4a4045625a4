// The single application object: the game's delegate derives from it, `run`
// starts the game and the display link, and it answers questions about the
// device. A run may be limited to a number of frames on the virtual clock and
// leave a PNG of its last frame, so it can run the same way on a server.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/ApplicationProtocol.h"

namespace engine {

class Application : public ApplicationProtocol {
public:
    struct RunOptions {
        int frameLimit = 0;          // 0: until the Director ends
        std::string screenshotPath;  // PNG of the last frame of a limited run
        bool virtualClock = false;   // exact 1/60 s refreshes, no waiting
    };

    Application();
    ~Application() override;
    static Application* getInstance();

    void setRunOptions(const RunOptions& options) { _options = options; }
    // Launches the game; when it accepts, runs the main loop until the
    // Director is purged. Returns 0.
    int run();
    // The GL view ended: the main loop stops after the current refresh.
    void stopMainLoop();
    // True once the screenshot asked for in the run options was written.
    bool wroteScreenshot() const { return _wroteScreenshot; }
    // Whether run() got as far as the main loop; run() returns 0 either way.
    bool ranMainLoop() const { return _ranMainLoop; }

    void setAnimationInterval(double seconds) override;
    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    TargetPlatform getTargetPlatform() override;
    bool openURL(const std::string& url) override;
    virtual void applicationScreenSizeChanged(int, int) {}
    virtual void applicationDidReceiveMemoryWarning() {}

    // The language code of a locale name ("pt_BR.UTF-8" -> "pt") and its number.
    static std::string languageCodeOf(const std::string& locale);
    static LanguageType languageOf(const std::string& code);

private:
    class MainLoop;

    RunOptions _options;
    std::unique_ptr<MainLoop> _mainLoop;
    bool _wroteScreenshot = false;
    bool _ranMainLoop = false;
    char _languageCode[3] = {0, 0, 0};
};

}  // namespace engine
