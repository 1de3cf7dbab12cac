/*
 * Runs a modeless box for typing an instruction text. Each change to the edit is checked against
 * the current project and block key, and the result is shown by the validity icon; the model's
 * parse picks the kind icon. Reference asks the model which picker to open and writes the picker's
 * result back into the edit. OK passes the model's text to the editor target only while offline,
 * then clears and hides the box unless Keep is checked. Text set by the code itself is set inside
 * a GuardScope, so the textChanged handler does not check it a second time.
 */
#include "ui/views/instruction/editor_input_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/project/project.h"
#include "ui/views/instruction/instruction_dialog_runner.h"
#include "ui/widgets/inplace_focus.h"

namespace Brenno {

namespace {

const ResizeRule kLeftIcons{{0, 1}, {1, 2}, {0, 1}, {0, 1}};
const ResizeRule kEdit{{0, 1}, {1, 2}, {1, 1}, {0, 1}};
const ResizeRule kInputButtons{{1, 2}, {1, 1}, {0, 1}, {0, 1}};

// With no project open, a static empty library is returned, so Parse, Validate and Reference
// always get a reference that stays valid.
const InstructionLibrary& CurrentLibrary() {
  static const InstructionLibrary empty;
  const Project* project = CurrentProjectOrNull();
  return project != nullptr ? project->Instructions : empty;
}

}  // namespace

CEditorInputDlg::CEditorInputDlg(QWidget* parent) : CInstructionDialogBase(parent) {
  setModal(false);
  setWindowTitle(PickQ(L"Input istruction", L"输入指令"));
  kindIcon_ = Place(new QLabel(this), "KindIcon", 30041, QRect(7, 7, 20, 20), kLeftIcons);
  kindIcon_->setAlignment(Qt::AlignCenter);
  keep_ = Place(new QCheckBox(PickQ(L"Keep this dialog box", L"保持这个对话框"), this), "KeepCheck", 30042,
                QRect(32, 8, 120, 10), kLeftIcons);
  validIcon_ = Place(new QLabel(this), "ValidIcon", 30043, QRect(32, 29, 10, 10), kLeftIcons);
  validIcon_->setAlignment(Qt::AlignCenter);
  edit_ = Place(new QLineEdit(this), "InstructionEdit", 30044, QRect(45, 28, 183, 12), kEdit);
  auto* ok = Place(new QPushButton(PickQ(L"OK", L"确认"), this), "IDOK", -1, QRect(28, 50, 42, 14), kInputButtons);
  ok->setDefault(true);
  reference_ = Place(new QPushButton(PickQ(L"Referece", L"参照"), this), "ReferenceButton", 30045,
                     QRect(74, 50, 42, 14), kInputButtons);
  auto* cancel =
      Place(new QPushButton(PickQ(L"Cancel", L"取消"), this), "IDCANCEL", -2, QRect(120, 50, 42, 14), kInputButtons);
  Place(new QPushButton(PickQ(L"Help", L"帮助"), this), "IDHELP", -9, QRect(166, 50, 42, 14), kInputButtons);
  connect(ok, &QPushButton::clicked, this, &CEditorInputDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CEditorInputDlg::reject);
  connect(reference_, &QPushButton::clicked, this, &CEditorInputDlg::OnReference);
  // Only text typed by the user is checked here; text set inside a GuardScope is skipped because
  // the code that sets it validates it itself.
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (Guarded()) return;
    GuardScope guard(guard_);
    ValidateInstructionText();
  });
  FinishLayout(235, 71, true);
  // Held so that setText inside ParseInstructionText does not re-enter the handler; the parse
  // validates once on its own.
  GuardScope guard(guard_);
  ParseInstructionText();
}

// Null when no lookup is set or when the lookup finds no editor.
InstructionInputTarget* CEditorInputDlg::Target() const { return targetLookup_ ? targetLookup_() : nullptr; }

void CEditorInputDlg::SetInstructionText(const std::wstring& text) {
  {
    GuardScope guard(guard_);
    // Parse may return no text to show; the edit then keeps what it has, though the kind icon
    // still follows the model.
    const std::optional<std::wstring> shown = model_.Parse(CurrentLibrary(), text);
    ShowIcon(kindIcon_, kIconKindFirst + model_.Kind());
    if (shown) edit_->setText(QString::fromStdWString(*shown));
    ValidateInstructionText();
  }
  // The whole text is selected, so the next keystroke replaces it.
  edit_->setFocus();
  edit_->selectAll();
}

