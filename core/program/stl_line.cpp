#include "core/program/stl_line.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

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

namespace {

// Calls `token(start, end, text)` for each token of the text before its first "//", its text
// without the binding marks it carries: a binding mark is nothing the user can type
// (operand_binding.h), so a pasted one is dropped, and a token of marks only is none.
template <class Token>
void ForEachStlToken(std::wstring_view text, Token token) {
  const size_t comment = text.find(kCommentMark);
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

std::vector<bool> TypedStlTokens(std::wstring_view text, const std::vector<bool>& typedCharacters) {
  std::vector<bool> typed;
  ForEachStlToken(text, [&](size_t start, size_t end, const std::wstring&) {
    bool any = false;
    for (size_t i = start; i < end && i < typedCharacters.size() && !any; ++i) any = typedCharacters[i];
    typed.push_back(any);
  });
  return typed;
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

using Tokens = std::vector<std::wstring>;

struct TokensHash {
  size_t operator()(const Tokens& tokens) const {
    size_t hash = tokens.size();
    for (const std::wstring& token : tokens) hash = hash * 1000003u ^ std::hash<std::wstring>{}(token);
    return hash;
  }
};

// The comment a typed line gives its line, as ParseStlLine reads it.
std::vector<std::wstring> TypedComments(std::wstring_view text) {
  const size_t comment = text.find(kCommentMark);
  if (comment == std::wstring_view::npos) return {};
  return {std::wstring(text.substr(comment + kCommentMark.size()))};
}

// The lines a statement-list edit starts from (the network's lines, then the lines pasted into
// the editor from what a cut or copy of the unit remembered), as the editor showed them: by their
// tokens, and each operand by the text it showed.
class EditSources {
 public:
  EditSources(const std::vector<StlLine>& lines, const std::vector<StlLine>& pasted) {
    sources_.reserve(lines.size() + pasted.size());
    for (const StlLine& line : lines) sources_.push_back(&line);
    for (const StlLine& line : pasted) sources_.push_back(&line);
    lines_.reserve(sources_.size());
    for (uint32_t i = 0; i < sources_.size(); ++i) {
      std::wstring text;
      FormatStlLine(*sources_[i], text);
      lines_[TokenizeStlText(text)].Members.push_back(i);
      for (const std::wstring& operand : sources_[i]->Operands) {
        const std::wstring_view shown = std::wstring_view(operand).substr(0, operand.find(kOperandBindingMark));
        const auto [at, added] = operands_.try_emplace(shown, Shown{&operand, false});
        if (!added && *at->second.Text != operand) at->second.Twofold = true;
      }
    }
  }

  // The line a typed line that shows these tokens leaves as it was: a line that shows them and no
  // typed line took yet, the first such in order; else a copy of the lines that show them, each
  // operand as they hold it, refused where they hold it differently. False when no line shows
  // them.
  bool Unchanged(const Tokens& tokens, StlLine& line) {
    const auto found = lines_.find(tokens);
    if (found == lines_.end()) return false;
    Alike& alike = found->second;
    if (alike.Next < alike.Members.size()) {
      line = *sources_[alike.Members[alike.Next++]];
      return true;
    }
    line = *sources_[alike.Members.front()];
    for (size_t k = 0; k < line.Operands.size(); ++k) {
      for (const uint32_t member : alike.Members) {
        const std::vector<std::wstring>& operands = sources_[member]->Operands;
        if (k < operands.size() && operands[k] != line.Operands[k]) {
          line.Operands[k] = MarkUnsureOperand(ShownOperandText(line.Operands[k]));
          break;
        }
      }
    }
    return true;
  }

  // The operand a token of a line typed anew keeps: what every operand that showed that text
  // held, or the token refused when they held different things; false when none showed it, or
  // all of them named by their text what the token names typed.
  bool Kept(const std::wstring& token, std::wstring& operand) const {
    const auto found = operands_.find(std::wstring_view(token));
    if (found == operands_.end()) return false;
    if (found->second.Twofold) {
      operand = MarkUnsureOperand(token);
      return true;
    }
    if (!HasOperandBinding(*found->second.Text)) return false;
    operand = *found->second.Text;
    return true;
  }

 private:
  struct Alike {
    std::vector<uint32_t> Members;  // in order
    size_t Next = 0;                // the first member no typed line took yet
  };
  struct Shown {
    const std::wstring* Text;  // the first operand that showed it
    bool Twofold;              // another one that showed it held something else
  };
  std::vector<const StlLine*> sources_;
  std::unordered_map<Tokens, Alike, TokensHash> lines_;
  std::unordered_map<std::wstring_view, Shown> operands_;
};

}  // namespace

bool ParseStlTextLines(std::vector<StlLine>& lines, const std::vector<std::wstring>& textLines,
                       const PageViewState& page, const std::vector<StlLine>& pasted, const StlTypedTokens& typed) {
  // The editor shows each operand as it shows: one held on its variable shows only the name the
  // variable had (operand_binding.h). A line left as it showed, wherever it went, is the line it
  // was; in a line typed anew (or changed), a token that an operand showed keeps what it held,
  // unless the user typed it: what the user writes anew names what it names now.
  EditSources sources(lines, pasted);
  std::vector<StlLine> parsed;
  parsed.reserve(textLines.size());
  const std::vector<bool> noneTyped;
  for (size_t i = 0; i < textLines.size(); ++i) {
    const std::wstring text = WithoutBindingMarks(textLines[i]);
    const Tokens tokens = TokenizeStlText(text);
    const std::vector<bool>& retyped = i < typed.size() ? typed[i] : noneTyped;
    const auto isTyped = [&](size_t token) { return token < retyped.size() && retyped[token]; };
    bool anyTyped = false;
    bool operandLeft = false;  // an operand token not typed
    for (size_t k = 0; k < tokens.size(); ++k) {
      anyTyped = anyTyped || isTyped(k);
      operandLeft = operandLeft || (k > 0 && !isTyped(k));
    }
    // A line whose operands were all typed takes no line it showed from the lines that show it.
    StlLine line;
    StlLine was;
    const bool unchanged = (!anyTyped || operandLeft) && sources.Unchanged(tokens, was);
    if (unchanged && !anyTyped) {
      line = std::move(was);
      line.Comments = TypedComments(text);
    } else {
      if (!ParseStlLine(text, line, page)) SplitStlLinePlain(text, line);
      for (size_t k = 0; k < line.Operands.size() && k + 1 < tokens.size(); ++k) {
        if (isTyped(k + 1)) continue;
        if (unchanged && k < was.Operands.size()) {
          line.Operands[k] = was.Operands[k];
        } else {
          sources.Kept(tokens[k + 1], line.Operands[k]);
        }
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
  return ReplaceShownOperand(line.Operands[static_cast<size_t>(hit.Operand)], find, replace);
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
