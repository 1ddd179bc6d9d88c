/*
 * Builds a one-line failure message and writes it as error text; the reason goes through
 * ForeignText, so a line end inside it shows as a glyph.
 */
#include "platform/failure_report.h"

#include "platform/console.h"
#include "platform/native_platform.h"

namespace zw {

std::string FailureReport(std::string_view reason, std::string_view program) {
  std::string report = std::string(program) + ": ";
  report += ForeignText(reason, IsValidUtf8(reason));
  report += '\n';
  return report;
}

void ReportFailure(std::string_view reason, std::string_view program) {
  WriteErrorText(FailureReport(reason, program));
}

}  // namespace zw
