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
//   refuses stays in its editor, the user told why: a command that leaves it in view runs beside
//   it (the text is not in the program), one that takes it away asks first. Cut, Copy, Paste,
//   Erase, Select All, Undo and Redo act on the text of the instruction or operand editor that has
//   the keys instead, from the menu, the tool bar and the context menu (the right button on an
//   editor shows the view's menu) as from their keys;
// - no question stops the keys: a typed element replaces what stands in the cursor cell (the
//   status bar names what went, Edit > Undo brings it back), or goes where it replaces nothing
//   (the cursor left on an element the rung ended at); one that would remove elements beside the
//   cell is refused. A refused text pauses the typing: it stays in its editor, red and selected,
//   until the user corrects it (Return places it) or gives it up (Escape, Backspace clearing it, a
//   click elsewhere); the keys typed meanwhile over the selected text are held back, quoted in the
//   status bar, and go in as typed once the pause is over (a text refused among them pauses
//   again). Ctrl+Z there takes back the typing of the text, as in any text field, and places
//   nothing. The operand editor refuses a text that is no operand of its element (an instruction
//   typed there, "= Q0.2", or several operands) the same way, and writes nothing;
// - H and V draw a line. What is typed right after them is the next element, after the line (in
//   the next cell of the rung: H's line fills its cell, V's link lies on the cell's right edge),
//   unless the letters go on to the name of an element that begins with that letter (HSC, VRRD),
//   in whatever case they are typed: while they may, the line is held back and the instruction
//   editor shows the name from its first letter in the line's cell (a name in another case than
//   the library's, hdef, is then refused as one text, as such a name is anywhere); once they leave
//   every such name, the line is drawn again and the letters after it move on to the cell after
//   it. A line key after a line key draws its own line. Return after a line key acts on the cell
//   after the line, where the next text goes.
#pragma once

#include <QCursor>
#include <QMenu>
#include <QPalette>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/env/utilities.h"
#include "core/program/program_block.h"
#include "ui/shell/main_frame_commands.h"
#include "ui/views/program_editor/program_clip_records.h"
#include "ui/views/program_editor/program_editor_rules.h"
#include "ui/widgets/held_keys.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/inplace_edit_comment.h"
#include "ui/widgets/inplace_list.h"
#include "ui/widgets/scroll_wnd.h"
#include "ui/widgets/status_words.h"

class QKeyEvent;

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

