#include "core/program/stl_line.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "core/env/constant.h"
#include "core/env/data_type.h"
#include "core/env/instruction_library.h"
#include "core/env/language.h"
#include "core/env/memory_area_manager.h"
#include "core/env/operand_binding.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "core/env/operand_word.h"
#include "core/program/definition_choice.h"
#include "core/program/ladder_edit.h"
#include "core/program/program_services.h"
#include "core/program/stl_kept_text.h"

namespace Brenno {

namespace {

constexpr std::wstring_view kLineCommentMark = L"//";

bool IsStlSeparator(wchar_t c) { return c == L'\t' || c == L' ' || c == L','; }

}  // namespace

bool StlIndexedMnemonicShows(const StlLine& line, std::wstring_view text) {
  const size_t name = line.Mnemonic.size();
  if (text.size() <= name || text[name] != L'#' || text.substr(0, name) != line.Mnemonic) return false;
  std::wstring token;
  ComposeIndexedName(token, line.Mnemonic, line.Variant);
  return token == text;
}

bool StlLinesEqual(const StlLine& a, const StlLine& b) {
  return a.Mnemonic == b.Mnemonic && a.Variant == b.Variant && a.Operands == b.Operands &&
         a.Comments == b.Comments && a.Spacing == b.Spacing && a.MnemonicHold == b.MnemonicHold &&
         (a.Kept == b.Kept || (a.Kept != nullptr && b.Kept != nullptr && *a.Kept == *b.Kept));
}

void DestroyStlLine(StlLine& line) {
  std::wstring().swap(line.Mnemonic);
  std::vector<std::wstring>().swap(line.Operands);
  std::vector<std::wstring>().swap(line.Comments);
  std::vector<std::wstring>().swap(line.Spacing);
  std::wstring().swap(line.MnemonicHold);
  line.Kept.reset();
}

void DestroyStlLines(std::vector<StlLine>& lines, size_t first, size_t last) {
  for (size_t i = first; i < last && i < lines.size(); ++i) DestroyStlLine(lines[i]);
}

namespace {

// Separator i of the normal form of the line (before its token i; the last one before the
// comment): "  " after the mnemonic, ", " between operands, "  " before the comment of a line with
// a mnemonic.
std::wstring_view NormalSpacing(const StlLine& line, size_t i) {
  const size_t tokens = 1 + line.Operands.size();
  if (i == 0) return {};
  if (i == tokens) return !line.Comments.empty() && !line.Mnemonic.empty() ? std::wstring_view(L"  ") : std::wstring_view();
  return i == 1 ? std::wstring_view(L"  ") : std::wstring_view(L", ");
}

// The first token as the line shows it, appended to `out`.
void AppendFirstToken(const StlLine& line, std::wstring& out) {
  if (!line.MnemonicHold.empty()) {
    out += std::wstring_view(line.MnemonicHold).substr(0, line.MnemonicHold.find(kOperandBindingMark));
    return;
  }
  out += line.Mnemonic;
  if (line.Variant != 0) {
    out += L'#';
    out += std::to_wstring(line.Variant);
  }
}

// The text form of the line into `out`, calling `span(start, end)` for each token.
template <class Span>
void FormatStlLineInto(const StlLine& line, std::wstring& out, Span span) {
  out.clear();
  const size_t tokens = 1 + line.Operands.size();
  const bool spaced = !line.Mnemonic.empty() && line.Spacing.size() == tokens + 1;
  const auto gap = [&](size_t i) { out += spaced ? std::wstring_view(line.Spacing[i]) : NormalSpacing(line, i); };
  gap(0);
  size_t start = out.size();
  AppendFirstToken(line, out);
  span(start, out.size());
  for (size_t i = 0; i < line.Operands.size(); ++i) {
    gap(i + 1);
    start = out.size();
    out += std::wstring_view(line.Operands[i]).substr(0, line.Operands[i].find(kOperandBindingMark));
    span(start, out.size());
  }
  gap(tokens);
  if (!line.Comments.empty()) {
    out += kLineCommentMark;
    out += line.Comments.front();
  }
}

}  // namespace

void FormatStlLineParts(const StlLine& line, std::wstring& text, std::vector<StlTokenSpan>& spans) {
  spans.clear();
  std::wstring out;
  FormatStlLineInto(line, out, [&](size_t start, size_t end) { spans.push_back(StlTokenSpan{start, end}); });
  text = std::move(out);
}

void FormatStlLine(const StlLine& line, std::wstring& text, std::vector<StlTokenSpan>& spans) {
  if (line.Kept != nullptr) {
    text = line.Kept->Text;
    spans = StlTokenSpans(text);
    return;
  }
  FormatStlLineParts(line, text, spans);
}

std::wstring StlFirstTokenText(const StlLine& line) {
  std::wstring text;
  AppendFirstToken(line, text);
  return text;
}

bool FormatStlLine(const StlLine& line, std::wstring& text) {
  if (line.Kept != nullptr) {
    text = line.Kept->Text;
    return true;
  }
  std::wstring out;
  FormatStlLineInto(line, out, [](size_t, size_t) {});
  text = std::move(out);
  return true;
}

void FormatStlLineBody(const StlLine& line, std::wstring& text) {
  if (line.Kept != nullptr) {
    const std::wstring& kept = line.Kept->Text;
    text = kept.substr(0, std::min(kept.find(kLineCommentMark), kept.size()));
    return;
  }
  StlLine body = line;
  body.Comments.clear();
  FormatStlLine(body, text);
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

namespace {

// Calls `token(start, end, text)` for each token of the text before its first "//", its text
// without the binding marks it carries: a binding mark is nothing the user can type
// (operand_binding.h), so a pasted one is dropped, and a token of marks only is none.
template <class Token>
void ForEachStlToken(std::wstring_view text, Token token) {
  const size_t comment = text.find(kLineCommentMark);
  const std::wstring_view body = comment == std::wstring_view::npos ? text : text.substr(0, comment);
  size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && IsStlSeparator(body[i])) ++i;
    const size_t start = i;
    while (i < body.size() && !IsStlSeparator(body[i])) ++i;
    if (std::wstring shown = WithoutBindingMarks(body.substr(start, i - start)); !shown.empty()) {
      token(start, i, std::move(shown));
    }
  }
}

}  // namespace

