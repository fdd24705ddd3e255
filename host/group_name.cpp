#include "host/group_name.h"

#include "assets/data_area.h"

namespace host {

std::string groupName(const std::vector<uint8_t>& bytes) {
    area::Contents contents{};
    if (bytes.size() > 0xFFFF ||
        !area::read(bytes.data(), static_cast<uint16_t>(bytes.size()), contents)) {
        return {};
    }
    return contents.name;
}

}  // namespace host
