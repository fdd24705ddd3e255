// introkit: a group's intro from one folder of sources, with no compiler.
//
//   introkit check DIR        every rule of every source; nothing written
//   introkit build DIR [--exe OUT.EXE] [--web OUTDIR] [--data OUT.BIN] [--video OUT.mp4]
//                      [--wav OUT.wav]
//   introkit run DIR          the intro in a window
//   introkit new DIR --name NAME [--tagline T] [--colours SCHEME]
//
// Exit status (common/exit_status.h): 0 done, 1 an output could not be
// written, 2 bad options or a refused source (each refusal as
// FILE:LINE[:COL]: rule on standard error).
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/input_file.h"
#include "common/output_file.h"
#include "kit/exe_writer.h"
#include "kit/new_folder.h"
#include "kit/shipped_song.h"
#include "kit/stock.h"
#include "tools/artwork/palette.h"
#include "tools/introkit/folder.h"
#include "tools/introkit/recording.h"
#include "tools/introkit/web_page.h"

namespace {

struct BuildOptions {
    std::string dir;
    std::string exe;
    std::string web;
    std::string data;
    std::string stock;
    std::string video;
    std::string wav;
};

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (common::writeWholeFile(path, std::string(bytes.begin(), bytes.end()), error)) return true;
    fprintf(stderr, "introkit: %s\n", error.c_str());
    return false;
}

int refuse(const std::string& line) {
    fprintf(stderr, "%s\n", line.c_str());
    return common::kExitUsage;
}

// The folder's data area, or the refusals on standard error.
bool dataAreaOfFolder(const std::string& dir, kit::AreaResult& area, kit::Settings& settings) {
    const kit::CheckedSources checked = introkit::checkFolder(dir);
    for (const std::string& r : checked.refusals) fprintf(stderr, "%s\n", r.c_str());
    if (!checked.refusals.empty()) return false;
    area = kit::dataAreaOf(checked);
    settings = checked.settings;
    if (area.error.empty()) return true;
    fprintf(stderr, "%s: %s\n", dir.c_str(), area.error.c_str());
    return false;
}

std::vector<uint8_t> stockBytes(const std::string& path, std::string& error) {
    if (path.empty()) {
        const std::span<const uint8_t> stock = kit::stockIntroExe();
        if (stock.empty()) error = "this introkit was built without INTRO.EXE; give --stock";
        return {stock.begin(), stock.end()};
    }
    std::string bytes;
    if (!common::readFile(path, 0x20000, bytes, error, "more than any DOS program of ours"))
        return {};
    return {bytes.begin(), bytes.end()};
}

void printSizes(const std::string& name, const kit::ExeResult& exe, const kit::AreaResult& area) {
    printf("%s: %zu bytes; data area %zu of %u bytes:", name.c_str(), exe.exe.size(),
           area.area.size(), exe.layout.areaRoom);
    for (const kit::PartSize& p : area.parts) {
        if (p.bytes == p.stored) {
            printf(" %s %zu", p.name.c_str(), p.bytes);
        } else {
            printf(" %s %zu packed to %zu", p.name.c_str(), p.bytes, p.stored);
        }
    }
    printf("\n");
}

// The folder's INTRO.EXE, or the status of the refusal.
int makeExe(const BuildOptions& o, const kit::AreaResult& area, kit::ExeResult& exe) {
    std::string error;
    const std::vector<uint8_t> stock = stockBytes(o.stock, error);
    if (stock.empty()) return refuse("introkit: " + error);
    exe = kit::writeExe(stock, area.area);
    if (!exe.error.empty()) return refuse(o.dir + ": " + exe.error);
    return 0;
}

int build(const BuildOptions& o) {
    kit::AreaResult area;
    kit::Settings settings;
    if (!dataAreaOfFolder(o.dir, area, settings)) return common::kExitUsage;
    kit::ExeResult exe;
    if (!o.exe.empty() || !o.web.empty()) {
        if (const int status = makeExe(o, area, exe); status != 0) return status;
    }
    // Every refusal before the first output is written.
    introkit::WebPage page;
    std::string error;
    if (!o.web.empty() &&
        !introkit::prepareWebPage(o.web, settings.name, exe.exe, area.area, page, error)) {
        return refuse("introkit: " + error);
    }
    if (!o.exe.empty()) {
        if (!write(o.exe, exe.exe)) return common::kExitOutputFailed;
        printSizes(o.exe, exe, area);
    }
    if (!o.web.empty()) {
        if (!introkit::writeWebPage(page, o.web, error)) {
            fprintf(stderr, "introkit: %s\n", error.c_str());
            return common::kExitOutputFailed;
        }
        printf("%s: %s's page from %s; serve the folder and open index.html\n", o.web.c_str(),
               settings.name.c_str(), page.playerPage.c_str());
    }
    if (!o.data.empty() && !write(o.data, area.area)) return common::kExitOutputFailed;
    if (!o.video.empty() || !o.wav.empty()) {
        return introkit::record(area.area, settings, o.video, o.wav);
    }
    return 0;
}

int check(const std::string& dir) {
    const kit::CheckedSources checked = introkit::checkFolder(dir);
    for (const std::string& r : checked.refusals) fprintf(stderr, "%s\n", r.c_str());
    if (!checked.refusals.empty()) return common::kExitUsage;
    const kit::AreaResult area = kit::dataAreaOf(checked);
    if (!area.error.empty()) return refuse(dir + ": " + area.error);
    printf("%s: every source keeps its rules; data area %zu bytes\n", dir.c_str(),
           area.area.size());
    return 0;
}

