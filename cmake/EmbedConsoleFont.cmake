# Turns a PSF1 console font with 8x16 glyphs into the C++ table
# emu::kVgaFont[256][16] (pc/emu/text_mode.h): glyph n is character n, each row
# a byte, the leftmost dot in the top bit. Run as
#   cmake -DFONT=font.psf.gz -DOUTPUT=vga_font.cpp -P EmbedConsoleFont.cmake
# A font that is missing or of another shape stops the build, naming it.
if(NOT EXISTS "${FONT}")
  message(FATAL_ERROR "${FONT}: no such console font (Debian's console-data package has it)")
endif()
get_filename_component(unpacked "${OUTPUT}.psf" ABSOLUTE)
execute_process(COMMAND gzip -dc "${FONT}" OUTPUT_FILE "${unpacked}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${FONT}: cannot unpack it: ${failed}")
endif()
file(READ "${unpacked}" hex HEX)
file(REMOVE "${unpacked}")
string(LENGTH "${hex}" length)
string(SUBSTRING "${hex}" 0 4 magic)
string(SUBSTRING "${hex}" 6 2 height)
# Header: 36 04, mode, bytes a glyph; then 256 glyphs (512 with mode bit 0).
if(NOT magic STREQUAL "3604" OR NOT height STREQUAL "10" OR length LESS 8200)
  message(FATAL_ERROR "${FONT}: not a PSF1 font of 8x16 glyphs (magic ${magic}, height 0x${height})")
endif()
string(SUBSTRING "${hex}" 8 8192 glyphs)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," glyphs "${glyphs}")
# Sixteen bytes, one glyph, a line (CMake's expressions count no repeats).
string(REPEAT "0x..," 16 glyph)
string(REGEX REPLACE "(${glyph})" "    {\\1},\n" glyphs "${glyphs}")
get_filename_component(name "${FONT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Made by cmake/EmbedConsoleFont.cmake from ${name}; do not edit.
#include \"pc/emu/text_mode.h\"

namespace emu {

const uint8_t kVgaFont[256][16] = {
${glyphs}};

}  // namespace emu
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
