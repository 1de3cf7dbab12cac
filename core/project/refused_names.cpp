#include "core/project/refused_names.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

#include "core/env/constant.h"
#include "core/env/data_type.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/operand_binding.h"
#include "core/env/operand_format.h"
#include "core/env/operand_word.h"
#include "core/env/page_names.h"
#include "core/program/ladder_geometry.h"
#include "core/program/network.h"
#include "core/program/program_page.h"
#include "core/program/stl_line.h"
#include "core/project/local_var_table.h"
#include "core/project/operand_names.h"
#include "core/project/project.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

// The first entry of the rows with the name, complete ones first (those are what the program's
// lookups find); null when none has it.
const VarEntry* FindNamed(const std::vector<const VarEntry*>& rows, const std::wstring& name) {
  const VarEntry* incomplete = nullptr;
  for (const VarEntry* entry : rows) {
    if (entry->Name != name) continue;
    if (IsValidVarEntry(*entry)) return entry;
    if (incomplete == nullptr) incomplete = entry;
  }
  return incomplete;
}

std::vector<const VarEntry*> GlobalRows(const SymbolTable& table) {
  std::vector<const VarEntry*> rows;
  for (const auto& [key, page] : table.Working) {
    for (const VarEntry& entry : page.Rows) rows.push_back(&entry);
  }
  return rows;
}

std::vector<const VarEntry*> LocalRows(const LocalVarTable* locals) {
  std::vector<const VarEntry*> rows;
  if (locals != nullptr) {
    for (const VarEntry& entry : *locals) rows.push_back(&entry);
  }
  return rows;
}

bool SlotTakesAddress(const MemoryAreaManager& manager, const OperandDef& slot, const std::wstring& text) {
  try {
    OperandWord word = 0;
    ConstantOperand constant;
    return ParseSlotAddress(text, manager, slot, word) || ParseSlotConstant(constant, manager, slot, text);
  } catch (const ExceptionError&) {
    return false;  // a malformed format takes nothing
  }
}

// "Sensor stands for X400, which is refused here; the operand takes X000 ~ X377", with the reason
// the slot gives for the address; where the slot would take the address, what the symbol table
// refuses of the entry's address.
std::wstring StandsFor(const Project& project, const std::wstring& instruction, const OperandDef& slot,
                       std::size_t index, const std::wstring& shown, const VarEntry& entry, bool global,
                       RefusalContext context) {
  const MemoryAreaManager& manager = project.MemoryAreas;
  const std::wstring& address = entry.Address;
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  const std::wstring stands = shown + (chinese ? L" 代表 " : L" stands for ") + address;
  if (global && !IsValidVarEntry(entry) && SlotTakesAddress(manager, slot, address)) {
    const auto rows = GlobalRows(project.Symbols);
    const bool shared = std::any_of(rows.begin(), rows.end(),
                                    [&](const VarEntry* other) { return other != &entry && other->Address == address; });
    if (shared) return stands + (chinese ? L"，另一个符号也使用此地址" : L", which another symbol has as well");
    const std::wstring type = SymbolListText(project.Symbols.TypeNames, entry.Type);
    return stands + (chinese ? L"，符号表不接受它作为 " + type + L" 的地址"
                             : L", which the symbol table does not take for " + WithArticle(type));
  }
  if (index < context.operands.size()) context.operands[index] = address;
  const OperandRefusal refusal = ExplainRefusedOperand(manager, instruction, slot, index, address, context);
  std::wstring text = stands + (chinese ? L"，此处不接受" : L", which is refused here");
  if (!refusal.Takes.empty()) text += (chinese ? L"；此操作数接受 " : L"; the operand takes ") + refusal.Takes;
  return text + refusal.Why;
}

