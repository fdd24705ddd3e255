// Writing an output file the way people expect of a command-line tool.
//
// A regular file, or a path that does not exist yet, is written through a
// temporary file in the same folder that replaces it only when the whole
// output is complete, so nobody ever sees half of it and a failed run leaves
// the earlier file as it was. A symlink is followed and its target replaced
// the same way, so the link stays a link. Anything else (a terminal, a pipe, a
// FIFO, a device such as /dev/null) is opened and written directly; "-" is
// standard output. The temporary file is removed when the write fails, when
// the output is abandoned and when the program is stopped by SIGINT, SIGTERM
// or SIGHUP.
//
// Every error message names the path and the system's reason, e.g.
// "cannot write out/x.wav: No space left on device".
#pragma once

#include <stddef.h>
#include <stdio.h>

#include <string>
#include <string_view>

namespace common {

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();  // abandons an output that was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts writing `path`. False, with `error` saying why, when it cannot.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return stream_ != nullptr; }
    const std::string& path() const { return path_; }

    // Appends bytes; false once any write has failed (the reason is kept for
    // commit()).
    bool write(const void* data, size_t bytes);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // The stream itself, for libraries that write through a FILE*. A failure
    // there is seen by commit() through the stream's error flag.
    FILE* stream() { return stream_; }
    // Rewrites bytes already written (a file header whose sizes are known only
    // at the end); false where the output cannot seek (a pipe).
    bool rewriteAt(long offset, const void* data, size_t bytes);

    // Pushes what is buffered to the file system, so that a full disk shows
    // before anything is put in place. False, with `error`, once any write
    // has failed.
    bool flush(std::string& error);

    // Completes the output: flushes it and, for a file written through a
    // temporary, puts it in place. False, with `error`, when anything written
    // was lost; the earlier file is then untouched.
    bool commit(std::string& error);
    // Gives the output up: the temporary file is removed, the earlier file
    // stays. Writes already made to a pipe or device cannot be taken back.
    void abandon();

  private:
    bool fail(int error);

    std::string path_;       // as the user gave it, for messages
    std::string target_;     // the file that commit() replaces ("" = direct)
    std::string temporary_;  // where the bytes go until then
    FILE* stream_ = nullptr;
    bool ownsStream_ = false;
    int errno_ = 0;  // the first failure seen
};

// The whole of `bytes` to `path` through an OutputFile.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

// Whether `path` names something that OutputFile writes directly (standard
// output, a FIFO, a device, a socket), where nothing can be kept from a failed
// run.
bool isDirectOutput(const std::string& path);

}  // namespace common
