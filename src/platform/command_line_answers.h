// The answers a companion program gives from its command line alone, before
// any work: a usage error, --help and --version.
#ifndef ZONEWIPE_PLATFORM_COMMAND_LINE_ANSWERS_H_
#define ZONEWIPE_PLATFORM_COMMAND_LINE_ANSWERS_H_

#include <optional>
#include <string>
#include <string_view>

namespace zw {

// What a parsed command line asks besides the work.
struct CommandLineAsks {
  std::string_view error;  // not empty: a usage error, said in one line
  bool help = false;
  bool version = false;
};

// A usage error: its failure line and the pointer to --help on standard
// error, exit status 2. Otherwise --help: the text `usage` gives on standard output, or
// --version: "PROGRAM VERSION", exit status 0. Nothing when the command line
// asks for the work.
std::optional<int> AnswerCommandLine(const CommandLineAsks& asks, std::string_view program,
                                     std::string_view version, std::string (*usage)());

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_COMMAND_LINE_ANSWERS_H_
