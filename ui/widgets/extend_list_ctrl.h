// The grid control every table view is built on: an owner-drawn report list with a row-header
// column and groups of columns, a focus cell, a selection of whole records x whole groups,
// arrow-key navigation and in-place editing of cells with an edit box or a drop-down choice list.
// It asks its virtual operations for everything it shows; a derived view overrides those and
// nothing else of the base behaviour is needed for a working table.
//
// Addressing: each record takes GetLinesPerRecord rows (list item = record x lines + line); list
// column 0 is the row header, then GetGroupCount groups of GetColumnsPerGroup columns (list column
// = group x columns + column + 1). A cell is (record, group, line, column), always in that order.
//
// Use: construct the derived view, then Create(parent, id) (builds the header columns and the
// rows from the virtual operations). When the record count changes, call RebuildListRows; when
// the header columns change, RebuildColumns. Coordinates are those of viewport(): the header
// takes its top 18 pixels, rows are 18 pixels high.
//
// The user can drag a header column's right border to change its width.
//
// Mouse: a press takes the focus and sets the focus cell (row header: the whole record; Shift:
// spans the selection; a drag extends it); a second press on the focus cell opens its editor on
// the release, and a choice cell opens its list already on the release of the first. Keys: arrows
// move, Page Up and Page Down move a page (the view turns with the cursor), Ctrl+Home and Ctrl+End
// go to the first and the last line, Tab and Shift+Tab go on to the next and back to the previous
// cell that can be edited; the arrows and Tab pass over the columns KeysReachColumn refuses. Down,
// Page Down, Ctrl+End, Tab and Return in an editor on the last row leave the cursor there and the
// status bar says that it is the last row and how one is added (HowToAddRowBelow); Up, Page Up,
// Ctrl+Home on the first
// row and Shift+Tab on its first cell the same of the first row or cell (HowToAddRowAbove); Left
// and Right at a row's first and last cell the same of the row's ends. A text typed then is not
// entered but quoted there, as it was meant for a cell that is not there: it is never written over
// the cell just entered. Return there, and the keys that go on and stop at the same end again, end
// that text and open no editor; each text typed after them is quoted with it, all kept until the
// cursor moves or a click takes it, which also take the words back. The row the status bar names
// (AddRowForKeptTexts) takes the texts kept at that end as typed. Elsewhere Enter
// opens the editor, Delete clears the cell, a typed character that AcceptCellChar takes opens the
// edit with just that character (Undo in it gives back the cell's text). On a choice cell the
// letters typed choose, as in a combo box: its list opens on the first choice that begins with
// what was typed since it opened (or since the arrows moved in it). A text typed on a read-only
// cell, or one that no choice begins with, goes on to the cell of its row that GetTypedTextColumn
// names, whose edit opens with it, and the status bar says so; letters that made a choice do not
// go with it: that choice is entered first. When that cell takes nothing now, or holds a text
// (CellHoldsText) that the typed one would replace, the text is not entered: the cursor stays,
// and the status bar quotes it, with what is typed after it, and says why, as on the last row.
// An editor opens with its cell in view. The
// editors report back through OnInplaceNotify; Enter, Tab or leaving the editor stores
// (SetCellText / SetCellChoice), Escape does not; after Tab the focus cell moves on, and after
// Return pressed in the editor it goes down as Down does, so that what is typed next goes to the
// new cell, never over the value just entered. While an editor is open the keys are its own (Left and Right
// move in the edit's text, the arrows and pages choose in a list); those the edit box lets through
// (Up, Down, the pages, Ctrl+Home, Ctrl+End, Left at the start of its text, Right at its end) end
// the edit as Enter does and then move the focus cell, so that the text goes to the cell the user
// sees selected. The wheel and the scroll bars end an open editor as leaving it does before they
// scroll; the editor never stays over another row. A view that cannot take a value says why with
// ReportRefusedEdit: no message box stops the keys; the status bar says why, and a refused text
// stays in its editor, red and selected with the reason as its tooltip, keeping the keys and the
// cursor until the user corrects it or gives it up (Escape, a click elsewhere). A refusal pauses
// the typing: what is typed before the user touches the refused text (characters, and after them
// the keys that go on) is held back and quoted in the status bar, never written over it; once the
// text is corrected and entered, or given up, the held keys go in, in order, as if typed then
// from the refused cell after the key that ended it (a comment typed after the Tab that was
// refused goes into the next cell); a text refused among them pauses again, holding the rest. A
// click that gives the text up first lets the held keys go in where they were typed. Double clicks
// do nothing here. The right button's press
// on a cell or a row header outside the selection takes the cursor there (inside, the selection
// stays), and its release, on the grid or on an open editor, shows the view's context menu
// (ShowContextMenu), whose Edit commands act on the editor's text while one has the keys. An open
// editor takes every key, also one that reaches the grid. A command ends the open editor first
// (EndEditForCommand): a refused value is said at once and stays in its editor; a command that
// leaves the table in view runs beside it, one that takes it away asks first whether to drop it.
#pragma once

