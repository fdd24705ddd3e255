// What an output path stands for: the file finally written once symbolic
// links are followed (as far as it is safe to), and whether two paths are the
// same output.
#pragma once

#include <string>
#include <vector>

namespace common {

std::string directoryOf(const std::string& path);
std::string baseNameOf(const std::string& path);

// Follows the symbolic links of a path the user gave to the path that is
// finally written (which need not exist yet). A link is followed only where
// the kernel's fs.protected_symlinks would follow it on an open: not in a
// sticky, world-writable folder (/tmp) unless the link belongs to the folder's
// owner or to us, so that a link planted there by another user cannot send
// our output over a file of its choosing. False with errno (ELOOP, EACCES)
// when a link is not followed.
bool resolveLinks(const std::string& path, std::string& resolved);

// What identifies the output `path` writes (after resolveLinks): "-" and
// /dev/stdout alike name standard output; an existing file is its device and
// inode, a new one its folder's and its name. Empty for a path that many
// outputs may share (a character device such as /dev/null or a terminal).
std::string outputIdentity(const std::string& path);

struct NamedOutput {
    std::string option;  // "--wav", or how the program names the output
    std::string path;    // "" = not asked for
};

// The first two outputs of `outputs` that would land in the same place, as
// "--wav and --oplog both write out.txt"; empty when there are none.
std::string sharedOutput(const std::vector<NamedOutput>& outputs);

}  // namespace common