// The reason for a name that the program's lookups resolve (or would, but for the table's marks).
std::wstring DescribeEntry(const Project& project, int pageKey, const std::wstring& instruction, const OperandDef& slot,
                           std::size_t index, const std::wstring& shown, const VarEntry& entry, bool global,
                           const RefusalContext& context) {
  const MemoryAreaManager& manager = project.MemoryAreas;
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  if ((entry.CheckFlags & kVarCheckName) == 0) {
    std::wstring why =
        PickText(L"the symbol name is not valid: ", L"符号名无效：") + SymbolNameFaultText(entry, manager, !global);
    // The operand holds on to no row: it is read by its name again at every compile.
    if (FindSymbolNameFault(entry, manager, !global) == SymbolNameFault::SameName) {
      if (chinese) {
        why += (global ? L"；待只有一个符号使用此名称时，" : L"；待只有一个变量使用此名称时，") + shown +
               (global ? L" 将指向该符号" : L" 将指向该变量");
      } else {
        why += L"; " + shown + (global ? L" will name whichever symbol has the name once only one has it"
                                       : L" will name whichever variable has the name once only one has it");
      }
    }
    return why;
  }
  if (!global && !IsValidVarEntry(entry)) {
    const std::wstring page = project.Program.FindProgramPage(pageKey) != nullptr ? project.Program.GetBlockName(pageKey)
                                                                                   : std::wstring();
    const std::wstring fault = LocalPlaceFault(project.MemoryAreas, project.Symbols, entry);
    if (chinese) {
      return (page.empty() ? L"变量 " : page + L" 的变量 ") + entry.Name + L" 没有地址" + (fault.empty() ? L"" : L"：" + fault);
    }
    return (page.empty() ? L"the variable " : page + L"'s variable ") + entry.Name + L" has no address" +
           (fault.empty() ? L"" : L": " + fault);
  }
  if (!global) {
    // A local variable's address follows from its data type: a width the slot does not take is
    // what is wrong.
    const std::wstring takes = SlotWidthText(slot);
    const int width = DataTypeWidthClass(entry.Type);
    int slotWidth = width;
    try {
      slotWidth = ParseOperandFormatWidth(slot.Capacity);
    } catch (const ExceptionError&) {
      // a malformed format: the address says the rest
    }
    if (!takes.empty() && width >= 0 && width != slotWidth) {
      const std::wstring type = SymbolListText(project.Symbols.TypeNames, entry.Type);
      return chinese ? shown + L" 是 " + type + L" 类型；" + instruction + L" 此处接受" + takes
                     : shown + L" is " + WithArticle(type) + L"; " + instruction + L" takes " + takes + L" here";
    }
  }
  return StandsFor(project, instruction, slot, index, shown, entry, global, context);
}

// Of a name in a slot that names an interrupt routine by its number (ATCH INT): the name of a
// routine of the project ("INT_1", or the name the user gave it), which is written as its number
// there; or a name of the routines' default form that no routine of the project has. Empty for
// any other name.
std::wstring DescribeRoutineName(const Project& project, const OperandDef& slot, const std::wstring& name) {
  if (!slot.InterruptRoutine || name.empty()) return {};
  const auto same = [](const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
             return std::towupper(x) == std::towupper(y);
           });
  };
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  for (const auto& [key, record] : project.Program.InterruptTable.Working) {
    if (!same(project.Program.GetBlockName(key), name)) continue;
    const std::wstring number = std::to_wstring(ProgramUnitNumber(key));
    return chinese ? L"此处中断程序以编号表示：应写作 " + number
                   : L"an interrupt routine is written as its number here: write " + number;
  }
  // INT_5: the default name of a routine the project does not have.
  std::wstring stem = DefaultProgramUnitName(InterruptUnitKey(1));
  while (!stem.empty() && stem.back() >= L'0' && stem.back() <= L'9') stem.pop_back();
  if (name.size() > stem.size() && same(name.substr(0, stem.size()), stem) &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                  [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
    return PickText(L"the project has no interrupt routine ", L"项目中没有中断程序 ") + name;
  }
  return {};
}

// The unit's name as the program shows it, or empty for a key without a page.
std::wstring UnitName(const Project& project, int pageKey) {
  return project.Program.FindProgramPage(pageKey) != nullptr ? project.Program.GetBlockName(pageKey) : std::wstring();
}

// "SBR_0 has no variable Aa".
std::wstring NoVariableText(const Project& project, int pageKey, std::wstring_view name) {
  const std::wstring page = UnitName(project, pageKey);
  if (CurrentLanguage() == kLanguageChinese) return (page.empty() ? L"此页面" : page) + L" 没有变量 " + std::wstring(name);
  return (page.empty() ? L"the page" : page) + L" has no variable " + std::wstring(name);
}

