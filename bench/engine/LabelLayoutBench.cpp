// Cost of laying a label's text out: a 500-letter paragraph wrapped to 300
// points in the game's "helvetica" bitmap font, the work a label does once
// per change of text. The glyph metrics come from the font file; no GL is
// needed to place letters.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/2d/LabelTextFormatter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/renderer/BMFontConfiguration.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontAtlas.h"

using namespace engine;

namespace {

// The bitmap font's letters and kerning, without its page image.
class MetricsFont : public Font {
public:
    explicit MetricsFont(BMFontConfiguration* config) : _config(config) { _config->retain(); }
    ~MetricsFont() override { _config->release(); }
    FontAtlas* createFontAtlas() override {
        auto* atlas = new FontAtlas(*this);
        atlas->setCommonLineHeight(static_cast<float>(_config->getCommonHeight()));
        for (const BMFontDef& def : _config->getCharacters()) {
            FontLetterDefinition letter;
            letter.letteCharUTF16 = static_cast<char16_t>(def.charID);
            letter.U = def.rect.origin.x;
            letter.V = def.rect.origin.y;
            letter.width = def.rect.size.width;
            letter.height = def.rect.size.height;
            letter.offsetX = def.xOffset;
            letter.offsetY = def.yOffset;
            letter.xAdvance = def.xAdvance;
            letter.validDefinition = true;
            atlas->addLetterDefinition(letter);
        }
        return atlas;
    }
    void getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& out) const override {
        out.assign(text.size(), 0);
        for (std::size_t i = 1; i < text.size(); ++i)
            out[i] = _config->getKerning(text[i - 1], text[i]);
    }

private:
    BMFontConfiguration* _config;
};

void BM_WrappedLabelLayout(benchmark::State& state) {
    BMFontConfiguration* config =
        BMFontConfiguration::getOrLoad(GEARFRONT_BENCH_ASSETS "/fonts/helvetica.fnt");
    if (!config) {
        state.SkipWithError("the game's fonts are missing");
        return;
    }
    auto* font = new MetricsFont(config);
    FontAtlas* atlas = font->createFontAtlas();
    font->release();
    std::u16string text;
    const std::u16string words = u"Towers hold the road while waves of gears roll in. ";
    while (text.size() < 500)
        text += words;
    text.resize(500);

    LabelLayout layout;
    layout.atlas = atlas;
    layout.maxLineWidth = 300;
    for (auto _ : state) {
        layout.text = text;
        layout.refreshTextMetrics();
        layout.layout();
        benchmark::DoNotOptimize(layout.contentSize);
    }
    state.counters["lines"] = layout.numberOfLines;
    atlas->release();
    BMFontConfiguration::purgeCachedData();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_WrappedLabelLayout);

}  // namespace