std::vector<std::wstring> TokenizeStlText(std::wstring_view text) {
  std::vector<std::wstring> tokens;
  ForEachStlToken(text, [&](size_t, size_t, std::wstring shown) { tokens.push_back(std::move(shown)); });
  if (tokens.empty()) tokens.emplace_back();
  return tokens;
}

bool ParseStlLine(std::wstring_view text, StlLine& line, const PageViewState& page) {
  const size_t comment = text.find(kLineCommentMark);
  if (comment != std::wstring_view::npos) line.Comments.emplace_back(text.substr(comment + kLineCommentMark.size()));

  const std::vector<std::wstring> tokens = TokenizeStlText(text);
  if (tokens.front().empty()) return false;

  const ProgramServices& services = CurrentProgramServices();
  std::wstring mnemonic;
  int variant = 0;
  // A first token that is no instruction name as written ("LD#x") is no instruction: nothing the
  // user typed is dropped to make it one.
  if (!SplitWrittenIndexedName(mnemonic, tokens.front(), variant)) return false;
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
  line.MnemonicHold.clear();
  return true;
}

void SplitStlLinePlain(std::wstring_view text, StlLine& line) {
  std::vector<std::wstring> tokens;
  std::vector<std::wstring> spacing;
  size_t end = 0;  // where the last token ended
  ForEachStlToken(text, [&](size_t start, size_t stop, std::wstring shown) {
    spacing.push_back(WithoutBindingMarks(text.substr(end, start - end)));
    tokens.push_back(std::move(shown));
    end = stop;
  });
  if (tokens.empty()) tokens.emplace_back();
  SplitWrittenIndexedName(line.Mnemonic, tokens.front(), line.Variant);
  line.MnemonicHold.clear();
  line.Operands.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
  line.Spacing.clear();
  if (spacing.empty()) return;
  spacing.push_back(WithoutBindingMarks(text.substr(end, std::min(text.find(kLineCommentMark), text.size()) - end)));
  // Separators as the normal form writes them are not kept: the line is written so anyway.
  for (size_t i = 0; i < spacing.size(); ++i) {
    if (spacing[i] != NormalSpacing(line, i)) {
      line.Spacing = std::move(spacing);
      return;
    }
  }
}

