// The in-place editors on a real owner window: how each one ends the editing, what it reports,
// and that the owner's answer decides whether it closes.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTextBlock>
#include <QVBoxLayout>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/env/clipboard.h"
#include "tests/ui/e2e/e2e_x_server.h"
#include "tests/ui/widgets/widget_test_events.h"
#include "ui/widgets/inplace_edit.h"
#include "ui/widgets/inplace_edit_comment.h"
#include "ui/widgets/inplace_list.h"

namespace Brenno {
namespace {

using namespace testing_widgets;

struct Received {
  int id;
  std::wstring text;
  int selected;
  int value1;
  int value2;
  int exitKey;
  Rect rect;
};

class Owner : public QWidget, public InplaceNotifyOwner {
 public:
  Owner() {
    resize(400, 300);
    other = new QLineEdit(this);
    other->setGeometry(0, 250, 100, 20);
  }
  int OnInplaceNotify(int id, const InplaceNotify& n) override {
    Rect r;
    if (auto* state = dynamic_cast<InplaceEditorState*>(n.hdr.hwndFrom)) r = state->EditRect;
    EXPECT_EQ(n.hdr.code, kInplaceNotifyCode);
    EXPECT_EQ(n.hdr.idFrom, id);
    received.push_back({id, n.text ? std::wstring(n.text) : std::wstring(L"<null>"), n.selected, n.value1, n.value2,
                        n.exitKey, r});
    return answer;
  }
  std::vector<Received> received;
  int answer = 0;
  QLineEdit* other;
};

// The multi-line editor's text, each run of tagged characters in brackets after its tag.
std::wstring TaggedText(const CInplaceMultiLineEditBase& edit) {
  const std::wstring text = edit.Text();
  const std::vector<uint64_t> now = edit.Tags();
  EXPECT_EQ(now.size(), text.size());
  std::wstring out;
  uint64_t in = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint64_t tag = i < now.size() ? now[i] : 0;
    if (tag != in && in != 0) out += L']';
    if (tag != in && tag != 0) out += std::to_wstring(tag) + L'[';
    in = tag;
    out += text[i];
  }
  return in != 0 ? out + L']' : out;
}

// The text the tag tests open with: its operands #Aa (16 to 19) and VW0 (21 to 24) carry the tags
// 1 and 2.
const std::wstring kTaggedOpening = L"LD  SM0.0\nMOVW  #Aa, VW0";
std::vector<uint64_t> OpeningTags() {
  std::vector<uint64_t> tags(kTaggedOpening.size(), 0);
  std::fill(tags.begin() + 16, tags.begin() + 19, 1);
  std::fill(tags.begin() + 21, tags.begin() + 24, 2);
  return tags;
}

void Select(QPlainTextEdit& edit, int from, int to) {
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  edit.setTextCursor(cursor);
}

// The owner's payload of the tests: the characters taken, then their tags, one byte each. `taken`
// counts the texts taken, `made` the payloads made.
void GiveCountedPayload(CInplaceMultiLineEditBase& edit, int& taken, int& made) {
  edit.MakePayload = [&taken, &made](std::wstring text,
                                     std::vector<uint64_t> tags) -> CInplaceMultiLineEditBase::PayloadMaker {
    ++taken;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), tags.begin(), tags.end());
    return [&made, bytes] {
      ++made;
      return bytes;
    };
  };
}

// The test owner's payload: the tags of the characters taken, one byte each, as they were when
// the text was taken; and its reading of a paste: the text as offered, each character with the tag
// its byte gives (none when the counts differ).
void ReadByteTags(CInplaceMultiLineEditBase& edit) {
  edit.MakePayload = [](std::wstring text, std::vector<uint64_t> tags) -> CInplaceMultiLineEditBase::PayloadMaker {
    EXPECT_EQ(text.size(), tags.size());
    return [bytes = std::vector<uint8_t>(tags.begin(), tags.end())] { return bytes; };
  };
  edit.ReadPaste = [](const std::wstring& text, const std::vector<uint8_t>& payload, std::wstring& insert,
                      std::vector<uint64_t>& tags) {
    insert = text;
    tags.assign(payload.begin(), payload.end());
    if (tags.size() != text.size()) tags.assign(text.size(), 0);
  };
}

// The test owner's tags of typed characters (under 256, as its payload holds them): typed over
// tagged characters, 128 + the first one's tag (for "in the place of" it); typed after such
// characters, theirs; otherwise none.
uint64_t TypedOverTag(const CInplaceMultiLineEditBase::TypedOver& over) {
  for (const uint64_t tag : over.replaced) {
    if (tag != 0) return 128 + tag % 100;
  }
  return over.before >= 128 ? over.before : 0;
}

// An input method event: text being composed (none: the composing ends) and text committed.
void Compose(QWidget& edit, const QString& preedit, const QString& commit = QString()) {
  QList<QInputMethodEvent::Attribute> attributes;
  if (!preedit.isEmpty()) attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1});
  QInputMethodEvent event(preedit, attributes);
  if (!commit.isEmpty()) event.setCommitString(commit);
  QApplication::sendEvent(&edit, &event);
}

class InplaceEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ShowActive(owner); }
  Owner owner;
};

