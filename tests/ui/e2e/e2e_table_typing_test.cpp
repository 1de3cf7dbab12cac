// A typist's session over the tables, seeded random, in English or in Chinese: texts typed where
// the keys go (on text cells, on data types and a variable's Var Type, on cells that hold a text),
// at both ends of the tables (the first row and its first cell, the last row) and between them,
// with the keys that go on through a table (Up, Down, Tab, Shift+Tab), Left, Right, Return,
// Escape, clicks, Undo and Save, each key where the keyboard sends it.
//
// The typist goes on typing after a text the table refuses, now and then without looking: what is
// typed while the refused text waits is held back, quoted in the status bar, and goes in once the
// refused text is corrected and entered or given up (Escape, a click elsewhere).
//
// The test keeps its own account of every text typed. After every step each text is in a cell,
// in an open editor or in the status bar. It may leave them only when the user gives it up:
// Escape or Undo in the editor that holds it, a click elsewhere while it waits there refused; any
// key or click after the status bar quoted it as not entered; a message that quotes it. A text
// typed while a refused text waits is quoted as held, and nothing the user does but a message
// that quotes it drops it: it waits quoted until it goes into a cell or an editor, or is quoted
// as not entered where its keys ran out of cells. A text in a cell may leave it only when the
// user types over that cell with the cursor put there by a click, by a key that moved it or by
// Return on the cell (which opens its editor), or a held text goes over it: never after a key that
// goes on (Return in an editor among them) and stayed on the cell just entered, and never from a
// text typed on another cell. There Return opens nothing: the texts quoted stay quoted, and what
// is typed next is quoted with them. At the end every text not given up is in the saved project,
// or still in view.
#include <QGuiApplication>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "core/env/language.h"
#include "core/project/data_block_table.h"
#include "core/project/project_file.h"
#include "core/project/status_chart.h"
#include "core/project/symbol_table.h"
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"
#include "tests/ui/e2e/e2e_x_server.h"
#include "ui/views/data_blocks/data_block_view.h"
#include "ui/views/status_chart/status_chart_view.h"
#include "ui/views/symbols/symbol_var_view.h"
#include "ui/views/symbols/var_symbol_table.h"
#include "ui/views/var_table/program_var_table.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/open_inplace_editor.h"

namespace Brenno::e2e {
namespace {

// The number of seeds: ORVISTO_TABLE_SEEDS when it is set (a run by hand over many seeds), else
// four, two in each language. Each seed is a session of its own, short enough for a test apiece;
// a typist's habit at an end of a table comes every tenth step, each of them five times a session,
// and typing on after a refused text every twenty-fifth.
int TableTypingSeeds() {
  const char* text = std::getenv("ORVISTO_TABLE_SEEDS");
  const int seeds = text != nullptr ? std::atoi(text) : 0;
  return seeds > 0 ? seeds : 4;
}
constexpr int kTableTypingSteps = 250;

class E2eTableTyping : public E2eWorkbench, public ::testing::WithParamInterface<int> {
 protected:
  enum Target { kSymbols = kTableSymbols, kLocals = kTableLocals, kChart = kTableChart, kData = kTableData,
                kTargetCount = kTableWindowCount };
  // What a step did, as far as the account of the texts cares.
  enum class Act { Typed, GoOn, Move, Return, Escape, Click, Undo, Command };

  struct Text {
    std::wstring Mark;  // the text itself: no other text holds it
    bool Live = true;   // not given up
    bool Held = false;  // typed while a refused text waited, and not gone in since
    bool Noted = false;     // held, then quoted as not entered where its keys ran out of cells
    // Held, and held after it a key that goes on or Return and then texts, the first of them this
    // one: one of those may go over it as they go in (0 for none).
    size_t OverBy = 0;
  };
  // A cell of a table, and the marks its text holds.
  struct CellKey {
    int Target;
    int Record;
    int Group;
    int Column;
    auto operator<=>(const CellKey&) const = default;
  };
  // Where a text is: the cells that hold it, an open editor, the status bar.
  struct Where {
    std::set<CellKey> Cells;
    bool Editor = false;
    bool Status = false;
    bool Anywhere() const { return !Cells.empty() || Editor || Status; }
  };