#include <QAbstractScrollArea>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPen>
#include <QPixmap>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/env/utilities.h"
#include "ui/widgets/grid_focus.h"
#include "ui/widgets/held_keys.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/inplace_list.h"
#include "ui/widgets/inplace_notify.h"

class QPainter;

namespace Brenno {

// How a header column or a cell is described by the virtual operations.
struct ListCellInfo {
  int width = 0;               // header columns: width in pixels; cells: -1
  int height = 0;              // filled by the views for their own use; the control does not read it
  const wchar_t* text = nullptr;  // owned by the view, valid until its next call; null for none
  int textLength = 0;          // characters
  unsigned format = 0;         // cells: text format flags (TextFormat values, e.g. 0x8824);
                               // header columns: 0 left, 1 right, 2 centred
  int image = -1;              // index into the control's image list; -1 none

  // All fields back to "nothing": zero sizes, no text, format 0, no image.
  void Clear() { *this = ListCellInfo{}; }
  // Points the text at a string the caller keeps alive until the control has used it.
  void SetText(const std::wstring& s) {
    text = s.c_str();
    textLength = static_cast<int>(s.size());
  }
};

// Cell states: a part plus a mode.
enum ListCellState {
  CellPartText = 1,        // text colour
  CellPartGrid = 2,        // grid line pen, focus frame brush
  CellPartBackground = 4,  // cell background brush
  CellPartControl = 8,     // the control's background outside the rows
  CellModeNormal = 16,
  CellModeFocus = 32,
  CellModeSelected = 64,
};

// Cell edit kinds, GetCellEditKind's result.
enum ListCellEditKind { CellEditReadOnly = 0, CellEditText = 1, CellEditChoice = 2 };

class CExtendListCtrl : public QAbstractScrollArea, public InplaceNotifyOwner {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 18;
  static constexpr int kHeaderHeight = 18;
  static constexpr int kInplaceEditId = 101;
  static constexpr int kInplaceListId = 102;

  explicit CExtendListCtrl(QWidget* parent = nullptr);
  ~CExtendListCtrl() override;

  // Makes the control a child of parent (hidden until shown) and builds its columns and rows.
  // A derived view that needs more at creation overrides it and calls this first.
  virtual bool Create(QWidget* parent, int controlId);
  bool IsCreated() const { return created_; }
  int ControlId() const { return controlId_; }

