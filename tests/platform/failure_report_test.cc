#include "platform/failure_report.h"

#include <gtest/gtest.h>

namespace zw {
namespace {

TEST(FailureReportTest, ControlBytesOfFileNamesShowAsGlyphs) {
  EXPECT_EQ(FailureReport("cannot open KSEA.BGL for reading and writing: Permission denied"),
            "zonewipe: cannot open KSEA.BGL for reading and writing: Permission denied\n");
  EXPECT_EQ(FailureReport("cannot read \x1b]0;x\x07.BGL: Input/output error"),
            "zonewipe: cannot read ←]0;x•.BGL: Input/output error\n");
  // A name that is not UTF-8 shows byte by byte, C1 controls included.
  EXPECT_EQ(FailureReport("cannot open Z\xfc" "rich\x9b.BGL"),
            "zonewipe: cannot open Zⁿrich¢.BGL\n");
  EXPECT_EQ(FailureReport("cannot open \xc2\x9b" "2J.BGL"), "zonewipe: cannot open ?2J.BGL\n");
}

}  // namespace
}  // namespace zw
