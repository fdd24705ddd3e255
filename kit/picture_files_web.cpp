// The web build reads no PNG (no libpng there): the maker page hands the kit
// the pictures it drew, decoded (Sources::logoPicture, fontPicture).
#include "kit/sources.h"
#include "tools/assetc/asset_error.h"

namespace kit {

assetc::IndexedPicture decodePicture(const std::string& name, const std::vector<uint8_t>&,
                                     const assetc::SizeRule&) {
    throw assetc::AssetError(name + ": the page reads no picture files; it draws its own");
}

}  // namespace kit