  // ---- what a derived view overrides ----
  // Colour, brush and pen of a cell for a state (part + mode). Cells (-1, -1, -1, -1) stand for
  // the control itself. Defaults: the palette's text, button, base, highlight colours (invalid
  // colour, no brush, no pen for states they do not cover; the pen is white for grid states).
  virtual QColor GetCellColor(int record, int group, int line, int column, int state);
  virtual QBrush GetCellBrush(int record, int group, int line, int column, int state);
  virtual QPen GetCellPen(int record, int group, int line, int column, int state);
  virtual QFont GetCellFont(int record, int group, int line, int column);  // default: font()
  virtual int GetRecordCount();                                            // default 0
  virtual int GetGroupCount();                                             // default 0
  virtual int GetLinesPerRecord();                                         // default 0
  virtual int GetColumnsPerGroup();                                        // default 0
  virtual int GetRowHeaderFormat(ListCellInfo& info);                      // width, caption, format
  virtual void GetColumnFormat(int group, int column, ListCellInfo& info);
  virtual void GetRowHeaderCell(int record, int line, ListCellInfo& info);
  virtual void GetCellContent(int record, int group, int line, int column, ListCellInfo& info);
  virtual int GetCellEditKind(int record, int group, int line, int column);  // ListCellEditKind
  // Default: any character that is not a control character.
  virtual bool AcceptCellChar(int record, int group, int line, int column, wchar_t ch);
  virtual void GetCellChoices(int record, int group, int line, int column, std::vector<std::wstring>& choices);
  virtual std::wstring GetCellEditText(int record, int group, int line, int column);
  // True when the view took the value (the control then repaints); default false.
  virtual bool SetCellText(int record, int group, int line, int column, const std::wstring& text);
  virtual int GetCellChoice(int record, int group, int line, int column);
  // choice -1 clears the cell (Delete).
  virtual bool SetCellChoice(int record, int group, int line, int column, int choice);
  // Why the cell shows as it does (a value the view marks invalid), for its tooltip and, when the
  // cursor comes to the cell or its value is stored, the status bar; empty (the default) for none.
  virtual std::wstring GetCellHint(int record, int group, int line, int column);
  // Whether the arrow keys and Tab take the cursor to the column: false for a column of marks
  // without a caption that they pass over; a click still sets the cursor there. Default true.
  virtual bool KeysReachColumn(int group, int column);
  // The column of the cell's record, group and line whose edit box takes a text typed on this
  // cell (a text cell's own column, also while it cannot be edited): where a text goes that is
  // typed on a read-only cell, or on a choice cell none of whose choices begins with it. -1 (the
  // default) for none: such a text is ignored, as in a table that only shows.
  virtual int GetTypedTextColumn(int record, int group, int line, int column);
  // Why a cell takes no typed text when its column has a reason worth telling (what gives its
  // value), added to the status bar's word when a text typed on it goes on; empty by default.
  virtual std::wstring WhyCellTakesNoTypedText(int record, int group, int line, int column);
  // Why no cell takes a value now (the tables are edited only offline), completing "the Value
  // column takes it, but ..." in the status bar; empty (the default) for "not now".
  virtual std::wstring WhyCellsTakeNoValueNow();
  // The command that adds a row below the cursor's, as the context menu names it ("Insert > Row
  // Below"), when it can add one now; empty (the default) for none. The view runs that command
  // through AddRowForKeptTexts, which the status bar promises then.
  virtual std::wstring HowToAddRowBelow();
  // ... and above it ("Insert > Row").
  virtual std::wstring HowToAddRowAbove();
  // Whether the text cell holds a text the user entered, which a text typed on another cell of its
  // row and passed on to it (GetTypedTextColumn) must not replace: by default, a cell whose edit
  // opens with a text. A view whose cell shows what it reads (a value online) says false.
  virtual bool CellHoldsText(int record, int group, int line, int column);
  // Draws list item `item` (every cell of one row) with the painter on the viewport.
  virtual void DrawItem(QPainter& painter, int item);
  // The view's context menu at the screen point; none by default.
  virtual void ShowContextMenu(const QPoint& globalPos);

