// A new kit folder for a group: the logo and the font drawn for its name
// (tools/artwork), message lines and credits that name it, the shipped song's
// source, the settings and a README.TXT. The files are returned, not written.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace kit {

struct FolderFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct NewFolder {
    std::vector<FolderFile> files;  // empty when error is set
    std::string error;              // one line: the name, tagline or scheme refused
};

// `songSource` is the song the folder starts with (the shipped one's text).
NewFolder newFolder(const std::string& name, const std::string& tagline, const std::string& colours,
                    const std::string& songSource);

}  // namespace kit
