/*
 * Exercises the ladder editing functions on small hand-built grids: cut, copy, paste and drag of
 * selected cells, erasing, placing links, lines and instructions, inserting and deleting rows and
 * columns, reading and writing instruction text, editing and replacing operands, and converting a
 * network between symbols and addresses. Each test builds its grid through GridOf and its view
 * state through CursorAt. It then calls one editing function and compares the boolean returned and
 * the grid left behind. The fixture sets the ladder metrics to 100 before every test, and the drag
 * distances below are chosen against the cell size that scale gives.
 */
#include "core/program/ladder_edit.h"

#include <gtest/gtest.h>

#include "core/env/exception_error.h"
#include "core/env/instruction_library.h"
#include "core/program/ladder_metrics.h"
#include "ladder_test_elements.h"
#include "ladder_test_services.h"

using namespace Brenno;
using namespace ladder_test;

namespace {

// Editing functions update Columns and Rows themselves, so an expected grid must have its extent
// recomputed the same way, or equality would fail on those two fields alone.
LadderGrid GridOf(std::vector<LadElement> elements) {
  LadderGrid grid;
  grid.Elements = std::move(elements);
  UpdateLadderExtent(grid);
  return grid;
}

// Page 0 with just the cursor set; each test adds the selection, press point, mouse point or
// operand locator it needs.
PageViewState CursorAt(int column, int row) {
  PageViewState state;
  state.PageId = 0;
  state.CursorColumn = column;
  state.CursorRow = row;
  return state;
}

// Linear search by exact name over the library's ladder definitions. It returns -1 when the name
// is absent, an index PlaceElementByDef refuses.
int DefIndex(const InstructionLibrary& library, const std::wstring& name) {
  for (std::size_t i = 0; i < library.FunLadList.size(); ++i) {
    if (library.FunLadList[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

class LadderEdit : public ::testing::Test {
 protected:
  // At scale 100 a cell is 102 pixels wide and 54 high, as the cursor rectangle in the page paint
  // tests shows; the drag cases sit on either side of half those sizes.
  void SetUp() override { SetLadderMetrics(100, false); }
  FakeProgramServices services;
};

}  // namespace

TEST_F(LadderEdit, CutAndPasteAtRelativePositions) {
  LadderGrid grid = GridOf({Contact(2, 1, L"I0.1"), Contact(3, 1, L"I0.2"), Coil(4, 1)});
  PageViewState state = CursorAt(2, 1);
  // The empty cell (7,7) in the selection adds nothing, so only the two contacts reach the
  // clipboard. They are stored relative to the cursor (2,1): (2,1) becomes (0,0) and (3,1) becomes
  // (1,0).
  state.SelectedCells = {{2, 1, true}, {3, 1, true}, {7, 7, true}};
  std::vector<LadElement> clip;
  ASSERT_TRUE(CutLadderElements(clip, grid, state));
  ASSERT_EQ(clip.size(), 2u);
  EXPECT_EQ(clip[0], Contact(0, 0, L"I0.1"));
  EXPECT_EQ(clip[1], Contact(1, 0, L"I0.2"));
  EXPECT_TRUE(state.SelectedCells.empty());
  EXPECT_EQ(grid, GridOf({Coil(4, 1)}));

  // Paste adds the cursor back to each clipboard position, so (0,0) and (1,0) land on (5,3) and
  // (6,3). The extent grows to column 6 + 1 = 7 and row 3 + 1 = 4.
  state = CursorAt(5, 3);
  ASSERT_TRUE(PasteLadderElements(grid, state, clip));
  EXPECT_EQ(grid, GridOf({Coil(4, 1), Contact(5, 3, L"I0.1"), Contact(6, 3, L"I0.2")}));
  EXPECT_EQ(grid.Columns, 7);
  EXPECT_EQ(grid.Rows, 4);

  // Nothing selected: nothing cut; an empty clipboard pastes nothing.
  EXPECT_FALSE(CutLadderElements(clip, grid, state));
  // The previous cut emptied the selection, so this cut finds nothing and leaves the clipboard
  // holding the two contacts it already had.
  EXPECT_EQ(clip.size(), 2u);
  const LadderGrid before = grid;
  EXPECT_FALSE(PasteLadderElements(grid, state, {}));
  EXPECT_EQ(grid, before);
}

// Copy returns false because the grid is untouched. The coil at (2,0) is stored relative to the
// cursor (1,0), that is as (1,0), and unlike after a cut the selection survives.
TEST_F(LadderEdit, CopyFillsTheClipboardButReportsNoChange) {
  LadderGrid grid = GridOf({Contact(1, 0), Coil(2, 0)});
  PageViewState state = CursorAt(1, 0);
  state.SelectedCells = {{2, 0, true}};
  std::vector<LadElement> clip;
  EXPECT_FALSE(CopyLadderElements(clip, grid, state));
  ASSERT_EQ(clip.size(), 1u);
  EXPECT_EQ(clip[0], Coil(1, 0));
  EXPECT_EQ(state.SelectedCells.size(), 1u);
  EXPECT_EQ(grid.Elements.size(), 2u);
}

TEST_F(LadderEdit, PasteReplacesWhatStandsInTheWay) {
  LadderGrid grid = GridOf({Contact(0, 0), Coil(3, 0)});
  // The clipboard contact at (0,0) lands on the cursor cell (3,0), where it takes the coil's place
  // rather than standing beside it.
  ASSERT_TRUE(PasteLadderElements(grid, CursorAt(3, 0), {Contact(0, 0, L"M0.0")}));
  EXPECT_EQ(grid, GridOf({Contact(0, 0), Contact(3, 0, L"M0.0")}));
  // A box with an input operand cannot stand in column 0: refused, grid unchanged.
  const LadderGrid before = grid;
  EXPECT_FALSE(PasteLadderElements(grid, CursorAt(0, 2), {Box(0, 0, 1, 1, 1, 0)}));
  EXPECT_EQ(grid, before);
}

TEST_F(LadderEdit, DragRoundsToTheNearestCell) {
  // One drag: the pixel offsets from the press point, whether a move is reported, and where the
  // contact and its selection end up.
  struct Case {
    int dx, dy;
    bool moved;
    int column, row;
  };
  // Columns round at half of 102: 50 stays, while 51 and -51 move one column. 153 is 1.5 cells, so
  // it rounds to two columns, 2 + 2 = 4. Rows round at half of 54: 26 stays, 27 moves down to row
  // 2 and -27 up to row 0.
  const Case cases[] = {
      {50, 0, false, 2, 1}, {51, 0, true, 3, 1}, {-51, 0, true, 1, 1}, {-50, 26, false, 2, 1},
      {0, 27, true, 2, 2},  {153, -27, true, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    LadderGrid grid = GridOf({Contact(2, 1)});
    PageViewState state = CursorAt(2, 1);
    state.SelectedCells = {{2, 1, true}};
    state.PressPoint = {300, 100};
    state.MousePoint = {300 + c.dx, 100 + c.dy};
    EXPECT_EQ(MoveLadderElements(grid, state), c.moved);
    EXPECT_EQ(grid.Elements[0].Column, c.column);
    EXPECT_EQ(grid.Elements[0].Row, c.row);
    EXPECT_EQ(state.SelectedCells[0], (SelectedCell{c.column, c.row, true}));
  }
  // A move onto another element is refused and the selection stays.
  LadderGrid grid = GridOf({Contact(2, 1), Coil(3, 1)});
  PageViewState state = CursorAt(2, 1);
  state.SelectedCells = {{2, 1, true}};
  // With the press point left at its default, a 102-pixel mouse offset is exactly one column to
  // the right, onto the coil at (3,1).
  state.MousePoint = {102, 0};
  EXPECT_FALSE(MoveLadderElements(grid, state));
  EXPECT_EQ(state.SelectedCells[0], (SelectedCell{2, 1, true}));
}

TEST_F(LadderEdit, EraseRemovesTheSelectedElements) {
  LadderGrid grid = GridOf({Contact(0, 0), VLink(0, 0), Coil(5, 0)});
  PageViewState state = CursorAt(0, 0);
  // The false flag selects the vertical link at (0,0) rather than the contact in the same cell, so
  // the contact survives; (9,9) holds nothing and is skipped.
  state.SelectedCells = {{0, 0, false}, {5, 0, true}, {9, 9, true}};
  ASSERT_TRUE(EraseLadderElements(grid, state));
  EXPECT_EQ(grid, GridOf({Contact(0, 0)}));
  EXPECT_TRUE(state.SelectedCells.empty());
  // Erase cleared the selection, so a second call has nothing to remove and reports no change.
  EXPECT_FALSE(EraseLadderElements(grid, state));
}

TEST_F(LadderEdit, PlacingLinksLinesAndElements) {
  LadderGrid grid;
  PageViewState state = CursorAt(2, 0);
  ASSERT_TRUE(PlaceVerticalLink(state, grid));
  ASSERT_TRUE(PlaceVerticalLink(state, grid));  // replaces the link already there
  EXPECT_EQ(grid, GridOf({VLink(2, 0)}));
  // The line is added as a second element; the link at (2,0) is not replaced by it.
  ASSERT_TRUE(PlaceHorizontalLine(state, grid));
  EXPECT_EQ(grid.Elements.size(), 2u);
  // A contact replaces the line in its cell; the link on the edge stays.
  ASSERT_TRUE(PlaceElementByDef(state, grid, DefIndex(services.library, L"LD")));
  ASSERT_EQ(grid.Elements.size(), 2u);
  EXPECT_EQ(grid.Elements[0], VLink(2, 0));
  EXPECT_EQ(grid.Elements[1], Contact(2, 0, L"???"));

  const LadderGrid before = grid;
  // Each of these is refused without touching the grid: index -1, the index one past the library's
  // end, a MOV_B box in column 0, a cursor at column -1, and a mnemonic the library does not know.
  EXPECT_FALSE(PlaceElementByDef(state, grid, -1));
  EXPECT_FALSE(PlaceElementByDef(state, grid, static_cast<int>(services.library.FunLadList.size())));
  EXPECT_FALSE(PlaceElementByDef(CursorAt(0, 0), grid, DefIndex(services.library, L"MOV_B")));
  EXPECT_FALSE(PlaceHorizontalLine(CursorAt(-1, 0), grid));
  EXPECT_FALSE(PlaceElementByText(state, L"NOSUCH I0.0", grid));
  EXPECT_EQ(grid, before);

  // The box is placed at the cursor (1,1) and the extent grows to 4 columns and 3 rows, so the box
  // reaches past its own cell to column 3 and row 2.
  ASSERT_TRUE(PlaceElementByText(CursorAt(1, 1), L"MOV_B VB0, VB1", grid));
  const LadElement& box = grid.Elements.back();
  EXPECT_EQ(box.Column, 1);
  EXPECT_EQ(box.Row, 1);
  EXPECT_EQ(box.Kind, kLadKindBlock);
  EXPECT_EQ(grid.Columns, 4);
  EXPECT_EQ(grid.Rows, 3);
}

TEST_F(LadderEdit, RowAndColumnEdits) {
  const LadElement twoRowBox = Box(1, 0, 2, 1, 0, 0);  // power pins on rows 0 and 1
  // One row or column edit: the elements before it, the edit function, the cursor cell it acts on,
  // the expected result and, for accepted edits, the elements after it.
  struct Case {
    const char* what;
    std::vector<LadElement> before;
    bool (*edit)(LadderGrid&, const PageViewState&);
    int column, row;
    bool result;
    std::vector<LadElement> after;
  };
  // Deleting row 1 would lift the contact at (1,2) into the box's second row, so it is refused; a
  // contact at (2,2) clears the box and moves up to (2,1). Deleting a row drops everything
  // standing in it, link included, and moves lower rows up by one. Inserting moves the cursor row
  // and those below down by one. Deleting column 0 would shift the box at column 1 into column 0,
  // which is refused as in paste.
  const Case cases[] = {
      {"delete row into a box", {twoRowBox, Contact(1, 2)}, DeleteGridRow, 0, 1, false, {}},
      {"delete row beside a box", {twoRowBox, Contact(2, 2)}, DeleteGridRow, 0, 1, true, {twoRowBox, Contact(2, 1)}},
      {"delete row removes its elements",
       {Contact(0, 0), Contact(0, 1), VLink(3, 1), Coil(4, 2)},
       DeleteGridRow, 0, 1, true, {Contact(0, 0), Coil(4, 1)}},
      {"insert row", {Contact(0, 0), Contact(0, 1), Coil(1, 2)}, InsertGridRow, 0, 1, true,
       {Contact(0, 0), Contact(0, 2), Coil(1, 3)}},
      // A coil on a branch below the rung moves down and stays joined: the link goes on through
      // the new row.
      {"insert row under a branch link", {Contact(0, 0), VLink(0, 0), Coil(1, 0), Coil(1, 1)}, InsertGridRow, 0, 1,
       true, {Contact(0, 0), VLink(0, 0), Coil(1, 0), Coil(1, 2), VLink(0, 1)}},
      {"delete column into an fx box", {FxBox(0, 0, 1, 1, 0), Contact(3, 0)}, DeleteGridColumn, 1, 0, false, {}},
      {"delete column", {Contact(0, 0), Contact(1, 0), Coil(2, 0)}, DeleteGridColumn, 1, 0, true,
       {Contact(0, 0), Coil(1, 0)}},
      {"insert column", {Contact(0, 0), Coil(1, 0), Coil(1, 1)}, InsertGridColumn, 1, 0, true,
       {Contact(0, 0), Coil(2, 0), Coil(2, 1)}},
      {"delete column pushes a box that reaches left into column 0", {Box(1, 0, 1, 1, 1, 0)}, DeleteGridColumn, 0, 0, false, {}},
      {"empty grid", {}, InsertGridRow, 0, 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LadderGrid grid = GridOf(c.before);
    EXPECT_EQ(c.edit(grid, CursorAt(c.column, c.row)), c.result);
    // Refused edits are compared by their result only; accepted ones must match the expected
    // elements with a recomputed extent.
    if (c.result) {
      EXPECT_EQ(grid, GridOf(c.after));
    }
  }
}

TEST_F(LadderEdit, ElementTextRoundTrip) {
  PageViewState state = CursorAt(0, 0);
  LadElement element;
  element.InCell = true;
  element.Kind = kLadKindCont;
  element.Name = L"==B";
  element.Variant = 2;
  element.PowerIn = {{0, L"IN"}};
  element.PowerOut = {{0, L"OUT"}};
  element.OperandIn = {{0, L"IN1", L"A"}, {1, L"IN2", L"B"}};
  element.Comments = {L"C", L"ignored"};
  std::wstring text;
  // The name "==B" with variant 2 prints as "LDB=#2", then two spaces and the operand texts. Only
  // the first comment is written after "//", so the parsed copy equals the original once "ignored"
  // is dropped.
  ASSERT_TRUE(LadElement::ToInstructionText(element, state, text));
  EXPECT_EQ(text, L"LDB=#2  A, B//C");

  LadElement parsed;
  ASSERT_TRUE(ParseLadElementText(L"LDB=#2  A, B//C", parsed, state));
  element.Comments = {L"C"};
  EXPECT_EQ(parsed, element);

  // No unique definition: no text.
  element.OperandIn.pop_back();
  EXPECT_FALSE(LadElement::ToInstructionText(element, state, text));
}

TEST_F(LadderEdit, ParseInstructionText) {
  struct Case {
    const wchar_t* text;
    bool symbolic;
    bool ok;
    int kind;
    const wchar_t* name;
    std::vector<std::wstring> operands;  // OperandId, OperandIn, OperandOut in order
    const wchar_t* comment;
  };
  const Case cases[] = {
      {L"LD", false, true, kLadKindCont, L" ", {L"???"}, nullptr},
      {L"LD I0.3", false, true, kLadKindCont, L" ", {L"I0.3"}, nullptr},
      {L"\t LD,,I0.3 ,", false, true, kLadKindCont, L" ", {L"I0.3"}, nullptr},
      {L"LD Start//on, off", false, true, kLadKindCont, L" ", {L"I0.0"}, L"on, off"},
      {L"LD I0.0", true, true, kLadKindCont, L" ", {L"Start"}, nullptr},
      {L"LD #speed", false, true, kLadKindCont, L" ", {L"LW0"}, nullptr},
      {L"TON T37, 100", false, true, kLadKindBlock, L"TON", {L"T37", L"100"}, nullptr},
      {L"S Q0.0", false, true, kLadKindCoil, L"S", {L"Q0.0", L"???"}, nullptr},
      {L"Pump", false, true, kLadKindBlock, L"SBR_0", {}, nullptr},
      {L"Pump", true, true, kLadKindBlock, L"Pump", {}, nullptr},
      {L"SBR1", true, true, kLadKindBlock, L"SBR_1", {}, nullptr},
      {L"LD I0.0 I0.1", false, false, 0, L"", {}, nullptr},  // an operand too many
      {L"NOT X", false, false, 0, L"", {}, nullptr},
      {L"ld I0.0", false, false, 0, L"", {}, nullptr},
      {L"LD#x I0.0", false, false, 0, L"", {}, nullptr},  // no instruction name as written: nothing dropped
      {L"LD#02 I0.0", false, false, 0, L"", {}, nullptr},
      {L" , \t", false, false, 0, L"", {}, nullptr},
      {L"//only a comment", false, false, 0, L"", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::wcslen(c.text)));
    PageViewState state = CursorAt(0, 0);
    state.Symbolic = c.symbolic;
    // The element is prefilled at (4,4) with its own operand. A refused parse can then be checked
    // to leave it whole, and an accepted one to replace its position, kind and operands.
    LadElement element = Contact(4, 4, L"untouched");
    const LadElement before = element;
    ASSERT_EQ(ParseLadElementText(c.text, element, state), c.ok);
    if (!c.ok) {
      EXPECT_EQ(element, before);
      continue;
    }
    EXPECT_EQ(element.Column, 0);
    EXPECT_EQ(element.Row, 0);
    EXPECT_TRUE(element.InCell);
    EXPECT_EQ(element.Kind, c.kind);
    EXPECT_EQ(element.Name, c.name);
    std::vector<std::wstring> operands;
    // The three operand lists are read in order into one list; within each list the slots must run
    // 0, 1, 2 in step with the position.
    for (const auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
      for (std::size_t i = 0; i < list->size(); ++i) {
        EXPECT_EQ((*list)[i].Slot, static_cast<int>(i));
        operands.push_back((*list)[i].Text);
      }
    }
    EXPECT_EQ(operands, c.operands);
    if (c.comment == nullptr) {
      EXPECT_TRUE(element.Comments.empty());
    } else {
      EXPECT_EQ(element.Comments, std::vector<std::wstring>{c.comment});
    }
  }
}

TEST_F(LadderEdit, SubroutineCallTextFollowsThePageName) {
  PageViewState state = CursorAt(0, 0);
  LadElement call;
  // Parsing the bare name gives a call with a single power input named EN.
  ASSERT_TRUE(ParseLadElementText(L"Pump", call, state));
  EXPECT_EQ(call.PowerIn, (std::vector<ElementPin>{{0, L"EN"}}));
  std::wstring text;
  ASSERT_TRUE(LadElement::ToInstructionText(call, state, text));
  // The call prints under the page's naming: SBR0 on an address page and Pump on a symbolic one.
  // Each is followed by the two spaces that otherwise separate the mnemonic from its operands.
  EXPECT_EQ(text, L"SBR0  ");
  state.Symbolic = true;
  ASSERT_TRUE(LadElement::ToInstructionText(call, state, text));
  EXPECT_EQ(text, L"Pump  ");
  call.Name = L"Pump";  // as shown on a symbolic page: still finds its definition
  EXPECT_NE(LadElement::FindDefinition(call), nullptr);
}

TEST_F(LadderEdit, OperandEditing) {
  LadderGrid grid = GridOf({Contact(0, 0), Box(1, 1, 1, 1, 1, 1)});
  grid.Elements[1].Name = L"MOV_B";
  grid.Elements[1].OperandIn[0].Name = L"IN";
  PageViewState state = CursorAt(0, 0);
  state.OperandEditor.Column = 0;
  state.OperandEditor.Row = 0;
  state.OperandEditor.InIndex = 0;

  // The editor locator names cell (0,0) and the contact's input operand 0. Typed text is stored as
  // the page shows it: the symbol Motor becomes Q0.1 on an address page, and I0.0 becomes Start on
  // a symbolic one.
  ASSERT_TRUE(ApplyLadderOperandEdit(grid, state, L"Motor"));
  EXPECT_EQ(grid.Elements[0].OperandIn[0].Text, L"Q0.1");
  state.Symbolic = true;
  ASSERT_TRUE(ApplyLadderOperandEdit(grid, state, L"I0.0"));
  EXPECT_EQ(grid.Elements[0].OperandIn[0].Text, L"Start");
  state.Symbolic = false;
  // Text that is neither an address nor a constant nor a symbol the contact takes is refused,
  // and the operand stays as it was.
  EXPECT_FALSE(ApplyLadderOperandEdit(grid, state, L"bogus"));
  EXPECT_FALSE(ApplyLadderOperandEdit(grid, state, L"VW0"));
  EXPECT_FALSE(ApplyLadderOperandEdit(grid, state, L""));
  EXPECT_EQ(grid.Elements[0].OperandIn[0].Text, L"Start");

  // The box's output operand, through the OperandOut locator.
  state.OperandEditor = {};
  state.OperandEditor.Column = 1;
  state.OperandEditor.Row = 1;
  state.OperandEditor.OutIndex = 0;
  ASSERT_TRUE(ApplyLadderOperandEdit(grid, state, L"VB12"));
  EXPECT_EQ(grid.Elements[1].OperandOut[0].Text, L"VB12");
  // Count is a word, which MOV_B does not write.
  EXPECT_FALSE(ApplyLadderOperandEdit(grid, state, L"Count"));
  EXPECT_EQ(grid.Elements[1].OperandOut[0].Text, L"VB12");

  const LadderGrid before = grid;
  state.OperandEditor.OutIndex = 1;  // beyond the list
  EXPECT_FALSE(ApplyLadderOperandEdit(grid, state, L"VB0"));
  state.OperandEditor.Column = 5;  // no element there
  state.OperandEditor.OutIndex = 0;
  EXPECT_FALSE(ApplyLadderOperandEdit(grid, state, L"VB0"));
  EXPECT_EQ(grid, before);
  state.OperandEditor.Column = 1;
  // After the reset above, an OutIndex of -1 makes the call throw ExceptionLogicError instead of
  // returning false.
  state.OperandEditor.OutIndex = -1;
  EXPECT_THROW(ApplyLadderOperandEdit(grid, state, L"VB0"), ExceptionLogicError);
}

// A text begun with a line key's letter reads against the element names in whatever case: it
// waits while it may still be a name, and a name in another case than the library's stays one
// text (the cell then refuses it as such a name).
TEST_F(LadderEdit, ALineKeyTextReadsNamesInAnyCase) {
  struct Case {
    wchar_t key;
    const wchar_t* text;
    LineKeyText read;
    LineKeyText ended;
  } cases[] = {
      {L'M', L"MO", LineKeyText::Begun, LineKeyText::Apart},
      {L'm', L"mo", LineKeyText::Begun, LineKeyText::Apart},
      {L'm', L"mov_w", LineKeyText::Begun, LineKeyText::Named},
      {L'M', L"mOV_W VW0", LineKeyText::Named, LineKeyText::Named},
      {L'm', L"mx", LineKeyText::Apart, LineKeyText::Apart},
      {L'm', L"mov_w2 VW0", LineKeyText::Apart, LineKeyText::Apart},
      {L'm', L"LD", LineKeyText::Plain, LineKeyText::Plain},
  };
  // Each text is read twice: while still being typed, and once ended. "MO" may still grow into a
  // name, so it waits, but once ended it stands apart. "mov_w" becomes a name once ended, and with
  // an operand after it already is one. "mx" and "mov_w2" can be no name. "LD" does not start with
  // the key letter m, so it reads plain.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLineKeyText(c.key, c.text), c.read) << platform::ToUtf8Lossy(c.text);
    EXPECT_EQ(ReadEndedLineKeyText(c.key, c.text), c.ended) << platform::ToUtf8Lossy(c.text);
  }
  // Without the second argument the match is case-sensitive, so "mov_" begins no name and "mov_w"
  // is none; with true both match.
  EXPECT_TRUE(LadderNameBeginsWith(L"MOV_"));
  EXPECT_FALSE(LadderNameBeginsWith(L"mov_"));
  EXPECT_TRUE(LadderNameBeginsWith(L"mov_", true));
  EXPECT_FALSE(IsLadderName(L"mov_w"));
  EXPECT_TRUE(IsLadderName(L"mov_w", true));
}

TEST_F(LadderEdit, ExioAddressOperandIsStoredDottedAndNothingElseAsAnAddress) {
  LadElement exio = Box(1, 0, 1, 0, 1, 0);
  exio.Name = L"EXIO";
  exio.OperandIn[0].Text = L"192.168.0.1";
  LadderGrid grid = GridOf({exio});
  PageViewState state = CursorAt(0, 0);
  state.OperandEditor.Column = 1;
  state.OperandEditor.Row = 0;
  state.OperandEditor.InIndex = 0;
  struct Case {
    const wchar_t* typed;
    bool ok;
    const wchar_t* stored;
  };
  const Case cases[] = {
      {L"10.0.0.7", true, L"10.0.0.7"},
      {L" 192.168.1.20 ", true, L"192.168.1.20"},
      {L"255.255.255.255", true, L"255.255.255.255"},
      {L"abc", false, L"255.255.255.255"},
      {L"10.0.0.7 x", false, L"255.255.255.255"},
      {L"", false, L"255.255.255.255"},
      {L"300.1.1.1", false, L"255.255.255.255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.typed, c.typed + std::wcslen(c.typed)));
    EXPECT_EQ(ApplyLadderOperandEdit(grid, state, c.typed), c.ok);
    EXPECT_EQ(grid.Elements[0].OperandIn[0].Text, c.stored);
  }
}

TEST_F(LadderEdit, ReplaceOperandTextOfASearchHit) {
  LadderGrid grid = GridOf({Contact(0, 0, L"I0.0"), Box(1, 0, 1, 1, 0, 1)});
  ProgramSearchHit hit;
  hit.Kind = kSearchHitLadOperand;
  hit.Column = 0;
  hit.Row = 0;
  hit.InIndex = 0;
  // The find text must equal the whole operand: "I0." is only a prefix of I0.0 and replaces
  // nothing.
  EXPECT_FALSE(ReplaceLadderOperandText(grid, hit, L"I0.", L"M0.0"));
  ASSERT_TRUE(ReplaceLadderOperandText(grid, hit, L"I0.0", L"M0.0"));
  EXPECT_EQ(grid.Elements[0].OperandIn[0].Text, L"M0.0");
  hit.Column = 1;
  hit.InIndex = -1;
  hit.OutIndex = 0;
  // With InIndex set to -1, OutIndex picks the operand, here the box's first output; index 3 lies
  // beyond that list and is refused.
  ASSERT_TRUE(ReplaceLadderOperandText(grid, hit, L"MW0", L"MW2"));
  EXPECT_EQ(grid.Elements[1].OperandOut[0].Text, L"MW2");
  hit.OutIndex = 3;
  EXPECT_FALSE(ReplaceLadderOperandText(grid, hit, L"MW2", L"MW4"));
}

TEST_F(LadderEdit, SymbolsAndAddressesBackAndForth) {
  LadElement call;
  ASSERT_TRUE(ParseLadElementText(L"SBR0", call, CursorAt(0, 0)));
  call.Column = 3;
  // Converting to symbols turns I0.0 into Start, LW0 into #speed, VW10 into Count under its &
  // prefix, and the call's name into Pump. Converting back restores every field, so the grid
  // equals the stored one. The call is moved to column 3 so it does not share a cell with the
  // coil.
  const LadderGrid stored = GridOf({Contact(0, 0, L"I0.0"), Contact(1, 0, L"LW0"), Coil(2, 0, L"&VW10"), call});
  LadderGrid grid = stored;
  ConvertLadderNetworkToSymbols(0, grid);
  EXPECT_EQ(grid.Elements[0].OperandIn[0].Text, L"Start");
  EXPECT_EQ(grid.Elements[1].OperandIn[0].Text, L"#speed");
  EXPECT_EQ(grid.Elements[2].OperandOut[0].Text, L"&Count");
  EXPECT_EQ(grid.Elements[3].Name, L"Pump");
  ConvertLadderNetworkToAddresses(0, grid);
  EXPECT_EQ(grid, stored);
}
