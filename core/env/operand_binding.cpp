#include "core/env/operand_binding.h"

namespace Brenno {

namespace {

constexpr wchar_t kGoneTag = L'-';
constexpr wchar_t kBareTag = L'!';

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
  if (tag.size() == 1 && tag[0] == kGoneTag) {
    binding.Kind = OperandBindingKind::Gone;
  } else if (tag.size() == 1 && tag[0] == kBareTag) {
    binding.Kind = OperandBindingKind::Bare;
  } else {
    // A row; anything else (a file written by hand) holds on to no row and shows as it is.
    int row = 0;
    bool digits = !tag.empty() && tag.size() <= 6;
    for (const wchar_t c : tag) {
      if (c < L'0' || c > L'9') {
        digits = false;
        break;
      }
      row = row * 10 + (c - L'0');
    }
    binding.Kind = digits ? OperandBindingKind::Row : OperandBindingKind::Gone;
    binding.Row = digits ? row : -1;
  }
  return binding;
}

bool HasOperandBinding(std::wstring_view text) { return text.find(kOperandBindingMark) != std::wstring_view::npos; }

std::wstring ShownOperandText(std::wstring_view text) {
  return std::wstring(text.substr(0, text.find(kOperandBindingMark)));
}

bool StripOperandBinding(std::wstring& text) {
  const size_t mark = text.find(kOperandBindingMark);
  if (mark == std::wstring::npos) return false;
  text.erase(mark);
  return true;
}

std::wstring HoldOperandOnRow(std::wstring_view shown, int row) {
  std::wstring text(shown);
  text += kOperandBindingMark;
  text += std::to_wstring(row);
  return text;
}

std::wstring MarkGoneOperand(std::wstring_view shown) {
  std::wstring text(shown);
  text += kOperandBindingMark;
  text += kGoneTag;
  return text;
}

std::wstring MarkBareOperand(std::wstring_view shown) {
  std::wstring text(shown);
  text += kOperandBindingMark;
  text += kBareTag;
  return text;
}

}  // namespace Brenno
