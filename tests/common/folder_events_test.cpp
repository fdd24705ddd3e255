// What a folder watch reports: the saves an editor makes (written and closed,
// or written elsewhere and moved in), by name, and nothing for a file only
// read; a folder that cannot be watched says which and why.
#include "common/folder_events.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir;
    Folder() {
        std::string t = (fs::temp_directory_path() / "folder_events.XXXXXX").string();
        dir = mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(dir); }
    void write(const fs::path& path, const std::string& text) const { std::ofstream(path) << text; }
};

struct Case {
    const char* name;
    std::function<void(const Folder&)> act;
    std::vector<std::string> names;  // what take() then reports
};

TEST(FolderEvents, ReportsTheSavesInTheFolderByName) {
    const Case cases[] = {
        {"written and closed",
         [](const Folder& f) { f.write(f.dir / "song.txt", "order 0\n"); },
         {"song.txt"}},
        {"moved in",
         [](const Folder& f) {
             const fs::path outside = f.dir.string() + ".new";
             f.write(outside, "x");
             fs::rename(outside, f.dir / "logo.png");
         },
         {"logo.png"}},
        {"two files",
         [](const Folder& f) {
             f.write(f.dir / "a", "1");
             f.write(f.dir / "b", "2");
         },
         {"a", "b"}},
        {"only read", [](const Folder& f) { std::ifstream(f.dir / "kept").get(); }, {}},
        {"elsewhere", [](const Folder& f) { f.write(f.dir.string() + ".other", "x"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Folder folder;
        folder.write(folder.dir / "kept", "before the watch");
        common::FolderEvents events(folder.dir.string());
        ASSERT_TRUE(events.ok()) << events.error();
        c.act(folder);
        EXPECT_EQ(events.take(), c.names);
        EXPECT_TRUE(events.take().empty());  // each event once
        fs::remove(folder.dir.string() + ".other");
    }
}

TEST(FolderEvents, AFolderThatCannotBeWatchedSaysWhichAndWhy) {
    const Folder folder;
    const std::string missing = (folder.dir / "missing").string();
    common::FolderEvents events(missing);
    EXPECT_FALSE(events.ok());
    EXPECT_EQ(events.error(), missing + ": No such file or directory");
    EXPECT_TRUE(events.take().empty());
}

}  // namespace
