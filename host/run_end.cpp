#include "host/run_end.h"

#include <math.h>
#include <stdio.h>

#include "common/exit_status.h"

namespace host {

namespace {

using End = emu::Machine::RunResult::End;

// The status of each way a run can end but the intro's own exit, which gives
// the intro's code.
struct EndStatus {
    End end;
    int status;
};
constexpr EndStatus kEndStatuses[] = {
    {End::faulted, common::kExitMachineFault},
    {End::halted, common::kExitDidNotEnd},
    {End::returned, common::kExitDidNotEnd},
};

int statusOf(End end) {
    for (const EndStatus& e : kEndStatuses) {
        if (e.end == end) return e.status;
    }
    return common::kExitDidNotEnd;
}

}  // namespace

RunEnding runEnding(const emu::Machine::RunResult& result, double timeLimitSeconds) {
    switch (result.end) {
        case End::exited:
            return {result.exitCode, ""};
        case End::faulted:
            return {statusOf(result.end), "the emulated PC stopped: " + result.fault};
        default: {
            if (!isfinite(timeLimitSeconds)) {
                return {statusOf(result.end), "the intro was stopped before its end"};
            }
            char line[96];
            snprintf(line, sizeof line, "the intro did not end within %g seconds",
                     timeLimitSeconds);
            return {statusOf(result.end), line};
        }
    }
}

}  // namespace host
