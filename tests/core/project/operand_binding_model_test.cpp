// Random edit sequences over three units at once (the main program, an interrupt routine and a
// subroutine), checked after every step against a model of what each operand of each unit names.
// The model knows variables by an identity of its own, never by name or address, and reads an
// operand as the workbench shows and resolves it (its text as shown, and the address it compiles
// to, or none when it is refused), never as it is stored.
//
// The steps: rows of any unit's table inserted, deleted, renamed (into names twice, names that are
// no valid name, empty names, names swapped), retyped until the local memory has no room left;
// networks typed with variables, bare local addresses and global addresses; networks removed,
// undone and redone; networks copied, cut and pasted through the clipboard block and as text,
// ladder elements copied and cut and pasted, within a unit and into another; statement-list lines
// edited in a network's editor (spacing, another operand, lines added, lines swapped, split and
// joined, an operand typed again over itself), cut in one network's editor and pasted in another's, copied and pasted through the
// editor's own clipboard within a unit and into another (a table edit sometimes made while the line
// is on the clipboard); operands replaced by Find/Replace, by the text they show or by another; view
// and addressing switched; the project saved and opened again.
//
// What the model holds of an operand:
// - a variable's operand names its variable wherever the table moves it: while the variable is
//   whole it shows it (its name, or its address on a page shown in addresses) and compiles to its
//   address; while it is not, it shows the name it showed last and is refused;
// - the operand of a deleted variable shows "#name" and is refused, until a row is renamed to
//   that name and is whole with it; it then means that row while the row keeps the name, and is
//   given back (refused again) when the row is renamed or deleted;
// - a local address typed where no whole variable lies exactly is a bare address: it stays that
//   address whatever the table does, refused from the moment a whole variable comes to lie on it
//   (anew, or moved, or widened over it) until none lies on it;
// - pasted into the unit it was copied from, an operand names what the original named; pasted
//   into another unit, one that was refused where it was copied stays refused for good, and any
//   other reads there as its text typed there would;
// - a local address typed where a whole variable lies exactly is that variable's operand;
// - in a statement-list editor, an operand token the user left as it showed names what it named
//   wherever its line goes (swapped, moved into another network, split, joined, copied); so does
//   a token typed that shows what an operand of the lines edited (or pasted) showed. Where two of
//   those operands that showed the token named different things, the editor cannot know which it
//   is: the operand may then be refused for good, until written again; and where two lines showed
//   the same text, either may have become either. Nothing else is allowed: an operand is never
//   named by the text it showed, unless the user typed it: a token whose characters the editor saw
//   typed is written anew, and reads as its text typed there would;
// - Find/Replace leaves an operand replaced by the text it shows as it was; one replaced by another
//   text reads as that text typed there.
// Every 20 steps Compile All refuses the program when an operand is refused, and otherwise
// compiles to the image of the program typed fresh against the tables as they are.
#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/convert/program_view_switch.h"
#include "core/env/data_type.h"
#include "core/env/operand_address.h"
#include "core/env/operand_binding.h"
#include "core/env/utilities.h"
#include "core/program/compile_report.h"
#include "core/program/network_text.h"
#include "core/program/program_page.h"
#include "core/project/clipboard_records.h"
#include "core/project/local_var_table.h"
#include "core/project/operand_names.h"
#include "core/project/project.h"
#include "core/project/program_search.h"
#include "core/project/project_file.h"
#include "core/project/stl_text_clip.h"
#include "core/project/symbol_resolution.h"
#include "platform/text_codec.h"
#include "support/memory_clipboard.h"
#include "support/shipped_catalog.h"

namespace Brenno {
namespace {

std::string U(const std::wstring& text) {
  std::wstring shown = text;
  for (wchar_t& c : shown) {
    if (c == kOperandBindingMark) c = L'|';
  }
  return platform::ToUtf8Lossy(shown);
}

bool Whole(const VarEntry& entry) { return entry.CheckFlags == kVarEntryComplete; }

// The bits of the local memory an address takes, read by the model itself: "LB3" 8 bits from bit
// 24, "LW2" 16 from 16, "LD4" 32 from 32, "L1.3" bit 11; first -1 for anything else.
struct Span {
  int first = -1;
  int count = 0;
  bool operator==(const Span&) const = default;
};

Span SpanOf(const std::wstring& address) {
  if (address.size() < 2 || address[0] != L'L') return {};
  const auto number = [](const std::wstring& digits, int& value) {
    if (digits.empty() || digits.size() > 3) return false;
    value = 0;
    for (const wchar_t c : digits) {
      if (c < L'0' || c > L'9') return false;
      value = value * 10 + (c - L'0');
    }
    return true;
  };
  int byte = 0;
  const wchar_t width = address[1];
  if (width == L'B' || width == L'W' || width == L'D') {
    if (!number(address.substr(2), byte)) return {};
    return Span{byte * 8, width == L'B' ? 8 : width == L'W' ? 16 : 32};
  }
  const size_t dot = address.find(L'.');
  int bit = 0;
  if (dot == std::wstring::npos || !number(address.substr(1, dot - 1), byte) || !number(address.substr(dot + 1), bit)) {
    return {};
  }
  return Span{byte * 8 + bit, 1};
}

bool Overlap(const Span& a, const Span& b) {
  return a.first >= 0 && b.first >= 0 && a.first < b.first + b.count && b.first < a.first + a.count;
}

// What the model says an operand is.
struct Ref {
  enum Kind { Var, Gone, Bare, Foreign, Unsure, NameRef, Other } kind = Other;
  int id = -1;          // Var: the variable; Gone: the row that took it over, -1 for none
  std::wstring name;    // Var: the name it shows while its variable is not whole; Gone, NameRef: the name
  std::wstring text;    // Bare: the address; Foreign, Unsure: what it shows; Other: the text
  bool marked = false;  // Bare: refused for a variable laid over it
  bool operator==(const Ref&) const = default;
};

// Whether the two name the same: a variable's operands by their variable alone (the name one shows
// while its variable is not whole is the name it had last).
bool SameMeaning(const Ref& a, const Ref& b) { return a.kind == Ref::Var && b.kind == Ref::Var ? a.id == b.id : a == b; }

std::string RefText(const Ref& ref) {
  static const char* const kinds[] = {"var", "gone", "bare", "foreign", "unsure", "name", "other"};
  return std::string(kinds[ref.kind]) + "(" + std::to_string(ref.id) + " " + U(ref.name) + " " + U(ref.text) +
         (ref.marked ? " marked)" : ")");
}

// A statement-list line as the model holds it: its instruction and what each operand is. A blank
// line has neither.
struct LineModel {
  std::wstring op;
  std::vector<Ref> refs;
};

// A network as typed: "LD a" and "= b" of two bits, "LD SM0.0" and moves of two values each, or
// empty; line edits may leave blank lines and moves in another order.
struct NetworkModel {
  std::vector<LineModel> lines;
  bool empty = false;

  template <class Visit>
  void ForEachRef(Visit visit) {
    for (LineModel& line : lines) {
      for (Ref& ref : line.refs) visit(ref);
    }
  }
  std::vector<Ref> Refs() const {
    std::vector<Ref> refs;
    for (const LineModel& line : lines) refs.insert(refs.end(), line.refs.begin(), line.refs.end());
    return refs;
  }
};

bool IsMove(const LineModel& line) { return line.op.starts_with(L"MOV") && line.refs.size() == 2; }
using ProgramModel = std::vector<NetworkModel>;

const wchar_t* MoveFor(int widthClass) {
  switch (widthClass) {
    case 1: return L"MOVB";
    case 2: return L"MOVW";
    default: return L"MOVD";
  }
}

// One unit: the identities of its rows and its program with its history.
struct UnitModel {
  int key = 0;
  std::vector<int> ids;
  std::vector<ProgramModel> states{ProgramModel()};
  int position = 0;

  ProgramModel& Now() { return states[static_cast<size_t>(position)]; }
  void Push(ProgramModel next) {
    states.resize(static_cast<size_t>(position) + 1);
    states.push_back(std::move(next));
    ++position;
  }
  void ClearHistory() {
    states = {states[static_cast<size_t>(position)]};
    position = 0;
  }
};

// What the clipboard holds, as the model sees it.
struct ClipModel {
  enum Form { None, Block, Text, Elements } form = None;
  int unit = -1;        // the unit copied from; -1 once no page remembers it (the project opened again)
  int view = 0;         // the view it was copied in: pasted only there
  std::vector<NetworkModel> networks;
  // What the clipboard itself carries: each operand as it showed when copied, refused ones marked
  // for good (Foreign) and the others as texts (Other) to be read as typed where they are pasted.
  std::vector<NetworkModel> carried;
};

class BindingModel {
 public:
  BindingModel(std::vector<int> keys, unsigned seed) : random_(seed) {
    for (const int key : keys) {
      UnitModel unit;
      unit.key = key;
      units_.push_back(std::move(unit));
    }
  }