TEST_F(InplaceEditorTest, EditReportsTheKeyThatEndedIt) {
  CExtendInplaceEdit edit;
  ASSERT_TRUE(edit.Create(&owner, 101));
  EXPECT_TRUE(edit.isHidden());

  // Escape: the opening text comes back, whatever was typed.
  edit.Open(0, 0, L"M0.0", 7, 3, Rect{10, 20, 110, 37});
  EXPECT_TRUE(edit.isVisible());
  EXPECT_TRUE(edit.hasFocus());
  EXPECT_EQ(edit.geometry(), QRect(10, 20, 100, 17));
  Type(&edit, "xy");
  Key(&edit, Qt::Key_Escape);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].text, L"M0.0");
  EXPECT_EQ(owner.received[0].exitKey, 27);
  EXPECT_EQ(owner.received[0].value1, 7);
  EXPECT_EQ(owner.received[0].value2, 3);
  EXPECT_EQ(owner.received[0].id, 101);
  // Answer 0 closed it: hidden, empty, reset; closing it did not notify a second time.
  EXPECT_TRUE(edit.isHidden());
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_EQ(edit.Value1, 0);
  EXPECT_EQ(edit.ExitKey, 27);
  EXPECT_EQ(edit.EditRect, Rect{});

  // Enter reports the typed text; a non-zero answer keeps the editor open for correction.
  owner.received.clear();
  owner.answer = 1;
  edit.Open(0, 0, L"", 1, 2, Rect{0, 0, 80, 17});
  Type(&edit, "ab");
  Key(&edit, Qt::Key_Return);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].text, L"ab");
  EXPECT_EQ(owner.received[0].exitKey, 13);
  EXPECT_TRUE(edit.isVisible());
  EXPECT_EQ(edit.text(), "ab");

  // Losing the focus commits with 13.
  owner.answer = 0;
  owner.received.clear();
  Type(&edit, "c");
  owner.other->setFocus();
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].text, L"abc");
  EXPECT_EQ(owner.received[0].exitKey, 13);
  EXPECT_TRUE(edit.isHidden());
  EXPECT_TRUE(owner.other->hasFocus());
}

TEST_F(InplaceEditorTest, ClosingGivesTheFocusBackAndAltKeysStayInTheEditor) {
  CInplaceEdit edit;
  ASSERT_TRUE(edit.Create(&owner, 103));
  owner.setFocusPolicy(Qt::StrongFocus);
  edit.Open(5, 6, L"T37", 9, Rect{0, 0, 60, 17});
  EXPECT_EQ(edit.OriginX, 5);
  EXPECT_EQ(edit.OriginY, 6);
  Key(&edit, Qt::Key_A, "a", Qt::AltModifier);
  EXPECT_EQ(edit.text(), "T37");
  Key(&edit, Qt::Key_Tab, "\t");
  EXPECT_TRUE(edit.hasFocus());
  Key(&edit, Qt::Key_Enter);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].value2, 0);
  EXPECT_EQ(owner.received[0].value1, 9);
  EXPECT_TRUE(owner.hasFocus());
}

TEST_F(InplaceEditorTest, MultiLineEditorLeavesAtItsEdgesAndGrows) {
  CInplaceEditComment edit;
  ASSERT_TRUE(edit.Create(&owner, 105));
  edit.Open(0, 0, L"one\ntwo", Rect{10, 100, 210, 130});
  EXPECT_EQ(edit.LineCount(), 2);
  // Caret at the end, on the second line: Up moves it, Up again on the first line leaves.
  QTextCursor cursor = edit.textCursor();
  cursor.movePosition(QTextCursor::End);
  edit.setTextCursor(cursor);
  Key(&edit, Qt::Key_Up);
  EXPECT_TRUE(owner.received.empty());
  EXPECT_EQ(edit.textCursor().blockNumber(), 0);
  owner.answer = 1;
  Key(&edit, Qt::Key_Up);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].exitKey, 38);
  EXPECT_EQ(owner.received[0].text, L"one\ntwo");

  // Down on the last line leaves with 40; on the first it moves.
  owner.received.clear();
  Key(&edit, Qt::Key_Down);
  EXPECT_TRUE(owner.received.empty());
  Key(&edit, Qt::Key_Down);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].exitKey, 40);

  // Enter starts a new line: the rectangle grows to top + 3 x 13 + 4 and the editor stays open.
  owner.received.clear();
  owner.answer = 0;
  Key(&edit, Qt::Key_Return, "\r");
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].exitKey, 45);
  EXPECT_EQ(owner.received[0].rect.bottom, 100 + 3 * 13 + 4);
  EXPECT_TRUE(edit.isVisible());
  EXPECT_EQ(edit.LineCount(), 3);

  // Escape puts the opening text back and closes.
  owner.received.clear();
  Key(&edit, Qt::Key_Escape);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].exitKey, 27);
  EXPECT_EQ(owner.received[0].text, L"one\ntwo");
  EXPECT_TRUE(edit.isHidden());
}

// Each character of the multi-line editor carries the tag it opened with or came in with; what the
// user types (keys, the input method) carries none. Undo and Redo give the tags back with the text;
// the editor's own copy puts a payload its owner makes from the tags of the characters taken beside
// the text, and a paste hands text and payload to the owner, whatever was selected in between.
TEST_F(InplaceEditorTest, MultiLineEditorCarriesTheTagsOfItsCharacters) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  ReadByteTags(edit);
  edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
  edit.setFocus();
  const auto tagged = [&] { return TaggedText(edit); };
  const auto select = [&](int from, int to) { Select(edit, from, to); };
  const auto ctrl = [&](Qt::Key key) { Key(&edit, key, QString(), Qt::ControlModifier); };
  EXPECT_EQ(tagged(), L"LD  SM0.0\nMOVW  1[#Aa], 2[VW0]");

  // #Aa typed over itself carries nothing (this owner gives typed characters no tag); Undo gives
  // back the tagged text, Redo the typed one.
  select(16, 19);
  Type(&edit, QStringLiteral("#Aa"));
  EXPECT_EQ(tagged(), L"LD  SM0.0\nMOVW  #Aa, 2[VW0]");
  ctrl(Qt::Key_Z);
  EXPECT_EQ(tagged(), L"LD  SM0.0\nMOVW  1[#Aa], 2[VW0]");
  edit.RunTextCommand(InplaceTextCommand::Redo);
  EXPECT_EQ(tagged(), L"LD  SM0.0\nMOVW  #Aa, 2[VW0]");
  ctrl(Qt::Key_Z);

  // A key typed right after a tagged character carries nothing; keys typed one after another are
  // one undo step, as without the tags.
  select(19, 19);
  Type(&edit, QStringLiteral("b2"));
  EXPECT_EQ(tagged(), L"LD  SM0.0\nMOVW  1[#Aa]b2, 2[VW0]");
  ctrl(Qt::Key_Z);
  EXPECT_EQ(tagged(), L"LD  SM0.0\nMOVW  1[#Aa], 2[VW0]");

  // Copied, then another text selected (as on X11, where that selection goes to the PRIMARY
  // selection): Ctrl+V pastes what was copied, with its tags.
  select(16, 19);
  ctrl(Qt::Key_C);
  select(0, 2);
  select(21, 24);
  ctrl(Qt::Key_V);
  EXPECT_EQ(tagged(), L"LD  SM0.0\nMOVW  1[#Aa], 1[#Aa]");
  // A text of another program carries nothing.
  QApplication::clipboard()->setText(QStringLiteral("VW6"));
  select(21, 24);
  ctrl(Qt::Key_V);
  EXPECT_EQ(tagged(), L"LD  SM0.0\nMOVW  1[#Aa], VW6");

  // The editor's own cut, pasted back elsewhere, keeps its tags.
  select(9, 19);
  ctrl(Qt::Key_X);
  EXPECT_EQ(tagged(), L"LD  SM0.0, VW6");
  select(0, 0);
  ctrl(Qt::Key_V);
  EXPECT_EQ(tagged(), L"\nMOVW  1[#Aa]LD  SM0.0, VW6");

  // The input method's text carries nothing, also where the caret is after a tagged character.
  select(10, 10);
  QInputMethodEvent input;
  input.setCommitString(QStringLiteral("NOT"));
  QApplication::sendEvent(&edit, &input);
  EXPECT_EQ(tagged(), L"\nMOVW  1[#Aa]NOTLD  SM0.0, VW6");

  // Opened again, it carries what it opens with.
  Key(&edit, Qt::Key_Escape);
  edit.Open(0, 0, L"LD  SM0.1", Rect{10, 100, 410, 130});
  EXPECT_EQ(tagged(), L"LD  SM0.1");
}

