// How an operand of a unit goes on naming a local variable while the variable cannot be named.
//
// While a variable of the unit's table is whole (a valid name no other row has, and an address in
// the local memory), an operand names it as the page shows variables: "#Speed" on a symbolic
// page, its address ("LW2") on one shown in addresses. When an edit of the table leaves the
// variable without a usable name or address (a name twice, a name that is no valid name, no
// name, no room left), its operands hold on to the variable's row instead of a name that
// another variable may take: they are written with a mark the user cannot type, followed by
// the row, and show the name the variable had ("#Speed"), in red. The edits of the table keep
// the row up to date; once the variable is whole again the operands name it by its name, whatever
// that name has become.
//
// Two more forms share the mark: the name of a variable deleted while another row had the same
// name, which only a variable given that name later takes over; and a local address the code
// used bare, on which an edit laid a variable, so that it is refused until written again.
//
// The mark never leaves the page: what shows an operand, copies it or quotes it in a message
// uses the shown text.
#pragma once

#include <string>
#include <string_view>

namespace Brenno {

inline constexpr wchar_t kOperandBindingMark = L'\x1F';

enum class OperandBindingKind {
  None,  // an operand as written
  Row,   // a variable's operand, held on its row
  Gone,  // the name of a variable deleted while another row had the name
  Bare,  // a bare local address a variable was laid over
};

struct OperandBinding {
  OperandBindingKind Kind = OperandBindingKind::None;
  int Row = -1;              // for Row: the row of the unit's table
  std::wstring_view Shown;   // the text shown, a leading "&" or "*" included
};

// The binding of an operand text; kind None (Shown the whole text) for a text without the mark.
OperandBinding ReadOperandBinding(std::wstring_view text);
bool HasOperandBinding(std::wstring_view text);

// The text an operand shows: the text itself, or what comes before its mark.
std::wstring ShownOperandText(std::wstring_view text);
// The same in place; true when there was a mark.
bool StripOperandBinding(std::wstring& text);

// The marked forms of a shown text.
std::wstring HoldOperandOnRow(std::wstring_view shown, int row);
std::wstring MarkGoneOperand(std::wstring_view shown);
std::wstring MarkBareOperand(std::wstring_view shown);

}  // namespace Brenno