  void Start() {
    for (UnitModel& unit : units_) {
      unit.ids.clear();
      for (size_t i = 0; i < Table(unit).size(); ++i) unit.ids.push_back(nextId_++);
      unit.states = {ProgramModel()};
      unit.position = 0;
    }
  }

  void Step(std::string& log) {
    const int choice = Pick(120);
    UnitModel& unit = units_[static_cast<size_t>(Pick(static_cast<int>(units_.size())))];
    if (choice < 8) return InsertRow(unit, log);
    if (choice < 14) return DeleteRows(unit, log);
    if (choice < 30) return Rename(unit, log);
    if (choice < 34) return Swap(unit, log);
    if (choice < 41) return Retype(unit, log);
    if (choice < 50) return AddNetwork(unit, log);
    if (choice < 52) return RemoveNetwork(unit, log);
    if (choice < 58) return UndoRedo(unit, log);
    if (choice < 66) return CopyNetworks(unit, log);
    if (choice < 74) return Paste(unit, log);
    if (choice < 78) return CopyElements(unit, log);
    if (choice < 81) return CutBoxAndPasteBack(unit, log);
    if (choice < 89) return EditLine(unit, log);
    if (choice < 93) return SwitchAddressing(log);
    if (choice < 97) return SwitchView(log);
    if (choice < 100) return SaveAndOpen(log);
    if (choice < 107) return EditLine(unit, log);
    if (choice < 114) return MoveOrCopyLine(unit, log);
    return FindAndReplace(log);
  }

  std::string DescribeAll() const {
    std::string text;
    for (const UnitModel& unit : units_) text += Describe(unit);
    return text;
  }

  void AddFirstNetworks(std::string& log) {
    for (UnitModel& unit : units_) {
      for (int i = 0; i < 3; ++i) AddNetwork(unit, log);
    }
  }

  // Every operand of every unit shows and resolves as the model says.
  void Check(const std::string& log) {
    for (UnitModel& unit : units_) {
      const ProgramPage& page = Page(unit);
      ASSERT_EQ(unit.ids.size(), Table(unit).size()) << log;
      const std::vector<Network>& networks = page.Networks();
      const ProgramModel& model = unit.Now();
      ASSERT_EQ(networks.size(), model.size()) << log;
      for (size_t n = 0; n < networks.size(); ++n) {
        std::vector<std::wstring> texts;
        ForEachOperandText(networks[n], [&](const std::wstring& text) { texts.push_back(text); });
        const std::vector<Ref> refs = model[n].Refs();
        ASSERT_EQ(texts.size(), refs.size()) << Where(unit, n) << log;
        for (size_t k = 0; k < texts.size(); ++k) {
          const auto [shown, address] = Expected(unit, refs[k]);
          const auto [isShown, isAddress] = Observed(unit, texts[k]);
          ASSERT_EQ(U(isShown), U(shown)) << Where(unit, n) << " operand " << k << " is " << U(texts[k]) << "\n"
                                          << log << Describe(unit);
          ASSERT_EQ(U(isAddress), U(address)) << Where(unit, n) << " operand " << k << " is " << U(texts[k]) << "\n"
                                              << log << Describe(unit);
        }
      }
    }
  }

  // Compile All refuses a program with a refused operand; one it compiles is the program typed
  // fresh against the tables as they are.
  void CheckCompiles(const std::string& log) {
    const std::optional<std::map<int, std::vector<uint32_t>>> compiled = Compile();
    bool refused = false;
    for (UnitModel& unit : units_) {
      for (const NetworkModel& network : unit.Now()) {
        for (const Ref& ref : network.Refs()) refused |= Expected(unit, ref).second.empty();
      }
    }
    if (refused) {
      EXPECT_FALSE(compiled.has_value()) << "an operand is refused, yet Compile All says 0 errors\n" << log;
      return;
    }
    if (!compiled) return;  // a variable retyped to a width its instruction does not take
    ProgramBlock& program = Current().Program;
    CompileReport silent(false);
    const int view = program.ViewMode;
    SwitchProgramView(program, silent, kViewModeStl);
    for (UnitModel& unit : units_) {
      std::wstring text;
      for (size_t n = 0; n < unit.Now().size(); ++n) {
        NetworkModel& network = unit.Now()[n];
        Resync(network, Page(unit).Networks()[n]);
        text += TypedText(unit, network);
        // Typed fresh, an operand of a deleted variable that a row took over is that row's.
        network.ForEachRef([](Ref& ref) {
          if (ref.kind == Ref::Gone) ref = Ref{Ref::Var, ref.id, {}, {}};
        });
      }
      Page(unit).LoadFromText(L"\r\n", text);
    }
    SwitchProgramView(program, silent, view);
    for (UnitModel& unit : units_) unit.ClearHistory();
    clip_.form = ClipModel::None;
    EXPECT_EQ(Compile(), compiled) << log;
  }

 private:
  static Project& Current() { return CurrentProject(); }
  static ProgramPage& Page(const UnitModel& unit) { return Current().Program.GetProgramPage(unit.key); }
  static const LocalVarTable& Table(const UnitModel& unit) { return Page(unit).LocalVars; }
  int Pick(int n) {
    EXPECT_GT(n, 0);
    return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(random_) : 0;
  }
  static bool Symbolic() { return InstalledEnvironment()->Config.SymbolicAddr != 0; }
  static bool Stl() { return Current().Program.ViewMode == kViewModeStl; }

  UnitModel& UnitOf(int key) {
    for (UnitModel& unit : units_) {
      if (unit.key == key) return unit;
    }
    throw std::logic_error("no such unit");
  }

  static int RowOf(const UnitModel& unit, int id) {
    const auto at = std::find(unit.ids.begin(), unit.ids.end(), id);
    return at == unit.ids.end() ? -1 : static_cast<int>(at - unit.ids.begin());
  }

  static std::string Where(const UnitModel& unit, size_t network) {
    return "unit " + std::to_string(unit.key) + " network " + std::to_string(network);
  }

  // What the operand shows, and the address it compiles to (empty: refused).
  std::pair<std::wstring, std::wstring> Expected(const UnitModel& unit, const Ref& ref) const {
    const LocalVarTable& table = Table(unit);
    const auto shows = [&](const VarEntry& entry) { return Symbolic() ? L"#" + entry.Name : entry.Address; };
    switch (ref.kind) {
      case Ref::Var: {
        const int row = RowOf(unit, ref.id);
        if (row < 0) return {L"(model: variable gone)", L""};
        const VarEntry& entry = table[static_cast<size_t>(row)];
        if (!Whole(entry)) return {ref.name, L""};
        return {shows(entry), entry.Address};
      }
      case Ref::Gone: {
        const int row = ref.id >= 0 ? RowOf(unit, ref.id) : -1;
        if (row >= 0 && Whole(table[static_cast<size_t>(row)]) && table[static_cast<size_t>(row)].Name == ref.name) {
          return {shows(table[static_cast<size_t>(row)]), table[static_cast<size_t>(row)].Address};
        }
        return {L"#" + ref.name, L""};
      }
      case Ref::Bare: return {ref.text, ref.marked ? L"" : ref.text};
      case Ref::Foreign:
      case Ref::Unsure: return {ref.text, L""};
      case Ref::NameRef: return {L"#" + ref.name, L""};
      case Ref::Other: return {ref.text, ref.text};
    }
    return {};
  }

  // What the workbench shows of an operand and the address it reads as.
  std::pair<std::wstring, std::wstring> Observed(const UnitModel& unit, const std::wstring& text) const {
    const Project& project = Current();
    std::wstring read = text;
    LookupSymbolNamePrefixed(read, project.Symbols, SymbolScope{&Table(unit), &project.MemoryAreas});
    OperandAddress address;
    return {ShownOperandText(text), ScanOperandText(read, address) ? ShownOperandText(read) : std::wstring()};
  }

  std::string Describe(const UnitModel& unit) const {
    std::string text = "table of " + std::to_string(unit.key) + ":";
    for (size_t i = 0; i < Table(unit).size(); ++i) {
      const VarEntry& entry = Table(unit)[i];
      text += " [" + std::to_string(unit.ids[i]) + " " + U(entry.Name) + " " + U(entry.Address) + " " +
              std::to_string(entry.CheckFlags) + "]";
    }
    text += "\noperands:";
    for (const Network& network : Page(unit).Networks()) {
      text += " |";
      ForEachOperandText(network, [&](const std::wstring& operand) { text += " " + U(operand); });
    }
    return text + "\n";
  }