// Escape gives the owner the opening text. Where the owner keeps the editor open, the editor holds
// that text again with the tags it opened with and no history, whatever was typed, pasted, undone
// or redone before; an editor the owner closes is emptied.
TEST_F(InplaceEditorTest, EscapeGivesBackTheOpeningTextWithItsTags) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  const auto ctrl = [&](Qt::Key key) { Key(&edit, key, QString(), Qt::ControlModifier); };
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"nothing", [] {}},
      {"a key over a tagged operand",
       [&] {
         Select(edit, 16, 19);
         Type(&edit, QStringLiteral("x"));
       }},
      {"a line added and an operand pasted",
       [&] {
         Select(edit, 9, 9);
         Key(&edit, Qt::Key_Return, QStringLiteral("\r"));
         Select(edit, 17, 20);
         ctrl(Qt::Key_C);
         Select(edit, 0, 2);
         ctrl(Qt::Key_V);
       }},
      {"typed and undone",
       [&] {
         Select(edit, 0, 2);
         Type(&edit, QStringLiteral("AN"));
         ctrl(Qt::Key_Z);
       }},
      {"typed, undone and redone",
       [&] {
         Select(edit, 21, 24);
         Type(&edit, QStringLiteral("VW2"));
         ctrl(Qt::Key_Z);
         edit.RunTextCommand(InplaceTextCommand::Redo);
       }},
  };
  for (const int answer : {1, 0}) {
    for (const auto& [name, make] : edits) {
      SCOPED_TRACE(std::string(name) + (answer == 0 ? ", the owner closes" : ", the owner keeps it open"));
      edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
      edit.setFocus();
      make();
      owner.received.clear();
      owner.answer = answer;
      Key(&edit, Qt::Key_Escape);
      ASSERT_FALSE(owner.received.empty());
      EXPECT_EQ(owner.received.back().exitKey, 27);
      EXPECT_EQ(owner.received.back().text, kTaggedOpening);
      if (answer == 0) {
        EXPECT_TRUE(edit.isHidden());
        EXPECT_TRUE(edit.Text().empty());
        continue;
      }
      EXPECT_TRUE(edit.isVisible());
      EXPECT_EQ(TaggedText(edit), L"LD  SM0.0\nMOVW  1[#Aa], 2[VW0]");
      EXPECT_FALSE(edit.document()->isUndoAvailable());
      EXPECT_FALSE(edit.document()->isRedoAvailable());
      owner.answer = 0;
      Key(&edit, Qt::Key_Escape);
      EXPECT_TRUE(edit.isHidden());
    }
  }
}

