/*
 * Finds calls whose subroutine the program lacks, and deletes a subroutine while reporting what
 * becomes of its calls. Call names come from in-cell block boxes of ladder networks and from the
 * non-empty mnemonics of statement-list lines, and lookups go through the installed
 * ProgramServices. RemoveSubroutineCountingCalls collects the other units' calls of the subroutine
 * before deleting it. It then resolves them again against the subroutine table, counts those left
 * without a working page, and writes a status message in the current language.
 */
#include "core/program/subroutine_calls.h"

#include <algorithm>
#include <vector>

#include "core/env/language.h"
#include "core/env/page_names.h"
#include "core/program/network.h"
#include "core/program/program_block.h"
#include "core/program/program_page.h"
#include "core/program/program_services.h"

namespace Brenno {

const std::wstring* CallNameOf(const LadElement& element) {
  // Only a block-kind element in a cell counts as a call; any other element yields null.
  return element.InCell && element.Kind == kLadKindBlock ? &element.Name : nullptr;
}

int MissingSubroutineOfBox(const LadElement& element) {
  const std::wstring* name = CallNameOf(element);
  return name != nullptr ? CurrentProgramServices().MissingCalledSubroutine(*name) : -1;
}

int MissingSubroutineOfLine(const StlLine& line) {
  // An empty mnemonic gives -1 without a lookup; any other mnemonic, instruction or not, is
  // checked.
  return line.Mnemonic.empty() ? -1 : CurrentProgramServices().MissingCalledSubroutine(line.Mnemonic);
}

std::wstring TextNoSubroutine(int key) {
  return PickText(L"the project has no subroutine ", L"项目中没有子程序 ") + DefaultProgramUnitName(key);
}

namespace {

// The names of the calls (call boxes, statement-list lines) of the current networks of every unit
// of the program but the one of the key, in order.
std::vector<std::wstring> CallNamesOutside(const ProgramBlock& program, int key) {
  std::vector<std::wstring> names;
  for (const int unit : program.ListProgramBlockKeys()) {
    // The unit being deleted is skipped, so its calls of itself are not counted.
    if (unit == key) continue;
    for (const Network& network : program.GetProgramPage(unit).Networks()) {
      // Every network that is not ladder is read as statement list.
      if (network.Kind == kNetworkLad) {
        for (const LadElement& element : network.Grid.Elements) {
          if (const std::wstring* name = CallNameOf(element)) names.push_back(*name);
        }
      } else {
        for (const StlLine& line : network.Lines) {
          // Every non-empty mnemonic is taken, instructions included; the caller keeps only names
          // that resolve to the key.
          if (!line.Mnemonic.empty()) names.push_back(line.Mnemonic);
        }
      }
    }
  }
  return names;
}

}  // namespace

int RemoveSubroutineCountingCalls(ProgramBlock& program, int key, std::wstring& said) {
  said.clear();
  const BlockTable& table = program.SubroutineTable;
  // Without a working page for the key nothing is removed, and said stays empty.
  if (!table.HasWorkingPage(key)) return -1;
  const std::wstring name = program.GetBlockName(key);
  // Collected and filtered before RemoveSubroutine, while the names still resolve to the key.
  std::vector<std::wstring> calls = CallNamesOutside(program, key);
  std::erase_if(calls, [&](const std::wstring& call) { return FindCalledPageKey(table, call) != key; });
  const int next = program.RemoveSubroutine(key);
  // On failure -1 is returned with said still empty.
  if (next == -1) return -1;
  // A call by the subroutine's own name names nothing now; one by its default name or address
  // calls the empty subroutine that takes its place when it was the only one.
  const auto orphaned = std::count_if(calls.begin(), calls.end(), [&](const std::wstring& call) {
    // Resolved again after removal: a call is orphaned when its name finds no key, or a key
    // without a working page.
    const int called = FindCalledPageKey(table, call);
    return called == -1 || !table.HasWorkingPage(called);
  });
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  const std::wstring count = std::to_wstring(orphaned);
  // With 3 calls of which 1 is orphaned, the last branch runs with count 1 and the singular
  // wording.
  if (calls.empty()) {
    said = chinese ? L"已删除 " + name + L"：程序中没有对它的调用。" : name + L" deleted: the program held no call of it.";
  } else if (orphaned == 0) {
    const std::wstring held = std::to_wstring(calls.size());
    // Read after removal, so it gives the name now held by the key, which can differ from name.
    const std::wstring fresh = program.GetBlockName(key);
    said = chinese ? L"已删除 " + name + L"：原有的 " + held + L" 处调用现在调用取代它的空子程序 " + fresh + L"。"
                   : name + L" deleted: its " + held + (calls.size() == 1 ? L" call now calls" : L" calls now call") +
                         L" the empty " + fresh + L" that takes its place.";
  } else {
    said = chinese ? L"已删除 " + name + L"：有 " + count + L" 处对它的调用现在不调用任何子程序（显示为红色，全部编译会拒绝）。"
                   : name + L" deleted: " + count +
                         (orphaned == 1 ? L" call of it now calls no subroutine (drawn red; Compile All refuses it)."
                                        : L" calls of it now call no subroutine (drawn red; Compile All refuses them).");
  }
  return next;
}

}  // namespace Brenno
