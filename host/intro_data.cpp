#include "host/intro_data.h"

#include "assets/data_area.h"
#include "assets/shipped_area.h"
#include "tools/introkit/folder.h"

namespace host {

IntroData loadIntroData(const std::string& kitDir) {
    IntroData data;
    if (kitDir.empty()) {
        data.area = area::shippedAreaCopy();
    } else {
        const kit::CheckedSources checked = introkit::checkFolder(kitDir);
        data.refusals = checked.refusals;
        if (data.refusals.empty()) {
            kit::AreaResult packed = kit::dataAreaOf(checked);
            if (!packed.error.empty()) data.refusals.push_back(kitDir + ": " + packed.error);
            data.area = std::move(packed.area);
        }
    }
    data.name = groupName(data.area);
    return data;
}

std::string groupName(const std::vector<uint8_t>& bytes) {
    area::Contents contents{};
    if (bytes.size() > 0xFFFF ||
        !area::read(bytes.data(), static_cast<uint16_t>(bytes.size()), contents)) {
        return {};
    }
    return contents.name;
}

}  // namespace host
