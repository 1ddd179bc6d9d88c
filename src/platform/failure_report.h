// The one line that the failure path writes on standard error.
#ifndef ZONEWIPE_PLATFORM_FAILURE_REPORT_H_
#define ZONEWIPE_PLATFORM_FAILURE_REPORT_H_

#include <string>
#include <string_view>

namespace zw {

// "zonewipe: " and the reason, then a line end. The reason names files, and
// file names come from strangers: it is shown the way the console shows
// foreign text, so no control byte of it reaches the terminal.
// `program` names the program that failed.
std::string FailureReport(std::string_view reason, std::string_view program = "zonewipe");

// Writes that line on standard error.
void ReportFailure(std::string_view reason, std::string_view program = "zonewipe");

}  // namespace zw

#endif  // ZONEWIPE_PLATFORM_FAILURE_REPORT_H_
