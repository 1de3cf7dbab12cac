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
// edited in a network's editor as the user edits them (spacing, another operand, lines added,
// lines swapped, split and joined, an operand typed again over itself, a character of an operand
// deleted or typed again, a piece of an operand copied over another, a twin line typed and moved
// above, a move split by a line end inside its operand or after its instruction in one opening of
// the editor, the table edited (the split operand's variable renamed) or the project saved and
// opened again, and joined in the next, a piece typed again as it shows first, or left split; and
// lines left so that no instruction reads them: a name typed before an instruction ("#TmpLD"), an
// operand glued to its instruction ("MOVW#Aa"), two lines joined by a stray Delete or with a
// blank), cut
// in one network's editor and pasted in another's, copied and pasted through the editor's own
// clipboard within a unit and into another (a table edit made, or the project saved and opened
// again, while the line is on the clipboard), networks copied in Text Mode and pasted into an
// editor; operands replaced by Find/Replace, by the text they show or by another; view and
// addressing switched; the project saved and opened again.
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
// - in a statement-list editor the model follows each character to the operand it came from: a
//   token whose characters are all of one operand's, in order (a "#" in front aside), showing what
//   it showed, names what that operand named, wherever its characters went (within the editor,
//   through its clipboard into the same unit, into two lines and back across openings of the
//   editor and table edits); a token that shows exactly what an operand shows now that stood in
//   its place (its characters are in it, or its line held it there) names what that operand
//   names, but that one refused until written again is written again by a token typed anew where
//   it stood; any other token is written anew and reads as its text typed there would, except that a
//   token of a line no instruction reads all of whose characters are one operand's is a piece of
//   it, refused until joined, and one with a character from an operand the workbench held with a
//   mark whose text names nothing usable is refused for good, until written again. Into another
//   unit, or after the project was opened again, a pasted operand that was refused where it was
//   copied is refused for good, and any other reads as typed there. A token is never named by the
//   text it showed when its characters came whole from an operand;
// - Find/Replace leaves an operand replaced by the text it shows as it was; one replaced by another
//   text reads as that text typed there;
// - a line shows every character as the editor left it, but for the operands, which show what
//   they name: a line no instruction reads keeps its separators, and every token that is no operand
//   (an instruction's text, a name typed before it, an operand glued to something) as typed,
//   whatever the tables, the addressing and the file do; saved and opened again (every ten steps,
//   and as a step), every line comes back as it was, with what it holds.
// Every 20 steps Compile All refuses the program when an operand is refused or a line no
// instruction reads, and otherwise compiles to the image of the program typed fresh against the
// tables as they are.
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
#include "tagged_stl_editor.h"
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
  enum Kind { Var, Gone, Bare, Foreign, Unsure, NameRef, Other, Piece } kind = Other;
  int id = -1;          // Var: the variable; Gone: the row that took it over, -1 for none
  std::wstring name;    // Var: the name it shows while its variable is not whole; Gone, NameRef: the name
  std::wstring text;    // Bare: the address; Foreign, Unsure, Piece: what it shows; Other: the text
  bool marked = false;  // Bare: refused for a variable laid over it
  // Piece: the operand it is a part of (one), which follows the table as any operand does, and
  // what that showed when the piece was cut from it.
  std::vector<Ref> whole = {};
  std::wstring wholeShown = {};
  bool operator==(const Ref&) const = default;
};

// Where characters of a statement-list editor came from: an operand the edit started from or one pasted in,
// what it showed, what it names, and whether the workbench holds it with a mark (the model's own
// reading, Held) and refused it where it was copied (for a paste elsewhere).
struct Source {
  std::wstring shown;
  Ref ref;
  bool held = false;
  bool refused = false;
  // Two sources are one operand when they name the same and showed the same (the two pieces of
  // one operand cut apart).
  bool operator==(const Source&) const = default;
};
// An operand of the editor's text: its characters, each with the source it came from (-1: typed,
// or from text that carried nothing).
struct Token {
  std::wstring text;
  std::vector<int> from;
};
// A line: its instruction (empty where its first token is an operand), its operand tokens and,
// for each operand place, the source that stood there when the line was shown or pasted (-1:
// none, the line typed whole).
struct EditedLine {
  std::wstring op;
  std::vector<Token> tokens;
  std::vector<int> places;
};
// A line the editor could not read whole (no instruction reads it, or a token of it was refused
// when the editor left it), or whose characters, shown again from what it holds, would come from
// elsewhere (ShownAgainAlike), kept as the editor left it: its characters, each with the source it came
// from, and what stood in its places (stl_kept_text.h). The sources follow the tables as every
// operand does; what the workbench holds of them is read again when the line is opened.
struct KeptLine {
  EditedLine line;  // `from` and `places` index `sources`
  std::vector<Source> sources;
  bool firstIsOp = false;      // its first token, written anew, is the line's instruction (no operand)
  std::vector<bool> heldThen;  // by operand: whether the workbench held it with a mark when it was kept
};

