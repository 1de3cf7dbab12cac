// The ladder and statement-list view of one program page, one per tab of the program editor.
// Everything about the page (networks, view mode, selection, cursor, mouse state, the state of
// its in-place editors, undo history) lives in the page's ProgramPage; the view holds only its
// page key and its element tool. It turns window points into page coordinates, calls the page
// operations, keeps the scroll bars and the five in-place editor windows, and announces every
// change of the page to the notification hub.
//
// Where a key goes, one rule for both views:
// - while an in-place editor is open, the editor takes every key (one that reaches the view is
//   handed on to it);
// - without one, the page keys (cursor keys, pages, the element keys of the ladder view) act on
//   the page, and a printable character opens the editor at the cursor with that character: the
//   instruction editor of a ladder cell, the statement-list editor of a statement-list network,
//   the comment editor at comment level. Where none can open, the status bar says why;
// - a command first ends the open editor as the loss of the focus does (EndEditForCommand, this
//   view's part of the workbench's rule in ui/widgets/open_inplace_editor.h); a text the page
//   refuses stays in its editor, the user told why, and the command does not run. Cut, Copy,
//   Paste, Erase and Select All act on the text of the editor that has the keys instead, from the
//   menu, the tool bar and the context menu (the right button on an editor shows the view's menu)
//   as from their keys;
// - no question stops the keys: a typed element replaces what stands in the cursor cell (the
//   status bar names what went, Edit > Undo brings it back), or goes where it replaces nothing
//   (the cursor left on an element the rung ended at); one that would remove elements beside the
//   cell is refused. A refused text stays in its editor, red and selected, until the user corrects
//   it or gives it up (Escape, a click elsewhere); what is typed meanwhile over the selected text
//   is not entered, and the status bar quotes it;
// - H and V draw a line, unless a letter follows that begins a text: then the line is taken back
//   and the instruction editor opens with both letters.
#pragma once

#include <QCursor>
#include <QMenu>
#include <QPalette>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/env/utilities.h"
#include "core/program/program_block.h"
#include "ui/shell/main_frame_commands.h"
#include "ui/views/program_editor/program_clip_records.h"
#include "ui/views/program_editor/program_editor_rules.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/inplace_edit_comment.h"
#include "ui/widgets/inplace_list.h"
#include "ui/widgets/scroll_wnd.h"
#include "ui/widgets/status_words.h"

namespace Brenno {

class AppEnvironment;
class ProgramPage;
struct ProgramLocation;

// Control ids of the view's in-place editors.
enum ProgramEditorControl : int {
  kInstructionEditorId = 101,
  kOperandEditorId = 102,
  kElementListId = 103,
  kCommentEditorId = 104,
  kStlEditorId = 105,
};

class CProgramEditorMainView : public CScrollWnd, public InplaceNotifyOwner {
  Q_OBJECT
 public:
  // A view of the page with that key of the environment's current project.
  CProgramEditorMainView(AppEnvironment& env, int blockKey, QWidget* parent = nullptr);
  ~CProgramEditorMainView() override;

  int BlockKey() const { return blockKey_; }
  int ElementTool() const { return tool_; }

  // Not locked, and no job from the offline state owns the port.
  bool CanShowBlock() const;
  // Not locked and offline.
  bool CanEditBlock() const;
  bool IsLocked() const;

  // CScrollWnd.
  int GetLineUpStep() override;
  int GetLineDownStep() override;
  int GetLineLeftStep() override;
  int GetLineRightStep() override;
  void GetContentRect(Rect& rect) override;

  // The view or one of its editors has the keyboard focus.
  bool HasFocusWithin() const;
  // Centres the selection when it is not in view (the caller repaints).
  void ScrollSelectionIntoView();
  // Scrolls as little as brings the rectangle (page coordinates) into view.
  void RevealPageRect(const Rect& area);
  // The update codes of the program editor (0x8A00 to 0x8A05; others are ignored). Returns 1.
  int OnPaneUpdate(uint16_t code, intptr_t value);
  void RedrawOnline();
  void GoToLocation(const ProgramLocation* const* location);
  void InsertLibraryElement(int definitionIndex);
  // The instruction text from the instruction input box, placed at the cursor; false when it was
  // not placed (refused, or the user kept what it would replace), so that the box keeps it.
  bool InsertInstructionText(const std::wstring& text);