// "1st", "2nd", "3rd", "4th", "11th", "21st".
std::wstring Ordinal(int n) {
  const int tens = n % 100;
  const wchar_t* suffix = L"th";
  if (tens < 11 || tens > 13) {
    if (n % 10 == 1) suffix = L"st";
    if (n % 10 == 2) suffix = L"nd";
    if (n % 10 == 3) suffix = L"rd";
  }
  return std::to_wstring(n) + suffix;
}

// "the TEMP variable Aa".
std::wstring VariableText(const Project& project, const VarEntry& entry) {
  const std::wstring area = SymbolListText(project.Symbols.AreaNames, entry.Area);
  return CurrentLanguage() == kLanguageChinese ? area + L" 变量 " + entry.Name : L"the " + area + L" variable " + entry.Name;
}

// Why the variable of a row cannot be named now: "the 2nd IN row of SBR_0 has the name 2nd, which
// is not valid: ...", "... has the name Bb, which the 3rd IN row has as well", "... has no name",
// "the TEMP variable Dd of MAIN (the 4th TEMP row) has no room left in the local memory".
std::wstring DescribeHeldRow(const Project& project, int pageKey, const LocalVarTable& locals, size_t row) {
  const VarEntry& entry = locals[row];
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  const std::wstring place = LocalRowPlace(project, pageKey, locals, row, true);
  if (entry.Name.empty()) return place + (chinese ? L"没有名称" : L" has no name");
  if ((entry.CheckFlags & kVarCheckName) == 0) {
    for (size_t other = 0; other < locals.size(); ++other) {
      if (other == row || locals[other].Name != entry.Name) continue;
      const std::wstring twice = LocalRowPlace(project, pageKey, locals, other, false);
      return chinese ? place + L"名为 " + entry.Name + L"，" + twice + L"也用此名称"
                     : place + L" has the name " + entry.Name + L", which " + twice + L" has as well";
    }
    const std::wstring fault = SymbolNameFaultText(entry, project.MemoryAreas, true);
    return chinese ? place + L"名为 " + entry.Name + L"，此名称无效" + (fault.empty() ? L"" : L"：" + fault)
                   : place + L" has the name " + entry.Name + L", which is not valid" + (fault.empty() ? L"" : L": " + fault);
  }
  const std::wstring own = LocalRowPlace(project, pageKey, locals, row, false);
  const std::wstring page = UnitName(project, pageKey);
  const std::wstring variable = chinese ? page + L" 的" + VariableText(project, entry) + L"（" + own + L"）"
                                        : VariableText(project, entry) + L" of " + page + L" (" + own + L")";
  if ((entry.CheckFlags & kVarCheckType) == 0) {
    return variable + (chinese ? L"没有有效的数据类型" : L" has no valid data type");
  }
  if (IsValidVarEntry(entry)) {
    // A hold on a whole variable comes only from a file written by hand.
    return chinese ? variable + L"可以重新命名引用：请写入 #" + entry.Name
                   : variable + L" can be named again: write #" + entry.Name;
  }
  if (!LocalMemoryTakesWidth(project.MemoryAreas, DataTypeWidthClass(entry.Type))) {
    return variable + (chinese ? L"：" : L": ") + LocalPlaceFault(project.MemoryAreas, project.Symbols, entry);
  }
  return variable + (chinese ? L"在局部存储区中已没有空间" : L" has no room left in the local memory");
}

std::wstring UnsureOperandWord() {
  return PickText(L"its line was edited in the statement-list editor, where operands that named different "
                  L"variables showed this same text, and which one it named cannot be told; write it again",
                  L"其所在行在语句表编辑器中被编辑过，而该处有多个指向不同变量的操作数显示为同一文本，"
                  L"无法判断它指向哪一个；请重新写入");
}

