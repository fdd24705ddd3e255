/*
 * Runs a program's options through CLI11 and supplies the checks they share. A validator's
 * function returns an empty string to accept a value and the complaint to refuse it; CLI11 throws
 * the complaint as a ParseError, which parseCommandLine() prints before it exits. So
 * parseCommandLine() returns only when the command line was good and the program is to run.
 */
#include "common/command_line.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>

namespace common {

void parseCommandLine(CLI::App& app, int argc, char** argv) {
    // INTRO_VERSION is the project's version, given by the build.
    app.set_version_flag("--version", app.get_name() + " " + INTRO_VERSION,
                         "print the program's name and version and exit");
    // CLI11 reports help and version requests as exceptions derived from ParseError too, so their
    // handlers must stand before the general one, which exits with kExitUsage.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion& e) {
        printf("%s\n", e.what());
        exit(0);
    } catch (const CLI::CallForHelp&) {
        fputs(app.help().c_str(), stdout);
        exit(0);
    } catch (const CLI::CallForAllHelp&) {
        fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        exit(0);
    } catch (const CLI::ParseError& e) {
        fprintf(stderr, "%s: %s\n(%s --help lists the options)\n", app.get_name().c_str(), e.what(),
                app.get_name().c_str());
        exit(kExitUsage);
    }
}

const CLI::Validator& notEmpty() {
    static const CLI::Validator validator(
        [](std::string& value) {
            return value.empty() ? std::string("wants a value, not an empty string")
                                 : std::string();
        },
        "", "NOT EMPTY");
    return validator;
}

const CLI::Validator& directoryOrMissing() {
    static const CLI::Validator validator(
        [](std::string& value) {
            struct stat st;
            if (stat(value.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
                return value + " is not a folder";
            }
            return std::string();
        },
        "DIR", "DIRECTORY OR MISSING");
    return validator;
}

namespace {

std::string shortNumber(double value) {
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

// With low 0, high 10, aboveLow and `of` " of seconds", the refusal of 0 reads "wants a number of
// seconds above 0, at most 10, not 0", and the range shows as "(0 - 10]". `of` brings its own
// leading space. The lambda copies what it needs, since the validator outlives this call.
CLI::Validator finiteNumber(double low, double high, bool aboveLow, const std::string& of) {
    const std::string range =
        (aboveLow ? "above " : "from ") + shortNumber(low) + ", at most " + shortNumber(high);
    return CLI::Validator(
        [=](std::string& text) {
            double value = 0;
            const bool number = CLI::detail::lexical_cast(text, value) && std::isfinite(value);
            const bool inRange = number && (aboveLow ? value > low : value >= low) && value <= high;
            return inRange ? std::string() : "wants a number" + of + " " + range + ", not " + text;
        },
        (aboveLow ? "(" : "[") + shortNumber(low) + " - " + shortNumber(high) + "]");
}

// {0, 4} gives "Exit status: 0 done, or the intro ended after Escape; 4 the emulated PC met a
// fault."; a number not in the table adds nothing.
std::string exitStatusHelp(std::initializer_list<int> statuses) {
    std::string text = "Exit status:";
    const char* separator = " ";
    for (const int status : statuses) {
        for (const ExitStatus& e : kExitStatuses) {
            if (e.status != status) continue;
            text += separator + std::to_string(status) + " " + e.meaning;
            separator = "; ";
        }
    }
    return text + ".";
}

void refuseSharedOutputs(const std::vector<NamedOutput>& outputs) {
    const std::string shared = sharedOutput(outputs);
    // ValidationError is a ParseError, so from an app's callback it reaches parseCommandLine()'s
    // last handler.
    if (!shared.empty()) throw CLI::ValidationError(shared + "; give each its own file");
}

}  // namespace common
