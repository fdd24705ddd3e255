#include "kit/data_area.h"

#include "assets/data.h"
#include "assets/data_area.h"
#include "kit/pack_block.h"

namespace kit {
namespace {

void appendWord(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

void putWord(std::vector<uint8_t>& out, size_t at, size_t value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

// A packed block, with its own size in front when `sized`.
bool appendBlock(AreaResult& result, const char* name, const std::vector<uint8_t>& raw,
                 bool sized) {
    std::string error;
    const std::vector<uint8_t> packed = packBlock(raw, error);
    if (packed.empty()) {
        result.error = std::string(name) + ": " + error;
        return false;
    }
    if (sized) appendWord(result.area, raw.size());
    appendWord(result.area, packed.size());
    result.area.insert(result.area.end(), packed.begin(), packed.end());
    result.parts.push_back(PartSize{name, raw.size(), packed.size()});
    return true;
}

bool appendMessages(AreaResult& result, const std::vector<std::string>& lines) {
    const size_t count = lines.size();
    if (count % 2 != 0 || count < area::kFewestMessageLines || count > area::kMostMessageLines) {
        result.error = "messages: " + std::to_string(count) +
                       " lines; the intro shows an even number from 2 to 254";
        return false;
    }
    const size_t start = result.area.size();
    result.area.push_back(static_cast<uint8_t>(count));
    for (const std::string& text : lines) {
        if (text.size() > sizeof(Line::text)) {
            result.error = "messages: a line of " + std::to_string(text.size()) +
                           " characters; at most 17 fit";
            return false;
        }
        Line line{};
        line.length = static_cast<uint8_t>(text.size());
        text.copy(line.text, text.size());
        const auto* bytes = reinterpret_cast<const uint8_t*>(&line);
        result.area.insert(result.area.end(), bytes, bytes + sizeof line);
    }
    const size_t stored = result.area.size() - start;
    result.parts.push_back(PartSize{"messages", stored, stored});
    return true;
}

void appendTexts(AreaResult& result, const char* name, std::initializer_list<std::string> texts) {
    const size_t start = result.area.size();
    for (const std::string& text : texts) {
        result.area.insert(result.area.end(), text.begin(), text.end());
        result.area.push_back(0);
    }
    const size_t stored = result.area.size() - start;
    result.parts.push_back(PartSize{name, stored, stored});
}

}  // namespace

AreaResult makeDataArea(const AreaAssets& assets, uint16_t room) {
    AreaResult result;
    appendWord(result.area, area::kMagic);
    appendWord(result.area, room);
    appendWord(result.area, 0);
    if (assets.palette.size() != area::kPaletteBytes || assets.logo.size() != sizeof logoImage) {
        result.error = "the palette or the logo has the wrong size";
        result.area.clear();
        return result;
    }
    result.area.insert(result.area.end(), assets.palette.begin(), assets.palette.end());
    result.parts.push_back(PartSize{"palette", area::kPaletteBytes, area::kPaletteBytes});
    if (!appendBlock(result, "logo", assets.logo, false) ||
        !appendBlock(result, "font", assets.font, true) ||
        !appendBlock(result, "song", assets.song, true) ||
        !appendMessages(result, assets.messageLines)) {
        result.area.clear();
        return result;
    }
    appendTexts(result, "credits", {assets.creditLines[0], assets.creditLines[1]});
    appendTexts(result, "name", {assets.name});
    if (result.area.size() > 0xFFFF) {
        result.error = "the data area takes " + std::to_string(result.area.size()) + " bytes, " +
                       std::to_string(result.area.size() - 0xFFFF) + " more than 65535";
        result.area.clear();
        return result;
    }
    putWord(result.area, area::kBytesAt, result.area.size());
    return result;
}

void setAreaRoom(std::vector<uint8_t>& area, uint16_t room) {
    if (area.size() >= area::kHeaderBytes) putWord(area, area::kLimitAt, room);
}

}  // namespace kit