// Every way the text control changes the text keeps the tags of what it leaves, and Undo and Redo
// give back the tags with the text, as often as they are taken.
TEST_F(InplaceEditorTest, EveryEditAndItsUndoKeepTheTagsOfWhatTheyLeave) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  ReadByteTags(edit);
  const auto ctrl = [&](Qt::Key key, Qt::KeyboardModifiers more = Qt::NoModifier) {
    Key(&edit, key, QString(), Qt::ControlModifier | more);
  };
  const auto input = [&](const QString& commit, int start, int length) {
    QInputMethodEvent event;
    event.setCommitString(commit, start, length);
    QApplication::sendEvent(&edit, &event);
  };
  struct Edit {
    const char* name;
    std::function<void()> make;
    const wchar_t* after;
  };
  const std::vector<Edit> edits = {
      {"BackSpace twice after #Aa",
       [&] {
         Select(edit, 19, 19);
         Key(&edit, Qt::Key_Backspace);
         Key(&edit, Qt::Key_Backspace);
       },
       L"LD  SM0.0\nMOVW  1[#], 2[VW0]"},
      {"Delete twice over the separator",
       [&] {
         Select(edit, 19, 19);
         Key(&edit, Qt::Key_Delete);
         Key(&edit, Qt::Key_Delete);
       },
       L"LD  SM0.0\nMOVW  1[#Aa]2[VW0]"},
      {"Ctrl+BackSpace after VW0",
       [&] {
         Select(edit, 24, 24);
         ctrl(Qt::Key_Backspace);
       },
       L"LD  SM0.0\nMOVW  1[#Aa], "},
      {"a cut across the line end",
       [&] {
         Select(edit, 5, 18);
         ctrl(Qt::Key_X);
       },
       L"LD  S1[a], 2[VW0]"},
      {"a paste whose line ends in CR LF",
       [&] {
         auto* data = new QMimeData;
         data->setText(QStringLiteral("A\r\nB"));
         data->setData(QString::fromLatin1(kStlTextPayloadFormat), QByteArray("\5\6\6\7", 4));
         QApplication::clipboard()->setMimeData(data);
         Select(edit, 0, 2);
         ctrl(Qt::Key_V);
       },
       L"5[A]6[\n]7[B]  SM0.0\nMOVW  1[#Aa], 2[VW0]"},
      {"the input method's text over a selection and the space before it",
       [&] {
         Select(edit, 21, 24);
         input(QStringLiteral("X"), -1, 1);
       },
       L"LD  SM0.0\nMOVW  1[#Aa],X"},
      {"the input method's text over a selection and a range apart from it",
       [&] {
         Select(edit, 21, 24);
         input(QStringLiteral("Y"), -11, 4);
       },
       L"LD  SM0.0\nY  1[#Aa], "},
      {"a tagged operand copied over a typed one, twice",
       [&] {
         Select(edit, 16, 19);
         ctrl(Qt::Key_C);
         Select(edit, 21, 24);
         Type(&edit, QStringLiteral("VW"));
         Select(edit, 21, 23);
         ctrl(Qt::Key_V);
         Select(edit, 0, 2);
         ctrl(Qt::Key_V);
       },
       L"1[#Aa]  SM0.0\nMOVW  1[#Aa], 1[#Aa]"},
  };
  const std::wstring opening = L"LD  SM0.0\nMOVW  1[#Aa], 2[VW0]";
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
    edit.setFocus();
    e.make();
    EXPECT_EQ(TaggedText(edit), e.after);
    for (int round = 0; round < 2; ++round) {
      for (int undo = 0; undo < 6 && edit.document()->isUndoAvailable(); ++undo) ctrl(Qt::Key_Z);
      EXPECT_EQ(TaggedText(edit), opening);
      for (int redo = 0; redo < 6 && edit.document()->isRedoAvailable(); ++redo) ctrl(Qt::Key_Z, Qt::ShiftModifier);
      EXPECT_EQ(TaggedText(edit), e.after);
    }
    owner.answer = 0;
    Key(&edit, Qt::Key_Escape);
  }
}

// What changes no character changes no tag and adds no undo step: the input method composing on a
// line with tagged operands (started, updated, ended without a commit), a format given to a part
// of the text and taken back, the font and the wrapping changed. Composing, then committing, then
// Ctrl+Z twice and Ctrl+Y give the tags of before and after the commit exactly.
TEST_F(InplaceEditorTest, AChangeThatLeavesTheTextAsItIsChangesNoTag) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  ReadByteTags(edit);
  const std::wstring opening = L"LD  SM0.0\nMOVW  1[#Aa], 2[VW0]";
  const auto ctrl = [&](Qt::Key key) { Key(&edit, key, QString(), Qt::ControlModifier); };
  struct Way {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Way> ways = {
      {"composing started, updated and ended",
       [&] {
         Compose(edit, QStringLiteral("n"));
         Compose(edit, QStringLiteral("ni"));
         Compose(edit, QString());
       }},
      {"composing on the last line, whose range the text control reports up to its end",
       [&] {
         Select(edit, 24, 24);
         Compose(edit, QStringLiteral("hao"));
         Compose(edit, QString());
       }},
      {"a format given and taken back",
       [&] {
         QTextCursor format(edit.document());
         format.setPosition(10);
         format.setPosition(24, QTextCursor::KeepAnchor);
         QTextCharFormat bold;
         bold.setFontWeight(QFont::Bold);
         format.mergeCharFormat(bold);
         EXPECT_EQ(TaggedText(edit), opening);
         ctrl(Qt::Key_Z);
       }},
      {"the font and the wrapping changed",
       [&] {
         QFont font = edit.font();
         font.setPointSize(font.pointSize() + 5);
         edit.setFont(font);
         edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
         edit.resize(40, 40);
         QApplication::processEvents();
         edit.setLineWrapMode(QPlainTextEdit::NoWrap);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
    edit.setFocus();
    Select(edit, 19, 19);
    way.make();
    EXPECT_EQ(TaggedText(edit), opening);
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    // The history holds what the document's does: a key and its Undo give the opening back.
    Type(&edit, QStringLiteral("x"));
    ctrl(Qt::Key_Z);
    EXPECT_EQ(TaggedText(edit), opening);
    owner.answer = 0;
    Key(&edit, Qt::Key_Escape);
  }

  // Composing on the held line, then the commit, Ctrl+Z twice and Ctrl+Y.
  edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
  edit.setFocus();
  Select(edit, 19, 19);
  Compose(edit, QStringLiteral("n"));
  Compose(edit, QStringLiteral("ni"));
  EXPECT_EQ(TaggedText(edit), opening);
  Compose(edit, QString(), QStringLiteral("你"));
  const std::wstring committed = L"LD  SM0.0\nMOVW  1[#Aa]你, 2[VW0]";
  EXPECT_EQ(TaggedText(edit), committed);
  ctrl(Qt::Key_Z);
  EXPECT_EQ(TaggedText(edit), opening);
  ctrl(Qt::Key_Z);
  EXPECT_EQ(TaggedText(edit), opening);
  ctrl(Qt::Key_Y);
  EXPECT_EQ(TaggedText(edit), committed);
}

// What the user types over tagged characters carries what the owner gives it (here 128 + the
// first tag typed over), and so do the characters typed after it: a line selected and typed over
// key by key, with the input method (composing over the selection, then the commit) or by a
// commit over the selection, and a name selected and typed again. Undo and Redo give back either.
// The owner is told the line a key types over characters of, whole, and where in it they are, in
// characters (a character beyond the 16 bits of one unit before them counts once); over characters
// of several lines, those lines.
TEST_F(InplaceEditorTest, TheOwnerIsToldTheLineTypedOverAndWhereInIt) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  std::vector<CInplaceMultiLineEditBase::TypedOver> told;
  edit.TypedTag = [&](const CInplaceMultiLineEditBase::TypedOver& over) {
    told.push_back(over);
    return uint64_t{0};
  };
  const std::wstring opening = L"ab\n\U0001D538c d\nef";
  struct Way {
    const char* name;
    int from;  // UTF-16 units
    int to;
    const wchar_t* line;
    size_t start;
    size_t end;
  };
  const Way ways[] = {
      {"a character after a wide one", 5, 6, L"\U0001D538c d", 1, 2},
      {"over a line end", 1, 5, L"ab\n\U0001D538c d", 1, 4},
      {"at the end, nothing selected", 11, 11, L"ef", 2, 2},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    edit.Open(0, 0, opening, Rect{10, 100, 410, 130});
    edit.setFocus();
    Select(edit, way.from, way.to);
    told.clear();
    Type(&edit, QStringLiteral("x"));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().line, way.line);
    EXPECT_EQ(told.front().start, way.start);
    EXPECT_EQ(told.front().end, way.end);
    EXPECT_EQ(told.front().lineTags.size(), std::wstring(way.line).size());
    EXPECT_EQ(told.front().replaced.size(), static_cast<size_t>(way.to - way.from));
    owner.answer = 0;
    Key(&edit, Qt::Key_Escape);
  }
}

