// The same keys give the same program whether or not the statement-list editor was closed between
// them. Random key sequences on random lines of a unit's network with local variables and global
// symbols (an operand glued to its instruction or its neighbour and separated again, lines split
// and joined, a letter of an operand typed wrong and typed back, tokens and lines typed again as
// they show, copy, cut and paste of tokens, pieces and lines within the unit and into another unit,
// a drag, the editor's own Undo and Redo, and Edit > Undo and Redo of what was typed), with edits
// of the tables between them (variables renamed by typing, two names swapped by halves, rows
// inserted and deleted, a global symbol renamed) and switches of the addressing, run twice on two
// copies of one project:
// - once with the keys in one opening of the editor, closed only where a table edit or a paste
//   into the other unit closes it;
// - once more with the same keys and, at random points between them, the editor closed and opened
//   again, the project saved and opened again, or the workbench started again (a new environment
//   opening the saved file). Edit > Undo of what was typed is the editor's Undo in the first run
//   and the page's in the second, where the editor was closed before and after it.
// Wherever both runs have the editor closed, and at the end, the lines show alike (red or not),
// every stored operand holds alike (its mark included), and Compile All makes the same image or
// refuses both, also once each run deleted the lines it shows red; with
// ORVISTO_EQUIVALENCE_STRICT=1, the characters of every token also come from the same operands
// (what the keys after them would read them as). The test knows no rule of what a line holds: it only compares the two ways of
// reaching the same keys.
//
// The keys are given by what they stand at (a line, a token of it, a character of the token), not
// by a column. A line that reads is shown in its normal form once the editor closes: after each
// step the separators of the unit's lines are typed as the normal form writes them, and the second
// run closes the editor only where closing it shows every line that reads as the editor shows it
// (its operands as the addressing shows them, a name with its "#", an address whole), so that the
// keys after it land alike in both runs. A copy is pasted before the project could be opened again
// (a copy made before File > Open pastes red, as it should).
//
// ORVISTO_EQUIVALENCE_SEQUENCES sets how many sequences each PLC type runs, ORVISTO_EQUIVALENCE_SEED
// the seed of the first; ORVISTO_EQUIVALENCE_KEEP ("3,7:0+2,12": compounds 3 and 12, and steps 0
// and 2 of compound 7) replays only those steps of each sequence, printing every step and what the
// editor shows after it; ORVISTO_EQUIVALENCE_ALL goes on after a difference. A difference is made
// as small as the test can make it in ORVISTO_EQUIVALENCE_SHRINK seconds (120 unless set; 0: not
// at all) and printed with its seed and the steps that are left.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/env/data_type.h"
#include "core/env/language.h"
#include "core/env/operand_binding.h"
#include "core/program/online_cache.h"
#include "core/program/program_page.h"
#include "core/program/stl_painter.h"
#include "core/program/stl_line.h"
#include "core/program/stl_text_tags.h"
#include "core/project/local_var_table.h"
#include "core/project/operand_names.h"
#include "core/project/project_file.h"
#include "core/project/stl_text_clip.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "support/shipped_catalog.h"
#include "support/test_budget.h"
#include "support/test_paths.h"
#include "tagged_stl_editor.h"
#include "unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;

std::string Printable(std::wstring_view text) {
  std::wstring shown(text);
  for (wchar_t& c : shown) {
    if (c == kOperandBindingMark) c = L'|';
  }
  return platform::ToUtf8Lossy(shown);
}

std::string UnitName(int key) { return key == kMain ? "MAIN" : "SBR_0"; }

// ---- What the keys stand at

// A place in the editor's text: a line's start or end, or a token of a line (StlTokenSpans) and a
// character of it.
struct Place {
  enum Anchor : uint8_t { kLineStart, kLineEnd, kTokenStart, kTokenEnd };
  Anchor anchor = kLineStart;
  int line = 0;
  int token = 0;
  int offset = 0;  // characters after the token's start
};

Place LineStart(int line) { return {Place::kLineStart, line, 0, 0}; }
Place LineEnd(int line) { return {Place::kLineEnd, line, 0, 0}; }
Place TokenStart(int line, int token, int offset = 0) { return {Place::kTokenStart, line, token, offset}; }
Place TokenEnd(int line, int token) { return {Place::kTokenEnd, line, token, 0}; }

std::string Describe(const Place& place) {
  const std::string line = "line " + std::to_string(place.line);
  const std::string token = line + " token " + std::to_string(place.token);
  switch (place.anchor) {
    case Place::kLineStart: return line + " start";
    case Place::kLineEnd: return line + " end";
    case Place::kTokenStart: return token + (place.offset == 0 ? "" : " +" + std::to_string(place.offset));
    case Place::kTokenEnd: return token + " end";
  }
  return "";
}

// Where the place stands in the text; npos where its line or token is not there.
size_t Resolve(std::wstring_view text, const Place& place) {
  size_t start = 0;
  for (int i = 0; i < place.line; ++i) {
    start = text.find(L'\n', start);
    if (start == std::wstring_view::npos) return start;
    ++start;
  }
  const size_t end = std::min(text.find(L'\n', start), text.size());
  if (place.anchor == Place::kLineStart) return start;
  if (place.anchor == Place::kLineEnd) return end;
  const std::vector<StlTokenSpan> spans = StlTokenSpans(text.substr(start, end - start));
  if (place.token < 0 || static_cast<size_t>(place.token) >= spans.size()) return std::wstring_view::npos;
  const StlTokenSpan& span = spans[static_cast<size_t>(place.token)];
  if (place.anchor == Place::kTokenEnd) return start + span.End;
  if (place.offset < 0 || static_cast<size_t>(place.offset) > span.End - span.Start) return std::wstring_view::npos;
  return start + span.Start + static_cast<size_t>(place.offset);
}

// ---- The steps

struct Op {
  enum Kind : uint8_t {
    // Keys in the unit's editor, opened where it is not (closing another unit's editor first).
    kType,  // `text` typed over [from, to), a key at a time
    kCopy,  // [from, to) copied
    kCut,
    kPaste,  // what was copied or cut last pasted over [from, to)
    // Every separator of the unit's lines typed as the normal form writes it (none before the
    // first token and after the last), as the second run shows a line that reads once the editor
    // was closed: the keys after it then land alike in both runs. Made at the end of every
    // compound of keys.
    kTidy,
    kUndo,   // Ctrl+Z, Ctrl+Y
    kRedo,
    // Edit > Undo and Redo of what is typed from kMark on: the editor's Undo back to where it was
    // at the mark in the first run; in the second, the editor closed at the mark and at the undo,
    // and the page's Undo.
    kMark,
    kUndoMarked,
    kRedoMarked,
    // Edits of the tables and the addressing, the editor closed first in both runs.
    kRename,  // row `row` of the unit's variables named `text` by typing
    kInsertRow,
    kDeleteRow,
    kRenameSymbol,  // row `row` of the global symbols named `text`
    kAddressing,    // symbolic <-> absolute
    // The second run only.
    kReopen,      // the editor closed (and opened again by the next key)
    kSaveAndOpen,  // the project saved and opened again
    kRestart,     // the project saved, the workbench started again and the file opened
  };
  Kind kind = kType;
  int unit = kMain;
  Place from = {};
  Place to = {};
  std::wstring text = {};
  int row = 0;
};

std::string Quoted(const std::wstring& text) {
  std::string out = "\"";
  for (const wchar_t c : text) out += c == L'\n' ? std::string("\\n") : Printable(std::wstring(1, c));
  return out + "\"";
}