bool StlLineReads(const StlLine& line, int pageId) {
  if (!line.MnemonicHold.empty()) return false;
  const ProgramServices& services = CurrentProgramServices();
  std::wstring mnemonic = line.Mnemonic;
  services.ReplacePageNameByAddress(mnemonic);
  return FindStlLineDefinition(services.Library(), mnemonic, line.Operands, pageId) != nullptr;
}

std::wstring DescribeStlOperandForms(const InstructionLibrary& library, const std::wstring& mnemonic,
                                     const std::wstring& shown) {
  // Each operand list the definitions of the name have, once.
  std::vector<std::vector<std::wstring>> shapes;
  for (const FunStlRecord& def : library.FunStlList) {
    if (def.Name != mnemonic) continue;
    std::vector<std::wstring> names;
    for (const OperandDef& operand : def.Operands) names.push_back(operand.Name);
    if (std::find(shapes.begin(), shapes.end(), names) == shapes.end()) shapes.push_back(std::move(names));
  }
  std::wstring text;
  for (const std::vector<std::wstring>& names : shapes) {
    // Further forms are joined without the name.
    if (!text.empty()) text += PickText(L" or", L" 或");
    text += TextTakesOperands(text.empty() ? shown : std::wstring(), names.size());
    if (names.empty()) continue;
    std::wstring joined;
    JoinText(joined, names, L", ");
    text += PickText(L": ", L"：") + joined;
  }
  return text;
}

std::wstring DescribeStlLineMisfit(const StlLine& line) {
  if (!line.MnemonicHold.empty()) return {};
  const ProgramServices& services = CurrentProgramServices();
  std::wstring mnemonic = line.Mnemonic;
  services.ReplacePageNameByAddress(mnemonic);
  const std::wstring forms = DescribeStlOperandForms(services.Library(), mnemonic, line.Mnemonic);
  if (forms.empty()) return {};
  return forms + PickText(L"; ", L"；") + TextOperandsTyped(line.Operands.size());
}

std::wstring DescribeUnreadStlLine(const StlLine& line, size_t number) {
  std::wstring text;
  FormatStlLineBody(line, text);
  // An instruction of the PLC with operands missing or too many says what it takes.
  const std::wstring misfit = DescribeStlLineMisfit(line);
  // No name: no first token but operands, or a variant typed without its instruction ("#1").
  const std::wstring_view first = line.Mnemonic;
  const bool variantAlone = first.size() > 1 && first.front() == L'#' &&
                            first.find_first_not_of(L"0123456789", 1) == std::wstring_view::npos;
  const bool nameless = line.MnemonicHold.empty() && (first.empty() || variantAlone);
  const std::wstring quoted = L" \"" + text + L"\"";
  if (CurrentLanguage() == kLanguageChinese) {
    return L"第 " + std::to_wstring(number) + L" 行" + quoted +
           (!misfit.empty() ? L"（" + misfit + L"）" : nameless ? L" 没有指令名，" : L" 不是本 PLC 的指令，") +
           L"显示为红色，直至改写完整";
  }
  return L"line " + std::to_wstring(number) + quoted +
         (!misfit.empty() ? L" (" + misfit + L")"
          : nameless      ? L" has no instruction name and"
                          : L" is no instruction of this PLC and") +
         L" stays red until it is written whole";
}

void ReadStlLine(std::wstring_view text, StlLine& line, const PageViewState& page) {
  if (!ParseStlLine(text, line, page)) SplitStlLinePlain(text, line);
}

std::vector<StlTokenSpan> StlTokenSpans(std::wstring_view text) {
  std::vector<StlTokenSpan> spans;
  ForEachStlToken(text, [&](size_t start, size_t end, const std::wstring&) { spans.push_back(StlTokenSpan{start, end}); });
  return spans;
}

