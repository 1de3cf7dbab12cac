/*
 * Reads and writes a binding tag appended to an operand's shown text after kOperandBindingMark.
 * The tag tells whether the operand is held on a row, gone from a name, taken over whole or
 * dormant, bare, foreign with an origin, unsure, altered from an earlier binding, or a piece cut
 * from another operand. ReadOperandBinding is the single parser: the query helpers and
 * MarkAlteredOperand and MarkPieceOperand go through it. The Mark and Hold writers build their
 * tags through Marked, in the forms that parser reads back. The shown text is what comes before
 * the first mark; a tag that reads as none of the forms becomes Altered from itself.
 */
#include "core/env/operand_binding.h"

#include <algorithm>
#include <utility>

namespace Brenno {

namespace {

// Each letter opens or ends a tag form. Gone, Bare, Unsure and Foreign stand first; Taken and
// Dormant end "-name@row" and "-name~row"; the origin letters follow "?"; Piece follows "?".
constexpr wchar_t kGoneTag = L'-';
constexpr wchar_t kTakenTag = L'@';
constexpr wchar_t kDormantTag = L'~';
constexpr wchar_t kBareTag = L'!';
constexpr wchar_t kForeignTag = L'?';
constexpr wchar_t kUnsureTag = L'%';
constexpr wchar_t kBeforeReopenTag = L'o';
constexpr wchar_t kUnvouchedTag = L'x';
constexpr wchar_t kAnotherProjectTag = L'p';
constexpr wchar_t kAnotherWorkbenchTag = L'w';
constexpr wchar_t kUntrackedTag = L't';
constexpr wchar_t kPieceTag = L'/';

// What an altered operand was changed from, by the letter after its "%".
constexpr std::pair<wchar_t, OperandBindingKind> kAlteredLetters[] = {
    {L'r', OperandBindingKind::Row},
    {L'g', OperandBindingKind::Gone},
    {L'b', OperandBindingKind::Bare},
    {L'f', OperandBindingKind::Foreign},
    {L'u', OperandBindingKind::Unsure},
};

// A row number of at most six digits; -1 for anything else.
int ReadRow(std::wstring_view digits) {
  // Six digits cap the value at 999999, so the int cannot overflow; an empty text is -1, not row
  // 0.
  if (digits.empty() || digits.size() > 6) return -1;
  int row = 0;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return -1;
    row = row * 10 + (c - L'0');
  }
  return row;
}

std::wstring_view NameOf(std::wstring_view shown) {
  // "&#Speed" and "*#Speed" both give "Speed"; the kind mark must come before "#".
  const size_t skip = !shown.empty() && (shown.front() == L'&' || shown.front() == L'*') ? 1 : 0;
  shown.remove_prefix(skip);
  if (!shown.empty() && shown.front() == L'#') shown.remove_prefix(1);
  return shown;
}

// The shown text, the mark and the tag.
std::wstring Marked(std::wstring_view shown, const std::wstring& tag) {
  std::wstring text;
  text.reserve(shown.size() + 1 + tag.size());
  text += shown;
  text += kOperandBindingMark;
  text += tag;
  return text;
}

}  // namespace