std::string Describe(const Op& op) {
  const std::string unit = UnitName(op.unit) + ": ";
  const auto range = [&] {
    const std::string from = Describe(op.from);
    const std::string to = Describe(op.to);
    return from == to ? "at " + from : from + " .. " + to;
  };
  switch (op.kind) {
    case Op::kType:
      if (op.text.empty()) return unit + "delete " + range();
      return unit + "type " + Quoted(op.text) + " " + range();
    case Op::kCopy: return unit + "copy " + range();
    case Op::kCut: return unit + "cut " + range();
    case Op::kPaste: return unit + "paste " + range();
    case Op::kTidy: return unit + "(separators typed as the normal form writes them)";
    case Op::kUndo: return unit + "Ctrl+Z";
    case Op::kRedo: return unit + "Ctrl+Y";
    case Op::kMark: return unit + "(second run: editor closed) what follows, until Edit > Undo:";
    case Op::kUndoMarked: return unit + "Edit > Undo of it (first run: Ctrl+Z back to there; second: editor closed, Edit > Undo)";
    case Op::kRedoMarked: return unit + "Edit > Redo";
    case Op::kRename: return unit + "row " + std::to_string(op.row) + " named " + Quoted(op.text);
    case Op::kInsertRow: return unit + "row inserted at " + std::to_string(op.row);
    case Op::kDeleteRow: return unit + "row " + std::to_string(op.row) + " deleted";
    case Op::kRenameSymbol: return "global symbol " + std::to_string(op.row) + " named " + Quoted(op.text);
    case Op::kAddressing: return "addressing switched";
    case Op::kReopen: return "[second run: editor closed]";
    case Op::kSaveAndOpen: return "[second run: project saved and opened again]";
    case Op::kRestart: return "[second run: project saved, workbench started again, file opened]";
  }
  return "";
}


// Steps the second run never puts an opening, a save or a start between.
using Compound = std::vector<Op>;

// ---- What the runs are compared by

using Facts = std::vector<std::string>;

// Whether the runs are compared by where the characters of each token came from too.
bool Strict() {
  const char* strict = std::getenv("ORVISTO_EQUIVALENCE_STRICT");
  return strict != nullptr && std::string(strict) == "1";
}

// Where a character of the editor came from, as the editor's tags tell it.
std::string OriginOf(const StlTextOrigins& origins, StlCharTag tag) {
  if (tag == kUntagged) return "typed";
  if (tag == kStlTagLost) return "lost";
  if (const std::wstring* operand = origins.Operand(tag)) return Printable(*operand);
  const StlLine* line = origins.Find(StlTagEntry(tag));
  if (line == nullptr) return "nothing";
  if (const uint32_t part = StlTagPart(tag); IsStlTypedInTokenPart(part)) {
    const uint32_t token = StlTypedInTokenOf(part);
    if (token == 0) return "typed in place of " + (line->MnemonicHold.empty() ? "an instruction" : Printable(line->MnemonicHold));
    return token - 1 < line->Operands.size() ? "typed in place of " + Printable(line->Operands[token - 1]) : "nothing";
  }
  std::string operands;
  for (const std::wstring& operand : line->Operands) operands += (operands.empty() ? "" : ", ") + Printable(operand);
  switch (StlTagPart(tag)) {
    case 0: return "instruction";
    case kStlTypedInPlacePart: return "typed in place of (" + operands + ")";
    case kStlTypedOverPart: return "typed over (" + operands + ")";
    default: return "part " + std::to_string(StlTagPart(tag)) + " of (" + operands + ")";
  }
}

std::string ImageText(const BinaryImage& image) {
  std::string out;
  char word[16];
  const auto words = [&](const std::vector<uint32_t>& values) {
    for (const uint32_t value : values) {
      std::snprintf(word, sizeof word, " %08x", value);
      out += word;
    }
  };
  for (const auto& [key, values] : image.ProgramInstructions) {
    out += " [" + UnitName(key) + "]";
    words(values);
  }
  for (const auto& [key, values] : image.ProgramArguments) {
    out += " [arguments " + UnitName(key) + "]";
    words(values);
  }
  out += " [constants]";
  words(image.ProgramConsts);
  return out;
}

// Which lines of the unit's network the page shows red, as it paints them with the editor closed.
std::vector<bool> RedLines(int key, int network) {
  const ProgramPage& page = CurrentProject().Program.GetProgramPage(key);
  std::vector<bool> red;
  for (const StlLine& line : page.Networks()[static_cast<size_t>(network)].Lines) {
    StlLineView view;
    OnlineCacheSnapshot offline;
    BuildStlLineView(line, page.ViewState, offline, view);
    red.push_back(testsupport::MarksError(view.Runs));
  }
  return red;
}

// The program as the editor and Compile All see it: each line as the editor shows it (and whether
// the page shows it red), where the characters of each of its tokens came from, each line's
// operands as the page stores them, and the image Compile All makes, or that it refuses the
// program.
Facts Observe() {
  Facts facts;
  for (const int key : {kMain, kSbr0}) {
    ProgramPage& page = CurrentProject().Program.GetProgramPage(key);
    for (int n = 0; n < page.NetworkCount(); ++n) {
      const std::string at = UnitName(key) + " network " + std::to_string(n) + " line ";
      TaggedStlEditor editor;
      if (!editor.Open(key, n)) {
        facts.push_back(at + "-: no editor opens");
        page.CloseStlEditor();
        continue;
      }
      const StlTextOrigins& origins = page.UndoLog.TextOrigins;
      const std::vector<std::wstring> lines = editor.Lines();
      const std::vector<bool> red = RedLines(key, n);
      size_t start = 0;
      for (size_t i = 0; i < lines.size(); ++i) {
        std::string fact = at + std::to_string(i) + " shows [" + Printable(lines[i]) + "]";
        if (i < red.size() && red[i]) fact += " red";
        for (const StlTokenSpan& span : StlTokenSpans(lines[i])) {
          if (!Strict()) break;
          std::string from;
          std::string last;
          for (size_t c = start + span.Start; c < start + span.End; ++c) {
            const std::string origin = OriginOf(origins, editor.Tags()[c]);
            if (origin != last) from += (from.empty() ? "" : " + ") + origin;
            last = origin;
          }
          fact += " {" + from + "}";
        }
        facts.push_back(fact);
        start += lines[i].size() + 1;
      }
      editor.Leave();
      const std::vector<StlLine>& stored = page.Networks()[static_cast<size_t>(n)].Lines;
      for (size_t i = 0; i < stored.size(); ++i) {
        std::string operands;
        for (const std::wstring& operand : stored[i].Operands) operands += " [" + Printable(operand) + "]";
        facts.push_back(at + std::to_string(i) + " holds" + operands);
      }
    }
  }
  const Compiled compiled = CompileProgram();
  facts.push_back(compiled.total != 0 ? std::string("Compile All refuses the program")
                                      : "Compile All makes" + ImageText(compiled.image));
  return facts;
}

// The text of an editor cut into lines and tokens.
struct View {
  std::vector<std::wstring> lines;
  std::vector<std::vector<StlTokenSpan>> tokens;

  explicit View(const std::wstring& text) {
    lines.emplace_back();
    for (const wchar_t c : text) {
      if (c == L'\n') {
        lines.emplace_back();
      } else {
        lines.back() += c;
      }
    }
    for (const std::wstring& line : lines) tokens.push_back(StlTokenSpans(line));
  }
  int Lines() const { return static_cast<int>(lines.size()); }
  int Tokens(int line) const { return static_cast<int>(tokens[static_cast<size_t>(line)].size()); }
  std::wstring Token(int line, int k) const {
    const StlTokenSpan& span = tokens[static_cast<size_t>(line)][static_cast<size_t>(k)];
    return lines[static_cast<size_t>(line)].substr(span.Start, span.End - span.Start);
  }
  std::wstring Between(int line, int from, int to) const {  // tokens from..to with what is between them
    const std::vector<StlTokenSpan>& spans = tokens[static_cast<size_t>(line)];
    const size_t start = spans[static_cast<size_t>(from)].Start;
    return lines[static_cast<size_t>(line)].substr(start, spans[static_cast<size_t>(to)].End - start);
  }
};

// The separator the normal form writes after token k of a line: two blanks after the
// instruction, a comma and a blank after an operand.
std::wstring NormalSeparator(int k) { return k == 0 ? L"  " : L", "; }

// ---- A run

class StlReopenEquivalenceTest;

// What became of a step in a run: made; left out by both runs (the second run's closing of the
// editor where closing it would show a line that reads otherwise than the editor shows it, and
// what goes with it); or not made, for a place it names is not there (where steps were left out
// of a sequence), which ends its compound.
enum class Made : uint8_t { kYes, kLeftOut, kNo };

