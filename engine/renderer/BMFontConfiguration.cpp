// Both file forms are read from a bounded view of the whole file: a text
// line is cut at 511 characters (and its CR and trailing blanks dropped) and a binary block that claims more
// bytes than remain ends the parse, so a damaged file parses partially and never reads past its data. A line
// that lacks a key of its kind (or names them out of order) is skipped with one log line.
#include "engine/renderer/BMFontConfiguration.h"

#include <charconv>
#include <map>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr std::size_t kMaxLineLength = 511;
// Page file names are cut to this many characters before the path is resolved.
constexpr std::size_t kMaxPageNameLength = 254;
// Page ids are written in one byte by the binary form.
constexpr int kMaxPageId = 255;

// Cache of loaded configurations keyed by file name. The first getOrLoad creates it,
// purgeCachedData deletes it, and each entry holds one retain.
std::map<std::string, BMFontConfiguration*>* s_configurations = nullptr;

// Finds `key` at or after `pos` and reads the number after it; `pos` then
// points past the number, so the next key is searched after this one.
template <class T>
bool readNumber(std::string_view line, std::size_t& pos, std::string_view key, T& out) {
    // The search starts at pos. In "char id=65 x=3" with pos 0, "id=" reads 65 and moves pos to
    // the space after it, so "x=" is searched from there. from_chars skips no blanks, so "x= 3"
    // fails, as does a value out of T's range.
    const std::size_t at = line.find(key, pos);
    if (at == std::string_view::npos) return false;
    const char* begin = line.data() + at + key.size();
    const auto [end, error] = std::from_chars(begin, line.data() + line.size(), out);
    if (error != std::errc()) return false;
    pos = static_cast<std::size_t>(end - line.data());
    return true;
}

// '\r' counts as blank, so lines from CRLF files lose their carriage return when trimmed.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The line's first word: what kind of line it is.
std::string_view keyword(std::string_view line) {
    // A line starting with a blank has an empty keyword and matches no kind.
    std::size_t end = 0;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    return line.substr(0, end);
}

// The value of `file=`: quoted as most tools write it, or up to the next
// blank as others do. False when there is none or a quote is never closed.
bool readFileName(std::string_view line, std::string_view& out) {
    const std::size_t at = line.find("file=");
    if (at == std::string_view::npos) return false;
    // The 5 skips "file=" itself. file="a b.png" gives a b.png and file=a.png id=2 gives a.png; an
    // empty quoted name is accepted, an empty unquoted one is not.
    std::string_view rest = line.substr(at + 5);
    if (!rest.empty() && rest[0] == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        out = rest.substr(1, close - 1);
        return true;
    }
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    out = rest.substr(0, end);
    return !out.empty();
}

// Little-endian: bytes 0x34 0x12 read as 0x1234.
std::uint16_t readU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The same bits read as signed: 0xFF 0xFF gives -1.
std::int16_t readS16(const unsigned char* p) {
    return static_cast<std::int16_t>(readU16(p));
}

std::uint32_t readU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Parses into a fresh object and deletes it on failure. On success it is handed to autorelease,
// and getOrLoad adds the retain that cached entries keep.
BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    auto* config = new BMFontConfiguration();
    if (!config->parse(fntFile)) {
        delete config;
        return nullptr;
    }
    config->autorelease();
    return config;
}

// The exact file-name string is the key, so two spellings of one path load twice. A failed load is
// not cached and is tried again on the next call.
BMFontConfiguration* BMFontConfiguration::getOrLoad(const std::string& fntFile) {
    if (!s_configurations) s_configurations = new std::map<std::string, BMFontConfiguration*>();
    const auto found = s_configurations->find(fntFile);
    if (found != s_configurations->end()) return found->second;
    BMFontConfiguration* config = create(fntFile);
    if (config) {
        config->retain();
        s_configurations->emplace(fntFile, config);
    }
    return config;
}

// Drops the cache's retain on every entry, then the map itself; a later getOrLoad starts a new
// map.
void BMFontConfiguration::purgeCachedData() {
    if (!s_configurations) return;
    for (auto& [name, config] : *s_configurations)
        config->release();
    delete s_configurations;
    s_configurations = nullptr;
}

const BMFontDef* BMFontConfiguration::findCharacter(std::uint32_t id) const {
    const auto found = _characterIndex.find(id);
    // _characterIndex maps a character id to its position in _characters, and the returned pointer
    // is into that vector.
    return found == _characterIndex.end() ? nullptr : &_characters[found->second];
}