  // ---- the model's side of a table edit

  // Where each whole variable lies, by identity.
  static std::map<int, Span> Placed(const LocalVarTable& table, const std::vector<int>& ids) {
    std::map<int, Span> placed;
    for (size_t i = 0; i < table.size(); ++i) {
      if (Whole(table[i])) placed[ids[i]] = SpanOf(table[i].Address);
    }
    return placed;
  }

  void Follow(Ref& ref, const UnitModel& unit, const LocalVarTable& before, const std::vector<int>& idsBefore,
              int renamed, const std::map<int, Span>& wasPlaced, const std::map<int, Span>& isPlaced) {
    const LocalVarTable& after = Table(unit);
    const auto entryOf = [&](int id) -> const VarEntry* {
      const int row = RowOf(unit, id);
      return row < 0 ? nullptr : &after[static_cast<size_t>(row)];
    };
    switch (ref.kind) {
      case Ref::Var: {
        const auto was = std::find(idsBefore.begin(), idsBefore.end(), ref.id);
        const VarEntry& old = before[static_cast<size_t>(was - idsBefore.begin())];
        if (Whole(old)) ref.name = L"#" + old.Name;
        if (entryOf(ref.id) == nullptr) ref = Ref{Ref::Gone, -1, ref.name.substr(1), {}};
        return;
      }
      case Ref::Gone: {
        if (ref.id >= 0) {
          const VarEntry* taker = entryOf(ref.id);
          if (taker == nullptr || taker->Name != ref.name) ref.id = -1;
        }
        if (ref.id < 0 && renamed >= 0) {
          const VarEntry* given = entryOf(renamed);
          if (given != nullptr && given->Name == ref.name && Whole(*given)) ref.id = renamed;
        }
        return;
      }
      case Ref::Bare: {
        const Span span = SpanOf(ref.text);
        bool lies = false;
        bool anew = false;
        for (const auto& [id, now] : isPlaced) {
          if (!Overlap(span, now)) continue;
          lies = true;
          const auto was = wasPlaced.find(id);
          anew |= was == wasPlaced.end() || !(was->second == now);
        }
        if (ref.marked && !lies) ref.marked = false;
        if (!ref.marked && anew) ref.marked = true;
        return;
      }
      case Ref::NameRef: {
        for (size_t j = 0; j < after.size(); ++j) {
          if (Whole(after[j]) && after[j].Name == ref.name) {
            ref = Ref{Ref::Var, unit.ids[j], {}, {}};
            return;
          }
        }
        return;
      }
      case Ref::Foreign:
      case Ref::Unsure:
      case Ref::Other:
        return;
    }
  }

  template <class Edit>
  void EditTable(UnitModel& unit, Edit edit, int renamed = -1) {
    const LocalVarTable before = Table(unit);
    const std::vector<int> idsBefore = unit.ids;
    edit();
    const std::map<int, Span> wasPlaced = Placed(before, idsBefore);
    const std::map<int, Span> isPlaced = Placed(Table(unit), unit.ids);
    const auto follow = [&](std::vector<NetworkModel>& networks) {
      for (NetworkModel& network : networks) {
        network.ForEachRef([&](Ref& ref) { Follow(ref, unit, before, idsBefore, renamed, wasPlaced, isPlaced); });
      }
    };
    for (ProgramModel& state : unit.states) follow(state);
    if (clip_.unit == unit.key) follow(clip_.networks);
    if (lineClip_.unit == unit.key) {
      for (Ref& ref : lineClip_.line.refs) Follow(ref, unit, before, idsBefore, renamed, wasPlaced, isPlaced);
    }
  }

  // A row; most often one of the first, whose variables the networks use most.
  int Row(const UnitModel& unit) {
    const int rows = static_cast<int>(Table(unit).size());
    return Pick(5) < 3 ? Pick(std::min(rows, 6)) : Pick(rows);
  }

  void InsertRow(UnitModel& unit, std::string& log) {
    const SymbolTable& symbols = Current().Symbols;
    const int row = Row(unit);
    const bool below = Pick(2) == 0;
    if (!CanInsertLocalVar(symbols, unit.key, row)) return;
    log += "unit " + std::to_string(unit.key) + (below ? ": insert below " : ": insert at ") + std::to_string(row) + "\n";
    EditTable(unit, [&] {
      const int at = below ? InsertLocalVarBelow(symbols, unit.key, row) : InsertLocalVar(symbols, unit.key, row);
      ASSERT_GE(at, 0);
      unit.ids.insert(unit.ids.begin() + at, nextId_++);
    });
  }

  void DeleteRows(UnitModel& unit, std::string& log) {
    const int first = Row(unit);
    const int end = std::min(static_cast<int>(Table(unit).size()), first + 1 + Pick(3) / 2);
    log += "unit " + std::to_string(unit.key) + ": delete " + std::to_string(first) + ".." + std::to_string(end) + "\n";
    EditTable(unit, [&] {
      ASSERT_EQ(DeleteLocalVars(Current().Symbols, unit.key, first, end), first);
      unit.ids.erase(unit.ids.begin() + first, unit.ids.begin() + end);
      // An area whose rows were all deleted gets a blank row back where they stood.
      while (unit.ids.size() < Table(unit).size()) unit.ids.insert(unit.ids.begin() + first, nextId_++);
    });
  }

  std::wstring NewName(const UnitModel& unit) {
    static const std::vector<std::wstring> names = {L"Aa", L"Bb", L"Cc", L"Dd", L"Zz", L"Spare", L"Speed",
                                                    L"2nd", L"1x", L"T", L"VW0", L"LB2", L"", L"K10"};
    const int choice = Pick(3);
    if (choice == 0) return Table(unit)[static_cast<size_t>(Row(unit))].Name;  // another row's: twice
    if (choice == 1) return names[static_cast<size_t>(Pick(4))];  // the names the networks began with
    return names[static_cast<size_t>(Pick(static_cast<int>(names.size())))];
  }

  void SetName(UnitModel& unit, int row, const std::wstring& name, std::string& log) {
    const std::wstring was = Table(unit)[static_cast<size_t>(row)].Name;
    log += "unit " + std::to_string(unit.key) + ": rename " + std::to_string(row) + " " + U(was) + " -> " + U(name) + "\n";
    EditTable(unit, [&] { SetLocalVarName(Current().Symbols, unit.key, row, name); },
              was != name ? unit.ids[static_cast<size_t>(row)] : -1);
  }

  void Rename(UnitModel& unit, std::string& log) { SetName(unit, Row(unit), NewName(unit), log); }

  // Two rows trade names by typing each new name over the old one.
  void Swap(UnitModel& unit, std::string& log) {
    const int a = Row(unit);
    const int b = Row(unit);
    if (a == b) return;
    const std::wstring nameA = Table(unit)[static_cast<size_t>(a)].Name;
    const std::wstring nameB = Table(unit)[static_cast<size_t>(b)].Name;
    SetName(unit, a, nameB, log);
    SetName(unit, b, nameA, log);
  }

  void Retype(UnitModel& unit, std::string& log) {
    static const std::vector<int> types = {kDataTypeBit, kDataTypeByte, kDataTypeInt, kDataTypeDint, kDataTypeReal};
    const int row = Row(unit);
    const int type = types[static_cast<size_t>(Pick(static_cast<int>(types.size())))];
    log += "unit " + std::to_string(unit.key) + ": retype " + std::to_string(row) + " " + std::to_string(type) + "\n";
    EditTable(unit, [&] { SetLocalVarType(Current().Symbols, unit.key, row, type); });
  }

  // ---- typing

  // An operand typed for a slot of the width class: a whole variable (by its name, or its address
  // on a page shown in addresses), a local address, or a global one.
  Ref Typed(const UnitModel& unit, int widthClass, const std::wstring& global) {
    const LocalVarTable& table = Table(unit);
    const int choice = Pick(3);
    if (choice == 0) {
      std::vector<int> rows;
      for (size_t i = 0; i < table.size(); ++i) {
        if (Whole(table[i]) && DataTypeWidthClass(table[i].Type) == widthClass) rows.push_back(static_cast<int>(i));
      }
      if (!rows.empty()) {
        const int row = rows[static_cast<size_t>(Pick(static_cast<int>(rows.size())))];
        return Ref{Ref::Var, unit.ids[static_cast<size_t>(row)], {}, {}};
      }
    }
    if (choice == 1) {
      std::wstring address;
      if (widthClass == 0) {
        address = L"L" + std::to_wstring(Pick(64)) + L"." + std::to_wstring(Pick(8));
      } else {
        const int bytes = widthClass == 1 ? 1 : widthClass == 2 ? 2 : 4;
        address = std::wstring(L"L") + (widthClass == 1 ? L"B" : widthClass == 2 ? L"W" : L"D") +
                  std::to_wstring(Pick(64 - bytes + 1));
      }
      return TypedAddress(unit, address);
    }
    return Ref{Ref::Other, -1, {}, global};
  }