// One run of a sequence on its copy of the starting project. Each point where the editor is closed
// in both runs (before an edit of the tables, where another unit's editor opens, at the end) is
// observed.
class SequenceRun {
 public:
  struct Observed {
    Facts facts;
    std::string where;  // after which step
  };

  SequenceRun(StlReopenEquivalenceTest& test, bool second);

  // Makes the step. The first run leaves out the second run's closing of the editor (kReopen,
  // kSaveAndOpen, kRestart, kMark, and the Edit > Redo of what was taken back by closing it) where
  // closing it would show a line that reads otherwise than the editor shows it (Stable); the second
  // run leaves out those the first left out (LeaveOut).
  Made Apply(const Op& op);
  void LeaveOut(const Op& op);
  // The editor closed, and the end observed.
  void Finish();
  // A compound begins. What its steps copy is pasted within it: none is pasted after the second
  // run may have opened the project again. Its Ctrl+Z takes back only what it typed, and its
  // Ctrl+Y only what it took back: the second run may have closed the editor before it.
  void NewCompound() {
    clipped_ = false;
    undoFloor_ = open_ ? editor_.UndoSteps() : 0;
    undoneHere_ = 0;
  }

  // The unit's editor, opened where it is not.
  TaggedStlEditor& EditorOf(int key);
  // Whether closing the editor now would show every line that reads as the editor shows it (a line
  // that reads is shown in its normal form once the editor closes: its operands as the addressing
  // shows them, a name with its "#", an address whole), so that the keys after it land alike
  // whether or not the editor was closed. A line that does not read is no reason: it comes back as
  // it was.
  bool Stable() const;
  // The open editor's lines, for a step printed; empty while it is closed.
  std::string Shown() const {
    if (!open_) {
      // The lines as the page keeps them: each one's instruction and operands.
      if (lastKey_ < 0) return "";
      std::string kept;
      for (const StlLine& line : CurrentProject().Program.GetProgramPage(lastKey_).Networks()[0].Lines) {
        kept += "[" + Printable(line.Mnemonic);
        for (const std::wstring& operand : line.Operands) kept += " | " + Printable(operand);
        kept += "]";
      }
      return UnitName(lastKey_) + " kept as " + kept;
    }
    std::string shown;
    for (const std::wstring& line : editor_.Lines()) shown += "[" + Printable(line) + "]";
    return UnitName(openKey_) + " " + shown;
  }

  std::vector<Observed> observed;
  std::string step;  // the step being made, for what is observed after it

 private:
  bool Range(const TaggedStlEditor& editor, const Op& op, size_t& from, size_t& to) const {
    from = Resolve(editor.Text(), op.from);
    to = Resolve(editor.Text(), op.to);
    return from != std::wstring::npos && to != std::wstring::npos && from <= to;
  }
  // The editor closed where it is open, in both runs: what both runs then hold is observed.
  void CloseInBoth() {
    if (open_) editor_.Close();
    open_ = false;
  }
  void ObserveHere(std::string where) { observed.push_back({Observe(), std::move(where)}); }
  // The editor closed by the second run alone; whether that changed its network.
  bool CloseHere() {
    if (!open_) return false;
    open_ = false;
    return editor_.Close();
  }

  StlReopenEquivalenceTest& test_;
  bool second_;
  bool symbolic_ = true;
  TaggedStlEditor editor_;
  bool open_ = false;
  int openKey_ = -1;
  int lastKey_ = -1;  // the unit of the last keys
  TaggedStlEditor::Clip clip_;
  bool clipped_ = false;
  size_t mark_ = 0;
  bool markClosed_ = false;  // the second run closed the editor at the mark
  bool markMade_ = false;    // the first run: the second run closes the editor at the mark
  bool redoStable_ = false;  // the first run may redo what it took back: it was stable
  int undone_ = 0;
  size_t undoFloor_ = 0;
  int undoneHere_ = 0;
};

// ---- The test

// Sequences each PLC type runs by default, the same on every machine, so that every run tries the
// same seeds; ORVISTO_EQUIVALENCE_SEQUENCES sets another number. They are shared out among the
// blocks of the type's test; each block starts by loading the catalog and writing the starting
// project, so the blocks are few: enough to spread the test over the shards.
constexpr int kDefaultSequencesPerType = 1000;
constexpr int kBlocks = 5;

int EnvNumber(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : otherwise;
}

class StlReopenEquivalenceTest : public UnitOperandsFixture,
                                 public ::testing::WithParamInterface<std::tuple<std::string, int>> {
 public:
  // The project file both runs start from, a copy each.
  void MakeStartingProject(const std::string& type, int language);
  // A copy of the starting project made current: the project the file opens to, kept after the
  // first opening in each start of the workbench. What the type gives the project (its libraries),
  // which no step changes, stays; so do the tables no step edits where they are still as they
  // started (copying the status chart's thousand rows costs more than comparing them).
  void StartRun() {
    Shipped().Env().Config.SymbolicAddr = 1;
    if (startedIn_ != starts_) {
      OpenProjectAsCurrent(platform::FromUtf8Lossy(dir_.File("start.lqw")));
      ASSERT_EQ(Current().Program.ViewMode, kViewModeStl);
      start_ = Current();
      startedIn_ = starts_;
      return;
    }
    Project& project = Current();
    const auto restore = [](auto& table, const auto& start) {
      if (!(table == start)) table = start;
    };
    restore(project.Symbols, start_.Symbols);
    project.Program = start_.Program;
    restore(project.DataBlocks, start_.DataBlocks);
    restore(project.SystemBlocks, start_.SystemBlocks);
    restore(project.StatusChart, start_.StatusChart);
  }
  // Where the second run saves the project, and opens it again.
  std::wstring RunPath() const { return platform::FromUtf8Lossy(dir_.File("run.lqw")); }
  // The workbench started again on the saved file, with the addressing it had.
  void Restart(bool symbolic) {
    NewProject(type_.c_str(), language_);
    ++starts_;
    Shipped().Env().Config.SymbolicAddr = symbolic ? 1 : 0;
    OpenProjectAsCurrent(RunPath());
  }
  void SetLanguage(int language) {
    language_ = language;
    SetCurrentLanguage(language);
  }
  void SwitchAddressing(bool symbolic) {
    Shipped().Env().Config.SymbolicAddr = symbolic ? 1 : 0;
    if (symbolic) {
      ShowProjectSymbols(Current());
    } else {
      ShowProjectAddresses(Current());
    }
  }

 private:
  std::string type_;
  int language_ = kLanguageEnglish;
  testsupport::TempDir dir_;
  int starts_ = 0;  // the workbench started again so often
  int startedIn_ = -1;
  Project start_;
};

SequenceRun::SequenceRun(StlReopenEquivalenceTest& test, bool second) : test_(test), second_(second) { test_.StartRun(); }

TaggedStlEditor& SequenceRun::EditorOf(int key) {
  // Keys in another unit than the last: its editor closes in both runs.
  if (lastKey_ >= 0 && lastKey_ != key) {
    CloseInBoth();
    ObserveHere("before keys in " + UnitName(key));
  }
  lastKey_ = key;
  if (!open_) {
    undoFloor_ = 0;
    open_ = editor_.Open(key, 0);
    openKey_ = key;
    EXPECT_TRUE(open_) << UnitName(key) << " opens no statement-list editor";
  }
  return editor_;
}

bool SequenceRun::Stable() const {
  if (!open_) return true;
  const std::vector<StlLine> lines = ReadTaggedStlText(CurrentProject(), openKey_, editor_.Text(), editor_.Tags());
  const View view(editor_.Text());
  if (lines.size() != view.lines.size()) return false;
  const int page = CurrentProject().Program.GetProgramPage(openKey_).ViewState.PageId;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::wstring shown;
    FormatStlLine(lines[i], shown);
    if (shown != view.lines[i] && StlLineReads(lines[i], page)) return false;
  }
  return true;
}

void SequenceRun::LeaveOut(const Op& op) {
  if (op.kind != Op::kMark) return;
  // Edit > Undo goes back to the mark in the editor, as in the first run.
  mark_ = open_ && openKey_ == op.unit ? editor_.UndoSteps() : 0;
  markClosed_ = false;
  undone_ = 0;
}

