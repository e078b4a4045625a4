// The action language: layouts, unit files and effects write actions as text,
// a keyword with its arguments in brackets, composites nesting whole
// descriptions:
//
//   Sequence[DelayTime[0.5..1.5], Spawn[FadeTo[0.3, 0..255], MoveBy[0.3, 0, 40]]]
//   RepeatForever[Animate[0.8, [folder:units/, indexes:run_.png, 1:12]]]
//
// Whitespace anywhere is dropped and "##macros##" expanded before parsing.
// Number arguments may be ranges "l..r", drawn anew at every build; "Animate"
// takes a frame group of "frames:" names or an "indexes:" file pattern with
// numbers and "first:last" runs, zero-padded to the widest number written.
//
// A description outside the language (an unknown keyword, a missing "[" or
// "]", too few arguments, an inner action of the wrong kind, nesting deeper
// than 64, an indexed pattern without ".") is logged once with the whole text
// and stops the program: layouts are data the game cannot run without. A
// frame that neither the image manager nor the files have builds no action.
#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "engine/2d/Action.h"
#include "qk/IntrusivePtr.h"

namespace engine::xmlLoader {

// The action the description names, or empty when one of its frames is
// missing (after the image manager's line).
IntrusivePtr<Action> load_action(const std::string& description);
// The same for the element's "value" attribute.
IntrusivePtr<Action> load_action(const pugi::xml_node& element);

// Restarts the draws of random ranges from the seed. Unseeded, every run of
// the program draws the same sequence.
void seed_action_random(std::uint32_t seed);

}  // namespace engine::xmlLoader
