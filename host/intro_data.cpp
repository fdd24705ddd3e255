#include "host/intro_data.h"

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

}  // namespace host