int run(const std::string& dir, const char* self) {
    kit::AreaResult area;
    kit::Settings settings;
    if (!dataAreaOfFolder(dir, area, settings)) return common::kExitUsage;
    return introkit::runWindow(dir, self);
}

struct NewOptions {
    std::string dir;
    std::string name;
    std::string tagline = "PRESENTS";
    std::string colours = "classic";
};

// A folder that holds anything is left alone: a new one never overwrites.
// Returns "" when DIR is a new, empty folder, else why it cannot be one.
std::string newEmptyFolder(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
        if (mkdir(dir.c_str(), 0777) == 0) return "";
        return "cannot make " + dir + ": " + strerror(errno);
    }
    if (S_ISDIR(st.st_mode) && rmdir(dir.c_str()) == 0) {
        if (mkdir(dir.c_str(), 0777) == 0) return "";
        return "cannot make " + dir + ": " + strerror(errno);
    }
    return dir + " exists and is not an empty folder; a new one is made only where there is none";
}

int makeFolder(const NewOptions& o) {
    const std::span<const uint8_t> song = kit::shippedSongSource();
    const kit::NewFolder folder =
        kit::newFolder(o.name, o.tagline, o.colours, std::string(song.begin(), song.end()));
    if (!folder.error.empty()) return refuse("introkit: " + folder.error);
    const std::string folderFault = newEmptyFolder(o.dir);
    if (!folderFault.empty()) return refuse("introkit: " + folderFault);
    for (const kit::FolderFile& f : folder.files) {
        if (!write(o.dir + "/" + f.name, f.bytes)) return common::kExitOutputFailed;
    }
    printf("%s: the sources of %s's intro; edit them, then introkit run %s\n", o.dir.c_str(),
           o.name.c_str(), o.dir.c_str());
    return 0;
}

CLI::App* addBuildCommand(CLI::App& app, BuildOptions& b) {
    CLI::App* buildCommand =
        app.add_subcommand("build", "the intro of a folder in the forms asked for");
    buildCommand->add_option("DIR", b.dir, "the folder")->required()->check(common::notEmpty());
    buildCommand->add_option("--exe", b.exe, "INTRO.EXE for DOS")->check(common::notEmpty());
    buildCommand
        ->add_option("--web", b.web,
                     "the group's player page, ready to serve: a new or empty folder, or a page "
                     "introkit wrote before (replaced whole); made from the player page's files "
                     "installed in PREFIX/share/intro/web beside bin/, or those of the build tree "
                     "(build/web)")
        ->check(common::notEmpty());
    buildCommand->add_option("--video", b.video, "a recording with sound (MP4)")
        ->check(common::notEmpty());
    buildCommand->add_option("--wav", b.wav, "the sound of a recording (WAV)")
        ->check(common::notEmpty());
    buildCommand->add_option("--data", b.data, "the packed data area alone")
        ->check(common::notEmpty());
    buildCommand
        ->add_option("--stock", b.stock,
                     "the stock INTRO.EXE to write into (default: the kit's own)")
        ->check(common::notEmpty());
    return buildCommand;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    CLI::App app(
        "A group's intro from one folder of sources: INTRO.EXE, its web page, recordings and "
        "the window.",
        "introkit");
    app.require_subcommand(1);
    app.footer(
        "The group's own player page (build's --web OUTDIR), ready to serve: the player\n"
        "page's files with the group's data area (INTRO.DAT), its name in the title and on\n"
        "the cover, and its INTRO.EXE behind the download link. OUTDIR must be new, empty,\n"
        "or a page introkit wrote before (replaced whole). The player page's files are\n"
        "taken from PREFIX/share/intro/web beside the installed bin/introkit, else from\n"
        "the build tree introkit was built in (build/web).\n"
        "introkit build --help lists every option of a build.\n"
        "A refused source is reported as FILE:LINE[:COL]: rule.\n" +
        common::exitStatusHelp({common::kExitDone, common::kExitUsage, common::kExitDidNotEnd,
                                common::kExitMachineFault, common::kExitOutputFailed}));

    std::string checkDir;
    CLI::App* checkCommand =
        app.add_subcommand("check", "check every source of a folder, write nothing");
    checkCommand->add_option("DIR", checkDir, "the folder")->required()->check(common::notEmpty());

    BuildOptions b;
    CLI::App* buildCommand = addBuildCommand(app, b);

    std::string runDir;
    CLI::App* runCommand = app.add_subcommand("run", "show the intro of a folder in a window");
    runCommand->add_option("DIR", runDir, "the folder")->required()->check(common::notEmpty());

    NewOptions n;
    CLI::App* newCommand = app.add_subcommand("new", "a folder of sources for a group's intro");
    newCommand->add_option("DIR", n.dir, "the folder to make")
        ->required()
        ->check(common::notEmpty());
    newCommand->add_option("--name", n.name, "the group's name, drawn as the logo")->required();
    newCommand->add_option("--tagline", n.tagline, "the line under the name (\"\" for none)")
        ->capture_default_str();
    newCommand->add_option("--colours", n.colours, "the colour scheme: " + artwork::schemeNames())
        ->capture_default_str();

    common::parseCommandLine(app, argc, argv);
    if (*newCommand) return makeFolder(n);
    if (*checkCommand) return check(checkDir);
    if (*buildCommand) return build(b);
    if (*runCommand) return run(runDir, argv[0]);
    return common::kExitUsage;
}
