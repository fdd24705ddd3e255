// The page's two-step PNG reader (chunks, then the inflated rows) against
// libpng's reader, which assetc and introkit use: the same pictures, the
// same refusals for the same faults.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "tools/assetc/asset_error.h"
#include "tools/assetc/indexed_png.h"
#include "tools/assetc/png_parts.h"
#include "tools/assetc/rules.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 320x110 picture whose pixels vary enough for every filter to be chosen.
assetc::IndexedPicture sample() {
    assetc::IndexedPicture p;
    p.width = 320;
    p.height = 110;
    for (int i = 0; i < 256; ++i)
        p.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(uint8_t((x * x + 3 * y * x) / 17 + (x ^ y)));
    return p;
}

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// libpng writing `p`: every filter allowed, interlaced or not.
Bytes written(const assetc::IndexedPicture& p, bool interlaced) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, p.width, p.height, 8, PNG_COLOR_TYPE_PALETTE,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (const auto& c : p.palette) colours.push_back({c.red, c.green, c.blue});
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < p.height; ++y)
        rows.push_back(const_cast<uint8_t*>(&p.pixels[size_t(y) * p.width]));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes inflated(const assetc::PngParts& parts) {
    Bytes out(assetc::inflatedBytes(parts));
    uLongf size = out.size();
    EXPECT_EQ(uncompress(out.data(), &size, parts.imageData.data(), parts.imageData.size()), Z_OK);
    out.resize(size);
    return out;
}

assetc::IndexedPicture readInTwoSteps(const Bytes& file, const assetc::SizeRule& rule) {
    const assetc::PngParts parts = assetc::readPngParts("logo.png", file, rule);
    return assetc::pictureOf("logo.png", parts, inflated(parts));
}

void expectSame(const assetc::IndexedPicture& a, const assetc::IndexedPicture& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.pixels, b.pixels);
    ASSERT_EQ(a.palette.size(), b.palette.size());
    for (size_t i = 0; i < a.palette.size(); ++i) {
        EXPECT_EQ(a.palette[i].red, b.palette[i].red) << i;
        EXPECT_EQ(a.palette[i].blue, b.palette[i].blue) << i;
    }
}

TEST(PngParts, ReadsWhatLibpngReads) {
    struct Case {
        const char* what;
        Bytes file;
        assetc::SizeRule rule;
    };
    const Case cases[] = {
        {"the shipped logo", fileBytes(ASSETS_DIR "/logo.png"), assetc::logoSizeFault},
        {"the shipped font", fileBytes(ASSETS_DIR "/font.png"), assetc::fontSizeFault},
        {"every filter", written(sample(), false), assetc::logoSizeFault},
        {"interlaced, every filter", written(sample(), true), assetc::logoSizeFault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectSame(readInTwoSteps(c.file, c.rule),
                   assetc::decodeIndexedPng("logo.png", c.file, c.rule));
    }
    expectSame(readInTwoSteps(written(sample(), true), assetc::logoSizeFault), sample());
}

// Byte `at` of `file` set to `value`, the chunk's CRC left as it was.
Bytes withByte(Bytes file, size_t at, uint8_t value) {
    file.at(at) = value;
    return file;
}

// Byte `at` of an IHDR field set, the CRC made good again.
Bytes withHeaderByte(Bytes file, size_t at, uint8_t value) {
    file.at(at) = value;
    const uLong crc = crc32(0, file.data() + 12, 17);
    for (int i = 0; i < 4; ++i) file[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return file;
}

TEST(PngParts, RefusesAsTheToolsDo) {
    const Bytes logo = written(sample(), false);
    struct Case {
        const char* what;
        Bytes file;
        const char* refusal;  // both readers' message begins so
    };
    const Case cases[] = {
        {"no PNG", Bytes{'G', 'I', 'F', '8', '9', 'a'}, "logo.png: not a PNG file"},
        {"cut short", Bytes(logo.begin(), logo.begin() + 2000), "logo.png: damaged PNG"},
        {"IHDR's CRC broken", withByte(logo, 17, 1), "logo.png: damaged PNG"},
        {"RGB", withHeaderByte(logo, 25, 2), "logo.png: 8-bit RGB picture; the intro's pictures"},
        {"4-bit", withHeaderByte(logo, 24, 4), "logo.png: 4-bit indexed picture"},
        {"too wide", withHeaderByte(logo, 18, 2), "logo.png: the picture is 576x110"},
        {"too large", Bytes(assetc::kLargestPictureFile + 1, 0),
         "logo.png: larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool libpng : {true, false}) {
            try {
                if (libpng)
                    assetc::decodeIndexedPng("logo.png", c.file, assetc::logoSizeFault);
                else
                    assetc::readPngParts("logo.png", c.file, assetc::logoSizeFault);
                ADD_FAILURE() << (libpng ? "libpng" : "parts") << " took it";
            } catch (const assetc::AssetError& e) {
                EXPECT_EQ(std::string(e.what()).rfind(c.refusal, 0), 0u) << e.what();
            }
        }
    }
}

TEST(PngParts, RefusesImageDataThatDoesNotFit) {
    const assetc::PngParts parts =
        assetc::readPngParts("logo.png", written(sample(), false), assetc::logoSizeFault);
    Bytes rows = inflated(parts);
    struct Case {
        const char* what;
        Bytes rows;
        const char* refusal;
    };
    Bytes badFilter = rows;
    badFilter[321 * 5] = 5;
    const Case cases[] = {
        {"a byte short", Bytes(rows.begin(), rows.end() - 1), "holds 35309 bytes, not 35310"},
        {"a byte over",
         [&] {
             Bytes r = rows;
             r.push_back(0);
             return r;
         }(),
         "holds 35311 bytes"},
        {"filter type 5", badFilter, "a row has filter type 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            assetc::pictureOf("logo.png", parts, c.rows);
            ADD_FAILURE() << "taken";
        } catch (const assetc::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
}

}  // namespace
