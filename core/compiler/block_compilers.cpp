#include "core/compiler/block_compilers.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/compiler/argument_words.h"
#include "core/compiler/data_words.h"
#include "core/compiler/instruction_words.h"
#include "core/compiler/system_words.h"
#include "core/env/exception_error.h"
#include "core/env/instruction_library.h"
#include "core/env/language.h"
#include "core/env/plc_type.h"
#include "core/compiler/block_report.h"
#include "core/program/compile_report.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_grid.h"
#include "core/convert/converter_model.h"
#include "core/convert/stl_generation.h"
#include "core/program/program_block.h"
#include "core/program/subroutine_calls.h"
#include "core/convert/program_view_switch.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/refused_names.h"

namespace Brenno {

namespace {

const PlcTypeDescription* DescriptionOf(const Project& project) {
  return project.Type ? &project.Type->Description : nullptr;
}

int DataBlockCapacity(const Project& project) {
  const PlcTypeDescription* d = DescriptionOf(project);
  if (!d) return 0;
  const long long capacity = static_cast<long long>(d->DataBlock.SizePage) * d->DataBlock.SizeItem * 8;
  return capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(capacity);
}

int SystemBlockCapacity(const Project& project) {
  const PlcTypeDescription* d = DescriptionOf(project);
  return d ? d->SystemBlockSizeBinary : 0;
}

int ConstantCapacity(const Project& project) {
  const PlcTypeDescription* d = DescriptionOf(project);
  return d ? d->ProgramBlock.SizeBinaryConst : 0;
}

int InstructionCapacity(const Project& project) {
  const PlcTypeDescription* d = DescriptionOf(project);
  return d ? d->ProgramBlock.SizeBinaryInstruction : 0;
}

void ReportProgramSize(CompileReport& report, const Project& project, const BinaryImage& image) {
  ReportProgramBlockSize(ConstantCapacity(project), 4 * CountImageItems(image.ProgramInstructions), report,
                         4 * static_cast<long long>(image.ProgramConsts.size()), InstructionCapacity(project));
}

// The program's units hold their interface in area order (IN, IN_OUT, OUT) and within their
// row limit, and only subroutines have one. Arguments a unit cannot hold would be lost or
// reordered (changing which call operand is which) by normalising, so they fail the page.
void CheckDecodedArguments(const ProgramBlock& program, const SymbolTable& symbols, int key,
                           const LocalVarTable& variables) {
  if (variables.empty()) return;
  if (!program.SubroutineTable.HasReferencePage(key)) throw ExceptionParseBinaryArgumentError();
  const int limit = LocalVarLimit(program, symbols, key);
  if (limit >= 0 && variables.size() > static_cast<size_t>(limit)) throw ExceptionParseBinaryArgumentError();
  for (size_t i = 1; i < variables.size(); ++i) {
    if (variables[i].Area < variables[i - 1].Area) throw ExceptionParseBinaryArgumentError();
  }
  // Normalising lays the arguments out one after the other (and adds rows for the areas the unit
  // lacks); one the PLC holds elsewhere would compile to another word: "IN2 L0.0 compiles to
  // L0.1: the arguments lie one after another".
  LocalVarTable laidOut = variables;
  NormalizeLocalVars(laidOut, true, limit, symbols, CurrentProject().MemoryAreas);
  for (const VarEntry& variable : variables) {
    const auto found = std::find_if(laidOut.begin(), laidOut.end(),
                                    [&](const VarEntry& entry) { return entry.Name == variable.Name; });
    if (found != laidOut.end() && found->Address == variable.Address) continue;
    const bool chinese = CurrentLanguage() == kLanguageChinese;
    std::wstring detail = variable.Name + L" " + variable.Address;
    if (found == laidOut.end()) {
      detail += chinese ? L" 超出该单元的变量表" : L" does not fit the unit's table";
    } else {
      detail += chinese ? L" 编译为 " + found->Address + L"：参数依次相接"
                        : L" compiles to " + found->Address + L": the arguments lie one after another";
    }
    ExceptionParseBinaryArgumentError error;
    error.AppendDetail(L"\r\n  " + detail);
    throw error;
  }
}

// The parameter rows (IN, IN_OUT, OUT) of a subroutine's table that hold a name but are left out
// of its call interface and of the local memory refuse the page, each named by its place in its
// area, its name and why: "the 2nd IN row (2nd): the name is not valid: a name does not begin with
// a digit; ...". The image would otherwise hold the subroutine without a parameter the user wrote,
// and its calls would pass nothing for it.
void CheckParameterRows(const Project& project, int key) {
  const ProgramPage* page = project.Program.FindProgramPage(key);
  if (page == nullptr || !project.Program.SubroutineTable.HasWorkingPage(key)) return;
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  std::wstring detail;
  for (size_t row = 0; row < page->LocalVars.size(); ++row) {
    const VarEntry& entry = page->LocalVars[row];
    const bool parameter = entry.Area == kVarAreaIn || entry.Area == kVarAreaInOut || entry.Area == kVarAreaOut;
    if (!parameter || entry.Name.empty() || entry.CheckFlags == kVarEntryComplete) continue;
    std::wstring why = SymbolNameFaultText(entry, project.MemoryAreas, true);
    if (!why.empty()) {
      why = PickText(L"the name is not valid: ", L"名称无效：") + why;
    } else if ((entry.CheckFlags & kVarCheckAddress) == 0) {
      // As the table says it: no room left, or a local memory that takes no variable of its type.
      why = LocalPlaceFault(project.MemoryAreas, project.Symbols, entry);
      if (why.empty()) why = TextNoRoomInLocalMemory();
    } else {
      continue;
    }
    const std::wstring place = LocalRowPlace(project, key, page->LocalVars, row, false);
    detail += chinese ? L"\r\n  " + place + L"（" + entry.Name + L"）：" + why
                      : L"\r\n  " + place + L" (" + entry.Name + L"): " + why;
  }
  if (detail.empty()) return;
  ExceptionParseBinaryArgumentError error;
  error.AppendDetail(detail + PickText(L"\r\n  (until it is corrected, such a row is no parameter of the subroutine)",
                                       L"\r\n  （改正之前，这样的行不是子程序的参数）"));
  throw error;
}

// What rewriting the operands of the whole program refuses: a network of a kind other than
// statement list and ladder, or a corrupt ladder element, in a page or in its undo history
// (ExceptionLogicError).
void CheckRewritableNetworks(const ProgramBlock& program) {
  const auto check = [](const Network& network) {
    if (network.Kind != kNetworkStl && network.Kind != kNetworkLad) throw ExceptionLogicError();
    if (network.Kind == kNetworkLad) {
      for (const LadElement& element : network.Grid.Elements) CheckLadElement(element);
    }
  };
  for (const int key : program.ListProgramBlockKeys()) {
    ForEachLoggedNetwork(program.GetProgramPage(key).UndoLog, check);
  }
}

// Each call box of a ladder network that failed to convert whose subroutine's variables changed
// since it was placed, one line each: what it lacks or has too many, and how Return on it mends
// it (DescribeCallBoxOutOfStep). Read from the network as the page holds it.
std::wstring DescribeCallBoxesOutOfStep(const ProgramPage& page, const Network& network) {
  std::wstring lines;
  for (const LadElement& element : network.Grid.Elements) {
    if (CallNameOf(element) == nullptr) continue;
    const std::wstring said = DescribeCallBoxOutOfStep(network.Grid, element, page.ViewState);
    if (!said.empty()) lines += L"\r\n  " + said;
  }
  return lines;
}

// The networks of the page with the key as statement lists of addresses: a copy of each
// network's current form (its other form and its comments are not needed), its operands turned
// into addresses and a ladder converted. A network that does not convert is counted and reported
// under the page's name and its position, by the call of a subroutine the program does not hold
// where it has one (whose box the empty interface does not take); the others still convert. With
// `forms`, entry i is set for each ladder network that converted, without its lines yet (they are
// in the returned network i).
std::vector<Network> StatementListsOfAddresses(const ProgramBlock& program, int key, CompileReport& report,
                                               std::vector<std::optional<StlForm>>* forms) {
  const ProgramPage& page = program.GetProgramPage(key);
  const std::vector<Network>& source = page.Networks();
  std::vector<Network> networks(source.size());
  if (forms != nullptr) forms->assign(source.size(), std::nullopt);
  for (size_t i = 0; i < source.size(); ++i) {
    Network& network = networks[i];
    network.Kind = source[i].Kind;
    if (network.Kind == kNetworkLad) {
      network.Grid = source[i].Grid;
    } else {
      network.Lines = source[i].Lines;
    }
    RewriteNetworkOperands(false, key, network);
    if (network.Kind != kNetworkLad) continue;
    try {
      StlForm form = MakeStlForm(ConverterLibrary(), network);
      if (forms != nullptr) (*forms)[i] = StlForm{{}, form.Empty};
      ApplyStlForm(form, network);
    } catch (ExceptionError& error) {
      try {
        CheckCalledSubroutines(program, source[i]);
      } catch (const ExceptionError& missing) {
        ReportProgramNetworkError(program, key, missing, report, static_cast<int>(i));
        continue;
      }
      // "LAD, Element Error" alone does not tell a call box out of step with its subroutine.
      error.AppendDetail(DescribeCallBoxesOutOfStep(page, source[i]));
      // Nor a box whose input no contact feeds.
      error.AppendDetail(DescribeBoxesWithoutContacts(source[i].Grid, page.ViewState));
      ReportProgramNetworkError(program, key, error, report, static_cast<int>(i));
    }
  }
  return networks;
}

}  // namespace

int StoreDataBlockPage(int key, const std::vector<DataRow>& rows, DataBlockTable& table) {
  const auto reference = table.Reference.find(key);
  if (reference == table.Reference.end()) return -1;
  const auto& titles = reference->second;
  table.Working.insert_or_assign(key, MakeDataBlockPage(titles.Name, titles.Address, titles.Comment, rows));
  return key;
}

int StoreSystemPage(SystemBlockTable& table, const std::vector<uint8_t>& bytes, int key) {
  const auto reference = table.Reference.find(key);
  if (reference == table.Reference.end()) return -1;
  const auto& titles = reference->second;
  table.Working.insert_or_assign(key, MakeSystemPage(titles.Name, titles.Address, titles.Comment, bytes));
  return key;
}

// ---------------------------------------------------------------- encoders

void EncodeDataBlocks(CompileReport& report, BinaryImage& image) {
  const Project& project = CurrentProject();
  DataBlockTable copy = project.DataBlocks;
  ShowDataBlockAddresses(copy);
  const std::vector<int> keys = copy.ListKeys();
  if (report.Print) ReportCompilingDataBlock(report);
  report.BeginSection();
  for (const int key : keys) {
    if (report.Print) ReportDataPageName(report, copy, key);
    // Rows that are not complete stay out of the image; each is named, so that a clean compile
    // does not hide an initial value that will not reach the PLC.
    ReportIncompleteDataRows(report, copy, key);
    try {
      std::vector<uint32_t> words;
      EncodeDataRows(copy.GetPage(key), words);
      image.DataPages.insert_or_assign(key, std::move(words));
    } catch (const ExceptionError& error) {
      ReportDataPageError(copy, key, error, report);
    }
  }
  if (report.EndSection() == 0) {
    long long words = 0;
    for (const int key : keys) {
      const auto found = image.DataPages.find(key);
      if (found != image.DataPages.end()) words += static_cast<long long>(found->second.size());
    }
    ReportDataBlockSize(DataBlockCapacity(project), report, 4 * words);
  }
}

void EncodeSystemBlock(CompileReport& report, BinaryImage& image) {
  const Project& project = CurrentProject();
  const SystemBlockTable& table = project.SystemBlocks;
  const std::vector<int> keys = table.ListKeys();
  if (report.Print) ReportCompilingSystemBlock(report);
  report.BeginSection();
  for (const int key : keys) {
    if (report.Print) ReportSystemPageName(report, table, key);
    try {
      std::vector<uint8_t> bytes;
      EncodeSystemPage(table.GetPage(key), bytes);
      image.SystemPages.insert_or_assign(key, std::move(bytes));
    } catch (const ExceptionError& error) {
      ReportSystemPageError(table, key, error, report);
    }
  }
  if (report.EndSection() == 0) {
    long long bytes = 0;
    for (const int key : keys) {
      const auto found = image.SystemPages.find(key);
      if (found != image.SystemPages.end()) bytes += static_cast<long long>(found->second.size());
    }
    ReportSystemBlockSize(SystemBlockCapacity(project), report, bytes);
  }
}

void EncodeProgramBlocks(CompileReport& report, BinaryImage& image) { EncodeProgramBlocks(report, image, nullptr); }

void EncodeProgramBlocks(CompileReport& report, BinaryImage& image, PreparedStlForms* forms) {
  const Project& project = CurrentProject();
  const ProgramBlock& program = project.Program;
  // What rewriting the whole program to addresses refuses, it refuses before anything compiles.
  CheckRewritableNetworks(program);
  const std::vector<int> keys = program.ListProgramBlockKeys();
  if (report.Print) ReportCompilingProgramBlock(report);

  report.BeginSection();
  for (const int key : keys) {
    try {
      std::vector<uint32_t> words;
      EncodeArguments(program.GetProgramPage(key).LocalVars, words);
      image.ProgramArguments.insert_or_assign(key, std::move(words));
    } catch (const ExceptionError& error) {
      ReportProgramPageError(program, key, error, report);
    }
  }
  if (report.EndSection() != 0) return;

  report.BeginSection();
  ConstantTableOverflow overflow;
  for (const int key : keys) {
    if (report.Print) ReportProgramPageName(report, program, key);
    // A parameter left out of the interface fails the page; its networks are still checked.
    try {
      CheckParameterRows(project, key);
    } catch (const ExceptionError& error) {
      ReportProgramPageError(program, key, error, report);
    }
    // The page's networks as statement lists of addresses, made aside one page at a time: the
    // project keeps its form, and its undo history is not copied.
    std::vector<Network> networks;
    std::vector<std::optional<StlForm>>* pageForms = forms != nullptr ? &(*forms)[key] : nullptr;
    report.BeginSection();
    try {
      networks = StatementListsOfAddresses(program, key, report, pageForms);
    } catch (const ExceptionError& error) {
      ReportProgramPageError(program, key, error, report);
      if (pageForms != nullptr) pageForms->clear();
    }
    // A ladder network that converted but does not compile may hold a box no contact feeds.
    const auto explain = [&](std::size_t i) {
      const ProgramPage& page = program.GetProgramPage(key);
      if (i >= page.Networks().size() || page.Networks()[i].Kind != kNetworkLad) return std::wstring();
      return DescribeBoxesWithoutContacts(page.Networks()[i].Grid, page.ViewState);
    };
    if (report.EndSection() == 0) {
      report.BeginSection();
      std::vector<uint32_t> words;
      const int overflowed = overflow.Networks;
      EncodeNetworks(image, report, program, key, networks, words, &overflow, explain);
      if (report.EndSection() == 0 && overflow.Networks == overflowed) {
        image.ProgramInstructions.insert_or_assign(key, std::move(words));
      }
    } else if (!networks.empty()) {
      // Some networks did not convert: the page fails, and the others are still checked, so that
      // every network with a refused operand is named at once (aside, their code is not kept).
      std::vector<Network> converted = networks;
      for (Network& network : converted) {
        if (network.Kind == kNetworkStl) continue;
        network = Network();
        network.Kind = kNetworkStl;
      }
      BinaryImage aside = image;
      std::vector<uint32_t> words;
      EncodeNetworks(aside, report, program, key, converted, words, nullptr, explain);
    }
    // The converted lines, no longer needed here, are the forms the caller asked for.
    if (pageForms != nullptr) {
      for (size_t i = 0; i < pageForms->size(); ++i) {
        if ((*pageForms)[i].has_value()) (*pageForms)[i]->Lines = std::move(networks[i].Lines);
      }
    }
  }
  // A table the program outgrew is one error, said once the whole program has added its
  // constants: where it overflowed first and how many constants the program needs.
  if (overflow.Network >= 0) {
    ReportProgramNetworkError(program, overflow.Key, ConstantTableFullError(overflow.Operand, image.ProgramConsts.size()),
                              report, overflow.Network);
  }
  const long long constantBytes = 4 * static_cast<long long>(image.ProgramConsts.size());
  if (report.EndSection() != 0) {
    ReportProgramConstantsOverCapacity(ConstantCapacity(project), report, constantBytes);
    return;
  }
  long long words = 0;
  for (const int key : keys) {
    const auto found = image.ProgramInstructions.find(key);
    if (found != image.ProgramInstructions.end()) words += static_cast<long long>(found->second.size());
  }
  ReportProgramBlockSize(ConstantCapacity(project), 4 * words, report, constantBytes, InstructionCapacity(project));
}

// ---------------------------------------------------------------- decoders

void DecodeDataBlocks(CompileReport& report, const BinaryImage& image, DecodeFailures* failures) {
  Project& project = CurrentProject();
  DataBlockTable& table = project.DataBlocks;
  if (report.Print) ReportCompilingDataBlock(report);
  report.BeginSection();
  for (const auto& [key, words] : image.DataPages) {
    if (report.Print) ReportDataPageName(report, table, key);
    try {
      std::vector<DataRow> rows;
      DecodeDataRows(rows, words);
      // More rows than a data block may hold would be cut by normalising: the page fails instead.
      if (table.SizeItem >= 0 && rows.size() > static_cast<size_t>(table.SizeItem)) {
        throw ExceptionParseBinaryDataError();
      }
      StoreDataBlockPage(key, rows, table);
    } catch (const ExceptionError& error) {
      ReportDataPageError(table, key, error, report);
      NoteDecodeFailure(failures, DecodedPageTitle(table, key), -1, error);
    }
  }
  if (report.EndSection() != 0) return;
  ReportDataBlockSize(DataBlockCapacity(project), report, 4 * CountImageItems(image.DataPages));
  NormalizeDataBlocks(table);
  if (ConfiguredSymbolicAddressing()) ShowDataBlockSymbols(table);
}

void DecodeSystemBlock(CompileReport& report, const BinaryImage& image, DecodeFailures* failures) {
  Project& project = CurrentProject();
  SystemBlockTable& table = project.SystemBlocks;
  if (report.Print) ReportCompilingSystemBlock(report);
  report.BeginSection();
  for (const auto& [key, bytes] : image.SystemPages) {
    if (report.Print) ReportSystemPageName(report, table, key);
    try {
      std::vector<uint8_t> page;
      DecodeSystemPage(page, bytes);
      StoreSystemPage(table, page, key);
    } catch (const ExceptionError& error) {
      ReportSystemPageError(table, key, error, report);
      NoteDecodeFailure(failures, DecodedPageTitle(table, key), -1, error);
    }
  }
  if (report.EndSection() != 0) return;
  ReportSystemBlockSize(SystemBlockCapacity(project), report, CountImageItems(image.SystemPages));
  CheckSystemPagesCompatible(table);
}

void DecodeProgramBlocks(CompileReport& report, const BinaryImage& image, DecodeFailures* failures) {
  Project& project = CurrentProject();
  ProgramBlock& program = project.Program;
  if (report.Print) ReportCompilingProgramBlock(report);

  report.BeginSection();
  for (const auto& [key, instructionWords] : image.ProgramInstructions) {
    try {
      ProgramPage page;
      ProgramPage::Create(page);
      const auto arguments = image.ProgramArguments.find(key);
      if (arguments != image.ProgramArguments.end()) {
        DecodeArguments(page.LocalVars, arguments->second);
        CheckDecodedArguments(program, project.Symbols, key, page.LocalVars);
      }
      // Words of a unit the PLC type does not have cannot be placed: the upload is not whole.
      if (program.StoreProgramPage(key, page) == -1) throw ExceptionParseBinaryError();
    } catch (const ExceptionError& error) {
      ReportProgramPageError(program, key, error, report);
      NoteDecodeFailure(failures, DecodedPageTitle(program, key), -1, error);
    }
  }
  if (report.EndSection() != 0) return;

  const bool symbolic = ConfiguredSymbolicAddressing();
  program.ViewMode = kViewModeStl;
  program.InterruptTable.StampBlockPages(symbolic, kViewModeStl);
  program.SubroutineTable.StampBlockPages(symbolic, kViewModeStl);
  NormalizeAllLocalVarTables(program, project.Symbols);
  UpdateAllSubroutineInterfaces(program, project.Symbols);

  // The library's definitions as the subroutine interfaces now give them, for every page.
  const StlDefinitionIndex definitions(project.Instructions);
  report.BeginSection();
  for (const auto& [key, instructionWords] : image.ProgramInstructions) {
    if (report.Print) ReportProgramPageName(report, program, key);
    report.BeginSection();
    ProgramPage& page = program.GetProgramPage(key);
    DecodeNetworks(image, report, program, key, page, instructionWords, failures, &definitions);
    // More networks than the unit may hold would be cut by normalising: the page fails instead.
    const int limit = program.InterruptTable.HasReferencePage(key) ? program.Limits.SizeItemInt
                                                                    : program.Limits.SizeItemSbr;
    if (limit >= 0 && page.NetworkCount() > limit) {
      ExceptionParseBinaryInstructionError error;
      const std::wstring count = std::to_wstring(page.NetworkCount());
      error.AppendDetail(CurrentLanguage() == kLanguageChinese
                             ? L"\r\n  " + count + L" 个网络，最多 " + std::to_wstring(limit) + L" 个"
                             : L"\r\n  " + count + L" networks, at most " + std::to_wstring(limit));
      ReportProgramPageError(program, key, error, report);
      NoteDecodeFailure(failures, DecodedPageTitle(program, key), -1, error);
    }
    report.EndSection();
  }
  // The local memory the code uses beyond the parameters gets rows of its own, so that it moves
  // with the table when the user adds a parameter.
  std::vector<int> keys;
  for (const auto& [key, instructionWords] : image.ProgramInstructions) keys.push_back(key);
  AddRowsForBareLocalWords(program, keys, project.Symbols);
  if (report.EndSection() != 0) return;
  ReportProgramSize(report, project, image);
  // Pages the PLC held beyond the type's limits are cut to fit; the user is told what went.
  for (const ProgramBlockCut& cut : program.NormalizeProgramBlocks(project.Symbols.Sizes)) {
    std::wstring unit;
    program.DescribeProgramUnitKey(cut.Key, unit);
    if (report.Print) report.WriteLine(L"    " + DescribeProgramBlockCut(cut, unit));
  }
  if (symbolic) ShowProgramSymbols(program);
}

}  // namespace Brenno
