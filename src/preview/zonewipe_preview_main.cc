// zonewipe-preview: shows what `zonewipe /E` would disable in a folder,
// without writing a byte.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line_answers.h"
#include "platform/console.h"
#include "platform/console_output.h"
#include "platform/failure_report.h"
#include "platform/native_platform.h"
#include "platform/platform_error.h"
#include "preview/options.h"
#include "preview/output_guard.h"
#include "preview/preview_run.h"

namespace {

constexpr const char* kProgram = "zonewipe-preview";

void Fail(const std::string& reason) { zw::ReportFailure(reason, kProgram); }

}  // namespace

int main(int argc, char** argv) {
  const zw::preview::ParsedOptions parsed =
      zw::preview::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  const zw::preview::Options& options = parsed.options;
  if (const std::optional<int> status =
          zw::AnswerCommandLine({parsed.error, options.help, options.version}, kProgram,
                                ZONEWIPE_VERSION, zw::preview::UsageText))
    return *status;

  zw::NativeDisk disk(options.folder);
  try {
    disk.CurrentDirectory();
  } catch (const zw::PlatformError& e) {
    Fail(e.what());
    return 2;
  }
  // An output that would replace a file the preview or the next run reads,
  // or a journal's file that exists, is refused before anything is written.
  try {
    zw::NativeDisk here;
    const std::string refused = zw::preview::RefusedOutput(disk, here, options);
    if (!refused.empty()) {
      Fail(refused);
      return 2;
    }
  } catch (const zw::PlatformError& e) {
    Fail(e.what());
    return 1;
  }

  // Standard output carries the report, unless the GeoJSON goes there.
  const bool report_on_stdout = options.geojson != "-";
  zw::NullOutput nowhere;
  const bool colour = zw::ColourWanted();
  zw::NativeConsoleOutput terminal(colour);
  // A signal that ends the preview writes out the report so far and leaves
  // no colour on; the terminal's mode is never touched (the report may go
  // to a pager that sets it).
  zw::SetUpReportOutput(colour && report_on_stdout);
  zw::ConsoleOutput& out = report_on_stdout ? static_cast<zw::ConsoleOutput&>(terminal) : nowhere;
  zw::Console report(out, zw::kUnboundedWidth);
  try {
    const zw::preview::PreviewResult result = zw::preview::RunPreview(disk, report, options);
    report.ResetAttributes();
    // A report cut short (a full disk behind standard output) is a failure.
    zw::CheckStandardOutput();
    for (const std::string& line : result.written) zw::WriteErrorText(line + "\n");
    return options.strict && result.notes > 0 ? 3 : 0;
  } catch (const std::exception& e) {
    if (report.column() != 0) report.EndLine();
    report.ResetAttributes();
    Fail(e.what());
    return 1;
  }
}
