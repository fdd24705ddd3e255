// `introkit build --web OUTDIR`: the group's player page in a folder, ready to
// serve (kit/group_page.h says what it holds).
//
// The player page's files are those the build makes in build/web and
// `cmake --install` puts in PREFIX/share/intro/web: introkit looks for them
// beside itself, first where it is installed (../share/intro/web from its
// bin/), then in the build tree it was built in (build/web from
// build/tools/introkit/). A folder is the page when it holds the build's
// list of the page's files (maker/player_files.txt).
//
// The page is written into a new folder beside OUTDIR and renamed into place
// when it is whole, so OUTDIR is never half a page. OUTDIR may be new, an
// empty folder, or a page introkit wrote before (it holds nothing but the
// page's files, and its index.html names the data area), which is replaced
// whole; anything else is refused and left as it is. The new folder is named
// as common/temporaries.h names temporary files (.OUTDIR.introkit-PID.XXXXXX):
// one that a killed run left is removed by the next run that writes beside it.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <vector>

#include "kit/group_page.h"

namespace introkit {

// What stands at OUTDIR: nothing (or an empty folder) to rename over, or a
// page introkit wrote to exchange with.
enum class PageTarget { fresh, ourPage };

struct WebPage {
    std::string playerPage;  // the folder its files came from
    std::vector<kit::PageFile> files;
    PageTarget target = PageTarget::fresh;
};

// The group's page for `name`, read from the player page's files and checked
// against what stands at `outDir`, before anything is written. False with
// `error` (one line) when the page's files are not found or unusable, or
// OUTDIR is refused.
bool prepareWebPage(const std::string& outDir, const std::string& name,
                    std::span<const uint8_t> exe, std::span<const uint8_t> area, WebPage& page,
                    std::string& error);

// Writes the page into a new folder beside `outDir` and puts it in place.
bool writeWebPage(const WebPage& page, const std::string& outDir, std::string& error);

}  // namespace introkit