  // Commands (offsets on the command-id base): true when the view handles the offset. Update
  // gives the enabled and ticked state.
  bool OnCommand(int offset);
  bool UpdateCommand(int offset, CommandStatus& status) const;
  ProgramCommandGates CommandGates() const;

  // Keys and characters, by key code (ProgramKey values) and by typed character. OnKeyDown is
  // true when the key means something on the page now.
  bool OnKeyDown(int key, bool ctrl);
  void OnChar(wchar_t ch, bool ctrl);

  // In-place editors (shown only while the page has opened the matching editor).
  void OpenInstructionEditor(wchar_t ch);
  void ShowOperandEditor();
  void OpenElementList(int kind);
  void ShowCommentEditor();
  void ShowStlEditor();

  CInplaceEdit& InstructionEditor() { return instructionEdit_; }
  CInplaceEdit& OperandEditor() { return operandEdit_; }
  CInplaceList& ElementList() { return elementList_; }
  CInplaceEditComment& CommentEditor() { return commentEdit_; }
  CInplaceEditContent& StlEditor() { return stlEdit_; }
  QMenu* StlContextMenu() const { return stlMenu_; }
  QMenu* LadderContextMenu() const { return ladMenu_; }
  // The menu the right button shows now (by the page's view mode).
  QMenu* ContextMenuForPage() const;
  // The client point in page coordinates.
  PagePoint ToPage(const QPoint& client) const;
  // The part of the page in view, in page coordinates.
  Rect PageRectInView() const;

  // InplaceNotifyOwner.
  int OnInplaceNotify(int controlId, const InplaceNotify& notify) override;
  // The keys typed into the instruction editor while it holds a refused text, selected as the
  // refusal left it, are held back (not entered) and quoted in the status bar.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Ends the open editor as the loss of the focus does, so that its text goes into the page before
  // a command runs. A text the page refuses (or whose placement the user declined) stays in its
  // editor, which has the keys again, and the user has been told why: false then, and the command
  // must not run. True when the editor is closed after.
  bool EndEditForCommand(InplaceEditorState& editor) override;
  void OnInplaceContextMenu(InplaceEditorState& editor, const QPoint& globalPos) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  ProgramPage& Page() const;
  bool PageExists() const;
  // The in-place editor that is open, or null.
  QWidget* OpenInplaceEditor();
  // A word in the main window's status bar: why a key or an edit did nothing. It goes once an
  // element is placed or an operand written.
  void SayInStatusBar(const std::wstring& text);
  // What the placement of the element in the cell (network, column, row) still needs or leaves in
  // red, in the status bar; without notes, what the view said of an earlier key or edit goes. Notes
  // that name operands in red go once they are corrected.
  void SayPlacementNotes(const std::vector<std::wstring>& notes, bool refusedOperands, int network, int column,
                         int row);
  // After an operand was written: what the view said before goes where its cause is gone.
  void WithdrawAfterOperandEdit();
  // Opens the comment or statement-list editor at the cursor for a typed character and types it
  // after the text there (on a line of its own); false when none opens.
  bool TypeIntoTextEditor(wchar_t ch);
  // Return: the operand editor opens on the first operand of the selected elements not written
  // yet, else on their first operand. A selected call box whose subroutine's variables changed
  // first takes their operands; where it cannot, or no operand is there, the status bar says
  // why.
  void OpenOperandToWrite();
  int ViewMode() const;
  bool IsLadder() const { return ViewMode() == kViewModeLad; }
  // Scroll bars, repaint and EvProgramEdited.
  void PublishChange();
  // The same for networks put into the page, which are selected and brought into view.
  void PublishNewNetworks();
  // Scrolls to the positions the target names.
  void ApplyScrollTarget(const ScrollTarget& target);
  // After the cursor moved: bars, the selection brought into view, repaint.
  void ShowMovedCursor();
  void UpdatePointerShape();
  // Client rectangle of a page rectangle.
  Rect ToClient(const Rect& page) const;
  void MoveEditorWithContent(QWidget* editor, const InplaceEditorState& state);
  void FollowContent();
  void OpenTextEditor(CInplaceMultiLineEditBase& editor, const TextEditorState& state);
  // The text editors' own cut, copy and paste: what the lines cut or copied from the
  // statement-list editor name is remembered, and a paste of that text takes it.
  void ConnectTextClipboard();