namespace {

// "%" + what it was changed from (+ the row it held on) + "=" + what that showed, after the "%";
// an unknown letter reads as not told apart.
void ReadAltered(std::wstring_view tag, OperandBinding& binding) {
  // Kind is set first, so even an empty or unreadable tag reads as Altered and stays refused.
  binding.Kind = OperandBindingKind::Altered;
  binding.Was = OperandBindingKind::Unsure;
  if (tag.empty()) return;
  for (const auto& [letter, kind] : kAlteredLetters) {
    // An unknown letter leaves Was as Unsure.
    if (tag[0] == letter) binding.Was = kind;
  }
  // A missing "=" is treated as one past the end, so WasShown comes out empty and every digit
  // after the letter is read as the row.
  const size_t equals = std::min(tag.find(L'='), tag.size());
  // For "r12=VB100" the row is taken from "12" and WasShown is "VB100". Letters other than r leave
  // Row as it was.
  if (binding.Was == OperandBindingKind::Row) binding.Row = ReadRow(tag.substr(1, equals - 1));
  binding.WasShown = tag.substr(std::min(equals + 1, tag.size()));
}

// A tag no release writes: refused as changed from what it shows, and never taken over.
void ReadDamaged(OperandBinding& binding) {
  binding.Kind = OperandBindingKind::Altered;
  binding.Was = OperandBindingKind::Unsure;
  binding.Row = -1;
  // The damaged text is taken as what was shown, so an altered check compares the operand with
  // itself.
  binding.WasShown = binding.Shown;
}

// "/" + the length of what the operand showed + ":" + that text + the operand, after the "?".
bool ReadPiece(std::wstring_view tag, OperandBinding& binding) {
  const size_t colon = tag.find(L':');
  // The colon at 2..7 allows one to six length digits after the "/".
  if (colon == std::wstring_view::npos || colon < 2 || colon > 7) return false;
  size_t length = 0;
  for (const wchar_t c : tag.substr(1, colon - 1)) {
    if (c < L'0' || c > L'9') return false;
    length = length * 10 + static_cast<size_t>(c - L'0');
  }
  // Checked before the cut, so a length running past the tag is refused rather than taken. For
  // "/3:VB1VB100": colon 2, length 3, 3 <= 11-2-1; WasShown "VB1", Source "VB100".
  if (length > tag.size() - colon - 1) return false;
  const std::wstring_view source = tag.substr(colon + 1 + length);
  // The operand it was cut from is there, and is no piece itself.
  if (source.empty()) return false;
  if (const size_t mark = source.find(kOperandBindingMark);
      mark != std::wstring_view::npos && source.substr(mark + 1).starts_with(std::wstring_view(L"?/"))) {
    return false;
  }
  binding.Kind = OperandBindingKind::Piece;
  binding.WasShown = tag.substr(colon + 1, length);
  binding.Source = source;
  return true;
}

}  // namespace

OperandBinding ReadOperandBinding(std::wstring_view text) {
  OperandBinding binding;
  // The first mark splits the text; a piece's source keeps its own mark inside the tag.
  const size_t mark = text.find(kOperandBindingMark);
  if (mark == std::wstring_view::npos) {
    binding.Shown = text;
    return binding;
  }
  binding.Shown = text.substr(0, mark);
  const std::wstring_view tag = text.substr(mark + 1);
  if (tag.size() == 1 && tag[0] == kBareTag) {
    binding.Kind = OperandBindingKind::Bare;
  } else if (tag.size() >= 2 && tag[0] == kForeignTag && tag[1] == kUnsureTag) {
    ReadAltered(tag.substr(2), binding);
  } else if (tag.size() >= 2 && tag[0] == kForeignTag && tag[1] == kPieceTag) {
    if (!ReadPiece(tag.substr(1), binding)) ReadDamaged(binding);
  } else if (!tag.empty() && tag[0] == kForeignTag) {
    // "?", "?o", "?x", "?p", "?w" or "?t"; any other tag after "?" is refused as from another unit.
    binding.Kind = OperandBindingKind::Foreign;
    // The origin counts only for a two-character tag; "?ox" is Foreign with the default origin.
    if (tag.size() == 2 && tag[1] == kBeforeReopenTag) binding.Origin = ForeignOrigin::BeforeReopen;
    if (tag.size() == 2 && tag[1] == kUnvouchedTag) binding.Origin = ForeignOrigin::Unvouched;
    if (tag.size() == 2 && tag[1] == kAnotherProjectTag) binding.Origin = ForeignOrigin::AnotherProject;
    if (tag.size() == 2 && tag[1] == kAnotherWorkbenchTag) binding.Origin = ForeignOrigin::AnotherWorkbench;
    if (tag.size() == 2 && tag[1] == kUntrackedTag) binding.Origin = ForeignOrigin::Untracked;
  } else if (tag.size() == 1 && tag[0] == kUnsureTag) {
    binding.Kind = OperandBindingKind::Unsure;
  } else if (!tag.empty() && tag[0] == kUnsureTag) {
    // A "%" with more after it is read as altered, the same as after "?%".
    ReadAltered(tag.substr(1), binding);
  } else if (tag.size() == 1 && tag[0] == kGoneTag) {
    binding.Kind = OperandBindingKind::Gone;
    binding.GoneName = NameOf(binding.Shown);
  } else if (!tag.empty() && tag[0] == kGoneTag) {
    // "-name@row" or "-name~row".
    const size_t at = tag.find_last_of(L"@~");
    // "at > 1" demands at least one name character. find_last_of lets the name itself hold "@" or
    // "~", e.g. "-Speed@12" gives Taken, row 12, name "Speed".
    const int row = at != std::wstring_view::npos && at > 1 ? ReadRow(tag.substr(at + 1)) : -1;
    if (row < 0) {
      ReadDamaged(binding);
      return binding;
    }
    binding.Kind = tag[at] == kTakenTag ? OperandBindingKind::Taken : OperandBindingKind::Dormant;
    binding.Row = row;
    binding.GoneName = tag.substr(1, at - 1);
  } else {
    // A row; anything else was damaged or written by hand.
    binding.Row = ReadRow(tag);
    if (binding.Row >= 0) {
      binding.Kind = OperandBindingKind::Row;
    } else {
      ReadDamaged(binding);
    }
  }
  return binding;
}

