#include "core/program/stl_line.h"

#include <algorithm>
#include <cstdint>

#include "core/env/constant.h"
#include "core/env/data_type.h"
#include "core/env/instruction_library.h"
#include "core/env/memory_area_manager.h"
#include "core/env/operand_binding.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "core/env/operand_word.h"
#include "core/program/definition_choice.h"
#include "core/program/ladder_edit.h"
#include "core/program/program_services.h"

namespace Brenno {

namespace {

constexpr std::wstring_view kCommentMark = L"//";

bool IsStlSeparator(wchar_t c) { return c == L'\t' || c == L' ' || c == L','; }

// The first token as mnemonic and variant. A suffix that is not a plain number ("X#a") would
// be lost by the split, so such a token is kept whole as the mnemonic.
void SplitMnemonicToken(const std::wstring& token, std::wstring& mnemonic, int& variant) {
  std::wstring name;
  int index = 0;
  SplitIndexedName(name, token, index);
  std::wstring again;
  ComposeIndexedName(again, name, index);
  if (again == token) {
    mnemonic = std::move(name);
    variant = index;
  } else {
    mnemonic = token;
    variant = 0;
  }
}

}  // namespace

bool StlLinesEqual(const StlLine& a, const StlLine& b) {
  return a.Mnemonic == b.Mnemonic && a.Variant == b.Variant && a.Operands == b.Operands &&
         a.Comments == b.Comments;
}

void DestroyStlLine(StlLine& line) {
  std::wstring().swap(line.Mnemonic);
  std::vector<std::wstring>().swap(line.Operands);
  std::vector<std::wstring>().swap(line.Comments);
}

void DestroyStlLines(std::vector<StlLine>& lines, size_t first, size_t last) {
  for (size_t i = first; i < last && i < lines.size(); ++i) DestroyStlLine(lines[i]);
}

bool FormatStlLine(const StlLine& line, std::wstring& text) {
  std::wstring out;
  ComposeIndexedName(out, line.Mnemonic, line.Variant);
  for (size_t i = 0; i < line.Operands.size(); ++i) {
    out += i == 0 ? L"  " : L", ";
    out += ShownOperandText(line.Operands[i]);
  }
  if (!line.Comments.empty()) {
    if (!line.Mnemonic.empty()) out += L"  ";
    out += kCommentMark;
    out += line.Comments.front();
  }
  text = std::move(out);
  return true;
}

void StlLinesToText(std::vector<std::wstring>& out, const std::vector<StlLine>& lines) {
  std::vector<std::wstring> texts;
  texts.reserve(lines.size());
  for (const StlLine& line : lines) {
    std::wstring text;
    FormatStlLine(line, text);
    texts.push_back(std::move(text));
  }
  out = std::move(texts);
}

std::vector<std::wstring> TokenizeStlText(std::wstring_view text) {
  const size_t comment = text.find(kCommentMark);
  const std::wstring_view body = comment == std::wstring_view::npos ? text : text.substr(0, comment);
  std::vector<std::wstring> tokens;
  size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && IsStlSeparator(body[i])) ++i;
    const size_t start = i;
    while (i < body.size() && !IsStlSeparator(body[i])) ++i;
    // A binding mark is nothing the user can type (operand_binding.h): a pasted one is dropped.
    if (std::wstring token = WithoutBindingMarks(body.substr(start, i - start)); !token.empty()) {
      tokens.push_back(std::move(token));
    }
  }
  if (tokens.empty()) tokens.emplace_back();
  return tokens;
}

bool ParseStlLine(std::wstring_view text, StlLine& line, const PageViewState& page) {
  const size_t comment = text.find(kCommentMark);
  if (comment != std::wstring_view::npos) line.Comments.emplace_back(text.substr(comment + kCommentMark.size()));

  const std::vector<std::wstring> tokens = TokenizeStlText(text);
  if (tokens.front().empty()) return false;

  const ProgramServices& services = CurrentProgramServices();
  std::wstring mnemonic;
  int variant = 0;
  SplitIndexedName(mnemonic, tokens.front(), variant);
  services.ReplacePageNameByAddress(mnemonic);

  const FunStlRecord* found =
      FindStlLineDefinition(services.Library(), mnemonic, std::span(tokens).subspan(1), page.PageId);
  if (found == nullptr) return false;

  const FunStlRecord& definition = *found;
  std::vector<std::wstring> operands;
  operands.reserve(tokens.size() - 1);
  for (size_t i = 1; i < tokens.size(); ++i) {
    operands.push_back(NormalizeLadderOperand(tokens[i], definition.Operands[i - 1], page));
  }
  if (page.Symbolic) services.ReplacePageAddressByName(mnemonic);
  line.Mnemonic = std::move(mnemonic);
  line.Variant = variant;
  line.Operands = std::move(operands);
  return true;
}

void SplitStlLinePlain(std::wstring_view text, StlLine& line) {
  std::vector<std::wstring> tokens = TokenizeStlText(text);
  SplitMnemonicToken(tokens.front(), line.Mnemonic, line.Variant);
  line.Operands.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
}