  void OnLeftClick(PagePoint point, Qt::KeyboardModifiers modifiers);
  // The view's message boxes. The keyboard focus goes back where it was when the box opened (the
  // view, or the in-place editor that had it), its window active again.
  void TellUser(const std::wstring& text, int icon);
  // A question; true for Yes. `flags`: the icon flag, with kMessageDefaultNo for a question whose
  // Yes throws work away.
  bool UserSaysYes(const std::wstring& text, int flags);
  // The line of the H or V key (or its menu entry) at the cursor, publishing the change: refused,
  // the status bar saying why, where it would remove elements beside the cell; what it replaces
  // in the cell the status bar names. True when placed.
  bool PlaceLine(bool vertical);
  // The note that names what placements replaced (`gone`, this one's) in the network: the
  // replacements made one after another since the last click or refusal are named together.
  std::wstring NoteReplaced(int network, const std::vector<LadElement>& gone);
  // A letter typed right after the H or V key that drew a line (no other key or click between):
  // the line is taken back and the instruction editor opens in its cell with both letters, unless
  // the letter is itself a line key that begins no element's name. True when it did so.
  bool TakeBackLineForLetter(const QString& typed);
  // Why the instruction text cannot go into the cursor cell, in the user's words; empty when it
  // can (or names nothing at all).
  std::wstring RefusalOfText(const std::wstring& text);
  // An instruction text or a ladder definition placed at the cursor (true also for the very
  // element there typed again); text and placements the cell cannot take are refused, and the
  // status bar says why. `fromOutside`: sent by the instruction box or the project tree, which
  // also hear why nothing can go onto this page now.
  // A placed text moves the cursor on along the rung, so that the next element typed goes after
  // it.
  bool PlaceInstructionText(const std::wstring& text, bool fromOutside);
  // Places an instruction text that passed those checks.
  bool PlaceAcceptedText(const std::wstring& text, bool fromOutside = false);
  // What placing the text at the cursor takes out of the network; for a text from the instruction
  // input box, not the element a double click opened in it.
  PlacementLoss RemovedByText(const std::wstring& text, bool fromOutside);
  bool PlaceDefinition(int definitionIndex, bool fromOutside);
  // An element that goes nowhere at the cursor (TypedPlace::RailOnly, NoBranch): the status bar
  // says why. True when refused so.
  bool RefusedWhereTyped(const LadElement& element, StlJoin join, const std::wstring& text);
  // Whether the element (wherever it was built) stands in the cursor cell as it is.
  bool StandsAtCursor(const LadElement& element);
  // The element built for the cursor cell (`join`: how its typed name joins it), selected once
  // placed. The status bar says what it replaced, where it went (the next rung), where the rung
  // goes on, what the element still needs (a contact before it, contacts of its own for its other
  // power inputs), that a coil stands in front of what it cannot feed, which of its operands its
  // instruction does not take, or that it had no room or would remove elements beside the cell:
  // nothing that stops the keys typed ahead.
  bool PlaceElement(const LadElement& element, StlJoin join, const PlacementLoss& loss,
                    const std::function<bool()>& place);
  bool CanPlaceFromOutside();
  // The editor answers (0 closes it, 1 keeps it open).
  int OnInstructionEditEnd(const InplaceNotify& notify);
  // A refused instruction text stays in its editor for the correction: the status bar says why,
  // and the text is red with the refusal as its tooltip.
  void ShowInstructionRefusal(const std::wstring& message);
  // The instruction editor's text red with the refusal as its tooltip; an empty refusal gives it
  // its own colour back.
  void MarkInstructionRefused(const std::wstring& message);
  // A refusal of what is typed or inserted: in the status bar, and on the instruction editor's
  // text (which a text typed into it keeps while it is refused).
  void SayRefusal(const std::wstring& message);
  // The instruction editor holds the refused text as the refusal left it, all of it selected.
  bool RefusedTextWaits() const;
  // The refused text is given up (Escape, a click elsewhere): the texts held back meanwhile stay
  // quoted in the status bar, to be typed again.
  void GiveUpRefusedText();
  // The instruction text stays in its editor, selected, with the keys (returns 1: kept open).
  int KeepInstructionText();
  int OnOperandEditEnd(const InplaceNotify& notify);
  void OnElementListEnd(const InplaceNotify& notify);
  int OnTextEditNotify(bool comment, const InplaceNotify& notify);
  // The comment editor's new lines read as statement list over an empty program: they are meant as
  // the program.
  bool CommentHoldsProgram(const std::vector<std::wstring>& lines);