// Why an operand that holds on to a variable's row, names a variable deleted, is a bare address a
// variable was laid over, was pasted from another unit or could not be told apart in a line edit
// (operand_binding.h) is refused.
std::wstring DescribeBoundOperand(const Project& project, int pageKey, const OperandBinding& binding) {
  const LocalVarTable* locals = FindLocalVarTable(project.Program, pageKey);
  const std::wstring_view shown = binding.Shown.substr(
      !binding.Shown.empty() && (binding.Shown.front() == L'&' || binding.Shown.front() == L'*') ? 1 : 0);
  const std::wstring_view name = shown.substr(!shown.empty() && shown.front() == L'#' ? 1 : 0);
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  const auto inTable = [&](int row) {
    return locals != nullptr && row >= 0 && static_cast<size_t>(row) < locals->size();
  };
  switch (binding.Kind) {
    case OperandBindingKind::Row:
      if (inTable(binding.Row)) return DescribeHeldRow(project, pageKey, *locals, static_cast<size_t>(binding.Row));
      return NoVariableText(project, pageKey, name);
    case OperandBindingKind::Dormant:
    case OperandBindingKind::Taken:
      if (inTable(binding.Row)) return DescribeHeldRow(project, pageKey, *locals, static_cast<size_t>(binding.Row));
      [[fallthrough]];
    case OperandBindingKind::Gone: {
      const std::wstring page = UnitName(project, pageKey);
      std::wstring why = chinese ? L"其变量已从 " + page + L" 中删除" : L"its variable was deleted from " + page;
      if (locals != nullptr) {
        for (const VarEntry& entry : *locals) {
          if (!IsValidVarEntry(entry) || entry.Name != binding.GoneName) continue;
          why += chinese ? L"；如要使用" + VariableText(project, entry) + L"，请重新写入"
                         : L"; write it again to use " + VariableText(project, entry);
        }
      }
      return why;
    }
    case OperandBindingKind::Foreign:
      switch (binding.Origin) {
        case ForeignOrigin::BeforeReopen:
          return PickText(L"it was copied before the project was opened again, and what it named is not known any "
                          L"more; write it again",
                          L"它是在项目重新打开之前复制的，其所指已无从得知；请重新写入");
        case ForeignOrigin::Unvouched:
          return PickText(L"it was pasted from a clipboard entry that this workbench did not copy, which cannot tell "
                          L"what it named; write it again",
                          L"它是从并非本工作台复制的剪贴板内容粘贴过来的，无法得知它指向什么；请重新写入");
        case ForeignOrigin::AnotherProject:
          return PickText(L"it was pasted from another project, where it named no variable that could be used; "
                          L"write it again",
                          L"它是从另一项目粘贴过来的，在那里它未指向可用的变量；请重新写入");
        case ForeignOrigin::AnotherWorkbench:
          return PickText(L"it was copied from this project open in another workbench, and what it named is not "
                          L"known here; write it again",
                          L"它是从另一个工作台中打开的本项目复制的，此处无从得知其所指；请重新写入");
        case ForeignOrigin::Untracked:
          return PickText(L"the statement-list editor lost track of where the characters of its line came from, "
                          L"and what it named cannot be told; write it again",
                          L"语句表编辑器未能记住其所在行各字符的来源，无法得知它指向什么；请重新写入");
        case ForeignOrigin::AnotherUnit:
          break;
      }
      return PickText(L"it was pasted from another program unit, where it named no variable that could be used; "
                      L"write it again",
                      L"它是从另一程序单元粘贴过来的，在那里它未指向可用的变量；请重新写入");
    case OperandBindingKind::Unsure:
      return UnsureOperandWord();
    case OperandBindingKind::Altered: {
      // What the operand it was changed from was.
      std::wstring was;
      switch (binding.Was) {
        case OperandBindingKind::Row:
          was = inTable(binding.Row)
                    ? PickText(L"held on ", L"保持于") + LocalRowPlace(project, pageKey, *locals, static_cast<size_t>(binding.Row), true)
                    : PickText(L"held on a row since deleted", L"保持于一个后来被删除的行");
          break;
        case OperandBindingKind::Gone:
          was = PickText(L"the operand of a deleted variable", L"已删除变量的操作数");
          break;
        case OperandBindingKind::Bare:
          was = PickText(L"a bare address a variable was laid over", L"裸地址，其上已有变量");
          break;
        case OperandBindingKind::Foreign:
          was = PickText(L"pasted where what it named could not be told", L"粘贴而来，其所指无从得知");
          break;
        default:
          was = PickText(L"whose variable could not be told", L"无法判断其指向的变量");
          break;
      }
      const std::wstring from(binding.WasShown);
      return chinese ? L"它在语句表编辑器中由 " + from + L"（" + was + L"）改写而来，改写时未指向可用的变量；请重新写入"
                     : L"it was changed in the statement-list editor from " + from + L" (" + was +
                           L") into a text that named no variable that could be used; write it again";
    }
    case OperandBindingKind::Piece: {
      const std::wstring was(binding.WasShown);
      const std::wstring now = ShownOperandText(binding.Source);
      const std::wstring names = now == was ? std::wstring() : chinese ? L"（该操作数现显示为 " + now + L"）" : L", which shows " + now + L" now";
      return chinese ? L"它是 " + was + names + L" 的一部分，在拆分该行或复制其一部分时从中切出；请将其与其余部分重新连接，或重新写入"
                     : L"it is a part of " + was + names +
                           L", cut from it when its line was split or a part of it copied; join it again with the rest, "
                           L"or write it again";
    }
    case OperandBindingKind::Bare: {
      // The variable now over the address, as the table places it.
      const std::wstring address(shown);
      if (locals != nullptr) {
        for (const VarEntry& entry : *locals) {
          if (IsValidVarEntry(entry) && LocalAddressesOverlap(project.MemoryAreas, address, entry.Address)) {
            return CoveredBareText(address, entry.Name) +
                   PickText(L"; write the variable or another address", L"；请改写为该变量或其他地址");
          }
        }
      }
      return PickText(L"it was used as a bare address where a variable now lies; write it again",
                      L"它曾作为裸地址使用，该处现有变量；请重新写入");
    }
    case OperandBindingKind::None:
      break;
  }
  return {};
}

}  // namespace