int BMFontConfiguration::getKerning(std::uint32_t first, std::uint32_t second) const {
    const auto found = _kernings.find(kerningKey(first, second));
    return found == _kernings.end() ? 0 : found->second;
}

void BMFontConfiguration::addCharacter(const BMFontDef& def) {
    // A repeated id appends a second definition and repoints the index at it, so lookups see the
    // last one, while _characterSet holds the id once.
    _characterIndex[def.charID] = _characters.size();
    _characters.push_back(def);
    _characterSet.insert(def.charID);
}

void BMFontConfiguration::addKerning(std::uint32_t first, std::uint32_t second, int amount) {
    // A repeated pair keeps the last amount.
    _kernings[kerningKey(first, second)] = amount;
}

void BMFontConfiguration::addPage(int id, const std::string& name, const std::string& fntFile) {
    // Names resolve relative to the .fnt file, and a repeated id replaces the earlier path.
    _pages[id] =
        FileUtils::getInstance()->fullPathFromRelativeFile(name.substr(0, kMaxPageNameLength), fntFile);
}

bool BMFontConfiguration::parse(const std::string& fntFile) {
    const Data data = FileUtils::getInstance()->getDataFromFile(fntFile);
    if (data.isNull()) return false;
    const auto* bytes = data.getBytes();
    const auto size = static_cast<std::size_t>(data.getSize());
    // Files starting with "BMF" are binary and everything else is read as text. Binary parsing
    // never fails as a whole: it stops at the first damaged block and keeps what it read.
    if (size >= 3 && bytes[0] == 'B' && bytes[1] == 'M' && bytes[2] == 'F') {
        parseBinary(fntFile, bytes, size);
        return true;
    }
    return parseText(fntFile, bytes, size);
}

bool BMFontConfiguration::parseText(const std::string& fntFile, const unsigned char* data, std::size_t size) {
    // A file whose first byte is zero is rejected as not text.
    if (data[0] == 0) return false;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lineNumber = 0;
    // Splits at '\n'; start moves past the newline, and a last line without one ends at size.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Lines count from 1 for the log message.
        ++lineNumber;
        if (line.size() > kMaxLineLength) line = line.substr(0, kMaxLineLength);
        while (!line.empty() && isBlank(line.back()))
            line.remove_suffix(1);

        std::size_t pos = 0;
        bool complete = true;
        const std::string_view kind = keyword(line);
        if (kind == "info") {
            // An info line without padding= is skipped silently, unlike a line missing a required
            // key.
            const std::size_t at = line.find("padding=");
            if (at == std::string_view::npos) continue;
            pos = at;
            int values[4] = {};
            for (int i = 0; i < 4 && complete; ++i) {
                // For padding=1,2,3,4 the first number follows "padding=", and each later one
                // follows the comma after the previous number.
                complete = readNumber(line, pos, i == 0 ? "padding=" : ",", values[i]);
            }
            // Stored with the fourth value first: padding=1,2,3,4 stores {4, 1, 2, 3}, the same
            // order taken from the binary info block.
            if (complete) _padding = {values[3], values[0], values[1], values[2]};
        } else if (kind == "common") {
            int height = 0;
            complete = readNumber(line, pos, "lineHeight=", height);
            if (complete) _commonHeight = height;
        } else if (kind == "page") {
            int id = 0;
            std::string_view name;
            complete =
                readNumber(line, pos, "id=", id) && id >= 0 && id <= kMaxPageId && readFileName(line, name);
            if (complete) addPage(id, std::string(name), fntFile);
        } else if (kind == "char") {
            BMFontDef def;
            float x = 0, y = 0, w = 0, h = 0;
            int xOffset = 0, yOffset = 0, xAdvance = 0;
            // Keys are read in this order, each searched after the previous number, so a line
            // listing them in another order is skipped.
            complete = readNumber(line, pos, "id=", def.charID) && readNumber(line, pos, "x=", x) &&
                       readNumber(line, pos, "y=", y) && readNumber(line, pos, "width=", w) &&
                       readNumber(line, pos, "height=", h) && readNumber(line, pos, "xoffset=", xOffset) &&
                       readNumber(line, pos, "yoffset=", yOffset) &&
                       readNumber(line, pos, "xadvance=", xAdvance);
            // Written by every tool, but optional here: one page is page 0.
            int page = 0;
            // page= is searched after xadvance=. When absent, page stays 0; when present, it must
            // be 0 to 255.
            if (complete && readNumber(line, pos, "page=", page) && (page < 0 || page > kMaxPageId))
                complete = false;
            if (complete) {
                def.page = static_cast<std::uint8_t>(page);
                def.rect = Rect(x, y, w, h);
                def.xOffset = static_cast<std::int16_t>(xOffset);
                def.yOffset = static_cast<std::int16_t>(yOffset);
                def.xAdvance = static_cast<std::int16_t>(xAdvance);
                addCharacter(def);
            }
        } else if (kind == "kerning") {
            int first = 0, second = 0, amount = 0;
            complete = readNumber(line, pos, "first=", first) && readNumber(line, pos, "second=", second) &&
                       readNumber(line, pos, "amount=", amount);
            if (complete) {
                // Negative ids in the text become their unsigned values.
                addKerning(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second), amount);
            }
        }
        // Other kinds, such as chars or kernings count lines, leave complete true and log nothing.
        if (!complete) log("%s: line %d lacks a key of its kind, skipped", fntFile.c_str(), lineNumber);
    }
    return true;
}

