// The commands of the program editor view: undo and redo, the network and element clipboard,
// the text-mode clipboard, select all, find and replace, the element tools and keys, rows,
// columns and networks, interrupt routines and subroutines, zoom and the page passwords; and
// the two context menus that offer them.
#include <QAction>
#include <QPointer>

#include "core/link/app_environment.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/utilities.h"
#include "core/link/comm_state.h"
#include "core/program/edit_advice.h"
#include "core/program/ladder_metrics.h"
#include "core/program/network_text.h"
#include "core/program/program_block.h"
#include "core/program/subroutine_calls.h"
#include "core/program/program_page.h"
#include "core/project/clipboard_records.h"
#include "core/project/stl_text_clip.h"
#include "core/project/local_var_table.h"
#include "core/project/message_box.h"
#include "core/project/project.h"
#include "core/project/stream_text_places.h"
#include "ui/shell/notify_main_frame.h"
#include "ui/views/program_editor/program_editor_frm.h"
#include "ui/views/program_editor/program_editor_main_view.h"
#include "ui/views/program_editor/program_page_lock.h"
#include "ui/views/program_editor/program_password_dialogs.h"
#include "ui/widgets/command_icons.h"
#include "ui/widgets/inplace_focus.h"
#include "ui/widgets/open_inplace_editor.h"
#include "ui/widgets/language_text.h"

