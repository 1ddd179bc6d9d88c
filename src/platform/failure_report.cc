#include "platform/failure_report.h"

#include "platform/console.h"

namespace zw {

std::string FailureReport(std::string_view reason, std::string_view program) {
  std::string report = std::string(program) + ": ";
  report += ForeignText(reason, IsValidUtf8(reason));
  report += '\n';
  return report;
}

}  // namespace zw
