// The temporary files that outputs are written to before they are put in
// place, and their removal when the program is stopped or killed.
//
// A temporary is named `.NAME.PROGRAM-PID.XXXXXX` beside its output, so that
// it stays out of a casual listing and says whose it is: a run killed by
// SIGKILL or an abort cannot remove its own, so the next run of the same
// program that writes into that folder removes those whose process is gone
// (and only its own user's).
#pragma once

#include <string>

namespace common::temporaries {

// Creates a new temporary file for `name` in `folder` (O_EXCL, mode 0600,
// close-on-exec), after removing the stale ones of this program there (once
// per folder and process), and remembers it. Returns its descriptor and sets
// `path`; -1 with errno when it cannot.
int create(const std::string& folder, const std::string& name, std::string& path);

// The same for a new temporary folder (mode 0700, as mkdtemp makes it); the
// stale ones a killed run left, files and folders, are removed first.
// Returns false with errno when it cannot.
bool createFolder(const std::string& folder, const std::string& name, std::string& path);

// Publishes `path` for removal when SIGINT, SIGTERM or SIGHUP stop the
// program, and withdraws it again (once it is in place or removed). A folder
// is removed after the files published in it, if they were all it held.
void remember(const std::string& path);
void forget(const std::string& path);

// Whether `entry` (a name in a folder) is a temporary of `program` and, if so,
// the process id in it.
bool parseName(const std::string& entry, const std::string& program, long& pid);

// Removes the stale temporaries of this program in `folder` now, files and
// folders with what they hold; how many.
int removeStale(const std::string& folder);

}  // namespace common::temporaries