bool HasOperandBinding(std::wstring_view text) { return text.find(kOperandBindingMark) != std::wstring_view::npos; }

bool HasRefusingBinding(std::wstring_view text) {
  // Every tagged kind except Taken counts here, including Row, Dormant, Piece and damaged tags.
  return HasOperandBinding(text) && ReadOperandBinding(text).Kind != OperandBindingKind::Taken;
}

bool RefusedUntilWrittenAgain(std::wstring_view text) {
  if (!HasOperandBinding(text)) return false;
  // Row, Taken, Dormant and Piece are refused only for now. Damaged tags read as Altered and so
  // stay refused.
  switch (ReadOperandBinding(text).Kind) {
    case OperandBindingKind::Foreign:
    case OperandBindingKind::Gone:
    case OperandBindingKind::Bare:
    case OperandBindingKind::Altered:
    case OperandBindingKind::Unsure:
      return true;
    default:
      return false;
  }
}

std::wstring ShownOperandText(std::wstring_view text) {
  // Without a mark, substr(0, npos) keeps the whole text.
  return std::wstring(text.substr(0, text.find(kOperandBindingMark)));
}

bool StripOperandBinding(std::wstring& text) {
  const size_t mark = text.find(kOperandBindingMark);
  if (mark == std::wstring::npos) return false;
  text.erase(mark);
  return true;
}

std::wstring WithoutBindingMarks(std::wstring_view text) {
  std::wstring out(text);
  // Only the mark characters go; the tag characters stay in the text.
  std::erase(out, kOperandBindingMark);
  return out;
}

bool ReplaceShownOperand(std::wstring& operand, std::wstring_view find, std::wstring_view replace) {
  if (!ShowsOperandText(operand, find)) return false;
  // Equal texts leave the operand and its tag untouched.
  if (replace != find) operand = WithoutBindingMarks(replace);
  return true;
}

std::wstring OperandTextForAnotherUnit(std::wstring_view text) {
  const OperandBinding binding = ReadOperandBinding(text);
  switch (binding.Kind) {
    // Untagged text passes unchanged; a taken operand passes as its plain shown text.
    case OperandBindingKind::None: return std::wstring(text);
    case OperandBindingKind::Taken: return std::wstring(binding.Shown);
    // Characters whose origins were lost are so in any unit.
    case OperandBindingKind::Foreign:
      // Untracked is kept; every other binding becomes a plain "?" foreign tag.
      if (binding.Origin == ForeignOrigin::Untracked) return MarkForeignOperand(binding.Shown, ForeignOrigin::Untracked);
      return MarkForeignOperand(binding.Shown);
    default: return MarkForeignOperand(binding.Shown);
  }
}

// Reads back as Row only for 0..999999.
std::wstring HoldOperandOnRow(std::wstring_view shown, int row) { return Marked(shown, std::to_wstring(row)); }

