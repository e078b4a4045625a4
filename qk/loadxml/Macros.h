// The loader's macro store. Data files name values between "##" marks
// ("##sound_button##", "##music_map##"); the application delegate fills the
// store at start-up (the sound table, folders, extensions, platform flags) and
// screens set and erase values around the layouts they load. The loader
// expands property values, item images and texts, event parameters and action
// descriptions; the game's audio service expands sound names.
#pragma once

#include <string>

namespace engine::xmlLoader {

// Replaces each "##name##" by the stored value of the name (expanded in turn),
// or by the bare name when nothing is stored, until no pair of marks is left;
// a single "##" stays. Macros that refer to themselves, directly or through
// others, would never finish: expansion stops 32 macros deep, at 64 KiB of
// text or after 4096 substitutions, keeps what it expanded so far and leaves
// the rest as written; such a text is logged once.
std::string apply_macros(const std::string& text);

// Inserts or overwrites.
void set_macro(const std::string& name, const std::string& value);
// An absent name does nothing.
void erase_macro(const std::string& name);

}  // namespace engine::xmlLoader
