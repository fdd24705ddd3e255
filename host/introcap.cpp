// introcap: the intro on the emulated PC, headless, in deterministic virtual
// time. Drives it with a script of key events and writes what a person or a
// peer could observe: frames, standard output, exit code, OPL register writes,
// sound and a summary of the machine's state.
#include <signal.h>
#include <stdio.h>

#include <string>

#include "common/exit_status.h"
#include "host/capture/capture_options.h"
#include "host/capture/capture_outputs.h"
#include "host/capture/summary.h"
#include "host/intro_data.h"
#include "host/run_end.h"
#include "host/scripted_keys.h"
#include "intro/main.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2_chip.h"

namespace {

struct Run {
    emu::Machine::RunResult result;
    std::string machineState;  // at the program's end, for the summary
};

// Runs the intro to its end, the time limit or the first output that fails.
Run run(emu::Machine& machine, host::ScriptedKeys& keys, host::CaptureOutputs& outputs) {
    machine.adlib().keepSamples(outputs.wantSound());
    // The register writes go straight to the outputs that asked for them;
    // none are kept, so that memory does not grow with the run's length.
    machine.adlib().logWrites(false);
    if (outputs.wantWrites()) {
        machine.adlib().onWrite([&outputs](const emu::OplWrite& w) { outputs.oplWrite(w); });
    }
    machine.onRetrace = [&](uint64_t n) {
        keys.atRetrace(n);
        if (!outputs.retrace(n, machine)) machine.requestHalt();
    };
    Run run{machine.run([] { introMain(); }), {}};
    run.machineState = host::describeMachine(machine);
    outputs.finish(machine, run.result.end == emu::Machine::RunResult::End::exited);
    return run;
}

// Puts the outputs in place (or, after a failure, only the summary) and gives
// the exit status.
int report(const Run& run, const host::CaptureOptions& options, host::CaptureOutputs& outputs) {
    const emu::Machine::RunResult& result = run.result;
    outputs.commit([&](const std::string& failure) {
        return host::summarize(result, run.machineState, failure);
    });
    if (outputs.failed()) {
        fprintf(stderr, "introcap: %s\n", outputs.failure().c_str());
        return common::kExitOutputFailed;
    }
    const host::RunEnding ending = host::runEnding(result, options.maxSeconds);
    if (!ending.message.empty()) fprintf(stderr, "introcap: %s\n", ending.message.c_str());
    return ending.status;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed output (with the reason), not a silent death.
    signal(SIGPIPE, SIG_IGN);
    host::CaptureOptions options = host::parseCaptureOptions(argc, argv);
    host::IntroData data = host::loadIntroData(options.kitDir);
    for (const std::string& r : data.refusals) fprintf(stderr, "%s\n", r.c_str());
    if (!data.refusals.empty()) return common::kExitUsage;
    options.machine.dataArea = std::move(data.area);
    options.videoTitle = data.name;

    host::CaptureOutputs outputs(options);
    if (!outputs.open()) {
        fprintf(stderr, "introcap: %s\n", outputs.failure().c_str());
        outputs.abandon();
        return common::kExitOutputFailed;
    }
    emu::MachineOptions machineOptions = options.machine;
    machineOptions.soundKept = outputs.wantSound();  // no synthesis that nobody keeps
    emu::Machine machine(machineOptions, emu::makeOpl2Chip());
    machine.adlib().rawChipOutput(options.rawChipOutput);
    host::ScriptedKeys keys(machine, options.keys);

    return report(run(machine, keys, outputs), options, outputs);
}