// The H or V key typed on a ladder cell (network, column, row), with the undo position after the
// line it drew (-1: it placed nothing).
struct LineKey {
  wchar_t Letter = 0;
  int Network = -1;
  int Column = -1;
  int Row = -1;
  int Position = -1;
  bool TakenBack = false;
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
  // refusal left it, are held back (not entered) and quoted in the status bar. A key or the loss
  // of the focus that ends the refused text (placed, given up) lets them go in.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Ends the open editor as the loss of the focus does, so that its text goes into the page before
  // a command runs, and with it what was held back after a refused text it corrected. A text the
  // page refuses stays in its editor, and the user has been told why: false then. True when the
  // editor is closed after.
  bool EndEditForCommand(InplaceEditorState& editor) override;
  // The refused text in the instruction editor as the refusal left it, and the texts held back.
  std::optional<KeptRefusal> RefusalKeptIn(const InplaceEditorState& editor) override;
  void SayKeptRefusal(InplaceEditorState& editor) override;
  // The refused text and the keys held back after it are dropped; the editor closes.
  void DropKeptRefusal(InplaceEditorState& editor) override;
  void OnInplaceContextMenu(InplaceEditorState& editor, const QPoint& globalPos) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The keys brought back to the view while a refused text waits in its editor (a command moved
  // them) go on to that editor.
  void focusInEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  // The page goes out of sight (another tab in front, the window closed): Undo acts on another
  // page now, and the status bar no longer promises what it would bring back here.
  void hideEvent(QHideEvent* event) override;

 private:
  // The gates of the commands, worked out once in a pass over all of them (CommandUpdatePass).
  const ProgramCommandGates& GatesOfPass() const;
  mutable ProgramCommandGates gatesOfPass_;
  mutable uint64_t gatesPass_ = 0;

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
  // The status bar promises Undo only for what the history still holds: once a replaced element is
  // back (undone) or the history that held it is gone (the page shown in the other view), the note
  // names the others, or goes; so does a note that promises what Undo does to the last step.
  void KeepUndoPromiseTrue();
  // The note that promises Undo, where the status bar still shows it, said as `note` instead
  // (empty: taken out, and the blank beside it), what else the words said staying.
  void RestatePromise(const std::wstring& note);
  // The note, said just now, promises what Undo does to the step just made.
  void PromiseUndo(const std::wstring& note);
  // After the user cleared a refused text: the texts typed while it waited are no longer said to
  // wait for it in its cell.
  void SayClearedRefusal();
  // A character typed right after the H or V key (no other key or click between). One that begins
  // with the key's letter the name of an element (HS: HSC) opens the instruction editor in the
  // line's cell with both, the line held back (taken back where the key drew it) while the letters
  // may still be that name; true then. Any other character that opens the editor goes after the
  // line (the cursor moved past it) and is typed there as on any cell; a line key draws its own
  // line in the cell; Return (`enter`) acts on the cell after the line. False then. The letters
  // may be typed in any case (hd: HDEF).
  bool TypeAfterLineKey(const QString& typed, bool enter);
  // The instruction editor's text was edited while it holds a name begun after a line key: once it
  // has left every name the key's letter begins, the text after the letter goes after the line.
  void FollowLineKeyText();
  // The line held back drawn again, and the editor's text without the key's letter moved to the
  // cell after the line (where the text now goes), the caret behind the same character.
  void MoveTextAfterLine(const LineKey& line);
  // The cursor past the line the key left in its cell: one cell on along the rung (nowhere when
  // the key drew nothing there).
  void StepPastLine(const LineKey& line);
  // Delete typed right after the H or V key (no other key or click between): it deletes the line
  // the key left in its cell, not the element the selection frame still marks, and the status bar
  // says so. False, nothing done, where no such line stands there.
  bool EraseLineOfLineKey();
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
  // The editor answers (0 closes it, 1 keeps it open). Once it closes, what was held back after a
  // refused text is due to go in (ResumeTyping).
  int OnInstructionEditEnd(const InplaceNotify& notify);
  int EndInstructionEdit(const InplaceNotify& notify);
  // A refused instruction text stays in its editor for the correction: the status bar says why,
  // and the text is red with the refusal as its tooltip.
  void ShowInstructionRefusal(const std::wstring& message);
  // The editor's text red with the refusal as its tooltip; an empty refusal gives it its own
  // colour back (and the operand editor its hint).
  void MarkRefused(CInplaceEdit& editor, const std::wstring& message);
  // The editor's text is marked refused.
  static bool ShowsRefusal(const CInplaceEdit& editor);
  // The cell of a ladder element or of the cursor: its network, column and row (network -1: none).
  struct ElementCell {
    int Network = -1;
    int Column = 0;
    int Row = 0;
  };
  // A refusal of what is typed or inserted: in the status bar, and on the instruction editor's
  // text (which a text typed into it keeps while it is refused).
  void SayRefusal(const std::wstring& message);
  // The same on the text of the instruction or the operand editor, which becomes the refused text
  // while the editor is open.
  void SayRefusalIn(CInplaceEdit& editor, const std::wstring& message);
  // The editor that holds the refused text, or held it last.
  CInplaceEdit& RefusingEditor() { return refusedInOperand_ ? operandEdit_ : instructionEdit_; }
  const CInplaceEdit& RefusingEditor() const { return refusedInOperand_ ? operandEdit_ : instructionEdit_; }
  // That editor holds the refused text as the refusal left it, all of it selected.
  bool RefusedTextWaits() const;
  // The refused text is given up (Escape, Backspace, a click elsewhere); what was typed after it
  // goes in where it was typed.
  void GiveUpRefusedText();
  // The cursor back where it was when the text was refused, when something moved it meanwhile
  // (Find, the cross reference): the refused text ends there, and what was typed after it goes in
  // from there.
  void ReturnToRefusedText();
  // While the refused text waits, a key that types (or Return after one) is held back and the
  // status bar quotes what is held; Return with nothing held tries the refused text again. True
  // when the key was held.
  bool HoldBack(const QKeyEvent& key);
  // The texts held back (each ended by Return, the last maybe not yet).
  std::vector<std::wstring> HeldTexts() const;
  // The status bar quotes the texts held back, with why the refused text was refused.
  void SayHeldBack();
  // The event to the instruction or operand editor itself, past this view's filter.
  void ForwardToEditor(CInplaceEdit& editor, QEvent* event);
  // Once the pause is over, the keys held back go in, in order, as if typed then (a text refused
  // among them pauses again, holding the rest). `endLastText`: a click or a command ended the
  // pause, and ends the text typed last as it ends any text left in the editor.
  void ResumeTyping(bool endLastText);
  // The cursor goes on from the element with its origin in the cell, where the rung goes on from
  // it, as after the element was placed: what is typed next goes in after it.
  void GoOnAfterElement(const ElementCell& cell);
  // What the keys that went in replaced, each network's together, stands in the status bar before
  // what was said last (a text refused again, the last placement's notes), which would hide it.
  void SayReplacedInReplay();
  // The instruction or operand text stays in its editor, selected, with the keys (returns 1: kept
  // open).
  int KeepText(CInplaceEdit& editor);
  // The operand editor answers as the instruction editor does: a text that is no operand of the
  // element (ExplainRefusedOperandText) is refused and kept, the typing paused; once it is written
  // or given up, what was held back after it is due to go in.
  int OnOperandEditEnd(const InplaceNotify& notify);
  int EndOperandEdit(const InplaceNotify& notify);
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
  // The cell the instruction editor was opened on (network, column, row): its text goes there.
  int instructionNetwork_ = -1;
  int instructionColumn_ = 0;
  int instructionRow_ = 0;
  // The instruction and operand editors' own colours.
  QPalette editPalette_;
  // What the operand the operand editor is open on takes, its tooltip while no refusal is said.
  std::wstring operandHint_;
  // The text the user was last told is refused; given up without a word when the editor then
  // loses the focus unchanged (a click elsewhere), as Escape gives it up. `refusedInOperand_`: it
  // is (or was last) the operand editor's, not the instruction editor's.
  std::wstring refusedText_;
  bool refusedInOperand_ = false;
  // Where the refused text was typed: the cursor then, and the element whose operand it was typed
  // for (the operand editor's).
  ElementCell refusedCursor_;
  ElementCell refusedElement_;
  // The keys typed while the refused text waited, not entered yet (Return ends a text).
  std::vector<HeldKey> heldKeys_;
  // The pause is over (the refused text placed or given up): the held keys go in.
  bool replayDue_ = false;
  // The element whose operand editor closed on a refused text written or given up: the held keys
  // go in after it (GoOnAfterElement).
  ElementCell heldAfter_;
  // They are going in now.
  bool replaying_ = false;
  // The elements their placements replaced, by network.
  std::map<int, std::vector<std::wstring>> replacedInReplay_;
  // An event passed on to the instruction editor by this view's filter.
  bool forwardingToEditor_ = false;
  // The instruction editor lost the focus last by the user's own move (a click, Tab), not by a
  // command or a window that took it.
  bool focusLeftByUser_ = false;
  // A command is ending the open editor (EndEditForCommand).
  bool endingForCommand_ = false;
  // The elements replaced by the placements made one after another, in the network of that
  // number (-1: none), as the status bar names them, each with the undo position after the step
  // that replaced it.
  struct Replaced {
    std::wstring Name;
    int Step = 0;
  };
  std::vector<Replaced> replacedRun_;
  int replacedNetwork_ = -1;
  // The note last said of them (in the network `promisedNetwork_`), and the elements it names; or
  // another note that promises Undo, with one unnamed entry for its step.
  std::wstring replacedNote_;
  std::vector<Replaced> promised_;
  int promisedNetwork_ = -1;
  // The line the last key drew (H or V; 0: none, or another key since) in the cell, and the undo
  // position after it (-1: the key placed nothing).
  LineKey lineKey_;
  // The line key whose name the instruction editor holds from its letter on (Letter 0: none); its
  // line was taken back when TakenBack is set.
  LineKey lineText_;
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