  // ---- state the views read and set ----
  bool HasFocusCell() const { return grid_.HasFocusCell(); }
  bool HasSelection() const { return grid_.HasSelection(); }
  const GridCell& FocusCell() const { return grid_.focus; }
  const GridSelection& Selection() const { return grid_.selection; }
  void SetFocusCell(const GridCell& cell);
  void SetSelection(const GridSelection& selection) { grid_.selection = selection; }
  // The shape the virtual counts give now.
  GridShape Shape();
  void ClampFocusCell();
  void ClampSelection();
  // Scrolls so that the focus cell's row, and the cell sideways, are entirely in view.
  void ScrollToFocusCell();
  // Brings the rows to records x lines per record, keeps focus and selection inside, and
  // redraws at once when shown.
  void RebuildListRows();
  // Takes the header columns again from GetRowHeaderFormat and GetColumnFormat.
  void RebuildColumns();
  int GetItemCount() const { return itemCount_; }
  // First row in view.
  int TopIndex() const;
  // A cell's rectangle in viewport coordinates (list column 0 is the row header).
  Rect GetSubItemRect(int item, int listColumn) const;
  // The list item and list column under a viewport point; false off the rows and columns.
  bool HitTest(const QPoint& point, int& item, int& listColumn) const;
  // Opens the editor of the focus cell by its edit kind (as Enter does).
  void OpenFocusCellEditor();
  // Runs `addRow`, the command that adds an empty row below or above the cursor's row
  // (HowToAddRowBelow, HowToAddRowAbove), which returns the record it added (-1: none). Where the
  // cursor stood stopped at that end of the table with texts typed there and kept, they go into
  // the new row as if typed then, from the cell where they were typed, after the key that stopped
  // there; the last is entered, and what finds no cell again is quoted again.
  void AddRowForKeptTexts(const std::function<int()>& addRow);
  CExtendInplaceEdit& InplaceEdit() { return edit_; }
  CExtendInplaceList& InplaceList() { return list_; }
  const CExtendInplaceEdit& InplaceEdit() const { return edit_; }
  const CExtendInplaceList& InplaceList() const { return list_; }
  // The images cells may show (borrowed, may be null).
  void SetImageList(const std::vector<QPixmap>* images) { images_ = images; }
  // Schedules a repaint / repaints at once.
  void InvalidateGrid();
  void RedrawNow();

  int OnInplaceNotify(int controlId, const InplaceNotify& notify) override;
  void OnInplaceContextMenu(InplaceEditorState& editor, const QPoint& globalPos) override;
  // A refused text kept in the edit as it was: a command runs beside it or asks to drop it (with
  // what was typed after it), and the status bar keeps saying both.
  std::optional<KeptRefusal> RefusalKeptIn(const InplaceEditorState& editor) override;
  // The edit ends as the loss of the focus ends it; a corrected text entered so lets the keys held
  // after it go in before the command, the text typed last entered too.
  bool EndEditForCommand(InplaceEditorState& editor) override;
  void SayKeptRefusal(InplaceEditorState& editor) override;
  void DropKeptRefusal(InplaceEditorState& editor) override;

  // For a view's SetCellText or SetCellChoice that refuses the value: the message (what was
  // wrong and what the cell takes) goes to the status bar at once. A refused text stays in its
  // editor, red and selected with the message as its tooltip, and keeps (or gets back) the keys,
  // so that it can be corrected (Escape gives it up); a command runs beside it, or asks first where
  // it would take it out of view. A refused choice
  // closes its list, the cell showing what it held.
  void ReportRefusedEdit(const std::wstring& message);

