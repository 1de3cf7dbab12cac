#include "core/env/operand_binding.h"

#include <algorithm>
#include <utility>

namespace Brenno {

namespace {

constexpr wchar_t kGoneTag = L'-';
constexpr wchar_t kTakenTag = L'@';
constexpr wchar_t kDormantTag = L'~';
constexpr wchar_t kBareTag = L'!';
constexpr wchar_t kForeignTag = L'?';
constexpr wchar_t kUnsureTag = L'%';
constexpr wchar_t kBeforeReopenTag = L'o';
constexpr wchar_t kUnvouchedTag = L'x';
constexpr wchar_t kAnotherProjectTag = L'p';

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
  if (digits.empty() || digits.size() > 6) return -1;
  int row = 0;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return -1;
    row = row * 10 + (c - L'0');
  }
  return row;
}

std::wstring_view NameOf(std::wstring_view shown) {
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

OperandBinding ReadOperandBinding(std::wstring_view text) {
  OperandBinding binding;
  const size_t mark = text.find(kOperandBindingMark);
  if (mark == std::wstring_view::npos) {
    binding.Shown = text;
    return binding;
  }
  binding.Shown = text.substr(0, mark);
  const std::wstring_view tag = text.substr(mark + 1);
  if (tag.size() == 1 && tag[0] == kBareTag) {
    binding.Kind = OperandBindingKind::Bare;
  } else if (!tag.empty() && tag[0] == kForeignTag) {
    // "?", "?o", "?x" or "?p"; any other tag after "?" is refused as from another unit.
    binding.Kind = OperandBindingKind::Foreign;
    if (tag.size() == 2 && tag[1] == kBeforeReopenTag) binding.Origin = ForeignOrigin::BeforeReopen;
    if (tag.size() == 2 && tag[1] == kUnvouchedTag) binding.Origin = ForeignOrigin::Unvouched;
    if (tag.size() == 2 && tag[1] == kAnotherProjectTag) binding.Origin = ForeignOrigin::AnotherProject;
  } else if (tag.size() == 1 && tag[0] == kUnsureTag) {
    binding.Kind = OperandBindingKind::Unsure;
  } else if (!tag.empty() && tag[0] == kUnsureTag) {
    // "%" + what it was changed from (+ the row it held on) + "=" + what that showed; an unknown
    // letter reads as not told apart.
    binding.Kind = OperandBindingKind::Altered;
    binding.Was = OperandBindingKind::Unsure;
    for (const auto& [letter, kind] : kAlteredLetters) {
      if (tag[1] == letter) binding.Was = kind;
    }
    const size_t equals = std::min(tag.find(L'=', 2), tag.size());
    if (binding.Was == OperandBindingKind::Row) binding.Row = ReadRow(tag.substr(2, equals - 2));
    binding.WasShown = tag.substr(std::min(equals + 1, tag.size()));
  } else if (!tag.empty() && tag[0] == kGoneTag) {
    // "-", "-name@row" or "-name~row".
    binding.Kind = OperandBindingKind::Gone;
    binding.GoneName = NameOf(binding.Shown);
    const size_t at = tag.find_last_of(L"@~");
    if (at != std::wstring_view::npos && at > 1) {
      const int row = ReadRow(tag.substr(at + 1));
      if (row >= 0) {
        binding.Kind = tag[at] == kTakenTag ? OperandBindingKind::Taken : OperandBindingKind::Dormant;
        binding.Row = row;
        binding.GoneName = tag.substr(1, at - 1);
      }
    }
  } else {
    // A row; anything else (a file written by hand) holds on to no row and is a deleted name.
    binding.Row = ReadRow(tag);
    binding.Kind = binding.Row >= 0 ? OperandBindingKind::Row : OperandBindingKind::Gone;
    if (binding.Kind == OperandBindingKind::Gone) binding.GoneName = NameOf(binding.Shown);
  }
  return binding;
}

bool HasOperandBinding(std::wstring_view text) { return text.find(kOperandBindingMark) != std::wstring_view::npos; }

bool HasRefusingBinding(std::wstring_view text) {
  return HasOperandBinding(text) && ReadOperandBinding(text).Kind != OperandBindingKind::Taken;
}

std::wstring ShownOperandText(std::wstring_view text) {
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
  std::erase(out, kOperandBindingMark);
  return out;
}

bool ReplaceShownOperand(std::wstring& operand, std::wstring_view find, std::wstring_view replace) {
  if (!ShowsOperandText(operand, find)) return false;
  if (replace != find) operand = WithoutBindingMarks(replace);
  return true;
}

std::wstring OperandTextForAnotherUnit(std::wstring_view text) {
  const OperandBinding binding = ReadOperandBinding(text);
  switch (binding.Kind) {
    case OperandBindingKind::None: return std::wstring(text);
    case OperandBindingKind::Taken: return std::wstring(binding.Shown);
    default: return MarkForeignOperand(binding.Shown);
  }
}

std::wstring HoldOperandOnRow(std::wstring_view shown, int row) { return Marked(shown, std::to_wstring(row)); }

std::wstring MarkGoneOperand(std::wstring_view shown) { return Marked(shown, {kGoneTag}); }

std::wstring MarkTakenOperand(std::wstring_view shown, std::wstring_view goneName, int row, bool whole) {
  return Marked(shown, kGoneTag + std::wstring(goneName) + (whole ? kTakenTag : kDormantTag) + std::to_wstring(row));
}

std::wstring MarkBareOperand(std::wstring_view shown) { return Marked(shown, {kBareTag}); }

std::wstring MarkForeignOperand(std::wstring_view shown, ForeignOrigin origin) {
  std::wstring tag{kForeignTag};
  if (origin == ForeignOrigin::BeforeReopen) tag += kBeforeReopenTag;
  if (origin == ForeignOrigin::Unvouched) tag += kUnvouchedTag;
  if (origin == ForeignOrigin::AnotherProject) tag += kAnotherProjectTag;
  return Marked(shown, tag);
}

std::wstring MarkUnsureOperand(std::wstring_view shown) { return Marked(shown, {kUnsureTag}); }

std::wstring MarkAlteredOperand(std::wstring_view shown, std::wstring_view from) {
  const OperandBinding was = ReadOperandBinding(from);
  OperandBindingKind kind = was.Kind;
  switch (kind) {
    case OperandBindingKind::Dormant: kind = OperandBindingKind::Row; break;
    case OperandBindingKind::Taken: kind = OperandBindingKind::Gone; break;
    case OperandBindingKind::Altered: kind = was.Was; break;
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
    if (k == was) letter = l;
  }
  std::wstring tag{kUnsureTag, letter};
  if (was == OperandBindingKind::Row && row >= 0) tag += std::to_wstring(row);
  tag += L'=';
  tag += wasShown;
  return Marked(shown, tag);
}

}  // namespace Brenno