  void BuildContextMenus();
  QAction* AddMenuCommand(QMenu* menu, int offset, const wchar_t* english, const wchar_t* chinese);
  void UpdateMenuStates(QMenu* menu);
  // The menu of the page's view mode at the screen point, its commands enabled as they are now.
  void ShowContextMenu(const QPoint& globalPos);

  // Command bodies (program_editor_main_view_commands.cpp).
  void CutOrCopy(bool cut);
  void Paste();
  void TextMode(int offset);
  void Zoom(int percent);
  void ProgramPages(int offset);
  void ShowContext();
  void PasswordProtected();
  void SetTool(int tool);
  bool HasValidRange() const;

  AppEnvironment& env_;
  const int blockKey_;
  int tool_ = kToolSelect;
  // Tool cursors 1 to 5, then move and move refused.
  std::array<QCursor, 7> cursors_;
  QMenu* stlMenu_ = nullptr;
  QMenu* ladMenu_ = nullptr;
  std::vector<QAction*> menuActions_;
  CInplaceEdit instructionEdit_;
  CInplaceEdit operandEdit_;
  CInplaceList elementList_;
  CInplaceEditComment commentEdit_;
  CInplaceEditContent stlEdit_;
  // The lines of the unit pasted into the open text editor from what a cut or copy in a
  // statement-list editor remembered (stl_text_clip.h): the edit keeps what their operands name.
  std::vector<StlLine> pastedLines_;
  // The cell the instruction editor was opened on (network, column, row): its text goes there.
  int instructionNetwork_ = -1;
  int instructionColumn_ = 0;
  int instructionRow_ = 0;
  // The instruction editor's own colours.
  QPalette instructionPalette_;
  // The text the user was last told is refused; given up without a word when the editor then
  // loses the focus unchanged (a click elsewhere), as Escape gives it up.
  std::wstring refusedText_;
  // The texts typed while the refused text waited (each line ended by Return), not entered.
  std::vector<std::wstring> heldTexts_;
  // A command is ending the open editor (EndEditForCommand).
  bool endingForCommand_ = false;
  // The elements replaced by the placements made one after another, in the network of that
  // number (-1: none), as the status bar names them.
  std::vector<std::wstring> replacedRun_;
  int replacedNetwork_ = -1;
  // The line the last key drew (H or V; 0: none, or another key since) in the cell, and the undo
  // position after it (-1: the key placed nothing).
  struct LineKey {
    wchar_t Letter = 0;
    int Network = -1;
    int Column = -1;
    int Row = -1;
    int Position = -1;
  };
  LineKey lineKey_;
  // The characters typed one after another that opened no editor, as the status bar quotes them
  // (each line ended by Return).
  std::vector<std::wstring> notTyped_;
  // The element a double click opened in the instruction input box, with its network: the box's
  // text replaces it without asking. A key or a click in the view ends that.
  int boxEditNetwork_ = -1;
  LadElement boxEditElement_;
  // The view's last words in the status bar; `wordsRefuse_`: they say why something was not done.
  // `wordsNetwork_` (-1: none) and the cell: the element whose operands in red they name.
  StatusWords words_;
  bool wordsRefuse_ = false;
  int wordsNetwork_ = -1;
  int wordsColumn_ = 0;
  int wordsRow_ = 0;
};

}  // namespace Brenno