 protected:
  bool event(QEvent* event) override;
  // The keys, presses and the loss of the focus of the edit while it holds a refused text.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // A table no longer in view takes back what it said in the status bar.
  void hideEvent(QHideEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct Column {
    int width = 0;
    QString caption;
    unsigned format = 0;
  };
  int VisibleRowCount() const;
  int ColumnLeft(int listColumn) const;
  void UpdateScrollRanges();
  // The header column whose right border is within a few pixels of x; -1 for none.
  int HeaderBorderAt(int x) const;
  void DrawHeader(QPainter& painter);
  void OpenEditor(const GridCell& cell, const std::wstring* typed);
  void ApplyEditorColour(QWidget* editor, const GridCell& cell);
  // The cursor key's move (a GridMove of the source): true when the focus cell moved.
  bool MoveFocus(int move);
  // The move of a cursor key with no editor open: the focus cell moves and the view follows it (a
  // page turns the view with it); without a focus cell the pages and the ends only scroll.
  void MoveByKey(int move);
  // Ends the open editor, if any, as Enter does; false when it stays open (its text refused).
  bool EndOpenEditorAsEnter();
  // The cell's hint in the status bar of the main window, when it has one; for a cell without
  // one, what a table said there before goes.
  void SayCellHint(const GridCell& cell);
  // The text in the status bar of the main window for that long (0: until another replaces it).
  void SayInStatusBar(const std::wstring& text, int milliseconds = 0);
  // The text in the status bar while the cursor stands stopped or an editor holds a refused text:
  // SettleStopWords takes it back once that is over.
  void SayStopWords(const std::wstring& text);
  // Takes back the words of a stop or of a refused text whose cause is gone (the cursor moved or
  // was taken, the editor closed), with the text typed and held meanwhile.
  void SettleStopWords();
  // The columns KeysReachColumn lets the keys take the cursor to.
  GridColumnFilter KeyColumns();
  // Characters typed on the focus cell, from the grid or from its open list: a text cell opens its
  // edit with them, a choice cell chooses the first choice that begins with what was typed since
  // its list opened; anything else goes on with PassTypedText.
  void TypeOnCell(const std::wstring& chars);
  // A text the cell does not take (onChoice: no choice begins with it) goes on to the cell of the
  // row that takes it (GetTypedTextColumn): the cursor goes there and its edit opens with the
  // text, not entered yet (a choice cell chooses with it as if typed there). When that cell takes
  // nothing now the text stays out of the table. The status bar says which, quoting the text and
  // naming the column that takes it.
  // With `entered`, the letters `typed` (or the arrows) had made that choice, entered before.
  void PassTypedText(const GridCell& cell, const std::wstring& text, bool onChoice, const std::wstring& typed = {},
                     const std::wstring& entered = {});
  // Why a text typed now is not entered: the cursor stopped at an end of the table
  // (GridFocusModel::Stopped) on a cell where a typed text goes (a table that only shows says
  // nothing of its ends), or a text typed on the cell went nowhere (HoldTypedText).
  GridStop TypingStop();
  // The status bar's word when a key that goes on (`key`) stopped at an end of the table or of its
  // row; `before`: the stop the cursor stood at before the key, whose texts stay where it is the
  // same end.
  void SayStop(GridStop stop, GridStop before, const HeldKey& key);
  // The cursor stands stopped at an end of the table or of its row (not after a text that went
  // nowhere), no editor open: a text typed, or Return, goes no further.
  bool StoppedAtAnEnd();
  // A key typed there kept with the texts since the stop, which the status bar quotes again.
  void KeepAtStop(const HeldKey& key);
  // A text typed on the focus cell is not entered: the cursor holds it, and what is typed next
  // joins it, the status bar saying `words` of all of it, until the cursor moves or is taken.
  void HoldTypedText(const std::wstring& text, std::function<std::wstring(const std::wstring&)> words);
  // The words of a text typed after a choice refused for `why`.
  static std::function<std::wstring(const std::wstring&)> HeldAfterRefusal(const std::wstring& why);
  // The right button's press at a viewport point, before its release shows the context menu.
  void PressForMenu(const QPoint& at);
  // The caption of the cell's column; empty for a column without one.
  std::wstring ColumnCaption(const GridShape& shape, const GridCell& cell) const;
  // The hint of the cell under a viewport point as its tooltip; true when one was shown.
  bool ShowCellHintTip(const QPoint& at, const QPoint& globalPos);
  // Tab (forward) or Shift+Tab: the focus cell moves on as GridFocusModel::MoveTab says, over the
  // cells whose edit kind is not read-only.
  bool MoveTabFocus(bool forward);
  // SetCellText or SetCellChoice as the editor or Delete asks, then the refusal the view
  // reported, if any, said at once (SayRefusal). True when the view took the value; `keep` is set
  // when the edit is to stay open with its refused text.
  bool StoreCellValue(const GridCell& cell, bool choice, const std::wstring& text, int selected, bool& keep);
  // The reason of a refusal in the status bar; with `keep` the open edit holds the refused text,
  // marked red and selected, with the keys (given back when a click elsewhere took them).
  void SayRefusal(const std::wstring& message, bool keep);
  // The edit's text colours: red, with the reason as its tooltip, while it holds a refused text;
  // as the cell gives them otherwise (an empty reason).
  void MarkEditRefused(const std::wstring& why);
  // The edit holds the refused text as the refusal left it, red and selected: what is typed now is
  // held back. Once the user edits it or moves in it, what is typed goes into it as its correction,
  // and the keys held meanwhile wait for it to be entered.
  bool RefusedTextWaits() const;
  // While the refused text waits, a typed character, and after one a key that goes on, is held
  // back and the status bar quotes the texts held; with nothing held, a key that goes on enters the
  // text again. True when the key was held.
  bool HoldBack(const QKeyEvent& key);
  // The reason of the refusal, with the texts held back after it; in the status bar.
  std::wstring HeldBackWords() const;
  void SayHeldBack();
  // The event to the edit itself, past this control's filter.
  void ForwardToEdit(QEvent* event);
  // The edit that holds a refused text loses the focus: a click elsewhere (or another move of the
  // user's) gives a text left as it was up, the held keys going in where they were typed before
  // the focus goes where the click sent it; a corrected text is entered, or refused again.
  bool LeaveKeptEdit(QFocusEvent& event);
  // Once the pause is over, the held keys go in, in order, through the keys of the grid and of its
  // editors, from the refused cell after the key that ended the refused text. `endLastText`: a
  // click or a command ended the pause, and enters the text typed last as it ends any editor.
  // Returns the words on the texts among them that went nowhere (quoted as not entered where the
  // keys ran out of cells), which the status bar says before a text refused among them.
  std::wstring ResumeTyping(bool endLastText);
  // Those words in the status bar, before the reason of a text refused among the keys.
  void SayAfterReplay(const std::wstring& notEntered);
  // The texts typed since the cursor stopped go (the cursor moved on, another stop or refusal).
  void ForgetHeldText();
  // The keys go in, in order, as if typed from the cell, through the keys of the grid and of its
  // editors (`endLastText`: the text typed last is entered as a command ends an editor). Returns
  // the words on the texts among them that went nowhere, which the status bar says.
  std::wstring TypeKeysFrom(const GridCell& cell, const std::vector<HeldKey>& keys, bool endLastText);
  // An editor is open with a value the view refused, for the user to correct.
  bool EditorKeptOpen() const;
  // A key that reached the grid while an editor is open and does not have the focus goes to that
  // editor, which gets the focus; true when it went there.
  bool ForwardKeyToOpenEditor(const QKeyEvent& key);

  int controlId_ = 0;
  bool created_ = false;
  int itemCount_ = 0;
  std::vector<Column> columns_;
  QColor background_;
  GridFocusModel grid_;
  int editPending_ = 0;
  int dragSelecting_ = 0;
  // A plain press on a choice cell that was not the focus cell: the release opens its list.
  bool choicePending_ = false;
  // What was typed on the open list since it opened: the beginning of the choice it chose, and the
  // index of that choice.
  std::wstring choiceTyped_;
  int choiceIndex_ = -1;
  // The keys typed since the cursor stopped (TypingStop), none entered: at an end of the table the
  // key that stopped it first, then the characters and the keys that went on there (Return among
  // them), each ending the text before it; after a text that went nowhere, that text. What the
  // status bar says of the texts they type.
  std::vector<HeldKey> stopKeys_;
  std::function<std::wstring(const std::vector<std::wstring>&)> heldWords_;
  // The status bar shows the words of a stop or of a refused text kept in its edit.
  bool stopWords_ = false;
  // How many cells have passed a typed text on to the next (PassTypedText).
  int passingOn_ = 0;
  // What a view reported through ReportRefusedEdit during the current store, and during the last.
  std::optional<std::wstring> refusal_;
  std::optional<std::wstring> lastRefusal_;
  // The open editor's last notification was answered "stay open": the view refused its value.
  bool editorKept_ = false;
  // The refused text kept in the edit, and why it was refused.
  std::wstring refusedText_;
  std::wstring refusedWhy_;
  // The keys typed while the refused text waited (a key that goes on ends a text), and the key
  // that ended the refused text (Tab, Shift+Tab, a cursor key; none for Return or a click), which
  // the held keys followed; the cell of the refused text.
  std::vector<HeldKey> heldKeys_;
  std::optional<HeldKey> refusingKey_;
  GridCell refusedCell_;
  // The cursor key that is ending the open editor.
  std::optional<HeldKey> endingKey_;
  // The pause is over (the refused text entered or given up): the held keys go in; they are
  // going in now.
  bool replayDue_ = false;
  bool replaying_ = false;
  // What the status bar said of the texts that went nowhere while the held keys went in; said
  // before the reason of a text refused among them while it waits, until the user types on.
  std::vector<std::wstring> notEnteredInReplay_;
  std::wstring replayNotes_;
  // An event passed on to the edit by this control's filter.
  bool forwardingToEdit_ = false;
  // The edit is losing the focus by the user's own move (a click elsewhere).
  bool userLeftEdit_ = false;
  // The held keys the focus change of a press set going met a refusal: that press ends nothing.
  bool pressMetRefusal_ = false;
  // The edit's palette as the cell gave it at opening.
  QPalette editPalette_;
  // Set while a key goes on to the open editor.
  bool forwardingKey_ = false;
  // A left press arrived and its release has not.
  bool leftPressed_ = false;
  int resizingColumn_ = -1;
  int resizeStartX_ = 0;
  int resizeStartWidth_ = 0;
  CExtendInplaceEdit edit_;
  CExtendInplaceList list_;
  const std::vector<QPixmap>* images_ = nullptr;
};

// True when the keyboard focus is on the view, its in-place edit or its in-place list.
bool IsGridViewFocused(const CExtendListCtrl* view);

// What the status bar says when a text typed on a cell went on to the cell of its row that takes
// it: the cell's column (empty for one without a caption) takes no typed text, or with onChoice
// none of its choices begins with the text; the text went on to the taker's column.
// `why` says why the column takes no text (WhyCellTakesNoTypedText), when it has a reason.
std::wstring TextTypedTextPassedOn(const std::wstring& text, const std::wstring& column, bool onChoice,
                                   const std::wstring& taker, const std::wstring& why = {});
// ... when the letters `typed` before had chosen `choice` in the column, which was entered, and
// `text`, which no choice continues, went on alone.
std::wstring TextChoiceEnteredTextPassedOn(const std::wstring& choice, const std::wstring& column,
                                           const std::wstring& typed, const std::wstring& text,
                                           const std::wstring& taker);
// What the status bar says when Left (LineStart) or Right (LineEnd) found no cell along the row;
// `more`: a row lies that way, which Shift+Tab (Tab) goes on to.
std::wstring TextRowEnd(GridStop stop, bool more);
// ... and of the texts typed then, not entered.
std::wstring TextTypedAtRowEnd(const std::vector<std::wstring>& texts, GridStop stop, bool more);
// The texts typed while the edit holds the text `refused`, which the table refused for `why`: they
// wait, and go in as typed once it is corrected or given up.
std::wstring TextTypedWhileRefused(const std::vector<std::wstring>& held, const std::wstring& refused,
                                   const std::wstring& why);
// A text typed on a choice cell after the choice it had made was refused for `why`.
std::wstring TextTypedAfterRefusal(const std::wstring& text, const std::wstring& why);
// ... and when the column that takes it cannot take it now, `why` (WhyCellsTakeNoValueNow).
std::wstring TextTypedTextNotEntered(const std::wstring& text, const std::wstring& taker, const std::wstring& why);
// ... and when the text was not entered because the taker's column holds a text it would replace.
// With `entered`, the letters `typed` before had chosen it in the column, which was entered.
std::wstring TextTypedTextHeld(const std::wstring& text, const std::wstring& column, bool onChoice,
                               const std::wstring& taker, const std::wstring& why = {},
                               const std::wstring& entered = {}, const std::wstring& typed = {});
// What the status bar says when Down or Tab found no row below the cursor: this is the last row,
// and `how` adds one below it (HowToAddRowBelow; empty: no row can be added).
std::wstring TextLastRow(const std::wstring& how);
// ... and of the texts typed then (each ended by a key that goes on or Return), not entered: the
// row `how` adds takes them as typed.
std::wstring TextTypedOnLastRow(const std::vector<std::wstring>& texts, const std::wstring& how);
// The same when Up found no row above the cursor (FirstLine) or Shift+Tab no cell before it
// (FirstCell); `how` adds a row above it (HowToAddRowAbove).
std::wstring TextFirstRow(GridStop stop, const std::wstring& how);
std::wstring TextTypedOnFirstRow(const std::vector<std::wstring>& texts, GridStop stop, const std::wstring& how);

}  // namespace Brenno
