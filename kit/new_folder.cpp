/*
 * Makes the starting files of a group's folder in memory. newFolder settles the colour scheme and
 * the name before it draws anything, then draws the two pictures and adds the texts, each built by
 * its own helper from the same name. The first refusal ends the work with an error and no files.
 */
#include "kit/new_folder.h"

#include "kit/settings.h"
#include "kit/sources.h"
#include "tools/artwork/artwork.h"
#include "tools/assetc/messages.h"

namespace kit {
namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// The name as a message line shows it, or "" where the font cannot.
std::string nameInMessages(const std::string& name) {
    // The length is tested first; an empty result makes messagesText use a stock line instead.
    if (name.size() > assetc::kMessageCharsMax || assetc::messageLineFault(name)) return {};
    return name;
}

std::string messagesText(const std::string& name) {
    const std::string shown = nameInMessages(name);
    // Two lines make a screen, so lines are added or taken away in pairs; these 12 fill six
    // screens.
    const std::vector<std::string> lines = {
        "WELCOME TO",      shown.empty() ? "OUR FIRST INTRO" : shown,
        "OUR FIRST INTRO", "MADE WITH THE KIT",
        "EDIT MESSAGES",   "TO SAY IT ALL",
        "TWO LINES",       "TO A SCREEN",
        "GREETINGS TO",    "EVERY GROUP",
        "SEE YOU IN",      "THE NEXT ONE!",
    };
    std::string out =
        "# The message lines, two to a screen: an even number of them, from 2 to 254,\n"
        "# each in double quotes, at most 17 characters: A-Z, '!', the apostrophe and\n"
        "# the space. Short lines stand where written unless settings.txt says\n"
        "# 'centre = yes'.\n";
    // The lines are centred here, in the text itself, because the new settings keep centre = no
    // and lines then stand where they are written.
    for (const std::string& line : lines) out += "\"" + assetc::centredLine(line) + "\"\n";
    return out;
}

std::string creditsText(const std::string& name) {
    return "# The two lines printed when the intro ends, at most 79 characters each.\n"
           "\"Thanks for watching " +
           name.substr(0, 40) +
           "'s intro!\"\n"
           "\"Made with the intro kit\"\n";
}

std::string readmeText(const std::string& name) {
    std::string out = "The intro of " + name +
                      "\r\n\r\n"
                      "This folder holds every source of the intro:\r\n\r\n";
    for (const SourceFile& f : kSourceFiles) {
        // Pads the names to a column of 14: song.txt gets 6 spaces, settings.txt 2. A name in
        // kSourceFiles longer than 14 would make the subtraction wrap and the string's constructor
        // throw.
        out += "  " + std::string(f.name) + std::string(14 - std::string(f.name).size(), ' ') +
               f.what + "\r\n";
    }
    out +=
        "\r\nEdit them, then:\r\n\r\n"
        "  introkit check DIR                  every rule of every source\r\n"
        "  introkit run DIR                    the intro in a window\r\n"
        "  introkit build DIR --exe INTRO.EXE  the intro for DOS\r\n"
        "  introkit build DIR --video A.mp4    a recording with sound\r\n";
    return out;
}

}  // namespace

NewFolder newFolder(const std::string& name, const std::string& tagline, const std::string& colours,
                    const std::string& songSource) {
    NewFolder out;
    const artwork::ColourScheme* scheme = artwork::findScheme(colours);
    if (!scheme) {
        out.error = "--colours: no colour scheme '" + colours + "'; the schemes are " +
                    artwork::schemeNames();
        return out;
    }
    Refusals refusals;
    // Parsing the name as a settings line puts it under the same rule as a settings file. The
    // parser's refusal would cite a file and a line, so one worded for the option replaces it.
    Settings settings = parseSettings("--name", "name = " + name + "\n", refusals);
    if (!refusals.empty()) {
        out.error = "--name: the name is 1 to 40 printable ASCII characters";
        return out;
    }
    settings.tagline = tagline;
    settings.colours = colours;
    try {
        const artwork::IndexedPicture logo = artwork::drawLogo(name, tagline, *scheme);
        out.files.push_back({"logo.png", artwork::encodeIndexedPng(logo)});
        out.files.push_back({"font.png", artwork::encodeIndexedPng(artwork::drawFont(*scheme))});
    } catch (const artwork::Refusal& r) {
        // The logo may already be in the list when drawing the font throws, and files must be
        // empty when error is set.
        out.files.clear();
        out.error = "--" + r.subject() + ": " + r.detail();
        return out;
    }
    out.files.push_back({"settings.txt", bytesOf(settingsText(settings))});
    out.files.push_back({"messages.txt", bytesOf(messagesText(name))});
    out.files.push_back({"credits.txt", bytesOf(creditsText(name))});
    out.files.push_back({"song.txt", bytesOf(songSource)});
    out.files.push_back({"README.TXT", bytesOf(readmeText(name))});
    return out;
}

}  // namespace kit
