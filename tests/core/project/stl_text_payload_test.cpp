// The payload beside a text taken from the statement-list editor, made in two steps for the X
// selection: what it is to say is taken when the text is selected, and the payload is written from
// that only when a paste asks for it. What changed meanwhile changes nothing in it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/env/data_type.h"
#include "core/project/local_var_table.h"
#include "core/project/stl_text_clip.h"
#include "tagged_stl_editor.h"
#include "unit_operands_fixture.h"

namespace Brenno {
namespace {

using namespace unittest;

class StlTextPayloadTest : public UnitOperandsFixture {};

TEST_F(StlTextPayloadTest, APayloadWrittenLaterSaysWhatItSaidWhenTheTextWasTaken) {
  NewProject();
  const Unit unit = {"MAIN",
                     kMain,
                     {{kVarAreaTemp, kDataTypeInt, L"Aa"}, {kVarAreaTemp, kDataTypeInt, L"Bb"}},
                     {{L"LD  SM0.0", L"MOVW  #Aa, VW0", L"MOVW  #Bb, VW2"}}};
  ASSERT_NO_FATAL_FAILURE(Load(unit, Table(unit), kViewModeStl, true));
  TaggedStlEditor editor;
  ASSERT_TRUE(editor.Open(kMain, 0));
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

}  // namespace
}  // namespace Brenno
