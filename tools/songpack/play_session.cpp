/*
 * Plays a song in real time on the emulated PC while the terminal shows its position and takes
 * keys, and can reload the source file when it is saved. Session::run opens the sound device, the
 * watch and the terminal, then calls playModule, which calls onTime back as virtual time passes;
 * the interactive work happens inside that callback. The first call with a player state goes
 * through landed, which makes the pacer; from then on poll handles keys, reloads and drawing at
 * short steps. When onTime returns false, the play ends.
 */
#include "tools/songpack/play_session.h"

#include <stdio.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "audio/pacer.h"
#include "audio/sound_device.h"
#include "common/exit_status.h"
#include "common/input_file.h"
#include "pc/emu/machine.h"
#include "player/clock.h"
#include "player/state.h"
#include "tools/songpack/file_watch.h"
#include "tools/songpack/play.h"
#include "tools/songpack/play_terminal.h"
#include "tools/songpack/song_swap.h"
#include "tools/songpack/song_text.h"
#include "tools/songpack/track_view.h"

namespace songplay {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kAudioLeadSeconds = 0.05;
constexpr double kSlackSeconds = 0.010;
// Measured in the machine's virtual time, so keys and the file are looked at about every 5 ms of
// song, not at every platform call.
constexpr emu::Time kPollStep = emu::fromMilliseconds(5);

// A clock that changes to the time of day do not move, so the differences between the three times
// in the reload log stay meaningful.
int64_t monotonicNs() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The first line of a reload's refusal, for the view's last line.
std::string firstLine(const std::string& text) {
    // Without a newline find gives npos, and substr then takes the whole text.
    return text.substr(0, text.find('\n'));
}

class Session {
  public:
    Session(const songtool::Song& song, const std::string& path, const SessionOptions& options)
        : song_(song), path_(path), options_(options), cells_(patternCells(song.module)) {}

    int run();

  private:
    bool onTime(emu::Machine& machine, Playing& playing);
    void landed(emu::Machine& machine, Playing& playing);
    void poll(emu::Machine& machine, Playing& playing);
    void takeKeys(Playing& playing);
    void checkSaved();
    void swapIn(Playing& playing);
    void noteFirstWrite(const Playing& playing);
    void show(const emu::Machine& machine, const PlayerState& state, bool force);
    void waitWhilePaused(const emu::Machine& machine, const PlayerState& state);
    void say(const std::string& line, bool error);

