#include "tools/introkit/web_page.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "common/input_file.h"
#include "common/output_file.h"
#include "common/temporaries.h"
#include "kit/group_page.h"

namespace introkit {
namespace fs = std::filesystem;
namespace {

// Far more than any file of the page (intro.wasm is a few hundred KB).
constexpr size_t kLargestPageFile = 64 * 1024 * 1024;
constexpr size_t kLargestFileList = 64 * 1024;

std::string selfFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    return fs::path(path).parent_path().string();
}

bool isPlayerPage(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / kit::kPageFileList, ec);
}

// The page's file names as its folder's list gives them.
bool readList(const std::string& pageDir, std::vector<std::string>& names, std::string& error) {
    std::string list;
    const std::string path = pageDir + "/" + std::string(kit::kPageFileList);
    if (!common::readFile(path, kLargestFileList, list, error, "more than a list of files")) {
        return false;
    }
    names = kit::pageFileNames(list, error);
    if (!error.empty()) error = path + ": " + error;
    return error.empty();
}

bool readPage(const std::string& pageDir, const std::vector<std::string>& names,
              std::vector<kit::PageFile>& files, std::string& error) {
    for (const std::string& name : names) {
        std::string bytes;
        if (!common::readFile(pageDir + "/" + name, kLargestPageFile, bytes, error,
                              "more than any file of the player page")) {
            return false;
        }
        files.push_back({name, {bytes.begin(), bytes.end()}});
    }
    return true;
}

// What stands at OUTDIR; false, with `error`, for anything to leave alone.
bool targetOf(const std::string& outDir, const std::vector<kit::PageFile>& page, PageTarget& target,
              std::string& error) {
    struct stat st {};
    target = PageTarget::fresh;
    if (lstat(outDir.c_str(), &st) != 0) return true;
    if (!S_ISDIR(st.st_mode)) {
        error = outDir +
                " exists and is not a folder; the page is written only into a new or "
                "empty folder, or over a page introkit wrote";
        return false;
    }
    std::error_code ec;
    bool any = false, indexNamesArea = false;
    for (const fs::directory_entry& e : fs::directory_iterator(outDir, ec)) {
        any = true;
        const std::string name = e.path().filename().string();
        const bool known = std::any_of(page.begin(), page.end(),
                                       [&](const kit::PageFile& f) { return f.name == name; });
        if (!known || !e.is_regular_file(ec) || e.is_symlink(ec)) {
            error = outDir + " holds " + name +
                    ", which is no file of a page introkit writes: it is left as it is; give a "
                    "new or empty folder, or a page introkit wrote";
            return false;
        }
        if (name == "index.html") {
            std::string html, unread;
            indexNamesArea = common::readFile(e.path().string(), kLargestPageFile, html, unread) &&
                             html.find("data-area=\"" + std::string(kit::kGroupAreaFile) + "\"") !=
                                 std::string::npos;
        }
    }
    if (ec) {
        error = "cannot read the folder " + outDir + ": " + ec.message();
        return false;
    }
    if (any && !indexNamesArea) {
        error = outDir +
                " is not a page introkit wrote (its index.html names no data area): it "
                "is left as it is";
        return false;
    }
    if (any) target = PageTarget::ourPage;
    return true;
}

// OUTDIR's own name and the folder it is in ("out/" is "out" in ".").
fs::path folderOf(const std::string& outDir) {
    fs::path out = fs::path(outDir).lexically_normal();
    if (!out.has_filename()) out = out.parent_path();
    return out.has_parent_path() ? out.parent_path() : fs::path(".");
}

// A new folder beside OUTDIR, readable as a served folder should be, and
// removed with what is written into it if a signal stops the run (or by the
// next run here, if this one is killed outright).
std::string newFolderBeside(const std::string& outDir, std::string& error) {
    fs::path out = fs::path(outDir).lexically_normal();
    if (!out.has_filename()) out = out.parent_path();
    const fs::path parent = folderOf(outDir);
    std::string made;
    if (!common::temporaries::createFolder(parent.string(), out.filename().string(), made)) {
        error = "cannot make a folder beside " + outDir + ": " + strerror(errno);
        return {};
    }
    const mode_t mask = umask(0);
    umask(mask);
    chmod(made.c_str(), 0777 & ~mask);
    return made;
}

