// Writing an output file the way people expect of a command-line tool.
//
// A regular file, or a path that does not exist yet, is written through a
// temporary file in the same folder (common/temporaries.h) that replaces it
// only when the whole output is complete and on the disk (fsync), so nobody
// ever sees half of it and a failed run leaves the earlier file as it was.
// Replacing a file keeps its mode and, where we may, its owner and group; a
// file we may not write is refused as cp refuses it, and a file with more
// than one hard link is written into at the end, as cp does, so that the
// links stay one file. A symlink is followed where the kernel would follow it
// (common/output_paths.h) and its target replaced the same way, so the link
// stays a link. Anything else (a terminal, a pipe, a FIFO, a device such as
// /dev/null) is opened and written directly; "-" is standard output. A name
// the program chose itself (a frame in a folder) is never followed: whatever
// stands there is replaced by a new file.
//
// Every error message names the path and the system's reason, e.g.
// "cannot write out/x.wav: No space left on device".
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

// Who named an output.
enum class Naming {
    given,   // the user: links followed as above, a FIFO or device written directly
    chosen,  // the program (a frame's name in a folder): always a new file
};

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();  // abandons an output that was not put in place
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts writing `path`. False, with `error` saying why, when it cannot.
    bool open(const std::string& path, std::string& error, Naming naming = Naming::given);
    // Opened, and neither put in place nor abandoned yet.
    bool isOpen() const { return open_; }
    const std::string& path() const { return path_; }

    // Appends bytes; false once any write has failed (the reason is kept for
    // complete()).
    bool write(const void* data, size_t bytes);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // The stream itself, for libraries that write through a FILE*. A failure
    // there is seen by complete() through the stream's error flag.
    FILE* stream() { return stream_; }
    // Rewrites bytes already written (a file header whose sizes are known only
    // at the end); false where the output cannot seek (a pipe).
    bool rewriteAt(long offset, const void* data, size_t bytes);

    // Pushes what is buffered to the file system, so that a full disk shows
    // before anything is put in place. False, with `error`, once any write
    // has failed.
    bool flush(std::string& error);

    // Ends the writing: everything is on the disk under the temporary name,
    // with the mode and owner it will have; nothing is in place yet. False,
    // with `error`, when anything written was lost (the output is then
    // abandoned).
    bool complete(std::string& error);
    // Puts a completed output in place (completing it first if need be) and,
    // unless the caller does it once for many, syncs its folder.
    bool place(std::string& error, bool syncFolder = true);
    // The folder place() put the file in ("" for a direct output).
    const std::string& placedIn() const { return placedIn_; }
    bool commit(std::string& error) { return complete(error) && place(error); }
    // Gives the output up: the temporary file is removed, the earlier file
    // stays. Writes already made to a pipe or device cannot be taken back.
    void abandon();

  private:
    bool fail(int error);
    bool openDirect(const std::string& real, std::string& error);
    bool openTemporary(const std::string& real, const struct stat* old, std::string& error);
    bool copyInto(std::string& error);

    std::string path_;       // as the user gave it, for messages
    std::string target_;     // the file that place() replaces ("" = direct)
    std::string temporary_;  // where the bytes go until then
    std::string placedIn_;
    FILE* stream_ = nullptr;
    bool ownsStream_ = false;
    bool open_ = false;
    bool completed_ = false;
    bool inPlace_ = false;  // the target has other hard links: write into it
    int errno_ = 0;         // the first failure seen
};

// Completes every open output of `outputs`, then puts them all in place and
// syncs each folder once: a failure before the first is in place abandons
// them all, so that the set is replaced whole or not at all (but for a crash
// between two renames).
// False with `error` and, if given, `failed` the index of the output that
// failed.
bool commitTogether(const std::vector<OutputFile*>& outputs, std::string& error,
                    size_t* failed = nullptr);

// The whole of `bytes` to `path` through an OutputFile.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error,
                    Naming naming = Naming::given);

// Each (path, bytes) to its file, all together (commitTogether).
bool writeWholeFiles(const std::vector<std::pair<std::string, std::string_view>>& files,
                     std::string& error);

// Whether `path` names something that OutputFile writes directly (standard
// output, a FIFO, a device, a socket), where nothing can be kept from a failed
// run.
bool isDirectOutput(const std::string& path);

// Syncs a folder after a rename into it, so that the new name survives a
// power cut.
void syncFolder(const std::string& folder);

// The message for a path that cannot be written: "cannot write PATH: REASON".
std::string cannotWrite(const std::string& path, int error);

}  // namespace common
