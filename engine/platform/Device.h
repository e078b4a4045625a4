// Questions the engine asks the device, and the services it asks of it:
// language, screen kind, opening a web page, the accelerometer switch.
#pragma once

#include <string>

#include "engine/base/Data.h"
#include "engine/platform/FontDefinition.h"

namespace engine::Device {

// The user's first preferred language as the environment states it
// (LANGUAGE, else LC_ALL, LC_MESSAGES, LANG), e.g. "pt_BR.UTF-8"; "en" when
// none of them is set.
std::string getPreferredLanguage();

// Pixels per point; this platform draws one pixel per point.
float getContentScale();

// The tablet idiom: forced by setTabletIdiom(true), otherwise a surface of
// 4:3 aspect (either orientation) counts as a tablet.
bool isTabletIdiom(int surfaceWidth, int surfaceHeight);
void setTabletIdiom(bool forced);

// Opens an http or https URL in the desktop's browser through xdg-open,
// without a shell. Other schemes are refused. Where xdg-open is missing the
// URL is logged. True when the opener was started.
bool openURL(const std::string& url);

// Draws `text` with the definition's system font into a premultiplied RGBA
// bitmap (red first, top row first). `alignment` holds the vertical alignment
// in its high four bits (1 top, 2 bottom, 3 centre) and the horizontal one in
// its low four bits (1 left, 2 right, 3 centre). The bitmap is the requested
// dimensions where they exceed the text, else the text's size, plus
// ceil(stroke size) on every side when stroked, and never larger than the
// maximum texture size. Empty Data for no text or no usable font.
Data getTextureDataForText(const std::string& text, const FontDefinition& definition, int alignment,
                           int& width, int& height, bool& hasPremultipliedAlpha);

// A desktop has no accelerometer: the switch and interval are kept, and no
// sample ever arrives.
void setAccelerometerEnabled(bool enabled);
void setAccelerometerInterval(float seconds);
bool isAccelerometerEnabled();
float getAccelerometerInterval();

}  // namespace engine::Device