void CEditorInputDlg::ParseInstructionText() {
  // Parses the model's own stored text, not the edit's; the constructor holds the guard around
  // this call.
  const std::optional<std::wstring> shown = model_.Parse(CurrentLibrary(), model_.InstructionText());
  ShowIcon(kindIcon_, kIconKindFirst + model_.Kind());
  if (shown) edit_->setText(QString::fromStdWString(*shown));
  ValidateInstructionText();
}

void CEditorInputDlg::ValidateInstructionText() {
  std::wstring text;
  GetWindowWideText(edit_, text);
  // The edit's current text is checked, not the model's, using the block key that OnReference last
  // set.
  valid_ = model_.Validate(CurrentProjectOrNull(), text, activeBlockKey_);
  ShowValidity(validIcon_, valid_);
}

void CEditorInputDlg::ShowBox() {
  // Only a hidden box is centred on its owner's frame: a frame centre of (500, 400) and an own
  // centre of (117, 35) move it to (383, 365). A visible box keeps its place and is only raised.
  if (!isVisible()) {
    showNormal();
    if (QWidget* owner = parentWidget()) {
      const QRect frame = owner->frameGeometry();
      move(frame.center() - rect().center());
    }
  }
  raise();
  activateWindow();
}

void CEditorInputDlg::OnReference() {
  // Reset first, so that with no editor open the pickers get -1 rather than a key left from an
  // earlier call.
  activeBlockKey_ = -1;
  if (InstructionInputTarget* target = Target()) activeBlockKey_ = target->GetActiveBlockId();
  std::wstring text;
  GetWindowWideText(edit_, text);
  const InputReference reference = model_.Reference(CurrentLibrary());
  bool confirmed = false;
  switch (reference.Which) {
    case InputReference::DeviceDetail:
      confirmed = RunDeviceDetailDialog(reference.Slot.Format, text, activeBlockKey_, reference.Slot.DataType, this);
      break;
    case InputReference::Device:
      confirmed = RunDeviceDialog(text, activeBlockKey_, this);
      break;
    case InputReference::Instruction:
      confirmed = RunInstructionDialog(text, activeBlockKey_, this);
      break;
    // The model offers no picker: nothing opens and the keyboard focus stays where it is.
    case InputReference::None:
      return;
  }
  ReturnKeyboardTo(edit_);
  if (!confirmed) return;
  const QString shown = QString::fromStdWString(text);
  // A changed text fires textChanged, whose handler validates it; an equal text fires nothing, so
  // validation runs here directly.
  if (edit_->text() != shown) {
    edit_->setText(shown);
  } else if (!Guarded()) {
    GuardScope guard(guard_);
    ValidateInstructionText();
  }
}

void CEditorInputDlg::accept() {
  if (IsCommOfflineNow()) {
    if (InstructionInputTarget* target = Target()) {
      // A copy: the receiver may set a new text into the box while it handles this one.
      const std::wstring text = model_.InstructionText();
      // A text the editor did not place stays in the box for correction.
      if (!target->InsertInstructionText(text)) return;
    }
  }
  // With Keep checked, the box stays open and the text stays in it.
  if (keep_->isChecked()) return;
  ClearAndHide();
}

void CEditorInputDlg::reject() { ClearAndHide(); }

void CEditorInputDlg::ClearAndHide() {
  edit_->setFocus();
  // Clearing a non-empty edit validates through textChanged; an empty edit emits nothing, so the
  // validity icon is refreshed here for the empty text.
  if (edit_->text().isEmpty()) {
    if (!Guarded()) {
      GuardScope guard(guard_);
      ValidateInstructionText();
    }
  } else {
    edit_->clear();
  }
  hide();
  // Where no window manager gives the activation back, the window the box belongs to takes the
  // keys again, at the widget that had them there (the program view the text went into).
  if (QApplication::activeWindow() == nullptr && parentWidget() != nullptr) {
    QWidget* owner = parentWidget()->window();
    GiveKeyboardFocus(owner->focusWidget() != nullptr ? owner->focusWidget() : owner);
  }
}

}  // namespace Brenno