std::wstring DescribeEditRefusedOperands(const Project& project, int pageKey, const Network& before,
                                        const Network& after, int network) {
  const auto refused = [](const Network& lines) {
    std::vector<std::wstring> texts;
    ForEachOperandText(lines, [&](const std::wstring& text) {
      const OperandBinding binding = ReadOperandBinding(text);
      const OperandBindingKind kind = binding.Kind;
      if (kind == OperandBindingKind::Unsure || kind == OperandBindingKind::Altered || kind == OperandBindingKind::Piece ||
          (kind == OperandBindingKind::Foreign && binding.Origin == ForeignOrigin::Untracked)) {
        texts.push_back(text);
      }
    });
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  const std::vector<std::wstring> was = refused(before);
  const std::vector<std::wstring> now = refused(after);
  std::vector<std::wstring> added;
  std::set_difference(now.begin(), now.end(), was.begin(), was.end(), std::back_inserter(added));
  added.erase(std::unique(added.begin(), added.end()), added.end());
  std::wstring words;
  const auto say = [&](const std::wstring& what) {
    if (!words.empty()) words += PickText(L"; ", L"；");
    words += what;
  };
  // The lines the edit left that no instruction reads, drawn red: which, so that a line split or
  // cut short is not red without a word.
  if (after.Kind == kNetworkStl) {
    const ProgramPage* page = project.Program.FindProgramPage(pageKey);
    const int pageId = page != nullptr ? page->ViewState.PageId : -1;
    for (size_t i = 0; i < after.Lines.size(); ++i) {
      const StlLine& line = after.Lines[i];
      if (line.Mnemonic.empty() && line.MnemonicHold.empty()) continue;
      if (std::find(before.Lines.begin(), before.Lines.end(), line) != before.Lines.end()) continue;
      if (StlLineReads(line, pageId)) continue;
      std::wstring text;
      FormatStlLineBody(line, text);
      // An instruction of the PLC with operands missing or too many says what it takes.
      const std::wstring misfit = DescribeStlLineMisfit(line);
      if (CurrentLanguage() == kLanguageChinese) {
        say(L"第 " + std::to_wstring(i + 1) + L" 行 \"" + text + L"\"" +
            (misfit.empty() ? L" 不是本 PLC 的指令，" : L"（" + misfit + L"）") + L"显示为红色，直至改写完整");
      } else {
        say(L"line " + std::to_wstring(i + 1) + L" \"" + text + L"\"" +
            (misfit.empty() ? L" is no instruction of this PLC and" : L" (" + misfit + L")") +
            L" stays red until it is written whole");
      }
    }
  }
  for (const std::wstring& text : added) {
    say(ShownOperandText(text) + PickText(L" refused: ", L" 被拒绝：") +
        DescribeBoundOperand(project, pageKey, ReadOperandBinding(text)));
  }
  if (words.empty()) return {};
  return PickText(L"NETWORK ", L"网络 ") + std::to_wstring(network) + PickText(L": ", L"：") + words;
}

std::wstring LocalRowPlace(const Project& project, int pageKey, const LocalVarTable& locals, size_t row, bool withUnit) {
  const VarEntry& entry = locals[row];
  int place = 1;
  for (size_t i = 0; i < row; ++i) place += locals[i].Area == entry.Area ? 1 : 0;
  const std::wstring area = SymbolListText(project.Symbols.AreaNames, entry.Area);
  const std::wstring page = withUnit ? UnitName(project, pageKey) : std::wstring();
  if (CurrentLanguage() == kLanguageChinese) {
    return (page.empty() ? L"" : page + L" 的") + L"第 " + std::to_wstring(place) + L" 个 " + area + L" 行";
  }
  return L"the " + Ordinal(place) + L" " + area + L" row" + (page.empty() ? L"" : L" of " + page);
}

std::wstring DescribeRefusedName(const Project& project, int pageKey, const std::wstring& instruction,
                                 const OperandDef& slot, std::size_t index, const std::wstring& written,
                                 const RefusalContext& context) {
  const MemoryAreaManager& manager = project.MemoryAreas;
  // An operand not written yet ("???") is no name: the slot's refusal says what goes there.
  if (IsEmptyOperandText(written)) return {};
  if (const OperandBinding binding = ReadOperandBinding(written); binding.Kind != OperandBindingKind::None) {
    const std::wstring shown(binding.Shown);
    // An operand taken over by a whole variable is that variable's: what refuses it is what
    // refuses the variable.
    if (binding.Kind == OperandBindingKind::Taken) {
      const LocalVarTable* locals = FindLocalVarTable(project.Program, pageKey);
      if (locals != nullptr && static_cast<size_t>(binding.Row) < locals->size() &&
          IsValidVarEntry((*locals)[static_cast<size_t>(binding.Row)])) {
        return DescribeRefusedName(project, pageKey, instruction, slot, index, shown, context);
      }
    }
    return NameRefusedOperand(instruction, slot, index, shown) + L" (" + DescribeBoundOperand(project, pageKey, binding) +
           L")";
  }
  const bool operand = WrittenAsOperand(manager, slot, written);
  const std::wstring shown = !written.empty() && (written[0] == L'&' || written[0] == L'*') ? written.substr(1) : written;
  const bool localOnly = !shown.empty() && shown[0] == L'#';
  const std::wstring name = localOnly ? shown.substr(1) : shown;
  const std::vector<const VarEntry*> globals = localOnly ? std::vector<const VarEntry*>{} : GlobalRows(project.Symbols);
  const std::vector<const VarEntry*> locals = LocalRows(FindLocalVarTable(project.Program, pageKey));
  // As the lookups go: a complete symbol, a complete local variable, then the entries whose marks
  // keep the lookups from them.
  const VarEntry* global = FindNamed(globals, name);
  const VarEntry* local = FindNamed(locals, name);
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  const bool globalFirst = global != nullptr && (IsValidVarEntry(*global) || local == nullptr || !IsValidVarEntry(*local));
  const VarEntry* entry = globalFirst ? global : local;
  if (operand) {
    // A text that reads as a number or an address is named by what the slot takes, unless the
    // table holds it as a name it marks invalid (3Start), which is why no lookup found it.
    if (entry == nullptr || (entry->CheckFlags & kVarCheckName) != 0 || IsOperandAddressText(entry->Name, manager)) {
      return {};
    }
  }
  std::wstring why;
  if (entry != nullptr) {
    why = DescribeEntry(project, pageKey, instruction, slot, index, shown, *entry, globalFirst, context);
  } else if (localOnly) {
    why = NoVariableText(project, pageKey, name);
  } else {
    why = DescribeRoutineName(project, slot, name);
    if (why.empty()) {
      why = chinese ? shown + L" 既不是此 PLC 的地址，也不是符号" : shown + L" is no address of this PLC and no symbol";
    }
  }
  return NameRefusedOperand(instruction, slot, index, written) + L" (" + why + L")";
}

}  // namespace Brenno
