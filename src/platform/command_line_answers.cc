/*
 * Settles command lines that need no real run, an error before help and help before version, and
 * returns the exit code.
 */
#include "platform/command_line_answers.h"

#include <string>

#include "platform/failure_report.h"
#include "platform/native_platform.h"

namespace zw {

std::optional<int> AnswerCommandLine(const CommandLineAsks& asks, std::string_view program,
                                     std::string_view version, std::string (*usage)()) {
  if (!asks.error.empty()) {
    ReportFailure(asks.error, program);
    WriteErrorText("Try '" + std::string(program) + " --help' for more information.\n");
    return 2;
  }
  if (asks.help) {
    WriteOutputText(usage());
    return 0;
  }
  if (asks.version) {
    WriteOutputText(std::string(program) + " " + std::string(version) + "\n");
    return 0;
  }
  // No value means nothing was written and the caller should carry on.
  return std::nullopt;
}

}  // namespace zw
