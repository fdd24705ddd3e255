// The pictures a group drew themselves, taken in the place of the ones drawn
// from the name (edited_pictures.cpp reads them; kit_build.cpp builds with
// them).
#pragma once

#include <optional>

#include "tools/assetc/indexed_png.h"

namespace maker {

struct EditedPictures {
    std::optional<assetc::IndexedPicture> logo, font;
};

EditedPictures& editedPictures();

}  // namespace maker