Made SequenceRun::Apply(const Op& op) {
  step = Describe(op);
  size_t from = 0;
  size_t to = 0;
  const auto rows = [&] { return static_cast<int>(CurrentProject().Program.GetProgramPage(op.unit).LocalVars.size()); };
  SymbolTable& symbols = CurrentProject().Symbols;
  switch (op.kind) {
    case Op::kType:
    case Op::kCopy:
    case Op::kCut:
    case Op::kPaste: {
      TaggedStlEditor& editor = EditorOf(op.unit);
      if (!Range(editor, op, from, to) || (op.kind == Op::kPaste && !clipped_)) return Made::kNo;
      if (op.kind == Op::kType) editor.Type(from, to, op.text);
      if (op.kind == Op::kCopy) clip_ = editor.Copy(from, to);
      if (op.kind == Op::kCut) clip_ = editor.Cut(from, to);
      if (op.kind == Op::kPaste) editor.Paste(from, to, clip_);
      clipped_ = clipped_ || op.kind == Op::kCopy || op.kind == Op::kCut;
      return Made::kYes;
    }
    case Op::kTidy: {
      TaggedStlEditor& editor = EditorOf(op.unit);
      for (bool tidy = false; !tidy;) {
        tidy = true;
        const View view(editor.Text());
        for (int line = 0; line < view.Lines() && tidy; ++line) {
          const std::vector<StlTokenSpan>& spans = view.tokens[static_cast<size_t>(line)];
          const size_t start = Resolve(editor.Text(), LineStart(line));
          const size_t end = Resolve(editor.Text(), LineEnd(line));
          // Runs of separators and what each should be, first to last.
          std::vector<std::tuple<size_t, size_t, std::wstring>> gaps;
          size_t at = start;
          for (size_t k = 0; k < spans.size(); ++k) {
            gaps.emplace_back(at, start + spans[k].Start, k == 0 ? L"" : NormalSeparator(static_cast<int>(k) - 1));
            at = start + spans[k].End;
          }
          gaps.emplace_back(at, end, L"");
          for (const auto& [first, last, normal] : gaps) {
            if (editor.Text().compare(first, last - first, normal) == 0) continue;
            editor.Type(first, last, normal);
            tidy = false;
            break;
          }
        }
      }
      return Made::kYes;
    }
    case Op::kUndo:
      if (EditorOf(op.unit).UndoSteps() <= undoFloor_ || !editor_.Undo()) return Made::kNo;
      ++undoneHere_;
      return Made::kYes;
    case Op::kRedo:
      if (undoneHere_ == 0 || !EditorOf(op.unit).Redo()) return Made::kNo;
      --undoneHere_;
      return Made::kYes;
    case Op::kMark:
      if (!second_) {
        // The second run closes the editor here only where that shows what the editor shows.
        markMade_ = Stable();
        LeaveOut(op);
        return markMade_ ? Made::kYes : Made::kLeftOut;
      }
      CloseHere();
      markClosed_ = true;
      undone_ = 0;
      return Made::kYes;
    case Op::kUndoMarked:
      if (markClosed_) {
        undone_ = CloseHere() && CurrentProject().Program.GetProgramPage(op.unit).Undo() ? 1 : 0;
        return Made::kYes;
      }
      // The second run, which closed the editor at the mark, closes it here too: what Edit > Redo
      // gives back then shows as what it took back showed only where that was stable.
      redoStable_ = Stable();
      while (EditorOf(op.unit).UndoSteps() > mark_ && editor_.Undo()) ++undone_;
      return Made::kYes;
    case Op::kRedoMarked:
      if (markClosed_) {
        if (undone_ != 0) CurrentProject().Program.GetProgramPage(op.unit).Redo();
        return Made::kYes;
      }
      if (!second_ && markMade_ && !redoStable_) return Made::kLeftOut;
      for (int i = 0; i < undone_; ++i) EditorOf(op.unit).Redo();
      return Made::kYes;
    case Op::kRename:
    case Op::kDeleteRow:
      if (op.row >= rows()) return Made::kNo;
      if (op.kind == Op::kDeleteRow && !CanDeleteLocalVars(op.unit, op.row, op.row + 1)) return Made::kNo;
      CloseInBoth();
      if (op.kind == Op::kRename) {
        SetLocalVarName(symbols, op.unit, op.row, op.text);
      } else {
        DeleteLocalVars(symbols, op.unit, op.row, op.row + 1);
      }
      ObserveHere("after " + step);
      return Made::kYes;
    case Op::kInsertRow:
      if (op.row > rows() || !CanInsertLocalVar(symbols, op.unit, op.row)) return Made::kNo;
      CloseInBoth();
      InsertLocalVar(symbols, op.unit, op.row);
      ObserveHere("after " + step);
      return Made::kYes;
    case Op::kRenameSymbol: {
      if (symbols.Working.empty()) return Made::kNo;
      const int page = symbols.Working.begin()->first;
      if (op.row >= static_cast<int>(symbols.Working.begin()->second.Rows.size())) return Made::kNo;
      CloseInBoth();
      {
        const SymbolEditScope scope(CurrentProject());
        SetSymbolEntryName(symbols, page, op.row, op.text);
      }
      ObserveHere("after " + step);
      return Made::kYes;
    }
    case Op::kAddressing:
      CloseInBoth();
      symbolic_ = !symbolic_;
      test_.SwitchAddressing(symbolic_);
      ObserveHere("after " + step);
      return Made::kYes;
    case Op::kReopen:
    case Op::kSaveAndOpen:
    case Op::kRestart:
      if (!second_) return Stable() ? Made::kYes : Made::kLeftOut;
      CloseHere();
      if (op.kind == Op::kReopen) return Made::kYes;
      SaveProjectFile(test_.RunPath());
      if (op.kind == Op::kSaveAndOpen) {
        OpenProjectAsCurrent(test_.RunPath());
      } else {
        test_.Restart(symbolic_);
      }
      return Made::kYes;
  }
  return Made::kNo;
}

void SequenceRun::Finish() {
  CloseInBoth();
  ObserveHere("at the end");
  // What Compile All makes of the lines that are not red, each run deleting those it shows red.
  for (const int key : {kMain, kSbr0}) {
    const std::vector<bool> red = RedLines(key, 0);
    if (std::find(red.begin(), red.end(), true) == red.end()) continue;
    TaggedStlEditor editor;
    ASSERT_TRUE(editor.Open(key, 0));
    for (size_t i = red.size(); i-- > 0;) {
      if (!red[i]) continue;
      const int line = static_cast<int>(i);
      const std::wstring& text = editor.Text();
      const size_t end = Resolve(text, LineStart(line + 1));
      const size_t start = end != std::wstring::npos || line == 0 ? Resolve(text, LineStart(line))
                                                                   : Resolve(text, LineEnd(line - 1));
      editor.Erase(start, end != std::wstring::npos ? end : text.size());
    }
    editor.Close();
  }
  ObserveHere("at the end, once the lines shown red were deleted");
}

// ---- Making up a sequence

// What the user comes back to: a gap typed again where it was deleted, a letter typed back, two
// lines joined again where they were split, the second half of a swap of names.
struct Pending {
  enum Kind : uint8_t { kSeparate, kTypeBack, kJoin, kFinishSwap } kind;
  int unit;
  int line;
  int token;
  int offset;
  std::wstring expect;  // what the token (kJoin: the line) shows while the step still fits
  std::wstring text;    // what is typed (kFinishSwap: the name)
};

class Generator {
 public:
  Generator(unsigned seed, SequenceRun& run, int focus, bool fx)
      : random_(seed), run_(run), focus_(focus), other_(focus == kMain ? kSbr0 : kMain), fx_(fx) {}

