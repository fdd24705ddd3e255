// Reading a whole input file, bounded: every program here reads sources,
// scripts and modules whose largest valid size is known, so nothing larger
// (an endless /dev/zero, a mistaken multi-gigabyte file) is ever held.
#pragma once

#include <stddef.h>

#include <string>

namespace common {

// Reads all of `path` ("-" = standard input) into `bytes`, never holding
// more than `maxBytes` of it. False, with `error` naming the path and the
// reason ("No such file or directory", "Is a directory", "larger than 6425
// bytes, the most a module can be"), when it cannot or when the input is
// larger than `maxBytes`; `what` says what the limit is, for that message.
bool readFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error,
              const std::string& what = "");

}  // namespace common
