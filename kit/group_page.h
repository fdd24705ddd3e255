// A group's own player page: the player page's files as the build makes them,
// with the group's INTRO.EXE behind the page's download link, its data area
// beside them (the page fetches it and runs it in place of ours) and an
// index.html that names that area and carries the group's name in its title,
// which the page's cover shows. introkit writes it to a folder; the maker page
// puts it in its release ZIP.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The group's data area, in the page's folder.
inline constexpr std::string_view kGroupAreaFile = "INTRO.DAT";
// The player page's files, one name a line, as the build lists them in the
// page's folder.
inline constexpr std::string_view kPageFileList = "maker/player_files.txt";

struct PageFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The names of a file list (blank lines and surrounding blanks ignored); a
// name that could leave the page's folder (a '/', "..", a control character)
// is refused in `error`.
std::vector<std::string> pageFileNames(std::string_view list, std::string& error);

// The player page's index.html made the group's: `<html ... data-area="INTRO.DAT">`
// and `<title>NAME intro</title>`. "" with `error` when `html` has no <html>
// or <title> element to change (not the player page's).
std::string groupIndexHtml(std::string_view html, std::string_view name, std::string& error);

struct GroupPage {
    std::vector<PageFile> files;  // in the order of the player page's, then INTRO.EXE, the area
    std::string error;
};

// The group's page from the player page's files (index.html among them).
GroupPage groupPage(std::vector<PageFile> playerFiles, std::string_view name,
                    std::span<const uint8_t> exe, std::span<const uint8_t> area);

}  // namespace kit