  std::vector<Compound> Make() {
    const int compounds = 6 + Pick(15);
    for (int i = 0; i < compounds; ++i) {
      out_.emplace_back();
      made_.emplace_back();
      run_.NewCompound();
      const int choice = Pick(100);
      if (choice < 70) {
        Keys();
      } else if (choice < 76) {
        Marked();
      } else if (choice < 80) {
        Across();
      } else if (choice < 94) {
        Tables();
      } else {
        Emit({Op::kAddressing});
      }
      if (::testing::Test::HasFatalFailure()) return out_;
      if (out_.back().empty()) {
        out_.pop_back();
        made_.pop_back();
      }
      // Where the second run closes the editor, saves, or starts again.
      if (Pick(100) < 40 && run_.Stable()) {
        const int kind = Pick(40);
        out_.emplace_back();
        made_.emplace_back();
        Emit({kind < 29 ? Op::kReopen : kind < 39 ? Op::kSaveAndOpen : Op::kRestart});
      }
    }
    return out_;
  }
  const std::vector<std::vector<Made>>& MadeInFirstRun() const { return made_; }

 private:
  int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
  View Look(int key) { return View(run_.EditorOf(key).Text()); }

  void Emit(Op op) {
    const Made made = run_.Apply(op);
    ASSERT_NE(made, Made::kNo) << "a step made up that cannot be made: " << Describe(op);
    out_.back().push_back(std::move(op));
    made_.back().push_back(made);
  }
  void Type(int unit, Place from, Place to, std::wstring text) { Emit({Op::kType, unit, from, to, std::move(text)}); }

  // A line and a token of it at random, in a line with at least `least` tokens; false when none
  // has.
  bool PickToken(const View& view, int least, int& line, int& token) {
    std::vector<int> lines;
    for (int i = 0; i < view.Lines(); ++i) {
      if (view.Tokens(i) >= least) lines.push_back(i);
    }
    if (lines.empty()) return false;
    line = lines[static_cast<size_t>(Pick(static_cast<int>(lines.size())))];
    token = Pick(view.Tokens(line) - least + 1);
    return true;
  }
  // Mostly an operand.
  bool PickOperand(const View& view, int& line, int& token) {
    if (Pick(5) != 0 && PickToken(view, 2, line, token)) {
      token = 1 + Pick(view.Tokens(line) - 1);
      return true;
    }
    return PickToken(view, 1, line, token);
  }

  // ---- Keys in the unit's editor

  void Keys() {
    if (!pending_.empty() && Pick(2) == 0 && ComeBack()) return Tidy();
    bool made = false;
    switch (Pick(12)) {
      case 0:
      case 1: made = Glue(true); break;
      case 2: made = Separate(); break;
      case 3: made = Split(true); break;
      case 4: made = Join(); break;
      case 5:
      case 6: made = Typo(true); break;
      case 7: made = Retype(); break;
      case 8: made = CopyPaste(false); break;
      case 9: made = CopyPaste(true); break;
      case 10: made = CopyLines(false); break;
      default: made = UndoRedo(); break;
    }
    if (!made) Retype();
    Tidy();
  }

  void Tidy() { Emit({Op::kTidy, focus_}); }

  // The gap after a token deleted: the token glued to the next one.
  bool Glue(bool remember) {
    const View view = Look(focus_);
    int line = 0;
    int k = 0;
    if (!PickToken(view, 2, line, k)) return false;
    if (Pick(2) == 0) k = 0;
    const std::wstring left = view.Token(line, k);
    const std::wstring gap = view.lines[static_cast<size_t>(line)].substr(
        view.tokens[static_cast<size_t>(line)][static_cast<size_t>(k)].End,
        view.tokens[static_cast<size_t>(line)][static_cast<size_t>(k) + 1].Start -
            view.tokens[static_cast<size_t>(line)][static_cast<size_t>(k)].End);
    Type(focus_, TokenEnd(line, k), TokenStart(line, k + 1), L"");
    if (remember) {
      Remember({Pending::kSeparate, focus_, line, k, static_cast<int>(left.size()), left + view.Token(line, k + 1), gap});
    }
    return true;
  }

  // A token cut in two by the separator of the normal form.
  bool Separate() {
    const View view = Look(focus_);
    int line = 0;
    int k = 0;
    if (!PickOperand(view, line, k) || view.Token(line, k).size() < 2) return false;
    const int at = 1 + Pick(static_cast<int>(view.Token(line, k).size()) - 1);
    Type(focus_, TokenStart(line, k, at), TokenStart(line, k, at), NormalSeparator(k));
    return true;
  }

  // A line end typed over the gap after a token, or inside a token.
  bool Split(bool remember) {
    const View view = Look(focus_);
    if (view.Lines() >= 10) return false;
    int line = 0;
    int k = 0;
    if (!PickToken(view, 1, line, k)) return false;
    const std::wstring token = view.Token(line, k);
    std::wstring gap;
    if (k + 1 < view.Tokens(line) && Pick(2) == 0) {
      gap = view.Between(line, k, k + 1).substr(token.size());
      gap = gap.substr(0, gap.size() - view.Token(line, k + 1).size());
      Type(focus_, TokenEnd(line, k), TokenStart(line, k + 1), L"\n");
    } else if (token.size() >= 2) {
      const int at = 1 + Pick(static_cast<int>(token.size()) - 1);
      Type(focus_, TokenStart(line, k, at), TokenStart(line, k, at), L"\n");
    } else {
      return false;
    }
    if (remember) Remember({Pending::kJoin, focus_, line, 0, 0, Look(focus_).lines[static_cast<size_t>(line)], gap});
    return true;
  }

  // The line end after a line deleted: glued, or with the separator of the normal form.
  bool Join() {
    const View view = Look(focus_);
    if (view.Lines() < 2) return false;
    const int line = Pick(view.Lines() - 1);
    const int tokens = view.Tokens(line);
    Type(focus_, LineEnd(line), LineStart(line + 1), Pick(5) < 2 || tokens == 0 ? L"" : NormalSeparator(tokens - 1));
    return true;
  }

  // A letter of a token typed wrong.
  bool Typo(bool remember) {
    const View view = Look(focus_);
    int line = 0;
    int k = 0;
    if (!PickOperand(view, line, k)) return false;
    const std::wstring token = view.Token(line, k);
    const int at = Pick(static_cast<int>(token.size()));
    // A letter no address begins with, in either type.
    wchar_t letter = Pick(2) == 0 ? L'g' : L'j';
    if (letter == token[static_cast<size_t>(at)]) letter = letter == L'g' ? L'j' : L'g';
    Type(focus_, TokenStart(line, k, at), TokenStart(line, k, at + 1), std::wstring(1, letter));
    if (remember) {
      std::wstring typed = token;
      typed[static_cast<size_t>(at)] = letter;
      Remember({Pending::kTypeBack, focus_, line, k, at, typed, token.substr(static_cast<size_t>(at), 1)});
    }
    return true;
  }

  // A token, two tokens with the gap between them, or a whole line, typed again as they show.
  bool Retype() {
    const View view = Look(focus_);
    int line = 0;
    int k = 0;
    if (!PickToken(view, 1, line, k)) {
      // Nothing left to type over: a line typed anew.
      Type(focus_, LineStart(0), LineStart(0), fx_ ? L"LD  X000" : L"LD  SM0.0");
      return true;
    }
    const int shape = Pick(8);
    if (shape == 0) {
      Type(focus_, LineStart(line), LineEnd(line), view.lines[static_cast<size_t>(line)]);
    } else if (shape == 1 && k + 1 < view.Tokens(line)) {
      Type(focus_, TokenStart(line, k), TokenEnd(line, k + 1), view.Between(line, k, k + 1));
    } else {
      Type(focus_, TokenStart(line, k), TokenEnd(line, k), view.Token(line, k));
    }
    return true;
  }

