// Operands shown as symbols across a project: the program's networks (with their undo history),
// the data block rows and the status chart rows hold symbol names in place of addresses while
// symbolic addressing is on, and addresses otherwise.
#pragma once

#include <string>

#include "core/env/memory_area_manager.h"
#include "core/program/var_entry.h"

namespace Brenno {

class Project;
class ProgramPage;

// Every operand of the three that is an address of a symbol becomes its name, and back.
void ShowProjectSymbols(Project& project);
void ShowProjectAddresses(Project& project);

// What an edit of a unit's local variables does to the rows of its table: rows [First, End) of
// the table as it was are deleted, or are the same variables afterwards, renamed or retyped
// (Kept); a row inserted at First deletes none (End == First). Every row after them is the same
// variable afterwards, moved by as many rows as the table grew or shrank (the table puts a blank
// row back for an area whose rows were all deleted, where those rows stood).
struct LocalVarRowEdit {
  int First = 0;
  int End = 0;
  bool Kept = false;
};

// The scope of an edit of the symbols, so that the operands written before go on meaning what
// they meant and what a rung shows follows the edit at once.
//
// A global symbol stands for the address the user gave it: while symbolic addressing is on, the
// operands of the whole project are written as addresses when the scope begins and as the names
// the tables then give when it ends. A new symbol names its address, a renamed one shows its new
// name, a removed one leaves its address. Nothing happens while addressing is absolute.
//
// A local variable's address is worked out by its table, so an operand of the unit follows the
// variable it named, wherever the edit puts it: in every network of the unit and of its undo
// history, it shows the variable's name ("#Speed") on a symbolic page and its address on one
// shown in addresses. An operand whose variable was deleted, or has no address any more (a name
// no longer valid, no room left in the local memory), holds the variable's name as it was
// ("#Aa"), which no other variable takes over. Operands that named no variable of the unit stay
// as written. An edit that throws leaves every operand as it was.
class SymbolEditScope {
 public:
  // An edit of the global symbol table.
  explicit SymbolEditScope(Project& project);
  // An edit of the local variables of the unit with the key, changing its rows as `rows` says.
  SymbolEditScope(Project& project, int unitKey, const LocalVarRowEdit& rows);
  ~SymbolEditScope();
  SymbolEditScope(const SymbolEditScope&) = delete;
  SymbolEditScope& operator=(const SymbolEditScope&) = delete;

 private:
  void FollowLocalVars();
  void FollowCallPins(const ProgramPage& page);

  Project* project_;
  // For an edit of local variables: the unit, its rows as they were, and the exceptions under
  // way when the scope began.
  int unitKey_ = -1;
  LocalVarRowEdit rows_;
  LocalVarTable before_;
  int exceptions_ = 0;
};

// How many operands of the page's networks hold on to the variable of the row (operand_binding.h):
// held on its row while it cannot be named, or taken over by it while its name is twice.
int CountHeldOperands(const ProgramPage& page, int row);

// What the last edit of a unit's local variables has to tell the user, for the status bar: the
// bare local addresses of the unit's code on which it laid a variable, by network. Empty when it
// has nothing to tell; each such edit sets it.
const std::wstring& LocalVarEditNote();

// Whether two addresses of the local memory share a bit (false unless both are such addresses).
bool LocalAddressesOverlap(const MemoryAreaManager& manager, const std::wstring& a, const std::wstring& b);

// "LW10 is used as a bare address and is now part of OUT1", in the current language.
std::wstring CoveredBareText(const std::wstring& address, const std::wstring& name);

}  // namespace Brenno
