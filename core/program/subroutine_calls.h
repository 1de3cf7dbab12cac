// The calls of the program's subroutines as the user writes them: a ladder call box names its
// subroutine by the subroutine's name (its page name, or the default name SBR_n), a
// statement-list call by its name or its address (SBRn). A call outlives its subroutine when the
// subroutine is deleted or moved to another number: it then calls a subroutine the program does
// not hold, which the editor draws red and says, and the compiler refuses.
#pragma once

#include <string>

#include "core/program/ladder_grid.h"
#include "core/program/stl_line.h"

namespace Brenno {

class ProgramBlock;

// The name by which an element may call a subroutine: the name of a box in a cell; null for every
// other element.
const std::wstring* CallNameOf(const LadElement& element);

// The key of the subroutine the program does not hold that the call box (by its name) or the
// statement-list line (by its mnemonic) calls; -1 for a call of a subroutine the program holds and
// for everything else. Read through the installed program services.
int MissingSubroutineOfBox(const LadElement& element);
int MissingSubroutineOfLine(const StlLine& line);

// "the project has no subroutine SBR_0", the subroutine of the key by its default name, in the
// current language.
std::wstring TextNoSubroutine(int key);

// Deletes the subroutine as ProgramBlock::RemoveSubroutine does and returns what that returns.
// `said` is set to what the status bar tells of the deletion, by the calls of the subroutine the
// other units held: how many of them call no subroutine now ("SBR_0 deleted: 2 calls of it now
// call no subroutine (...)"); that they call the empty subroutine that takes its place, when it
// was the program's only one; or that there were none. Left empty when nothing was deleted.
int RemoveSubroutineCountingCalls(ProgramBlock& program, int key, std::wstring& said);

}  // namespace Brenno