  std::mt19937 random_;
  int Draw(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::vector<Text> texts_;
  int next_ = 100;
  // Per table: whether the cursor is where the user put it (a click, a key that moved it, Return);
  // false after a key that goes on and found no cell to go to.
  std::map<int, bool> pointed_;
  // Texts of cells the user typed over with the cursor put there: they may leave their cells.
  std::set<std::wstring> typedOver_;
  // How often a text was typed with the cursor stopped at an end, on a Var Type, on a cell that
  // held a text: the session has to meet each.
  int typedAtEnds_ = 0;
  int typedOnVarType_ = 0;
  int typedOverCells_ = 0;
  int typedWhileRefused_ = 0;
  int heldEntered_ = 0;  // texts held that went into cells
  // The texts held since the last key held (a key that goes on or Return), and whether one was
  // held after them.
  std::vector<size_t> heldRun_;
  bool keyHeld_ = false;

  CExtendListCtrl* Grid(int target) { return TableGrid(target); }
  // The text the table refused and keeps in its edit as the refusal left it, selected, where a
  // text typed now is held back; empty for none.
  std::wstring RefusedTextWaiting(int target) {
    CExtendListCtrl* grid = Grid(target);
    if (grid == nullptr) return {};
    const CExtendInplaceEdit& edit = grid->InplaceEdit();
    if (!grid->RefusalKeptIn(edit) || edit.selectedText() != edit.text() || edit.toolTip().isEmpty()) return {};
    return edit.text().toStdWString();
  }
  // The table that has the keys (its grid or one of its editors); -1 for none.
  int KeysTarget() { return TableHolding(KeyboardTarget()); }
  static bool EditorOpen(const CExtendListCtrl& grid) {
    return grid.InplaceEdit().isVisible() || grid.InplaceList().isVisible();
  }
  static std::wstring CellText(CExtendListCtrl& grid, int record, int group, int column) {
    ListCellInfo info;
    grid.GetCellContent(record, group, 0, column, info);
    return info.text == nullptr ? std::wstring() : std::wstring(info.text, static_cast<size_t>(info.textLength));
  }
  // The letters of the texts a cell that takes typed text takes, none of which begins a choice. A
  // data block keeps a value in its own spelling: a text that is no value stays as typed (in red).
  static std::wstring Letters(int target, int column) {
    switch (target) {
      case kSymbols:
        return column == VarSymbolTable::kColumnAddress   ? L"VW"
               : column == VarSymbolTable::kColumnComment ? L"Cm"
                                                          : L"Nm";
      case kLocals: return column == ProgramVarTable::kColumnComment ? L"Cv" : L"Tv";
      case kChart: return column == 0 ? L"VB" : L"-";
      case kData:
        return column == DataBlockRows::kColumnAddress ? L"VW" : column == DataBlockRows::kColumnValue ? L"Xv" : L"Dc";
      default: return L"Xx";
    }
  }
  // The columns a click goes to: those of the texts, the data type and a variable's Var Type.
  static std::vector<int> ClickedColumns(int target) {
    switch (target) {
      case kSymbols:
        return {VarSymbolTable::kColumnSymbol, VarSymbolTable::kColumnAddress, VarSymbolTable::kColumnType,
                VarSymbolTable::kColumnComment};
      case kLocals:
        return {ProgramVarTable::kColumnSymbol, ProgramVarTable::kColumnArea, ProgramVarTable::kColumnType,
                ProgramVarTable::kColumnComment};
      case kChart: return {0, 1, 2};
      case kData:
        return {DataBlockRows::kColumnAddress, DataBlockRows::kColumnType, DataBlockRows::kColumnValue,
                DataBlockRows::kColumnComment};
      default: return {};
    }
  }

  // ---- The account.

  // The text of every non-empty cell of the tables.
  std::map<CellKey, std::wstring> CellTexts() {
    std::map<CellKey, std::wstring> cells;
    for (int target = 0; target < kTargetCount; ++target) {
      CExtendListCtrl& grid = *Grid(target);
      for (int record = 0; record < grid.GetRecordCount(); ++record) {
        for (int group = 0; group < grid.GetGroupCount(); ++group) {
          for (int column = 0; column < grid.GetColumnsPerGroup(); ++column) {
            std::wstring text = CellText(grid, record, group, column);
            if (!text.empty()) cells[CellKey{target, record, group, column}] = std::move(text);
          }
        }
      }
    }
    return cells;
  }
  // Every non-empty cell of the tables (`cells`), open editor and the status bar, with the texts
  // they hold.
  std::map<std::wstring, Where> Locate(const std::map<CellKey, std::wstring>& cells) {
    std::wstring editors;
    for (InplaceEditorState* editor : InplaceEditorState::AllEditors()) {
      if (!editor->IsOpen()) continue;
      if (const auto* line = qobject_cast<const QLineEdit*>(editor->Widget())) editors += line->text().toStdWString();
      editors += L"\n";
    }
    const std::wstring status = frame_->statusBar()->currentMessage().toStdWString();
    std::map<std::wstring, Where> found;
    for (const Text& text : texts_) {
      if (!text.Live) continue;
      Where& where = found[text.Mark];
      for (const auto& [key, cell] : cells) {
        if (cell.find(text.Mark) != std::wstring::npos) where.Cells.insert(key);
      }
      where.Editor = editors.find(text.Mark) != std::wstring::npos;
      where.Status = status.find(text.Mark) != std::wstring::npos;
    }
    return found;
  }

  // Runs the step, then holds every text to the account: where it was before and is now, and
  // what the step did; `typed` is the text the step typed, if any. `quotesStay`, asked after the
  // step: the step keeps the texts the status bar quoted as not entered.
  void Step(Act act, const std::function<void()>& step, const std::wstring& typed = {},
            const std::function<bool()>& quotesStay = {}) {
    const std::map<std::wstring, Where> before = Locate(CellTexts());
    // The texts held back before the step: the only ones that may go over a cell's text without a
    // key of the step typing them there.
    std::set<std::wstring> heldBefore;
    for (const Text& text : texts_) {
      if (text.Live && text.Held) heldBefore.insert(text.Mark);
    }
    // The refused texts kept in their edits unchanged.
    std::wstring refused;
    for (int target = 0; target < kTargetCount; ++target) {
      CExtendListCtrl& grid = *Grid(target);
      if (const auto kept = grid.RefusalKeptIn(grid.InplaceEdit())) refused += kept->Text + L"\n";
    }
    const size_t asked = facade_.asked.size();
    step();
    QApplication::processEvents();
    QApplication::processEvents();
    std::wstring said;
    for (size_t i = asked; i < facade_.asked.size(); ++i) said += facade_.asked[i].Text + L"\n";
    const bool keepsQuoted = quotesStay && quotesStay();
    const std::map<CellKey, std::wstring> cells = CellTexts();
    const std::map<std::wstring, Where> after = Locate(cells);
    const std::wstring status = frame_->statusBar()->currentMessage().toStdWString();
    const bool notEntered = status.find(PickText(L"was not entered", L"未输入")) != std::wstring::npos;
    // No table has an editor open: no refused text waits, and none is being corrected.
    bool editing = false;
    for (int target = 0; target < kTargetCount; ++target) editing = editing || EditorOpen(*Grid(target));
    // A text held after `held` went into a cell (over it, maybe).
    const auto goneOverBy = [&](const Text& held) {
      for (size_t i = held.OverBy; held.OverBy != 0 && i < texts_.size(); ++i) {
        const auto where = after.find(texts_[i].Mark);
        if (where != after.end() && !where->second.Cells.empty()) return true;
      }
      return false;
    };
    // Held texts that went over a cell's text.
    const auto heldGoneOver = [&](const std::set<CellKey>& was) {
      for (const CellKey& key : was) {
        const auto cell = cells.find(key);
        if (cell == cells.end()) continue;
        for (const std::wstring& held : heldBefore) {
          if (cell->second.find(held) != std::wstring::npos) return true;
        }
      }
      return false;
    };
    // A held text gone into an edit over a cell, as typed there then (the held keys put the cursor
    // there): the cell's text may leave once it is entered.
    for (int target = 0; target < kTargetCount; ++target) {
      CExtendListCtrl& grid = *Grid(target);
      if (!grid.InplaceEdit().isVisible() || !grid.HasFocusCell()) continue;
      const std::wstring edited = grid.InplaceEdit().text().toStdWString();
      const GridCell at = grid.FocusCell();
      const auto cell = cells.find(CellKey{target, at.record, at.group, at.column});
      if (cell == cells.end()) continue;
      for (const std::wstring& held : heldBefore) {
        if (edited.find(held) == std::wstring::npos) continue;
        for (const Text& old : texts_) {
          if (cell->second.find(old.Mark) != std::wstring::npos) typedOver_.insert(old.Mark);
        }
      }
    }
    for (Text& text : texts_) {
      if (!text.Live) continue;
      const Where& now = after.at(text.Mark);
      const bool quotedInMessage = said.find(text.Mark) != std::wstring::npos;
      if (text.Held) {
        // Held after a refused text: it waits quoted until it goes in, whatever the user does
        // (only a question that quotes it may drop it); where its keys ran out of cells it is
        // quoted as not entered, as any text typed there.
        text.Noted = now.Cells.empty() && !now.Editor && now.Status && notEntered;
        if (!now.Cells.empty()) ++heldEntered_;
        if (!now.Cells.empty() || now.Editor || text.Noted) text.Held = false;
        if (now.Anywhere()) {
          // Once the refused text is entered or given up, what was held after it has gone in.
          EXPECT_TRUE(!text.Held || editing)
              << "held text not entered after the refusal ended: " << platform::ToUtf8Lossy(text.Mark);
          continue;
        }
        EXPECT_TRUE(quotedInMessage || goneOverBy(text)) << "held text lost: " << platform::ToUtf8Lossy(text.Mark);
        text.Live = false;
        continue;
      }
      // The note on a held text that went nowhere goes with the user's next step.
      if (text.Noted && !now.Anywhere()) {
        text.Live = false;
        continue;
      }
      // Quoted as not entered, and the user did something else than type on: given up.
      if (act != Act::Typed && !keepsQuoted && now.Status && now.Cells.empty() && !now.Editor) {
        text.Live = false;
        continue;
      }
      if (now.Anywhere()) continue;
      const auto was = before.find(text.Mark);
      bool givenUp = false;
      if (was == before.end() || !was->second.Anywhere()) {
        // Typed now: a refusal said in a message is the least.
        givenUp = text.Mark == typed && quotedInMessage;
      } else if (!was->second.Cells.empty()) {
        givenUp = typedOver_.count(text.Mark) != 0 || heldGoneOver(was->second.Cells);
      } else if (was->second.Editor) {
        // A click elsewhere gives up a refused text kept as the refusal left it, as Escape does.
        const bool keptRefused = refused.find(text.Mark) != std::wstring::npos;
        givenUp = act == Act::Escape || act == Act::Undo || quotedInMessage || (act == Act::Click && keptRefused);
      } else {
        // Quoted in the status bar as not entered, until the user does anything but type (and
        // Return where it was typed keeps it).
        givenUp = act != Act::Typed && !keepsQuoted;
      }
      EXPECT_TRUE(givenUp) << "lost: " << platform::ToUtf8Lossy(text.Mark);
      text.Live = false;
    }
  }

  // ---- The steps.

  // A text where the keys go, with letters the cell that takes it takes; nothing where no text goes.
  // `headlong`: typed on without a look at a refused text waiting. `slip`: typed after the text by a
  // slip of the hand, it makes the cell refuse the text; it is no part of the text's mark, and
  // taking it back (Backspace) corrects the text.
  void TypeSomething(bool headlong = false, const std::wstring& slip = {}) {
    const int target = KeysTarget();
    if (target < 0) return;
    CExtendListCtrl& grid = *Grid(target);
    if (!grid.HasFocusCell()) return;
    const GridCell at = grid.FocusCell();
    const bool open = EditorOpen(grid);
    // A refused text waits: now and then the typist goes on without looking, and the text is held.
    const std::wstring refused = RefusedTextWaiting(target);
    const bool holds = !refused.empty() && (headlong || Draw(2) == 0);
    // In an open edit the text goes on at its end: a text is never split in its middle.
    if (grid.InplaceEdit().isVisible() && !holds) Press(Qt::Key_End);
    GridCell taker = at;
    const auto takesText = [&grid](const GridCell& c) {
      return grid.GetCellEditKind(c.record, c.group, c.line, c.column) == CellEditText;
    };
    for (int hop = 0; hop < 2 && !takesText(taker); ++hop) {
      taker.column = grid.GetTypedTextColumn(taker.record, taker.group, taker.line, taker.column);
      if (taker.column < 0) return;
    }
    const std::wstring text = Letters(target, taker.column) + std::to_wstring(next_);
    next_ += 2;
    if (holds) {
      ++typedWhileRefused_;
      // (Texts of a pause over are no longer held.)
      std::erase_if(heldRun_, [this](size_t i) { return !texts_[i].Live || !texts_[i].Held; });
      if (heldRun_.empty()) keyHeld_ = false;
      if (keyHeld_) {
        for (const size_t before : heldRun_) texts_[before].OverBy = texts_.size();
        heldRun_.clear();
        keyHeld_ = false;
      }
      heldRun_.push_back(texts_.size());
    } else if (std::none_of(texts_.begin(), texts_.end(), [](const Text& t) { return t.Live && t.Held; })) {
      // (A correction typed meanwhile leaves the keys held as they were.)
      heldRun_.clear();
      keyHeld_ = false;
    }
    texts_.push_back({text, true, holds});
    const bool pointed = pointed_[target];
    const std::wstring held = CellText(grid, at.record, at.group, at.column);
    const std::wstring takerHeld = CellText(grid, taker.record, taker.group, taker.column);
    if (!open && !pointed) ++typedAtEnds_;
    if (target == kLocals && at.column == ProgramVarTable::kColumnArea) ++typedOnVarType_;
    if (!open && takesText(at) && !held.empty() && pointed) ++typedOverCells_;
    ASSERT_NO_FATAL_FAILURE(Step(Act::Typed, [&] { Keys(QString::fromStdWString(text + slip)); }, text));
    if (holds) {
      // Held beside the refused text, which stays as it was; the status bar quotes both.
      const std::wstring status = frame_->statusBar()->currentMessage().toStdWString();
      EXPECT_EQ(grid.InplaceEdit().text().toStdWString(), refused);
      EXPECT_NE(status.find(text), std::wstring::npos) << platform::ToUtf8Lossy(status);
      EXPECT_NE(status.find(refused), std::wstring::npos) << platform::ToUtf8Lossy(status);
    }
    if (open) return;
    const std::wstring status = frame_->statusBar()->currentMessage().toStdWString();
    if (!pointed) {
      // After a key that goes on found no cell: nothing opens over the cell just entered, and
      // the status bar quotes the text.
      EXPECT_FALSE(EditorOpen(grid)) << platform::ToUtf8Lossy(text);
      EXPECT_NE(status.find(text), std::wstring::npos) << platform::ToUtf8Lossy(status);
      return;
    }
    if (!grid.InplaceEdit().isVisible()) return;
    const GridCell editing = grid.FocusCell();
    if (editing == at) {
      // Typed over the cell the user put the cursor on: its text may go once this one is entered.
      for (const Text& old : texts_) {
        if (held.find(old.Mark) != std::wstring::npos) typedOver_.insert(old.Mark);
      }
    } else {
      // Gone on to the cell of its row that takes it, which held no text to replace.
      EXPECT_TRUE(takerHeld.empty()) << platform::ToUtf8Lossy(takerHeld);
    }
  }

  struct KeyStroke {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    Act Kind;
  };
  static constexpr KeyStroke kUp{Qt::Key_Up, Qt::NoModifier, Act::GoOn};
  static constexpr KeyStroke kDown{Qt::Key_Down, Qt::NoModifier, Act::GoOn};
  static constexpr KeyStroke kTab{Qt::Key_Tab, Qt::NoModifier, Act::GoOn};
  static constexpr KeyStroke kBacktab{Qt::Key_Backtab, Qt::ShiftModifier, Act::GoOn};
  static constexpr KeyStroke kReturn{Qt::Key_Return, Qt::NoModifier, Act::Return};
  static constexpr KeyStroke kEscape{Qt::Key_Escape, Qt::NoModifier, Act::Escape};

  // A key that moves the cursor or goes on (one drawn, or the one given); for Up, Down, Tab and
  // Shift+Tab the cursor is where the user put it only when it moved.
  void PressKey(const KeyStroke* given = nullptr) {
    const int target = KeysTarget();
    const KeyStroke keys[] = {kUp,
                              kDown,
                              kTab,
                              kBacktab,
                              kUp,
                              kBacktab,
                              {Qt::Key_Left, Qt::NoModifier, Act::Move},
                              {Qt::Key_Right, Qt::NoModifier, Act::Move},
                              {Qt::Key_Return, Qt::NoModifier, Act::Return},
                              {Qt::Key_Return, Qt::NoModifier, Act::Return},
                              {Qt::Key_Escape, Qt::NoModifier, Act::Escape}};
    const KeyStroke& key = given != nullptr ? *given : keys[Draw(static_cast<int>(std::size(keys)))];
    CExtendListCtrl* grid = target >= 0 ? Grid(target) : nullptr;
    const GridCell from = grid != nullptr ? grid->FocusCell() : GridCell{};
    // After a text held beside a refused text, a key that goes on (or Return) is held too.
    if (target >= 0 && !RefusedTextWaiting(target).empty() && !heldRun_.empty() &&
        (key.Kind == Act::GoOn || key.Kind == Act::Return)) {
      keyHeld_ = true;
    }
    const bool open = grid != nullptr && EditorOpen(*grid);
    // In an open edit Left and Right move in its text: at its ends they leave it for the next cell.
    if (grid != nullptr && grid->InplaceEdit().isVisible() && key.Kind == Act::Move) {
      Press(key.Key == Qt::Key_Left ? Qt::Key_Home : Qt::Key_End);
    }
    // Return on the cell where the keys ran out of cells opens nothing over it, and what was quoted
    // there stays quoted.
    const bool stopped = grid != nullptr && !open && !pointed_[target] && key.Kind == Act::Return;
    const auto quotesStay = [&] { return stopped && !EditorOpen(*grid) && grid->FocusCell() == from; };
    ASSERT_NO_FATAL_FAILURE(Step(key.Kind, [&] { Press(key.Key, key.Modifiers); }, {}, quotesStay));
    if (grid == nullptr) return;
    // A key that goes on and found no cell, the cell's text entered: the cursor stays on the cell
    // just entered. (An editor that keeps a refused text keeps the keys, and the cursor.)
    // Return in an editor enters its text and goes on down as Down does.
    const bool goesOn = key.Kind == Act::GoOn || (key.Kind == Act::Return && open);
    if (goesOn && !EditorOpen(*grid)) pointed_[target] = grid->FocusCell() != from;
    // Return on a cell opens its editor: it deals with the cell itself, as Escape in an editor does.
    // (Where the keys ran out of cells it opens none, and the cursor stays as it was.)
    if (key.Kind == Act::Move || (key.Kind == Act::Return && !open && EditorOpen(*grid)) ||
        (key.Kind == Act::Escape && open)) {
      pointed_[target] = true;
    }
  }

  // A click on a cell of a table: the first row, the last or one between; its window brought to
  // the front first, and the rows turned to it.
  void ClickSomewhere() {
    const int target = Draw(kTargetCount);
    const int records = Grid(target)->GetRecordCount();
    if (records == 0) return;
    const int pick = Draw(3);
    const int record = pick == 0 ? 0 : pick == 1 ? records - 1 : Draw(std::min(records, 4));
    const std::vector<int> columns = ClickedColumns(target);
    const int column = columns[static_cast<size_t>(Draw(static_cast<int>(columns.size())))];
    ASSERT_NO_FATAL_FAILURE(ClickCell(target, record, column));
  }
  // As the mouse clicks: the press takes the focus first.
  void ClickCell(int target, int record, int column) {
    CExtendListCtrl& grid = *Grid(target);
    // Its window first: a command, which enters a text typed into an open editor (a step of its
    // own then: a text refused so is given up by the click).
    bool editing = false;
    for (int table = 0; table < kTargetCount; ++table) editing = editing || EditorOpen(*Grid(table));
    if (editing) ASSERT_NO_FATAL_FAILURE(Step(Act::Command, [&] { BringTableToFront(target); }));
    ASSERT_NO_FATAL_FAILURE(Step(Act::Click, [&] {
      if (!editing) BringTableToFront(target);
      if (record < grid.TopIndex() || record >= grid.TopIndex() + 5) grid.verticalScrollBar()->setValue(record);
      // The columns turned to it too (the rows may have been scrolled sideways to a cell).
      Rect r = grid.GetSubItemRect(record, column + 1);
      if (r.left < 0 || r.right > grid.viewport()->width()) {
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->value() + r.left);
        r = grid.GetSubItemRect(record, column + 1);
      }
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }));
    pointed_[target] = true;
  }

