/*
 * Turns what CLI11 throws while parsing into printed text and an exit status, so the caller gets
 * control back only after a good command line.
 */
#include "common/command_line.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace common {

void parseCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Both help exceptions derive from CLI::ParseError, so their handlers have to stand before
        // the general one; otherwise --help would end as a usage error.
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
    // CLI11 reads an empty result as acceptance and any other text as the complaint. The object is
    // static because callers are handed a reference to it.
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

}  // namespace common
