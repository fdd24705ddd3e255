#include "host/capture/png_writer.h"

#include <png.h>
#include <zlib.h>

#include "common/output_file.h"

namespace host {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

void keepMessage(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

}  // namespace

bool encodePng(int width, int height, const uint8_t* rgb, PngSize size, std::string& out,
               std::string& error) {
    std::string message;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, keepMessage, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_set_write_fn(png, &out, appendBytes, noFlush);
        if (size == PngSize::fast) {
            // Level 1 and no filter: our frames are flat areas of a few
            // colours, where the filters only cost time. About 3.5 times
            // quicker than libpng's defaults, for files about a quarter larger.
            png_set_compression_level(png, Z_BEST_SPEED);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        } else {
            png_set_compression_level(png, Z_BEST_COMPRESSION);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        }
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            png_write_row(png, const_cast<png_bytep>(rgb + size_t(y) * width * 3));
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    if (!ok) error = "libpng: " + (message.empty() ? std::string("out of memory") : message);
    return ok;
}

bool writePng(const std::string& path, int width, int height, const uint8_t* rgb, PngSize size,
              std::string& error) {
    std::string png;
    if (!encodePng(width, height, rgb, size, png, error)) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    return common::writeWholeFile(path, png, error);
}

}  // namespace host
