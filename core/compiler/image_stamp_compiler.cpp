/*
 * Runs the data, system and program encoders into one BinaryImage under a single report, then
 * judges the result by the report's counted total: errors that did not escape a compiler still
 * make the whole compile fail with ExceptionParseBinaryError.
 */
#include "core/compiler/image_stamp_compiler.h"

#include "core/compiler/block_compilers.h"
#include "core/env/exception_error.h"
#include "core/env/information_output.h"
#include "core/env/language.h"
#include "core/program/compile_report.h"

namespace Brenno {

std::wstring TextProgramDoesNotCompile(const CompileReport& report) {
  const std::wstring count = std::to_wstring(report.ErrorCount);
  if (CurrentLanguage() == kLanguageChinese) {
    return L"\r\n  程序无法编译（共 " + count + L" 个错误）。第一个错误：\r\n  " + report.FirstError +
           L"\r\n  请改正（PLC > 全部编译在信息输出窗口中列出全部错误，双击一行即转到该处），然后再执行此命令。";
  }
  // Only the English text varies by count: exactly 1 gives "error", any other count "errors".
  return L"\r\n  The program does not compile (" + count + (report.ErrorCount == 1 ? L" error" : L" errors") +
         L"). The first error:\r\n  " + report.FirstError +
         L"\r\n  Correct it (PLC > Compile All lists every error in the Information Output pane; a double-click on "
         L"one goes there), then give the command again.";
}

BinaryImage CompileProjectImage(bool print) {
  CompileReport report(print);
  BinaryImage image;
  int total = 0;
  try {
    EncodeDataBlocks(report, image);
    EncodeSystemBlock(report, image);
    EncodeProgramBlocks(report, image);
    // Read after all three encoders return, so it covers errors they counted without throwing.
    total = report.TotalErrors();
  } catch (...) {
    // The report still ends (and prints its total) when an error leaves a compiler.
    report.PrintTotal();
    if (print) ShowInformationOutput();
    // Rethrows the original exception unchanged, after the report has printed its total.
    throw;
  }
  report.PrintTotal();
  // One failed network gives a total of 1, and the image is dropped.
  if (total != 0) {
    // The report names every page and network that failed; the message names the first.
    if (print) ShowInformationOutput();
    ExceptionParseBinaryError error;
    error.AppendDetail(TextProgramDoesNotCompile(report));
    throw error;
  }
  return image;
}

}  // namespace Brenno
