// Random edit sequences over the local variable tables of a subroutine, the main program and an
// interrupt routine, checked after every step against a model of which variable each operand of
// the unit's program names. The model knows variables by an identity of its own, never by name:
// rows are inserted, deleted, renamed (into names twice, names that are no valid name, empty
// names, names swapped), retyped until the local memory has no room left; networks are added and
// removed, undone and redone; the view and the addressing are switched and the project saved and
// opened again. An operand of a variable names it (its name or address while the variable is
// whole, its row while it is not); an operand of a deleted variable names none, and only a
// variable given that name later takes it over. Whatever compiles at the end of a sequence is the
// program typed fresh against the final table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/compiler/binary_image.h"
#include "core/compiler/block_compilers.h"
#include "core/convert/program_view_switch.h"
#include "core/env/data_type.h"
#include "core/env/operand_binding.h"
#include "core/program/compile_report.h"
#include "core/program/network_text.h"
#include "core/program/program_page.h"
#include "core/project/local_var_table.h"
#include "core/project/operand_names.h"
#include "core/project/project.h"
#include "core/project/project_file.h"
#include "platform/text_codec.h"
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

// What the model says an operand names.
struct Ref {
  enum Kind { Var, GoneMarked, GonePlain, Other } kind = Other;
  int id = -1;          // Var: the variable
  std::wstring shown;   // Var: what it shows while its variable is not whole; Gone*: "#name"
  std::wstring text;    // Other: the text as typed
};

// A network as typed: "LD a" and "= b" of two bits, or "LD SM0.0" and a move of two values.
struct NetworkModel {
  std::wstring move;  // empty for the bits
  std::vector<Ref> refs;
};
using ProgramModel = std::vector<NetworkModel>;

bool Whole(const VarEntry& entry) { return entry.CheckFlags == kVarEntryComplete; }

// Instructions by the width of their two variable operands.
const wchar_t* MoveFor(int widthClass) {
  switch (widthClass) {
    case 1: return L"MOVB";
    case 2: return L"MOVW";
    default: return L"MOVD";
  }
}

class BindingModel {
 public:
  BindingModel(int key, unsigned seed) : key_(key), random_(seed) {}

  // The unit's table as loaded: its rows get identities.
  void Start() {
    ids_.clear();
    for (size_t i = 0; i < Table().size(); ++i) ids_.push_back(nextId_++);
    states_ = {ProgramModel()};
    position_ = 0;
  }

  void Step(std::string& log) {
    const int choice = Pick(100);
    if (choice < 12) return InsertRow(false, log);
    if (choice < 18) return InsertRow(true, log);
    if (choice < 28) return DeleteRows(log);
    if (choice < 52) return Rename(log);
    if (choice < 58) return Swap(log);
    if (choice < 68) return Retype(log);
    if (choice < 78) return AddNetwork(log);
    if (choice < 81) return RemoveNetwork(log);
    if (choice < 87) return UndoRedo(log);
    if (choice < 93) return SwitchAddressing(log);
    if (choice < 99) return SwitchView(log);
    return SaveAndOpen(log);
  }

  // Every operand of the page names what the model says.
  void Check(const std::string& log) const {
    const ProgramPage& page = Page();
    const LocalVarTable& table = page.LocalVars;
    ASSERT_EQ(ids_.size(), table.size()) << log;
    const std::vector<Network>& networks = page.Networks();
    const ProgramModel& model = states_[static_cast<size_t>(position_)];
    ASSERT_EQ(networks.size(), model.size()) << log;
    for (size_t n = 0; n < networks.size(); ++n) {
      std::vector<std::wstring> texts;
      ForEachOperandText(networks[n], [&](const std::wstring& text) { texts.push_back(text); });
      ASSERT_EQ(texts.size(), model[n].refs.size()) << "network " << n << "\n" << log;
      for (size_t k = 0; k < texts.size(); ++k) {
        const std::wstring want = Expected(model[n].refs[k], page.ViewState.Symbolic);
        ASSERT_EQ(U(texts[k]), U(want)) << "network " << n << " operand " << k << "\n" << log << Describe();
      }
    }
  }

