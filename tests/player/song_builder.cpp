#include "tests/player/song_builder.h"

#include <algorithm>
#include <stdexcept>

#include "tools/songpack/module_encode.h"

namespace song {

std::array<uint8_t, 3> eventBytes(const Event& e) {
    if (e.param > 127 || e.command > 15 || e.instrument > 31 || e.octave > 7 || e.note > 15) {
        throw std::invalid_argument("an event field out of its bits");
    }
    return songfile::eventBytes(
        songfile::Event{e.note, e.octave, e.instrument, e.command, e.param});
}

void Track::fillTo(uint8_t row) {
    if (row < rows_) throw std::invalid_argument("track rows must increase");
    while (rows_ < row) {
        const unsigned n = std::min(127u, row - rows_);
        bytes_.push_back(songfile::stretchByte(n));
        rows_ += n;
    }
}

Track& Track::at(uint8_t row, const Event& e) {
    fillTo(row);
    const auto b = eventBytes(e);
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    rows_ += 1;
    return *this;
}

Track& Track::stretchByte(uint8_t row, uint8_t byte) {
    if (!(byte & 0x80)) throw std::invalid_argument("a stretch byte has bit 7 set");
    fillTo(row);
    bytes_.push_back(byte);
    rows_ += byte & 0x7F;
    return *this;
}

Track& Track::raw(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    open_ = true;
    return *this;
}

std::vector<uint8_t> Track::items() const {
    Track closed = *this;
    if (!open_ && closed.rows_ < 64) closed.fillTo(64);
    return closed.bytes_;
}

SongBuilder& SongBuilder::orders(const std::vector<uint8_t>& list) {
    if (list.size() > 128) throw std::invalid_argument("at most 128 order entries");
    orders_ = list;
    return *this;
}

SongBuilder& SongBuilder::songLength(uint8_t length) {
    songLength_ = length;
    return *this;
}

SongBuilder& SongBuilder::pattern(uint8_t number, const std::array<uint16_t, 9>& tracks) {
    if (patterns_.size() <= number) patterns_.resize(number + 1, std::array<uint16_t, 9>{});
    patterns_[number] = tracks;
    return *this;
}

SongBuilder& SongBuilder::lastPattern(uint8_t last) {
    lastPattern_ = last;
    return *this;
}

SongBuilder& SongBuilder::instrument(uint8_t number, const std::array<uint8_t, 11>& data) {
    if (number < 1 || number > 26) throw std::invalid_argument("instruments are 1..26");
    instruments_.emplace_back(number, data);
    return *this;
}

Track& SongBuilder::track(uint16_t number) {
    tracks_.emplace_back(number);
    return tracks_.back();
}

SongBuilder& SongBuilder::trackCount(uint16_t count) {
    trackCount_ = count;
    return *this;
}

size_t SongBuilder::trackArea() const {
    const int last = lastPattern_ >= 0 ? lastPattern_ : std::max<int>(0, int(patterns_.size()) - 1);
    const unsigned patterns = (last + 1) & 0xFF;  // as the player counts them
    return kPatternTableAt + 18 * patterns + 2;
}

uint16_t SongBuilder::itemsStart(size_t record) const {
    size_t at = trackArea();
    for (size_t i = 0; i < record; ++i) at += 2 + tracks_.at(i).items().size();
    return static_cast<uint16_t>(at + 2);
}

uint16_t SongBuilder::recordsEnd() const {
    return static_cast<uint16_t>(itemsStart(tracks_.size()) - 2);
}

std::vector<uint8_t> SongBuilder::build() const {
    songfile::Header header;
    for (const auto& [number, data] : instruments_) header.instruments[number - 1].data = data;
    header.songLength = static_cast<uint8_t>(songLength_ >= 0 ? songLength_ : orders_.size());
    const int last = lastPattern_ >= 0 ? lastPattern_ : std::max<int>(0, int(patterns_.size()) - 1);
    header.lastPattern = static_cast<uint8_t>(last);
    std::copy(orders_.begin(), orders_.end(), header.orders.begin());
    // The table as the player counts it, from lastPattern.
    std::vector<std::array<uint16_t, 9>> table = patterns_;
    table.resize((last + 1) & 0xFF);
    std::vector<songfile::RecordBytes> records;
    for (const Track& t : tracks_) records.push_back({t.number(), t.items()});
    std::vector<uint8_t> image = songfile::encodeModule(
        header, table, records,
        trackCount_ >= 0 ? std::optional<uint16_t>(uint16_t(trackCount_)) : std::nullopt);
    if (image.size() > kImageBytes) throw std::length_error("the song does not fit 6425 bytes");
    image.resize(kImageBytes, 0);
    return image;
}

}  // namespace song
