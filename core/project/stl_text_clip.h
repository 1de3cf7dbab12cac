// The statement-list editor's own cut, copy and paste of lines. The clipboard carries only the
// text the editor shows; the unit whose editor cut or copied it remembers the lines the text came
// from as the page holds them (StlTextClipMemo, which every edit of the unit's operands keeps up
// to date), and a paste of that same text takes them:
// - into the unit they came from, the text goes in as those lines show now, and each line or
//   operand token left as it showed goes on naming what it named (ParseStlTextLines);
// - into another unit, the text goes in as it was copied; an operand that could not be named
//   where it was copied (held on a row, of a deleted variable, a bare address laid over) is
//   refused there until it is written again, and any other reads as typed there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/program/stl_line.h"

namespace Brenno {

class ProgramBlock;

// A cut or copy in the statement-list editor open on the page of the unit with the key: `text`
// goes on the clipboard, taken from lines `first` to `last` of `editorLines` (the editor's text;
// `pasted` and `typed` as for ParseStlTextLines). The unit remembers those lines as the page would
// hold them, and every other unit forgets what it remembered. Nothing when the editor is not open
// there.
void RememberStlTextCopy(ProgramBlock& program, int key, const std::vector<std::wstring>& editorLines, size_t first,
                         size_t last, std::wstring text, const std::vector<StlLine>& pasted,
                         const StlTypedTokens& typed = {});

// A paste of `text` into a text editor of the unit with the key: what goes in (`insert`) and the
// lines it adds to those the edit was pasted from (appended to `pasted`). False, both untouched,
// when no unit remembers that text.
bool RecallStlTextCopy(const ProgramBlock& program, int key, const std::wstring& text, std::wstring& insert,
                       std::vector<StlLine>& pasted);

}  // namespace Brenno
