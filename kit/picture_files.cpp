// The folder's pictures read as the PNG files they are (libpng, in assetc).
#include "kit/sources.h"

namespace kit {

assetc::IndexedPicture decodePicture(const std::string& name, const std::vector<uint8_t>& bytes,
                                     const assetc::SizeRule& sizeRule) {
    return assetc::decodeIndexedPng(name, bytes, sizeRule);
}

}  // namespace kit