  // A token, or a piece of one, copied (or dragged: cut) over a token, over a piece of one, or
  // into one; a token 0 only over a token 0. A copy may see the editor closed and opened again
  // in the second run before it is pasted.
  bool CopyPaste(bool drag) {
    View view = Look(focus_);
    int line = 0;
    int k = 0;
    if (!PickToken(view, 1, line, k)) return false;
    if (drag && view.Tokens(line) < 2) return false;
    const int size = static_cast<int>(view.Token(line, k).size());
    const bool piece = size >= 2 && Pick(3) == 0;
    const int first = piece ? Pick(size - 1) : 0;
    const int last = piece ? first + 1 + Pick(size - first - 1) : size;
    if (piece && first == 0 && last == size) return false;
    Emit({drag ? Op::kCut : Op::kCopy, focus_, TokenStart(line, k, first), TokenStart(line, k, last)});
    if (!drag && !together_ && Pick(5) == 0 && run_.Stable()) Emit({Op::kReopen});
    view = Look(focus_);
    int to = 0;
    int m = 0;
    if (!PickToken(view, 1, to, m)) return true;
    const int shape = Pick(4);
    const int length = static_cast<int>(view.Token(to, m).size());
    if (shape == 0 && length >= 2) {
      const int at = 1 + Pick(length - 1);
      Emit({Op::kPaste, focus_, TokenStart(to, m, at), TokenStart(to, m, at)});
    } else if (shape == 1 && length >= 2) {
      const int at = Pick(length - 1);
      Emit({Op::kPaste, focus_, TokenStart(to, m, at), TokenStart(to, m, at + 1 + Pick(length - at - 1))});
    } else {
      if ((m == 0) != (k == 0) || piece) {
        m = k == 0 ? 0 : view.Tokens(to) > 1 ? 1 + Pick(view.Tokens(to) - 1) : -1;
        if (m < 0) return true;
      }
      Emit({Op::kPaste, focus_, TokenStart(to, m), TokenEnd(to, m)});
    }
    return true;
  }

  // Lines copied (or dragged) with their line end and pasted as lines of their own, in the unit
  // or in the other one.
  bool CopyLines(bool drag, int into = -1) {
    if (into < 0) into = focus_;
    View view = Look(focus_);
    const int lines = view.Lines();
    if (lines < 2 || lines >= 10) return false;
    const int first = Pick(lines);
    int last = std::min(lines - 1, first + Pick(2));
    if (first == 0 && last == lines - 1) last = first;
    // The line end after the last line, or before the first where the last ends the text.
    const bool before = last == lines - 1;
    Emit({drag ? Op::kCut : Op::kCopy, focus_, before ? LineEnd(first - 1) : LineStart(first),
          before ? LineEnd(last) : LineStart(last + 1)});
    if (!drag && into == focus_ && !together_ && Pick(5) == 0 && run_.Stable()) Emit({Op::kReopen});
    view = Look(into);
    const int at = Pick(view.Lines());
    Emit({Op::kPaste, into, before ? LineEnd(at) : LineStart(at), before ? LineEnd(at) : LineStart(at)});
    return true;
  }

  // A few edits, then some of them taken back with Ctrl+Z and some of those made again.
  bool UndoRedo() {
    const size_t before = run_.EditorOf(focus_).UndoSteps();
    together_ = true;
    for (int edits = 1 + Pick(3); edits > 0; --edits) SomeEdit();
    together_ = false;
    const int steps = static_cast<int>(run_.EditorOf(focus_).UndoSteps() - before);
    if (steps == 0) return true;
    const int undo = 1 + Pick(steps);
    for (int i = 0; i < undo; ++i) Emit({Op::kUndo, focus_});
    for (int redo = Pick(undo + 1); redo > 0; --redo) Emit({Op::kRedo, focus_});
    return true;
  }
  void SomeEdit() {
    bool made = false;
    switch (Pick(6)) {
      case 0: made = Glue(false); break;
      case 1: made = Split(false); break;
      case 2: made = Typo(false); break;
      case 3: made = CopyPaste(Pick(2) == 0); break;
      case 4: made = Join(); break;
      default: made = Separate(); break;
    }
    if (!made) Retype();
  }

  // Edit > Undo of a few edits, and sometimes Edit > Redo (where the second run may close the
  // editor before and after them).
  void Marked() {
    if (!run_.Stable()) return Keys();
    Emit({Op::kMark, focus_});
    together_ = true;
    for (int edits = 1 + Pick(3); edits > 0; --edits) SomeEdit();
    together_ = false;
    const bool redo = Pick(2) == 0 && run_.Stable();
    Emit({Op::kUndoMarked, focus_});
    if (redo) Emit({Op::kRedoMarked, focus_});
    Tidy();
  }

  // A token or lines copied in the unit and pasted into the other.
  void Across() {
    if (Pick(2) == 0 && CopyLines(false, other_)) return;
    const View view = Look(focus_);
    int line = 0;
    int k = 0;
    if (!PickOperand(view, line, k)) return;
    Emit({Op::kCopy, focus_, TokenStart(line, k), TokenEnd(line, k)});
    const View there = Look(other_);
    int to = 0;
    int m = 0;
    if (!PickToken(there, 2, to, m)) {
      Emit({Op::kPaste, other_, LineStart(0), LineStart(0)});
      return;
    }
    m = k == 0 ? 0 : 1 + Pick(there.Tokens(to) - 1);
    Emit({Op::kPaste, other_, TokenStart(to, m), TokenEnd(to, m)});
  }

  // ---- What the user comes back to

  void Remember(Pending pending) {
    pending_.push_back(std::move(pending));
    if (pending_.size() > 4) pending_.erase(pending_.begin());
  }

  bool ComeBack() {
    const size_t at = static_cast<size_t>(Pick(static_cast<int>(pending_.size())));
    const Pending p = pending_[at];
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(at));
    if (p.kind == Pending::kFinishSwap) return FinishSwap(p);
    const View view = Look(p.unit);
    if (p.line >= view.Lines()) return false;
    if (p.kind == Pending::kJoin) {
      if (p.line + 1 >= view.Lines() || view.lines[static_cast<size_t>(p.line)] != p.expect) return false;
      Type(p.unit, LineEnd(p.line), LineStart(p.line + 1), p.text);
      return true;
    }
    if (p.token >= view.Tokens(p.line) || view.Token(p.line, p.token) != p.expect) return false;
    if (p.kind == Pending::kSeparate) {
      Type(p.unit, TokenStart(p.line, p.token, p.offset), TokenStart(p.line, p.token, p.offset), p.text);
    } else {
      Type(p.unit, TokenStart(p.line, p.token, p.offset), TokenStart(p.line, p.token, p.offset + 1), p.text);
    }
    return true;
  }

  // ---- The tables

  void Tables() {
    const int unit = Pick(10) < 7 ? focus_ : other_;
    const LocalVarTable& table = CurrentProject().Program.GetProgramPage(unit).LocalVars;
    const int rows = static_cast<int>(table.size());
    const int choice = Pick(20);
    if (choice < 10) {
      const int row = Pick(rows);
      // Half a swap: the name of another row typed over this one's; the other half may follow.
      std::vector<int> named;
      for (int i = 0; i < rows; ++i) {
        if (i != row && !table[static_cast<size_t>(i)].Name.empty()) named.push_back(i);
      }
      if (!named.empty() && Pick(5) < 2) {
        const int other = named[static_cast<size_t>(Pick(static_cast<int>(named.size())))];
        const std::wstring was = table[static_cast<size_t>(row)].Name;
        const std::wstring name = table[static_cast<size_t>(other)].Name;
        Emit({Op::kRename, unit, {}, {}, name, row});
        if (!was.empty()) Remember({Pending::kFinishSwap, unit, other, 0, 0, {}, was});
        return;
      }
      static const wchar_t* const names[] = {L"Aa", L"Bb", L"Cc", L"Xx", L"Yy", L""};
      Emit({Op::kRename, unit, {}, {}, names[Pick(6)], row});
    } else if (choice < 13) {
      const int row = Pick(rows + 1);
      if (rows < 8 && CanInsertLocalVar(CurrentProject().Symbols, unit, row)) Emit({Op::kInsertRow, unit, {}, {}, {}, row});
    } else if (choice < 16) {
      const int row = Pick(rows);
      if (rows > 2 && CanDeleteLocalVars(unit, row, row + 1)) Emit({Op::kDeleteRow, unit, {}, {}, {}, row});
    } else if (choice < 18) {
      static const wchar_t* const names[] = {L"Rate", L"Lamp", L"Pump", L"Flow"};
      Emit({Op::kRenameSymbol, unit, {}, {}, names[Pick(4)], Pick(2)});
    } else {
      for (const Pending& p : pending_) {
        if (p.kind != Pending::kFinishSwap) continue;
        const Pending swap = p;
        std::erase_if(pending_, [](const Pending& q) { return q.kind == Pending::kFinishSwap; });
        FinishSwap(swap);
        return;
      }
    }
  }

  // The second half of a swap: the other row given the first row's old name.
  bool FinishSwap(const Pending& swap) {
    if (swap.line >= static_cast<int>(CurrentProject().Program.GetProgramPage(swap.unit).LocalVars.size())) return false;
    Emit({Op::kRename, swap.unit, {}, {}, swap.text, swap.line});
    return true;
  }

  std::mt19937 random_;
  SequenceRun& run_;
  int focus_;
  int other_;
  bool fx_;
  bool together_ = false;  // steps the second run makes without closing the editor between them
  std::vector<Compound> out_;
  std::vector<std::vector<Made>> made_;  // what became of each step in the first run
  std::vector<Pending> pending_;
};