TEST_F(InplaceEditorTest, WhatIsTypedOverTaggedCharactersCarriesWhatTheOwnerGivesIt) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  ReadByteTags(edit);
  edit.TypedTag = TypedOverTag;
  const std::wstring opening = L"LD  SM0.0\nMOVW  1[#Aa], 2[VW0]";
  struct Way {
    const char* name;
    int from;
    int to;
    std::function<void()> type;
    const wchar_t* after;
  };
  const std::vector<Way> ways = {
      {"the line typed over key by key", 10, 24, [&] { Type(&edit, QStringLiteral("MOVW #Aa, VW0")); },
       L"LD  SM0.0\n129[MOVW #Aa, VW0]"},
      {"composed over the line, then committed", 10, 24,
       [&] {
         Compose(edit, QStringLiteral("M"));
         Compose(edit, QString(), QStringLiteral("MOVW #Aa, VW0"));
       },
       L"LD  SM0.0\n129[MOVW #Aa, VW0]"},
      {"committed over the line", 10, 24, [&] { Compose(edit, QString(), QStringLiteral("MOVW #Aa, VW0")); },
       L"LD  SM0.0\n129[MOVW #Aa, VW0]"},
      {"a name typed again", 17, 19, [&] { Type(&edit, QStringLiteral("Aa")); }, L"LD  SM0.0\nMOVW  1[#]129[Aa], 2[VW0]"},
      {"typed over untagged characters", 0, 2, [&] { Type(&edit, QStringLiteral("LDN")); },
       L"LDN  SM0.0\nMOVW  1[#Aa], 2[VW0]"},
      {"a new line typed after a line typed over", 10, 24,
       [&] {
         Type(&edit, QStringLiteral("MOVW #Aa, VW0"));
         Key(&edit, Qt::Key_Return, QStringLiteral("\r"));
         Type(&edit, QStringLiteral("LD"));
       },
       L"LD  SM0.0\n129[MOVW #Aa, VW0]\nLD"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
    edit.setFocus();
    Select(edit, way.from, way.to);
    way.type();
    EXPECT_EQ(TaggedText(edit), way.after);
    for (int undo = 0; undo < 6 && edit.document()->isUndoAvailable(); ++undo) {
      Key(&edit, Qt::Key_Z, QString(), Qt::ControlModifier);
    }
    EXPECT_EQ(TaggedText(edit), opening);
    for (int redo = 0; redo < 6 && edit.document()->isRedoAvailable(); ++redo) {
      Key(&edit, Qt::Key_Y, QString(), Qt::ControlModifier);
    }
    EXPECT_EQ(TaggedText(edit), way.after);
    owner.answer = 0;
    Key(&edit, Qt::Key_Escape);
  }
}

// Tags that no longer match the text (a change the document did not report, as no path of the
// editor makes) end the test build, saying so, at the next change and wherever the tags are read.
TEST_F(InplaceEditorTest, TagsThatNoLongerMatchTheTextEndTheTestBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto unreported = [](CInplaceMultiLineEditBase& edit) {
    edit.document()->blockSignals(true);
    QTextCursor cursor(edit.document());
    cursor.setPosition(16);
    cursor.insertText(QStringLiteral("x"));
    edit.document()->blockSignals(false);
  };
  const std::vector<std::pair<const char*, std::function<void(CInplaceMultiLineEditBase&)>>> reads = {
      {"a key typed", [](CInplaceMultiLineEditBase& edit) { Type(&edit, QStringLiteral("y")); }},
      {"the tags read", [](CInplaceMultiLineEditBase& edit) { (void)edit.Tags(); }},
      {"a selection copied",
       [](CInplaceMultiLineEditBase& edit) {
         Select(edit, 10, 20);
         Key(&edit, Qt::Key_C, QString(), Qt::ControlModifier);
       }},
  };
  for (const auto& [name, read] : reads) {
    SCOPED_TRACE(name);
    EXPECT_DEATH(
        {
          CInplaceEditContent edit;
          edit.Create(&owner, 106);
          ReadByteTags(edit);
          edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
          unreported(edit);
          read(edit);
        },
        "the tags of the characters no longer match the text");
  }
}