  // What compiles is the program typed against the table as it is now.
  void CheckCompiles(const std::string& log) {
    const std::map<int, std::vector<uint32_t>> compiled = Compile();
    if (compiled.empty()) return;
    ProgramBlock& program = CurrentProject().Program;
    CompileReport silent(false);
    const int view = program.ViewMode;
    SwitchProgramView(program, silent, kViewModeStl);
    std::wstring text;
    for (const NetworkModel& network : states_[static_cast<size_t>(position_)]) text += TypedText(network);
    Page().LoadFromText(L"\r\n", text);
    SwitchProgramView(program, silent, view);
    ClearHistory();
    EXPECT_EQ(Compile(), compiled) << log;
  }

 private:
  static Project& Current() { return CurrentProject(); }
  ProgramPage& Page() const { return Current().Program.GetProgramPage(key_); }
  const LocalVarTable& Table() const { return Page().LocalVars; }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Symbolic() const { return Page().ViewState.Symbolic; }
  bool Stl() const { return Current().Program.ViewMode == kViewModeStl; }

  int RowOf(int id) const {
    const auto at = std::find(ids_.begin(), ids_.end(), id);
    return at == ids_.end() ? -1 : static_cast<int>(at - ids_.begin());
  }

  std::wstring Expected(const Ref& ref, bool symbolic) const {
    switch (ref.kind) {
      case Ref::Var: {
        const int row = RowOf(ref.id);
        if (row < 0) return L"(model: variable gone)";
        const VarEntry& entry = Table()[static_cast<size_t>(row)];
        if (!Whole(entry)) return HoldOperandOnRow(ref.shown, row);
        return symbolic ? L"#" + entry.Name : entry.Address;
      }
      case Ref::GoneMarked: return MarkGoneOperand(ref.shown);
      case Ref::GonePlain: return ref.shown;
      case Ref::Other: return ref.text;
    }
    return {};
  }

  std::string Describe() const {
    std::string text = "table:";
    for (size_t i = 0; i < Table().size(); ++i) {
      const VarEntry& entry = Table()[i];
      text += " [" + std::to_string(ids_[i]) + " " + U(entry.Name) + " " + U(entry.Address) + " " +
              std::to_string(entry.CheckFlags) + "]";
    }
    return text + "\n";
  }

  // ---- the model's side of a table edit

  // Applies what the edit did to every operand of every state: `before` is the table and the
  // identities before the edit; `given` the identity the edit gave a new name, or -1.
  void Follow(const LocalVarTable& before, const std::vector<int>& idsBefore, int given) {
    const LocalVarTable& after = Table();
    const auto rowNamed = [&](const std::wstring& name) {
      for (size_t j = 0; j < after.size(); ++j) {
        if (after[j].Name == name) return static_cast<int>(j);
      }
      return -1;
    };
    for (ProgramModel& state : states_) {
      for (NetworkModel& network : state) {
        for (Ref& ref : network.refs) {
          if (ref.kind == Ref::Var) {
            const auto was = std::find(idsBefore.begin(), idsBefore.end(), ref.id);
            const VarEntry& old = before[static_cast<size_t>(was - idsBefore.begin())];
            if (Whole(old)) ref.shown = L"#" + old.Name;
            if (RowOf(ref.id) >= 0) continue;
            const std::wstring name = ref.shown.substr(1);
            ref.kind = rowNamed(name) >= 0 ? Ref::GoneMarked : Ref::GonePlain;
            continue;
          }
          if (ref.kind == Ref::GoneMarked) {
            const std::wstring name = ref.shown.substr(1);
            const int row = given >= 0 ? RowOf(given) : -1;
            if (row >= 0 && after[static_cast<size_t>(row)].Name == name) {
              ref = Ref{Ref::Var, given, ref.shown, {}};
            } else if (rowNamed(name) < 0) {
              ref.kind = Ref::GonePlain;
            }
            continue;
          }
          if (ref.kind == Ref::GonePlain) {
            const std::wstring name = ref.shown.substr(1);
            for (size_t j = 0; j < after.size(); ++j) {
              if (Whole(after[j]) && after[j].Name == name) {
                ref = Ref{Ref::Var, ids_[j], ref.shown, {}};
                break;
              }
            }
          }
        }
      }
    }
  }

