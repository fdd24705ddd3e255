// A temporary folder and the files published in it go when a signal stops
// the program; a folder that holds anything else stays, with just that.
#include "common/temporaries.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The names under `dir`, the temporary folder's own given as "FOLDER".
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        std::string name = fs::relative(e.path(), dir).string();
        const size_t slash = name.find('/');
        name = "FOLDER" + (slash == std::string::npos ? "" : name.substr(slash));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Case {
    const char* what;
    int signal;
    const char* other;              // a file written there but not published
    std::vector<std::string> left;  // what the stopped program leaves
};

TEST(Temporaries, AStoppedProgramTakesItsFolderWithIt) {
    const Case cases[] = {
        {"terminated", SIGTERM, nullptr, {}},
        {"interrupted", SIGINT, nullptr, {}},
        {"hung up, a file withdrawn", SIGHUP, "withdrawn", {"FOLDER", "FOLDER/withdrawn"}},
        {"terminated, a file not its own", SIGTERM, "stray", {"FOLDER", "FOLDER/stray"}},
    };
    for (const Case& c : cases) {
        std::string t = (fs::temp_directory_path() / "temporaries.XXXXXX").string();
        const fs::path dir = mkdtemp(t.data());
        const pid_t child = fork();
        if (child == 0) {
            std::string made;
            if (!common::temporaries::createFolder(dir.string(), "page", made)) _exit(2);
            for (const char* name : {"index.html", "intro.wasm", "withdrawn"}) {
                common::temporaries::remember(made + "/" + name);
            }
            for (const char* name : {"index.html", "intro.wasm"}) {
                std::ofstream(made + "/" + name) << name;
            }
            common::temporaries::forget(made + "/withdrawn");
            if (c.other) std::ofstream(made + "/" + c.other) << "kept";
            raise(c.signal);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.what << status;
        EXPECT_EQ(listing(dir), c.left) << c.what;
        fs::remove_all(dir);
    }
}

}  // namespace