  // Now and then a typist's habit at an end of a table, or on a variable's Var Type: a text typed
  // on a cell of the first row, Shift+Tab or Up, another text; on the last row, Down or Tab, a
  // text, Return and one more; on a Var Type, whose comment may hold a text.
  void TypeAtAnEnd(int pattern) {
    const int target = pattern == 4 ? kLocals : Draw(kTargetCount);
    const int records = Grid(target)->GetRecordCount();
    if (records == 0) return;
    const int first = ClickedColumns(target).front();
    switch (pattern) {
      case 0:
      case 1: ASSERT_NO_FATAL_FAILURE(ClickCell(target, 0, first)); break;
      case 2:
      case 3: ASSERT_NO_FATAL_FAILURE(ClickCell(target, records - 1, first)); break;
      default: ASSERT_NO_FATAL_FAILURE(ClickCell(target, Draw(std::min(records, 4)), ProgramVarTable::kColumnArea));
    }
    ASSERT_NO_FATAL_FAILURE(TypeSomething());
    const KeyStroke* keys[] = {&kBacktab, &kUp, &kDown, &kTab, nullptr};
    if (keys[pattern] != nullptr) {
      ASSERT_NO_FATAL_FAILURE(PressKey(keys[pattern]));
      ASSERT_NO_FATAL_FAILURE(TypeSomething());
    }
    if (pattern == 2 || pattern == 3) {
      ASSERT_NO_FATAL_FAILURE(PressKey(&kReturn));
      ASSERT_NO_FATAL_FAILURE(TypeSomething());
    }
  }