  template <class Edit>
  void EditTable(Edit edit, int given = -1) {
    const LocalVarTable before = Table();
    const std::vector<int> idsBefore = ids_;
    edit();
    Follow(before, idsBefore, given);
  }

  int Row() { return Pick(static_cast<int>(Table().size())); }

  void InsertRow(bool below, std::string& log) {
    const SymbolTable& symbols = Current().Symbols;
    const int row = Row();
    if (!CanInsertLocalVar(symbols, key_, row)) return;
    log += below ? "insert below " : "insert at ";
    log += std::to_string(row) + "\n";
    EditTable([&] {
      const int at = below ? InsertLocalVarBelow(symbols, key_, row) : InsertLocalVar(symbols, key_, row);
      ASSERT_GE(at, 0);
      ids_.insert(ids_.begin() + at, nextId_++);
    });
  }

  void DeleteRows(std::string& log) {
    const int first = Row();
    const int end = std::min(static_cast<int>(Table().size()), first + 1 + Pick(3) / 2);
    log += "delete " + std::to_string(first) + ".." + std::to_string(end) + "\n";
    EditTable([&] {
      ASSERT_EQ(DeleteLocalVars(Current().Symbols, key_, first, end), first);
      ids_.erase(ids_.begin() + first, ids_.begin() + end);
      // An area whose rows were all deleted gets a blank row back where they stood.
      while (ids_.size() < Table().size()) ids_.insert(ids_.begin() + first, nextId_++);
    });
  }

  std::wstring NewName() {
    static const std::vector<std::wstring> names = {L"Aa", L"Bb", L"Cc", L"Dd", L"Zz", L"Spare", L"Speed",
                                                    L"2nd", L"1x", L"T", L"VW0", L"LB2", L"", L"K10"};
    if (Pick(3) == 0) {
      // Another row's name: the same name twice.
      return Table()[static_cast<size_t>(Row())].Name;
    }
    return names[static_cast<size_t>(Pick(static_cast<int>(names.size())))];
  }

  void SetName(int row, const std::wstring& name, std::string& log) {
    log += "rename " + std::to_string(row) + " " + U(Table()[static_cast<size_t>(row)].Name) + " -> " + U(name) + "\n";
    const bool renamed = Table()[static_cast<size_t>(row)].Name != name;
    EditTable([&] { SetLocalVarName(Current().Symbols, key_, row, name); }, renamed ? ids_[static_cast<size_t>(row)] : -1);
  }

  void Rename(std::string& log) {
    const int row = Row();
    SetName(row, NewName(), log);
  }

  // Two rows trade names by typing each new name over the old one.
  void Swap(std::string& log) {
    const int a = Row();
    const int b = Row();
    if (a == b) return;
    const std::wstring nameA = Table()[static_cast<size_t>(a)].Name;
    const std::wstring nameB = Table()[static_cast<size_t>(b)].Name;
    SetName(a, nameB, log);
    SetName(b, nameA, log);
  }

  void Retype(std::string& log) {
    static const std::vector<int> types = {kDataTypeBit, kDataTypeByte, kDataTypeInt, kDataTypeDint, kDataTypeReal};
    const int row = Row();
    const int type = types[static_cast<size_t>(Pick(static_cast<int>(types.size())))];
    log += "retype " + std::to_string(row) + " " + std::to_string(type) + "\n";
    EditTable([&] { SetLocalVarType(Current().Symbols, key_, row, type); });
  }

