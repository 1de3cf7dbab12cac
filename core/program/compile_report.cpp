/*
 * Keeps a compile's error count in strictly nested sections and writes its report lines.
 * `Sections` is a stack of saved enclosing counts, and `ErrorCount` always holds the innermost
 * open section's count. EndSection folds a closed section into its parent, and PrintTotal closes
 * whatever is still open before writing the total, once. The free functions build the program
 * block's lines: a unit is named by the interrupt table first and the subroutine table second, and
 * these names feed CountError and WriteLine, which check the print flag themselves.
 */
#include "core/program/compile_report.h"

#include <cstdio>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/page_names.h"
#include "core/env/information_output.h"
#include "core/program/program_block.h"

namespace Brenno {

void CompileReport::BeginSection() {
  // Example: the enclosing count is 2 and becomes the saved entry, and the new section starts at
  // 0. If 3 errors follow, EndSection returns 3 and restores ErrorCount to 2 + 3 = 5.
  Sections.push_back(ErrorCount);
  ErrorCount = 0;
}

int CompileReport::EndSection() {
  // An unbalanced EndSection would otherwise read `back()` of an empty deque, so it throws
  // instead.
  if (Sections.empty()) throw MakeLogicError(L"\r\n  CompileReport::EndSection: no section is open");
  const int inner = ErrorCount;
  ErrorCount = inner + Sections.back();
  Sections.pop_back();
  return inner;
}

int CompileReport::TotalErrors() const {
  // While a section is open, ErrorCount holds only that section's errors, so returning it would
  // understate the total.
  if (!Sections.empty()) throw MakeLogicError(L"\r\n  CompileReport::TotalErrors: a section is still open");
  return ErrorCount;
}

void CompileReport::PrintTotal() {
  // The guard makes a second call a no-op: nothing is closed again and the total line is not
  // written twice.
  if (m_ended) return;
  while (!Sections.empty()) EndSection();
  m_ended = true;
  if (Print) {
    WriteLine(std::wstring(PickText(L"Total", L"总计")) + L" " + std::to_wstring(ErrorCount) + L" " +
              PickText(L"Error(s)", L"错误"));
  }
  // The deque is already empty here; shrink_to_fit then gives back what it held for an ended
  // report.
  Sections.clear();
  Sections.shrink_to_fit();
}

void CompileReport::WriteLine(const std::wstring& line) {
  // A silent report leaves `Lines` empty and sends nothing to the output pane, while the counts
  // still run.
  if (!Print) return;
  Lines.push_back(line);
  AppendInformationLine(line);
}

void CompileReport::CountError(const std::wstring& title, const ExceptionError& error) {
  ++ErrorCount;
  // Only the first error is kept, whether or not the report prints. The separator follows the
  // current language.
  if (FirstError.empty()) FirstError = title + PickText(L": ", L"：") + error.Message();
  if (Print) WriteLine(ReportErrorLine(title, error));
}

namespace {

// "    " + title + "    " + kind + " : " + text.
std::wstring ReportTitledLine(const std::wstring& title, const wchar_t* kind, const std::wstring& text) {
  return L"    " + title + L"    " + kind + L" : " + text;
}

// "name (address)" of a program unit: of the working page, else of the reference page (a
// decoder names a page before it stores it); empty when the program knows neither.
std::wstring DescribeUnit(const ProgramBlock& program, int key) {
  // The interrupt table is asked first. An empty text means that table does not know the key, and
  // the subroutine table is asked next.
  std::wstring text = DescribeWorkingOrReferencePage(program.InterruptTable, key);
  return text.empty() ? DescribeWorkingOrReferencePage(program.SubroutineTable, key) : text;
}

// "name (address), NETWORK <n>" of a network of a program unit.
std::wstring NetworkTitle(const ProgramBlock& program, int key, int networkIndex) {
  return DescribeUnit(program, key) + L", NETWORK " + std::to_wstring(networkIndex);
}

}  // namespace

std::wstring ReportErrorLine(const std::wstring& title, const ExceptionError& error) {
  return ReportTitledLine(title, PickText(L"Error", L"错误"), error.Message());
}

std::wstring ReportWarningLine(const std::wstring& title, const std::wstring& text) {
  return ReportTitledLine(title, PickText(L"Warning", L"警告"), text);
}

void ReportCompilingProgramBlock(CompileReport& report) {
  report.WriteLine(PickText(L"Compiling Program Block ...", L"正在编译程序块 ..."));
}

void ReportProgramPageName(CompileReport& report, const ProgramBlock& program, int key) {
  report.WriteLine(IndentText(DescribeUnit(program, key)));
}

void ReportProgramPageError(const ProgramBlock& program, int key, const ExceptionError& error,
                            CompileReport& report) {
  report.CountError(DescribeUnit(program, key), error);
}

void ReportProgramNetworkError(const ProgramBlock& program, int pageKey, const ExceptionError& error,
                               CompileReport& report, int networkIndex) {
  report.CountError(NetworkTitle(program, pageKey, networkIndex), error);
}

void ReportProgramNetworkWarning(const ProgramBlock& program, int pageKey, const std::wstring& text,
                                 CompileReport& report, int networkIndex) {
  // Returns before the unit is looked up, so a silent report pays nothing for a warning.
  if (!report.Print) return;
  report.WriteLine(ReportWarningLine(NetworkTitle(program, pageKey, networkIndex), text));
}

}  // namespace Brenno
