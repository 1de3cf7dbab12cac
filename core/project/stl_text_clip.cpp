#include "core/project/stl_text_clip.h"

#include <string_view>

#include "core/convert/program_view_switch.h"
#include "core/env/exception_error.h"
#include "core/env/operand_binding.h"
#include "core/program/network.h"
#include "core/program/program_block.h"
#include "core/program/program_page.h"

namespace Brenno {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\t' || c == L' ' || c == L','; }

// One line of a copied text with each token that showed a remembered operand (of its line, in
// order: a line copied in part holds a run of them) written as that operand shows now.
std::wstring ShownNow(std::wstring_view line, const std::vector<std::wstring>& then,
                      const std::vector<std::wstring>& now) {
  const size_t end = std::min(line.find(L"//"), line.size());
  std::wstring out;
  size_t next = 0;  // the first operand no token took yet
  size_t i = 0;
  while (i < end) {
    const size_t start = i;
    while (i < end && IsSeparator(line[i])) ++i;
    out += line.substr(start, i - start);
    const size_t token = i;
    while (i < end && !IsSeparator(line[i])) ++i;
    const std::wstring_view word = line.substr(token, i - token);
    size_t k = next;
    while (k < then.size() && k < now.size() && then[k] != word) ++k;
    if (!word.empty() && k < then.size() && k < now.size()) {
      out += ShownOperandText(now[k]);
      next = k + 1;
    } else {
      out += word;
    }
  }
  out += line.substr(end);
  return out;
}

// The remembered lines as the unit with the key takes them, another unit than theirs: each
// operand as it showed when copied, refused for good where it could not be named where it was
// copied, and the others as that unit's page shows them.
std::vector<StlLine> LinesForAnotherUnit(const ProgramBlock& program, int key, const StlTextClipMemo& memo) {
  Network lines = memo.Lines.front();
  for (size_t i = 0; i < lines.Lines.size() && i < memo.Shown.size(); ++i) {
    std::vector<std::wstring>& operands = lines.Lines[i].Operands;
    for (size_t k = 0; k < operands.size() && k < memo.Shown[i].size(); ++k) {
      const std::wstring& then = memo.Shown[i][k];
      operands[k] = HasRefusingBinding(operands[k]) ? MarkForeignOperand(then) : then;
    }
  }
  if (const ProgramPage* page = program.FindProgramPage(key)) {
    try {
      RewriteNetworkOperands(page->ViewState.Symbolic, key, lines);
    } catch (const ExceptionError&) {
      // lines the rewrite refuses are taken as they are
    }
  }
  return lines.Lines;
}

}  // namespace

void RememberStlTextCopy(ProgramBlock& program, int key, const std::vector<std::wstring>& editorLines, size_t first,
                         size_t last, std::wstring text, const std::vector<StlLine>& pasted,
                         const StlTypedTokens& typed) {
  for (const int unit : program.ListProgramBlockKeys()) program.GetProgramPage(unit).UndoLog.ClippedText = {};
  if (program.FindProgramPage(key) == nullptr) return;
  ProgramPage& page = program.GetProgramPage(key);
  const int index = page.ViewState.SelectionFirst;
  if (!page.IsStlEditorOpen() || index < 0 || index >= page.NetworkCount() || first > last ||
      last >= editorLines.size()) {
    return;
  }
  Network lines;
  lines.Kind = kNetworkStl;
  lines.Lines = page.Networks()[static_cast<size_t>(index)].Lines;
  ParseStlTextLines(lines.Lines, editorLines, page.ViewState, pasted, typed);
  lines.Lines.erase(lines.Lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, lines.Lines.end());
  lines.Lines.erase(lines.Lines.begin(), lines.Lines.begin() + static_cast<std::ptrdiff_t>(first));
  StlTextClipMemo& memo = page.UndoLog.ClippedText;
  for (const StlLine& line : lines.Lines) {
    std::vector<std::wstring>& shown = memo.Shown.emplace_back();
    for (const std::wstring& operand : line.Operands) shown.push_back(ShownOperandText(operand));
  }
  memo.Lines.push_back(std::move(lines));
  memo.Text = std::move(text);
}

bool RecallStlTextCopy(const ProgramBlock& program, int key, const std::wstring& text, std::wstring& insert,
                       std::vector<StlLine>& pasted) {
  for (const int unit : program.ListProgramBlockKeys()) {
    const StlTextClipMemo& memo = program.GetProgramPage(unit).UndoLog.ClippedText;
    if (memo.Lines.empty() || memo.Text != text) continue;
    if (unit != key) {
      const std::vector<StlLine> lines = LinesForAnotherUnit(program, key, memo);
      pasted.insert(pasted.end(), lines.begin(), lines.end());
      insert = text;
      return true;
    }
    const std::vector<StlLine>& lines = memo.Lines.front().Lines;
    std::wstring shown;
    size_t line = 0;
    for (size_t start = 0; start <= text.size(); ++line) {
      const size_t end = std::min(text.find(L'\n', start), text.size());
      const std::wstring_view piece = std::wstring_view(text).substr(start, end - start);
      if (line < lines.size() && line < memo.Shown.size()) {
        shown += ShownNow(piece, memo.Shown[line], lines[line].Operands);
      } else {
        shown += piece;
      }
      if (end < text.size()) shown += L'\n';
      start = end + 1;
    }
    pasted.insert(pasted.end(), lines.begin(), lines.end());
    insert = std::move(shown);
    return true;
  }
  return false;
}

}  // namespace Brenno