// Random edits of a tagged text, each checked against a model of the text and its tags after
// every step: typed characters carrying what the owner gives them (a key over the very character it
// is leaving that character as it was), new lines untagged, BackSpace,
// Delete, cut, copy and paste carrying their tags, the input method composing (over a selection,
// which it takes out) and committing or cancelling, a format given. Undo and Redo go back and forth
// through the steps the document's history holds (a step begun where it says it began one), each
// giving the text and tags it had.
TEST_F(InplaceEditorTest, RandomEditsKeepEveryCharactersTagThroughUndoAndRedo) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  ReadByteTags(edit);
  edit.TypedTag = TypedOverTag;
  int begun = 0;
  QObject::connect(edit.document(), &QTextDocument::undoCommandAdded, [&begun] { ++begun; });
  std::mt19937 random(11);
  const auto pick = [&random](size_t most) { return most == 0 ? size_t{0} : random() % (most + 1); };
  struct State {
    std::wstring text;
    std::vector<uint64_t> tags;
  };
  for (int sequence = 0; sequence < 24; ++sequence) {
    SCOPED_TRACE(sequence);
    State now;
    for (int token = 0; token < 12; ++token) {
      const std::wstring word = token % 3 == 2 ? L"\n" : token % 3 == 1 ? L", " : L"VW" + std::to_wstring(token);
      now.text += word;
      now.tags.insert(now.tags.end(), word.size(), word[0] == L'V' ? static_cast<uint64_t>(token + 1) : 0);
    }
    edit.Open(0, 0, now.text, Rect{10, 100, 410, 300}, now.tags);
    edit.setFocus();
    std::vector<State> undo;  // the state before each step done
    std::vector<State> redo;  // the state after each step undone
    std::wstring clipText;
    std::vector<uint64_t> clipTags;
    int step = 0;
    // After each change: the editor holds the model's text and tags. An edit that began a step of
    // the document's history begins one in the model; one joined to the last leaves its start.
    const auto changed = [&](const State& was, int began) {
      if (began > 0 || now.text != was.text || now.tags != was.tags) redo.clear();
      if (began > 0) undo.push_back(was);
      ASSERT_EQ(edit.Text(), now.text) << step;
      ASSERT_EQ(edit.Tags(), now.tags) << step << ": " << TaggedText(edit);
    };
    const auto replace = [&](size_t a, size_t b, const std::wstring& with, const std::vector<uint64_t>& withTags) {
      now.text.replace(a, b - a, with);
      now.tags.erase(now.tags.begin() + static_cast<std::ptrdiff_t>(a), now.tags.begin() + static_cast<std::ptrdiff_t>(b));
      now.tags.insert(now.tags.begin() + static_cast<std::ptrdiff_t>(a), withTags.begin(), withTags.end());
    };
    // The owner's tag of what is typed over [a, b).
    const auto typed = [&](size_t a, size_t b) {
      const uint64_t before = a > 0 && now.text[a - 1] != L'\n' ? now.tags[a - 1] : 0;
      CInplaceMultiLineEditBase::TypedOver over;
      over.replaced.assign(now.tags.begin() + static_cast<std::ptrdiff_t>(a),
                           now.tags.begin() + static_cast<std::ptrdiff_t>(b));
      over.before = before;
      return TypedOverTag(over);
    };
    for (step = 0; step < 60; ++step) {
      const size_t a = pick(now.text.size());
      const size_t b = a + pick(std::min<size_t>(now.text.size() - a, 6));
      Select(edit, static_cast<int>(a), static_cast<int>(b));
      const State was = now;
      const int begunBefore = begun;
      const int op = static_cast<int>(random() % 11);
      switch (op) {
        case 0:
          // A key typed over the very character it is leaves that character as it was.
          Type(&edit, QStringLiteral("A"));
          if (now.text.substr(a, b - a) != L"A") replace(a, b, L"A", {typed(a, b)});
          break;
        case 1:
          Key(&edit, Qt::Key_Return, QStringLiteral("\r"));
          if (now.text.substr(a, b - a) != L"\n") replace(a, b, L"\n", {0});
          break;
        case 2:
          if (a == b && a == 0) continue;
          Key(&edit, Qt::Key_Backspace);
          replace(a == b ? a - 1 : a, b, L"", {});
          break;
        case 3:
          if (a == b && a == now.text.size()) continue;
          Key(&edit, Qt::Key_Delete);
          replace(a, a == b ? a + 1 : b, L"", {});
          break;
        case 4:
          if (a == b) continue;
          Key(&edit, Qt::Key_C, QString(), Qt::ControlModifier);
          clipText = now.text.substr(a, b - a);
          clipTags.assign(now.tags.begin() + static_cast<std::ptrdiff_t>(a), now.tags.begin() + static_cast<std::ptrdiff_t>(b));
          if (random() % 2 == 0) {
            Key(&edit, Qt::Key_X, QString(), Qt::ControlModifier);
            replace(a, b, L"", {});
          }
          break;
        case 5:
          if (clipText.empty()) continue;
          Key(&edit, Qt::Key_V, QString(), Qt::ControlModifier);
          replace(a, b, clipText, clipTags);
          break;
        case 6: {
          // Composing: over a selection it takes the selection out; then a commit, or an end.
          const uint64_t tag = typed(a, b);
          Compose(edit, QStringLiteral("ni"));
          replace(a, b, L"", {});
          ASSERT_NO_FATAL_FAILURE(changed(was, begun - begunBefore));
          Compose(edit, QStringLiteral("nih"));
          ASSERT_NO_FATAL_FAILURE(changed(now, 0));
          const State composed = now;
          const int begunComposing = begun;
          if (random() % 3 == 0) {
            Compose(edit, QString());
          } else {
            Compose(edit, QString(), QStringLiteral("B"));
            replace(a, a, L"B", {a == b ? typed(a, a) : tag});
          }
          ASSERT_NO_FATAL_FAILURE(changed(composed, begun - begunComposing));
          continue;
        }
        case 7: {
          // A format: a step of the history that changes no character.
          QTextCursor format(edit.document());
          format.setPosition(static_cast<int>(a));
          format.setPosition(static_cast<int>(b), QTextCursor::KeepAnchor);
          QTextCharFormat italic;
          italic.setFontItalic(random() % 2 == 0);
          format.mergeCharFormat(italic);
          break;
        }
        default: {
          // Undo (twice as often) or Redo: back to the state one side of the history holds.
          const bool back = op != 10;
          Key(&edit, Qt::Key_Z, QString(), Qt::ControlModifier | (back ? Qt::NoModifier : Qt::ShiftModifier));
          std::vector<State>& from = back ? undo : redo;
          if (!from.empty()) {
            (back ? redo : undo).push_back(now);
            now = from.back();
            from.pop_back();
          }
          ASSERT_EQ(edit.Text(), now.text) << step;
          ASSERT_EQ(edit.Tags(), now.tags) << step << ": " << TaggedText(edit);
          continue;
        }
      }
      ASSERT_NO_FATAL_FAILURE(changed(was, begun - begunBefore)) << "op " << op;
    }
    owner.answer = 0;
    Key(&edit, Qt::Key_Escape);
  }
}

