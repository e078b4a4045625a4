// The loading layer: one asynchronous texture request at a time, sheets
// registered as their textures arrive, and a bar a step ahead of the count.
#include "qk/LayerLoader.h"

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "qk/Common.h"
#include "qk/ImageManager.h"
#include "qk/IntrusivePtr.h"

namespace engine {

namespace {

constexpr const char* kBackgroundImage = "images/maings/progbar1.png";
constexpr const char* kBarImage = "images/maings/progbar2.png";
constexpr const char* kSheetExtension = ".plist";
constexpr const char* kTextureExtension = ".png";

}  // namespace

LayerLoader* LayerLoader::create(const std::vector<std::string>& images, const Callback& onLoaded) {
    auto* layer = new LayerLoader();
    for (const std::string& image : images)
        layer->_textureQueue.emplace_back(image, image);
    layer->_onLoaded = onLoaded;
    layer->autorelease();
    return layer;
}

LayerLoader::LayerLoader() {
    if (GLView* view = _director->getOpenGLView()) {
        const Size& design = view->getDesignResolutionSize();
        setPosition(design.width / 2.0f, design.height / 2.0f);
    }

    // A missing bar image is logged and leaves an empty sprite in its place.
    _background = ImageManager::sprite(kBackgroundImage);
    _progressBar = ProgressTimer::create(ImageManager::sprite(kBarImage));
    _progressBar->setType(ProgressTimer::Type::BAR);
    _progressBar->setMidpoint(Vec2(0.0f, 0.5f));
    _progressBar->setBarChangeRate(Vec2(1.0f, 0.0f));

    Node* holder = Node::create();
    holder->addChild(_background, 0);
    holder->addChild(_progressBar, 1);
    holder->setPosition(strToPoint("frame:0x-0.1"));
    addChild(holder);
}

void LayerLoader::addPlists(const std::vector<Atlas>& atlases) {
    const bool wasEmpty = _textureQueue.empty();
    _atlases.insert(_atlases.end(), atlases.begin(), atlases.end());
    const std::string sheetExtension = kSheetExtension;
    for (const auto& [sheet, name] : atlases) {
        const std::size_t at = sheet.find(sheetExtension);
        if (at == std::string::npos || at + sheetExtension.size() != sheet.size()) continue;
        _textureQueue.emplace_back(name.empty() ? sheet : name, sheet.substr(0, at) + kTextureExtension);
    }
    if (wasEmpty && !_textureQueue.empty()) loadNext();
}

void LayerLoader::onEnter() {
    Layer::onEnter();
    if (_requestInFlight || _calledBack) return;
    // Without this, images given to `create` would wait for an `addPlists`
    // that finds the queue empty, which never comes.
    if (_loadedCount < getQueueLength())
        loadNext();
    else
        scheduleUpdate();
}

void LayerLoader::setParent(Node* parent) {
    Layer::setParent(parent);
    if (parent) _wasAdded = true;
}

void LayerLoader::update(float delta) {
    Layer::update(delta);
    unscheduleUpdate();
    // Sheets added since entering are loading and will call back on arrival.
    if (!_requestInFlight && _loadedCount >= getQueueLength()) finish();
}

void LayerLoader::loadNext() {
    if (_loadedCount >= getQueueLength()) return;
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    _requestInFlight = true;
    // Copies: a cached texture calls back at once, and the callback may queue
    // more sheets.
    const auto [key, path] = _textureQueue[static_cast<std::size_t>(_loadedCount)];
    // The request keeps the layer alive until it calls back, or until the
    // texture cache drops it unanswered.
    IntrusivePtr<LayerLoader> self(this);
    _director->getTextureCache()->addImageAsync(
        path, [self, key = key](Texture2D* texture) { self->onTextureLoaded(key, texture); });
}

void LayerLoader::onTextureLoaded(const std::string& key, Texture2D*) {
    IntrusivePtr<LayerLoader> keepAlive(this);
    _requestInFlight = false;
    if (isAbandoned()) {
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        return;
    }

    // A texture that did not load still counts; its sheets register nothing.
    for (const auto& [sheet, name] : _atlases) {
        if (name == key || (name.empty() && sheet == key)) ImageManager::shared()->loadAtlas(sheet, name);
    }
    ++_loadedCount;
    if (_loadedCount < getQueueLength())
        loadNext();
    else
        finish();
    // A full step ahead: full as soon as the last texture is asked for.
    _progressBar->setPercentage(static_cast<float>(_loadedCount + 1) / static_cast<float>(getQueueLength()) *
                                100.0f);
}

void LayerLoader::finish() {
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    if (_calledBack) return;
    _calledBack = true;
    if (_onLoaded) _onLoaded();
}

}  // namespace engine
