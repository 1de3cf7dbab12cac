// A paste into the text editors of the workbench - the middle button's X selection, Ctrl+V - with
// nothing offered, with an offer that names no format at all (what the X selection and clipboard
// are when no program owns them), with another program's text and with another program's
// markdown: the offered text goes in as plain text, or nothing goes in, and the editor stays open
// with the keyboard. Where the platform has no X selection (offscreen) the middle button pastes
// nothing and Ctrl+V brings each offer into the same insertion; run on an X server
// (QT_QPA_PLATFORM=xcb) the middle button pastes each offer as the X selection.
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>

#include "tests/ui/e2e/e2e_workbench.h"
#include "ui/shell/main_frame.h"
#include "ui/views/instruction/editor_input_dlg.h"
#include "ui/views/var_table/program_var_table.h"

namespace Brenno::e2e {
namespace {

struct OfferCase {
  const char* Name;
  // What the other program offers; null: nothing at all.
  QMimeData* (*Make)();
  // What a paste of the offer puts in.
  QString Pasted;
};

const OfferCase kOffers[] = {
    {"nothing", nullptr, QString()},
    {"an offer of no format", [] { return new QMimeData; }, QString()},
    {"another program's text",
     [] {
       auto* data = new QMimeData;
       data->setText(QStringLiteral("xyz"));
       return data;
     },
     QStringLiteral("xyz")},
    {"another program's markdown",
     [] {
       auto* data = new QMimeData;
       data->setData(QStringLiteral("text/markdown"), QByteArrayLiteral("# big"));
       data->setText(QStringLiteral("# big"));
       return data;
     },
     QStringLiteral("# big")},
};

class E2ePaste : public E2eWorkbench {
 protected:
  // The offer, as another program makes it, on the clipboard and on the X selection where the
  // platform has one.
  static void Offer(const OfferCase& offer) {
    QClipboard* clipboard = QApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
      if (mode == QClipboard::Selection && !clipboard->supportsSelection()) continue;
      if (offer.Make == nullptr) {
        clipboard->clear(mode);
      } else {
        clipboard->setMimeData(offer.Make(), mode);
      }
    }
  }
  // Every offer in turn into the open editor that has the keyboard: a middle click just behind the
  // end of its text pastes the X selection there, then Ctrl+V pastes the clipboard.
  void PasteEveryOffer(QWidget* editor) {
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(KeyboardTarget(), editor);
    const bool selection = QApplication::clipboard()->supportsSelection();
    for (const OfferCase& offer : kOffers) {
      SCOPED_TRACE(offer.Name);
      QString expected = TextOf(editor);
      Offer(offer);
      ASSERT_NO_FATAL_FAILURE(MiddleClickBehindText(editor));
      if (selection) expected += offer.Pasted;
      EXPECT_EQ(TextOf(editor), expected);
      ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_V, Qt::ControlModifier));
      expected += offer.Pasted;
      EXPECT_EQ(TextOf(editor), expected);
      EXPECT_TRUE(editor->isVisible());
      ASSERT_EQ(KeyboardTarget(), editor);
    }
    QApplication::clipboard()->clear();
  }
};

TEST_F(E2ePaste, EveryTextEditorTakesWhatIsOfferedAsPlainTextOrNothing) {
  Start();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  ProgramPage& page = MainPage();
  page.ViewState.CurrentNetwork = 0;
  const Rect visible = view->PageRectInView();

  // The comment of NETWORK 0.
  const Rect comment = Network::CommentRect(page.Networks()[0], page.ViewState, 0, kPageHeaderHeight);
  Click(view->viewport(), QPoint(comment.left + 20 - visible.left, comment.top + 6 - visible.top));
  ASSERT_TRUE(view->CommentEditor().isVisible());
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("abc def")));
  ASSERT_NO_FATAL_FAILURE(PasteEveryOffer(&view->CommentEditor()));
  Press(Qt::Key_Escape);
  EXPECT_FALSE(view->CommentEditor().isVisible());

  // A ladder cell's instruction.
  ClickCell(view, 0, 0, 0);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("LD I0.0")));
  ASSERT_NO_FATAL_FAILURE(PasteEveryOffer(&view->InstructionEditor()));
  Press(Qt::Key_Escape);

  // A cell of the local variable table.
  auto* locals = dynamic_cast<CExtendListCtrl*>(frame_->ProgramEditor()->VarPane()->View());
  ASSERT_NE(locals, nullptr);
  ClickGridCell(*locals, 0, ProgramVarTable::kColumnComment);
  ClickGridCell(*locals, 0, ProgramVarTable::kColumnComment);
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("abc def")));
  ASSERT_NO_FATAL_FAILURE(PasteEveryOffer(&locals->InplaceEdit()));
  Press(Qt::Key_Escape);

  // The instruction input box (F8).
  view->setFocus();
  ClickCell(view, 0, 0, 0);
  Key(view, Qt::Key_F8);
  CEditorInputDlg* box = frame_->InstructionInputBox();
  ASSERT_TRUE(box->isVisible());
  // There is no window manager to give the box the activation a click into it gives.
  QApplication::setActiveWindow(box);
  ASSERT_EQ(KeyboardTarget(), box->Edit());
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("TON")));
  ASSERT_NO_FATAL_FAILURE(PasteEveryOffer(box->Edit()));
  Press(Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());

  // A statement-list network.
  ASSERT_TRUE(Pick(CmdViewStl));
  view->setFocus();
  ClickIntoStlNetwork(view, 0);
  ASSERT_TRUE(view->StlEditor().isVisible());
  ASSERT_NO_FATAL_FAILURE(Keys(QStringLiteral("abc def")));
  ASSERT_NO_FATAL_FAILURE(PasteEveryOffer(&view->StlEditor()));
  Press(Qt::Key_Escape);
  EXPECT_TRUE(Lines(MainPage(), 0).empty());
  EXPECT_TRUE(facade_.asked.empty());
}

}  // namespace
}  // namespace Brenno::e2e
