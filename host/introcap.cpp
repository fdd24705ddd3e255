// introcap: the intro on the emulated PC, headless, in deterministic virtual
// time. Drives it with a script of key events and writes what a person or a
// peer could observe: frames, standard output, exit code, OPL register writes,
// sound and a summary of the machine's state.
#include <signal.h>
#include <stdio.h>

#include <map>
#include <string>

#include "common/exit_status.h"
#include "host/capture/capture_options.h"
#include "host/capture/capture_outputs.h"
#include "host/capture/summary.h"
#include "host/program.h"
#include "intro/main.h"
#include "pc/emu/machine.h"

namespace {

// Puts the script's key events on the machine: those at a time now, those at
// a retrace count when that retrace begins (onRetrace asks for them).
class KeyEvents {
  public:
    KeyEvents(emu::Machine& machine, const host::KeyScript& script) : machine_(machine) {
        for (const auto& e : script.events) {
            if (e.atRetrace) {
                byRetrace_.emplace(e.retrace, e);
            } else {
                host::KeyEvent later = e;
                later.delay += e.time;
                apply(later);
            }
        }
    }

    void atRetrace(uint64_t n) {
        auto [first, last] = byRetrace_.equal_range(n);
        for (auto it = first; it != last; ++it) apply(it->second);
    }

  private:
    void apply(const host::KeyEvent& e) {
        emu::Machine& m = machine_;
        m.schedule(m.now() + e.delay, [&m, e] {
            if (e.action == host::KeyEvent::Action::press) {
                m.keyboard().press(e.key, m.now());
            } else {
                m.keyboard().release(e.key, m.now());
            }
        });
    }

    emu::Machine& machine_;
    std::multimap<uint64_t, host::KeyEvent> byRetrace_;
};

struct Run {
    emu::Machine::RunResult result;
    std::string machineState;  // at the program's end, for the summary
};

// Runs the intro to its end, the time limit or the first output that fails.
Run run(emu::Machine& machine, KeyEvents& keys, host::CaptureOutputs& outputs) {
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
    switch (result.end) {
        case emu::Machine::RunResult::End::exited:
            return result.exitCode;
        case emu::Machine::RunResult::End::faulted:
            fprintf(stderr, "introcap: the machine stopped: %s\n", result.fault.c_str());
            return common::kExitMachineFault;
        default:
            fprintf(stderr, "introcap: the intro did not end within %g seconds\n",
                    options.maxSeconds);
            return common::kExitDidNotEnd;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed output (exit 1, with the reason), not a silent death.
    signal(SIGPIPE, SIG_IGN);
    const host::CaptureOptions options = host::parseCaptureOptions(argc, argv);

    host::CaptureOutputs outputs(options);
    if (!outputs.open()) {
        fprintf(stderr, "introcap: %s\n", outputs.failure().c_str());
        outputs.abandon();
        return common::kExitOutputFailed;
    }
    emu::MachineOptions machineOptions = options.machine;
    machineOptions.soundKept = outputs.wantSound();  // no synthesis that nobody keeps
    emu::Machine machine(machineOptions, host::makeOplChip());
    KeyEvents keys(machine, options.keys);

    return report(run(machine, keys, outputs), options, outputs);
}