// The page's files in `dir`, published for removal with it, and withdrawn.
void publishFiles(const std::string& dir, const std::vector<kit::PageFile>& files) {
    for (const kit::PageFile& f : files) common::temporaries::remember(dir + "/" + f.name);
}
void withdrawFiles(const std::string& dir, const std::vector<kit::PageFile>& files) {
    for (const kit::PageFile& f : files) common::temporaries::forget(dir + "/" + f.name);
    common::temporaries::forget(dir);
}

bool writeFiles(const std::string& dir, const std::vector<kit::PageFile>& files,
                std::string& error) {
    std::vector<std::pair<std::string, std::string_view>> outputs;
    outputs.reserve(files.size());
    for (const kit::PageFile& f : files) {
        outputs.emplace_back(
            dir + "/" + f.name,
            std::string_view(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()));
    }
    return common::writeWholeFiles(outputs, error);
}

// Puts the whole new page at OUTDIR: a rename over nothing or an empty
// folder, or an exchange with the earlier page, which is then removed.
bool place(const std::string& made, const std::string& outDir, PageTarget target,
           std::string& error) {
    if (target == PageTarget::fresh) {
        if (rename(made.c_str(), outDir.c_str()) == 0) return true;
        error = "cannot put the page at " + outDir + ": " + strerror(errno);
        return false;
    }
    if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, outDir.c_str(), RENAME_EXCHANGE) != 0) {
        error = "cannot put the page in place of the one at " + outDir + ": " + strerror(errno);
        return false;
    }
    std::error_code ec;
    fs::remove_all(made, ec);  // the earlier page, now under the new folder's name
    return true;
}

}  // namespace

namespace {

std::string findPlayerPage(std::string& error) {
    const fs::path self = selfFolder();
    std::string looked;
    for (const char* relative : {INTRO_KIT_INSTALLED_PAGE, INTRO_KIT_BUILT_PAGE}) {
        const fs::path dir = (self / relative).lexically_normal();
        if (isPlayerPage(dir)) return dir.string();
        looked += (looked.empty() ? "" : " and ") + dir.string();
    }
    error = "the player page's files are not found: looked in " + looked +
            " (cmake --install puts them in PREFIX/share/intro/web, beside bin/introkit; a build "
            "with emscripten makes them in build/web)";
    return {};
}

}  // namespace

bool prepareWebPage(const std::string& outDir, const std::string& name,
                    std::span<const uint8_t> exe, std::span<const uint8_t> area, WebPage& page,
                    std::string& error) {
    page.playerPage = findPlayerPage(error);
    if (page.playerPage.empty()) return false;
    std::vector<std::string> names;
    std::vector<kit::PageFile> player;
    if (!readList(page.playerPage, names, error) ||
        !readPage(page.playerPage, names, player, error)) {
        return false;
    }
    kit::GroupPage group = kit::groupPage(std::move(player), name, exe, area);
    if (!group.error.empty()) {
        error = page.playerPage + "/index.html: " + group.error;
        return false;
    }
    page.files = std::move(group.files);
    return targetOf(outDir, page.files, page.target, error);
}

bool writeWebPage(const WebPage& page, const std::string& outDir, std::string& error) {
    const std::string made = newFolderBeside(outDir, error);
    if (made.empty()) return false;
    // After an exchange the folder holds the earlier page, whose files are
    // among the new page's names (anything else was refused), so a signal
    // at any point removes what this run made or replaced and no more.
    publishFiles(made, page.files);
    const bool placed =
        writeFiles(made, page.files, error) && place(made, outDir, page.target, error);
    if (placed) {
        common::syncFolder(folderOf(outDir).string());
    } else {
        std::error_code ec;
        fs::remove_all(made, ec);
    }
    withdrawFiles(made, page.files);
    return placed;
}

}  // namespace introkit