  // ---- networks

  // A whole variable of the width class, or -1.
  int WholeRow(int widthClass) {
    std::vector<int> rows;
    for (size_t i = 0; i < Table().size(); ++i) {
      const VarEntry& entry = Table()[i];
      if (Whole(entry) && DataTypeWidthClass(entry.Type) == widthClass) rows.push_back(static_cast<int>(i));
    }
    return rows.empty() ? -1 : rows[static_cast<size_t>(Pick(static_cast<int>(rows.size())))];
  }

  // A variable's operand as typed, or the global address in its place.
  Ref Operand(int widthClass, const std::wstring& global) {
    const int row = WholeRow(widthClass);
    if (row < 0) return Ref{Ref::Other, -1, {}, global};
    return Ref{Ref::Var, ids_[static_cast<size_t>(row)], {}, {}};
  }

  std::wstring Written(const Ref& ref) const { return Expected(ref, Symbolic()); }

  std::wstring TypedText(const NetworkModel& network) const {
    const std::vector<Ref>& refs = network.refs;
    if (network.move.empty()) return L"NETWORK\r\nLD  " + Written(refs[0]) + L"\r\n=  " + Written(refs[1]) + L"\r\n";
    return L"NETWORK\r\nLD  SM0.0\r\n" + network.move + L"  " + Written(refs[1]) + L", " + Written(refs[2]) + L"\r\n";
  }

 public:
  void AddNetwork(std::string& log) {
    if (!Stl()) return;  // networks are typed as statement list and shown in ladder by a view switch
    const int width = Pick(4);
    NetworkModel network;
    if (width == 0) {
      network.refs = {Operand(0, L"I0.0"), Operand(0, L"Q0.0")};
    } else {
      const std::wstring global = width == 1 ? L"VB100" : width == 2 ? L"VW100" : L"VD100";
      network.move = MoveFor(width);
      network.refs = {Ref{Ref::Other, -1, {}, L"SM0.0"}, Operand(width, global), Operand(width, global)};
    }
    const std::wstring text = TypedText(network);
    ProgramPage& page = Page();
    std::vector<Network> read;
    ParseNetworksFromText(read, page.ViewState, L"\r\n", text);
    ASSERT_EQ(read.size(), 1u);
    const int at = Pick(static_cast<int>(page.Networks().size()) + 1);
    log += "add network " + std::to_string(at) + ": " + U(text) + "\n";
    ASSERT_TRUE(ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(at, {}, read)));
    ProgramModel next = states_[static_cast<size_t>(position_)];
    next.insert(next.begin() + at, network);
    Push(std::move(next));
  }


 private:
  void RemoveNetwork(std::string& log) {
    ProgramPage& page = Page();
    if (page.Networks().size() < 2) return;
    const int at = Pick(static_cast<int>(page.Networks().size()));
    log += "remove network " + std::to_string(at) + "\n";
    ASSERT_TRUE(ApplyNetworkEdit(page.UndoLog, MakeNetworkEditRecord(at, {page.Networks()[static_cast<size_t>(at)]}, {})));
    ProgramModel next = states_[static_cast<size_t>(position_)];
    next.erase(next.begin() + at);
    Push(std::move(next));
  }

  void Push(ProgramModel next) {
    states_.resize(static_cast<size_t>(position_) + 1);
    states_.push_back(std::move(next));
    ++position_;
  }

  void UndoRedo(std::string& log) {
    if (Pick(2) == 0) {
      log += "undo\n";
      const bool undone = Page().Undo();
      ASSERT_EQ(undone, position_ > 0);
      if (undone) --position_;
    } else {
      log += "redo\n";
      const bool redone = Page().Redo();
      ASSERT_EQ(redone, position_ + 1 < static_cast<int>(states_.size()));
      if (redone) ++position_;
    }
  }

  void ClearHistory() {
    states_ = {states_[static_cast<size_t>(position_)]};
    position_ = 0;
  }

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
    ClearHistory();
  }

  void SaveAndOpen(std::string& log) {
    log += "save and open\n";
    const std::wstring path = platform::FromUtf8Lossy(dir_.File("model.lqw"));
    SaveProjectFile(path);
    OpenProjectAsCurrent(path);
    ClearHistory();
  }

  // The image's program words by unit; empty when Compile All reports an error.
  static std::map<int, std::vector<uint32_t>> Compile() {
    CompileReport report;
    BinaryImage image;
    EncodeProgramBlocks(report, image);
    if (report.TotalErrors() != 0) return {};
    return image.ProgramInstructions;
  }

  int key_;
  std::mt19937 random_;
  std::vector<int> ids_;
  int nextId_ = 0;
  std::vector<ProgramModel> states_;
  int position_ = 0;
  testsupport::TempDir dir_;
};

