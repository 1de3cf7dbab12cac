/*
 * Checks and applies a new name for a page of any table the tree names. FindPageNameClash walks
 * every table in a fixed order, first for a page whose address the name is and then for another
 * page whose name or default name it is. ExplainRefusedPageName turns that and the character rules
 * into one sentence for the user. RenameProjectPage refuses on a clash before it hands the name to
 * the table's own rename.
 */
#include "core/project/page_rename.h"

#include <algorithm>
#include <utility>

#include "core/env/language.h"
#include "core/env/page_names.h"
#include "core/project/paged_table.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

// Runs `visit` on each table of pages the tree names, with its PageTable.
template <class Visit>
void ForEachPageTable(const Project& project, Visit visit) {
  // Both program tables are passed as PageTable::Program, so a test against (table, key) tells an
  // interrupt unit from a subroutine only by its key.
  visit(PageTable::Program, project.Program.InterruptTable);
  visit(PageTable::Program, project.Program.SubroutineTable);
  visit(PageTable::DataBlocks, project.DataBlocks);
  visit(PageTable::Symbols, project.Symbols);
  visit(PageTable::StatusChart, project.StatusChart);
}

// Runs `visit` on the table that holds the page (table, key).
template <class Visit>
auto OnTableOf(const Project& project, PageTable table, int key, Visit visit) {
  // A StatusChart table, and any value outside the enum, reaches the call after the switch, so
  // every path returns what visit returns.
  switch (table) {
    case PageTable::Program:
      return visit(IsSubroutineUnitKey(key) ? project.Program.SubroutineTable : project.Program.InterruptTable);
    case PageTable::DataBlocks: return visit(project.DataBlocks);
    case PageTable::Symbols: return visit(project.Symbols);
    case PageTable::StatusChart: break;
  }
  return visit(project.StatusChart);
}

}  // namespace

std::optional<PageNameClash> FindPageNameClash(const Project& project, PageTable table, int key,
                                               const std::wstring& name) {
  std::optional<PageNameClash> clash;
  const std::wstring address = NormalizeNumberedName(name);
  // Address clashes are sought in the reference pages of every table before any name clash, so an
  // address found in a later table wins over a name found in an earlier one. The page's own
  // address is not skipped, and the name is compared after NormalizeNumberedName, so DAT010
  // matches DAT10.
  ForEachPageTable(project, [&](PageTable, const auto& pages) {
    for (const auto& [other, page] : pages.Reference) {
      if (!clash && page.Address == address) clash = PageNameClash{true, DescribeWorkingOrReferencePage(pages, other)};
    }
  });
  if (clash) return clash;
  ForEachPageTable(project, [&](PageTable at, const auto& pages) {
    for (const auto* map : {&pages.Working, &pages.Reference}) {
      for (const auto& [other, page] : *map) {
        // The clash test keeps the first match in visiting order, working pages before reference
        // pages of each table. The page itself is skipped, so its own name or default name is no
        // clash. Names are compared exactly, without normalising.
        if (clash || page.Name != name || (at == table && other == key)) continue;
        clash = PageNameClash{false, DescribeWorkingOrReferencePage(pages, other)};
      }
    }
  });
  return clash;
}

std::wstring ExplainRefusedPageName(const Project& project, PageTable table, int key, const std::wstring& name) {
  const std::wstring characters = PickText(L"letters, digits and the underscore _", L"字母、数字和下划线 _");
  // Only ASCII letters, digits and '_' pass this test, so any other character, a space among them,
  // counts as stray; the first one found is the one the text names.
  const auto stray = std::find_if(name.begin(), name.end(), [](wchar_t c) {
    return c != L'_' && !(c >= L'0' && c <= L'9') && !(c >= L'A' && c <= L'Z') && !(c >= L'a' && c <= L'z');
  });
  // The page's own default name is its own; the names of the table's instructions are no page's.
  const auto [ownDefault, reserved] = OnTableOf(project, table, key, [&](const auto& pages) {
    const auto own = pages.Reference.find(key);
    return std::pair(own != pages.Reference.end() && own->second.Name == name,
                     std::find(pages.ReservedNames.begin(), pages.ReservedNames.end(), name) != pages.ReservedNames.end());
  });
  // The page's own default name is accepted before any other check, so neither a clash nor a
  // reserved name is reported for it.
  if (ownDefault) return {};
  std::wstring why;
  // Only the first failing check is explained, in this order: for "Motor 1" the space is named,
  // for "2Motor" the leading digit, and clashes are looked for only when the characters pass.
  if (name.empty()) {
    why = PickText(L"a page needs a name", L"页面必须有名称");
  } else if (stray != name.end()) {
    const std::wstring c = *stray == L' ' ? std::wstring(PickText(L"a space", L"空格")) : std::wstring(1, *stray);
    why = PickText(L"it holds ", L"其中的") + c +
          PickText(L", which no name may hold; a name holds ", L"不是名称可用的字符，名称只能包含") + characters;
  } else if (name.front() >= L'0' && name.front() <= L'9') {
    why = PickText(L"a name does not begin with a digit; it holds ", L"名称不能以数字开头，只能包含") + characters;
  } else if (const std::optional<PageNameClash> clash = FindPageNameClash(project, table, key, name)) {
    // An address clash gets a fixed text; a name clash names the other page as
    // DescribeWorkingOrReferencePage describes it.
    why = clash->Address ? std::wstring(PickText(L"it is the address of a page, which no page takes as its name",
                                                 L"这是页面的地址，不能用作页面名称"))
                         : PickText(L"another page, ", L"另一个页面 ") + clash->Page +
                               PickText(L", has that name as its own or as its default name",
                                        L" 已使用此名称（自有名称或默认名称）");
  } else if (reserved) {
    why = PickText(L"it is the name of an instruction", L"这是指令的名称");
  } else {
    // No rule shown here refuses the name, so the text is empty; RenameTablePage can still return
    // false, as for a name the page already has.
    return {};
  }
  return PickText(L"\"", L"“") + name + PickText(L"\" is not taken as the page's name: ", L"”不能用作页面名称：") + why +
         PickText(L". The page keeps its name.", L"。页面保留原名称。");
}

bool RenameProjectPage(Project& project, PageTable table, int key, const std::wstring& name) {
  // Each table's own rename sees only its own pages, so the clash across all tables is checked
  // first. A page's own name or default name passes here and is left to the table's rule.
  if (FindPageNameClash(project, table, key, name)) return false;
  switch (table) {
    case PageTable::Program: return project.Program.RenameBlock(key, name);
    case PageTable::DataBlocks: return RenameTablePage(project.DataBlocks, key, name);
    case PageTable::Symbols: return RenameTablePage(project.Symbols, key, name);
    case PageTable::StatusChart: return RenameTablePage(project.StatusChart, key, name);
  }
  // Reached only for a value outside the enum.
  return false;
}

}  // namespace Brenno
