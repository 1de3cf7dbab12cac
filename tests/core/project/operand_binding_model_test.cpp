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
// edited (spacing, another operand, lines added); view and addressing switched; the project saved
// and opened again.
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
// - a local address typed where a whole variable lies exactly is that variable's operand.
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
#include "core/project/project_file.h"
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
  enum Kind { Var, Gone, Bare, Foreign, NameRef, Other } kind = Other;
  int id = -1;          // Var: the variable; Gone: the row that took it over, -1 for none
  std::wstring name;    // Var: the name it shows while its variable is not whole; Gone, NameRef: the name
  std::wstring text;    // Bare: the address; Foreign: what it shows; Other: the text
  bool marked = false;  // Bare: refused for a variable laid over it
};

// A network as typed: "LD a" and "= b" of two bits, "LD SM0.0" and a move of two values, or empty.
struct NetworkModel {
  std::wstring move;  // empty for the bits
  std::vector<Ref> refs;
  bool empty = false;
};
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
    const int choice = Pick(100);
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
    return SaveAndOpen(log);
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
        ASSERT_EQ(texts.size(), model[n].refs.size()) << Where(unit, n) << log;
        for (size_t k = 0; k < texts.size(); ++k) {
          const auto [shown, address] = Expected(unit, model[n].refs[k]);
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
        for (const Ref& ref : network.refs) refused |= Expected(unit, ref).second.empty();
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
      for (NetworkModel& network : unit.Now()) {
        text += TypedText(unit, network);
        // Typed fresh, an operand of a deleted variable that a row took over is that row's.
        for (Ref& ref : network.refs) {
          if (ref.kind == Ref::Gone) ref = Ref{Ref::Var, ref.id, {}, {}};
        }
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
      case Ref::Foreign: return {ref.text, L""};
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
        for (Ref& ref : network.refs) Follow(ref, unit, before, idsBefore, renamed, wasPlaced, isPlaced);
      }
    };
    for (ProgramModel& state : unit.states) follow(state);
    if (clip_.unit == unit.key) follow(clip_.networks);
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

  std::wstring TypedText(const UnitModel& unit, const NetworkModel& network) const {
    const std::vector<Ref>& refs = network.refs;
    if (network.empty) return L"NETWORK\r\n";
    if (network.move.empty()) {
      return L"NETWORK\r\nLD  " + Written(unit, refs[0]) + L"\r\n=  " + Written(unit, refs[1]) + L"\r\n";
    }
    if (refs.size() == 1) return L"NETWORK\r\nLD  " + Written(unit, refs[0]) + L"\r\n";  // its box cut
    return L"NETWORK\r\nLD  SM0.0\r\n" + network.move + L"  " + Written(unit, refs[1]) + L", " +
           Written(unit, refs[2]) + L"\r\n";
  }

 public:
  void AddNetwork(UnitModel& unit, std::string& log) {
    if (!Stl()) return;  // networks are typed as statement list and shown in ladder by a view switch
    const int width = Pick(4);
    NetworkModel network;
    if (width == 0) {
      network.refs = {Typed(unit, 0, L"I0.0"), Typed(unit, 0, L"Q0.0")};
    } else {
      const std::wstring global = width == 1 ? L"VB100" : width == 2 ? L"VW100" : L"VD100";
      network.move = MoveFor(width);
      network.refs = {Ref{Ref::Other, -1, {}, L"SM0.0"}, Typed(unit, width, global), Typed(unit, width, global)};
    }
    const std::wstring text = TypedText(unit, network);
    ProgramPage& page = Page(unit);
    std::vector<Network> read;
    ParseNetworksFromText(read, page.ViewState, L"\r\n", text);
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
      for (Ref& ref : network.refs) {
        // A name typed that names no variable here is no variable's operand: it is a text.
        const auto [shown, address] = Expected(unit, ref);
        ref = Ref{address.empty() && ref.kind != Ref::NameRef ? Ref::Foreign : Ref::Other, -1, {}, shown};
      }
    }
    clip_.networks = std::move(networks);
  }

  // What the clipboard's networks are when pasted into the unit: what the originals name, in the
  // unit they were copied from while it remembers them; elsewhere, each operand as it shows where
  // it was copied, refused there and so here for good, or else read as typed here.
  std::vector<NetworkModel> Pasted(const UnitModel& into) {
    if (clip_.unit == into.key) return clip_.networks;
    std::vector<NetworkModel> networks = clip_.unit >= 0 ? clip_.networks : clip_.carried;
    const UnitModel* from = clip_.unit >= 0 ? &UnitOf(clip_.unit) : nullptr;
    for (NetworkModel& network : networks) {
      for (Ref& ref : network.refs) {
        if (ref.kind == Ref::Foreign) continue;
        if (from == nullptr) {
          ref = TypedText(into, ref.text);
          continue;
        }
        if (ref.kind == Ref::Other) continue;
        const auto [shown, address] = Expected(*from, ref);
        ref = address.empty() && ref.kind != Ref::NameRef ? Ref{Ref::Foreign, -1, {}, shown} : TypedText(into, shown);
      }
    }
    return networks;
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
    next.insert(next.begin() + at, NetworkModel{{}, {}, true});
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
    if (network.Kind != kNetworkLad || model.move.empty() || model.refs.size() != 3) return;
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
    contact.refs.resize(1);
    next[static_cast<size_t>(n)] = contact;
    unit.Push(next);
    ASSERT_TRUE(page.SetSelection(n, n, column, row));
    const ClipBlockContent content = ReadClipboardForPaste(program, unit.key, true, n);
    ASSERT_EQ(content.Held, ClipBlockContent::Elements);
    ASSERT_TRUE(page.PasteLadderCells(content.ElementList));
    next[static_cast<size_t>(n)] = clip_.networks.front();
    unit.Push(std::move(next));
  }

  // Statement list: a network's lines edited in its editor: the spacing changed, the other
  // operand of a move written anew, blank lines added; the operands left as they showed keep
  // what they named.
  void EditLine(UnitModel& unit, std::string& log) {
    if (!Stl()) return;
    ProgramPage& page = Page(unit);
    if (page.NetworkCount() == 0) return;
    const int n = Pick(page.NetworkCount());
    NetworkModel model = unit.Now()[static_cast<size_t>(n)];
    if (model.empty || page.Networks()[static_cast<size_t>(n)].Kind != kNetworkStl) return;
    ASSERT_TRUE(page.SetSelection(n, n, 0, 0));
    ASSERT_TRUE(page.OpenTextEditorForTyping());
    std::vector<std::wstring> lines = page.ViewState.StlEditor.Lines;
    const int edit = Pick(4);
    std::string what;
    for (std::wstring& line : lines) {
      if (edit == 0 || Pick(2) == 0) {
        // Other spacing: one blank after the mnemonic, none or two after each comma.
        const size_t gap = line.find(L"  ");
        if (gap != std::wstring::npos) line.replace(gap, 2, L" ");
        for (size_t comma = line.find(L", "); comma != std::wstring::npos; comma = line.find(L", ", comma + 1)) {
          line.replace(comma, 2, Pick(2) == 0 ? L"," : L",   ");
        }
        what = "respaced";
      }
    }
    if (edit == 1 && !model.move.empty() && model.refs.size() == 3) {
      // The move's destination written anew: a global word, or a local one.
      const int width = model.move == L"MOVB" ? 1 : model.move == L"MOVW" ? 2 : 3;
      const Ref typed = Typed(unit, width, width == 1 ? L"VB104" : width == 2 ? L"VW104" : L"VD104");
      const std::wstring written = Written(unit, typed);
      const auto moves = std::find_if(lines.begin(), lines.end(),
                                      [&](const std::wstring& line) { return line.starts_with(model.move); });
      ASSERT_NE(moves, lines.end());
      std::wstring& line = *moves;
      const size_t comma = line.rfind(L',');
      ASSERT_NE(comma, std::wstring::npos) << U(line);
      line = line.substr(0, comma) + L", " + written;
      model.refs[2] = TypedText(unit, written);
      what = "destination " + U(written);
    }
    if (edit == 2) {
      lines.insert(Pick(2) == 0 ? lines.begin() : lines.end(), std::wstring());
      what = "blank line";
    }
    log += "unit " + std::to_string(unit.key) + ": edit network " + std::to_string(n) + " (" + what + "):";
    for (const std::wstring& line : lines) log += " [" + U(line) + "]";
    log += "\n";
    const bool changed = page.ApplyStlEdit(lines);
    page.CloseStlEditor();
    if (!changed) return;
    ProgramModel next = unit.Now();
    next[static_cast<size_t>(n)] = model;
    unit.Push(std::move(next));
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
    for (UnitModel& unit : units_) unit.ClearHistory();
  }

  void SaveAndOpen(std::string& log) {
    log += "save and open\n";
    const std::wstring path = platform::FromUtf8Lossy(dir_.File("model.lqw"));
    SaveProjectFile(path);
    OpenProjectAsCurrent(path);
    for (UnitModel& unit : units_) unit.ClearHistory();
    clip_.unit = -1;  // no page remembers what the clipboard holds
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
constexpr int kBlocks = 24;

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
