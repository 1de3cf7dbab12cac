/*
 * Exercises CompileReport as the compiler's per-run output: errors counted in nested sections, a
 * single total line mirrored to the installed output pane, block size lines with percentages and
 * over-capacity warnings, and page name and error lines. A report built with false still counts
 * errors but writes no lines at all. Each language-dependent case sets the language through a
 * guard, so the text it checks matches that language.
 */
#include "core/compiler/block_report.h"
#include "core/program/compile_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/link/link_ui.h"
#include "core/project/data_block_table.h"
#include "core/project/system_block_table.h"

using namespace Brenno;

namespace {

// Sets the language for one scope and puts English back when the scope ends, even by an exception,
// so a Chinese case cannot leave later cases in Chinese.
class LanguageGuard {
 public:
  explicit LanguageGuard(int language) { SetCurrentLanguage(language); }
  ~LanguageGuard() { SetCurrentLanguage(kLanguageEnglish); }
};

// Link UI services that keep every output line they are sent; progress is ignored and any password
// request is refused.
struct OutputRecorder : LinkUiServices {
  std::vector<std::wstring> lines;
  void UpdProgress(const ProgressInfo&) override {}
  void AppendOutputLine(const std::wstring& line) override { lines.push_back(line); }
  bool AskPlcPassword(std::vector<uint8_t>&) override { return false; }
};

// One error goes to the outer section and two to the inner one. Each EndSection returns its
// section's own errors plus those folded in from inner sections, while ErrorCount counts every
// error at once.
TEST(CompileReportTest, SectionsFoldTheirErrorsIntoTheEnclosingCount) {
  CompileReport report(false);
  report.BeginSection();
  ReportDataPageError(DataBlockTable(), 0, ExceptionParseBinaryDataError(), report);
  report.BeginSection();
  ReportDataPageError(DataBlockTable(), 0, ExceptionParseBinaryDataError(), report);
  ReportDataPageError(DataBlockTable(), 0, ExceptionParseBinaryDataError(), report);
  // TotalErrors refuses to answer while any section is still open.
  EXPECT_THROW(report.TotalErrors(), ExceptionLogicError);
  EXPECT_EQ(report.EndSection(), 2);
  EXPECT_EQ(report.ErrorCount, 3);
  report.BeginSection();
  EXPECT_EQ(report.EndSection(), 0);
  // The outer section holds its one error plus the two folded from the inner section: 1 + 2 = 3.
  EXPECT_EQ(report.EndSection(), 3);
  EXPECT_EQ(report.TotalErrors(), 3);
  // Every section is closed now, so one more EndSection is a logic error.
  EXPECT_THROW(report.EndSection(), ExceptionLogicError);
  report.PrintTotal();
  EXPECT_TRUE(report.Lines.empty());  // silent: counts, writes nothing, not even the total
}

TEST(CompileReportTest, TotalLineInBothLanguagesGoesToTheOutputPane) {
  OutputRecorder output;
  InstallLinkUiServices(&output);
  {
    CompileReport report;
    report.PrintTotal();
    // The report ends on the first PrintTotal; this second call adds no line.
    report.PrintTotal();  // ended once
    EXPECT_EQ(report.Lines, (std::vector<std::wstring>{L"Total 0 Error(s)"}));
  }
  {
    LanguageGuard chinese(kLanguageChinese);
    CompileReport report;
    ++report.ErrorCount;
    report.PrintTotal();
    EXPECT_EQ(report.Lines, (std::vector<std::wstring>{L"总计 1 错误"}));
  }
  // Unhooked before the recorder leaves scope; by then it holds the total line of both reports in
  // print order.
  InstallLinkUiServices(nullptr);
  EXPECT_EQ(output.lines, (std::vector<std::wstring>{L"Total 0 Error(s)", L"总计 1 错误"}));
}

// PrintTotal closes the two sections left open and counts both errors, where EndSection with
// nothing open would throw.
TEST(CompileReportTest, EndingWithAnOpenSectionCountsItAndDoesNotThrow) {
  CompileReport report;
  report.BeginSection();
  ReportSystemPageError(SystemBlockTable(), 3, ExceptionParseBinaryError(), report);
  report.BeginSection();
  ReportSystemPageError(SystemBlockTable(), 3, ExceptionParseBinaryError(), report);
  EXPECT_NO_THROW(report.PrintTotal());
  EXPECT_TRUE(report.Ended());
  EXPECT_EQ(report.Lines.back(), L"Total 2 Error(s)");
}

TEST(CompileReportTest, SizeLines) {
  // Each block's size line, and a warning under it for a block (a part of the program block)
  // larger than the PLC holds; the capacities bound nothing and count no error.
  enum Block { Data, System, Program };
  // For Data and System cases only used and capacity matter; constants and constantCapacity feed
  // only the Program cases. Worked share: 200 of 8000 is 2.5%, and 8004 of 8000 is 100.05%, shown
  // as 100.1% with a warning, while exactly 8000 warns of nothing.
  struct Case {
    int language;
    Block block;
    long long used;      // the program's instructions
    int capacity;        // the program's instruction capacity
    std::vector<std::wstring> lines;
    long long constants = 8;
    int constantCapacity = 4096;
  };
  const std::vector<Case> cases = {
      {kLanguageEnglish, Data, 200, 8000, {L"Size of Data Block : 200 Byte(s) (2.5%)"}},
      {kLanguageEnglish, Data, 0, 8000, {L"Size of Data Block : 0 Byte(s) (0.0%)"}},
      {kLanguageEnglish, Data, 8000, 8000, {L"Size of Data Block : 8000 Byte(s) (100.0%)"}},
      {kLanguageChinese, Data, 200, 8000, {L"数据块大小 : 200 字节 (2.5%)"}},
      // No capacity: no share of it can be stated, nor passed.
      {kLanguageEnglish, Data, 12, 0, {L"Size of Data Block : 12 Byte(s)"}},
      {kLanguageEnglish, Data, 8004, 8000,
       {L"Size of Data Block : 8004 Byte(s) (100.1%)",
        L"    Data Block    Warning : 8004 Byte(s), more than the 8000 Byte(s) the PLC holds; the block does not "
        L"fit the PLC"}},
      {kLanguageEnglish, System, 91, 2048, {L"Size of System Block : 91 Byte(s) (4.4%)"}},
      {kLanguageChinese, System, 3000, 2048,
       {L"系统块大小 : 3000 字节 (146.5%)", L"    系统块    警告 : 3000 字节，超过 PLC 可容纳的 2048 字节；该块装不进 PLC"}},
      {kLanguageEnglish, Program, 48, 32768, {L"Size of Program Block : 8 + 48 Byte(s) (0.2% + 0.1%)"}},
      {kLanguageEnglish, Program, 894804, 32768,
       {L"Size of Program Block : 8 + 894804 Byte(s) (0.2% + 2730.7%)",
        L"    Program Block    Warning : instructions: 894804 Byte(s), more than the 32768 Byte(s) the PLC holds; "
        L"the block does not fit the PLC"}},
      {kLanguageChinese, Program, 40000, 32768,
       {L"程序块大小 : 4100 + 40000 字节 (100.1% + 122.1%)",
        L"    程序块    警告 : 常数：4100 字节，超过 PLC 可容纳的 4096 字节；该块装不进 PLC",
        L"    程序块    警告 : 指令：40000 字节，超过 PLC 可容纳的 32768 字节；该块装不进 PLC"},
       4100},
  };
  for (const Case& c : cases) {
    LanguageGuard language(c.language);
    CompileReport report;
    switch (c.block) {
      case Data: ReportDataBlockSize(c.capacity, report, c.used); break;
      case System: ReportSystemBlockSize(c.capacity, report, c.used); break;
      // The argument order differs from the other two calls: constant capacity, instructions,
      // report, constants, then instruction capacity. With the default 8 of 4096 constants that
      // gives 0.2%, beside 48 of 32768 instructions, about 0.1%.
      case Program: ReportProgramBlockSize(c.constantCapacity, c.used, report, c.constants, c.capacity); break;
    }
    EXPECT_EQ(report.Lines, c.lines);
    // Even a block over capacity adds no error to the count.
    EXPECT_EQ(report.ErrorCount, 0);
  }
  CompileReport silent(false);
  // 9100 is over the 2048 capacity, yet the silent report writes neither the size line nor the
  // warning.
  ReportSystemBlockSize(2048, silent, 9100);
  EXPECT_TRUE(silent.Lines.empty());
}

TEST(CompileReportTest, ErrorLinesNameThePageAndCountWhenSilent) {
  DataBlockTable table;
  // Page 1 has both a reference and a working entry, and its working title Recipe is the one
  // shown.
  table.Reference[1] = {L"DAT_1", L"DAT1", L"", {}};
  table.Working[1] = {L"Recipe", L"DAT1", L"", {}};
  table.Reference[2] = {L"DAT_2", L"DAT2", L"", {}};
  CompileReport report;
  ReportDataPageName(report, table, 1);
  ReportDataPageName(report, table, 2);  // not yet a working page: the reference titles
  // Page 9 is in neither table, so its line is the indent alone.
  ReportDataPageName(report, table, 9);
  // The error line repeats the page's name line, then appends the error text and counts one error.
  ReportDataPageError(table, 1, ExceptionParseBinaryDataError(), report);
  EXPECT_EQ(report.Lines, (std::vector<std::wstring>{L"    Recipe (DAT1)", L"    DAT_2 (DAT2)", L"    ",
                                                      L"    Recipe (DAT1)    Error : Parse Data Block Error"}));
  EXPECT_EQ(report.ErrorCount, 1);
  CompileReport silent(false);
  ReportDataPageError(table, 1, ExceptionParseBinaryDataError(), silent);
  EXPECT_EQ(silent.ErrorCount, 1);
  EXPECT_TRUE(silent.Lines.empty());
}

}  // namespace