// A statement-list line as the model holds it: its instruction and what each operand is. A blank
// line has neither. A line whose first token came from an operand has no instruction: its first
// operand is that token. A line no instruction reads keeps the separators it was typed with: one
// before its first token and one after each token (none: the normal form).
struct LineModel {
  std::wstring op;
  std::vector<Ref> refs;
  std::vector<std::wstring> gaps = {};
  std::optional<KeptLine> kept = std::nullopt;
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
  // What the characters of the kept lines came from.
  template <class Visit>
  void ForEachKeptRef(Visit visit) {
    for (LineModel& line : lines) {
      if (!line.kept) continue;
      for (Source& source : line.kept->sources) visit(source.ref);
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
        // The operands of the lines no instruction reads: a variable's name typed there stays the
        // name until the table or the addressing rewrites it, where the page shows addresses.
        std::vector<bool> unread;
        for (const LineModel& line : model[n].lines) unread.insert(unread.end(), line.refs.size(), !Reads(line));
        std::vector<std::wstring> observed;
        for (size_t k = 0; k < texts.size(); ++k) {
          const auto [shown, address] = Expected(unit, refs[k]);
          const auto [isShown, isAddress] = Observed(unit, texts[k]);
          observed.push_back(isShown);
          const int row = refs[k].kind == Ref::Var ? RowOf(unit, refs[k].id) : -1;
          if (unread[k] && row >= 0 && isShown == L"#" + Table(unit)[static_cast<size_t>(row)].Name) {
            ASSERT_EQ(U(isAddress), U(address)) << Where(unit, n) << " operand " << k << "\n" << log;
            continue;
          }
          ASSERT_EQ(U(isShown), U(shown)) << Where(unit, n) << " operand " << k << " is " << U(texts[k]) << "\n"
                                          << log << Describe(unit);
          if (address == L"?") continue;
          ASSERT_EQ(U(isAddress), U(address)) << Where(unit, n) << " operand " << k << " is " << U(texts[k]) << "\n"
                                              << log << Describe(unit);
        }
        // Every character of every line, as typed where no operand is rewritten (blank lines aside).
        if (networks[n].Kind != kNetworkStl || model[n].empty) continue;
        std::vector<std::wstring> shown;
        StlLinesToText(shown, networks[n].Lines);
        std::erase_if(shown, [](const std::wstring& text) { return TokenizeStlText(text).front().empty(); });
        // The operands as they show (checked above).
        std::vector<std::wstring> expected;
        size_t next = 0;
        for (const LineModel& line : model[n].lines) {
          if (!line.op.empty() || !line.refs.empty()) expected.push_back(ShownText(line, &observed[next]));
          next += line.refs.size();
        }
        ASSERT_EQ(U(Joined(shown)), U(Joined(expected))) << Where(unit, n) << "\n" << log << Describe(unit);
      }
    }
  }

  static std::wstring Joined(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) text += L"[" + line + L"]";
    return text;
  }

  // Compile All refuses a program with a refused operand; one it compiles is the program typed
  // fresh against the tables as they are.
  void CheckCompiles(const std::string& log) {
    const std::optional<std::map<int, std::vector<uint32_t>>> compiled = Compile();
    bool refused = false;
    bool unread = false;
    for (UnitModel& unit : units_) {
      for (const NetworkModel& network : unit.Now()) {
        for (const Ref& ref : network.Refs()) refused |= Expected(unit, ref).second.empty();
        for (const LineModel& line : network.lines) unread |= !Reads(line);
      }
    }
    if (unread) {
      EXPECT_FALSE(compiled.has_value()) << "a line no instruction reads, yet Compile All says 0 errors\n" << log;
      return;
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
        // Typed fresh, an operand of a deleted variable that a row took over is that row's, and
        // every line reads: none is kept as its characters.
        network.ForEachRef([](Ref& ref) {
          if (ref.kind == Ref::Gone) ref = Ref{Ref::Var, ref.id, {}, {}};
        });
        for (LineModel& line : network.lines) line.kept.reset();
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
      case Ref::Unsure:
      case Ref::Piece: return {ref.text, L""};
      case Ref::NameRef: return {L"#" + ref.name, L""};
      case Ref::Other: return {ref.text, AddressLike(ref.text) ? ref.text : L"?"};
    }
    return {};
  }

  // The model's own reading of a text that names no variable: an address of the memory the networks
  // use beside the local one (the inputs, outputs and special bits "I0.0", "Q0.0", "SM0.0", the
  // variable memory "VB100", "VW104", "VD108"), which reads as itself; any other text (a token of a
  // line no instruction reads) is none the model follows ("?": whatever it reads as).
  static bool AddressLike(const std::wstring& text) {
    const auto digits = [](std::wstring_view part) {
      return !part.empty() && std::all_of(part.begin(), part.end(), [](wchar_t c) { return iswdigit(c) != 0; });
    };
    for (const std::wstring_view bits : {L"I", L"Q", L"SM"}) {
      const std::wstring_view rest = std::wstring_view(text).substr(std::min(text.size(), bits.size()));
      const size_t dot = rest.find(L'.');
      if (text.starts_with(bits) && dot != std::wstring_view::npos && digits(rest.substr(0, dot)) &&
          rest.size() == dot + 2 && digits(rest.substr(dot + 1))) {
        return true;
      }
    }
    for (const std::wstring_view bytes : {L"VB", L"VW", L"VD"}) {
      if (text.starts_with(bytes) && digits(std::wstring_view(text).substr(2))) return true;
    }
    return false;
  }

  // The text of a line as the model says the workbench shows it: its instruction (or the operand its
  // first token came from) and its operands, which show `operands` (one per operand), with the
  // separators typed where it keeps them and the normal ones otherwise.
  static std::wstring ShownText(const LineModel& line, const std::wstring* operands) {
    std::vector<std::wstring> tokens;
    if (!line.op.empty()) tokens.push_back(line.op);
    tokens.insert(tokens.end(), operands, operands + line.refs.size());
    const bool typed = line.gaps.size() == tokens.size() + 1;
    std::wstring text = typed ? line.gaps[0] : L"";
    for (size_t k = 0; k < tokens.size(); ++k) {
      text += tokens[k];
      text += typed ? line.gaps[k + 1] : k + 1 == tokens.size() ? L"" : k == 0 ? L"  " : L", ";
    }
    return text;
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
      case Ref::Piece:
        Follow(ref.whole.front(), unit, before, idsBefore, renamed, wasPlaced, isPlaced);
        return;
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
        const auto one = [&](Ref& ref) { Follow(ref, unit, before, idsBefore, renamed, wasPlaced, isPlaced); };
        network.ForEachRef(one);
        network.ForEachKeptRef(one);
      }
    };
    for (ProgramModel& state : unit.states) follow(state);
    if (clip_.unit == unit.key) follow(clip_.networks);
    if (lineClip_.unit == unit.key) {
      for (Source& source : lineClip_.sources) Follow(source.ref, unit, before, idsBefore, renamed, wasPlaced, isPlaced);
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
    // The operands of a line, the first token counted where it came from an operand.
    const auto operands = [](const StlLine& line) { return line.Operands.size() + (line.MnemonicHold.empty() ? 0 : 1); };
    size_t count = 0;
    for (const StlLine& line : network.Lines) count += operands(line);
    if (count != refs.size()) return;
    // The kept lines go on with the lines of the page they are, blank lines aside.
    std::vector<LineModel> was = std::move(model.lines);
    std::erase_if(was, [](const LineModel& line) { return line.op.empty() && line.refs.empty(); });
    model.lines.clear();
    auto next = refs.begin();
    for (const StlLine& line : network.Lines) {
      std::wstring text;
      FormatStlLine(line, text);
      LineModel& added = model.lines.emplace_back();
      if (line.MnemonicHold.empty()) added.op = TokenizeStlText(text).front();
      added.gaps = line.Spacing;
      added.refs.assign(next, next + static_cast<std::ptrdiff_t>(operands(line)));
      next += static_cast<std::ptrdiff_t>(operands(line));
    }
    size_t kept = 0;
    for (LineModel& line : model.lines) {
      if (line.op.empty() && line.refs.empty()) continue;
      if (kept < was.size() && was[kept].refs.size() == line.refs.size()) line.kept = std::move(was[kept].kept);
      ++kept;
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
      ASSERT_EQ(undone, unit.position > 0) << log;
      if (undone) --unit.position;
    } else {
      log += "unit " + std::to_string(unit.key) + ": redo\n";
      const bool redone = Page(unit).Redo();
      ASSERT_EQ(redone, unit.position + 1 < static_cast<int>(unit.states.size())) << log;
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
    // As text only where every network shows as statement list (a rung that did not convert shows
    // none).
    const std::vector<Network>& shown = page.Networks();
    const bool text = Stl() && Pick(3) == 0 &&
                      std::all_of(shown.begin() + first, shown.begin() + last,
                                  [](const Network& network) { return network.Kind == kNetworkStl; });
    log += "unit " + std::to_string(unit.key) + (cut ? ": cut " : ": copy ") + std::to_string(first) + ".." +
           std::to_string(last) + (text ? " as text\n" : "\n");
    ASSERT_TRUE(page.SetSelection(first, last, -1, -1));
    std::vector<Network> networks;
    page.CopyNetworks(networks);
    ProgramBlock& program = Current().Program;
    if (text) {
      std::wstring copied;
      const std::vector<uint8_t> payload = MakeNetworkTextPayload(program, unit.key, networks, L"\r\n", copied);
      ASSERT_TRUE(PutClipboardTextWithPayload(copied, payload));
    } else {
      ASSERT_TRUE(CopySelectedNetworks(program, unit.key));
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
      const auto carried = [&](Ref& ref) {
        // A name typed that names no variable here is no variable's operand: it is a text. As text,
        // the characters of a piece are a part of the operand it was cut from, which tells whether
        // they are refused.
        const Ref& judged = form == ClipModel::Text && ref.kind == Ref::Piece ? ref.whole.front() : ref;
        const std::wstring shown = Expected(unit, ref).first;
        const std::wstring address = Expected(unit, judged).second;
        ref = Ref{address.empty() && judged.kind != Ref::NameRef ? Ref::Foreign : Ref::Other, -1, {}, shown};
      };
      network.ForEachRef(carried);
      network.ForEachKeptRef(carried);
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
      // As text, the first token of a line no instruction reads that came from an operand is
      // typed there as any other: its instruction's text, unless it is refused.
      for (LineModel& line : network.lines) {
        // As text elsewhere the characters carry only the refusals: the line is read anew there.
        if (clip_.form == ClipModel::Text) line.kept.reset();
        if (clip_.form != ClipModel::Text || !line.op.empty() || line.refs.empty() ||
            line.refs.front().kind == Ref::Foreign) {
          continue;
        }
        line.op = line.refs.front().text;
        line.refs.erase(line.refs.begin());
      }
      const auto typed = [&](Ref& ref) {
        if (ref.kind != Ref::Foreign) ref = TypedText(into, ref.text);
      };
      network.ForEachRef(typed);
      network.ForEachKeptRef(typed);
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
    // Nor is a local address typed where its instruction does not take its width (a variable
    // retyped since the copy), which the text leaves as it is.
    if (clip_.form == ClipModel::Text && clip_.unit != unit.key && TakesNoLocalWidth(clip_.carried)) return;
    ProgramPage& page = Page(unit);
    if (page.NetworkCount() == 0) return;  // a paste goes before a network selected
    const int at = Pick(page.NetworkCount());
    log += "unit " + std::to_string(unit.key) + ": paste at " + std::to_string(at) + "\n";
    ASSERT_TRUE(page.SetSelection(at, at + 1, -1, -1));
    if (clip_.form == ClipModel::Text) {
      std::wstring text;
      ASSERT_TRUE(GetClipboardText(text));
      std::vector<Network> read;
      ASSERT_TRUE(ReadNetworkTextPaste(Current(), unit.key, text, GetClipboardTextPayload(), read));
      ASSERT_TRUE(page.PasteNetworks(read));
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

  // Whether a line of the networks holds a local address its instruction does not take by width (a
  // load or an output takes bits, a move the width of its name's letter).
  static bool TakesNoLocalWidth(const std::vector<NetworkModel>& networks) {
    for (const NetworkModel& network : networks) {
      for (const LineModel& line : network.lines) {
        const int bits = line.op == L"LD" || line.op == L"=" ? 1
                         : line.op == L"MOVB"                ? 8
                         : line.op == L"MOVW"                ? 16
                         : line.op == L"MOVD"                ? 32
                                                             : 0;
        for (const Ref& ref : line.refs) {
          const Span span = SpanOf(ref.text);
          if (bits != 0 && ref.kind == Ref::Other && span.first >= 0 && span.count != bits) return true;
        }
      }
    }
    return false;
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
    ASSERT_TRUE(CopyUnitElements(program, unit.key, elements));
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
    ASSERT_TRUE(CopyUnitElements(program, unit.key, elements));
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

  // ---- statement-list line edits, made in a network's editor as the user makes them

  // The editor open on a network of a unit, with the model of its text.
  struct Session {
    UnitModel* unit = nullptr;
    int n = -1;
    unittest::TaggedStlEditor editor;
    std::vector<Source> sources;
    std::vector<EditedLine> lines;
  };
  // What the editor's own clipboard holds: whole lines or a piece of one token, their sources, the
  // unit copied from and whether the project was opened again since.
  struct LineClipModel {
    int unit = -1;
    bool reopened = false;
    unittest::TaggedStlEditor::Clip clip;
    std::vector<Source> sources;
    std::vector<EditedLine> lines;  // whole lines (the clip ends with a line end)
    Token piece;                    // or a piece of a token
  };

  // The model's own reading of whether the workbench stores an operand with a mark: a variable's
  // while it cannot be named, a deleted one's (taken over or not), a bare address laid over, one
  // pasted from elsewhere or refused for good.
  bool Held(const UnitModel& unit, const Ref& ref) const {
    switch (ref.kind) {
      case Ref::Var: return Expected(unit, ref).second.empty();
      case Ref::Gone:
      case Ref::Foreign:
      case Ref::Unsure:
      case Ref::Piece: return true;
      case Ref::Bare: return ref.marked;
      default: return false;
    }
  }
  bool Refused(const UnitModel& unit, const Ref& ref) const {
    return ref.kind != Ref::NameRef && ref.kind != Ref::Other && Expected(unit, ref).second.empty();
  }

  Source SourceOf(const UnitModel& unit, const Ref& ref) const {
    return Source{Written(unit, ref), ref, Held(unit, ref), Refused(unit, ref)};
  }

  // Whether the model's line is one an instruction reads: a load or an output of one operand, a
  // move of two; a line whose first token is an operand is none.
  static bool Reads(const EditedLine& line) { return Reads(line.op, line.tokens.size()); }
  static bool Reads(const LineModel& line) {
    return (line.op.empty() && line.refs.empty()) || Reads(line.op, line.refs.size());
  }
  static bool Reads(const std::wstring& op, size_t operands) {
    if (op != L"LD" && op != L"=" && !op.starts_with(L"MOV")) return false;
    return op.starts_with(L"MOV") ? op.size() == 4 && operands == 2 : operands == 1;
  }

  // What a token names, by the model's own reading:
  // - its characters are one source's, all of them in their order (a "#" in front aside), showing
  //   what that source showed: what the source names;
  // - else a source that stood in its place (its characters are in the token, or it stood in the
  //   line's place of the token) shows now exactly the token's text, or the token's characters
  //   that came from sources are all one source's and the token shows what that source showed
  //   (the rest typed to make it whole again): what it names; two that name different things, or
  //   characters of another source beside those of the one it shows: refused. One refused until
  //   written again (pasted from elsewhere, unsure, a deleted variable's not taken over, a bare
  //   address laid over) that only stood in the line's place, of which the token has no
  //   character, is written again by it: it does not count;
  // - else it is written anew and reads as typed, except that a token of a line no instruction
  //   reads whose characters are all one source's is a piece of it (refused until joined), and one
  //   with a character of a held source whose text names nothing usable is refused for good.
  // `anew` tells that it is written anew and read as typed.
  Ref Settled(const UnitModel& unit, const Session& session, const EditedLine& line, size_t k, bool* anew = nullptr,
              bool* refused = nullptr) const {
    bool ignored = false;
    bool& fresh = refused != nullptr ? *refused : ignored;
    const Token& token = line.tokens[k];
    const auto source = [&](int f) -> const Source* { return f >= 0 ? &session.sources[static_cast<size_t>(f)] : nullptr; };
    // One source of all the characters from `from` on, or none.
    const auto single = [&](size_t from) -> const Source* {
      if (from >= token.from.size()) return nullptr;
      const Source* first = source(token.from[from]);
      for (size_t i = from; i < token.from.size() && first != nullptr; ++i) {
        const Source* other = source(token.from[i]);
        if (other == nullptr || !(*other == *first)) first = nullptr;
      }
      return first;
    };
    const Source* all = single(0);
    if (all != nullptr && all->shown == token.text) return all->ref;
    if (token.text.size() > 1 && token.text.front() == L'#') {
      const Source* name = single(1);
      if (name != nullptr && name->shown == token.text) return name->ref;
    }
    std::vector<const Source*> placed;
    for (const int f : token.from) {
      if (f >= 0) placed.push_back(source(f));
    }
    // What only stood in the line's place of the token, none of whose characters it has, and is
    // refused until it is written again, is written again by a token typed there anew.
    if (k < line.places.size() && line.places[k] >= 0) {
      const int f = line.places[k];
      const Ref& stood = session.sources[static_cast<size_t>(f)].ref;
      const bool writtenAgain = stood.kind == Ref::Foreign || stood.kind == Ref::Unsure ||
                                (stood.kind == Ref::Gone && stood.id < 0) || (stood.kind == Ref::Bare && stood.marked);
      if (!writtenAgain || std::find(token.from.begin(), token.from.end(), f) != token.from.end()) {
        placed.push_back(source(f));
      }
    }
    std::optional<Ref> shownHere;
    for (const Source* candidate : placed) {
      if (Written(unit, candidate->ref) != token.text) continue;
      if (shownHere && !(*shownHere == candidate->ref)) {
        fresh = true;
        return Ref{Ref::Unsure, -1, {}, token.text};
      }
      shownHere = candidate->ref;
    }
    std::vector<const Source*> taken;
    for (const int f : token.from) {
      const Source* from = source(f);
      if (from != nullptr && std::none_of(taken.begin(), taken.end(), [&](const Source* t) { return *t == *from; })) {
        taken.push_back(from);
      }
    }
    for (const Source* from : taken) {
      if (from->shown != token.text) continue;
      if ((shownHere && !(*shownHere == from->ref)) || (!shownHere && taken.size() > 1)) {
        fresh = true;
        return Ref{Ref::Unsure, -1, {}, token.text};
      }
      shownHere = from->ref;
    }
    if (shownHere) return *shownHere;
    if (all != nullptr && !Reads(line)) {
      fresh = true;
      Ref piece{Ref::Piece, -1, {}, token.text};
      piece.whole = {all->ref};
      piece.wholeShown = all->shown;
      return piece;
    }
    const Ref typed = TypedText(unit, token.text);
    const bool held = std::any_of(token.from.begin(), token.from.end(),
                                  [&](int f) { return f >= 0 && session.sources[static_cast<size_t>(f)].held; });
    const std::wstring address = Expected(unit, typed).second;
    if (held && (address.empty() || address == L"?")) {
      fresh = true;
      return Ref{Ref::Unsure, -1, {}, token.text};
    }
    if (anew != nullptr) *anew = true;
    return typed;
  }

  // Whether the line, shown again from what it settled to hold, gives every token's characters
  // the sources they have: a token typed whole where nothing stood is shown as the operand it reads
  // as; one all of whose characters are of one source that showed as it shows and names what the
  // token holds is shown as that; any other (typed in the place of an operand, which it keeps as
  // what stood there; a character typed into an operand, an operand's characters showing another
  // text, the characters of several, a first token written anew from an operand's) is not.
  static bool ShownAgainAlike(const Session& session, const EditedLine& line, const LineModel& settled,
                              bool firstIsOp) {
    for (size_t k = 0; k < line.tokens.size(); ++k) {
      const Token& token = line.tokens[k];
      if (std::all_of(token.from.begin(), token.from.end(), [](int f) { return f < 0; })) {
        if (k < line.places.size() && line.places[k] >= 0) return false;
        continue;
      }
      if (firstIsOp && k == 0) return false;
      const int f = token.from.front();
      if (f < 0) return false;
      const Source& source = session.sources[static_cast<size_t>(f)];
      if (std::any_of(token.from.begin(), token.from.end(),
                      [&](int g) { return g < 0 || !(session.sources[static_cast<size_t>(g)] == source); })) {
        return false;
      }
      const size_t r = k - (firstIsOp ? 1 : 0);
      if (source.shown != token.text || r >= settled.refs.size() || !(source.ref == settled.refs[r])) return false;
    }
    return true;
  }

  // The line as the editor left it, kept: its characters' sources (those it has), each token that
  // names an operand that shows another text now than its characters shown for that operand anew
  // (`anew`: the tokens written anew or refused now, which show their characters).
  KeptLine Keep(const UnitModel& unit, const Session& session, const EditedLine& line, const LineModel& settled,
                bool firstIsOp, const std::vector<bool>& anew) const {
    KeptLine kept;
    kept.firstIsOp = firstIsOp;
    kept.line = line;
    std::map<int, int> map;
    const auto keep = [&](int f) {
      if (f < 0) return -1;
      const auto [at, added] = map.emplace(f, static_cast<int>(kept.sources.size()));
      if (added) kept.sources.push_back(session.sources[static_cast<size_t>(f)]);
      return at->second;
    };
    for (Token& token : kept.line.tokens) {
      for (int& f : token.from) f = keep(f);
    }
    for (int& place : kept.line.places) place = keep(place);
    for (size_t k = 0; k < settled.refs.size(); ++k) {
      const Ref& ref = settled.refs[k];
      kept.heldThen.push_back(Held(unit, ref));
      Token& token = kept.line.tokens[k + (firstIsOp ? 1 : 0)];
      const std::wstring shown = Written(unit, ref);
      if (anew[k + (firstIsOp ? 1 : 0)] || shown == token.text) continue;
      // A variable's name typed in a line no instruction reads shows as typed (Check).
      const int row = ref.kind == Ref::Var ? RowOf(unit, ref.id) : -1;
      if (!Reads(settled) && row >= 0 && token.text == L"#" + Table(unit)[static_cast<size_t>(row)].Name) continue;
      kept.sources.push_back(Source{shown, ref, Held(unit, ref), Refused(unit, ref)});
      token = Token{shown, std::vector<int>(shown.size(), static_cast<int>(kept.sources.size() - 1))};
    }
    return kept;
  }

  // The network's editor opened (its model brought in line with what the page shows); false, the
  // editor closed, when it is no statement-list network of operands the model holds.
  bool Open(UnitModel& unit, int n, Session& session) {
    ProgramPage& page = Page(unit);
    const Network& network = page.Networks()[static_cast<size_t>(n)];
    NetworkModel model = unit.Now()[static_cast<size_t>(n)];
    if (model.empty || network.Kind != kNetworkStl) return false;
    Resync(model, network);
    if (model.lines.size() != network.Lines.size()) return false;
    session = Session{&unit, n, {}, {}, {}};
    if (!session.editor.Open(unit.key, n)) return false;
    if (session.editor.Lines().size() != model.lines.size()) return false;
    for (size_t i = 0; i < model.lines.size(); ++i) {
      const LineModel& line = model.lines[i];
      if (line.kept) {
        OpenKept(unit, session, i, line);
        continue;
      }
      EditedLine& edited = session.lines.emplace_back();
      edited.op = line.op;
      for (size_t k = 0; k < line.refs.size(); ++k) {
        const Ref& ref = line.refs[k];
        // A piece's characters are the operand's it was cut from, as that showed then.
        session.sources.push_back(ref.kind == Ref::Piece ? Source{ref.wholeShown, ref.whole.front(),
                                                                  Held(unit, ref.whole.front()),
                                                                  Refused(unit, ref.whole.front())}
                                                         : SourceOf(unit, ref));
        const int from = static_cast<int>(session.sources.size() - 1);
        std::wstring shown = Written(unit, ref);
        // A variable's name typed in a line no instruction reads shows as typed (Check).
        const auto [start, end] = session.editor.TokenAt(i, k + (line.op.empty() ? 0 : 1));
        const std::wstring_view typed = std::wstring_view(session.editor.Text()).substr(start, end - start);
        const int row = ref.kind == Ref::Var ? RowOf(unit, ref.id) : -1;
        if (!Reads(line) && row >= 0 && typed == L"#" + Table(unit)[static_cast<size_t>(row)].Name) {
          shown = typed;
          session.sources.back().shown = shown;
        }
        edited.tokens.push_back(Token{shown, std::vector<int>(shown.size(), from)});
        // A piece stands in no place of its own: it is no operand of its line.
        edited.places.push_back(ref.kind == Ref::Piece || line.op.empty() ? -1 : from);
      }
    }
    return session.editor.Lines().size() == session.lines.size();
  }

  // A kept line opened as the editor left it: its characters' sources brought into the session, what
  // the workbench holds of them read again; a token whose part shows another text now (a table edit
  // rewrote it), or whose part was typed and now holds on to what it named, shown for it anew.
  void OpenKept(const UnitModel& unit, Session& session, size_t i, const LineModel& line) {
    const KeptLine& kept = *line.kept;
    const int base = static_cast<int>(session.sources.size());
    for (const Source& source : kept.sources) {
      session.sources.push_back(Source{source.shown, source.ref, Held(unit, source.ref), Refused(unit, source.ref)});
    }
    EditedLine& edited = session.lines.emplace_back(kept.line);
    for (Token& token : edited.tokens) {
      for (int& f : token.from) f = f >= 0 ? f + base : -1;
    }
    for (int& place : edited.places) place = place >= 0 ? place + base : -1;
    const size_t first = kept.firstIsOp ? 1 : 0;
    for (size_t k = 0; k < line.refs.size() && k + first < edited.tokens.size(); ++k) {
      const Ref& ref = line.refs[k];
      Token& token = edited.tokens[k + first];
      const auto [start, end] = session.editor.TokenAt(i, k + first + (edited.op.empty() ? 0 : 1));
      const std::wstring shown = session.editor.Text().substr(start, end - start);
      const bool held = k < kept.heldThen.size() && !kept.heldThen[k] && Held(unit, ref);
      if (shown == token.text && !held) continue;
      session.sources.push_back(Source{shown, ref, Held(unit, ref), Refused(unit, ref)});
      token = Token{shown, std::vector<int>(shown.size(), static_cast<int>(session.sources.size() - 1))};
    }
  }

  // A network of the unit at random, opened; none when it is none the edits take.
  std::optional<Session> OpenAny(UnitModel& unit) {
    if (!Stl() || Page(unit).NetworkCount() == 0) return std::nullopt;
    Session session;
    if (!Open(unit, Pick(Page(unit).NetworkCount()), session)) {
      Page(unit).CloseStlEditor();
      return std::nullopt;
    }
    return session;
  }

  // The editor closed: its text read back, and each operand as the model settles it.
  void Close(Session& session, const std::string& what, std::string& log) {
    UnitModel& unit = *session.unit;
    log += "unit " + std::to_string(unit.key) + ": " + what + " in network " + std::to_string(session.n) + ":";
    for (const std::wstring& line : session.editor.Lines()) log += " [" + U(line) + "]";
    log += "\n";
    ASSERT_EQ(session.editor.Lines().size(), session.lines.size()) << log;
    NetworkModel next{{}, false};
    for (size_t i = 0; i < session.lines.size(); ++i) {
      const EditedLine& line = session.lines[i];
      LineModel& settled = next.lines.emplace_back();
      settled.op = line.op;
      bool firstIsOp = false;
      bool refused = false;
      std::vector<bool> anewTokens;
      for (size_t k = 0; k < line.tokens.size(); ++k) {
        bool anew = false;
        bool fresh = false;
        settled.refs.push_back(Settled(unit, session, line, k, &anew, &fresh));
        anewTokens.push_back(anew || fresh);
        refused = refused || fresh;
        // The first token of a line no instruction reads, written anew, is its instruction's text.
        if (k == 0 && line.op.empty() && anew) {
          settled.op = line.tokens[0].text;
          settled.refs.pop_back();
          firstIsOp = true;
        }
      }
      // The separators as typed, where the line does not read.
      const std::wstring text = session.editor.Lines()[i];
      const std::vector<StlTokenSpan> spans = StlTokenSpans(text);
      ASSERT_EQ(spans.size(), line.tokens.size() + (line.op.empty() ? 0 : 1)) << U(text) << "\n" << log;
      // A line the editor could not read whole goes on as the editor left it; so does one that
      // reads, where shown again from what it holds its characters would come from elsewhere.
      if (!spans.empty() && (!Reads(settled) || refused || !ShownAgainAlike(session, line, settled, firstIsOp))) {
        settled.kept = Keep(unit, session, line, settled, firstIsOp, anewTokens);
      }
      if (spans.empty() || Reads(settled)) continue;
      size_t end = 0;
      for (const StlTokenSpan& span : spans) {
        settled.gaps.push_back(text.substr(end, span.Start - end));
        end = span.End;
      }
      settled.gaps.push_back(text.substr(end));
    }
    const bool changed = session.editor.Close();
    ProgramModel state = unit.Now();
    state[static_cast<size_t>(session.n)] = std::move(next);
    if (changed) {
      unit.Push(std::move(state));
    } else {
      unit.Now() = std::move(state);
    }
  }

  // The editor left with nothing typed in it, as Escape leaves it: nothing is read back.
  static void Leave(Session& s) { s.editor.Leave(); }

  // ---- the edits, each made in the editor and in the model alike

  std::pair<size_t, size_t> TokenSpan(const Session& s, size_t line, size_t k) const {
    return s.editor.TokenAt(line, k + (s.lines[line].op.empty() ? 0 : 1));
  }

  void WriteToken(Session& s, size_t line, size_t k, const std::wstring& text) {
    const auto [start, end] = TokenSpan(s, line, k);
    s.editor.Type(start, end, text);
    s.lines[line].tokens[k] = Token{text, std::vector<int>(text.size(), -1)};
  }

  void SwapLines(Session& s, size_t i, size_t j) {
    if (i > j) std::swap(i, j);
    s.editor.MoveLine(j, i);
    s.editor.MoveLine(i + 1, j);
    std::swap(s.lines[i], s.lines[j]);
  }

  // A token piece of token k of the line (the first `length` characters) on the editor's clipboard.
  LineClipModel CopyPiece(const Session& s, size_t line, size_t k, size_t length) const {
    const auto [start, end] = TokenSpan(s, line, k);
    LineClipModel clip;
    clip.unit = s.unit->key;
    clip.clip = s.editor.Copy(start, start + length);
    clip.sources = s.sources;
    const Token& token = s.lines[line].tokens[k];
    clip.piece = Token{token.text.substr(0, length), {token.from.begin(), token.from.begin() + static_cast<std::ptrdiff_t>(length)}};
    (void)end;
    return clip;
  }

  // Whole lines first to last (without the last line's end).
  LineClipModel CopyLines(const Session& s, size_t first, size_t last) const {
    LineClipModel clip;
    clip.unit = s.unit->key;
    clip.clip = s.editor.Copy(s.editor.LineStart(first), s.editor.LineEnd(last));
    clip.sources = s.sources;
    clip.lines.assign(s.lines.begin() + static_cast<std::ptrdiff_t>(first), s.lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    return clip;
  }

  // What a clip's characters come from in the session it is pasted into: the sources it brings,
  // added to the session's, as the workbench takes them (`from` of the clip to `from` there).
  std::vector<int> Bring(Session& s, const LineClipModel& clip) {
    const bool home = clip.unit == s.unit->key && !clip.reopened;
    std::vector<int> map(clip.sources.size(), -1);
    for (size_t i = 0; i < clip.sources.size(); ++i) {
      Source source = clip.sources[i];
      if (home) {
        source.held = Held(*s.unit, source.ref);
      } else if (source.refused) {
        source = Source{source.shown, Ref{Ref::Foreign, -1, {}, source.shown}, true, true};
      } else {
        continue;
      }
      s.sources.push_back(source);
      map[i] = static_cast<int>(s.sources.size() - 1);
    }
    return map;
  }
  Token Brought(const Token& token, const std::vector<int>& map) const {
    Token out = token;
    for (int& f : out.from) f = f >= 0 ? map[static_cast<size_t>(f)] : -1;
    return out;
  }
  // A line pasted: its tokens brought, and its places where it went home (elsewhere its
  // instruction carries nothing).
  EditedLine BroughtLine(Session& s, const EditedLine& line, const std::vector<int>& map, bool home) {
    EditedLine pasted;
    pasted.op = line.op;
    for (const Token& token : line.tokens) pasted.tokens.push_back(Brought(token, map));
    for (const int place : line.places) pasted.places.push_back(home && place >= 0 ? map[static_cast<size_t>(place)] : -1);
    // Pasted home, an operand copied whole shows what it shows now; shown otherwise than its
    // characters showed, it is shown for that operand anew.
    for (Token& token : pasted.tokens) {
      const int first = token.from.empty() ? -1 : token.from.front();
      if (!home || first < 0 || !std::all_of(token.from.begin(), token.from.end(), [&](int f) { return f == first; }) ||
          token.text != s.sources[static_cast<size_t>(first)].shown) {
        continue;
      }
      Source now = s.sources[static_cast<size_t>(first)];
      token.text = Written(*s.unit, now.ref);
      if (token.text != now.shown) {
        now.shown = token.text;
        s.sources.push_back(now);
        token.from.assign(token.text.size(), static_cast<int>(s.sources.size() - 1));
      } else {
        token.from.assign(token.text.size(), first);
      }
    }
    return pasted;
  }

  // Whole lines pasted where line `at` begins.
  void PasteLines(Session& s, size_t at, const LineClipModel& clip) {
    const std::vector<int> map = Bring(s, clip);
    const bool home = clip.unit == s.unit->key && !clip.reopened;
    std::vector<EditedLine> lines;
    for (const EditedLine& line : clip.lines) lines.push_back(BroughtLine(s, line, map, home));
    if (at >= s.lines.size()) {
      s.editor.Type(s.editor.Text().size(), s.editor.Text().size(), L"\n");
      s.editor.Paste(s.editor.Text().size(), clip.clip);
    } else {
      const size_t start = s.editor.LineStart(at);
      const size_t length = s.editor.Paste(start, clip.clip);
      s.editor.Type(start + length, start + length, L"\n");
    }
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(std::min(at, s.lines.size())), lines.begin(), lines.end());
  }

  // A token piece pasted over token k of the line.
  void PastePiece(Session& s, size_t line, size_t k, const LineClipModel& clip) {
    const std::vector<int> map = Bring(s, clip);
    const auto [start, end] = TokenSpan(s, line, k);
    s.editor.Paste(start, end, clip.clip);
    s.lines[line].tokens[k] = Brought(clip.piece, map);
  }

  // ---- the steps

  // A destination typed for a move: a variable, a local address or a global one.
  std::wstring TypedFor(const UnitModel& unit, const std::wstring& op, const wchar_t* global) {
    const int width = op == L"MOVB" ? 1 : op == L"MOVW" ? 2 : 3;
    const std::wstring prefix = width == 1 ? L"VB" : width == 2 ? L"VW" : L"VD";
    return Written(unit, Typed(unit, width, prefix + global));
  }

  // The lines with an instruction (and, when asked, an operand).
  static std::vector<size_t> Instructed(const Session& s, bool operand) {
    std::vector<size_t> lines;
    for (size_t i = 0; i < s.lines.size(); ++i) {
      if (!s.lines[i].op.empty() && (!operand || !s.lines[i].tokens.empty())) lines.push_back(i);
    }
    return lines;
  }

  static std::vector<size_t> Moves(const Session& s) {
    std::vector<size_t> moves;
    for (size_t i = 0; i < s.lines.size(); ++i) {
      if (s.lines[i].op.starts_with(L"MOV") && s.lines[i].tokens.size() == 2) moves.push_back(i);
    }
    return moves;
  }
  size_t AnyOf(const std::vector<size_t>& list) { return list[static_cast<size_t>(Pick(static_cast<int>(list.size())))]; }

  // Where a token may lose its last character and still be an operand of its slot: a name of two
  // characters or more after its "#", an address ending in two digits.
  static bool Shortens(const std::wstring& text) {
    if (text.size() >= 3 && text.front() == L'#') return true;
    return text.size() >= 4 && iswdigit(text[text.size() - 1]) && iswdigit(text[text.size() - 2]);
  }

  // Statement list: a network's lines edited in its editor.
  void EditLine(UnitModel& unit, std::string& log) {
    std::optional<Session> opened = OpenAny(unit);
    if (!opened) return;
    Session& s = *opened;
    const std::vector<size_t> moves = Moves(s);
    int edit = Pick(18);
    if (moves.empty() && edit != 2 && (edit < 13 || edit > 15)) edit = 0;
    if (moves.size() < 2 && (edit == 3 || edit == 5 || edit == 6 || edit == 10)) edit = 1;
    std::string what;
    switch (edit) {
      case 0: {
        // Other spacing: the separators typed anew.
        for (size_t line = 0; line < s.lines.size(); ++line) {
          // The tokens of the line: its instruction (where it has one) and its operands.
          const size_t tokens = s.lines[line].tokens.size() + (s.lines[line].op.empty() ? 0 : 1);
          for (size_t k = tokens > 0 ? tokens - 1 : 0; k > 0; --k) {
            const size_t end = s.editor.TokenAt(line, k).first;
            const size_t start = s.editor.TokenAt(line, k - 1).second;
            s.editor.Type(start, end, Pick(2) == 0 ? L" " : L" ,\t");
          }
        }
        what = "respaced";
        break;
      }
      case 1: {
        const size_t i = AnyOf(moves);
        WriteToken(s, i, 1, TypedFor(unit, s.lines[i].op, L"104"));
        what = "destination written";
        break;
      }
      case 2: {
        const bool first = Pick(2) == 0;
        s.editor.Type(first ? 0 : s.editor.Text().size(), first ? 0 : s.editor.Text().size(), L"\n");
        s.lines.insert(first ? s.lines.begin() : s.lines.end(), EditedLine{});
        what = "blank line";
        break;
      }
      case 3:
        SwapLines(s, moves.front(), moves.back());
        what = "moves swapped";
        break;
      case 4: {
        // A move split in two: the line copied below itself, the destination of the one and the
        // source of the other written anew.
        const size_t i = AnyOf(moves);
        const LineClipModel line = CopyLines(s, i, i);
        PasteLines(s, i + 1, line);
        WriteToken(s, i, 1, TypedFor(unit, s.lines[i].op, L"120"));
        WriteToken(s, i + 1, 0, TypedFor(unit, s.lines[i].op, L"124"));
        what = "move split";
        break;
      }
      case 5: {
        // Two moves joined: the second's destination pasted over the first's, the second gone.
        const size_t i = moves.front();
        const size_t j = moves.back();
        if (s.lines[i].op != s.lines[j].op) return Leave(s);
        PastePiece(s, i, 1, CopyPiece(s, j, 1, s.lines[j].tokens[1].text.size()));
        s.editor.Erase(s.editor.LineStart(j), std::min(s.editor.LineEnd(j) + 1, s.editor.Text().size()));
        if (j + 1 == s.lines.size()) s.editor.Erase(s.editor.Text().size() - 1, s.editor.Text().size());
        s.lines.erase(s.lines.begin() + static_cast<std::ptrdiff_t>(j));
        what = "moves joined";
        break;
      }
      case 6:
        for (const size_t i : moves) WriteToken(s, i, 1, TypedFor(unit, s.lines[i].op, L"108"));
        what = "every destination written";
        break;
      case 7: {
        // Typed again in its place with the very text it shows, it goes on naming what it named.
        const size_t i = AnyOf(moves);
        const size_t k = static_cast<size_t>(Pick(2));
        WriteToken(s, i, k, s.lines[i].tokens[k].text);
        what = "operand typed again";
        break;
      }
      case 8:
      case 9: {
        // A character of an operand deleted (BackSpace, Delete), or typed again over itself.
        const size_t i = AnyOf(moves);
        const size_t k = static_cast<size_t>(Pick(2));
        Token& token = s.lines[i].tokens[k];
        const size_t start = TokenSpan(s, i, k).first;
        if (edit == 8) {
          if (!Shortens(token.text)) return Leave(s);
          s.editor.Erase(start + token.text.size() - 1, start + token.text.size());
          token.text.pop_back();
          token.from.pop_back();
          what = "a character deleted";
        } else {
          const size_t at = static_cast<size_t>(Pick(static_cast<int>(token.text.size())));
          s.editor.Type(start + at, start + at + 1, token.text.substr(at, 1));
          token.from[at] = -1;
          what = "a character typed again";
        }
        break;
      }
      case 10: {
        // A piece of one operand (all but its last character) copied over another of a move alike.
        const size_t i = AnyOf(moves);
        const size_t j = AnyOf(moves);
        const size_t k = static_cast<size_t>(Pick(2));
        const size_t m = static_cast<size_t>(Pick(2));
        const Token& token = s.lines[i].tokens[k];
        if (s.lines[i].op != s.lines[j].op || !Shortens(token.text)) return Leave(s);
        PastePiece(s, j, m, CopyPiece(s, i, k, token.text.size() - 1));
        what = "a piece of an operand copied over another";
        break;
      }
      case 11: {
        // A line typed whole with the text of another, and moved above it.
        const size_t i = AnyOf(moves);
        const std::wstring text = s.editor.Lines()[i];
        s.editor.Type(s.editor.LineEnd(i), s.editor.LineEnd(i), L"\n" + text);
        EditedLine twin = s.lines[i];
        for (Token& token : twin.tokens) token.from.assign(token.text.size(), -1);
        twin.places.assign(twin.places.size(), -1);
        s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, twin);
        s.editor.MoveLine(i + 1, i);
        std::swap(s.lines[i], s.lines[i + 1]);
        what = "a twin line typed and moved above";
        break;
      }
      case 13: {
        // A name typed before an instruction: the line reads no more, its first token all typed.
        const std::vector<size_t> lines = Instructed(s, false);
        if (lines.empty()) return Leave(s);
        const size_t i = AnyOf(lines);
        static const wchar_t* const names[] = {L"#Tmp", L"Tmp#", L"#", L"##"};
        const std::wstring name = names[Pick(4)];
        const size_t start = s.editor.TokenAt(i, 0).first;
        s.editor.Type(start, start, name);
        s.lines[i].op = name + s.lines[i].op;
        s.lines[i].places.assign(s.lines[i].tokens.size(), -1);
        what = "a name typed before the instruction";
        break;
      }
      case 14: {
        // An operand glued to its instruction (the separators between them deleted): the line
        // reads no more, and its first token has the instruction's characters and the operand's.
        const std::vector<size_t> lines = Instructed(s, true);
        if (lines.empty()) return Leave(s);
        const size_t i = AnyOf(lines);
        s.editor.Erase(s.editor.TokenAt(i, 0).second, TokenSpan(s, i, 0).first);
        EditedLine& line = s.lines[i];
        Token& first = line.tokens[0];
        first.text.insert(0, line.op);
        first.from.insert(first.from.begin(), line.op.size(), -1);
        line.op.clear();
        line.places.assign(line.tokens.size(), -1);
        what = "an operand glued to its instruction";
        break;
      }
      case 15: {
        // Two lines joined by a stray Delete at the end of the first (its last operand glued to the
        // next instruction), or with a blank for the line end, the second sometimes moved above
        // first: a line no instruction reads, its instruction's operands standing where they stood.
        std::vector<size_t> pairs;
        for (size_t i = 0; i + 1 < s.lines.size(); ++i) {
          if (!s.lines[i].op.empty() && !s.lines[i].tokens.empty() && !s.lines[i + 1].op.empty() &&
              !s.lines[i + 1].tokens.empty()) {
            pairs.push_back(i);
          }
        }
        if (pairs.empty()) return Leave(s);
        const size_t i = AnyOf(pairs);
        if (Pick(2) == 0) SwapLines(s, i, i + 1);
        const bool blank = Pick(2) == 0;
        const EditedLine& left = s.lines[i];
        const EditedLine& right = s.lines[i + 1];
        const bool glued = !blank && s.editor.TokenAt(i, left.tokens.size()).second == s.editor.LineEnd(i) &&
                           s.editor.TokenAt(i + 1, 0).first == s.editor.LineStart(i + 1);
        s.editor.Type(s.editor.LineEnd(i), s.editor.LineEnd(i) + 1, blank ? L" " : L"");
        EditedLine joined = left;
        if (glued) {
          Token& last = joined.tokens.back();
          last.text += right.op;
          last.from.insert(last.from.end(), right.op.size(), -1);
        } else {
          joined.tokens.push_back(Token{right.op, std::vector<int>(right.op.size(), -1)});
          joined.places.push_back(-1);
        }
        for (const Token& token : right.tokens) {
          joined.tokens.push_back(token);
          joined.places.push_back(-1);
        }
        s.lines[i] = joined;
        s.lines.erase(s.lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        what = blank ? "two lines joined with a blank" : "two lines joined by a Delete";
        break;
      }
      default: {
        // A move split by a line end (inside its first operand, or after its instruction), the
        // editor left, the table sometimes edited meanwhile, the editor opened again and the line
        // end deleted. The halves are lines no instruction reads: the first keeps the instruction
        // and what stood before the split, the second begins with a token that came from an
        // operand (the rest of the split one, or that whole operand).
        const size_t i = AnyOf(moves);
        const EditedLine whole = s.lines[i];
        const Token& token = whole.tokens[0];
        const bool inside = Pick(2) == 0 && token.text.size() >= 2;
        const size_t at = inside ? 1 + static_cast<size_t>(Pick(static_cast<int>(token.text.size()) - 1)) : 0;
        const size_t start = inside ? TokenSpan(s, i, 0).first : s.editor.TokenAt(i, 0).second;
        s.editor.Type(start + at, start + at, L"\n");
        EditedLine upper{whole.op, {}, {}};
        EditedLine lower{L"", {whole.tokens[0], whole.tokens[1]}, {-1, -1}};
        if (inside) {
          upper.tokens = {Token{token.text.substr(0, at),
                                {token.from.begin(), token.from.begin() + static_cast<std::ptrdiff_t>(at)}}};
          upper.places = {whole.places.empty() ? -1 : whole.places[0]};
          lower.tokens[0] = Token{token.text.substr(at), {token.from.begin() + static_cast<std::ptrdiff_t>(at), token.from.end()}};
        }
        s.lines[i] = upper;
        s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lower);
        ASSERT_NO_FATAL_FAILURE(Close(s, inside ? "operand split" : "move split after its instruction", log));
        const int meanwhile = Pick(6);
        if (meanwhile == 0) Swap(unit, log);
        if (meanwhile == 1) Rename(unit, log);
        if (meanwhile == 2) SaveAndOpen(log);
        // Or the variable the split operand names is renamed, so that its pieces show a name it
        // has no more.
        const int cut = token.from.empty() || token.from[0] < 0 ? -1 : token.from[0];
        const Ref named = cut >= 0 ? s.sources[static_cast<size_t>(cut)].ref : Ref{};
        if (meanwhile >= 3 && named.kind == Ref::Var && RowOf(unit, named.id) >= 0) {
          SetName(unit, RowOf(unit, named.id), NewName(unit), log);
        }
        // Sometimes the halves are left as they are, to be kept by whatever comes.
        if (Pick(3) == 0) return;
        Session again;
        ASSERT_TRUE(Open(unit, s.n, again)) << log;
        ASSERT_LT(i + 1, again.lines.size()) << log;
        if (inside && Pick(2) == 0) {
          // One piece's characters typed again as it shows them (what the operand showed when it
          // was cut, whatever it shows now).
          const size_t half = i + static_cast<size_t>(Pick(2));
          Token& piece = again.lines[half].tokens[0];
          const auto [start, stop] = TokenSpan(again, half, 0);
          again.editor.Type(start, stop, piece.text);
          piece.from.assign(piece.text.size(), -1);
        }
        const size_t end = again.editor.LineEnd(i);
        again.editor.Erase(end, end + 1);
        const EditedLine& first = again.lines[i];
        const EditedLine& second = again.lines[i + 1];
        ASSERT_EQ(second.tokens.size(), 2u) << log;
        EditedLine joined{first.op, {second.tokens[0], second.tokens[1]}, {-1, -1}};
        if (!first.tokens.empty()) {
          Token& operand = joined.tokens[0];
          operand.text = first.tokens[0].text + operand.text;
          operand.from.insert(operand.from.begin(), first.tokens[0].from.begin(), first.tokens[0].from.end());
          joined.places[0] = first.places[0];
        }
        again.lines[i] = joined;
        again.lines.erase(again.lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        ASSERT_NO_FATAL_FAILURE(Close(again, "joined again", log));
        return;
      }
    }
    ASSERT_NO_FATAL_FAILURE(Close(s, what, log));
  }

  // A network of the unit a line of a move can go into, or -1: one whose first line is a load.
  int TargetNetwork(UnitModel& unit) {
    std::vector<int> targets;
    const std::vector<Network>& networks = Page(unit).Networks();
    for (size_t n = 0; n < networks.size(); ++n) {
      const NetworkModel& model = unit.Now()[n];
      if (networks[n].Kind != kNetworkStl || model.empty || networks[n].Lines.empty() ||
          networks[n].Lines.front().Mnemonic != L"LD") {
        continue;
      }
      targets.push_back(static_cast<int>(n));
    }
    return targets.empty() ? -1 : targets[static_cast<size_t>(Pick(static_cast<int>(targets.size())))];
  }

  // Statement list: a move cut in one network's editor and pasted in another's of the unit, or
  // copied and pasted into any network of any unit, through the editor's own clipboard; sometimes
  // a table edit of the unit is made, or the project saved and opened again, while it is on the
  // clipboard. Or a network copied in Text Mode and pasted into a network's editor.
  void MoveOrCopyLine(UnitModel& unit, std::string& log) {
    std::optional<Session> opened = OpenAny(unit);
    if (!opened) return;
    Session& s = *opened;
    const std::vector<size_t> moves = Moves(s);
    const bool textMode = Pick(4) == 0;
    if (moves.empty() && !textMode) return Leave(s);
    const bool cut = !textMode && Pick(2) == 0;
    if (textMode) {
      Leave(s);
      ProgramPage& page = Page(unit);
      ASSERT_TRUE(page.SetSelection(s.n, s.n + 1, -1, -1));
      std::vector<Network> networks;
      page.CopyNetworks(networks);
      lineClip_ = LineClipModel{unit.key, false, {}, s.sources, s.lines, {}};
      lineClip_.clip.payload = MakeNetworkTextPayload(Current().Program, unit.key, networks, L"\r\n", lineClip_.clip.text);
      log += "unit " + std::to_string(unit.key) + ": Text Mode copy of network " + std::to_string(s.n) + "\n";
    } else {
      const size_t i = AnyOf(moves);
      lineClip_ = CopyLines(s, i, i);
      log += "unit " + std::to_string(unit.key) + (cut ? ": cut" : ": copy") + " line " + std::to_string(i) +
             " of network " + std::to_string(s.n) + " [" + U(s.editor.Lines()[i]) + "]\n";
      if (cut) {
        s.editor.Erase(s.editor.LineStart(i), std::min(s.editor.LineEnd(i) + 1, s.editor.Text().size()));
        if (i + 1 == s.lines.size()) s.editor.Erase(s.editor.Text().size() - 1, s.editor.Text().size());
        s.lines.erase(s.lines.begin() + static_cast<std::ptrdiff_t>(i));
        ASSERT_NO_FATAL_FAILURE(Close(s, "line cut", log));
      } else {
        // Left as it is: a line kept as its characters that shows again alike from what it holds
        // goes on as its parts.
        ASSERT_NO_FATAL_FAILURE(Close(s, "left after a copy", log));
      }
    }
    const int meanwhile = Pick(6);
    if (meanwhile == 0) Rename(unit, log);
    if (meanwhile == 1) Swap(unit, log);
    if (meanwhile == 2) InsertRow(unit, log);
    if (meanwhile == 3) SaveAndOpen(log);
    UnitModel& into = cut ? unit : units_[static_cast<size_t>(Pick(static_cast<int>(units_.size())))];
    const int m = TargetNetwork(into);
    if (m < 0) return;
    Session target;
    if (!Open(into, m, target)) return Page(into).CloseStlEditor();
    if (textMode) {
      // The whole text pasted at the end, the NETWORK line taken out again: the lines follow, and
      // the blank line the text ends with.
      const size_t at = target.lines.size();
      target.editor.Type(target.editor.Text().size(), target.editor.Text().size(), L"\n");
      target.editor.Paste(target.editor.Text().size(), lineClip_.clip);
      target.editor.Erase(target.editor.LineStart(at), target.editor.LineStart(at + 1));
      const std::vector<int> map = Bring(target, lineClip_);
      const bool home = lineClip_.unit == into.key && !lineClip_.reopened;
      for (const EditedLine& line : lineClip_.lines) target.lines.push_back(BroughtLine(target, line, map, home));
      target.lines.emplace_back();
      ASSERT_NO_FATAL_FAILURE(Close(target, "Text Mode text pasted", log));
      return;
    }
    const size_t at = 1 + static_cast<size_t>(Pick(static_cast<int>(target.lines.size())));
    PasteLines(target, at, lineClip_);
    // Sometimes its destination is written anew right after the paste.
    if (Pick(2) == 0) WriteToken(target, at, 1, TypedFor(into, target.lines[at].op, L"112"));
    ASSERT_NO_FATAL_FAILURE(Close(target, "line pasted", log));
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
      std::vector<Token*> keptTokens;  // the token of a kept line each operand is, or none
      for (LineModel& line : next[static_cast<size_t>(hit.Network)].lines) {
        for (size_t k = 0; k < line.refs.size(); ++k) {
          places.push_back(&line.refs[k]);
          keptTokens.push_back(line.kept ? &line.kept->line.tokens[k + (line.kept->firstIsOp ? 1 : 0)] : nullptr);
        }
      }
      ASSERT_EQ(places.size(), after.size()) << log;
      for (size_t k = 0; k < after.size(); ++k) {
        if (before[k] == after[k]) continue;
        *places[k] = TypedText(hitUnit, replace);
        if (keptTokens[k] != nullptr) *keptTokens[k] = Token{replace, std::vector<int>(replace.size(), -1)};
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
      // A network that converts loses its blank lines, and what its lines kept of their characters.
      for (size_t n = 0; n < unit.Now().size(); ++n) {
        NetworkModel& network = unit.Now()[n];
        std::erase_if(network.lines, [](const LineModel& line) { return line.op.empty() && line.refs.empty(); });
        if (Page(unit).Networks()[n].Kind != kNetworkStl) {
          for (LineModel& line : network.lines) line.kept.reset();
        }
      }
    }
  }

  // The project saved and opened again: every few steps, and as a step of its own.
 public:
  void SaveAndOpen(std::string& log) {
    log += "save and open\n";
    const std::wstring path = platform::FromUtf8Lossy(dir_.File("model.lqw"));
    std::vector<std::vector<Network>> before;
    for (const UnitModel& unit : units_) before.push_back(Page(unit).Networks());
    SaveProjectFile(path);
    OpenProjectAsCurrent(path);
    // Every network comes back as it was: each line's characters, separators and holds.
    for (size_t u = 0; u < units_.size(); ++u) {
      const std::vector<Network>& after = Page(units_[u]).Networks();
      ASSERT_EQ(after.size(), before[u].size()) << log;
      for (size_t n = 0; n < after.size(); ++n) {
        if (after[n] == before[u][n]) continue;
        std::vector<std::wstring> was;
        std::vector<std::wstring> now;
        StlLinesToText(was, before[u][n].Lines);
        StlLinesToText(now, after[n].Lines);
        FAIL() << Where(units_[u], n) << " changed by the file: " << U(Joined(was)) << " -> " << U(Joined(now)) << "\n"
               << log;
      }
    }
    for (UnitModel& unit : units_) unit.ClearHistory();
    clip_.unit = -1;  // no page remembers what the clipboard holds
    lineClip_.reopened = true;
  }

 private:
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
  LineClipModel lineClip_;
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
      if (step % 10 == 5) {
        ASSERT_NO_FATAL_FAILURE(model.SaveAndOpen(log));
        ASSERT_NO_FATAL_FAILURE(model.Check(log));
      }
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