    songtool::Song song_;
    std::string path_;
    SessionOptions options_;
    // Derived from song_.module, so it must be rebuilt whenever song_ is replaced, as swapIn does.
    std::vector<PatternCells> cells_;
    std::unique_ptr<PlayTerminal> terminal_;
    std::unique_ptr<audio::SoundDevice> audio_;
    // Holds a raw pointer to the device in audio_. Members are destroyed in reverse order, so
    // declaring it after audio_ makes the pacer go first.
    std::unique_ptr<audio::Pacer> pacer_;  // from the moment the player lands
    std::unique_ptr<FileWatch> watch_;
    // A reload that loaded without error and waits for a poll outside a tick. A newer save
    // replaces it if it has not been swapped in by then.
    std::optional<songtool::Song> pending_;
    ViewState view_;
    bool started_ = false, quit_ = false, paused_ = false;
    emu::Time lastPoll_ = 0;
    std::vector<int16_t> samples_;
    // The position last shown. Setting shownRow_ to -1 asks for a redraw at the next show on a
    // live screen, even if the player has not moved.
    int shownOrder_ = -1, shownRow_ = -1;
    // A reload on its way to the first register write of the new song.
    int64_t savedNoticedNs_ = 0, swappedNs_ = 0;
    uint64_t writesAtSwap_ = 0;
    bool awaitingWrite_ = false;
};

void Session::say(const std::string& line, bool error) {
    // On a live screen the line becomes the view's note and appears with the next drawing. Before
    // run makes the terminal, or when it is not live, the line is printed.
    if (terminal_ && terminal_->live()) {
        view_.note = line;
        shownRow_ = -1;
        return;
    }
    fprintf(error ? stderr : stdout, "%s\n", line.c_str());
    fflush(error ? stderr : stdout);
}

void Session::show(const emu::Machine& machine, const PlayerState& s, bool force) {
    const bool live = terminal_->live();
    // A live screen is redrawn at each new row; plain output gets a line only when the order
    // position changes, unless force is set.
    if (!force && s.orderPos == shownOrder_ && (!live || s.row == shownRow_)) return;
    shownOrder_ = s.orderPos;
    shownRow_ = s.row;
    view_.order = s.orderPos;
    view_.row = s.row;
    view_.speed = s.speed;
    const uint16_t divisor = machine.pit().programmedCount();
    // The timer counts a divisor of 0 as 65536, about 18.2 Hz, so this also avoids dividing by
    // zero. A divisor of 23863 gives about 50 Hz.
    view_.tempoHz = double(kPitInputHz) / (divisor ? divisor : 65536);
    view_.paused = paused_;
    if (!live) {
        // A position outside the order table is shown as pattern 0 instead of being read from
        // beyond the array.
        const int pattern =
            s.orderPos < songfile::kOrderEntries ? song_.module.orders[s.orderPos] : 0;
        printf("order %d/%d pattern %d row %d\n", s.orderPos, song_.module.songLength, pattern,
               s.row);
        fflush(stdout);
        return;
    }
    int columns = 0, rows = 0;
    terminal_->size(columns, rows);
    terminal_->draw(trackView(song_.module, cells_, view_, columns, rows));
}

// Loads into a separate song first, so a file that cannot be read or has errors leaves both song_
// and pending_ as they were and the play goes on.
void Session::checkSaved() {
    if (!watch_ || !watch_->saved()) return;
    // Taken before the file is read, so the times in the reload log include the loading.
    savedNoticedNs_ = monotonicNs();
    std::string bytes, error;
    songtool::Song fresh;
    if (!common::readFile(path_, songtext::kLargestSource, bytes, error) ||
        !songtool::loadSongBytes(path_, bytes, fresh, error)) {
        if (terminal_->live()) {
            say("kept the last good song: " + firstLine(error), true);
        } else {
            say(error + "songtool: still playing the last good song", true);
        }
        return;
    }
    pending_ = std::move(fresh);
}

// Replaces the song inside the player's own copy and state. It needs pending_ set and no tick
// running, which poll checks before the call. The copy's length is fixed for the whole play, so a
// larger song is turned down.
void Session::swapIn(Playing& playing) {
    if (pending_->bytes.size() > playing.songCopyBytes) {
        say(path_ + ": larger than the player's song copy; still playing the last good song", true);
        pending_.reset();
        return;
    }
    // Must come before the move below, since it reads the bytes and module out of pending_.
    swapSong(playing.song, playing.songCopyBytes, *playing.state, pending_->bytes,
             pending_->module);
    song_ = std::move(*pending_);
    pending_.reset();
    cells_ = patternCells(song_.module);
    swappedNs_ = monotonicNs();
    // Counted after swapSong, so noteFirstWrite waits for a register write later than the swap
    // itself.
    writesAtSwap_ = playing.mask->writes();
    awaitingWrite_ = true;
    char line[200];
    snprintf(line, sizeof line, "reloaded %s (%zu bytes, %zu warnings) at order %d row %d",
             path_.c_str(), song_.bytes.size(), song_.warnings.size(), playing.state->orderPos,
             playing.state->row);
    say(line, false);
}

void Session::noteFirstWrite(const Playing& playing) {
    if (!awaitingWrite_ || playing.mask->writes() == writesAtSwap_) return;
    // Cleared before the log is considered, so each swap is logged at most once, whether or not
    // the log file opens.
    awaitingWrite_ = false;
    if (options_.reloadLog.empty()) return;
    if (FILE* log = fopen(options_.reloadLog.c_str(), "a")) {
        fprintf(log, "noticed %lld swapped %lld first-write %lld\n",
                static_cast<long long>(savedNoticedNs_), static_cast<long long>(swappedNs_),
                static_cast<long long>(monotonicNs()));
        fclose(log);
    }
}

void Session::takeKeys(Playing& playing) {
    const Typed typed = meaning(terminal_->keys());
    quit_ = quit_ || typed.quit || PlayTerminal::stopSignalled();
    // Pauses typed in one batch cancel in pairs: three presses toggle the state, two leave it
    // alone.
    if (typed.pauses % 2) {
        paused_ = !paused_;
        shownRow_ = -1;
    }
    ChannelSet heard = playing.mask->heard();
    bool changed = false;
    // channelKey stands first so that it runs for every key; with changed in front, the || would
    // skip the keys after the first that had an effect.
    for (char key : typed.others) changed = channelKey(key, heard) || changed;
    if (!changed) return;
    playing.mask->setHeard(heard);
    view_.heard = heard;
    shownRow_ = -1;
}

void Session::waitWhilePaused(const emu::Machine& machine, const PlayerState& state) {
    // Paused: the machine waits here, and the sound card runs dry.
    const auto pausedAt = Clock::now();
    if (paused_) show(machine, state, true);
    // This blocks inside the machine's callback, which is what makes virtual time stand still. The
    // stop signal is tested here too, or a paused session could not be ended by it.
    while (paused_ && !quit_ && !PlayTerminal::stopSignalled()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const Typed more = meaning(terminal_->keys());
        quit_ = quit_ || more.quit;
        if (more.pauses % 2) {
            paused_ = false;
            show(machine, state, true);
        }
    }
    // Tells the pacer how much wall time the machine sat out, so that a pause is not taken for lag
    // to catch up. When not paused, the span is next to nothing.
    pacer_->stoodStill(Clock::now() - pausedAt);
}

void Session::poll(emu::Machine& machine, Playing& playing) {
    takeKeys(playing);
    checkSaved();
    // checkSaved runs first, so a save can be swapped in within the same poll; during a tick it
    // waits for a later one. Swapping before show makes the view draw the new song.
    if (pending_ && !playing.inTick) swapIn(playing);
    show(machine, *playing.state, false);
    waitWhilePaused(machine, *playing.state);
}

// The first moment the player plays (after a seek, which made its sound in
// no time): what was rendered so far is dropped, and real time starts here.
void Session::landed(emu::Machine& machine, Playing& playing) {
    started_ = true;
    samples_.clear();
    machine.adlib().takeSamples(machine.now(), samples_);
    lastPoll_ = machine.now();
    // Needed before onTime goes on, since waitWhilePaused and timePassed use pacer_ without a null
    // test. The correction after it is negative: a landing at 20 s of virtual time passes -20 s to
    // stoodStill.
    pacer_ = std::make_unique<audio::Pacer>(
        audio_.get(), audio::Pacer::Settings{kAudioLeadSeconds, kSlackSeconds});
    // Without a device the pacer holds the machine's time against the wall
    // clock from its making; the seek's time went by in none.
    pacer_->stoodStill(-std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(emu::toSeconds(machine.now()))));
    if (options_.from && !playing.fromReached) {
        say("the song never comes to order " + std::to_string(options_.from->order) + " row " +
                std::to_string(options_.from->row) + " when played from the top; playing from it",
            true);
    }
}

