#include "tools/songpack/song_swap.h"

#include <string.h>

namespace songplay {

namespace {

// A channel's read position and stretch count once rows 0 to row - 1 of
// `track` have been played (row 1 to 63).
void positionAfter(const songfile::TrackRecord& track, int row, uint16_t& at, uint8_t& skip) {
    int covered = 0;
    for (const songfile::Item& item : track.items) {
        const int end = covered + item.rows;  // the first row after the item
        if (end >= row) {
            // The item that covers row - 1: past it, and inside a stretch the
            // rows of it still to pass, the stretch mark set.
            at = static_cast<uint16_t>(item.offset + (item.stretch ? 1 : songfile::kEventBytes));
            skip = item.stretch ? static_cast<uint8_t>(kStretchMark | (end - row)) : 0;
            return;
        }
        covered = end;
    }
}

}  // namespace

void swapSong(uint8_t* song, size_t copyBytes, PlayerState& state, std::span<const uint8_t> bytes,
              const songfile::Module& m) {
    memset(song, 0, copyBytes);
    memcpy(song, bytes.data(), bytes.size());
    // The track table as playerInit builds it: the last record of a number wins.
    memset(state.trackPtr, 0, sizeof state.trackPtr);
    for (const songfile::TrackRecord& t : m.tracks)
        state.trackPtr[t.number] = static_cast<uint16_t>(t.dataOffset);
    if (state.orderPos >= m.songLength) {
        state.orderPos = 0;
        state.row = 0;
    }
    // On row 0 the next row tick loads the pattern's tracks itself.
    if (state.row == 0) return;
    const auto& tracks = m.patterns[m.orders[state.orderPos]];
    for (int c = 0; c < kChannels; ++c) {
        const songfile::TrackRecord* t = m.track(tracks[c]);
        if (!t) continue;
        uint16_t at = state.chanPtr[c];
        uint8_t skip = state.skipCount[c];
        positionAfter(*t, state.row, at, skip);
        state.chanPtr[c] = at;
        state.skipCount[c] = skip;
    }
}

}  // namespace songplay
