/*
 * Reads and writes the settings text. parseSettings splits it into lines and hands each key and
 * value to apply, which checks the value before storing it; a broken rule becomes a refusal with
 * its line number and reading goes on, so one pass reports every faulty line. settingsText writes
 * the same four keys back.
 */
#include "kit/settings.h"

namespace kit {
namespace {

// Carriage returns are stripped too, so files with DOS line ends read the same.
std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// True for an empty string, which is how an empty tagline passes.
bool printable(const std::string& s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    }
    return true;
}

// Applies one `key = value`; the rule it breaks, or "".
std::string apply(Settings& s, const std::string& key, const std::string& value) {
    // A refused value leaves the field as it was; a key given twice keeps its last accepted value.
    // The 40 in the message is kLongestName written out, so the two change together.
    if (key == "name") {
        if (value.empty() || value.size() > kLongestName || !printable(value)) {
            return "the name is 1 to 40 printable ASCII characters";
        }
        s.name = value;
    } else if (key == "tagline") {
        if (!printable(value)) return "the tagline is printable ASCII characters";
        s.tagline = value;
    } else if (key == "colours") {
        // Whether the scheme exists is not checked here; checkSources does that.
        if (value.empty()) return "colours names a colour scheme";
        s.colours = value;
    } else if (key == "centre") {
        if (value != "yes" && value != "no") return "centre is yes or no";
        s.centreShortLines = value == "yes";
    } else {
        return "unknown setting '" + key + "'; the settings are name, tagline, colours and centre";
    }
    return {};
}

}  // namespace

Settings parseSettings(const std::string& path, const std::string& text, Refusals& refusals) {
    Settings settings;
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            refusals.push_back(where + "a setting is written 'key = value'");
            continue;
        }
        // Only the first equals sign splits: "name = A=B" gives the name "A=B". A '#' after a
        // value belongs to the value, so "centre = yes # x" is refused.
        const std::string rule =
            apply(settings, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
        if (!rule.empty()) refusals.push_back(where + rule);
    }
    // Also reached when a name line was there but refused, which then gives two refusals.
    if (settings.name.empty())
        refusals.push_back(path + ": no name; add a line 'name = YOUR GROUP'");
    return settings;
}

// Values are written as they stand, so they read back the same only if they keep apply's rules and
// have no blanks around them.
std::string settingsText(const Settings& settings) {
    return "# The intro's settings (introkit reads them; '#' starts a comment).\n"
           "# name: the group's name, shown as the title of the window, the page and the video.\n"
           "name = " +
           settings.name + "\n" +
           "# tagline: the line drawn under the name in the logo.\n"
           "tagline = " +
           settings.tagline + "\n" +
           "# colours: the colour scheme the pictures were drawn in.\n"
           "colours = " +
           settings.colours + "\n" +
           "# centre: yes centres message lines shorter than 17 characters.\n"
           "centre = " +
           (settings.centreShortLines ? "yes" : "no") + "\n";
}

}  // namespace kit