// Sequences per unit; ORVISTO_BINDING_SEQUENCES runs more by hand.
int Sequences() {
  const char* more = std::getenv("ORVISTO_BINDING_SEQUENCES");
  return more != nullptr ? std::max(1, std::atoi(more)) : 350;
}

constexpr int kStepsPerSequence = 60;

// The unit's table to start from: four variables and TEMP rows that fill most of the local
// memory, so that widening a variable leaves another without room.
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

// The sequences of a unit run in blocks, so that the test's shards share them out.
constexpr int kBlocks = 10;

class OperandBindingModelTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(OperandBindingModelTest, RandomEditsNeverHandAnOperandToAnotherVariable) {
  const auto [unit, block] = GetParam();
  const int sequences = (Sequences() + kBlocks - 1) / kBlocks;
  testsupport::ShippedEnvironment shipped(testsupport::kShippedFxMode0Type, kLanguageEnglish);
  for (int sequence = block * sequences; sequence < (block + 1) * sequences; ++sequence) {
    const unsigned seed = static_cast<unsigned>(unit * 7919 + sequence);
    SCOPED_TRACE("unit " + std::to_string(unit) + ", seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Project& project = CurrentProject();
    ResetProjectForType(project);
    project.Program.FillDefaultProgramBlocks();
    project.Program.ViewMode = kViewModeStl;
    if (unit == 1) {
      ASSERT_EQ(project.Program.AddInterrupt(), 1);
    }
    const bool symbolic = random() % 2 == 0;
    shipped.Env().Config.SymbolicAddr = symbolic ? 1 : 0;
    project.Program.InterruptTable.StampBlockPages(symbolic, kViewModeStl);
    project.Program.SubroutineTable.StampBlockPages(symbolic, kViewModeStl);
    ProgramPage& page = project.Program.GetProgramPage(unit);
    page.LocalVars = StartTable(unit == 0x10000, random);
    NormalizeLocalVarTable(unit, project.Symbols);
    UpdateSubroutineInterface(project.Symbols, unit);
    std::wstring none;
    page.LoadFromText(L"\r\n", none);

    BindingModel model(unit, seed);
    model.Start();
    std::string log;
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(model.AddNetwork(log));
    for (int step = 1; step <= kStepsPerSequence; ++step) {
      ASSERT_NO_FATAL_FAILURE(model.Step(log));
      ASSERT_NO_FATAL_FAILURE(model.Check(log));
      if (step % 20 == 0) {
        ASSERT_NO_FATAL_FAILURE(model.CheckCompiles(log));
        ASSERT_NO_FATAL_FAILURE(model.Check(log));
      }
    }
  }
}

// The main program, an interrupt routine and a subroutine.
INSTANTIATE_TEST_SUITE_P(Units, OperandBindingModelTest,
                         ::testing::Combine(::testing::Values(0, 1, 0x10000), ::testing::Range(0, kBlocks)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           const int unit = std::get<0>(info.param);
                           const std::string name = unit == 0 ? "MAIN" : unit == 1 ? "INT_1" : "SBR_0";
                           return name + "_" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace Brenno
