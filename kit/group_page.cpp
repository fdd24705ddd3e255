/*
 * Makes a group's page out of the player page's files, all in memory. pageFileNames turns the
 * build's list into names for the caller to fetch; groupPage then takes the fetched files, has
 * groupIndexHtml rewrite index.html and adds the program and the data area at the end. Errors are
 * only ever set here, not cleared, so a caller hands in an empty string and tests it afterwards.
 */
#include "kit/group_page.h"

#include <algorithm>

namespace kit {
namespace {

constexpr std::string_view kIndex = "index.html";
constexpr std::string_view kExe = "INTRO.EXE";

// Looks at each input character once, so the ampersands it writes are not escaped again.
std::string escapeHtml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Accepts an empty name; pageFileNames skips those before it asks.
bool safeName(std::string_view name) {
    if (name == "." || name == ".." || name.find('/') != std::string_view::npos) return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::vector<std::string> pageFileNames(std::string_view list, std::string& error) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const size_t end = std::min(list.find('\n'), list.size());
        const std::string_view name = trimmed(list.substr(0, end));
        // A last line without a newline has end equal to the list's size, so the removal is capped
        // there and the loop ends.
        list.remove_prefix(std::min(end + 1, list.size()));
        if (name.empty()) continue;
        if (!safeName(name)) {
            error = "the page's file list names '" + std::string(name) +
                    "', which is not a file of the page's own folder";
            return {};
        }
        names.emplace_back(name);
    }
    // The names are returned even when this sets the error.
    if (std::find(names.begin(), names.end(), kIndex) == names.end())
        error = "the page's file list has no index.html";
    return names;
}

std::string groupIndexHtml(std::string_view html, std::string_view name, std::string& error) {
    const size_t open = html.find("<html");
    // A failed search is passed on as npos, so one test below covers a missing start as well as a
    // missing end.
    const size_t openEnd = open == std::string_view::npos ? open : html.find('>', open);
    const size_t title = html.find("<title>");
    const size_t titleEnd = title == std::string_view::npos ? title : html.find("</title>", title);
    // A title in front of the end of the html tag would make title - openEnd wrap in the copy
    // below.
    if (openEnd == std::string_view::npos || titleEnd == std::string_view::npos ||
        title < openEnd) {
        error = "index.html has no <html> and <title> to name the group's intro in";
        return {};
    }
    // The cut falls just before the tag's closing bracket, so the new attribute lands after those
    // already there.
    std::string out(html.substr(0, openEnd));
    out += " data-area=\"" + std::string(kGroupAreaFile) + "\"";
    out += html.substr(openEnd, title - openEnd);
    out += "<title>" + escapeHtml(name) + " intro";
    out += html.substr(titleEnd);
    return out;
}

// Relies on index.html being among the files, which pageFileNames checks in the list. When error
// is set, files may already hold those that came before index.html.
GroupPage groupPage(std::vector<PageFile> playerFiles, std::string_view name,
                    std::span<const uint8_t> exe, std::span<const uint8_t> area) {
    GroupPage page;
    // The player page's own INTRO.EXE (if the build put one there) is ours.
    std::erase_if(playerFiles,
                  [](const PageFile& f) { return f.name == kExe || f.name == kGroupAreaFile; });
    for (PageFile& f : playerFiles) {
        if (f.name == kIndex) {
            const std::string html(f.bytes.begin(), f.bytes.end());
            const std::string group = groupIndexHtml(html, name, page.error);
            if (!page.error.empty()) return page;
            f.bytes.assign(group.begin(), group.end());
        }
        page.files.push_back(std::move(f));
    }
    page.files.push_back({std::string(kExe), {exe.begin(), exe.end()}});
    page.files.push_back({std::string(kGroupAreaFile), {area.begin(), area.end()}});
    return page;
}

}  // namespace kit
