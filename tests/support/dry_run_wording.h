// The report zonewipe-restore --dry-run gives, from the report of the
// restore itself: the same lines in the dry run's words.
#ifndef ZONEWIPE_TESTS_SUPPORT_DRY_RUN_WORDING_H_
#define ZONEWIPE_TESTS_SUPPORT_DRY_RUN_WORDING_H_

#include <string>

namespace zw {

inline std::string DryRunWording(std::string report) {
  const auto replace_all = [&](const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = report.find(from, at)) != std::string::npos; at += to.size())
      report.replace(at, from.size(), to);
  };
  replace_all(" restored, ", " to restore, ");
  replace_all("the file matches", "the file would match");
  replace_all("the file does not match", "the file would not match");
  replace_all(" does not match its hash", " would not match its hash");
  replace_all(" do not match their hash", " would not match their hash");
  // The total closes the report.
  const size_t total = report.rfind("Total: ");
  if (total != std::string::npos && !report.empty() && report.back() == '\n')
    report.insert(report.size() - 1, " (dry run: nothing written)");
  return report;
}

}  // namespace zw

#endif  // ZONEWIPE_TESTS_SUPPORT_DRY_RUN_WORDING_H_