void StlReopenEquivalenceTest::MakeStartingProject(const std::string& type, int language) {
  type_ = type;
  language_ = language;
  NewProject(type.c_str(), language);
  const bool fx = type.find("FX") != std::string::npos;
  SymbolTable& symbols = Current().Symbols;
  if (symbols.Working.empty()) ASSERT_NE(AddFirstFreeSymbolTable(symbols), -1);
  const int page = symbols.Working.begin()->first;
  struct Symbol {
    const wchar_t* name;
    const wchar_t* address;
    int type;
  };
  const Symbol globals[] = {{L"Rate", fx ? L"D20" : L"VW20", kDataTypeInt}, {L"Lamp", fx ? L"Y000" : L"Q0.0", kDataTypeBit}};
  for (int row = 0; row < 2; ++row) {
    if (static_cast<int>(symbols.Working.begin()->second.Rows.size()) <= row) {
      ASSERT_EQ(InsertSymbolEntry(symbols, page, row), row);
    }
    const SymbolEditScope scope(Current());
    ASSERT_TRUE(SetSymbolEntryName(symbols, page, row, globals[row].name));
    ASSERT_TRUE(SetSymbolEntryAddress(symbols, page, row, globals[row].address));
    SetSymbolEntryType(symbols, page, row, globals[row].type);
  }
  const std::vector<Variable> mainVariables = fx ? std::vector<Variable>{{kVarAreaTemp, kDataTypeInt, L"Aa"},
                                                                         {kVarAreaTemp, kDataTypeInt, L"Bb"},
                                                                         {kVarAreaTemp, kDataTypeInt, L"Cc"}}
                                                 : std::vector<Variable>{{kVarAreaTemp, kDataTypeInt, L"Aa"},
                                                                         {kVarAreaTemp, kDataTypeInt, L"Bb"},
                                                                         {kVarAreaTemp, kDataTypeInt, L"Cc"},
                                                                         {kVarAreaTemp, kDataTypeBit, L"Ee"}};
  const Unit main = {"MAIN", kMain, mainVariables,
                     {fx ? std::vector<std::wstring>{L"LD  X000", L"MOV  #Aa, D10", L"MOV  #Bb, #Cc", L"MOV  Rate, #Aa",
                                                     L"OUT  Lamp"}
                         : std::vector<std::wstring>{L"LD  SM0.0", L"MOVW  #Aa, VW10", L"MOVW  #Bb, #Cc",
                                                     L"MOVW  Rate, #Aa", L"A  #Ee", L"=  Lamp"}}};
  const Unit subroutine = {
      "SBR_0",
      kSbr0,
      {{kVarAreaIn, kDataTypeInt, L"Aa"}, {kVarAreaIn, kDataTypeInt, L"Bb"}, {kVarAreaTemp, kDataTypeInt, L"Cc"}},
      {fx ? std::vector<std::wstring>{L"LD  X001", L"MOV  #Aa, D30", L"MOV  #Bb, #Cc"}
          : std::vector<std::wstring>{L"LD  SM0.0", L"MOVW  #Aa, VW30", L"MOVW  #Bb, #Cc"}}};
  ASSERT_NO_FATAL_FAILURE(Load(subroutine, Table(subroutine), kViewModeStl, true));
  ASSERT_NO_FATAL_FAILURE(Load(main, Table(main), kViewModeStl, true));
  // Every line reads, and the program compiles.
  const Compiled compiled = CompileProgram();
  ASSERT_EQ(compiled.total, 0) << (compiled.errors.empty() ? "" : Printable(compiled.errors.begin()->second));
  SaveProjectFile(platform::FromUtf8Lossy(dir_.File("start.lqw")));
}

// ---- Running and comparing

struct Outcome {
  std::vector<SequenceRun::Observed> observed;
  std::vector<std::vector<Made>> made;  // what became of each step, a compound's up to one not made
};

// The compounds made in a run. A compound ends at a step that cannot be made (where steps were
// left out of a sequence); the second run makes each step the first made, leaves out those the
// first left out, and tries the one the first could not make, which it cannot make either.
Outcome Replay(StlReopenEquivalenceTest& test, const std::vector<Compound>& compounds, bool second,
               const Outcome* first, std::string& failure, bool print) {
  Outcome outcome;
  SequenceRun run(test, second);
  for (size_t c = 0; c < compounds.size(); ++c) {
    run.NewCompound();
    std::vector<Made>& made = outcome.made.emplace_back();
    for (size_t k = 0; k < compounds[c].size(); ++k) {
      const Op& op = compounds[c][k];
      if (first != nullptr && (c >= first->made.size() || k >= first->made[c].size())) break;
      const Made wanted = first != nullptr ? first->made[c][k] : Made::kYes;
      if (print) std::cerr << "  " << c << "." << k << ": " << Describe(op) << "\n";
      if (wanted == Made::kLeftOut) {
        run.LeaveOut(op);
        made.push_back(Made::kLeftOut);
        if (print) std::cerr << "      (left out)\n";
        continue;
      }
      const Made got = run.Apply(op);
      if (print) std::cerr << "      " << (got == Made::kYes ? run.Shown() : got == Made::kNo ? "(not made)" : "(left out)") << "\n";
      if (::testing::Test::HasFatalFailure()) return outcome;
      made.push_back(got);
      if (first != nullptr && (got == Made::kYes) != (wanted == Made::kYes)) {
        failure = std::string("the second run ") + (got == Made::kYes ? "can" : "cannot") + " make step " + Describe(op) +
                  " of compound " + std::to_string(c) + ", the first " + (got == Made::kYes ? "cannot" : "can");
        return outcome;
      }
      if (got == Made::kNo) break;
    }
  }
  run.Finish();
  outcome.observed = std::move(run.observed);
  return outcome;
}

// Where the two runs differ, in words; empty where they do not.
std::string Difference(const Outcome& first, const Outcome& second) {
  for (size_t i = 0; i < first.observed.size() && i < second.observed.size(); ++i) {
    const Facts& a = first.observed[i].facts;
    const Facts& b = second.observed[i].facts;
    if (a == b) continue;
    std::string out = "where both runs had the editor closed, " + first.observed[i].where + ":\n";
    for (const std::string& fact : a) {
      if (std::find(b.begin(), b.end(), fact) == b.end()) out += "  one opening:  " + fact + "\n";
    }
    for (const std::string& fact : b) {
      if (std::find(a.begin(), a.end(), fact) == a.end()) out += "  with closing: " + fact + "\n";
    }
    return out;
  }
  if (first.observed.size() != second.observed.size()) {
    return "the runs were observed " + std::to_string(first.observed.size()) + " and " +
           std::to_string(second.observed.size()) + " times";
  }
  return "";
}

// The steps of a sequence that are made: compounds by their number, each with the numbers of its
// steps made; written "3,7:0+2+5,12" (compound 7 only with its steps 0, 2 and 5).
using Choice = std::vector<std::pair<size_t, std::vector<size_t>>>;

Choice Everything(const std::vector<Compound>& compounds) {
  Choice choice;
  for (size_t c = 0; c < compounds.size(); ++c) {
    std::vector<size_t> ops(compounds[c].size());
    for (size_t i = 0; i < ops.size(); ++i) ops[i] = i;
    choice.emplace_back(c, std::move(ops));
  }
  return choice;
}

std::string ChoiceText(const std::vector<Compound>& compounds, const Choice& choice) {
  std::string text;
  for (const auto& [c, ops] : choice) {
    text += (text.empty() ? "" : ",") + std::to_string(c);
    if (ops.size() == compounds[c].size()) continue;
    for (size_t i = 0; i < ops.size(); ++i) text += (i == 0 ? ":" : "+") + std::to_string(ops[i]);
  }
  return text;
}

