#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/console.h"
#include "platform/native_platform.h"
#include "support/scratch_dir.h"

namespace zw {
namespace {

// Standard output and error sent to a file for the test's length.
struct RedirectedOutput {
  explicit RedirectedOutput(DWORD which, const std::filesystem::path& path) : which_(which) {
    saved_ = GetStdHandle(which);
    file_ = CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    SetStdHandle(which, file_);
  }
  ~RedirectedOutput() {
    SetStdHandle(which_, saved_);
    CloseHandle(file_);
  }
  DWORD which_;
  HANDLE saved_;
  HANDLE file_;
};

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Output to a file: the text Console writes there, every line end as CR LF,
// no escape sequence, the bell kept; the error line likewise.
TEST(WinConsoleOutputTest, FileGetsPlainTextWithCrLf) {
  ScratchDir scratch("zonewipe-output");
  const auto out_path = scratch.path() / "out.txt";
  const auto err_path = scratch.path() / "err.txt";
  {
    RedirectedOutput out(STD_OUTPUT_HANDLE, out_path);
    RedirectedOutput err(STD_ERROR_HANDLE, err_path);
    WinConsoleOutput output;
    EXPECT_FALSE(output.IsTerminal());
    Console console(output);
    console.Clear();
    console.SetColors(kYellow, kRed);
    console.PrintLine("Zonewipe V 1.0.9");
    console.Print("47\xC2\xB0");
    console.Bell();
    console.EndLine();
    console.EndLine();
    console.ResetAttributes();
    WriteErrorText("zonewipe: cannot open A.BGL\n");
  }
  EXPECT_EQ(Contents(out_path), "Zonewipe V 1.0.9\r\n47\xC2\xB0\a\r\n\r\n");
  EXPECT_EQ(Contents(err_path), "zonewipe: cannot open A.BGL\r\n");
}

}  // namespace
}  // namespace zw
