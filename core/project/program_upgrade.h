// Brings the program units and data blocks of an opened project in line with its PLC type's
// instruction set and memory map, where an older version of them wrote things another way: ladder
// elements whose operands moved between the lists of their definition (a set coil's count now an
// input), the places of the operands of contacts, coils and FX boxes, decimal constants written
// without a prefix where the type now writes every constant with one (K100 where 100 was
// written), in the program and in the data rows, and FX constants of signed slots written as the
// unsigned number of their bits (K65535 where K-1 is meant), as earlier versions read them.
#pragma once

namespace Brenno {

class Project;

// Every network of every working and reference page. The meaning of the program stays.
void UpgradeProgramToType(Project& project);

// The values of the data rows of every working page; to be run before the rows are validated.
void UpgradeDataBlocksToType(Project& project);

// Earlier versions took a symbol or a local variable whose name reads as a constant of the PLC (FX
// K10, HEAD) for that name wherever it was written bare, which the program now reads as the
// constant (the symbol table refuses such a name; a local variable is written #K10). Every operand
// of the program, and every address of the data rows and status chart rows, that named such a
// symbol (complete but for its name, the only one of its name) becomes the symbol's address; an
// operand of a unit that named such a variable of the unit becomes #name on a page shown in
// symbols, its address on one shown in addresses. To be run once the symbols and the local
// variables are validated, before the status chart is.
void UpgradeConstantNamedOperands(Project& project);

}  // namespace Brenno
