// The game's application: the launch prepares every process-wide service the
// screens rely on (search paths, save-file bindings, texts, macros, factory
// keys, the ads facade), fixes the design resolution and runs the first
// scene, the main menu; going to the background and back pauses and resumes
// the frames and the sound and lets the fuel timer catch up.
//
// The program makes one and runs it; tests make one in-process to launch the
// real game on an offscreen view:
//
//   AppDelegate app;
//   app.setRunOptions(options);   // frames, virtual clock, screenshot
//   app.run();                    // returns when the Director is purged
#pragma once

#include <string>
#include <vector>

#include "engine/math/Size.h"
#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    // The word the build's variant folders are named after.
    static constexpr const char* buildVariant = "cogwheelpro";

    void initGLContextAttrs() override;
    // Without a GL surface the game cannot run: false, and nothing else starts.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidReceiveMemoryWarning() override {}

    // The search paths for a variant word: its variant folders before the
    // resource root, so a file there overrides the root's.
    static std::vector<std::string> searchPathsFor(const std::string& variant);
    // The design area for a frame: 1024 x 768 for an exact 4:3 frame, else
    // the frame's width clamped to 1024..1136 at the frame's aspect ratio.
    static engine::Size designResolutionFor(const engine::Size& frame);

    // The steps of the launch, in the order it runs them.
    void configureSearchPaths();
    void registerPaidIconMacro();
    // Every pair of "ini/sounds.xml" as a macro, then the folders, extensions
    // and platform flags over any pair of the same name.
    void registerMacros();
    void registerFactoryKeys();
    void createAdsPlugin();
};
