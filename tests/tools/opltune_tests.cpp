// The test-tune renderer seen from outside: its command line, its outputs and
// its exit statuses.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/exit_status.h"
#include "tests/support/outside.h"

namespace {

namespace fs = std::filesystem;

using test::Ran;
using test::run;

struct Case {
    const char* name;
    const char* arguments;  // {dir} is the test's folder
    int status;
    const char* says;
    const char* writes;  // the file it leaves in {dir}, or ""
};

const Case kCases[] = {
    {"Resampled", "{dir}/t.wav --rate 22050", 0, "t.wav: 16.5 s at 22050 Hz, 278 register writes",
     "t.wav"},
    {"WithCapture", "{dir}/t.wav --dro {dir}/t.dro", 0, "register writes", "t.dro"},
    {"RateTooLow", "{dir}/t.wav --rate 100", common::kExitUsage,
     "--rate: Value 100 not in range 8000 to 192000", ""},
    {"RateNotANumber", "{dir}/t.wav --rate fast", common::kExitUsage, "--rate", ""},
    {"EmptyOutput", "''", common::kExitUsage, "wants a value, not an empty string", ""},
    {"UnknownOption", "{dir}/t.wav --loud", common::kExitUsage, "--loud", ""},
    {"FolderMissing", "{dir}/none/t.wav", common::kExitOutputFailed, "cannot write", ""},
    // Both outputs or neither: a capture that cannot be written leaves no WAV.
    {"CaptureFolderMissing", "{dir}/t.wav --dro {dir}/none/t.dro", common::kExitOutputFailed,
     "opltune: cannot write {dir}/none/t.dro: No such file or directory", ""},
    {"FolderAsOutput", "{dir}", common::kExitOutputFailed,
     "opltune: cannot write {dir}: Is a directory", ""},
    {"SameFileTwice", "{dir}/t.wav --dro {dir}/t.wav", common::kExitUsage,
     "OUT.wav and --dro both write {dir}/t.wav", ""},
    {"WavOnTheSummarysStream", "-", common::kExitUsage,
     "OUT.wav and the summary both write standard output", ""},
};

class Opltune : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("opltune-test-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(Opltune, ExitsAndSays) {
    std::string arguments = GetParam().arguments;
    for (size_t p; (p = arguments.find("{dir}")) != std::string::npos;)
        arguments.replace(p, 5, dir_.string());
    std::string says = GetParam().says;
    for (size_t p; (p = says.find("{dir}")) != std::string::npos;)
        says.replace(p, 5, dir_.string());
    const Ran r = run(std::string(OPLTUNE_PATH) + " " + arguments);
    EXPECT_EQ(r.status, GetParam().status) << r.output;
    EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
    if (*GetParam().writes) {
        EXPECT_GT(fs::file_size(dir_ / GetParam().writes), 500u);
    } else {
        EXPECT_TRUE(fs::is_empty(dir_)) << "nothing is written";
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Opltune, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