bool StlHitShows(const std::vector<StlLine>& lines, const ProgramSearchHit& hit, std::wstring_view find) {
  if (hit.Line < 0 || static_cast<size_t>(hit.Line) >= lines.size()) return false;
  const StlLine& line = lines[static_cast<size_t>(hit.Line)];
  // The first token is an operand only on a line no definition reads (which one reads the line
  // does not matter here).
  if (hit.Operand == kStlFirstToken) {
    return find.find(kOperandBindingMark) == std::wstring_view::npos && StlFirstTokenShows(line, find) &&
           !StlLineReads(line, -1);
  }
  return hit.Operand >= 0 && static_cast<size_t>(hit.Operand) < line.Operands.size() &&
         ShowsOperandText(line.Operands[static_cast<size_t>(hit.Operand)], find);
}

namespace {

bool ReplaceStlToken(StlLine& line, const ProgramSearchHit& hit, const std::wstring& find, const std::wstring& replace) {
  if (hit.Operand != kStlFirstToken) {
    return ReplaceShownOperand(line.Operands[static_cast<size_t>(hit.Operand)], find, replace);
  }
  // The first token, as ReplaceShownOperand replaces an operand. The text put in its place is a
  // first token typed, which holds nothing; one that would be no token or more than one is not
  // put in, since the line's other tokens would take other places.
  if (replace == find) return true;
  std::wstring token = WithoutBindingMarks(replace);
  const std::vector<StlTokenSpan> spans = StlTokenSpans(token);
  if (spans.size() != 1 || spans.front().Start != 0 || spans.front().End != token.size()) return false;
  SplitWrittenIndexedName(line.Mnemonic, token, line.Variant);
  line.MnemonicHold.clear();
  return true;
}

}  // namespace

bool ReplaceStlOperand(std::vector<StlLine>& lines, const ProgramSearchHit& hit, const std::wstring& find,
                       const std::wstring& replace) {
  if (!StlHitShows(lines, hit, find)) return false;
  StlLine& line = lines[static_cast<size_t>(hit.Line)];
  if (line.Kept == nullptr) return ReplaceStlToken(line, hit, find, replace);
  // A line kept as its characters: the token replaced is typed there, as a key would type it.
  const std::vector<std::wstring> before = StlTokenSources(line);
  if (!ReplaceStlToken(line, hit, find, replace)) return false;
  BringKeptTextInStep(line, before, KeptRetag::Typed);
  return true;
}

void StlLinesToSymbols(int pageId, std::vector<StlLine>& lines) {
  const ProgramServices& services = CurrentProgramServices();
  const auto toSymbols = [&](StlLine& line) {
    services.ReplacePageAddressByName(line.Mnemonic);
    // A token that reads as an address only in another form than its own ("L4.0=", "LD" for LD0) is
    // an operand of a line that reads, and no operand of one that does not: it stays as the user
    // typed it. Whether the line reads is asked only of such a token.
    int reads = -1;
    const auto symbol = [&](std::wstring& operand) {
      bool otherForm = false;
      services.LookupWrittenOperandSymbolPrefixed(operand, pageId, otherForm);
      if (!otherForm) return;
      if (reads < 0) reads = StlLineReads(line, pageId) ? 1 : 0;
      if (reads == 1) services.LookupOperandSymbolPrefixed(operand, pageId);
    };
    if (!line.MnemonicHold.empty()) symbol(line.MnemonicHold);
    for (std::wstring& operand : line.Operands) symbol(operand);
  };
  for (StlLine& line : lines) RewriteStlLine(line, toSymbols);
}

void StlLinesToAddresses(int pageId, std::vector<StlLine>& lines) {
  const ProgramServices& services = CurrentProgramServices();
  const auto toAddresses = [&](StlLine& line) {
    services.ReplacePageNameByAddress(line.Mnemonic);
    if (!line.MnemonicHold.empty()) services.LookupSymbolNamePrefixed(line.MnemonicHold, pageId);
    for (std::wstring& operand : line.Operands) services.LookupSymbolNamePrefixed(operand, pageId);
  };
  for (StlLine& line : lines) RewriteStlLine(line, toAddresses);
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