  // A local address typed: the operand of the whole variable that lies exactly there, else bare.
  Ref TypedAddress(const UnitModel& unit, const std::wstring& address) const {
    const LocalVarTable& table = Table(unit);
    for (size_t i = 0; i < table.size(); ++i) {
      if (Whole(table[i]) && table[i].Address == address) return Ref{Ref::Var, unit.ids[i], {}, {}};
    }
    return Ref{Ref::Bare, -1, {}, address};
  }

  // A text as the unit reads it typed: a variable's name, an address (local or not).
  Ref TypedText(const UnitModel& unit, const std::wstring& text) const {
    if (!text.empty() && text.front() == L'#') {
      const std::wstring name = text.substr(1);
      const LocalVarTable& table = Table(unit);
      for (size_t i = 0; i < table.size(); ++i) {
        if (Whole(table[i]) && table[i].Name == name) return Ref{Ref::Var, unit.ids[i], {}, {}};
      }
      return Ref{Ref::NameRef, -1, name, {}};
    }
    if (SpanOf(text).first >= 0) return TypedAddress(unit, text);
    return Ref{Ref::Other, -1, {}, text};
  }

  std::wstring Written(const UnitModel& unit, const Ref& ref) const { return Expected(unit, ref).first; }

  std::wstring TypedText(const UnitModel& unit, const LineModel& line) const {
    std::wstring text = line.op;
    for (size_t k = 0; k < line.refs.size(); ++k) text += (k == 0 ? L"  " : L", ") + Written(unit, line.refs[k]);
    return text;
  }

  std::wstring TypedText(const UnitModel& unit, const NetworkModel& network) const {
    std::wstring text = L"NETWORK\r\n";
    for (const LineModel& line : network.lines) text += TypedText(unit, line) + L"\r\n";
    return text;
  }

  // The model's lines as the page's statement-list network shows them, when it has as many
  // operands: a view switch drops blank lines, and the lines of a network that did not convert
  // may differ. The operands stay in their order.
  static void Resync(NetworkModel& model, const Network& network) {
    if (network.Kind != kNetworkStl || model.empty) return;
    const std::vector<Ref> refs = model.Refs();
    size_t count = 0;
    for (const StlLine& line : network.Lines) count += line.Operands.size();
    if (count != refs.size()) return;
    model.lines.clear();
    auto next = refs.begin();
    for (const StlLine& line : network.Lines) {
      std::wstring text;
      FormatStlLine(line, text);
      LineModel& added = model.lines.emplace_back();
      added.op = TokenizeStlText(text).front();
      added.refs.assign(next, next + static_cast<std::ptrdiff_t>(line.Operands.size()));
      next += static_cast<std::ptrdiff_t>(line.Operands.size());
    }
  }

 public:
  void AddNetwork(UnitModel& unit, std::string& log) {
    if (!Stl()) return;  // networks are typed as statement list and shown in ladder by a view switch
    const int width = Pick(4);
    NetworkModel network;
    if (width == 0) {
      network.lines = {{L"LD", {Typed(unit, 0, L"I0.0")}}, {L"=", {Typed(unit, 0, L"Q0.0")}}};
    } else {
      const std::wstring global = width == 1 ? L"VB100" : width == 2 ? L"VW100" : L"VD100";
      network.lines = {{L"LD", {Ref{Ref::Other, -1, {}, L"SM0.0"}}},
                       {MoveFor(width), {Typed(unit, width, global), Typed(unit, width, global)}}};
    }
    const std::wstring text = TypedText(unit, network);
    ProgramPage& page = Page(unit);
    std::vector<Network> read;
    ParseNetworksFromText(read, page.ViewState, text);
    ASSERT_EQ(read.size(), 1u);
    const int at = Pick(static_cast<int>(page.Networks().size()) + 1);
    log += "unit " + std::to_string(unit.key) + ": add network " + std::to_string(at) + ": " + U(text) + "\n";
    ASSERT_TRUE(ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(at, {}, read)));
    ProgramModel next = unit.Now();
    next.insert(next.begin() + at, network);
    unit.Push(std::move(next));
  }

 private:
  void RemoveNetwork(UnitModel& unit, std::string& log) {
    ProgramPage& page = Page(unit);
    if (page.Networks().size() < 2) return;
    const int at = Pick(static_cast<int>(page.Networks().size()));
    log += "unit " + std::to_string(unit.key) + ": remove network " + std::to_string(at) + "\n";
    ASSERT_TRUE(ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(at, {page.Networks()[static_cast<size_t>(at)]}, {})));
    ProgramModel next = unit.Now();
    next.erase(next.begin() + at);
    unit.Push(std::move(next));
  }

  void UndoRedo(UnitModel& unit, std::string& log) {
    if (Pick(2) == 0) {
      log += "unit " + std::to_string(unit.key) + ": undo\n";
      const bool undone = Page(unit).Undo();
      ASSERT_EQ(undone, unit.position > 0);
      if (undone) --unit.position;
    } else {
      log += "unit " + std::to_string(unit.key) + ": redo\n";
      const bool redone = Page(unit).Redo();
      ASSERT_EQ(redone, unit.position + 1 < static_cast<int>(unit.states.size()));
      if (redone) ++unit.position;
    }
  }

  // ---- the clipboard

  // Networks copied (or cut), as the program editor copies them: the clipboard block, or the
  // text in statement-list view; the page remembers what it put there.
  void CopyNetworks(UnitModel& unit, std::string& log) {
    ProgramPage& page = Page(unit);
    const int count = page.NetworkCount();
    if (count < 2) return;
    const int first = Pick(count);
    const int last = std::min(count, first + 1 + Pick(2));
    const bool cut = Pick(3) == 0;
    const bool text = Stl() && Pick(3) == 0;
    log += "unit " + std::to_string(unit.key) + (cut ? ": cut " : ": copy ") + std::to_string(first) + ".." +
           std::to_string(last) + (text ? " as text\n" : "\n");
    ASSERT_TRUE(page.SetSelection(first, last, -1, -1));
    std::vector<Network> networks;
    page.CopyNetworks(networks);
    ProgramBlock& program = Current().Program;
    if (text) {
      std::wstring copied;
      page.CopyNetworksAsText(copied, L"\r\n");
      ASSERT_TRUE(PutClipboardText(copied));
      RememberClippedText(program, unit.key, networks, copied);
    } else {
      StreamBytes block = MakeClipNetworksBlock(networks, first);
      ASSERT_TRUE(PutClipboardBlock(block));
      RememberClippedNetworks(program, unit.key, networks, std::move(block));
    }
    Copied(unit, text ? ClipModel::Text : ClipModel::Block, {unit.Now().begin() + first, unit.Now().begin() + last});
    if (!cut) return;
    ASSERT_TRUE(page.CutNetworks(networks));
    ProgramModel next = unit.Now();
    next.erase(next.begin() + first, next.begin() + last);
    unit.Push(std::move(next));
  }

  // The clipboard now holds these networks of the unit.
  void Copied(const UnitModel& unit, ClipModel::Form form, std::vector<NetworkModel> networks) {
    clip_.form = form;
    clip_.unit = unit.key;
    clip_.view = Current().Program.ViewMode;
    clip_.carried = networks;
    for (NetworkModel& network : clip_.carried) {
      network.ForEachRef([&](Ref& ref) {
        // A name typed that names no variable here is no variable's operand: it is a text.
        const auto [shown, address] = Expected(unit, ref);
        ref = Ref{address.empty() && ref.kind != Ref::NameRef ? Ref::Foreign : Ref::Other, -1, {}, shown};
      });
    }
    clip_.networks = std::move(networks);
  }

  // What the clipboard's networks are when pasted into the unit: what the originals name, in the
  // unit they were copied from while it remembers them; elsewhere, each operand as it showed when
  // it was copied, refused there then and so here for good, or else read as typed here.
  std::vector<NetworkModel> Pasted(const UnitModel& into) {
    if (clip_.unit == into.key) return clip_.networks;
    std::vector<NetworkModel> networks = clip_.carried;
    for (NetworkModel& network : networks) {
      network.ForEachRef([&](Ref& ref) {
        if (ref.kind != Ref::Foreign) ref = TypedText(into, ref.text);
      });
    }
    return networks;
  }

