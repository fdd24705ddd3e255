// The song source packer: read, then packed when nothing broke.
#include "tools/songpack/song_text.h"

#include "tools/songpack/song_pack.h"
#include "tools/songpack/song_reader.h"

namespace songtext {

PackResult packSong(std::string_view source) {
    ErrorLog errors;
    const SongSource song = readSong(source, errors);
    PackResult result;
    errors.moveInto(result);
    result.warnings = songWarnings(song);
    if (result.errors.empty()) packRead(song, result);
    return result;
}

}  // namespace songtext
