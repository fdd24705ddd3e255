#include "tools/introkit/recording.h"

#include <stdio.h>
#include <unistd.h>

#include "common/exit_status.h"
#include "host/capture/capture_options.h"
#include "host/capture/capture_outputs.h"
#include "host/run_end.h"
#include "intro/main.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2_chip.h"

namespace introkit {
namespace {

constexpr double kEscapeHeldSeconds = 0.2;
// The exit sequence takes about 4 s; a run that outlasts this is broken.
constexpr double kMostSeconds = kRecordEscapeSeconds + 30;

void scheduleEscape(emu::Machine& machine) {
    const emu::Time down = static_cast<emu::Time>(kRecordEscapeSeconds * emu::kCrystalHz);
    const emu::Time up = down + static_cast<emu::Time>(kEscapeHeldSeconds * emu::kCrystalHz);
    const emu::Key escape{0x01, false};
    machine.schedule(down, [&machine, escape] { machine.keyboard().press(escape, machine.now()); });
    machine.schedule(up, [&machine, escape] { machine.keyboard().release(escape, machine.now()); });
}

}  // namespace

int record(const std::vector<uint8_t>& area, const kit::Settings& settings,
           const std::string& videoPath, const std::string& wavPath) {
    host::CaptureOptions options;
    options.videoPath = videoPath;
    options.videoTitle = settings.name;
    options.wavPath = wavPath;
    options.stdoutPath = "-";
    options.maxSeconds = kMostSeconds;
    options.machine.dataArea = area;
    options.machine.timeLimit = static_cast<emu::Time>(kMostSeconds * emu::kCrystalHz);
    host::CaptureOutputs outputs(options);
    if (!outputs.open()) {
        fprintf(stderr, "introkit: %s\n", outputs.failure().c_str());
        outputs.abandon();
        return common::kExitOutputFailed;
    }
    emu::MachineOptions machineOptions = options.machine;
    machineOptions.soundKept = outputs.wantSound();
    emu::Machine machine(machineOptions, emu::makeOpl2Chip());
    scheduleEscape(machine);
    machine.adlib().keepSamples(outputs.wantSound());
    machine.adlib().logWrites(false);  // nobody asks for them
    machine.onRetrace = [&](uint64_t n) {
        if (!outputs.retrace(n, machine)) machine.requestHalt();
    };
    const emu::Machine::RunResult result = machine.run([] { introMain(); });
    outputs.finish(machine, result.end == emu::Machine::RunResult::End::exited);
    outputs.commit([](const std::string&) { return std::string(); });  // no summary asked for
    if (outputs.failed()) {
        fprintf(stderr, "introkit: %s\n", outputs.failure().c_str());
        return common::kExitOutputFailed;
    }
    const host::RunEnding ending = host::runEnding(result, kMostSeconds);
    if (!ending.message.empty()) fprintf(stderr, "introkit: %s\n", ending.message.c_str());
    return ending.status;
}

int runWindow(const std::string& dir, const char* self) {
    // The window program is installed beside introkit, and built beside it.
    std::string program = "introplay";
    const std::string me = self;
    const size_t slash = me.rfind('/');
    std::vector<std::string> candidates;
    if (slash != std::string::npos) {
        candidates.push_back(me.substr(0, slash + 1) + program);
        candidates.push_back(me.substr(0, slash + 1) + "../../host/" + program);
    }
    for (const std::string& path : candidates) {
        if (access(path.c_str(), X_OK) == 0) {
            execl(path.c_str(), path.c_str(), "--kit", dir.c_str(), static_cast<char*>(nullptr));
        }
    }
    execlp(program.c_str(), program.c_str(), "--kit", dir.c_str(), static_cast<char*>(nullptr));
    fprintf(stderr, "introkit: cannot start the window program %s: %m\n", program.c_str());
    return common::kExitUsage;
}

}  // namespace introkit
