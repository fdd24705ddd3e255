// The asset packer seen from outside: its two outputs are written together or
// not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/exit_status.h"
#include "tests/support/outside.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    const char* arguments;  // {dir} is the test's folder, which holds old.cpp
    int status;
    const char* says;
};

const Case kCases[] = {
    {"ReportCannotBeWritten", "--cpp {dir}/old.cpp --report {dir}/none/r.txt",
     common::kExitOutputFailed, "cannot write {dir}/none/r.txt: No such file or directory"},
    {"ReportIsAFolder", "--cpp {dir}/old.cpp --report {dir}", common::kExitOutputFailed,
     "cannot write {dir}: Is a directory"},
    {"BothToStandardOutput", "--cpp - --report -", common::kExitUsage,
     "--cpp and --report both write standard output"},
    {"BothToOneFile", "--cpp {dir}/old.cpp --report {dir}/../{base}/old.cpp", common::kExitUsage,
     "--cpp and --report both write"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Assetpack : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("assetpack-test-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "old.cpp") << "old";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string expand(std::string text) const {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"{dir}", dir_.string()},
              {"{base}", dir_.filename().string()}}) {
            for (size_t p; (p = text.find(key)) != std::string::npos;)
                text.replace(p, key.size(), value);
        }
        return text;
    }
    fs::path dir_;
};

TEST_P(Assetpack, WritesBothOrNeither) {
    const test::Ran r = test::run(std::string(ASSETPACK_PATH) + " " + expand(GetParam().arguments));
    EXPECT_EQ(r.status, GetParam().status) << r.output;
    EXPECT_NE(r.output.find(expand(GetParam().says)), std::string::npos) << r.output;
    std::ifstream old(dir_ / "old.cpp");
    std::stringstream bytes;
    bytes << old.rdbuf();
    EXPECT_EQ(bytes.str(), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "nothing else is left";
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Assetpack, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