  // An operand of the unit `from` that showed `shown` when copied, as another unit takes it:
  // refused there for good when it is refused where it was copied, else its text typed there.
  Ref IntoAnotherUnit(const UnitModel& from, const UnitModel& into, const Ref& ref, const std::wstring& shown) const {
    if (ref.kind == Ref::Other) return ref;
    const bool refused = Expected(from, ref).second.empty() && ref.kind != Ref::NameRef;
    return refused ? Ref{Ref::Foreign, -1, {}, shown} : TypedText(into, shown);
  }

  void Paste(UnitModel& unit, std::string& log) {
    if (clip_.form == ClipModel::None || clip_.form == ClipModel::Elements) return;
    ProgramBlock& program = Current().Program;
    if (clip_.view != program.ViewMode) return;
    // Without a page that remembers it, the text reads as typed: not what this test follows.
    if (clip_.form == ClipModel::Text && clip_.unit < 0) return;
    ProgramPage& page = Page(unit);
    if (page.NetworkCount() == 0) return;  // a paste goes before a network selected
    const int at = Pick(page.NetworkCount());
    log += "unit " + std::to_string(unit.key) + ": paste at " + std::to_string(at) + "\n";
    ASSERT_TRUE(page.SetSelection(at, at + 1, -1, -1));
    if (clip_.form == ClipModel::Text) {
      std::wstring text;
      ASSERT_TRUE(GetClipboardText(text));
      std::vector<Network> remembered;
      ASSERT_TRUE(RecallClippedText(program, unit.key, text, remembered));
      ASSERT_TRUE(page.PasteNetworks(remembered));
    } else {
      const ClipBlockContent content = ReadClipboardForPaste(program, unit.key, false, at);
      ASSERT_EQ(content.Held, ClipBlockContent::Networks);
      ASSERT_TRUE(page.PasteNetworks(content.NetworkList));
    }
    const std::vector<NetworkModel> pasted = Pasted(unit);
    ProgramModel next = unit.Now();
    next.insert(next.begin() + at, pasted.begin(), pasted.end());
    unit.Push(std::move(next));
  }

  // Ladder: the elements of a rung copied, and pasted into a network inserted empty (into this
  // unit or another one).
  void CopyElements(UnitModel& unit, std::string& log) {
    ProgramBlock& program = Current().Program;
    if (Stl()) return;
    ProgramPage& page = Page(unit);
    if (page.NetworkCount() == 0) return;
    const int n = Pick(page.NetworkCount());
    const Network& network = page.Networks()[static_cast<size_t>(n)];
    if (network.Kind != kNetworkLad || network.Grid.Elements.empty() || unit.Now()[static_cast<size_t>(n)].empty) return;
    ASSERT_TRUE(page.SetSelection(n, n, 0, 0));
    for (const LadElement& element : network.Grid.Elements) {
      page.ViewState.SelectedCells.push_back(SelectedCell{element.Column, element.Row, element.InCell});
    }
    std::vector<LadElement> elements;
    page.CopyLadderCells(elements);
    ASSERT_FALSE(elements.empty());
    StreamBytes block = MakeClipElementsBlock(elements);
    ASSERT_TRUE(PutClipboardBlock(block));
    RememberClippedElements(program, unit.key, elements, std::move(block));
    Copied(unit, ClipModel::Elements, {unit.Now()[static_cast<size_t>(n)]});

    UnitModel& into = units_[static_cast<size_t>(Pick(static_cast<int>(units_.size())))];
    ProgramPage& target = Page(into);
    const int at = Pick(target.NetworkCount() + 1);
    log += "unit " + std::to_string(unit.key) + ": copy the rung of network " + std::to_string(n) +
           ", paste into a network inserted in unit " + std::to_string(into.key) + " at " + std::to_string(at) + "\n";
    Network empty;
    empty.Kind = kNetworkLad;
    ASSERT_TRUE(ApplyNetworkEdit(target.UndoLog, MakeNetworkEditRecord(at, {}, {empty})));
    ProgramModel next = into.Now();
    next.insert(next.begin() + at, NetworkModel{{}, true});
    into.Push(next);
    ASSERT_TRUE(target.SetSelection(at, at, 0, 0));
    const ClipBlockContent content = ReadClipboardForPaste(program, into.key, true, at);
    ASSERT_EQ(content.Held, ClipBlockContent::Elements);
    ASSERT_TRUE(target.PasteLadderCells(content.ElementList));
    next[static_cast<size_t>(at)] = Pasted(into).front();
    into.Push(std::move(next));
  }

  // Ladder: the box of a move cut and pasted back where it stood.
  void CutBoxAndPasteBack(UnitModel& unit, std::string& log) {
    ProgramBlock& program = Current().Program;
    if (Stl()) return;
    ProgramPage& page = Page(unit);
    if (page.NetworkCount() == 0) return;
    const int n = Pick(page.NetworkCount());
    const NetworkModel& model = unit.Now()[static_cast<size_t>(n)];
    const Network& network = page.Networks()[static_cast<size_t>(n)];
    if (network.Kind != kNetworkLad || model.lines.size() != 2 || !IsMove(model.lines[1])) return;
    const auto box = std::find_if(network.Grid.Elements.begin(), network.Grid.Elements.end(),
                                  [](const LadElement& e) { return e.Kind == kLadKindBlock; });
    if (box == network.Grid.Elements.end()) return;
    log += "unit " + std::to_string(unit.key) + ": cut the box of network " + std::to_string(n) + " and paste it back\n";
    const int column = box->Column;
    const int row = box->Row;
    ASSERT_TRUE(page.SetSelection(n, n, column, row));
    page.ViewState.SelectedCells = {SelectedCell{column, row, true}};
    std::vector<LadElement> elements;
    page.CopyLadderCells(elements);
    StreamBytes block = MakeClipElementsBlock(elements);
    ASSERT_TRUE(PutClipboardBlock(block));
    RememberClippedElements(program, unit.key, elements, std::move(block));
    ASSERT_TRUE(page.CutLadderCells(elements));
    ProgramModel next = unit.Now();
    NetworkModel contact = next[static_cast<size_t>(n)];
    Copied(unit, ClipModel::Elements, {contact});
    contact.lines.resize(1);
    next[static_cast<size_t>(n)] = contact;
    unit.Push(next);
    ASSERT_TRUE(page.SetSelection(n, n, column, row));
    const ClipBlockContent content = ReadClipboardForPaste(program, unit.key, true, n);
    ASSERT_EQ(content.Held, ClipBlockContent::Elements);
    ASSERT_TRUE(page.PasteLadderCells(content.ElementList));
    next[static_cast<size_t>(n)] = clip_.networks.front();
    unit.Push(std::move(next));
  }

  // ---- statement-list line edits

  // One operand of a line as the editor will hold it: its text, and whether it was carried from a
  // line the edit started from (what it names) or typed, and whether the editor saw the user type
  // its characters over it (it is then written anew, whatever it shows and named).
  struct Token {
    std::wstring text;
    bool typed = false;
    Ref ref;
    bool anew = false;
  };
  // A line of the editor's text as edited.
  struct EditedLine {
    std::wstring text;
    std::wstring op;
    std::vector<Token> tokens;
  };
  // A line the edit starts from (of the network, or pasted): its tokens as the editor shows them,
  // its operands as stored, and what the model says they name.
  struct Source {
    std::vector<std::wstring> tokens;
    std::vector<std::wstring> stored;
    std::vector<Ref> refs;
  };

  static std::vector<std::wstring> ShownTokens(const StlLine& line) {
    std::wstring text;
    FormatStlLine(line, text);
    return TokenizeStlText(text);
  }

  // The network's model, its lines as its page shows them, with the editor open on it; false when
  // it is no statement-list network of operands the model holds.
  bool OpenLines(UnitModel& unit, int n, NetworkModel& model, std::vector<std::wstring>& lines) {
    ProgramPage& page = Page(unit);
    const Network& network = page.Networks()[static_cast<size_t>(n)];
    model = unit.Now()[static_cast<size_t>(n)];
    if (model.empty || network.Kind != kNetworkStl) return false;
    Resync(model, network);
    if (model.lines.size() != network.Lines.size()) return false;
    EXPECT_TRUE(page.SetSelection(n, n, 0, 0));
    EXPECT_TRUE(page.OpenTextEditorForTyping());
    lines = page.ViewState.StlEditor.Lines;
    return lines.size() == model.lines.size();
  }

