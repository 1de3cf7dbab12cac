// The payload beside a text taken from the statement-list editor, made in two steps for the X
// selection: what it is to say is taken when the text is selected, and the payload is written from
// that only when a paste asks for it. What changed meanwhile changes nothing in it. A payload that
// says otherwise than the page remembers never changes the text a paste inserts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/env/data_type.h"
#include "core/project/clip_payload.h"
#include "core/project/local_var_table.h"
#include "core/project/stl_text_clip.h"
#include "tagged_stl_editor.h"
#include "unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;

class StlTextPayloadTest : public UnitOperandsFixture {
 protected:
  // A new project whose MAIN has the TEMP variables Aa and Bb (INT), each moved by a line of
  // NETWORK 0; the network's editor opened.
  void OpenTwoMoves(TaggedStlEditor& editor) {
    NewProject();
    const Unit unit = {"MAIN",
                       kMain,
                       {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                       {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2"}}};
    ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
    ASSERT_TRUE(editor.Open(kMain, 0));
  }
};

TEST_F(StlTextPayloadTest, APayloadWrittenLaterSaysWhatItSaidWhenTheTextWasTaken) {
  TaggedStlEditor editor;
  ASSERT_NO_FATAL_FAILURE(OpenTwoMoves(editor));
  const size_t start = editor.LineStart(1);
  const size_t end = editor.LineEnd(2);
  const std::wstring text = editor.Text().substr(start, end - start);
  const StlTextTags tags(editor.Tags().begin() + static_cast<std::ptrdiff_t>(start),
                         editor.Tags().begin() + static_cast<std::ptrdiff_t>(end));
  const std::vector<uint8_t> whenTaken = MakeStlTextPayload(Current().Program, kMain, text, tags);
  ASSERT_FALSE(whenTaken.empty());
  const std::function<std::vector<uint8_t>()> later = PrepareStlTextPayload(Current().Program, kMain, text, tags);
  ASSERT_TRUE(later);

  // Aa deleted while the selection is held: its operand is refused now, and a payload made now says
  // so; the one taken before says what the selection held.
  ASSERT_EQ(DeleteLocalVars(Current().Symbols, kMain, 0, 1), 0);
  EXPECT_NE(MakeStlTextPayload(Current().Program, kMain, text, tags), whenTaken);
  EXPECT_EQ(later(), whenTaken);
  editor.Close();

  // A unit that does not exist, or tags that do not fit the text, give no payload.
  EXPECT_FALSE(PrepareStlTextPayload(Current().Program, 0x7777, text, tags));
  EXPECT_FALSE(PrepareStlTextPayload(Current().Program, kMain, text + L"x", tags));
}

// Every `from` in the bytes made `to` (as long).
void ReplaceBytes(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to) {
  for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end();) {
    at = std::copy(to.begin(), to.end(), at);
  }
}

// The bytes a payload writes a text's units with, or a number with.
std::vector<uint8_t> UnitBytes(std::wstring_view text) {
  std::vector<uint8_t> bytes;
  for (const wchar_t c : text) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(c) >> (8 * i)));
  }
  return bytes;
}
std::vector<uint8_t> NumberBytes(uint64_t number) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(number >> (8 * i)));
  return bytes;
}

// A payload forged by another program on the display, which can read the ids of a live copy from
// the selections: the tags of the line MOVW #Bb, VW2 laid over the text MOVW #Aa, VW0, each tagged
// operand said to have shown what the text shows there. Pasted into the unit the tags are of, and
// into another unit, the paste inserts the clipboard's text, which reads as typed: #Aa names Aa. A
// copy of that line itself, Aa renamed Cc since, pastes as the new name.
TEST_F(StlTextPayloadTest, AForgedPayloadNeverChangesTheTextAPasteInserts) {
  TaggedStlEditor editor;
  ASSERT_NO_FATAL_FAILURE(OpenTwoMoves(editor));
  const TaggedStlEditor::Clip copied = editor.Copy(editor.LineStart(1), editor.LineEnd(1));
  TaggedStlEditor::Clip forged = editor.Copy(editor.LineStart(2), editor.LineEnd(2));
  ASSERT_EQ(copied.text, L"MOVW  #Aa, VW0");
  ASSERT_EQ(forged.text, L"MOVW  #Bb, VW2");
  ReplaceBytes(forged.payload, UnitBytes(L"#Bb"), UnitBytes(L"#Aa"));
  ReplaceBytes(forged.payload, UnitBytes(L"VW2"), UnitBytes(L"VW0"));
  ReplaceBytes(forged.payload, NumberBytes(ClipHash(forged.text)), NumberBytes(ClipHash(copied.text)));
  forged.text = copied.text;
  for (const int key : {kMain, kSbr0}) {
    std::wstring insert;
    StlTextTags tags;
    ReadStlTextPaste(Current(), key, forged.text, forged.payload, insert, tags);
    EXPECT_EQ(insert, copied.text) << (key == kMain ? "MAIN" : "SBR_0");
  }
  editor.Type(editor.Text().size(), editor.Text().size(), L"\n");
  editor.Paste(editor.Text().size(), forged);
  editor.Close();
  const std::vector<std::wstring> resolved = Resolved(kMain);
  ASSERT_EQ(resolved.size(), 7u);
  EXPECT_EQ(std::vector<std::wstring>(resolved.begin() + 5, resolved.end()),
            (std::vector<std::wstring>{L"#Aa=LW0", L"VW0=VW0"}));

  ASSERT_TRUE(SetLocalVarName(Current().Symbols, kMain, 0, L"Cc"));
  ASSERT_TRUE(editor.Open(kMain, 0));
  std::wstring insert;
  StlTextTags tags;
  ReadStlTextPaste(Current(), kMain, copied.text, copied.payload, insert, tags);
  EXPECT_EQ(insert, L"MOVW  #Cc, VW0");
  editor.Close();
}

}  // namespace
}  // namespace Brenno