namespace {

using TokenLines = std::vector<std::vector<std::wstring>>;

// For each line typed, the line as it was that it edits, or -1 for a line added: lines whose
// tokens are alike (the spacing aside) are paired as the longest run of such pairs in order
// allows, and the lines left over between two pairs are paired one for one in order, as edits of
// each other.
std::vector<int> PairEditedLines(const TokenLines& was, const TokenLines& typed) {
  std::vector<int> pairs(typed.size(), -1);
  // The lines alike at both ends first: an edit mostly changes a few lines in the middle.
  size_t head = 0;
  while (head < was.size() && head < typed.size() && was[head] == typed[head]) {
    pairs[head] = static_cast<int>(head);
    ++head;
  }
  size_t tail = 0;
  while (tail < was.size() - head && tail < typed.size() - head &&
         was[was.size() - 1 - tail] == typed[typed.size() - 1 - tail]) {
    pairs[typed.size() - 1 - tail] = static_cast<int>(was.size() - 1 - tail);
    ++tail;
  }
  const size_t n = was.size() - head - tail;
  const size_t m = typed.size() - head - tail;
  // Longest common subsequence of the middle; a middle too large for it pairs line by line.
  std::vector<std::pair<size_t, size_t>> alike;
  if (n > 0 && m > 0 && n * m <= 1u << 22) {
    std::vector<uint32_t> length((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> uint32_t& { return length[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;) {
      for (size_t j = m; j-- > 0;) {
        at(i, j) = was[head + i] == typed[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
      }
    }
    for (size_t i = 0, j = 0; i < n && j < m;) {
      if (was[head + i] == typed[head + j]) {
        alike.emplace_back(i, j);
        ++i;
        ++j;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        ++i;
      } else {
        ++j;
      }
    }
  }
  alike.emplace_back(n, m);
  size_t i = 0;
  size_t j = 0;
  for (const auto& [ai, aj] : alike) {
    for (; i < ai && j < aj; ++i, ++j) pairs[head + j] = static_cast<int>(head + i);
    i = ai + 1;
    j = aj + 1;
    if (ai < n && aj < m) pairs[head + aj] = static_cast<int>(head + ai);
  }
  return pairs;
}

}  // namespace

bool ParseStlTextLines(std::vector<StlLine>& lines, const std::vector<std::wstring>& textLines,
                       const PageViewState& page) {
  // The editor shows each operand as it shows: one held on its variable shows only the name the
  // variable had (operand_binding.h). An operand whose text comes back as it showed, on the line
  // it stood on however else that line changed, goes on naming what it named.
  TokenLines was;
  was.reserve(lines.size());
  for (const StlLine& line : lines) {
    std::wstring text;
    FormatStlLine(line, text);
    was.push_back(TokenizeStlText(text));
  }
  std::vector<std::wstring> typed;
  typed.reserve(textLines.size());
  TokenLines typedTokens;
  typedTokens.reserve(textLines.size());
  for (const std::wstring& text : textLines) {
    typed.push_back(WithoutBindingMarks(text));
    typedTokens.push_back(TokenizeStlText(typed.back()));
  }
  const std::vector<int> pairs = PairEditedLines(was, typedTokens);
  std::vector<StlLine> parsed;
  parsed.reserve(typed.size());
  for (size_t j = 0; j < typed.size(); ++j) {
    StlLine line;
    if (!ParseStlLine(typed[j], line, page)) SplitStlLinePlain(typed[j], line);
    if (pairs[j] >= 0) {
      const StlLine& old = lines[static_cast<size_t>(pairs[j])];
      const std::vector<std::wstring>& tokens = typedTokens[j];
      for (size_t k = 0; k < line.Operands.size() && k < old.Operands.size() && k + 1 < tokens.size(); ++k) {
        if (tokens[k + 1] == ShownOperandText(old.Operands[k])) line.Operands[k] = old.Operands[k];
      }
    }
    parsed.push_back(std::move(line));
  }
  lines = std::move(parsed);
  return true;
}

bool ReplaceStlOperand(std::vector<StlLine>& lines, const ProgramSearchHit& hit, const std::wstring& find,
                       const std::wstring& replace) {
  if (hit.Line < 0 || static_cast<size_t>(hit.Line) >= lines.size()) return false;
  StlLine& line = lines[static_cast<size_t>(hit.Line)];
  if (hit.Operand < 0 || static_cast<size_t>(hit.Operand) >= line.Operands.size()) return false;
  std::wstring& operand = line.Operands[static_cast<size_t>(hit.Operand)];
  if (ShownOperandText(operand) != find) return false;
  operand = replace;
  return true;
}

void StlLinesToSymbols(int pageId, std::vector<StlLine>& lines) {
  const ProgramServices& services = CurrentProgramServices();
  for (StlLine& line : lines) {
    services.ReplacePageAddressByName(line.Mnemonic);
    for (std::wstring& operand : line.Operands) services.LookupOperandSymbolPrefixed(operand, pageId);
  }
}

void StlLinesToAddresses(int pageId, std::vector<StlLine>& lines) {
  const ProgramServices& services = CurrentProgramServices();
  for (StlLine& line : lines) {
    services.ReplacePageNameByAddress(line.Mnemonic);
    for (std::wstring& operand : line.Operands) services.LookupSymbolNamePrefixed(operand, pageId);
  }
}

int StlBodyLineCount(const PageViewState& page, const std::vector<StlLine>& lines) {
  const bool editorHere = page.StlEditor.Open && page.SelectionFirst == page.CurrentNetwork &&
                          page.SelectionFirst == page.SelectionLast && page.SelectionFirst != -1;
  const size_t count = editorHere ? page.StlEditor.Lines.size() : lines.size();
  return count < 1 ? 1 : static_cast<int>(count);
}

void PlaceStlCursor(int x, int y, PageViewState& page, const std::vector<StlLine>& lines) {
  page.CursorColumn = 0;
  const long long offset = static_cast<long long>(y) - 2;
  page.CursorRow = offset >= 0 && offset < 13LL * static_cast<long long>(lines.size()) ? static_cast<int>(offset / 13) : 0;
  page.SelectedCells.clear();
}

void StlLineRect(Rect& out, int x, int y, const PageViewState& page) {
  out = Rect{x + 6, y + 2 + 13 * page.CursorRow, x + 414, y + 15 + 13 * page.CursorRow};
}

}  // namespace Brenno
