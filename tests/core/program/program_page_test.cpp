#include "core/program/program_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/env/exception_error.h"
#include "core/env/operand_binding.h"
#include "platform/text_codec.h"
#include "ladder_test_elements.h"
#include "program_test_support.h"

namespace {

using Brenno::Network;
using Brenno::PagePoint;
using Brenno::ProgramPage;

// A stamped page in the given view with `count` networks, network i carrying the comment "i".
ProgramPage MakePage(int count, int view, int kind) {
  ProgramPage page;
  ProgramPage::CreateSized(page, 0);
  std::vector<Network> networks(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    networks[static_cast<size_t>(i)].Kind = kind;
    networks[static_cast<size_t>(i)].Comments = {std::to_wstring(i)};
  }
  page.UndoLog.Networks = networks;
  page.UndoLog.ClearHistory();
  page.ViewState.PageId = 0;
  page.ViewState.ViewMode = view;
  return page;
}

TEST(ProgramPageCreate, NewPageHoldsEightEmptyLadderNetworksAndNothingToUndo) {
  ProgramPage page;
  ProgramPage::Create(page);
  ASSERT_EQ(page.NetworkCount(), 8);
  for (const Network& net : page.Networks()) EXPECT_TRUE(Network::Equals(net, Network()));
  EXPECT_EQ(page.ViewState.PageId, -1);
  EXPECT_EQ(page.ViewState.ViewMode, -1);
  // The page as created is where undoing ends.
  EXPECT_TRUE(page.UndoLog.Steps.empty());
  EXPECT_FALSE(page.Undo());
  EXPECT_FALSE(page.Redo());
  EXPECT_EQ(page.NetworkCount(), 8);
  page.ViewState.ViewMode = 2;
  ASSERT_TRUE(page.SetSelection(3, 4, 0, 0));
  ASSERT_TRUE(page.DeleteNetworks());
  EXPECT_TRUE(page.Undo());
  EXPECT_FALSE(page.Undo());
  EXPECT_EQ(page.NetworkCount(), 8);

  ProgramPage empty;
  ProgramPage::CreateSized(empty, 0);
  EXPECT_EQ(empty.NetworkCount(), 0);
  EXPECT_TRUE(empty.UndoLog.Steps.empty());
}

TEST(ProgramPageSelection, PredicatesFollowTheSelectionStates) {
  ProgramPage page = MakePage(4, 2, Brenno::kNetworkLad);
  // Initial state: first = -1, nothing selected.
  EXPECT_FALSE(page.HasNetworkRange() || page.IsAtCommentLevel() || page.HasCursor());
  EXPECT_TRUE(page.SetSelection(1, 3, 0, 0));
  EXPECT_TRUE(page.HasNetworkRange());
  EXPECT_TRUE(page.SetSelection(2, 2, -1, -1));
  EXPECT_TRUE(page.IsAtCommentLevel());
  EXPECT_TRUE(page.SetSelection(2, 2, 1, 0));
  EXPECT_TRUE(page.HasCursor());
  EXPECT_FALSE(page.SetSelection(3, 2, 0, 0));
  EXPECT_FALSE(page.SetSelection(0, 5, 0, 0));
  // A negative index other than the empty selection names no network.
  EXPECT_FALSE(page.SetSelection(-3, 2, 0, 0));
  EXPECT_TRUE(page.HasCursor());

  page.ClearSelection();
  EXPECT_FALSE(page.HasNetworkRange() || page.IsAtCommentLevel() || page.HasCursor());
  EXPECT_EQ(page.ViewState.CursorColumn, -1);
  EXPECT_EQ(page.ViewState.CursorRow, -1);

  // A selection left beyond the networks (after an undo) counts as none.
  page.SetSelection(3, 3, 0, 0);
  page.UndoLog.Networks.resize(2);
  EXPECT_FALSE(page.HasCursor());
  EXPECT_FALSE(page.IsStlEditorOpen());
}

TEST(ProgramPageNetworks, CutAndUndoRestoreTheSameNetworks) {
  ProgramPage page = MakePage(6, 2, Brenno::kNetworkLad);
  const std::vector<Network> original = page.Networks();
  ASSERT_TRUE(page.SetSelection(2, 5, 0, 0));
  std::vector<Network> cut;
  ASSERT_TRUE(page.CutNetworks(cut));
  EXPECT_EQ(page.NetworkCount(), 3);
  EXPECT_EQ(cut, std::vector<Network>(original.begin() + 2, original.begin() + 5));
  EXPECT_EQ(page.UndoLog.Steps.size(), 1u);
  EXPECT_FALSE(page.HasNetworkRange());
  EXPECT_TRUE(page.Undo());
  EXPECT_EQ(page.Networks(), original);
  EXPECT_TRUE(page.Redo());
  EXPECT_EQ(page.NetworkCount(), 3);
}

TEST(ProgramPageNetworks, PasteInsertAndDelete) {
  ProgramPage page = MakePage(3, 2, Brenno::kNetworkLad);
  const std::vector<Network> two = {Network(), Network()};
  EXPECT_FALSE(page.PasteNetworks(two));  // nothing selected
  page.SetSelection(1, 1, -1, -1);
  EXPECT_FALSE(page.PasteNetworks({}));
  EXPECT_TRUE(page.PasteNetworks(two));
  EXPECT_EQ(page.NetworkCount(), 5);
  EXPECT_EQ(page.ViewState.SelectionFirst, 1);
  EXPECT_EQ(page.ViewState.SelectionLast, 3);
  EXPECT_EQ(page.Networks()[3].Comments, std::vector<std::wstring>{L"1"});

  page.ClearSelection();
  EXPECT_TRUE(page.InsertNetwork());
  EXPECT_EQ(page.Networks()[0].Kind, 2);
  EXPECT_EQ(page.ViewState.SelectionFirst, 0);
  page.ClearSelection();
  EXPECT_TRUE(page.InsertNetworkBelow());
  EXPECT_EQ(page.ViewState.SelectionFirst, 0);
  EXPECT_EQ(page.NetworkCount(), 7);

  page.SelectAllNetworks();
  EXPECT_TRUE(page.DeleteNetworks());
  EXPECT_EQ(page.NetworkCount(), 0);
  EXPECT_FALSE(page.MoveCursorDown());
  EXPECT_FALSE(page.MoveCursorUp());
  EXPECT_FALSE(page.MoveCursorLeft());
  EXPECT_TRUE(page.InsertNetwork());
  EXPECT_EQ(page.NetworkCount(), 1);

  ProgramPage unstamped = MakePage(1, -1, 2);
  EXPECT_THROW(unstamped.InsertNetwork(), Brenno::ExceptionLogicError);
}

TEST(ProgramPageNetworks, OneNetworkEditsRecordOnlyChanges) {
  ProgramPage page = MakePage(2, 2, Brenno::kNetworkLad);
  // Click into the comment box of network 1: header strip 17 + network 0 (17 + 17 + body).
  const int network1 = 17 + page.NetworksHeight(0, 1);
  page.OpenCommentEditorAt(PagePoint{40, network1 + 20});
  ASSERT_TRUE(page.IsCommentEditorOpen());
  EXPECT_EQ(page.ViewState.SelectionFirst, 1);
  EXPECT_EQ(page.ViewState.CommentEditor.Lines, std::vector<std::wstring>{L"1"});
  EXPECT_FALSE(page.ApplyCommentEdit({L"1"}));
  EXPECT_TRUE(page.UndoLog.Steps.empty());
  EXPECT_TRUE(page.ApplyCommentEdit({L"new", L"two"}));
  EXPECT_EQ(page.Networks()[1].Comments, (std::vector<std::wstring>{L"new", L"two"}));
  EXPECT_EQ(page.UndoLog.Steps.size(), 1u);
  EXPECT_TRUE(page.Undo());
  EXPECT_EQ(page.Networks()[1].Comments, std::vector<std::wstring>{L"1"});
  page.CloseCommentEditor();
  EXPECT_FALSE(page.ApplyCommentEdit({L"x"}));
}

TEST(ProgramPageLadder, LadderCommandsNeedTheLadderViewACursorAndALadderNetwork) {
  ProgramPage stl = MakePage(2, 1, Brenno::kNetworkStl);
  stl.SetSelection(0, 0, 0, 0);
  EXPECT_FALSE(stl.InsertHorizontalLine());
  EXPECT_FALSE(stl.CanInsertElementByText(L""));

  ProgramPage mixed = MakePage(2, 2, Brenno::kNetworkStl);
  mixed.SetSelection(0, 0, 0, 0);
  EXPECT_FALSE(mixed.InsertHorizontalLine());

  ProgramPage lad = MakePage(2, 2, Brenno::kNetworkLad);
  EXPECT_FALSE(lad.InsertHorizontalLine());
  lad.SetSelection(0, 0, 1, 0);
  EXPECT_TRUE(lad.CanInsertElementByText(L""));
  std::vector<Brenno::LadElement> copied;
  EXPECT_FALSE(lad.CopyLadderCells(copied));
  EXPECT_TRUE(lad.UndoLog.Steps.empty());
}

class ProgramPageStl : public programtest::ProjectFixture {};

// Lines typed in the statement-list editor, read as the page reads them.
std::vector<Brenno::StlLine> Read(const ProgramPage& page, const std::vector<std::wstring>& texts) {
  std::vector<Brenno::StlLine> lines(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) Brenno::ReadStlLine(texts[i], lines[i], page.ViewState);
  return lines;
}

TEST_F(ProgramPageStl, StatementListEditorParsesOneUndoStep) {
  ProgramPage page = MakePage(2, 1, Brenno::kNetworkStl);
  const int network0Body = 17 + 17 + 17;  // page header, network header, comment box
  page.OpenStlEditorAt(PagePoint{40, network0Body + 3});
  ASSERT_TRUE(page.IsStlEditorOpen());
  EXPECT_EQ(page.ViewState.SelectionFirst, 0);
  // The network has no lines: its editor opens empty, and left empty changes nothing.
  EXPECT_FALSE(page.ApplyStlEdit(Read(page, {L""})));
  EXPECT_TRUE(page.UndoLog.Steps.empty());
  EXPECT_TRUE(page.ApplyStlEdit(Read(page, {L"LD I0.0", L"= Q0.0", L"BOGUS 1"})));
  ASSERT_EQ(page.Networks()[0].Lines.size(), 3u);
  EXPECT_EQ(page.Networks()[0].Lines[1].Mnemonic, L"=");
  EXPECT_EQ(page.Networks()[0].Lines[2].Operands, std::vector<std::wstring>{L"1"});
  EXPECT_EQ(page.UndoLog.Steps.size(), 1u);
  // The same lines again (a readable line respaced) change nothing; a line no definition reads
  // keeps the separators typed.
  EXPECT_FALSE(page.ApplyStlEdit(Read(page, {L"LD  I0.0", L"=  Q0.0", L"BOGUS 1"})));
  EXPECT_EQ(page.UndoLog.Steps.size(), 1u);
  EXPECT_TRUE(page.ApplyStlEdit(Read(page, {L"LD  I0.0", L"=  Q0.0", L"BOGUS  1"})));
  EXPECT_EQ(page.UndoLog.Steps.size(), 2u);
}

TEST_F(ProgramPageStl, TextClipboardInBothViews) {
  ProgramPage page = MakePage(3, 1, Brenno::kNetworkStl);
  page.UndoLog.Networks[1].Lines = {Brenno::StlLine{L"LD", 0, {L"I0.0"}, {}, {}, {}, {}}};
  page.SetSelection(1, 2, 0, 0);
  std::wstring text;
  page.CopyNetworksAsText(text, L"\r\n");
  EXPECT_EQ(text, L"NETWORK\r\n//1\r\nLD  I0.0\r\n");

  ProgramPage lad = MakePage(2, 2, Brenno::kNetworkLad);
  lad.SetSelection(0, 2, 0, 0);
  lad.CopyNetworksAsText(text, L"\r\n");
  EXPECT_EQ(text, L"NETWORK\r\n//0\r\nNETWORK\r\n//1\r\n");
  // Pasted back, the networks are statement-list networks: "INVALID" in the ladder view.
  lad.SetSelection(0, 0, -1, -1);
  EXPECT_TRUE(lad.PasteNetworksFromText(text, L"\r\n"));
  EXPECT_EQ(lad.NetworkCount(), 4);
  EXPECT_EQ(lad.Networks()[0].Kind, Brenno::kNetworkStl);
  lad.ViewState.CurrentNetwork = 0;
  EXPECT_EQ(Network::BodyWidth(lad.Networks()[0], lad.ViewState), 748);

  std::wstring load = L"LD I0.0\r\nNETWORK\r\nNOT";
  page.LoadFromText(L"\r\n", load);
  EXPECT_EQ(page.NetworkCount(), 2);
  EXPECT_TRUE(page.UndoLog.Steps.empty());
  EXPECT_EQ(load, L"NETWORK\r\nLD  I0.0\r\nNETWORK\r\nNOT\r\n");
}

TEST_F(ProgramPageStl, StatementListTypedAsACommentGoesIntoTheProgram) {
  ProgramPage page = MakePage(2, 1, Brenno::kNetworkStl);
  page.OpenCommentEditorAt(PagePoint{40, 17 + 17 + 3});
  ASSERT_TRUE(page.IsCommentEditorOpen());
  EXPECT_TRUE(page.ApplyCommentAsProgram(Read(page, {L"LD I0.0", L"= Q0.0"})));
  ASSERT_EQ(page.Networks()[0].Lines.size(), 2u);
  EXPECT_EQ(page.Networks()[0].Lines[1].Mnemonic, L"=");
  EXPECT_EQ(page.Networks()[0].Comments, std::vector<std::wstring>{L"0"});  // the comment stays
  EXPECT_EQ(page.UndoLog.Steps.size(), 1u);
  // Only from an open comment editor.
  page.CloseCommentEditor();
  EXPECT_FALSE(page.ApplyCommentAsProgram(Read(page, {L"LD I0.1"})));
}

TEST(ProgramPageLadder, PlacementsSayWhatTheyReplaceAndWhatTheyRemoveBesideTheirOwnCells) {
  using ladder_test::Box;
  using ladder_test::Contact;
  ProgramPage page = MakePage(1, 2, Brenno::kNetworkLad);
  // A box at column 2 whose two input operands are written in column 1, row 1; a contact at (4, 0).
  Brenno::LadderGrid& grid = page.UndoLog.Networks[0].Grid;
  grid.Elements = {Box(2, 0, 1, 1, 2, 1), Contact(4, 0)};
  Brenno::UpdateLadderExtent(grid);
  const std::vector<Network> before = page.Networks();

  page.SetSelection(0, 0, 1, 1);
  const Brenno::PlacementLoss beside = page.ElementsRemovedByLine(false);
  EXPECT_TRUE(beside.Replaced.empty());
  ASSERT_EQ(beside.Beside.size(), 1u);
  EXPECT_EQ(beside.Beside[0].Name, L"BOX");
  EXPECT_EQ(page.Networks(), before);  // asking changes nothing
  // A line over the contact replaces it in its own cell; a free cell loses nothing.
  page.SetSelection(0, 0, 4, 0);
  const Brenno::PlacementLoss replaced = page.ElementsRemovedByLine(false);
  EXPECT_TRUE(replaced.Beside.empty());
  EXPECT_EQ(replaced.Replaced, std::vector<Brenno::LadElement>{Contact(4, 0)});
  page.SetSelection(0, 0, 6, 3);
  EXPECT_TRUE(page.ElementsRemovedByLine(true).Empty());
  // Pasted elements count the same way: the box beside the first pasted contact's cell.
  page.SetSelection(0, 0, 0, 1);
  EXPECT_EQ(page.ElementsRemovedByPaste({Contact(0, 0), Contact(1, 0)}).Beside.size(), 1u);

  // The element in the cursor cell becomes the selection.
  page.SetSelection(0, 0, 4, 0);
  page.SelectCursorElement();
  EXPECT_EQ(page.ViewState.SelectedCells, (std::vector<Brenno::SelectedCell>{{4, 0, true}}));
}

// Whether the element at index `placed` of the grid is fed from the step: down the links of a
// branch on the right edge of the column before the step's, then along horizontal lines to it.
bool FedFromStep(const Brenno::LadderGrid& grid, const Brenno::RungStep& step, std::size_t placed) {
  const auto has = [&](int column, int row, bool inCell) {
    return std::any_of(grid.Elements.begin(), grid.Elements.end(), [&](const Brenno::LadElement& e) {
      return e.Column == column && e.Row == row && e.InCell == inCell && e.Kind == Brenno::kLadKindLine;
    });
  };
  const Brenno::LadElement& element = grid.Elements[placed];
  if (element.Row != step.Row || element.Column < step.Column) return false;
  for (int row = step.FromRow; row < step.Row; ++row) {
    if (!has(step.Column - 1, row, false)) return false;
  }
  for (int column = step.Column; column < element.Column; ++column) {
    if (!has(column, step.Row, true)) return false;
  }
  return true;
}

TEST(ProgramPageLadder, ThePlacedElementsCursorGoesOnAlongTheRung) {
  using namespace ladder_test;
  using Brenno::RungCursor;
  Brenno::LadElement enoBox = Box(4, 2, 2, 2, 1, 1);
  enoBox.PowerOut[0].Slot = 1;  // its power output on the box's second row
  Brenno::LadElement fxContact = Contact(5, 0);
  fxContact.Kind = Brenno::kLadKindFxCont;
  Brenno::LadElement fxEnoBox = FxBox(6, 0, 0, 1, 1);
  fxEnoBox.PowerOut = {{0, L"OUT"}};
  const Brenno::LadElement move = Box(2, 0, 1, 0, 1, 1);  // MOV_W: IN in front, OUT behind
  struct Case {
    const char* what;
    std::vector<Brenno::LadElement> before;  // what feeds the element
    Brenno::LadElement element;
    RungCursor moved;
    int column;
    int row;
  } cases[] = {
      {"contact", {}, Contact(2, 1), RungCursor::Follows, 3, 1},
      {"FX contact", {}, fxContact, RungCursor::Follows, 6, 0},
      {"line", {}, HLine(5, 0), RungCursor::Stays, 5, 0},  // a line has no power pins of its own
      {"coil", {Contact(2, 0)}, Coil(3, 0), RungCursor::Stays, 3, 0},  // a coil ends the rung
      {"box with power output", {}, enoBox, RungCursor::Follows, 5, 3},
      {"FX box with power output", {}, fxEnoBox, RungCursor::Follows, 9, 0},  // past its operand cells
      // A box without power output ends the rung: a branch below every row it takes, fed where
      // the lines in front of it begin.
      {"MOV_W", {Contact(0, 0), HLine(1, 0)}, move, RungCursor::Branches, 1, 2},
      {"ATCH", {Contact(0, 0), HLine(1, 0)}, Box(2, 0, 1, 0, 2, 0), RungCursor::Branches, 1, 2},
      {"call without variables", {Contact(0, 0)}, Box(1, 0, 1, 0, 0, 0), RungCursor::Branches, 1, 1},
      {"FX box", {fxContact}, FxBox(6, 0, 0, 1, 1), RungCursor::Branches, 6, 1},
      {"box on a branch",
       {Contact(0, 0), HLine(1, 0), move, VLink(0, 0), VLink(0, 1), HLine(1, 2)},
       Box(2, 2, 1, 0, 1, 1),
       RungCursor::Branches,
       1,
       4},
      // No branch: a box fed by the rail, and one whose input operands stand in the way of the
      // links (as a click and typing place it right after a contact).
      {"FX box on the rail", {}, FxBox(0, 0, 0, 1, 1), RungCursor::Ends, 0, 0},
      {"MOV_W beside its contact", {Contact(0, 0)}, Box(1, 0, 1, 0, 1, 1), RungCursor::Ends, 1, 0},
      // Nor from a box with further power inputs: the links would join their contacts to the rung.
      {"up-down counter", {Contact(0, 1), HLine(1, 1)}, Box(2, 1, 3, 0, 1, 0, 1), RungCursor::Ends, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramPage page = MakePage(1, 2, Brenno::kNetworkLad);
    Brenno::LadderGrid& grid = page.UndoLog.Networks[0].Grid;
    grid.Elements = c.before;
    grid.Elements.push_back(c.element);
    Brenno::UpdateLadderExtent(grid);
    ASSERT_TRUE(Brenno::IsLadderGridConsistent(grid.Elements));
    ASSERT_TRUE(page.SetSelection(0, 0, c.element.Column, c.element.Row));
    // An operand edited before in the same cell (of another network, or of the element this one
    // replaced) is forgotten: Enter starts on the new element.
    page.ViewState.OperandEditor.Column = c.element.Column;
    page.ViewState.OperandEditor.Row = c.element.Row;
    page.ViewState.OperandEditor.InIndex = 0;
    page.SelectCursorElement();
    EXPECT_EQ(page.ViewState.OperandEditor.InIndex, -1);
    EXPECT_EQ(page.ViewState.OperandEditor.Column, -1);
    const std::vector<Brenno::SelectedCell> selected = page.ViewState.SelectedCells;
    EXPECT_EQ(page.MoveCursorAlongRung(), c.moved);
    EXPECT_EQ(page.ViewState.CursorColumn, c.column);
    EXPECT_EQ(page.ViewState.CursorRow, c.row);
    EXPECT_EQ(page.ViewState.SelectedCells, selected);  // Enter still opens the placed element's operands
    if (c.moved != RungCursor::Follows && c.moved != RungCursor::Branches) continue;
    // Whatever comes next is fed from there without replacing anything: a contact, a coil, a
    // box with inputs (behind a line, leaving the column in front free for a branch) and an FX
    // box.
    Brenno::RungStep step;
    ASSERT_TRUE(Brenno::FindNextRungStep(grid, c.element, step));
    EXPECT_EQ(step.Column, c.column);
    EXPECT_EQ(step.Row, c.row);
    for (const Brenno::LadElement& next : {Contact(0, 0), Coil(0, 0), Box(0, 0, 1, 0, 2, 1), FxBox(0, 0, 0, 1, 1)}) {
      SCOPED_TRACE(next.Kind);
      Brenno::LadderGrid after = grid;
      int column = -1;
      ASSERT_TRUE(Brenno::PlaceElementAlongRung(next, step, after, column));
      ASSERT_TRUE(Brenno::IsLadderGridConsistent(after.Elements));
      // Nothing replaced: what stood there stands as it stood.
      ASSERT_GE(after.Elements.size(), grid.Elements.size());
      EXPECT_TRUE(std::equal(grid.Elements.begin(), grid.Elements.end(), after.Elements.begin()));
      EXPECT_EQ(after.Elements.back().Column, column);
      EXPECT_TRUE(FedFromStep(after, step, after.Elements.size() - 1));
      if (next.Kind == Brenno::kLadKindBlock) {
        EXPECT_GT(column, step.Column);
      }
    }
  }
  // An empty cell: nothing moves.
  ProgramPage page = MakePage(1, 2, Brenno::kNetworkLad);
  ASSERT_TRUE(page.SetSelection(0, 0, 2, 0));
  EXPECT_EQ(page.MoveCursorAlongRung(), RungCursor::Stays);
  EXPECT_EQ(page.ViewState.CursorColumn, 2);
}

class ProgramPageTyping : public programtest::ProjectFixture {};

// What is typed at the cell the cursor went on to is connected to the rung, also once an operand
// was written meanwhile; typed elsewhere, or after the network changed, it goes into the cursor
// cell as it is.
TEST_F(ProgramPageTyping, TheNextElementFollowsTheRungFromTheCellTheCursorWentTo) {
  using ladder_test::Coil;
  using ladder_test::VLink;
  ProgramPage page = MakePage(1, 2, Brenno::kNetworkLad);
  const auto type = [&page](const wchar_t* text) {
    EXPECT_TRUE(page.InsertElementByText(text)) << text;
    page.SelectCursorElement();
    return page.MoveCursorAlongRung();
  };
  ASSERT_TRUE(page.SetSelection(0, 0, 0, 0));
  EXPECT_EQ(type(L"LD I0.0"), Brenno::RungCursor::Follows);
  EXPECT_EQ(type(L"MOV_B VB0, VB1"), Brenno::RungCursor::Branches);
  const std::vector<Brenno::LadElement> box = page.Networks()[0].Grid.Elements;
  ASSERT_EQ(box.size(), 3u);  // the contact, a line and the box behind it
  EXPECT_EQ(box[2].Column, 2);
  EXPECT_EQ(page.ViewState.SelectedCells, (std::vector<Brenno::SelectedCell>{{2, 0, true}}));
  ASSERT_EQ(page.ViewState.CursorColumn, 1);
  ASSERT_EQ(page.ViewState.CursorRow, 2);

  ProgramPage elsewhere = page;
  ASSERT_TRUE(elsewhere.SetSelection(0, 0, 1, 3));
  ProgramPage changed = page;
  changed.UndoLog.Networks[0].Grid.Elements.pop_back();  // the box gone
  Brenno::UpdateLadderExtent(changed.UndoLog.Networks[0].Grid);

  page.UndoLog.Networks[0].Grid.Elements[2].OperandIn[0].Text = L"VB8";  // an operand written
  EXPECT_EQ(type(L"= Q0.0"), Brenno::RungCursor::Stays);
  std::vector<Brenno::LadElement> rung = page.Networks()[0].Grid.Elements;
  ASSERT_EQ(rung.size(), 6u);
  EXPECT_EQ(std::vector<Brenno::LadElement>(rung.begin() + 3, rung.end()),
            (std::vector<Brenno::LadElement>{VLink(0, 0), VLink(0, 1), Coil(1, 2)}));

  for (ProgramPage* other : {&elsewhere, &changed}) {
    const std::vector<Brenno::LadElement> before = other->Networks()[0].Grid.Elements;
    const int column = other->ViewState.CursorColumn;
    const int row = other->ViewState.CursorRow;
    EXPECT_TRUE(other->InsertElementByText(L"= Q0.0"));
    rung = other->Networks()[0].Grid.Elements;
    ASSERT_EQ(rung.size(), before.size() + 1);
    EXPECT_EQ(rung.back(), Coil(column, row));
  }
}

// An element typed over the box in the cursor cell keeps the box's held operand where it shows,
// in the same place of the same instruction, what was typed there; anywhere else the text is read
// as typed. The very text the box shows changes nothing.
TEST_F(ProgramPageTyping, AnElementTypedOverAnotherKeepsTheOperandsThatShowAsTyped) {
  ProgramPage page = MakePage(1, 2, Brenno::kNetworkLad);
  ASSERT_TRUE(page.SetSelection(0, 0, 0, 0));
  ASSERT_TRUE(page.InsertElementByText(L"LD I0.0"));
  ASSERT_TRUE(page.SetSelection(0, 0, 1, 0));
  ASSERT_TRUE(page.InsertElementByText(L"MOV_B VB0, VB1"));
  const std::wstring held = Brenno::HoldOperandOnRow(L"#Aa", 0);
  Brenno::LadElement& box = page.UndoLog.Networks[0].Grid.Elements.back();
  ASSERT_EQ(box.Name, L"MOV_B");
  box.OperandIn[0].Text = held;
  const Brenno::LadElement before = box;
  struct Case {
    const wchar_t* typed;
    std::wstring in;
    std::wstring out;
  };
  const Case cases[] = {
      {L"MOV_B #Aa, VB1", held, L"VB1"},
      {L"MOV_B  #Aa ,VB4", held, L"VB4"},
      {L"MOV_B VB1, #Aa", L"VB1", L"#Aa"},
      {L"MOV_B #Aa2, VB1", L"#Aa2", L"VB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8Lossy(c.typed));
    ProgramPage typed = page;
    ASSERT_TRUE(typed.SetSelection(0, 0, before.Column, before.Row));
    Brenno::LadElement element;
    ASSERT_TRUE(typed.TypedElementAtCursor(c.typed, element));
    ASSERT_EQ(element.OperandIn.size(), 1u);
    EXPECT_EQ(element.OperandIn[0].Text, c.in);
    EXPECT_EQ(element.OperandOut[0].Text, c.out);
    const bool same = c.in == held && c.out == L"VB1";
    EXPECT_EQ(typed.ElementsRemovedByText(c.typed).Replaced.empty(), same);
    EXPECT_EQ(typed.InsertElementByText(c.typed), !same);
    const Brenno::LadElement& placed = typed.Networks()[0].Grid.Elements.back();
    EXPECT_EQ(placed.OperandIn[0].Text, c.in);
    EXPECT_EQ(placed.OperandOut[0].Text, c.out);
  }
  // Another instruction in the box's place takes nothing of it.
  ASSERT_TRUE(page.SetSelection(0, 0, before.Column, before.Row));
  ASSERT_TRUE(page.InsertElementByText(L"MOV_W #Aa, VW2"));
  EXPECT_EQ(page.Networks()[0].Grid.Elements.back().OperandIn[0].Text, L"#Aa");
}

TEST(ProgramPageMouse, ClicksSelectByArea) {
  ProgramPage page = MakePage(6, 1, Brenno::kNetworkStl);
  const int height = page.NetworksHeight(0, 1);  // 17 + 17 + 17 per empty network
  ASSERT_EQ(height, 51);
  const auto click = [&page](int x, int y) {
    page.OnMouseDown(PagePoint{x, y});
    page.SelectAt(PagePoint{x, y});
  };
  click(100, 17 + 5);  // header of network 0
  EXPECT_TRUE(page.HasNetworkRange());
  EXPECT_EQ(page.ViewState.SelectionLast, 1);
  click(100, 5);  // page header strip
  EXPECT_EQ(page.ViewState.SelectionFirst, -1);
  click(100, 17 + 20);  // comment box
  EXPECT_EQ(page.ViewState.SelectionFirst, -1);
  click(100, 17 + 2 * height + 40);  // body of network 2
  EXPECT_TRUE(page.HasCursor());
  EXPECT_EQ(page.ViewState.SelectionFirst, 2);
  click(20, 17 + 3 * height + 5);  // left margin of network 3, right half: a range
  EXPECT_EQ(page.ViewState.SelectionFirst, 3);
  EXPECT_EQ(page.ViewState.SelectionLast, 4);

  // Extending the range 1..3 by a click into the body of network 5, then onto header 0.
  page.SetSelection(1, 3, 0, 0);
  page.OnMouseDown(PagePoint{100, 17 + 5 * height + 40});
  page.ExtendSelectionTo(PagePoint{100, 17 + 5 * height + 40});
  EXPECT_EQ(page.ViewState.SelectionFirst, 1);
  EXPECT_EQ(page.ViewState.SelectionLast, 6);
  page.SetSelection(1, 3, 0, 0);
  page.OnMouseDown(PagePoint{100, 17 + 5});
  page.ExtendSelectionTo(PagePoint{100, 17 + 5});
  EXPECT_EQ(page.ViewState.SelectionFirst, 0);
  EXPECT_EQ(page.ViewState.SelectionLast, 3);
}

TEST(ProgramPageKeys, UpAndDownWalkCommentsAndLines) {
  ProgramPage page = MakePage(2, 1, Brenno::kNetworkStl);
  page.UndoLog.Networks[0].Lines.resize(3);
  // Nothing selected: the first key only collapses to comment level on network 0.
  EXPECT_TRUE(page.MoveCursorDown());
  EXPECT_TRUE(page.IsAtCommentLevel());
  EXPECT_FALSE(page.MoveCursorUp());  // comment level on network 0
  EXPECT_TRUE(page.MoveCursorDown());  // into the statement list of network 0
  EXPECT_TRUE(page.HasCursor());
  EXPECT_TRUE(page.IsStlEditorOpen());
  EXPECT_EQ(page.ViewState.CursorRow, 0);
  EXPECT_TRUE(page.MoveCursorDown());  // statement-list view: on to the next comment
  EXPECT_TRUE(page.IsCommentEditorOpen());
  EXPECT_EQ(page.ViewState.SelectionFirst, 1);
  EXPECT_TRUE(page.MoveCursorUp());  // back to the last line of network 0
  EXPECT_EQ(page.ViewState.SelectionFirst, 0);
  EXPECT_EQ(page.ViewState.CursorRow, 2);
  EXPECT_FALSE(page.MoveCursorLeft());
}

}  // namespace

// Enter on a statement-list network shown in ladder view opens no operand editor, not even the
// one left open on a ladder network before: what is typed into it would have nowhere to go.
TEST(ProgramPageLadder, NoOperandEditorOpensOnAStatementListNetworkInLadderView) {
  using ladder_test::Contact;
  ProgramPage page = MakePage(2, 2, Brenno::kNetworkLad);
  page.UndoLog.Networks[1].Kind = Brenno::kNetworkStl;
  Brenno::LadderGrid& grid = page.UndoLog.Networks[0].Grid;
  grid.Elements = {Contact(0, 0)};
  Brenno::UpdateLadderExtent(grid);
  // The editor was open on the contact of network 0; the cursor is now on network 1.
  ASSERT_TRUE(page.SetSelection(1, 1, 0, 0));
  page.ViewState.SelectedCells = {{0, 0, true}};
  page.ViewState.OperandEditor.Open = true;
  page.ViewState.OperandEditor.Column = 0;
  page.ViewState.OperandEditor.Row = 0;
  page.OpenOperandEditorAtCursor();
  EXPECT_FALSE(page.IsOperandEditorOpen());
}