bool Session::onTime(emu::Machine& machine, Playing& playing) {
    // The state stays null until the player is started or its seek is done, so landed cannot run
    // early; until then keys are not read.
    if (!playing.state) return !PlayTerminal::stopSignalled();  // starting: no real time yet
    if (!started_) landed(machine, playing);
    // Called every time, not just at polls, so the logged time lies close to the first write.
    noteFirstWrite(playing);
    if (machine.now() - lastPoll_ >= kPollStep) {
        lastPoll_ = machine.now();
        poll(machine, playing);
    }
    if (quit_ || PlayTerminal::stopSignalled()) return false;
    pacer_->timePassed(machine.adlib(), machine.now());
    return true;
}

int Session::run() {
    std::string error;
    audio_ = audio::SoundDevice::open(error);
    // A missing device is no failure: audio_ stays null, no samples are kept, and the pacer goes
    // by the wall clock.
    if (!audio_)
        fprintf(stderr, "songtool: no sound device (%s); playing silently\n", error.c_str());
    printf(
        "playing %s: %d order entries; Space pauses, Escape or q quits, 1-9 mute, shifted 1-9 "
        "solo, 0 all\n",
        song_.name.c_str(), song_.module.songLength);
    fflush(stdout);
    if (options_.watch) {
        watch_ = std::make_unique<FileWatch>(path_);
        if (!watch_->ok()) fprintf(stderr, "songtool: cannot watch: %s\n", watch_->error().c_str());
    }
    terminal_ = std::make_unique<PlayTerminal>();
    PlayOptions play;
    play.seconds = options_.seconds;
    play.keepSamples = audio_ != nullptr;
    play.from = options_.from;
    play.onTimePassedPlaying = [this](emu::Machine& m, Playing& p) { return onTime(m, p); };
    // Returns only when the play is over, so the callback's use of this and of the members stays
    // valid throughout.
    const PlayResult played = playModule(song_.bytes, play);
    terminal_.reset();  // the screen given back before the last words
    if (!played.ok) {
        fprintf(stderr, "songtool: %s: cannot play: %s\n", song_.name.c_str(),
                played.error.c_str());
        return common::kExitUsage;
    }
    printf("stopped after %llu timer ticks\n", static_cast<unsigned long long>(played.ticks));
    return 0;
}

}  // namespace

int playSession(const songtool::Song& song, const std::string& path,
                const SessionOptions& options) {
    Session session(song, path, options);
    return session.run();
}

}  // namespace songplay
