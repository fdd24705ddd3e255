// The group's own player page: the player page's files with the group's
// INTRO.EXE, its data area and an index.html that names both.
#include "kit/group_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kIndex =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>BROVEN intro</title>\n</head>\n"
    "<body><a id=\"download\" href=\"INTRO.EXE\" download>INTRO.EXE</a></body>\n</html>\n";

std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(GroupPage, IndexNamesTheAreaAndTheGroup) {
    struct Case {
        const char* name;
        std::string html;
        std::string expected;  // "" = refused
    };
    const Case cases[] = {
        {"NIGHTFALL", kIndex,
         "<!DOCTYPE html>\n<html lang=\"en\" data-area=\"INTRO.DAT\">\n<head>\n"
         "<title>NIGHTFALL intro</title>\n</head>\n"
         "<body><a id=\"download\" href=\"INTRO.EXE\" download>INTRO.EXE</a></body>\n</html>\n"},
        {"A&B \"<X>\"", "<html><title>x</title></html>",
         "<html data-area=\"INTRO.DAT\"><title>A&amp;B &quot;&lt;X&gt;&quot; intro</title></html>"},
        {"NO TITLE", "<html lang=\"en\"><head></head></html>", ""},
        {"NO HTML", "<title>x</title>", ""},
        {"TITLE NOT CLOSED", "<html><title>x", ""},
        {"TITLE BEFORE HTML", "<title>x</title><html>", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string html = kit::groupIndexHtml(c.html, c.name, error);
        EXPECT_EQ(html, c.expected) << c.name;
        EXPECT_EQ(error.empty(), !c.expected.empty()) << c.name << ": " << error;
    }
}

TEST(GroupPage, TheFileListNamesOnlyFilesOfThePagesFolder) {
    struct Case {
        const char* list;
        std::vector<std::string> names;
        const char* error;  // part of it; "" = none
    };
    const Case cases[] = {
        {"index.html\npage.js\n\n  intro.wasm \r\n", {"index.html", "page.js", "intro.wasm"}, ""},
        {"index.html\n../secret\n", {}, "'../secret'"},
        {"index.html\n/etc/passwd\n", {}, "'/etc/passwd'"},
        {"index.html\n..\n", {}, "'..'"},
        {"index.html\na\tb\n", {}, "not a file of the page's own folder"},
        {"page.js\n", {"page.js"}, "no index.html"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(kit::pageFileNames(c.list, error), c.names) << c.list;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.list << ": " << error;
        } else {
            EXPECT_EQ(error, "") << c.list;
        }
    }
}

TEST(GroupPage, TheGroupsExeAndAreaReplaceOurs) {
    const std::vector<kit::PageFile> player = {
        {"index.html", bytes(kIndex)},
        {"INTRO.EXE", bytes("ours")},
        {"page.js", bytes("js")},
    };
    const kit::GroupPage page = kit::groupPage(player, "NIGHTFALL", bytes("MZ group"), bytes("IK"));
    ASSERT_EQ(page.error, "");
    std::vector<std::string> names;
    for (const kit::PageFile& f : page.files) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"index.html", "page.js", "INTRO.EXE", "INTRO.DAT"}));
    EXPECT_EQ(page.files[1].bytes, bytes("js"));
    EXPECT_EQ(page.files[2].bytes, bytes("MZ group"));
    EXPECT_EQ(page.files[3].bytes, bytes("IK"));
    const std::string index(page.files[0].bytes.begin(), page.files[0].bytes.end());
    EXPECT_NE(index.find("<title>NIGHTFALL intro</title>"), std::string::npos);

    const kit::GroupPage broken =
        kit::groupPage({{"index.html", bytes("<p>no page</p>")}}, "NIGHTFALL", {}, {});
    EXPECT_NE(broken.error, "");
    EXPECT_TRUE(broken.files.empty());
}

}  // namespace