  // Now and then the typist goes on without a look after a text the status chart refuses: a value
  // (it takes none offline) or an address with a slip of the hand. A text, a key that goes on,
  // another text, all held while the refused text waits; then the typist corrects the address
  // (Backspace takes the slip back, Return), gives the text up with Escape or clicks elsewhere.
  void TypeOnAfterARefusal() {
    const int records = Grid(kChart)->GetRecordCount();
    if (records == 0) return;
    // (Not while an editor is open: a text refused before would take the keys.)
    for (int target = 0; target < kTargetCount; ++target) {
      if (EditorOpen(*Grid(target))) return;
    }
    const bool address = Draw(3) != 0;
    const int record = Draw(std::min(records, 4));
    ASSERT_NO_FATAL_FAILURE(ClickCell(kChart, record, address ? 0 : 2));
    ASSERT_NO_FATAL_FAILURE(TypeSomething(false, address ? L"Z" : L""));
    const KeyStroke* ends[] = {&kReturn, &kDown, &kTab};
    ASSERT_NO_FATAL_FAILURE(PressKey(ends[Draw(3)]));
    const std::wstring refused = RefusedTextWaiting(kChart);
    if (refused.empty()) return;
    const bool slipped = address && refused == texts_.back().Mark + L"Z";
    ASSERT_NO_FATAL_FAILURE(TypeSomething(true));
    const KeyStroke* goOn[] = {&kDown, &kTab, &kUp, &kBacktab, &kReturn};
    ASSERT_NO_FATAL_FAILURE(PressKey(goOn[Draw(5)]));
    ASSERT_NO_FATAL_FAILURE(TypeSomething(true));
    switch (slipped ? Draw(3) : 1 + Draw(2)) {
      case 0:
        ASSERT_NO_FATAL_FAILURE(Step(Act::Return, [] {
          Press(Qt::Key_End);
          Press(Qt::Key_Backspace);
          Press(Qt::Key_Return);
        }));
        pointed_[kChart] = true;
        break;
      case 1: ASSERT_NO_FATAL_FAILURE(PressKey(&kEscape)); break;
      default: ASSERT_NO_FATAL_FAILURE(ClickCell(kChart, std::min(record + 6, records - 1), Draw(2) * 2)); break;
    }
  }