  Token Carried(const UnitModel& unit, const Ref& ref) const { return Token{Written(unit, ref), false, ref}; }

  // A network of the unit picked at random and opened so, in statement-list view, with which of
  // its lines are moves; none, the editor closed, when it is none the edits take.
  struct OpenedLines {
    int n = -1;
    NetworkModel model;
    std::vector<std::wstring> lines;
    std::vector<size_t> moves;
  };
  std::optional<OpenedLines> OpenAnyLines(UnitModel& unit) {
    if (!Stl() || Page(unit).NetworkCount() == 0) return std::nullopt;
    OpenedLines opened;
    opened.n = Pick(Page(unit).NetworkCount());
    if (!OpenLines(unit, opened.n, opened.model, opened.lines)) {
      Page(unit).CloseStlEditor();
      return std::nullopt;
    }
    for (size_t i = 0; i < opened.lines.size(); ++i) {
      if (IsMove(opened.model.lines[i])) opened.moves.push_back(i);
    }
    return opened;
  }

  EditedLine Kept(const UnitModel& unit, const std::wstring& text, const LineModel& line) const {
    EditedLine kept{text, line.op, {}};
    for (const Ref& ref : line.refs) kept.tokens.push_back(Carried(unit, ref));
    return kept;
  }

  // A move typed with these two operands.
  static EditedLine Move(const std::wstring& op, const Token& from, const Token& to) {
    return EditedLine{op + L"  " + from.text + L", " + to.text, op, {from, to}};
  }

  // The edit applied (`pasted`: lines pasted into the editor, with what the model says their
  // operands name) and each operand settled: it must be one of the outcomes the model allows, and
  // the model takes the one observed.
  void ApplyLineEdit(UnitModel& unit, int n, const std::vector<EditedLine>& edited, const std::string& what,
                     const std::vector<StlLine>& pasted, const std::vector<LineModel>& pastedModel, std::string& log) {
    ProgramPage& page = Page(unit);
    NetworkModel model = unit.Now()[static_cast<size_t>(n)];
    Resync(model, page.Networks()[static_cast<size_t>(n)]);
    std::vector<Source> sources;
    const std::vector<StlLine>& before = page.Networks()[static_cast<size_t>(n)].Lines;
    for (size_t i = 0; i < before.size() && i < model.lines.size(); ++i) {
      sources.push_back(Source{ShownTokens(before[i]), before[i].Operands, model.lines[i].refs});
    }
    for (size_t i = 0; i < pasted.size() && i < pastedModel.size(); ++i) {
      sources.push_back(Source{ShownTokens(pasted[i]), pasted[i].Operands, pastedModel[i].refs});
    }
    std::vector<std::wstring> texts;
    StlTypedTokens typed;
    log += "unit " + std::to_string(unit.key) + ": " + what + " in network " + std::to_string(n) + ":";
    for (const EditedLine& line : edited) {
      texts.push_back(line.text);
      log += " [" + U(line.text) + "]";
      std::vector<bool>& anew = typed.emplace_back(1 + line.tokens.size(), false);
      for (size_t k = 0; k < line.tokens.size(); ++k) anew[k + 1] = line.tokens[k].anew;
    }
    log += "\n";
    const bool changed = page.ApplyStlEdit(texts, pasted, typed);
    page.CloseStlEditor();
    if (!changed) {
      // Nothing changed: each operand typed again read as it named already.
      for (const EditedLine& line : edited) {
        for (const Token& token : line.tokens) {
          if (!token.anew) continue;
          const Ref read = TypedText(unit, token.text);
          EXPECT_TRUE(SameMeaning(read, token.ref)) << U(token.text) << " typed again reads " << RefText(read) << ", not "
                                         << RefText(token.ref) << "\n"
                                         << log << Describe(unit);
        }
      }
      return;
    }
    const std::vector<StlLine>& after = page.Networks()[static_cast<size_t>(n)].Lines;
    ASSERT_EQ(after.size(), edited.size()) << log;
    NetworkModel next{{}, false};
    for (size_t i = 0; i < edited.size(); ++i) {
      const EditedLine& line = edited[i];
      ASSERT_EQ(after[i].Operands.size(), line.tokens.size()) << log;
      std::vector<std::wstring> tokens = {line.op};
      for (const Token& token : line.tokens) tokens.push_back(token.text);
      LineModel& settled = next.lines.emplace_back();
      settled.op = line.op;
      for (size_t k = 0; k < line.tokens.size(); ++k) {
        settled.refs.push_back(Settle(unit, line.tokens[k], tokens, k, after[i].Operands[k], sources, log));
      }
    }
    ProgramModel state = unit.Now();
    state[static_cast<size_t>(n)] = std::move(next);
    unit.Push(std::move(state));
  }