// ORVISTO_EQUIVALENCE_KEEP, read against the sequence; everything when it is not set.
Choice KeptChoice(const std::vector<Compound>& compounds) {
  const char* value = std::getenv("ORVISTO_EQUIVALENCE_KEEP");
  if (value == nullptr || *value == '\0') return Everything(compounds);
  Choice choice;
  std::stringstream in(value);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t c = static_cast<size_t>(std::atoi(item.c_str()));
    if (item.empty() || c >= compounds.size()) continue;
    const size_t colon = item.find(':');
    std::vector<size_t> ops;
    if (colon == std::string::npos) {
      for (size_t i = 0; i < compounds[c].size(); ++i) ops.push_back(i);
    } else {
      std::stringstream steps(item.substr(colon + 1));
      std::string step;
      while (std::getline(steps, step, '+')) {
        if (!step.empty() && static_cast<size_t>(std::atoi(step.c_str())) < compounds[c].size()) {
          ops.push_back(static_cast<size_t>(std::atoi(step.c_str())));
        }
      }
    }
    choice.emplace_back(c, std::move(ops));
  }
  return choice;
}

std::vector<Compound> Chosen(const std::vector<Compound>& compounds, const Choice& choice) {
  std::vector<Compound> chosen;
  for (const auto& [c, ops] : choice) {
    Compound& compound = chosen.emplace_back();
    for (const size_t i : ops) compound.push_back(compounds[c][i]);
  }
  return chosen;
}

std::string Steps(const std::vector<Compound>& compounds, const Choice& choice) {
  std::string out;
  for (const auto& [c, ops] : choice) {
    for (const size_t i : ops) out += "  " + std::to_string(c) + "." + std::to_string(i) + ": " + Describe(compounds[c][i]) + "\n";
  }
  return out;
}

// Both runs made of the steps chosen; where they differ, in words.
std::string Check(StlReopenEquivalenceTest& test, const std::vector<Compound>& compounds, const Choice& choice,
                  bool print = false) {
  const std::vector<Compound> chosen = Chosen(compounds, choice);
  std::string failure;
  const Outcome first = Replay(test, chosen, false, nullptr, failure, print);
  if (::testing::Test::HasFatalFailure()) return "a step failed";
  if (print) std::cerr << "The second run:\n";
  const Outcome second = Replay(test, chosen, true, &first, failure, print);
  if (::testing::Test::HasFatalFailure()) return "a step failed";
  return failure.empty() ? Difference(first, second) : failure;
}

// A sequence whose runs differ made as small as the test can make it while they still differ:
// whole compounds left out, then steps of them. Edit > Undo goes with its Redo, and the mark of
// what it takes back with both; the separators typed as the normal form stay, so that the second
// run never shows a line it reads otherwise than the first.
void Shrink(StlReopenEquivalenceTest& test, const std::vector<Compound>& compounds, Choice& choice,
            std::string& difference, int seconds) {
  using namespace std::chrono_literals;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const auto left = [&] {
    return std::chrono::steady_clock::now() < end && testsupport::TimeLeft() > 60s &&
           !::testing::Test::HasFatalFailure();
  };
  const auto tryChoice = [&](Choice tried) {
    std::string found = Check(test, compounds, tried);
    if (found.empty() || ::testing::Test::HasFatalFailure()) return false;
    choice = std::move(tried);
    difference = std::move(found);
    return true;
  };
  for (bool smaller = true; smaller && left();) {
    smaller = false;
    for (size_t i = choice.size(); i-- > 0 && left();) {
      Choice tried = choice;
      tried.erase(tried.begin() + static_cast<std::ptrdiff_t>(i));
      smaller = tryChoice(std::move(tried)) || smaller;
    }
    for (size_t i = choice.size(); i-- > 0 && left();) {
      for (size_t k = choice[i].second.size(); k-- > 0 && left();) {
        if (k >= choice[i].second.size()) continue;
        const std::vector<size_t>& ops = choice[i].second;
        const Compound& compound = compounds[choice[i].first];
        const Op::Kind kind = compound[ops[k]].kind;
        if (kind == Op::kTidy) continue;
        Choice tried = choice;
        std::erase_if(tried[i].second, [&](size_t op) {
          const Op::Kind other = compound[op].kind;
          return op == ops[k] || (kind == Op::kMark && (other == Op::kUndoMarked || other == Op::kRedoMarked)) ||
                 (kind == Op::kUndoMarked && other == Op::kRedoMarked);
        });
        smaller = tryChoice(std::move(tried)) || smaller;
      }
    }
  }
}

TEST_P(StlReopenEquivalenceTest, TheSameKeysGiveTheSameProgramWhetherOrNotTheEditorWasClosedBetweenThem) {
  const auto& [type, block] = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeStartingProject(type, kLanguageEnglish));
  std::string first0 = type + "_0";
  std::replace(first0.begin(), first0.end(), '-', '_');
  const int sequences = EnvNumber("ORVISTO_EQUIVALENCE_SEQUENCES", kDefaultSequencesPerType);
  const int firstSeed = EnvNumber("ORVISTO_EQUIVALENCE_SEED", 1);
  const bool keep = std::getenv("ORVISTO_EQUIVALENCE_KEEP") != nullptr;
  const bool all = std::getenv("ORVISTO_EQUIVALENCE_ALL") != nullptr;
  const int shrink = EnvNumber("ORVISTO_EQUIVALENCE_SHRINK", 120);
  int failures = 0;
  for (int i = block; i < sequences; i += kBlocks) {
    const unsigned seed = static_cast<unsigned>(firstSeed + i);
    const int focus = seed % 3 == 0 ? kSbr0 : kMain;
    // Every other sequence in the other language: the words differ, what the lines hold does not.
    SetLanguage(seed % 2 == 0 ? kLanguageEnglish : kLanguageChinese);
    // The first run makes the sequence up as it goes.
    std::vector<Compound> compounds;
    Outcome first;
    {
      SequenceRun run(*this, false);
      Generator generator(seed, run, focus, type.find("FX") != std::string::npos);
      compounds = generator.Make();
      ASSERT_FALSE(HasFatalFailure()) << "seed " << seed;
      run.Finish();
      first.observed = std::move(run.observed);
      first.made = generator.MadeInFirstRun();
    }
    Choice choice = KeptChoice(compounds);
    std::string difference;
    if (keep) {
      std::cerr << type << " seed " << seed << ", the first run's steps:\n";
      difference = Check(*this, compounds, choice, true);
    } else {
      const Outcome second = Replay(*this, compounds, true, &first, difference, false);
      if (difference.empty()) difference = Difference(first, second);
    }
    ASSERT_FALSE(HasFatalFailure()) << "seed " << seed;
    if (difference.empty()) continue;
    if (!keep) Shrink(*this, compounds, choice, difference, shrink);
    ADD_FAILURE() << type << ", seed " << seed << ": the same keys give another program when the editor is closed "
                  << "between them (" << (Strict() ? "ORVISTO_EQUIVALENCE_STRICT=1 " : "")
                  << "ORVISTO_EQUIVALENCE_SEED=" << seed
                  << " ORVISTO_EQUIVALENCE_SEQUENCES=1 ORVISTO_EQUIVALENCE_KEEP=" << ChoiceText(compounds, choice)
                  << " --gtest_filter='*/" << first0 << "' replays it)\n"
                  << Steps(compounds, choice) << difference;
    if (!all) return;
    ++failures;
  }
  if (failures != 0) std::cerr << failures << " sequences differ\n";
}

std::vector<std::tuple<std::string, int>> Blocks() {
  std::vector<std::tuple<std::string, int>> blocks;
  for (const char* type : {testsupport::kShippedFxMode0Type, "CPU-Feldrin-FX"}) {
    for (int block = 0; block < kBlocks; ++block) blocks.emplace_back(type, block);
  }
  return blocks;
}

INSTANTIATE_TEST_SUITE_P(Sequences, StlReopenEquivalenceTest, ::testing::ValuesIn(Blocks()),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
                           std::string name = std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace Brenno
