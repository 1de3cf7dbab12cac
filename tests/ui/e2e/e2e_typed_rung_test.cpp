// A rung typed element after element, as fast as a user types: after each contact or box the
// cursor goes on to a cell where the next element stands without replacing anything, so no
// question comes up to swallow the keys that follow.
#include "platform/text_codec.h"
#include "tests/ui/e2e/e2e_workbench.h"

namespace Brenno::e2e {
namespace {

class E2eTypedRung : public E2eWorkbench {
 protected:
  // The keys of the text (a "\r" is Return) all queued at once at the main window, as the
  // keyboard queues them when the user types faster than the workbench answers: each reaches
  // the widget that has the focus when its turn comes, and a message box that comes up in
  // between swallows those still queued.
  void TypeQuickly(const QString& text) {
    QWindow* window = frame_->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const QChar c : text) {
      const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : int(c.toUpper().unicode());
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
};

// Contacts, boxes of every shape and coils typed one after another: each goes to the right of the
// one before, on the rung's row, and nothing asks or is lost. The keys for the whole rung are
// queued before the first is handled.
TEST_F(E2eTypedRung, ElementsTypedAfterABoxGoAfterIt) {
  struct Rung {
    const char* type;
    QString contact;
    QString box;
    QString coil;
  } rungs[] = {
      {"CM3", QStringLiteral("LD I0.0"), QStringLiteral("MOV_W VW0, VW2"), QStringLiteral("= Q0.0")},
      {"CM3", QStringLiteral("LD I0.1"), QStringLiteral("ATCH INT1, 10"), QStringLiteral("= Q0.1")},
      {"CM3", QStringLiteral("LD I0.2"), QStringLiteral("SBR_0"), QStringLiteral("= Q0.2")},
      {"CM3", QStringLiteral("LD I0.3"), QStringLiteral("TON T37, 100"), QStringLiteral("= Q0.3")},
      {"CM3", QStringLiteral("LD I0.4"), QStringLiteral("CTUD C0, 10"), QStringLiteral("= Q0.4")},  // three power inputs
      {"FX", QStringLiteral("LD X000"), QStringLiteral("MOV K5, D0"), QStringLiteral("OUT Y000")},
      {"FX", QStringLiteral("LD X001"), QStringLiteral("BMOV D0, D100, K10"), QStringLiteral("OUT Y001")},
  };
  Start();
  MessagesTakeTheFocus();
  CProgramEditorMainView* view = OpenProgramEditor();
  ASSERT_NE(view, nullptr);
  // The interrupt routine ATCH attaches.
  ASSERT_TRUE(PickInContextMenu(view, PvInsertInterrupt));
  view = ClickTab(0);
  ASSERT_NE(view, nullptr);
  std::string type = "CM3";
  int network = 0;
  for (const Rung& rung : rungs) {
    SCOPED_TRACE(rung.box.toStdString());
    if (rung.type != type) {
      type = rung.type;
      facade_.whileShown = nullptr;
      ASSERT_NO_FATAL_FAILURE(ChooseType(QString::fromLatin1(rung.type)));
      facade_.asked.clear();  // the question whether to save the project of the other type
      MessagesTakeTheFocus();
      view = OpenProgramEditor();  // the program goes on in the next networks
      ASSERT_NE(view, nullptr);
    }
    ClickCell(view, network, 0, 0);
    // A box after a box too: the second one goes past the first one's operands.
    ASSERT_NO_FATAL_FAILURE(TypeQuickly(rung.contact + QLatin1Char('\r') + rung.box + QLatin1Char('\r') + rung.box +
                                        QLatin1Char('\r') + rung.coil + QLatin1Char('\r')));
    EXPECT_TRUE(facade_.asked.empty()) << platform::ToUtf8Lossy(facade_.asked.empty() ? L"" : facade_.asked[0].Text);
    EXPECT_TRUE(view->InstructionEditor().isHidden());
    EXPECT_EQ(KeyboardTarget(), view);
    std::vector<LadElement> placed = Elements(network);

    ASSERT_EQ(placed.size(), 4u);
    std::sort(placed.begin(), placed.end(), [](const LadElement& a, const LadElement& b) { return a.Column < b.Column; });
    int column = -1;
    for (const LadElement& element : placed) {
      EXPECT_EQ(element.Row, 0);
      EXPECT_GT(element.Column, column);
      column = element.Column;
    }
    EXPECT_EQ(placed[0].Column, 0);
    EXPECT_EQ(placed[1].Column, 1);
    EXPECT_EQ(placed[1].Name, placed[2].Name);
    EXPECT_TRUE(placed[3].Kind == kLadKindCoil || placed[3].Kind == kLadKindFxCoil);
    // The coil ends the rung: the cursor stays on it, Return opens its operand.
    EXPECT_EQ(MainPage().ViewState.CursorColumn, placed[3].Column);
    ++network;
  }
}

}  // namespace
}  // namespace Brenno::e2e