  // What one operand of an edited line may be, and what it is: the model's outcome observed.
  Ref Settle(const UnitModel& unit, const Token& token, const std::vector<std::wstring>& tokens, size_t k,
             const std::wstring& stored, const std::vector<Source>& sources, const std::string& log) const {
    const std::wstring& shown = tokens[k + 1];
    // What the operands that showed the token named.
    std::vector<Ref> named;
    bool plain = true;
    for (const Source& source : sources) {
      for (size_t m = 0; m < source.stored.size() && m < source.refs.size(); ++m) {
        if (ShownOperandText(source.stored[m]) != shown) continue;
        plain &= !HasOperandBinding(source.stored[m]);
        if (std::find(named.begin(), named.end(), source.refs[m]) == named.end()) named.push_back(source.refs[m]);
      }
    }
    const Ref unsure{Ref::Unsure, -1, {}, shown};
    std::vector<Ref> allowed;
    if (token.anew) {
      allowed.push_back(TypedText(unit, shown));
    } else if (!token.typed) {
      allowed.push_back(token.ref);
      if (named.size() > 1) allowed.push_back(unsure);
    } else if (named.empty() || plain) {
      allowed.push_back(TypedText(unit, shown));
      allowed.insert(allowed.end(), named.begin(), named.end());
    } else {
      allowed = named;
      if (named.size() > 1) allowed.push_back(unsure);
    }
    // A line that shows what another line showed may have become that one.
    for (const Source& source : sources) {
      if (!token.anew && source.tokens == tokens && k < source.refs.size()) allowed.push_back(source.refs[k]);
    }
    Ref observed = TypedText(unit, shown);
    if (ReadOperandBinding(stored).Kind == OperandBindingKind::Unsure) {
      observed = unsure;
    } else {
      bool found = false;
      for (const Source& source : sources) {
        for (size_t m = 0; m < source.stored.size() && m < source.refs.size(); ++m) {
          if (source.stored[m] != stored || found) continue;
          observed = source.refs[m];
          found = std::find(allowed.begin(), allowed.end(), observed) != allowed.end();
        }
      }
    }
    if (token.anew && SameMeaning(observed, allowed.front())) observed = allowed.front();
    std::string may;
    for (const Ref& ref : allowed) may += " " + RefText(ref);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), observed), allowed.end())
        << "operand " << U(shown) << " is " << U(stored) << " = " << RefText(observed) << "; the model allows" << may
        << "\n"
        << log << Describe(unit);
    return observed;
  }

  // A destination typed for a move: a variable, a local address or a global one.
  Token TypedFor(const UnitModel& unit, const std::wstring& op, const wchar_t* global) {
    const int width = op == L"MOVB" ? 1 : op == L"MOVW" ? 2 : 3;
    const std::wstring prefix = width == 1 ? L"VB" : width == 2 ? L"VW" : L"VD";
    return Token{Written(unit, Typed(unit, width, prefix + global)), true, {}};
  }

  // Statement list: a network's lines edited in its editor: the spacing changed, the destination
  // of a move written anew (of every move), a blank line added, two moves swapped, a move split in
  // two, two moves joined into one, an operand of a move typed again over itself.
  void EditLine(UnitModel& unit, std::string& log) {
    std::optional<OpenedLines> opened = OpenAnyLines(unit);
    if (!opened) return;
    const auto& [n, model, lines, moves] = *opened;
    ProgramPage& page = Page(unit);
    std::vector<EditedLine> edited;
    for (size_t i = 0; i < lines.size(); ++i) edited.push_back(Kept(unit, lines[i], model.lines[i]));
    const auto typedFor = [&](const std::wstring& op, const wchar_t* global) { return TypedFor(unit, op, global); };
    int edit = Pick(8);
    if (moves.empty() && edit != 2) edit = 0;
    if (moves.size() < 2 && (edit == 3 || edit == 5 || edit == 6)) edit = 1;
    std::string what;
    if (edit == 0) {
      // Other spacing: one blank after the mnemonic, none or two after each comma.
      for (EditedLine& line : edited) {
        std::wstring& text = line.text;
        const size_t gap = text.find(L"  ");
        if (gap != std::wstring::npos) text.replace(gap, 2, L" ");
        for (size_t comma = text.find(L", "); comma != std::wstring::npos; comma = text.find(L", ", comma + 1)) {
          text.replace(comma, 2, Pick(2) == 0 ? L"," : L",   ");
        }
      }
      what = "respaced";
    } else if (edit == 1) {
      const size_t i = moves[static_cast<size_t>(Pick(static_cast<int>(moves.size())))];
      const LineModel& line = model.lines[i];
      edited[i] = Move(line.op, Carried(unit, line.refs[0]), typedFor(line.op, L"104"));
      what = "destination written";
    } else if (edit == 2) {
      edited.insert(Pick(2) == 0 ? edited.begin() : edited.end(), EditedLine{});
      what = "blank line";
    } else if (edit == 3) {
      std::swap(edited[moves.front()], edited[moves.back()]);
      what = "moves swapped";
    } else if (edit == 4) {
      const size_t i = moves[static_cast<size_t>(Pick(static_cast<int>(moves.size())))];
      const LineModel& line = model.lines[i];
      const EditedLine first = Move(line.op, Carried(unit, line.refs[0]), typedFor(line.op, L"120"));
      const EditedLine second = Move(line.op, typedFor(line.op, L"124"), Carried(unit, line.refs[1]));
      edited[i] = first;
      edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(i) + 1, second);
      what = "move split";
    } else if (edit == 6) {
      for (const size_t i : moves) {
        const LineModel& line = model.lines[i];
        edited[i] = Move(line.op, Carried(unit, line.refs[0]), typedFor(line.op, L"108"));
      }
      what = "every destination written";
    } else if (edit == 7) {
      // Typed again with the very text it shows, it reads as that text typed.
      const size_t i = moves[static_cast<size_t>(Pick(static_cast<int>(moves.size())))];
      edited[i].tokens[static_cast<size_t>(Pick(2))].anew = true;
      what = "operand typed again";
    } else {
      const size_t i = moves.front();
      const size_t j = moves.back();
      if (model.lines[i].op != model.lines[j].op) return page.CloseStlEditor();
      edited[i] = Move(model.lines[i].op, Carried(unit, model.lines[i].refs[0]), Carried(unit, model.lines[j].refs[1]));
      edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(j));
      what = "moves joined";
    }
    ASSERT_NO_FATAL_FAILURE(ApplyLineEdit(unit, n, edited, what, {}, {}, log));
  }

  // A network of the unit a line of a move can go into, or -1: one whose first line is a load;
  // most often one with an operand that shows what an operand of the line shows.
  int TargetNetwork(UnitModel& unit, const std::vector<std::wstring>& shown) {
    std::vector<int> targets;
    std::vector<int> alike;
    const std::vector<Network>& networks = Page(unit).Networks();
    for (size_t n = 0; n < networks.size(); ++n) {
      const NetworkModel& model = unit.Now()[n];
      if (networks[n].Kind != kNetworkStl || model.empty || networks[n].Lines.empty() ||
          networks[n].Lines.front().Mnemonic != L"LD") {
        continue;
      }
      targets.push_back(static_cast<int>(n));
      ForEachOperandText(networks[n], [&](const std::wstring& text) {
        if (std::find(shown.begin(), shown.end(), ShownOperandText(text)) != shown.end()) alike.push_back(static_cast<int>(n));
      });
    }
    const std::vector<int>& from = !alike.empty() && Pick(3) > 0 ? alike : targets;
    return from.empty() ? -1 : from[static_cast<size_t>(Pick(static_cast<int>(from.size())))];
  }

  // Statement list: a move cut in one network's editor and pasted in another's of the unit, or
  // copied and pasted into any network of any unit, through the editor's own clipboard; sometimes
  // a table edit of the unit is made while it is on the clipboard.
  void MoveOrCopyLine(UnitModel& unit, std::string& log) {
    std::optional<OpenedLines> opened = OpenAnyLines(unit);
    if (!opened) return;
    const auto& [n, model, lines, moves] = *opened;
    ProgramPage& page = Page(unit);
    if (moves.empty()) return page.CloseStlEditor();
    const size_t i = moves[static_cast<size_t>(Pick(static_cast<int>(moves.size())))];
    const bool cut = Pick(2) == 0;
    const std::wstring text = lines[i];
    RememberStlTextCopy(Current().Program, unit.key, lines, i, i, text, {});
    lineClip_ = LineClipModel{unit.key, model.lines[i], {}};
    for (const Ref& ref : model.lines[i].refs) lineClip_.shown.push_back(Written(unit, ref));
    log += "unit " + std::to_string(unit.key) + (cut ? ": cut" : ": copy") + " line " + std::to_string(i) +
           " of network " + std::to_string(n) + " [" + U(text) + "]\n";
    if (cut) {
      std::vector<EditedLine> edited;
      for (size_t j = 0; j < lines.size(); ++j) {
        if (j != i) edited.push_back(Kept(unit, lines[j], model.lines[j]));
      }
      ASSERT_NO_FATAL_FAILURE(ApplyLineEdit(unit, n, edited, "line cut", {}, {}, log));
    } else {
      page.CloseStlEditor();
    }
    if (Pick(3) == 0) {
      const int edit = Pick(3);
      if (edit == 0) Rename(unit, log);
      if (edit == 1) Swap(unit, log);
      if (edit == 2) InsertRow(unit, log);
    }
    UnitModel& into = cut ? unit : units_[static_cast<size_t>(Pick(static_cast<int>(units_.size())))];
    const int m = TargetNetwork(into, lineClip_.shown);
    if (m < 0) return;
    NetworkModel target;
    std::vector<std::wstring> targetLines;
    if (!OpenLines(into, m, target, targetLines)) return Page(into).CloseStlEditor();
    std::wstring insert;
    std::vector<StlLine> pasted;
    ASSERT_TRUE(RecallStlTextCopy(Current().Program, into.key, text, insert, pasted)) << log;
    ASSERT_EQ(pasted.size(), 1u);
    // Into the unit it was copied from, each operand as it shows now; into another, as it showed
    // when copied: refused there for good where it was refused here, else typed there.
    LineModel line = lineClip_.line;
    EditedLine added{insert, line.op, {}};
    for (size_t k = 0; k < line.refs.size(); ++k) {
      if (into.key == unit.key) {
        added.tokens.push_back(Carried(into, line.refs[k]));
        continue;
      }
      line.refs[k] = IntoAnotherUnit(unit, into, line.refs[k], lineClip_.shown[k]);
      added.tokens.push_back(Token{lineClip_.shown[k], line.refs[k].kind != Ref::Foreign, line.refs[k]});
    }
    // Sometimes its destination is written anew right after the paste.
    if (Pick(2) == 0) added = Move(line.op, added.tokens[0], TypedFor(into, line.op, L"112"));
    std::vector<EditedLine> edited;
    for (size_t j = 0; j < targetLines.size(); ++j) edited.push_back(Kept(into, targetLines[j], target.lines[j]));
    const size_t at = 1 + static_cast<size_t>(Pick(static_cast<int>(targetLines.size())));
    edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(std::min(at, edited.size())), added);
    ASSERT_NO_FATAL_FAILURE(ApplyLineEdit(into, m, edited, "line pasted", pasted, {line}, log));
  }

  // Find/Replace over the whole program, as its dialog's Replace All: an operand's text replaced by
  // itself, or by what another operand of the unit shows in the same place of the same instruction
  // (so that the lines still read).
  void FindAndReplace(std::string& log) {
    UnitModel& unit = units_[static_cast<size_t>(Pick(static_cast<int>(units_.size())))];
    std::vector<std::tuple<std::wstring, size_t, Ref>> places;  // instruction, operand, what it is
    for (const NetworkModel& network : unit.Now()) {
      for (const LineModel& line : network.lines) {
        for (size_t k = 0; k < line.refs.size(); ++k) places.emplace_back(line.op, k, line.refs[k]);
      }
    }
    if (places.empty()) return;
    const auto& [op, k, found] = places[static_cast<size_t>(Pick(static_cast<int>(places.size())))];
    const std::wstring find = Written(unit, found);
    std::wstring replace = find;
    if (Pick(2) == 0) {
      const auto& [otherOp, otherK, other] = places[static_cast<size_t>(Pick(static_cast<int>(places.size())))];
      if (otherOp == op && otherK == k) replace = Written(unit, other);
    }
    // A text another unit would read as typed in another form is not what the dialog is for here.
    for (const UnitModel& other : units_) {
      if (Written(other, TypedText(other, replace)) != replace) replace = find;
    }
    Project& project = Current();
    CrossReferIndex& index = project.CrossReferences;
    ClearProgramSearch(index);
    FindInPrograms(find, index, project);
    SortSearchResults(index, project);
    log += "replace " + U(find) + " by " + U(replace) + " (" + std::to_string(index.SearchResults.size()) + " found)\n";
    for (const CrossReferRow& result : index.SearchResults) {
      int key = -1;
      ProgramSearchHit hit;
      ASSERT_TRUE(SearchLocationToHit(result.Location, key, hit));
      UnitModel& hitUnit = UnitOf(key);
      ProgramPage& page = Page(hitUnit);
      const auto texts = [&] {
        std::vector<std::wstring> out;
        ForEachOperandText(page.Networks()[static_cast<size_t>(hit.Network)],
                           [&](const std::wstring& text) { out.push_back(text); });
        return out;
      };
      const std::vector<std::wstring> before = texts();
      const bool changed = page.ReplaceInNetwork(hit, find, replace);
      const std::vector<std::wstring> after = texts();
      ASSERT_EQ(changed, before != after) << log;
      if (!changed) continue;
      ASSERT_NE(replace, find) << "an operand replaced by the text it shows changed\n" << log;
      ProgramModel next = hitUnit.Now();
      std::vector<Ref*> places;
      next[static_cast<size_t>(hit.Network)].ForEachRef([&](Ref& ref) { places.push_back(&ref); });
      ASSERT_EQ(places.size(), after.size()) << log;
      for (size_t k = 0; k < after.size(); ++k) {
        if (before[k] != after[k]) *places[k] = TypedText(hitUnit, replace);
      }
      hitUnit.Push(std::move(next));
    }
  }

  // ---- views, addressing, the file

  void SwitchAddressing(std::string& log) {
    const bool symbolic = !Symbolic();
    log += symbolic ? "symbolic addressing\n" : "absolute addressing\n";
    InstalledEnvironment()->Config.SymbolicAddr = symbolic ? 1 : 0;
    if (symbolic) {
      ShowProgramSymbols(Current().Program);
    } else {
      ShowProgramAddresses(Current().Program);
    }
  }

  void SwitchView(std::string& log) {
    ProgramBlock& program = Current().Program;
    const int view = Stl() ? kViewModeLad : kViewModeStl;
    log += view == kViewModeLad ? "view LAD\n" : "view STL\n";
    CompileReport silent(false);
    SwitchProgramView(program, silent, view);
    for (UnitModel& unit : units_) {
      unit.ClearHistory();
      // A network that converts loses its blank lines.
      for (NetworkModel& network : unit.Now()) {
        std::erase_if(network.lines, [](const LineModel& line) { return line.op.empty() && line.refs.empty(); });
      }
    }
  }

  void SaveAndOpen(std::string& log) {
    log += "save and open\n";
    const std::wstring path = platform::FromUtf8Lossy(dir_.File("model.lqw"));
    SaveProjectFile(path);
    OpenProjectAsCurrent(path);
    for (UnitModel& unit : units_) unit.ClearHistory();
    clip_.unit = -1;  // no page remembers what the clipboard holds
    lineClip_.unit = -1;
  }

  // The image's program words by unit; nothing when Compile All reports an error.
  static std::optional<std::map<int, std::vector<uint32_t>>> Compile() {
    CompileReport report;
    BinaryImage image;
    EncodeProgramBlocks(report, image);
    if (report.TotalErrors() != 0) return std::nullopt;
    return image.ProgramInstructions;
  }

  std::mt19937 random_;
  std::vector<UnitModel> units_;
  int nextId_ = 0;
  ClipModel clip_;
  // What the statement-list editor's own clipboard holds: the line cut or copied, of the unit
  // (-1: none), and what its operands showed when copied.
  struct LineClipModel {
    int unit = -1;
    LineModel line;
    std::vector<std::wstring> shown;
  } lineClip_;
  testsupport::TempDir dir_;
};

