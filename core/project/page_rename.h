// Renaming the pages the project tree names, whichever way the new name comes in (the tree's
// label, Edit Symbol, the Symbol column of the program units' table): the program's units (main
// program, interrupt routines, subroutines), the data blocks, the variable symbol tables and the
// status charts. A page's name is its own among all of them: no page takes the name another page
// has, or has by default, whatever table holds it, nor the address of any page, since a call or a
// tab written with it would then stand for either. Each table's own rule (the characters of a
// name, the instructions' names) holds beside it.
#pragma once

#include <optional>
#include <string>

namespace Brenno {

class Project;

// The tables whose pages the tree names; a page is its table and its key (a program unit's key
// tells the interrupt table from the subroutine table).
enum class PageTable { Program, DataBlocks, Symbols, StatusChart };

// The page a name already stands for: the page whose address it is (in any numbered form, the
// page's own among them), else a page of any of the tables, in use or not, other than the page
// (table, key), whose name or default name it is. The page is described as the tree shows it
// ("MAIN (INT0)").
struct PageNameClash {
  bool Address = false;  // the name is that page's address
  std::wstring Page;
};
std::optional<PageNameClash> FindPageNameClash(const Project& project, PageTable table, int key,
                                               const std::wstring& name);

// Why the page (table, key) does not take the name, in the current language, the name quoted and
// the page said to keep its own: no name, a character no name holds, a digit first, a page's
// address, another page's name (which page), an instruction's name; empty when it takes it.
std::wstring ExplainRefusedPageName(const Project& project, PageTable table, int key, const std::wstring& name);

// Gives the working page (table, key) the name when no other page stands for it
// (FindPageNameClash) and its table takes it; false with nothing changed otherwise, its own name
// again among them.
bool RenameProjectPage(Project& project, PageTable table, int key, const std::wstring& name);

}  // namespace Brenno