// On a real X server a selection dragged with the mouse to another place of the editor moves there
// with its tags, and Undo and Redo give back the tags of both places.
TEST_F(InplaceEditorTest, DISABLED_ADragMovedWithinTheEditorKeepsItsTagsOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  ReadByteTags(edit);
  owner.answer = 1;
  edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 200}, OpeningTags());
  edit.setFocus();
  Select(edit, 16, 19);
  const auto screenAt = [&edit](int position) {
    QTextCursor at(edit.document());
    at.setPosition(position);
    return edit.viewport()->mapToGlobal(edit.cursorRect(at).center());
  };
  const QPoint from = screenAt(17) + QPoint(2, 0);
  const QPoint to = screenAt(0) + QPoint(1, 0);
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), e2e::XdotoolDragArguments(from, to));
  const QString moved = QStringLiteral("#AaLD  SM0.0\nMOVW  , VW0");
  QDeadlineTimer deadline(testsupport::MillisecondsLeft());
  while ((xdotool.state() != QProcess::NotRunning || QString::fromStdWString(edit.Text()) != moved) &&
         !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
  ASSERT_EQ(TaggedText(edit), L"1[#Aa]LD  SM0.0\nMOVW  , 2[VW0]");
  Key(&edit, Qt::Key_Z, QString(), Qt::ControlModifier);
  EXPECT_EQ(TaggedText(edit), L"LD  SM0.0\nMOVW  1[#Aa], 2[VW0]");
  Key(&edit, Qt::Key_Z, QString(), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(TaggedText(edit), L"1[#Aa]LD  SM0.0\nMOVW  , 2[VW0]");
}

TEST(InplaceEditorOnAnXServer, ADragMovedWithinTheEditorKeepsItsTags) {
  e2e::RunOnXServer(QStringLiteral("InplaceEditorTest.DISABLED_ADragMovedWithinTheEditorKeepsItsTagsOnAnXServer"),
                    {QStringLiteral("xdotool")});
}

// The editor's copy asks its owner, when the text is taken, for what makes the payload; the payload
// is made from that only when a paste asks for it, and once. A paste later reads the text and the
// payload of the selection as it was taken, though the text and its tags changed since; an owner
// with no payload for a text puts none beside it.
TEST_F(InplaceEditorTest, ATakenTextGivesThePayloadOfWhenItWasTaken) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  int taken = 0;
  int made = 0;
  GiveCountedPayload(edit, taken, made);
  edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
  edit.setFocus();
  const auto ctrl = [&](Qt::Key key) { Key(&edit, key, QString(), Qt::ControlModifier); };
  const QString format = QString::fromLatin1(kStlTextPayloadFormat);
  Select(edit, 15, 19);
  ctrl(Qt::Key_C);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(made, 0);
  // What was copied typed over.
  Type(&edit, QStringLiteral("Zz"));
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(format));
  EXPECT_TRUE(data->formats().contains(format));
  EXPECT_EQ(made, 0);
  EXPECT_EQ(data->text(), QStringLiteral(" #Aa"));
  EXPECT_EQ(data->data(format), QByteArray(" #Aa\0\1\1\1", 8));
  EXPECT_EQ(data->data(format), QByteArray(" #Aa\0\1\1\1", 8));
  EXPECT_EQ(made, 1);

  edit.MakePayload = [](std::wstring, std::vector<uint64_t>) { return CInplaceMultiLineEditBase::PayloadMaker(); };
  Select(edit, 19, 22);
  ctrl(Qt::Key_C);
  data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QStringLiteral("VW0"));
  EXPECT_FALSE(data->hasFormat(format));
  EXPECT_FALSE(data->formats().contains(format));
}

// On a real X server the text control hands every selection to the PRIMARY selection. Another
// program that asks for it later gets the text and the payload of the selection as it was made, made
// only when asked for, though the editor's text changed since.
TEST_F(InplaceEditorTest, DISABLED_ThePrimarySelectionGivesWhatWasSelectedOnAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  int taken = 0;
  int made = 0;
  GiveCountedPayload(edit, taken, made);
  edit.Open(0, 0, kTaggedOpening, Rect{10, 100, 410, 130}, OpeningTags());
  edit.setFocus();
  Select(edit, 15, 15);
  for (int i = 0; i < 4; ++i) Key(&edit, Qt::Key_Right, QString(), Qt::ShiftModifier);
  ASSERT_TRUE(QApplication::clipboard()->ownsSelection());
  EXPECT_GT(taken, 0);
  Type(&edit, QStringLiteral("Zz"));
  ASSERT_EQ(edit.Text(), L"LD  SM0.0\nMOVW Zz, VW0");
  // Another program reads the selection while the editor's process serves it.
  const auto read = [](const QString& target) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary"),
                                          QStringLiteral("-t"), target});
    QDeadlineTimer deadline(testsupport::MillisecondsLeft());
    while (!xclip.waitForFinished(10) && !deadline.hasExpired()) QApplication::processEvents();
    EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    return xclip.readAllStandardOutput();
  };
  EXPECT_EQ(made, 0);
  EXPECT_EQ(read(QStringLiteral("UTF8_STRING")), QByteArray(" #Aa"));
  EXPECT_EQ(read(QString::fromLatin1(kStlTextPayloadFormat)), QByteArray(" #Aa\0\1\1\1", 8));
  EXPECT_EQ(made, 1);
}

TEST(InplaceEditorOnAnXServer, ThePrimarySelectionGivesWhatWasSelected) {
  e2e::RunOnXServer(QStringLiteral("InplaceEditorTest.DISABLED_ThePrimarySelectionGivesWhatWasSelectedOnAnXServer"),
                    {QStringLiteral("xclip")});
}

TEST_F(InplaceEditorTest, SingleLineOpensAtTheGivenTop) {
  CInplaceEditContent edit;
  ASSERT_TRUE(edit.Create(&owner, 106));
  owner.answer = 1;
  edit.Open(0, 0, L"LD I0.0", Rect{0, 100, 200, 117});
  Key(&edit, Qt::Key_End);
  Key(&edit, Qt::Key_Return, "\r");
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].rect.bottom, 130);  // 100 + 2 x 13 + 4
  EXPECT_EQ(owner.received[0].value1, 0);
}