std::wstring MarkGoneOperand(std::wstring_view shown) { return Marked(shown, {kGoneTag}); }

std::wstring MarkTakenOperand(std::wstring_view shown, std::wstring_view goneName, int row, bool whole) {
  // MarkTakenOperand("VB100", "Speed", 4, true) ends in "-Speed@4"; false writes "~4", read as
  // Dormant.
  return Marked(shown, kGoneTag + std::wstring(goneName) + (whole ? kTakenTag : kDormantTag) + std::to_wstring(row));
}

std::wstring MarkBareOperand(std::wstring_view shown) { return Marked(shown, {kBareTag}); }

std::wstring MarkForeignOperand(std::wstring_view shown, ForeignOrigin origin) {
  std::wstring tag{kForeignTag};
  if (origin == ForeignOrigin::BeforeReopen) tag += kBeforeReopenTag;
  if (origin == ForeignOrigin::Unvouched) tag += kUnvouchedTag;
  if (origin == ForeignOrigin::AnotherProject) tag += kAnotherProjectTag;
  if (origin == ForeignOrigin::AnotherWorkbench) tag += kAnotherWorkbenchTag;
  if (origin == ForeignOrigin::Untracked) tag += kUntrackedTag;
  return Marked(shown, tag);
}

std::wstring MarkUnsureOperand(std::wstring_view shown) { return Marked(shown, {kUnsureTag}); }

std::wstring MarkAlteredOperand(std::wstring_view shown, std::wstring_view from) {
  const OperandBinding was = ReadOperandBinding(from);
  OperandBindingKind kind = was.Kind;
  switch (kind) {
    // A dormant hold is recorded as the row it held, and a taken one as gone, so the row or loss
    // is kept.
    case OperandBindingKind::Dormant: kind = OperandBindingKind::Row; break;
    case OperandBindingKind::Taken: kind = OperandBindingKind::Gone; break;
    case OperandBindingKind::Altered: kind = was.Was; break;
    // Sources are never pieces, so this recursion ends after one step.
    case OperandBindingKind::Piece: return MarkAlteredOperand(shown, std::wstring(was.Source));
    case OperandBindingKind::None: kind = OperandBindingKind::Unsure; break;
    default: break;
  }
  // What an altered operand showed is what the first operand it came from showed.
  const std::wstring_view first = was.Kind == OperandBindingKind::Altered ? was.WasShown : was.Shown;
  return MarkAlteredOperand(shown, kind, kind == OperandBindingKind::Row ? was.Row : -1, first);
}

std::wstring MarkAlteredOperand(std::wstring_view shown, OperandBindingKind was, int row, std::wstring_view wasShown) {
  wchar_t letter = L'u';
  for (const auto& [l, k] : kAlteredLetters) {
    // A kind without a letter is written as "u".
    if (k == was) letter = l;
  }
  // Written after a "?", which earlier releases read as refused for good.
  std::wstring tag{kForeignTag, kUnsureTag, letter};
  // From "VB100" held on row 12 this writes "?%r12=VB100".
  if (was == OperandBindingKind::Row && row >= 0) tag += std::to_wstring(row);
  tag += L'=';
  tag += wasShown;
  return Marked(shown, tag);
}

std::wstring MarkPieceOperand(std::wstring_view piece, std::wstring_view wasShown, std::wstring_view source) {
  // A piece of a piece is a piece of the operand that one was cut from.
  const OperandBinding from = ReadOperandBinding(source);
  // Piece sources are flattened, so a source is never a piece when read back.
  if (from.Kind == OperandBindingKind::Piece) return MarkPieceOperand(piece, wasShown, from.Source);
  std::wstring tag{kForeignTag, kPieceTag};
  // The length lets ReadPiece find where WasShown ends even when it holds ":" or digits.
  tag += std::to_wstring(wasShown.size());
  tag += L':';
  tag += wasShown;
  tag += source;
  return Marked(piece, tag);
}

std::wstring WithPieceSource(const OperandBinding& piece, std::wstring_view source) {
  return MarkPieceOperand(piece.Shown, piece.WasShown, source);
}

}  // namespace Brenno