void BMFontConfiguration::parseBinary(const std::string& fntFile, const unsigned char* data,
                                      std::size_t size) {
    // Four head bytes: the three magic letters and one more byte that is not read.
    constexpr std::size_t kHeadSize = 4;
    // Each block is one type byte followed by its size as a little-endian 32-bit count.
    constexpr std::size_t kBlockHeadSize = 5;
    for (std::size_t pos = kHeadSize; pos < size;) {
        // Checked first, so the size field is never read past the data.
        if (size - pos < kBlockHeadSize) {
            log("%s: a block head is cut short at byte %zu", fntFile.c_str(), pos);
            return;
        }
        const unsigned char type = data[pos];
        const std::uint32_t blockSize = readU32(data + pos + 1);
        pos += kBlockHeadSize;
        // Compared with what remains rather than with pos + blockSize, so a huge claimed size
        // cannot wrap.
        if (blockSize > size - pos) {
            log("%s: block %u at byte %zu runs past the end", fntFile.c_str(), type, pos - kBlockHeadSize);
            return;
        }
        const unsigned char* block = data + pos;
        switch (type) {
            case 1:  // info: only the padding is kept
                // Padding bytes sit at offsets 7 to 10 of the info block and are reordered as in
                // the text form.
                if (blockSize >= 11) _padding = {block[10], block[7], block[8], block[9]};
                break;
            case 2:  // common
                // The common block starts with the 16-bit line height.
                if (blockSize >= 2) _commonHeight = readU16(block);
                break;
            case 3: {  // pages: their names, each ended by a zero byte, ids from 0
                int id = 0;
                // Ids count up from 0 with each name, and at most 256 names are kept. A last name
                // without a zero byte ends at the block's end, after which start passes blockSize.
                for (std::size_t start = 0; start < blockSize && id <= kMaxPageId; ++id) {
                    std::size_t length = 0;
                    while (start + length < blockSize && block[start + length] != 0)
                        ++length;
                    addPage(id, std::string(reinterpret_cast<const char*>(block + start), length), fntFile);
                    start += length + 1;
                }
                break;
            }
            case 4:  // chars, 20 bytes each
                // Record layout: a 32-bit id; x, y, width and height at 16 bits each; x offset, y
                // offset and advance as signed 16 bits; page at byte 18. Byte 19 is not read, and
                // a trailing partial record is ignored.
                for (std::size_t i = 0; i + 20 <= blockSize; i += 20) {
                    const unsigned char* r = block + i;
                    BMFontDef def;
                    def.charID = readU32(r);
                    def.rect = Rect(readU16(r + 4), readU16(r + 6), readU16(r + 8), readU16(r + 10));
                    def.xOffset = readS16(r + 12);
                    def.yOffset = readS16(r + 14);
                    def.xAdvance = readS16(r + 16);
                    def.page = r[18];
                    addCharacter(def);
                }
                break;
            case 5:  // kerning pairs, 10 bytes each
                for (std::size_t i = 0; i + 10 <= blockSize; i += 10) {
                    const unsigned char* r = block + i;
                    // Two 32-bit ids, then a signed 16-bit amount.
                    addKerning(readU32(r), readU32(r + 4), readS16(r + 8));
                }
                break;
            // Unknown block types are stepped over by their size.
            default:
                break;
        }
        pos += blockSize;
    }
}

}  // namespace engine