// Return, keypad Enter, Shift+Return and the line feed key (a typed "\n" from X input tools):
// a new line in the multi-line editors, the end of the editing in the one-line editors and lists.
TEST_F(InplaceEditorTest, EveryEnterKeyIsEnter) {
  struct EnterKey {
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers;
  };
  const EnterKey keys[] = {{Qt::Key_Return, "\r", Qt::NoModifier},
                           {Qt::Key_Enter, "\r", Qt::KeypadModifier},
                           {Qt::Key_Return, "\r", Qt::ShiftModifier},
                           {0x0a, "\n", Qt::NoModifier}};
  for (const EnterKey& k : keys) {
    owner.received.clear();
    owner.answer = 1;
    CInplaceEditContent multi;
    ASSERT_TRUE(multi.Create(&owner, 105));
    multi.Open(0, 0, L"LD I0.0", Rect{0, 100, 200, 117});
    Key(&multi, Qt::Key_End);
    Key(&multi, k.key, k.text, k.modifiers);
    Type(&multi, "= Q0.0");
    ASSERT_EQ(owner.received.size(), 1u) << k.key;
    EXPECT_EQ(owner.received[0].exitKey, 45);
    EXPECT_EQ(owner.received[0].rect.bottom, 130);
    EXPECT_EQ(multi.LineCount(), 2);
    EXPECT_EQ(multi.Text(), L"LD I0.0\n= Q0.0");
    multi.hide();

    owner.received.clear();
    owner.answer = 0;
    CInplaceEdit single;
    ASSERT_TRUE(single.Create(&owner, 102));
    single.Open(0, 0, L"I0.0", 2, Rect{0, 0, 60, 17});
    Key(&single, k.key, k.text, k.modifiers);
    ASSERT_EQ(owner.received.size(), 1u) << k.key;
    EXPECT_EQ(owner.received[0].exitKey, 13);

    owner.received.clear();
    CInplaceList list;
    ASSERT_TRUE(list.Create(&owner, 103));
    list.Open(0, 0, 1, 2, {L"a", L"b"}, Rect{0, 0, 50, 40});
    Key(&list, k.key, k.text, k.modifiers);
    ASSERT_EQ(owner.received.size(), 1u) << k.key;
    EXPECT_EQ(owner.received[0].exitKey, 13);
  }
}

// Opened while another window is active (as a dialog closed on a desktop without window manager
// leaves it), an editor still takes the keyboard and ends when the focus goes elsewhere.
TEST_F(InplaceEditorTest, EditorsOpenedInAnInactiveWindowEndWhenTheFocusLeaves) {
  QWidget elsewhere;
  CExtendInplaceList list;
  ASSERT_TRUE(list.Create(&owner, 102));
  CExtendInplaceEdit edit;
  ASSERT_TRUE(edit.Create(&owner, 101));
  for (QWidget* editor : std::initializer_list<QWidget*>{&list, &edit}) {
    ShowActive(elsewhere);
    ASSERT_FALSE(owner.isActiveWindow());
    owner.received.clear();
    if (editor == &list) {
      list.Open(0, 0, 1, 2, {L"BOOL", L"BYTE", L"WORD"}, 0, Rect{0, 0, 80, 50});
    } else {
      edit.Open(0, 0, L"VW0", 1, 2, Rect{0, 0, 80, 17});
    }
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor);
    owner.other->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received[0].exitKey, 13);
    EXPECT_TRUE(editor->isHidden());
  }
}

TEST_F(InplaceEditorTest, ListReportsTheChosenIndex) {
  CExtendInplaceList list;
  ASSERT_TRUE(list.Create(&owner, 102));
  const std::vector<std::wstring> choices{L"BOOL", L"BYTE", L"WORD", L"INT"};
  list.Open(0, 0, 4, 5, choices, 1, Rect{20, 20, 120, 100});
  EXPECT_EQ(list.count(), 4);
  EXPECT_EQ(list.SelectedIndex(), 1);
  Key(&list, Qt::Key_Down);
  EXPECT_EQ(list.SelectedIndex(), 2);
  Key(&list, Qt::Key_Escape);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].selected, 1);
  EXPECT_EQ(owner.received[0].exitKey, 27);
  EXPECT_EQ(owner.received[0].value1, 4);
  EXPECT_EQ(owner.received[0].value2, 5);
  EXPECT_TRUE(list.isHidden());
  EXPECT_EQ(list.count(), 0);

  // A click on an item chooses it; the middle button does nothing.
  owner.received.clear();
  list.Open(0, 0, 4, 5, choices, -1, Rect{20, 20, 120, 100});
  EXPECT_EQ(list.SelectedIndex(), -1);
  const QPoint third = list.visualItemRect(list.item(3)).center();
  Click(list.viewport(), third, Qt::NoModifier, Qt::MiddleButton);
  EXPECT_TRUE(owner.received.empty());
  EXPECT_EQ(list.SelectedIndex(), -1);
  Click(list.viewport(), third);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].selected, 3);
  EXPECT_EQ(owner.received[0].exitKey, 13);
}

TEST_F(InplaceEditorTest, PlainListStartsOnTheFirstChoice) {
  CInplaceList list;
  ASSERT_TRUE(list.Create(&owner, 107));
  list.Open(0, 0, 1, 2, {L"a", L"b"}, Rect{0, 0, 50, 40});
  Key(&list, Qt::Key_Return);
  ASSERT_EQ(owner.received.size(), 1u);
  EXPECT_EQ(owner.received[0].selected, 0);
}

TEST(InplaceListSize, FitsTheChoices) {
  QFont font;
  font.setPixelSize(13);
  const QFontMetrics metrics(font);
  EXPECT_EQ(ChoiceListHeight(metrics, 3), metrics.height() * 3 + 2);
  EXPECT_EQ(CalcDropListWidth(metrics, {L"a", L"Unforced", L"b"}, 16),
            metrics.horizontalAdvance("Unforced") + metrics.horizontalAdvance("0") + 16);
}

}  // namespace
}  // namespace Brenno
