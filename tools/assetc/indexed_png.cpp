#include "indexed_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "asset_error.h"
#include "common/input_file.h"
#include "png_header.h"

namespace assetc {
namespace {

constexpr size_t kSignatureBytes = 8;

// Where libpng reads from and where its error message goes. libpng reports a
// damaged file by calling the error function, which jumps back to setjmp in
// decode(); nothing with a destructor lives in decode's own frame, and what
// it fills in lives in its caller's.
struct Reader {
    const std::vector<uint8_t>* file;
    size_t position;
    char error[256];
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (reader->position + count > reader->file->size()) png_error(png, "the file ends too early");
    std::memcpy(out, reader->file->data() + reader->position, count);
    reader->position += count;
}

void onError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(reader->error, sizeof reader->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Decodes the PNG held in reader->file into `picture`. Returns false with
// reader->error set when libpng finds the file damaged, and false with
// `headerFault` set when the header breaks the pictures' rules.
bool decode(Reader* reader, std::string* headerFault, IndexedPicture* picture,
            const SizeRule* sizeRule) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(reader->error, sizeof reader->error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, reader, readBytes);
    png_read_info(png, info);
    PngHeader header;
    int interlace = 0;
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType,
                 &interlace, nullptr, nullptr);
    *headerFault = pngHeaderFault(header, *sizeRule);
    if (!headerFault->empty()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    picture->width = static_cast<int>(header.width);
    picture->height = static_cast<int>(header.height);
    picture->palette.clear();
    for (int i = 0; i < count; ++i) {
        picture->palette.push_back(Rgb8{entries[i].red, entries[i].green, entries[i].blue});
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    picture->pixels.assign(static_cast<size_t>(header.width) * header.height, 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < header.height; ++y) {
            png_read_row(png, picture->pixels.data() + static_cast<size_t>(y) * header.width,
                         nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

IndexedPicture readIndexedPng(const std::string& path, const SizeRule& sizeRule) {
    std::string bytes, error;
    if (!common::readFile(path, kLargestPictureFile, bytes, error,
                          "far more than any picture of the intro takes")) {
        throw AssetError(error);
    }
    return decodeIndexedPng(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), sizeRule);
}

IndexedPicture decodeIndexedPng(const std::string& path, const std::vector<uint8_t>& file,
                                const SizeRule& sizeRule) {
    if (file.size() > kLargestPictureFile) {
        throw AssetError(path + ": larger than " + std::to_string(kLargestPictureFile) +
                         " bytes, far more than any picture of the intro takes");
    }
    if (file.size() < kSignatureBytes || png_sig_cmp(file.data(), 0, kSignatureBytes) != 0) {
        throw AssetError(path + ": not a PNG file");
    }
    Reader reader{&file, 0, {}};
    std::string headerFault;
    IndexedPicture picture;
    if (!decode(&reader, &headerFault, &picture, &sizeRule)) {
        if (reader.error[0] != '\0') throw AssetError(path + ": damaged PNG: " + reader.error);
        throw AssetError(path + ": " + headerFault);
    }
    return picture;
}

}  // namespace assetc
