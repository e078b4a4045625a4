/*
 * Runs the game's launch and its trips to and from the background. The launch binds the save file,
 * sets the search paths, makes the process-wide singletons and the window, then registers XML
 * macros, factory keys and the ads plugin, fixes the design resolution and runs the main menu
 * scene. Function statics guard the factory keys and the plugin, so a second launch in the same
 * process does not repeat them. Going to the background stops the frames and sound, saves the fuel
 * time and checkpoints the save file; coming back resumes all but the checkpoint.
 */
#include "Classes/AppDelegate.h"

#include "Classes/game/unit/Hero.h"
#include "Classes/game/unit/Hero2.h"
#include "Classes/game/unit/HeroExp.h"
#include "Classes/plugins/KWSPlugin.h"
#include "Classes/scenes/MainGS.h"
#include "Classes/support/GameEventCommands.h"
#include "Classes/support/LevelParams.h"
#include "Classes/support/SaveFileBindings.h"
#include "Classes/support/ScoreByTime.h"
#include "Classes/support/UserData.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GL.h"
#include "engine/platform/GLView.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "qk/AudioEngine.h"
#include "qk/Constants.h"
#include "qk/IntrusivePtr.h"
#include "qk/Language.h"
#include "qk/ObjectFactory.h"
#include "qk/ParamCollection.h"
#include "qk/loadxml/Macros.h"
#include "qk/loadxml/XmlLoader.h"

using namespace engine;

namespace {

constexpr float kTabletWidth = 1024.0f;
constexpr float kTabletHeight = 768.0f;
constexpr float kWidestDesign = 1136.0f;

}  // namespace

void AppDelegate::initGLContextAttrs() {
    GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

std::vector<std::string> AppDelegate::searchPathsFor(const std::string& variant) {
    std::vector<std::string> paths;
    // The loop runs once, with an empty base and no separator. With "cogwheelpro", both prefix
    // checks match and the result is {"cogwheel", "cogwheelpro", ""}.
    for (const std::string& base : {std::string()}) {
        const std::string separator = base.empty() ? "" : "/";
        if (variant.rfind("cogwheel", 0) == 0) paths.push_back(base + separator + "cogwheel");
        if (variant.rfind("cogwheelpro", 0) == 0) paths.push_back(base + separator + "cogwheelpro");
        paths.push_back(base);
    }
    return paths;
}

Size AppDelegate::designResolutionFor(const Size& frame) {
    const float aspect = frame.width / frame.height;
    // Exact float equality, so only frames whose ratio computes to the same float as 4/3 take this
    // branch, such as 2048 x 1536.
    if (aspect == 4.0f / 3.0f) return Size(kTabletWidth, kTabletHeight);
    // For example, 1920 x 1080 gives aspect 1.778 and width 1136, so 1136 x 639. A 960 x 640 frame
    // is raised to width 1024, giving 1024 x 682.7.
    float width = frame.width > kTabletWidth ? frame.width : kTabletWidth;
    if (width >= kWidestDesign) width = kWidestDesign;
    return Size(width, width / aspect);
}

void AppDelegate::configureSearchPaths() {
    FileUtils::getInstance()->setSearchPaths(searchPathsFor(buildVariant));
}

void AppDelegate::registerPaidIconMacro() {
    xmlLoader::set_macro("icon_paid_version", "icons/cogwheelpremium.png");
}

void AppDelegate::registerMacros() {
    ParamCollection sounds;
    xmlLoader::load(&sounds, "ini/sounds.xml");
    for (const auto& [name, value] : sounds)
        xmlLoader::set_macro(name, value);
    xmlLoader::set_macro("sound_dir", kSoundDir);
    xmlLoader::set_macro("sound_ext", kSoundExt);
    xmlLoader::set_macro("music_dir", kMusicDir);
    xmlLoader::set_macro("music_ext", kMusicExt);
    xmlLoader::set_macro("PLATFORM_MOBILE", "yes");
    xmlLoader::set_macro("USE_HEROROOM", "yes");
    xmlLoader::set_macro("NOUSE_HEROROOM", "no");
}

void AppDelegate::registerFactoryKeys() {
    // Keys are never unbooked: a later launch in the same process finds them.
    static bool booked = false;
    if (booked) return;
    booked = true;
    Factory* factory = Factory::shared();
    bookGameEventCommands();
    factory->book<Hero>("hero");
    factory->book<Hero2>("hero2");
}

void AppDelegate::createAdsPlugin() {
    // Lives as long as the process, screens reach it at any time, and a later
    // launch in the same process keeps it.
    static KWSPlugin* plugin = nullptr;
    if (plugin) return;
    plugin = new KWSPlugin();
    AdsPlugin::setInstance(plugin);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Before any service reads a saved setting.
    bindSaveFileToServices();
    configureSearchPaths();
    // These are called only for the instances they make. They come after the search paths are set.
    ScoreByTime::shared();
    LevelParams::shared();
    Language::shared();
    const std::string title = Language::shared()->string("window_title");

    Director* director = Director::getInstance();
    // A view set before the launch, such as a test's offscreen view, is kept. A window is made
    // only when none exists.
    if (!director->getOpenGLView()) {
        GLViewImpl* view = GLViewImpl::create(title);
        // The platform's line just above gives the reason.
        if (!view) return false;
        director->setGLView(view);
    }
    // The paid icon is set before the sound pairs, so a pair with the same name in
    // "ini/sounds.xml" would replace it.
    registerPaidIconMacro();
    // The macros and factory keys must exist before the first scene is built below.
    registerMacros();
    registerFactoryKeys();
    createAdsPlugin();

    GLView* view = director->getOpenGLView();
    const Size frame = view->getFrameSize();
    director->setDisplayStats(false);
    // The renderer clears with whatever colour the context holds: the dark
    // field the map lies on.
    glClearColor(0.11f, 0.24f, 0.16f, 1.0f);
    const Size design = designResolutionFor(frame);
    view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::Fit);

    // The pointer keeps the scene alive until the Director holds it.
    const IntrusivePtr<Scene> scene = MainGS::scene();
    director->runWithScene(scene.ptr());
    HeroExp::shared();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::shared()->pauseAllEffects();
    AudioEngine::shared()->pauseMusic();
    ScoreByTime::shared()->saveTime();
    // Only the background path checkpoints. Returning to the foreground reads nothing back from
    // the save file.
    UserData::shared()->checkpoint();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::shared()->resumeAllEffects();
    AudioEngine::shared()->resumeMusic();
    ScoreByTime::shared()->restoreTime();
}