  // Undo from the keys or the Edit menu, Redo, or Save. Undo in an editor deals with the cell
  // itself, as Escape does.
  void RunACommand() {
    const int target = KeysTarget();
    if (target >= 0 && EditorOpen(*Grid(target))) pointed_[target] = true;
    switch (Draw(4)) {
      case 0: ASSERT_NO_FATAL_FAILURE(Step(Act::Undo, [] { Press(Qt::Key_Z, Qt::ControlModifier); })); break;
      case 1: ASSERT_NO_FATAL_FAILURE(Step(Act::Undo, [this] { Pick(20121); })); break;
      case 2: ASSERT_NO_FATAL_FAILURE(Step(Act::Command, [] { Press(Qt::Key_Y, Qt::ControlModifier); })); break;
      default: ASSERT_NO_FATAL_FAILURE(Step(Act::Command, [] { Press(Qt::Key_S, Qt::ControlModifier); })); break;
    }
  }

  // The texts of the saved project's tables.
  std::wstring SavedTexts() {
    std::wstring saved;
    Project& project = Current();
    for (const int key : project.Symbols.ListKeys()) {
      for (const VarEntry& entry : project.Symbols.GetPage(key)) {
        saved += entry.Name + L"\n" + entry.Address + L"\n" + entry.Comment + L"\n";
      }
    }
    for (const VarEntry& entry : project.Program.GetProgramPage(0).LocalVars) {
      saved += entry.Name + L"\n" + entry.Comment + L"\n";
    }
    for (const int key : project.StatusChart.ListKeys()) {
      for (const StatusRow& row : project.StatusChart.GetPage(key)) saved += row.Address + L"\n";
    }
    for (const int key : project.DataBlocks.ListKeys()) {
      for (const DataRow& row : project.DataBlocks.GetPage(key)) {
        saved += row.Address + L"\n" + row.Value + L"\n" + row.Comment + L"\n";
      }
    }
    return saved;
  }
};

TEST_P(E2eTableTyping, EveryTextTypedIsKeptOrGivenUpByTheUser) {
  const unsigned seed = 20270500u + static_cast<unsigned>(GetParam());
  random_.seed(seed);
  UseLanguage(seed % 2 == 0 ? kLanguageEnglish : kLanguageChinese);
  Start();
  MessagesTakeTheFocus();
  facade_.chosenPath = File("tables.lqw");
  ASSERT_NE(OpenProgramEditor(), nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenTreeItem(FirstTreeItem(TreeItemKind::VariableSymbolFolder)));
  ASSERT_TRUE(Pick(CmdViewDataBlock));
  for (int target = 0; target < kTargetCount; ++target) {
    ASSERT_NE(Grid(target), nullptr) << target;
    pointed_[target] = true;
  }
  for (int step = 0; step < kTableTypingSteps && !HasFatalFailure(); ++step) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
    if (step % 10 == 9) {
      ASSERT_NO_FATAL_FAILURE(TypeAtAnEnd(step / 10 % 5));
      continue;
    }
    if (step % 25 == 12) {
      ASSERT_NO_FATAL_FAILURE(TypeOnAfterARefusal());
      continue;
    }
    const int what = Draw(100);
    if (what < 36) {
      ASSERT_NO_FATAL_FAILURE(TypeSomething());
    } else if (what < 76) {
      ASSERT_NO_FATAL_FAILURE(PressKey());
    } else if (what < 94) {
      ASSERT_NO_FATAL_FAILURE(ClickSomewhere());
    } else {
      ASSERT_NO_FATAL_FAILURE(RunACommand());
    }
    ASSERT_NE(KeyboardTarget(), nullptr);
  }
  EXPECT_GT(typedAtEnds_, 0);
  EXPECT_GT(typedOnVarType_, 0);
  EXPECT_GT(typedOverCells_, 0);
  EXPECT_GT(typedWhileRefused_, 0);
  EXPECT_GT(heldEntered_, 0);
  // What is in view at the end; then the editors are given up, the project saved and read back.
  const std::map<std::wstring, Where> inView = Locate(CellTexts());
  for (InplaceEditorState* editor : InplaceEditorState::AllEditors()) {
    if (editor->IsOpen()) Key(editor->Widget(), Qt::Key_Escape);
  }
  ASSERT_TRUE(Pick(CmdFileSave));
  ASSERT_FALSE(Env().Modified.load());
  // Escape gave up the refused texts: what was held after them went in, and is saved or in view.
  const std::map<std::wstring, Where> inViewAfter = Locate(CellTexts());
  OpenProjectAsCurrent(File("tables.lqw"));
  const std::wstring saved = SavedTexts();
  for (const Text& text : texts_) {
    if (!text.Live) continue;
    const Where& where = text.Held ? inViewAfter.at(text.Mark) : inView.at(text.Mark);
    EXPECT_TRUE(saved.find(text.Mark) != std::wstring::npos || where.Editor || where.Status)
        << "not saved: " << platform::ToUtf8Lossy(text.Mark);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, E2eTableTyping, ::testing::Range(0, TableTypingSeeds()));

class E2eTableKeys : public E2eWorkbench {};

// On a real X server, the keys sent through it as fast as they come: USR_0 opened from the project
// tree, its last row's symbol cell clicked, "La", Return, "Lb", Return, "Lc", Return, Ctrl+S. La
// is entered; Lb and Lc are quoted, none opening an editor over La; the file holds La, and neither
// of the others.
TEST_F(E2eTableKeys, DISABLED_TheLastRowKeepsTheTextsTypedWithReturnOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  Start();
  facade_.chosenPath = File("last.lqw");
  ASSERT_TRUE(Pick(CmdFileSaveAs));
  OpenTreeItem(FirstTreeItem(TreeItemKind::VariableSymbolFolder));
  auto* window = dynamic_cast<CSymbolVarFrm*>(frame_->ChildFrame(ChildFrameKind::VariableSymbols));
  ASSERT_NE(window, nullptr);
  CSymbolVarView* view = window->ActiveView();
  ASSERT_NE(view, nullptr);
  const int page = view->PageKey();
  const int last = view->GetRecordCount() - 1;
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_, testsupport::MillisecondsLeft()));
  view->verticalScrollBar()->setValue(last);
  ClickGridCell(*view, last, VarSymbolTable::kColumnSymbol);
  ASSERT_EQ(view->FocusCell(), (GridCell{last, 0, 0, VarSymbolTable::kColumnSymbol}));
  ASSERT_TRUE(WaitFor([&] { return IsGridViewFocused(view); }));
  for (const char* text : {"La", "Lb", "Lc"}) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                 QString::fromLatin1(text)}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}), 0);
  }
  const std::wstring quoted = TextTypedOnLastRow({L"Lb", L"Lc"}, view->HowToAddRowBelow());
  ASSERT_TRUE(WaitFor([&] { return StatusMessage().toStdWString() == quoted; })) << StatusMessage().toStdString();
  EXPECT_EQ(GetSymbolEntryName(Current().Symbols, page, last), L"La");
  EXPECT_TRUE(view->InplaceEdit().isHidden());
  EXPECT_EQ(view->FocusCell(), (GridCell{last, 0, 0, VarSymbolTable::kColumnSymbol}));
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+s")}), 0);
  ASSERT_TRUE(WaitFor([&] { return !Env().Modified.load(); }));
  OpenProjectAsCurrent(File("last.lqw"));
  const SymbolTable& symbols = Current().Symbols;
  EXPECT_EQ(GetSymbolEntryName(symbols, page, last), L"La");
  for (int row = 0; row <= last; ++row) {
    EXPECT_NE(GetSymbolEntryName(symbols, page, row), L"Lb") << row;
    EXPECT_NE(GetSymbolEntryName(symbols, page, row), L"Lc") << row;
  }
}

TEST(E2eTableKeysOnAnXServer, TheLastRowKeepsTheTextsTypedWithReturn) {
  RunOnXServer(QStringLiteral("E2eTableKeys.DISABLED_TheLastRowKeepsTheTextsTypedWithReturnOnAnXServer"),
               {QStringLiteral("xdotool")});
}

}  // namespace
}  // namespace Brenno::e2e