namespace Brenno {

namespace {

// Passed as the event value with EvOpenFindReplace, which carries no data of its own.
constexpr intptr_t kNoEventValue = 0;
// Joins the networks of a Text Mode copy and splits a Text Mode paste that does not read as
// network text, so copy and paste agree on CRLF line ends.
constexpr wchar_t kTextSeparator[] = L"\r\n";

}  // namespace

// ---- Context menus ----------------------------------------------------------------------------

QAction* CProgramEditorMainView::AddMenuCommand(QMenu* menu, int offset, const wchar_t* english,
                                                const wchar_t* chinese) {
  // Each command goes through here so that its action stores the absolute id (CommandIdBase plus
  // offset) in its data and lands in menuActions_; UpdateMenuStates subtracts the same base to get
  // the offset back.
  QAction* action = menu->addAction(PickQ(english, chinese));
  action->setObjectName(QStringLiteral("cmd%1").arg(offset));
  action->setData(env_.CommandIdBase() + offset);
  action->setIcon(CommandIcon(offset));
  // Only the zoom commands and the six tools from PvToolSelect to PvToolBox show a check mark; for
  // every other action UpdateMenuStates sets only the enabled state.
  action->setCheckable(ZoomPercentOfCommand(offset) != 0 || (offset >= PvToolSelect && offset <= PvToolBox));
  // The lambda captures the offset, not the action, so a click runs OnCommand with the same offset
  // the menu state was computed for.
  connect(action, &QAction::triggered, this, [this, offset] { OnCommand(offset); });
  menuActions_.push_back(action);
  return action;
}

// Both menus are built once and reused; their shared parts come from the lambdas below, so a
// command shared by both menus gets two actions, each refreshed separately.
void CProgramEditorMainView::BuildContextMenus() {
  auto undoRedo = [this](QMenu* m) {
    AddMenuCommand(m, PvUndo, L"&Undo\tCtrl+Z", L"撤销(&U)\tCtrl+Z");
    AddMenuCommand(m, PvRedo, L"&Redo\tCtrl+Y", L"重复(&R)\tCtrl+Y");
    m->addSeparator();
  };
  auto clip = [this](QMenu* m) {
    AddMenuCommand(m, PvCut, L"Cu&t\tCtrl+X", L"剪切(&T)\tCtrl+X");
    AddMenuCommand(m, PvCopy, L"&Copy\tCtrl+C", L"复制(&C)\tCtrl+C");
    AddMenuCommand(m, PvPaste, L"&Paste\tCtrl+V", L"粘贴(&P)\tCtrl+V");
  };
  auto selectFind = [this](QMenu* m) {
    AddMenuCommand(m, PvSelectAll, L"Select &All\tCtrl+A", L"全选(&A)\tCtrl+A");
    m->addSeparator();
    AddMenuCommand(m, PvFindReplace, L"&Find And Replace\tCtrl+F", L"查找替换(&F)\tCtrl+F");
    m->addSeparator();
  };
  // The same captions serve both submenus; insert picks the add commands and false picks the
  // delete commands.
  auto pages = [this](QMenu* m, bool insert) {
    if (insert) {
      AddMenuCommand(m, PvInsertInterrupt, L"&Interrupt", L"中断(&I)");
      AddMenuCommand(m, PvInsertSubroutine, L"&Subroutine", L"子程序(&S)");
    } else {
      AddMenuCommand(m, PvDeleteInterrupt, L"&Interrupt", L"中断(&I)");
      AddMenuCommand(m, PvDeleteSubroutine, L"&Subroutine", L"子程序(&S)");
    }
  };
  auto passwords = [this](QMenu* m) {
    AddMenuCommand(m, PvShowContext, L"Show Context", L"显示内容");
    AddMenuCommand(m, PvPasswordProtected, L"Password Protected", L"密码保护");
  };

  // The statement-list menu differs from the ladder menu by the Text Mode submenu and by having no
  // rows, columns, element tools or zoom.
  stlMenu_ = new QMenu(this);
  stlMenu_->setObjectName(QStringLiteral("StlContextMenu"));
  undoRedo(stlMenu_);
  clip(stlMenu_);
  QMenu* text = stlMenu_->addMenu(PickQ(L"Text &Mode", L"文本模式(&M)"));
  AddMenuCommand(text, PvTextCut, L"Cu&t", L"剪切(&T)");
  AddMenuCommand(text, PvTextCopy, L"&Copy", L"复制(&C)");
  AddMenuCommand(text, PvTextPaste, L"&Paste", L"粘贴(&P)");
  selectFind(stlMenu_);
  QMenu* insert = stlMenu_->addMenu(PickQ(L"&Insert", L"插入(&I)"));
  AddMenuCommand(insert, PvInsertNetwork, L"&Network", L"网络(&N)");
  AddMenuCommand(insert, PvInsertNetworkBelow, L"Network &Below", L"网络于下方(&B)");
  insert->addSeparator();
  pages(insert, true);
  QMenu* remove = stlMenu_->addMenu(PickQ(L"&Delete", L"删除(&D)"));
  AddMenuCommand(remove, PvDeleteNetwork, L"&Network", L"网络(&N)");
  remove->addSeparator();
  pages(remove, false);
  stlMenu_->addSeparator();
  passwords(stlMenu_);

  ladMenu_ = new QMenu(this);
  ladMenu_->setObjectName(QStringLiteral("LadderContextMenu"));
  undoRedo(ladMenu_);
  clip(ladMenu_);
  selectFind(ladMenu_);
  insert = ladMenu_->addMenu(PickQ(L"&Insert", L"插入(&I)"));
  AddMenuCommand(insert, PvInsertRow, L"&Row", L"行(&R)");
  AddMenuCommand(insert, PvInsertColumn, L"&Column", L"列(&C)");
  insert->addSeparator();
  AddMenuCommand(insert, PvInsertNetwork, L"&Network", L"网络(&N)");
  AddMenuCommand(insert, PvInsertNetworkBelow, L"Network &Below", L"网络于下方(&B)");
  insert->addSeparator();
  pages(insert, true);
  remove = ladMenu_->addMenu(PickQ(L"&Delete", L"删除(&D)"));
  AddMenuCommand(remove, PvDeleteRow, L"&Row", L"行(&R)");
  AddMenuCommand(remove, PvDeleteColumn, L"&Column", L"列(&C)");
  remove->addSeparator();
  AddMenuCommand(remove, PvDeleteNetwork, L"&Network", L"网络(&N)");
  remove->addSeparator();
  pages(remove, false);
  ladMenu_->addSeparator();
  QMenu* place = ladMenu_->addMenu(PickQ(L"Place &Element", L"放置元件(&P)"));
  QMenu* siemens = place->addMenu(PickQ(L"&SIEMENS Style", L"西门子风格(&S)"));
  AddMenuCommand(siemens, PvErase, L"&Erase\tDELETE", L"擦除(&E)\tDELETE");
  siemens->addSeparator();
  AddMenuCommand(siemens, PvToolSelect, L"&Select\tESC", L"选择(&S)\tESC");
  AddMenuCommand(siemens, PvToolVertLine, L"&Vert Line\tV", L"竖直线(&V)\tV");
  AddMenuCommand(siemens, PvToolHorzLine, L"&Horz Line\tH", L"水平线(&H)\tH");
  AddMenuCommand(siemens, PvToolContact, L"Horz &Contact\tF9", L"水平触点(&C)\tF9");
  AddMenuCommand(siemens, PvToolCoil, L"Horz C&oil\tF10", L"水平线圈(&O)\tF10");
  AddMenuCommand(siemens, PvToolBox, L"Horz &Block\tF11", L"水平功能块(&B)\tF11");
  QMenu* mitsubishi = place->addMenu(PickQ(L"&MITSUBISHI Style", L"三菱风格(&M)"));
  AddMenuCommand(mitsubishi, PvOpenContact, L"Normal &Open Contact\tF5", L"常开触点(&O)\tF5");
  AddMenuCommand(mitsubishi, PvCloseContact, L"Normal &Close Contact\tF6", L"常闭触点(&C)\tF6");
  AddMenuCommand(mitsubishi, PvPositiveContact, L"&Positive Transition Contact\tF2", L"上升沿触点(&P)\tF2");
  AddMenuCommand(mitsubishi, PvNegativeContact, L"&Negative Transition Contact\tF3", L"下降沿触点(&N)\tF3");
  AddMenuCommand(mitsubishi, PvOutputCoil, L"O&utput Coil\tF7", L"输出线圈(&U)\tF7");
  AddMenuCommand(mitsubishi, PvFunctionBlock, L"Function &Block\tF8", L"功能块(&B)\tF8");
  mitsubishi->addSeparator();
  AddMenuCommand(mitsubishi, PvVertLineKey, L"&Vert Line\tV", L"竖直线(&V)\tV");
  AddMenuCommand(mitsubishi, PvHorzLineKey, L"&Horz Line\tH", L"水平线(&H)\tH");
  AddMenuCommand(mitsubishi, PvInvertLine, L"&Invert Line\tF4", L"能流取反(&I)\tF4");
  ladMenu_->addSeparator();
  QMenu* zoom = ladMenu_->addMenu(NamedIcon(QStringLiteral("zoom")), PickQ(L"&Zoom", L"缩放(&Z)"));
  // The captions are indexed by the position in ZoomCommands(), so this array must hold at least
  // as many entries as that list. The same text is used for both languages.
  const wchar_t* zoomTexts[] = {L"&1 25%",  L"&2 50%",  L"&3 75%",  L"&4 100%",
                                L"&5 125%", L"&6 150%", L"&7 175%", L"&8 200%"};
  for (size_t i = 0; i < ZoomCommands().size(); ++i)
    AddMenuCommand(zoom, ZoomCommands()[i], zoomTexts[i], zoomTexts[i]);
  ladMenu_->addSeparator();
  passwords(ladMenu_);
}

// Returns null when there is no page or the view mode is neither statement list nor ladder, and
// ShowContextMenu then shows nothing.
QMenu* CProgramEditorMainView::ContextMenuForPage() const {
  if (!PageExists()) return nullptr;
  const int mode = ViewMode();
  return mode == kViewModeStl ? stlMenu_ : mode == kViewModeLad ? ladMenu_ : nullptr;
}

void CProgramEditorMainView::ShowContextMenu(const QPoint& globalPos) {
  if (QMenu* menu = ContextMenuForPage()) {
    // States are refreshed just before the popup, so the menu shows the page, lock and selection
    // as they are at the click.
    UpdateMenuStates(menu);
    menu->popup(globalPos);
  }
}

// The argument is not read: every action of both menus is updated, whichever menu is about to
// open.
void CProgramEditorMainView::UpdateMenuStates(QMenu*) {
  for (QAction* action : menuActions_) {
    CommandStatus status;
    UpdateCommand(action->data().toInt() - env_.CommandIdBase(), status);
    action->setEnabled(status.Enabled);
    // Non-checkable actions keep their unchecked state whatever status.Checked says.
    if (action->isCheckable()) action->setChecked(status.Checked);
  }
}

// ---- Command states ---------------------------------------------------------------------------

ProgramCommandGates CProgramEditorMainView::CommandGates() const {
  // Gathers in one pass everything ProgramCommandStatus needs, so that each command's state is
  // decided from one consistent snapshot.
  ProgramCommandGates g;
  g.Shown = isVisible();
  g.CommState = env_.CommState.load();
  g.Tool = tool_;
  g.ViewZoom = env_.Config.ViewZoom;
  // Without a page the gates report the view as hidden and leave every other field at its default.
  if (!PageExists()) {
    g.Shown = false;
    return g;
  }
  g.Locked = IsLocked();
  // When the page may not be edited (communication state or lock), Locked is set but the undo and
  // edit fields stay at their defaults.
  if (!CanEditProgramBlock(g.CommState, g.Locked)) return g;
  const ProgramBlock& program = CurrentProject().Program;
  const ProgramPage& page = program.GetProgramPage(blockKey_);
  g.UndoPosition = page.UndoLog.Position;
  g.UndoSteps = static_cast<int>(page.UndoLog.Steps.size());
  g.CanErase = page.CanEraseSelectedElements();
  g.CanDeleteRow = page.CanDeleteLadderRow();
  g.CanInsertRow = page.CanInsertLadderRow();
  g.CanDeleteColumn = page.CanDeleteLadderColumn();
  g.CanInsertColumn = page.CanInsertLadderColumn();
  g.CanAddInterrupt = program.CanAddInterrupt();
  g.CanAddSubroutine = program.CanAddSubroutine();
  g.InInterruptTable = program.InterruptTable.HasWorkingPage(blockKey_);
  g.InSubroutineTable = program.SubroutineTable.HasWorkingPage(blockKey_);
  return g;
}

bool CProgramEditorMainView::UpdateCommand(int offset, CommandStatus& status) const {
  // A false return tells the caller the offset belongs to another command target; status is left
  // untouched then.
  if (!IsProgramViewCommand(offset)) return false;
  // The Edit commands of the text of the editor that has the keys.
  status = FocusedEditorTakes(offset, this) ? CommandStatus{true, false} : ProgramCommandStatus(offset, GatesOfPass());
  return true;
}

const ProgramCommandGates& CProgramEditorMainView::GatesOfPass() const {
  // The gates are computed once per update pass and reused for every command in it. For example,
  // refreshing the menus' actions in one pass builds CommandGates once. Pass 0 counts as no pass,
  // so each call recomputes.
  const uint64_t pass = CommandUpdatePass::Current();
  if (pass == 0 || pass != gatesPass_) {
    gatesOfPass_ = CommandGates();
    gatesPass_ = pass;
  }
  return gatesOfPass_;
}

// ---- Commands ---------------------------------------------------------------------------------

bool CProgramEditorMainView::OnCommand(int offset) {
  // Any program view command returns true below, even when nothing is done, so the caller never
  // routes it elsewhere.
  if (!IsProgramViewCommand(offset)) return false;
  if (!PageExists()) return true;
  // Cut, Copy, Paste, Erase and Select All act on the text of the editor that has the keys; every
  // other command first ends the open editor, and waits while it holds a text the page refuses.
  if (HandledByOpenEditor(offset, this)) return true;
  // These commands run before the focus moves and before the edit check, because they check
  // editing themselves or, like the password commands, need no edit rights.
  switch (offset) {
    case PvCut:
      CutOrCopy(true);
      return true;
    case PvCopy:
      CutOrCopy(false);
      return true;
    case PvPaste:
      Paste();
      return true;
    case PvTextCut:
    case PvTextCopy:
    case PvTextPaste:
      TextMode(offset);
      return true;
    case PvHorzLineKey:
    case PvVertLineKey:
      // The menu item acts as the H or V key. When the key is refused on an editable page, the
      // status bar says why; the message depends on whether the page has a cursor.
      if (!OnKeyDown(offset == PvHorzLineKey ? kKeyH : kKeyV, false) && CanEditBlock()) {
        const ProgramPage& page = Page();
        SayInStatusBar(page.HasCursor() ? TextNetworkNeedsStlView(page.ViewState.SelectionFirst) : TextPlaceNeedsCell());
      }
      return true;
    case PvInvertLine:
      OnKeyDown(kKeyF4, false);
      return true;
    case PvShowContext:
      ShowContext();
      return true;
    case PvPasswordProtected:
      PasswordProtected();
      return true;
    default:
      break;
  }
  // Undo and Redo come also while another pane has the keys, which stay there.
  if (offset != PvUndo && offset != PvRedo) setFocus(Qt::OtherFocusReason);
  // Zoom runs before the edit check, so it also works on a locked page or while communication
  // forbids edits; Zoom checks only that the block can be shown.
  if (const int zoom = ZoomPercentOfCommand(offset); zoom != 0) {
    Zoom(zoom);
    return true;
  }
  if (!CanEditBlock()) return true;
  ProgramPage& page = Page();
  // Changes are announced only when the page reports that something changed, so a refused or empty
  // operation does not add a change notice.
  auto publishIf = [this](bool changed) {
    if (changed) PublishChange();
  };
  switch (offset) {
    case PvUndo:
      publishIf(page.Undo());
      break;
    case PvRedo:
      publishIf(page.Redo());
      break;
    case PvSelectAll:
      // Selection changes no program content, so the view only refreshes its scroll range and
      // repaints without publishing a change.
      page.SelectAllNetworks();
      UpdateScrollBars();
      viewport()->update();
      break;
    case PvFindReplace:
      NotifyMainFrame(EvOpenFindReplace, kNoEventValue);
      break;
    case PvErase:
      publishIf(page.EraseSelectedElements());
      break;
    case PvToolSelect:
    case PvToolVertLine:
    case PvToolHorzLine:
    case PvToolContact:
    case PvToolCoil:
    case PvToolBox:
      // The tool index is the distance from PvToolSelect: PvToolSelect gives 0 and the other five
      // tools give their distance from it.
      SetTool(offset - PvToolSelect);
      break;
    case PvDeleteRow:
      publishIf(page.DeleteLadderRow());
      break;
    case PvInsertRow:
      publishIf(page.InsertLadderRow());
      break;
    case PvDeleteColumn:
      publishIf(page.DeleteLadderColumn());
      break;
    case PvInsertColumn:
      publishIf(page.InsertLadderColumn());
      break;
    case PvDeleteNetwork:
      publishIf(page.DeleteNetworks());
      break;
    case PvInsertNetwork:
      // New networks are published through PublishNewNetworks instead of PublishChange.
      if (page.InsertNetwork()) PublishNewNetworks();
      break;
    case PvInsertNetworkBelow:
      if (page.InsertNetworkBelow()) PublishNewNetworks();
      break;
    case PvOpenContact:
      OnKeyDown(kKeyF5, false);
      break;
    case PvCloseContact:
      OnKeyDown(kKeyF6, false);
      break;
    case PvPositiveContact:
      OnKeyDown(kKeyF2, false);
      break;
    case PvNegativeContact:
      OnKeyDown(kKeyF3, false);
      break;
    case PvOutputCoil:
      OnKeyDown(kKeyF7, false);
      break;
    case PvFunctionBlock:
      OnKeyDown(kKeyF8, false);
      break;
    case PvInsertInterrupt:
    case PvInsertSubroutine:
    case PvDeleteInterrupt:
    case PvDeleteSubroutine:
      ProgramPages(offset);
      break;
    default:
      break;
  }
  return true;
}

void CProgramEditorMainView::SetTool(int tool) {
  tool_ = tool;
  UpdatePointerShape();
}

// Both ends must be set and first must lie strictly below last, with last at most the network
// count. With 3 networks, first 0 and last 3 pass; first 2 and last 2 fail, which sends Cut, Copy
// and Paste to the cell path.
bool CProgramEditorMainView::HasValidRange() const {
  const PageViewState& s = Page().ViewState;
  return s.SelectionFirst >= 0 && s.SelectionLast >= 0 && s.SelectionFirst < s.SelectionLast &&
         s.SelectionFirst < Page().NetworkCount() && s.SelectionLast <= Page().NetworkCount();
}

void CProgramEditorMainView::CutOrCopy(bool cut) {
  if (!CanEditBlock()) return;
  ProgramPage& page = Page();
  try {
    if (HasValidRange()) {
      setFocus(Qt::OtherFocusReason);
      // The block is built and placed before anything is cut, so that a network the clipboard
      // cannot take is never removed from the page.
      if (!CopySelectedNetworks(CurrentProject().Program, page.ViewState.PageId)) return;
      std::vector<Network> gone;
      if (cut && page.CutNetworks(gone)) PublishChange();
      return;
    }
    // The cell path needs a ladder page with a cursor that is not on a comment.
    if (page.IsAtCommentLevel() || !page.HasCursor() || !IsLadder()) return;
    setFocus(Qt::OtherFocusReason);
    std::vector<LadElement> elements;
    // Copying cells can itself change the page, and that change is published even if the clipboard
    // later refuses the elements.
    const bool copyChanged = page.CopyLadderCells(elements);
    if (copyChanged) PublishChange();
    // A failed clipboard write returns before the cut, so the cells stay on the page.
    if (!CopyUnitElements(CurrentProject().Program, page.ViewState.PageId, std::move(elements))) return;
    std::vector<LadElement> gone;
    // Exceptions other than ExceptionParseStreamError are not caught here and leave this method.
    if (cut && page.CutLadderCells(gone)) PublishChange();
  } catch (const ExceptionParseStreamError& error) {
    // A text the clipboard block cannot hold: nothing is cut, and the user is told which.
    TellUser(error.Message(), kMessageIconStop);
  }
}

void CProgramEditorMainView::Paste() {
  if (!CanEditBlock()) return;
  ProgramPage& page = Page();
  ClipBlockContent content;
  // A valid network range selects a network paste; otherwise elements are pasted at the cursor.
  // The true flag asks the clipboard reader for elements.
  if (HasValidRange()) {
    setFocus(Qt::OtherFocusReason);
    content = ReadClipboardForPaste(CurrentProject().Program, page.ViewState.PageId, false, page.ViewState.SelectionFirst);
  } else {
    if (page.IsAtCommentLevel() || !page.HasCursor() || !IsLadder()) return;
    setFocus(Qt::OtherFocusReason);
    content = ReadClipboardForPaste(CurrentProject().Program, page.ViewState.PageId, true, page.ViewState.SelectionFirst);
  }
  // A block that does not read pastes nothing; one whose texts are partly unreadable pastes
  // what reads and says which texts came in empty.
  // What came in red because where it was copied cannot tell what its operands named is said at
  // the paste, with where it came from.
  bool pasted = false;
  if (content.Held == ClipBlockContent::Networks) {
    // An empty network list is not passed to PasteNetworks and counts as nothing pasted.
    pasted = !content.NetworkList.empty() && page.PasteNetworks(content.NetworkList);
    if (pasted) PublishNewNetworks();
    // The foreign-operand note is built in any case but shown only when something was pasted.
    if (const std::wstring foreign = TextPastedForeign(FindPastedForeign(content.NetworkList), content.Unnamed);
        pasted && !foreign.empty()) {
      SayInStatusBar(foreign);
    }
  } else if (content.Held == ClipBlockContent::Elements && !content.ElementList.empty()) {
    // What the pasted elements take out of the network goes, named in the status bar; Edit > Undo
    // brings it back.
    const int network = page.ViewState.SelectionFirst;
    // The loss must be measured before the paste, while the elements that will be replaced or
    // pushed aside are still on the page.
    PlacementLoss loss = page.ElementsRemovedByPaste(content.ElementList);
    pasted = page.PasteLadderCells(content.ElementList);
    if (pasted) {
      PublishChange();
      std::vector<LadElement> gone = std::move(loss.Replaced);
      // Replaced and beside elements are reported together in one note.
      gone.insert(gone.end(), loss.Beside.begin(), loss.Beside.end());
      std::vector<std::wstring> notes;
      if (std::wstring foreign = TextPastedForeign(FindPastedForeign(content.ElementList), content.Unnamed);
          !foreign.empty()) {
        notes.push_back(std::move(foreign));
      }
      if (!gone.empty()) notes.push_back(NoteReplaced(network, gone));
      if (!notes.empty()) {
        // The foreign note comes first, the replacement note second; both are said at the cursor
        // column and row as they are after the paste.
        SayPlacementNotes(notes, false, network, page.ViewState.CursorColumn, page.ViewState.CursorRow);
      }
    }
  }
  // The warning about texts that came in empty is given only if the paste went through.
  if (pasted && !content.EmptiedTexts.empty()) TellUser(EmptiedTextsMessage(content.EmptiedTexts), kMessageIconWarning);
}

void CProgramEditorMainView::TextMode(int offset) {
  if (!CanEditBlock()) return;
  // Text Mode works only on whole networks, so without a valid network range it only explains that
  // in the status bar.
  if (!HasValidRange()) return SayInStatusBar(TextModeNeedsNetworks());
  setFocus(Qt::OtherFocusReason);
  ProgramPage& page = Page();
  std::wstring text;
  if (offset == PvTextPaste) {
    // No clipboard text, or an empty one, ends the paste without a message.
    if (!GetClipboardText(text) || text.empty()) return;
    // A text whose payload says where its characters came from (a Text Mode copy, the
    // statement-list editor's copy) is read as the statement-list editor reads the same paste;
    // any other text as typed.
    std::vector<Network> read;
    std::vector<NetworkStartLine> unread;
    PastedForeign unnamed;
    const int key = page.ViewState.PageId;
    // When the text does not read as network text, read stays empty and the text is split on CRLF
    // instead; unread collects lines from either path.
    const bool pasted =
        ReadNetworkTextPaste(CurrentProject(), key, text, GetClipboardTextPayload(), read, &unread, &unnamed)
            ? page.PasteNetworks(read)
            : page.PasteNetworksFromText(text, kTextSeparator, &unread);
    if (pasted) PublishNewNetworks();
    // In the plain-text path read is empty, so the foreign note then rests only on what the reader
    // filled into unnamed.
    if (const std::wstring foreign = TextPastedForeign(FindPastedForeign(read), std::move(unnamed));
        pasted && !foreign.empty()) {
      SayInStatusBar(foreign);
    }
    // What a line that starts a network holds besides is not pasted, and the user is told.
    if (pasted && !unread.empty()) TellUser(UnreadNetworkStartsMessage(unread), kMessageIconWarning);
    return;
  }
  // Copied first and placed before a cut removes anything, like the network clipboard. The
  // statement-list lines carry what their characters came from, as the statement-list editor's
  // copy does, for a paste into that editor.
  std::vector<Network> networks;
  // A range that yields no networks copies nothing and leaves the clipboard as it was.
  page.CopyNetworks(networks);
  if (networks.empty()) return;
  // The text to place is produced together with the payload, from the same networks.
  const std::vector<uint8_t> payload =
      MakeNetworkTextPayload(CurrentProject().Program, page.ViewState.PageId, networks, kTextSeparator, text);
  // An empty text or a failed clipboard write returns before the cut, so nothing leaves the page.
  if (text.empty() || !PutClipboardTextWithPayload(text, payload)) return;
  if (offset == PvTextCut && page.CutNetworksAsText(text, kTextSeparator)) PublishChange();
}

void CProgramEditorMainView::Zoom(int percent) {
  if (!CanShowBlock()) return;
  // The chosen percent is stored in the shared config, so it is the value CommandGates reports as
  // ViewZoom.
  env_.Config.ViewZoom = percent;
  const Project& project = CurrentProject();
  // The second argument is true only when the project has a type and that type is in Fx mode; a
  // project without a type counts as not.
  SetLadderMetrics(percent, project.Type != nullptr && project.Type->IsFxMode());
  UpdateScrollBars();
  viewport()->update();
}

void CProgramEditorMainView::ProgramPages(int offset) {
  Project& project = CurrentProject();
  ProgramBlock& program = project.Program;
  // Any nonzero SymbolicAddr counts as symbolic when the interrupt pages are restamped.
  const bool symbolic = env_.Config.SymbolicAddr != 0;
  // The page the editor shows after the command has the keys (this view may be gone by then).
  const QPointer<QWidget> tabs = parentWidget();
  const auto keysToShownPage = [tabs] {
    // Walks up to the first main pane and stops there, even if that pane has no active view.
    for (QWidget* w = tabs.data(); w != nullptr; w = w->parentWidget()) {
      if (auto* pane = qobject_cast<CProgramEditorMainPane*>(w)) {
        if (CProgramEditorMainView* shown = pane->ActiveView()) GiveKeyboardFocus(shown);
        return;
      }
    }
  };
  // A new page starts with its first network as the cursor, so that the keys go into it at once.
  const auto added = [&](int key) {
    program.GetProgramPage(key).SetSelection(0, 0, 0, 0);
    NotifyMainFrame(EvProgramPageAdded, static_cast<intptr_t>(key));
    keysToShownPage();
  };
  switch (offset) {
    case PvInsertInterrupt: {
      const int key = program.InterruptTable.AddFirstFreeBlockPage();
      // -1 means no free interrupt page; nothing is stamped or notified then.
      if (key == -1) return;
      // After the table changes, its pages are restamped and every local variable table is
      // normalized, before the hub is told of the new page.
      program.InterruptTable.StampBlockPages(symbolic, program.ViewMode);
      NormalizeAllLocalVarTables(program, project.Symbols);
      added(key);
      return;
    }
    case PvInsertSubroutine: {
      const int key = program.AddSubroutine();
      if (key != -1) added(key);
      return;
    }
    case PvDeleteInterrupt: {
      // Only a page of the interrupt table can be removed this way; any other page makes the
      // command do nothing.
      if (!program.InterruptTable.HasWorkingPage(blockKey_)) return;
      // next is the key of the page to show after the removal; -1 aborts before any restamping or
      // notice.
      const int next = program.InterruptTable.RemoveBlockPage(blockKey_);
      if (next == -1) return;
      program.InterruptTable.StampBlockPages(symbolic, program.ViewMode);
      NormalizeAllLocalVarTables(program, project.Symbols);
      // The hub rebuilds the tabs, which lets this view go.
      NotifyMainFrame(EvProgramPageRemoved, static_cast<intptr_t>(next));
      keysToShownPage();
      return;
    }
    case PvDeleteSubroutine: {
      if (!program.SubroutineTable.HasWorkingPage(blockKey_)) return;
      std::wstring said;
      // The helper also fills said with the status bar text about the removal, shown before the
      // hub is notified.
      const int next = RemoveSubroutineCountingCalls(program, blockKey_, said);
      if (next == -1) return;
      SayInStatusBar(said);
      NotifyMainFrame(EvProgramPageRemoved, static_cast<intptr_t>(next));
      // After the notice only the captured guarded pointer is used, since this view may already be
      // gone.
      keysToShownPage();
      return;
    }
    default:
      return;
  }
}

void CProgramEditorMainView::ShowContext() {
  // Pages without a password slot ignore the command; after a successful input the view repaints
  // with its new scroll range.
  if (!HasProgramUnitPasswordSlot(blockKey_)) return;
  if (!RunProgramPasswordInput(this, env_, blockKey_)) return;
  UpdateScrollBars();
  viewport()->update();
}

void CProgramEditorMainView::PasswordProtected() {
  // Only subroutine pages carry a password; the runner first unlocks a locked unit and shows
  // "设置成功" after OK.
  if (((blockKey_ >> 16) & 0xFFFF) != 1) return;
  // A cancelled or failed dialog leaves the view as it was; only success recomputes the scroll
  // bars and repaints.
  if (!RunProgramPasswordProtect(this, env_, blockKey_)) return;
  UpdateScrollBars();
  viewport()->update();
}

}  // namespace Brenno