// Sequences; ORVISTO_BINDING_SEQUENCES runs more by hand, and ORVISTO_BINDING_SEED runs the one
// sequence of that seed, printing every step with the tables and operands after it.
int Sequences() {
  const char* more = std::getenv("ORVISTO_BINDING_SEQUENCES");
  return more != nullptr ? std::max(1, std::atoi(more)) : 480;
}

constexpr int kStepsPerSequence = 80;

// A unit's table to start from: four variables and TEMP rows that fill most of the local memory,
// so that widening a variable leaves another without room.
LocalVarTable StartTable(bool subroutine, std::mt19937& random) {
  LocalVarTable table;
  const auto add = [&](int area, int type, const wchar_t* name) {
    VarEntry entry = MakeAreaVarEntry(area);
    entry.Type = type;
    entry.Name = name;
    table.push_back(entry);
  };
  const int area = subroutine ? kVarAreaIn : kVarAreaTemp;
  add(area, kDataTypeInt, L"Aa");
  add(area, kDataTypeInt, L"Bb");
  if (subroutine) add(kVarAreaInOut, kDataTypeBit, L"Cc");
  if (subroutine) add(kVarAreaOut, kDataTypeDint, L"Dd");
  const int fill = std::uniform_int_distribution<int>(8, 13)(random);
  for (int i = 0; i < fill; ++i) add(kVarAreaTemp, kDataTypeDint, (L"Fill" + std::to_wstring(i)).c_str());
  if (!subroutine) add(kVarAreaTemp, kDataTypeBit, L"Cc");
  if (!subroutine) add(kVarAreaTemp, kDataTypeDint, L"Dd");
  return table;
}

// The sequences run in blocks, so that the test's shards share them out.
constexpr int kBlocks = 32;

class OperandBindingModelTest : public ::testing::TestWithParam<int> {};

TEST_P(OperandBindingModelTest, RandomEditsNeverHandAnOperandToAnotherVariable) {
  const int block = GetParam();
  const int sequences = (Sequences() + kBlocks - 1) / kBlocks;
  testsupport::ShippedEnvironment shipped(testsupport::kShippedFxMode0Type, kLanguageEnglish);
  testsupport::MemoryClipboard clipboard;
  const std::vector<int> keys = {0, 1, 0x10000};
  const char* only = std::getenv("ORVISTO_BINDING_SEED");
  for (int sequence = block * sequences; sequence < (block + 1) * sequences; ++sequence) {
    unsigned seed = static_cast<unsigned>(sequence * 7919 + 17);
    if (only != nullptr) {
      if (sequence != block * sequences) break;
      seed = static_cast<unsigned>(std::strtoul(only, nullptr, 10));
    }
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Project& project = CurrentProject();
    ResetProjectForType(project);
    project.Program.FillDefaultProgramBlocks();
    project.Program.ViewMode = kViewModeStl;
    ASSERT_EQ(project.Program.AddInterrupt(), 1);
    const bool symbolic = random() % 2 == 0;
    shipped.Env().Config.SymbolicAddr = symbolic ? 1 : 0;
    project.Program.InterruptTable.StampBlockPages(symbolic, kViewModeStl);
    project.Program.SubroutineTable.StampBlockPages(symbolic, kViewModeStl);
    for (const int key : keys) {
      ProgramPage& page = project.Program.GetProgramPage(key);
      page.LocalVars = StartTable(key == 0x10000, random);
      NormalizeLocalVarTable(key, project.Symbols);
      UpdateSubroutineInterface(project.Symbols, key);
      std::wstring none;
      page.LoadFromText(L"\r\n", none);
    }

    BindingModel model(keys, seed);
    model.Start();
    std::string log;
    ASSERT_NO_FATAL_FAILURE(model.AddFirstNetworks(log));
    for (int step = 1; step <= kStepsPerSequence; ++step) {
      ASSERT_NO_FATAL_FAILURE(model.Step(log));
      if (only != nullptr) std::cerr << log << model.DescribeAll() << "----\n";
      ASSERT_NO_FATAL_FAILURE(model.Check(log));
      if (step % 20 == 0) {
        ASSERT_NO_FATAL_FAILURE(model.CheckCompiles(log));
        ASSERT_NO_FATAL_FAILURE(model.Check(log));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, OperandBindingModelTest, ::testing::Range(0, kBlocks));

}  // namespace
}  // namespace Brenno
