// How the action language reads its arguments: numbers that may be random
// ranges ("0.5..1.5") drawn from one generator of the language's own, and the
// frame groups of "Animate" ("[folder:units/,indexes:run_.png,1:12]") turned
// into frame names. Shared by the parser and its tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::xmlLoader::internal {

// The most frames one group may name: a range such as 1:2000000000 is a typo,
// not an animation, and must not take the memory of the machine.
constexpr std::size_t kMaxFrames = 4096;

// A raw draw of 31 bits as the fraction u of a range: draw * 2^-31 in single
// precision, so u reaches 1 only for the 64 largest draws.
float drawFraction(std::uint32_t draw);
// The next raw draw of the language's generator, 0 to 2^31 - 1.
std::uint32_t nextDraw();
void seedDraws(std::uint32_t seed);

// strToFloat of the text, or for "l..r" a uniform draw from l to r. A range
// with l > r stops the program, naming where it was written.
float readFloat(const std::string& text);
// strToInt of the text, or for "l..r" the bounds truncated toward zero and a
// draw between them truncated the same way; l > r stops the program.
int readInt(const std::string& text);

// The frame names a group describes, each behind its folder. A group with
// neither "frames:" nor "indexes:", or "indexes:" without a pattern and a
// number, stops the program. False, with nothing appended, for a group outside
// the notation that the caller reports: a pattern without "." or more frames
// than kMaxFrames.
bool frameNames(const std::string& group, std::vector<std::string>& names);

}  // namespace engine::xmlLoader::internal
