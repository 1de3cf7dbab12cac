#include "core/program/ladder_edit.h"


#include <algorithm>
#include <cwctype>
#include <utility>

#include "core/env/constant.h"
#include "core/env/exception_error.h"
#include "core/env/instruction_library.h"
#include "core/env/ip_address.h"
#include "core/env/memory_area_manager.h"
#include "core/env/operand_binding.h"
#include "core/env/token_hold.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "core/env/utilities.h"
#include "core/program/ladder_geometry.h"
#include "core/program/ladder_metrics.h"
#include "core/program/definition_choice.h"
#include "core/program/edit_advice.h"
#include "core/program/operand_display.h"
#include "core/program/program_services.h"
#include "core/program/subroutine_calls.h"

namespace Brenno {

namespace {

// Index of the first element with that cell and InCell, or -1.
int ElementIndexAtCell(const LadderGrid& grid, int column, int row, bool inCell) {
  for (std::size_t i = 0; i < grid.Elements.size(); ++i) {
    const LadElement& e = grid.Elements[i];
    if (e.Column == column && e.Row == row && e.InCell == inCell) return static_cast<int>(i);
  }
  return -1;
}

// The elements the selected cells refer to, in selection order, each once; cells without an
// element are left out.
std::vector<int> SelectedElementIndexes(const LadderGrid& grid, const PageViewState& state) {
  std::vector<int> indexes;
  for (const SelectedCell& cell : state.SelectedCells) {
    const int index = ElementIndexAtCell(grid, cell.Column, cell.Row, cell.InCell);
    if (index >= 0 && std::find(indexes.begin(), indexes.end(), index) == indexes.end()) indexes.push_back(index);
  }
  return indexes;
}

void RemoveElements(LadderGrid& grid, std::vector<int> indexes) {
  std::sort(indexes.begin(), indexes.end(), std::greater<int>());
  for (int index : indexes) grid.Elements.erase(grid.Elements.begin() + index);
}

void CopySelection(std::vector<LadElement>& out, const LadderGrid& grid, const PageViewState& state,
                   const std::vector<int>& indexes) {
  out.clear();
  for (int index : indexes) {
    LadElement copy = grid.Elements[index];
    copy.Column -= state.CursorColumn;
    copy.Row -= state.CursorRow;
    out.push_back(std::move(copy));
  }
}

// A horizontal line in the cell, or a vertical link on its right edge down to the next row.
LadElement LineAt(int column, int row, bool inCell) {
  LadElement line;
  line.Column = column;
  line.Row = row;
  line.InCell = inCell;
  line.Kind = kLadKindLine;
  return line;
}

// The placement rule of the place primitives.
bool PlaceAtCursor(LadElement element, const PageViewState& state, LadderGrid& grid) {
  element.Column = state.CursorColumn;
  element.Row = state.CursorRow;
  if (!CanPlaceElement(grid.Elements, element)) {
    bool changed = false;
    if (!PlaceElementReplacing(grid.Elements, element, changed)) return false;
  }
  grid.Elements.push_back(std::move(element));
  UpdateLadderExtent(grid);
  return true;
}

// Round a pixel distance to whole cells, halves away from zero.
int CellsFromPixels(int distance, int cell) {
  if (cell <= 0) return 0;
  return distance > 0 ? (distance + cell / 2) / cell : (distance - cell / 2) / cell;
}

// Shared tail of the row and column edits.
bool FinishGridEdit(LadderGrid& grid) {
  if (!IsLadderGridConsistent(grid.Elements)) return false;
  UpdateLadderExtent(grid);
  return true;
}

template <class Removed, class Shift>
bool EditGridLines(LadderGrid& grid, Removed removed, Shift shift) {
  for (const LadElement& e : grid.Elements) CheckLadElement(e);
  std::vector<LadElement> kept;
  kept.reserve(grid.Elements.size());
  for (LadElement& e : grid.Elements) {
    if (removed(e)) continue;
    shift(e);
    kept.push_back(std::move(e));
  }
  grid.Elements = std::move(kept);
  return FinishGridEdit(grid);
}

// The element of a definition (step shared by the text parser and the definition builder):
// kind, keyword, variant and pins; the operand lists are left to the caller.
LadElement ElementShellFromDef(const FunLadRecord& def, int variant) {
  LadElement e;
  e.Column = 0;
  e.Row = 0;
  e.InCell = true;
  e.Kind = def.Look;
  e.Name = def.Keyword;
  e.Variant = variant;
  for (std::size_t i = 0; i < def.PowerIn.size(); ++i) e.PowerIn.push_back({static_cast<int>(i), def.PowerIn[i]});
  for (std::size_t i = 0; i < def.PowerOut.size(); ++i) e.PowerOut.push_back({static_cast<int>(i), def.PowerOut[i]});
  return e;
}

template <class Element, class Visit>
void ForEachOperandList(Element& e, Visit visit) {
  visit(e.OperandId);
  visit(e.OperandIn);
  visit(e.OperandOut);
}

}  // namespace

// ---- Definitions and instruction text.

void DealOperandsOfDef(LadElement& element, const InstructionLibrary& library, const FunLadRecord& def,
                       const std::vector<std::wstring>& texts,
                       const std::function<std::wstring(const std::wstring&, const OperandDef&)>& prepare) {
  const std::vector<int> order = LadOperandOrder(library, def);
  const bool byPlace = LadElement::SlotIsInstructionPlace(def.Look);
  std::size_t k = 0;
  auto deal = [&](std::vector<ElementOperand>& list, const std::vector<OperandDef>& defs) {
    list.clear();
    for (std::size_t i = 0; i < defs.size(); ++i, ++k) {
      const std::size_t place = static_cast<std::size_t>(order[k]);
      const std::wstring text = place < texts.size() ? prepare(texts[place], defs[i]) : std::wstring(L"???");
      list.push_back({static_cast<int>(byPlace ? place : i), defs[i].Name, text});
    }
  };
  deal(element.OperandId, def.OperandId);
  deal(element.OperandIn, def.OperandIn);
  deal(element.OperandOut, def.OperandOut);
}

bool UpgradeLadElementToLibrary(LadElement& element, const InstructionLibrary& library,
                                const std::vector<const FunLadRecord*>& sameKeyword) {
  if (!element.InCell || !LadElement::SlotIsInstructionPlace(element.Kind) || element.Kind == kLadKindLine) {
    return false;
  }
  const std::size_t ids = element.OperandId.size();
  const std::size_t ins = element.OperandIn.size();
  const std::size_t count = ids + ins + element.OperandOut.size();
  // The definitions of the element's kind and operand count whose lists it fits (bound) or not
  // (regroup); a list of them is made only where one keyword has several of a shape.
  auto fits = [&](const FunLadRecord& def) { return def.OperandId.size() == ids && def.OperandIn.size() == ins; };
  auto candidates = [&](bool fitting) {
    std::vector<const FunLadRecord*> list;
    for (const FunLadRecord* def : sameKeyword) {
      if (def->Look == element.Kind && def->OperandCount() == count && fits(*def) == fitting) list.push_back(def);
    }
    return list;
  };
  const FunLadRecord* bound = nullptr;
  const FunLadRecord* regroup = nullptr;
  int bindings = 0;
  int regroupings = 0;
  for (const FunLadRecord* def : sameKeyword) {
    if (def->Look != element.Kind || def->OperandCount() != count) continue;
    if (fits(*def)) {
      bound = def;
      ++bindings;
    } else {
      regroup = def;
      ++regroupings;
    }
  }
  if (bindings > 1) bound = ChooseElementDefinition(candidates(true), element);
  if (bound != nullptr) {
    // In line with its definition: only the places may be those of an older set (each list
    // counted from 0), and they are mended where they stand.
    const std::vector<int>* positions = LadOperandPositionsOf(library, *bound);
    bool changed = false;
    std::size_t k = 0;
    ForEachOperandList(element, [&](std::vector<ElementOperand>& list) {
      for (ElementOperand& operand : list) {
        const int place = positions != nullptr ? (*positions)[k] : static_cast<int>(k);
        if (operand.Slot != place) {
          operand.Slot = place;
          changed = true;
        }
        ++k;
      }
    });
    return changed;
  }
  if (regroup == nullptr) return false;  // nothing tells which definition is meant
  // An older set listed the operands in the order of the instruction.
  std::vector<std::wstring> texts;
  ForEachOperandList(element, [&](const std::vector<ElementOperand>& list) {
    for (const ElementOperand& operand : list) texts.push_back(operand.Text);
  });
  // Of definitions that share the shape, the one the operands are written for.
  if (regroupings > 1) regroup = ChooseTypedDefinition(library, candidates(false), texts);
  DealOperandsOfDef(element, library, *regroup, texts, [](const std::wstring& text, const OperandDef&) { return text; });
  return true;
}

const FunLadRecord* LadElement::FindDefinition(const LadElement& element) {
  const ProgramServices& services = CurrentProgramServices();
  std::wstring name = element.Name;
  services.ReplacePageNameByReferenceName(name);
  LadElementKey key;
  key.Kind = element.Kind;
  key.Name = name;
  key.IdCount = element.OperandId.size();
  key.InCount = element.OperandIn.size();
  key.OutCount = element.OperandOut.size();
  std::vector<const FunLadRecord*> found;
  FindLadElementDefs(services.Library(), key, found);
  return ChooseElementDefinition(found, element);
}

bool LadElement::ToInstructionText(const LadElement& element, const PageViewState& state, std::wstring& text) {
  const FunLadRecord* def = FindDefinition(element);
  if (def == nullptr) return false;
  std::wstring mnemonic = def->Name;
  if (state.Symbolic) CurrentProgramServices().ReplacePageAddressByName(mnemonic);
  std::wstring result;
  ComposeIndexedName(result, mnemonic, element.Variant);
  result += L"  ";
  bool first = true;
  for (const ElementOperand* operand : OperandsInInstructionOrder(element)) {
    if (!first) result += L", ";
    result += ShownOperandText(operand->Text);
    first = false;
  }
  if (!element.Comments.empty()) result += L"//" + element.Comments.front();
  text = std::move(result);
  return true;
}

std::wstring NormalizeLadderOperand(const std::wstring& text, const OperandDef& definition,
                                    const PageViewState& state) {
  const ProgramServices& services = CurrentProgramServices();
  const MemoryAreaManager& map = services.MemoryMap();
  std::wstring result = text;
  const bool symbol = services.LookupSymbolNamePrefixed(result, state.PageId);
  OperandWord word{};
  std::wstring address;
  if (ParseSlotAddress(result, map, definition, word) && FormatOperandWord(map, definition.Capacity, word, address)) {
    result = std::move(address);
  } else if ((definition.Const < 0 || definition.Const > 10 || !CheckSlotConstant(map, definition, result)) &&
             !symbol) {
    // A valid constant is tidied into its canonical form; other text that is no symbol stays as
    // typed (not the canonical form of an address the slot refuses, Y377Z for Y377Z0, or whose
    // address ranges refuse it), and the painter marks it.
    return text;
  }
  if (state.Symbolic) services.LookupOperandSymbolPrefixed(result, state.PageId);
  return result;
}

void KeepUnchangedOperands(LadElement& typed, const std::wstring& text, const LadElement& edited) {
  if (typed.Kind != edited.Kind || typed.Name != edited.Name) return;
  const std::wstring body = WithoutBindingMarks(text.substr(0, text.find(L"//")));
  const std::vector<std::wstring> tokens = TokenizeInstruction(body);
  const std::vector<const ElementOperand*> was = LadElement::OperandsInInstructionOrder(edited);
  const std::vector<const ElementOperand*> now = LadElement::OperandsInInstructionOrder(typed);
  // The typed element's own operand behind an entry of its instruction order.
  const auto own = [&typed](const ElementOperand* operand) -> ElementOperand* {
    for (auto* list : {&typed.OperandId, &typed.OperandIn, &typed.OperandOut}) {
      for (ElementOperand& candidate : *list) {
        if (&candidate == operand) return &candidate;
      }
    }
    return nullptr;
  };
  // The text has no characters of its own to tell where they came from: each operand the element
  // held stood in the place of the typed one, by the rule every editor follows.
  for (size_t k = 0; k < was.size() && k < now.size() && k + 1 < tokens.size(); ++k) {
    TokenEvidence evidence;
    evidence.InPlace.push_back(&was[k]->Text);
    const TokenHold hold = DecideTokenHold(tokens[k + 1], evidence, true, [] { return true; });
    if (hold.How == TokenHold::Typed) continue;
    if (ElementOperand* operand = own(now[k])) operand->Text = hold.Operand;
  }
}

std::vector<std::wstring> TokenizeInstruction(const std::wstring& text) {
  std::vector<std::wstring> tokens;
  std::wstring token;
  for (wchar_t c : text) {
    if (c == L'\t' || c == L' ' || c == L',') {
      if (!token.empty()) tokens.push_back(std::move(token));
      token.clear();
    } else {
      token.push_back(c);
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

const FunLadRecord* PickTypedLadDefinition(const InstructionLibrary& library, const std::wstring& name,
                                           const std::vector<std::wstring>& texts, int pageId) {
  std::vector<const FunLadRecord*> defs;
  FilterLadElementDefsByOperandCount(defs, library, name, texts.size());
  if (defs.empty()) FilterLadElementDefsByName(defs, library, name);
  return ChooseTypedDefinition(library, defs, texts, pageId);
}

bool ParseLadElementText(const std::wstring& typed, LadElement& element, const PageViewState& state) {
  const ProgramServices& services = CurrentProgramServices();
  // Nothing typed holds on to a variable's row (operand_binding.h).
  const std::wstring text = WithoutBindingMarks(typed);
  std::wstring body = text;
  bool hasComment = false;
  std::wstring comment;
  if (const auto at = text.find(L"//"); at != std::wstring::npos) {
    hasComment = true;
    comment = text.substr(at + 2);
    body = text.substr(0, at);
  }
  const std::vector<std::wstring> tokens = TokenizeInstruction(body);
  if (tokens.empty()) return false;

  std::wstring name;
  int variant = 0;
  // A name that is no instruction name as written ("LD#x") is none: nothing typed is dropped.
  if (!SplitWrittenIndexedName(name, tokens.front(), variant)) return false;
  services.ReplacePageNameByAddress(name);

  // The operands are typed in the order of the instruction; each goes to its list.
  std::vector<std::wstring> texts(tokens.begin() + 1, tokens.end());
  const FunLadRecord* chosen = PickTypedLadDefinition(services.Library(), name, texts, state.PageId);
  if (chosen == nullptr) return false;
  const FunLadRecord& def = *chosen;
  // More operands than the definition takes would be lost: refuse the text instead.
  if (texts.size() > def.OperandCount()) return false;
  // A subroutine the program does not hold is called by nothing typed, by its address as little
  // as by its name.
  if (IsSubroutineCallDef(def, services.Library()) && services.MissingCalledSubroutine(def.Name) != -1) return false;

  LadElement result = ElementShellFromDef(def, variant);
  DealOperandsOfDef(result, services.Library(), def, texts, [&](const std::wstring& typed, const OperandDef& slot) {
    return NormalizeLadderOperand(typed, slot, state);
  });
  if (hasComment) result.Comments.push_back(comment);
  if (state.Symbolic) services.ReplaceReferenceNameByPageName(result.Name);
  element = std::move(result);
  return true;
}

bool ParseTypedElementText(const std::wstring& text, LadElement& element, const PageViewState& state,
                           StlJoin* join) {
  const InstructionLibrary& library = CurrentProgramServices().Library();
  const std::size_t comment = text.find(L"//");
  const std::vector<std::wstring> tokens = TokenizeInstruction(text.substr(0, comment));
  if (tokens.empty()) return false;
  std::wstring name;
  int variant = 0;
  SplitWrittenIndexedName(name, tokens.front(), variant);
  const StlJoin joins = StatementListJoin(library, name);
  if (join != nullptr) *join = joins;
  if (ParseLadElementText(text, element, state)) return true;
  // The contact the statement-list instruction joins in series or in parallel, as the ladder cell
  // takes it.
  std::wstring contactName;
  std::vector<std::wstring> operands;
  const bool joinsContact = joins == StlJoin::Series || joins == StlJoin::Parallel;
  if (!joinsContact || !LadderCounterpart(library, name, {tokens.begin() + 1, tokens.end()}, contactName, operands)) {
    return false;
  }
  std::wstring contactText = contactName;
  for (const std::wstring& operand : operands) contactText += L" " + operand;
  if (comment != std::wstring::npos) contactText += L" " + text.substr(comment);
  LadElement contact;
  if (!ParseLadElementText(contactText, contact, state)) return false;
  if (contact.Kind != kLadKindCont && contact.Kind != kLadKindFxCont) return false;
  element = std::move(contact);
  return true;
}

namespace {

// Whether a name of a ladder element of the library (a definition's name, or the page name of the
// routine a call definition names) passes the test.
template <class Test>
bool AnyLadderName(Test test) {
  const ProgramServices& services = CurrentProgramServices();
  for (const FunLadRecord& def : services.Library().FunLadList) {
    if (test(def.Name)) return true;
    std::wstring page = def.Name;
    if (services.ReplacePageAddressByName(page) && test(page)) return true;
  }
  return false;
}

}  // namespace

bool LadderNameBeginsWith(const std::wstring& prefix, bool anyCase) {
  return AnyLadderName([&](const std::wstring& name) {
    return anyCase ? StartsWithAnyCase(name, prefix) : name.starts_with(prefix);
  });
}

bool IsLadderName(const std::wstring& text, bool anyCase) {
  return AnyLadderName([&](const std::wstring& name) { return anyCase ? EqualsAnyCase(name, text) : name == text; });
}

LineKeyText ReadLineKeyText(wchar_t key, const std::wstring& text) {
  if (text.empty() || std::towupper(text.front()) != std::towupper(key)) return LineKeyText::Plain;
  // The name ends at the first blank, comma or comment. A name typed in another letter case than
  // the library's stays one text, which the cell refuses as it refuses any name so typed (hdef:
  // HDEF); the key's letter is not cut off it for a line.
  const std::size_t end = text.find_first_of(L" \t,/");
  const std::wstring name = text.substr(0, end);
  if (end == std::wstring::npos) return LadderNameBeginsWith(name, true) ? LineKeyText::Begun : LineKeyText::Apart;
  return IsLadderName(name, true) ? LineKeyText::Named : LineKeyText::Apart;
}

LineKeyText ReadEndedLineKeyText(wchar_t key, const std::wstring& text) {
  const LineKeyText read = ReadLineKeyText(key, text);
  if (read != LineKeyText::Begun) return read;
  return IsLadderName(text, true) ? LineKeyText::Named : LineKeyText::Apart;
}

bool BuildLadElementFromDef(int definitionIndex, LadElement& element, const PageViewState& state) {
  const ProgramServices& services = CurrentProgramServices();
  const std::vector<FunLadRecord>& list = services.Library().FunLadList;
  if (definitionIndex < 0 || static_cast<std::size_t>(definitionIndex) >= list.size()) return false;
  const FunLadRecord& def = list[definitionIndex];
  LadElement result = ElementShellFromDef(def, 0);
  DealOperandsOfDef(result, services.Library(), def, {},
                    [](const std::wstring& typed, const OperandDef&) { return typed; });
  if (state.Symbolic) services.ReplaceReferenceNameByPageName(result.Name);
  element = std::move(result);
  return true;
}

// ---- Clipboard, move, erase.

bool CutLadderElements(std::vector<LadElement>& out, LadderGrid& grid, PageViewState& state) {
  if (state.SelectedCells.empty()) return false;
  const std::vector<int> indexes = SelectedElementIndexes(grid, state);
  CopySelection(out, grid, state, indexes);
  RemoveElements(grid, indexes);
  state.SelectedCells.clear();
  if (indexes.empty()) return false;
  UpdateLadderExtent(grid);
  return true;
}

bool CopyLadderElements(std::vector<LadElement>& out, const LadderGrid& grid, const PageViewState& state) {
  if (state.SelectedCells.empty()) return false;
  CopySelection(out, grid, state, SelectedElementIndexes(grid, state));
  return false;
}

bool PasteLadderElements(LadderGrid& grid, const PageViewState& state, const std::vector<LadElement>& elements) {
  const int dc = state.CursorColumn;
  const int dr = state.CursorRow;
  bool changed = false;
  if (!CheckLadderFit(elements, grid.Elements, dc, dr)) {
    if (!PlaceReplacingOverlaps(elements, changed, grid.Elements, dc, dr)) return false;
  }
  for (LadElement e : elements) {
    e.Column += dc;
    e.Row += dr;
    grid.Elements.push_back(std::move(e));
    changed = true;
  }
  if (changed) UpdateLadderExtent(grid);
  return changed;
}

bool MoveLadderElements(LadderGrid& grid, PageViewState& state) {
  const LadderMetrics& metrics = GetLadderMetrics();
  const int dx = CellsFromPixels(state.MousePoint.x - state.PressPoint.x, metrics.CellWidth);
  const int dy = CellsFromPixels(state.MousePoint.y - state.PressPoint.y, metrics.CellHeight);
  if (dx == 0 && dy == 0) return false;
  const std::vector<int> indexes = SelectedElementIndexes(grid, state);
  if (indexes.empty()) return false;
  for (int index : indexes) {
    grid.Elements[index].Column += dx;
    grid.Elements[index].Row += dy;
  }
  if (!IsLadderGridConsistent(grid.Elements)) return false;
  for (SelectedCell& cell : state.SelectedCells) {
    cell.Column += dx;
    cell.Row += dy;
  }
  UpdateLadderExtent(grid);
  return true;
}

bool EraseLadderElements(LadderGrid& grid, PageViewState& state) {
  bool removed = false;
  while (!state.SelectedCells.empty()) {
    const SelectedCell cell = state.SelectedCells.back();
    state.SelectedCells.pop_back();
    const int index = ElementIndexAtCell(grid, cell.Column, cell.Row, cell.InCell);
    if (index < 0) continue;
    grid.Elements.erase(grid.Elements.begin() + index);
    removed = true;
  }
  if (removed) UpdateLadderExtent(grid);
  return removed;
}

// ---- Placing.

bool PlaceVerticalLink(const PageViewState& state, LadderGrid& grid) {
  return PlaceAtCursor(LineAt(0, 0, false), state, grid);
}

bool PlaceHorizontalLine(const PageViewState& state, LadderGrid& grid) {
  return PlaceAtCursor(LineAt(0, 0, true), state, grid);
}

bool PlaceElementAtCursor(LadElement element, const PageViewState& state, LadderGrid& grid) {
  return PlaceAtCursor(std::move(element), state, grid);
}

bool PlaceTypedElementInCell(LadElement element, PageViewState& state, LadderGrid& grid) {
  const int row = state.CursorRow;
  if (state.CursorColumn != 0 || !KeptOffTheRail(element)) return PlaceAtCursor(std::move(element), state, grid);
  // Never fed at the rail itself: the rail cell is kept for the contact that feeds the box.
  int column = 0;
  if (ElementIndexAtCell(grid, 0, row, true) >= 0 ||
      !PlaceElementAlongRung(std::move(element), RungStep{1, row, row}, grid, column)) {
    return false;
  }
  state.CursorColumn = column;
  return true;
}

bool PlaceElementByDef(const PageViewState& state, LadderGrid& grid, int definitionIndex) {
  LadElement element;
  if (!BuildLadElementFromDef(definitionIndex, element, state)) return false;
  return PlaceAtCursor(std::move(element), state, grid);
}

bool PlaceElementByText(const PageViewState& state, const std::wstring& text, LadderGrid& grid) {
  LadElement element;
  if (!ParseLadElementText(text, element, state)) return false;
  return PlaceAtCursor(std::move(element), state, grid);
}

// ---- Typing along a rung.

namespace {

// The vertical links a branch of the step still needs, on the right edge of the column before
// the step's, from its row on the rung down to its own.
std::vector<LadElement> BranchLinks(const LadderGrid& grid, const RungStep& step) {
  std::vector<LadElement> links;
  for (int row = step.FromRow; row < step.Row; ++row) {
    if (ElementIndexAtCell(grid, step.Column - 1, row, false) >= 0) continue;  // a link drawn before
    links.push_back(LineAt(step.Column - 1, row, false));
  }
  return links;
}

}  // namespace

bool EndsRung(const LadElement& element) {
  return element.InCell && (element.Kind == kLadKindBlock || element.Kind == kLadKindFxBlock) &&
         element.PowerOut.empty();
}

namespace {

// The Type of the logic unit of the element's definition; kFunOrgTypeNone without one.
int ElementUnitType(const LadElement& element) {
  if (!element.InCell || element.Kind == kLadKindLine) return kFunOrgTypeNone;
  const FunLadRecord* def = LadElement::FindDefinition(element);
  return def == nullptr ? kFunOrgTypeNone : LadDefinitionUnitType(CurrentProgramServices().Library(), *def);
}

bool IsBox(const LadElement& element) { return element.Kind == kLadKindBlock || element.Kind == kLadKindFxBlock; }

bool IsHorizontalLine(const LadderGrid& grid, int column, int row) {
  const int index = ElementIndexAtCell(grid, column, row, true);
  return index >= 0 && grid.Elements[static_cast<std::size_t>(index)].Kind == kLadKindLine;
}

// A vertical link on the right edge of the column that joins the row to the one above or below.
bool LinkTouchesRow(const LadderGrid& grid, int column, int row) {
  return ElementIndexAtCell(grid, column, row, false) >= 0 || ElementIndexAtCell(grid, column, row - 1, false) >= 0;
}

}  // namespace

bool StandsAtRail(const LadElement& element) { return ElementUnitType(element) == kFunOrgTypeGeneratrixOutput; }

bool NeedsContactBefore(const LadElement& element) {
  if (!IsBox(element) || !element.InCell) return false;
  const int type = ElementUnitType(element);
  return type == kFunOrgTypeOutput || type == kFunOrgTypeMultiOutput;
}

bool KeptOffTheRail(const LadElement& element) {
  if (!IsBox(element) || !element.InCell) return false;
  const std::vector<LadderMark> marks = CollectElementMarks(element);
  return std::any_of(marks.begin(), marks.end(), [](const LadderMark& mark) { return mark.Column < 0; }) ||
         NeedsContactBefore(element);
}

std::vector<int> UnfedPowerInputs(const LadderGrid& grid, const LadElement& box) {
  std::vector<int> unfed;
  if (!IsBox(box) || !box.InCell || box.Column == 0) return unfed;
  const int front = box.Column - 1;
  for (std::size_t i = 1; i < box.PowerIn.size(); ++i) {
    const int row = box.Row + (box.Kind == kLadKindBlock ? box.PowerIn[i].Slot : 0);
    if (ElementIndexAtCell(grid, front, row, true) < 0 && !LinkTouchesRow(grid, front, row)) {
      unfed.push_back(box.PowerIn[i].Slot);
    }
  }
  return unfed;
}

bool WaitsForContactAtRail(const LadderGrid& grid, const LadElement& box) {
  if (!IsBox(box) || !box.InCell) return false;
  int column = box.Column - 1;
  while (column >= 0 && IsHorizontalLine(grid, column, box.Row)) --column;
  if (column != 0 || ElementIndexAtCell(grid, 0, box.Row, true) >= 0) return false;
  for (int c = 0; c < box.Column; ++c) {
    if (LinkTouchesRow(grid, c, box.Row)) return false;
  }
  return KeptOffTheRail(box);
}

const LadElement* ElementFedFromStep(const LadderGrid& grid, const RungStep& step) {
  for (int row = step.FromRow; row < step.Row; ++row) {
    if (ElementIndexAtCell(grid, step.Column - 1, row, false) < 0) return nullptr;  // the branch is not drawn
  }
  int column = step.Column;
  while (IsHorizontalLine(grid, column, step.Row)) ++column;
  const int index = ElementIndexAtCell(grid, column, step.Row, true);
  if (index < 0) return nullptr;
  const LadElement& element = grid.Elements[static_cast<std::size_t>(index)];
  if (element.PowerIn.empty() || (element.Kind == kLadKindBlock && element.PowerIn.front().Slot != 0)) return nullptr;
  return &element;
}

bool FindNextRungStep(const LadderGrid& grid, const LadElement& element, RungStep& step) {
  CheckLadElement(element);
  if (!element.InCell || element.Kind == kLadKindLine || element.Kind == kLadKindCoil ||
      element.Kind == kLadKindFxCoil) {
    return false;
  }
  if (!element.PowerOut.empty()) {
    const int row = element.Row + (element.Kind == kLadKindBlock ? element.PowerOut.front().Slot : 0);
    step = {element.Column + LadElement::WidthInCells(element), row, row};
    return true;
  }
  if (!EndsRung(element)) return false;
  if (element.PowerIn.size() > 1) return false;  // each further input has a contact of its own
  // The box's power comes along its row from the left: the branch leaves the rung where the
  // horizontal lines in front of the box begin.
  int column = element.Column;
  while (column > 0) {
    const int line = ElementIndexAtCell(grid, column - 1, element.Row, true);
    if (line < 0 || grid.Elements[static_cast<std::size_t>(line)].Kind != kLadKindLine) break;
    --column;
  }
  if (column == 0) return false;  // fed by the rail itself: there is no rung to branch from
  int below = 1;
  for (const LadderMark& mark : CollectElementMarks(element)) below = std::max(below, mark.Row + 1);
  const RungStep branch{column, element.Row + below, element.Row};
  if (!CheckLadderFit(BranchLinks(grid, branch), grid.Elements, 0, 0)) return false;
  step = branch;
  return true;
}

bool FindStepPastRung(const LadderGrid& grid, const LadElement*& last, RungStep& step) {
  RungStep next;
  for (std::size_t i = 0; i <= grid.Elements.size(); ++i) {
    if (!FindNextRungStep(grid, *last, next)) return false;
    const LadElement* fed = ElementFedFromStep(grid, next);
    if (fed == nullptr) {
      step = next;
      return true;
    }
    last = fed;
  }
  return false;
}

namespace {

bool IsContactKind(const LadElement& element) {
  return element.InCell && (element.Kind == kLadKindCont || element.Kind == kLadKindFxCont);
}
bool IsCoilKind(const LadElement& element) {
  return element.InCell && (element.Kind == kLadKindCoil || element.Kind == kLadKindFxCoil);
}

// No element claims the middle of the cell (a line placed there would fit).
bool CellFree(const LadderGrid& grid, int column, int row) {
  return column >= 0 && row >= 0 && CanPlaceElement(grid.Elements, LineAt(column, row, true));
}

// How far below its rung a branch is looked for.
constexpr int kBranchRowsSearched = 16;

// Vertical links stand on the right edge of the column from row `from` down to row `to`.
bool LinksReach(const LadderGrid& grid, int column, int from, int to) {
  for (int row = from; row < to; ++row) {
    if (ElementIndexAtCell(grid, column, row, false) < 0) return false;
  }
  return true;
}

}  // namespace

bool FindBranchBelowCoil(const LadderGrid& grid, const LadElement& coil, RungStep& step) {
  CheckLadElement(coil);
  if (!IsCoilKind(coil)) return false;
  // The coil's power comes along its row from the left: the branch leaves the rung where the
  // horizontal lines in front of the coil begin.
  int column = coil.Column;
  while (column > 0 && IsHorizontalLine(grid, column - 1, coil.Row)) --column;
  if (column == 0) return false;  // fed by the rail itself: there is no rung to branch from
  for (int row = coil.Row + 1; row <= coil.Row + kBranchRowsSearched; ++row) {
    // Links that reach the row already join what stands beside them there to the coil's feed.
    const bool joined = LinksReach(grid, column - 1, coil.Row, row);
    if ((joined || CellFree(grid, column - 1, row)) && CellFree(grid, column, row)) {
      const RungStep branch{column, row, coil.Row};
      if (!CheckLadderFit(BranchLinks(grid, branch), grid.Elements, 0, 0)) return false;
      step = branch;
      return true;
    }
    // A new link would join what stands beside it to the coil's feed.
    if (!joined) return false;
  }
  return false;
}

bool PlaceContactInParallel(LadElement contact, const RungStep& step, LadderGrid& grid, int& row) {
  CheckLadElement(contact);
  if (!IsContactKind(contact) || step.Row != step.FromRow || step.Column < 1) return false;
  const int rung = step.Row;
  const int last = step.Column - 1;
  // In front of the step: contacts (and lines between them) in a row from a contact at the rail,
  // fed by nothing from the row above.
  for (int column = 0; column <= last; ++column) {
    const int index = ElementIndexAtCell(grid, column, rung, true);
    if (index < 0) return false;
    const LadElement& element = grid.Elements[static_cast<std::size_t>(index)];
    if (!IsContactKind(element) && (column == 0 || element.Kind != kLadKindLine)) return false;
    if (ElementIndexAtCell(grid, column, rung - 1, false) >= 0) return false;
  }
  for (int below = rung + 1; below <= rung + kBranchRowsSearched; ++below) {
    // The rows the link passes on the right edge of the last column hold nothing on either side
    // of it, nor does the row of the new contact right of it: the link feeds nothing else.
    bool clear = CellFree(grid, step.Column, below);
    for (int between = rung + 1; between < below && clear; ++between) {
      // Links that reach the row already join what stands beside them there.
      clear = LinksReach(grid, last, rung, between) ||
              (CellFree(grid, last, between) && CellFree(grid, step.Column, between));
    }
    if (!clear) continue;
    std::vector<LadElement> added;
    for (int link = rung; link < below; ++link) {
      if (ElementIndexAtCell(grid, last, link, false) < 0) added.push_back(LineAt(last, link, false));
    }
    contact.Column = 0;
    contact.Row = below;
    added.push_back(contact);
    for (int column = 1; column <= last; ++column) added.push_back(LineAt(column, below, true));
    if (!CheckLadderFit(added, grid.Elements, 0, 0)) continue;
    grid.Elements.insert(grid.Elements.end(), std::make_move_iterator(added.begin()),
                         std::make_move_iterator(added.end()));
    UpdateLadderExtent(grid);
    row = below;
    return true;
  }
  return false;
}

const LadElement* ElementBehindCoil(const LadderGrid& grid, const LadElement& coil) {
  if (!coil.InCell || (coil.Kind != kLadKindCoil && coil.Kind != kLadKindFxCoil)) return nullptr;
  const int index = ElementIndexAtCell(grid, coil.Column + 1, coil.Row, true);
  return index < 0 ? nullptr : &grid.Elements[static_cast<std::size_t>(index)];
}

const LadElement* FurtherInputFedFromStep(const LadderGrid& grid, const RungStep& step) {
  if (step.Row != step.FromRow) return nullptr;
  for (const LadElement& element : grid.Elements) {
    if (!element.InCell || element.Kind != kLadKindBlock || element.Column != step.Column) continue;
    for (std::size_t i = 1; i < element.PowerIn.size(); ++i) {
      if (element.Row + element.PowerIn[i].Slot == step.Row) return &element;
    }
  }
  return nullptr;
}

bool PlaceElementAlongRung(LadElement element, const RungStep& step, LadderGrid& grid, int& column) {
  CheckLadElement(element);
  // A box that ends the rung keeps the cell in front of it free of its input operands, so that
  // a branch can leave the rung there (no branch leaves in front of a box with a second power
  // input: it stands right behind the element before it, the cells in front of its other inputs
  // free for their contacts).
  const std::vector<LadderMark> marks = CollectElementMarks(element);
  const bool keepsFront = EndsRung(element) && element.PowerIn.size() <= 1 &&
                          std::any_of(marks.begin(), marks.end(), [](const LadderMark& m) { return m.Column < 0; });
  // Far enough for the operand columns of any box standing before the step.
  constexpr int kBridgedColumns = 4;
  for (int gap = keepsFront ? 1 : 0; gap <= kBridgedColumns; ++gap) {
    std::vector<LadElement> added = BranchLinks(grid, step);
    for (int c = 0; c < gap; ++c) added.push_back(LineAt(step.Column + c, step.Row, true));
    element.Column = step.Column + gap;
    element.Row = step.Row;
    added.push_back(element);
    if (!CheckLadderFit(added, grid.Elements, 0, 0)) continue;
    grid.Elements.insert(grid.Elements.end(), std::make_move_iterator(added.begin()),
                         std::make_move_iterator(added.end()));
    UpdateLadderExtent(grid);
    column = step.Column + gap;
    return true;
  }
  return false;
}

bool SameLadderLayout(const std::vector<LadElement>& a, const std::vector<LadElement>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LadElement& x, const LadElement& y) {
    return x.Column == y.Column && x.Row == y.Row && x.InCell == y.InCell && x.Kind == y.Kind && x.Name == y.Name &&
           x.Variant == y.Variant && x.PowerIn == y.PowerIn && x.PowerOut == y.PowerOut &&
           x.OperandId.size() == y.OperandId.size() && x.OperandIn.size() == y.OperandIn.size() &&
           x.OperandOut.size() == y.OperandOut.size();
  });
}

// ---- Call boxes and their subroutines.

namespace {

// Whether each operand of the element bears the name of the definition's operand in its place.
bool SameOperandNames(const LadElement& element, const FunLadRecord& def) {
  const auto same = [](const std::vector<ElementOperand>& operands, const std::vector<OperandDef>& defs) {
    return std::equal(operands.begin(), operands.end(), defs.begin(), defs.end(),
                      [](const ElementOperand& operand, const OperandDef& d) { return operand.Name == d.Name; });
  };
  return same(element.OperandId, def.OperandId) && same(element.OperandIn, def.OperandIn) &&
         same(element.OperandOut, def.OperandOut);
}

}  // namespace

const FunLadRecord* OutOfStepCallDefinition(const LadElement& element) {
  if (!element.InCell || element.Kind == kLadKindLine) return nullptr;
  const ProgramServices& services = CurrentProgramServices();
  const InstructionLibrary& library = services.Library();
  if (const FunLadRecord* taken = LadElement::FindDefinition(element); taken != nullptr) {
    // The subroutine's variables take the box's operands by number and kind; a variable renamed
    // since leaves an operand under the old name.
    return IsSubroutineCallDef(*taken, library) && !SameOperandNames(element, *taken) ? taken : nullptr;
  }
  std::wstring name = element.Name;
  services.ReplacePageNameByReferenceName(name);
  for (const FunLadRecord& def : library.FunLadList) {
    if (def.Look == element.Kind && def.Keyword == name && IsSubroutineCallDef(def, library)) return &def;
  }
  return nullptr;
}

namespace {

// The box rebuilt to the call definition's operands, each taking the text of the box's operand of
// the same name; false (the box unchanged) when an operand written for a name the definition no
// longer has would be lost, each such operand in `orphans`.
bool FitCallBox(LadElement& box, const FunLadRecord& def, std::vector<ElementOperand>& orphans) {
  LadElement fitted = ElementShellFromDef(def, box.Variant);
  fitted.Column = box.Column;
  fitted.Row = box.Row;
  fitted.Name = box.Name;
  fitted.Comments = box.Comments;
  DealOperandsOfDef(fitted, CurrentProgramServices().Library(), def, {},
                    [](const std::wstring& typed, const OperandDef&) { return typed; });
  std::vector<const ElementOperand*> held;
  ForEachOperandList(box, [&](const std::vector<ElementOperand>& list) {
    for (const ElementOperand& operand : list) held.push_back(&operand);
  });
  ForEachOperandList(fitted, [&](std::vector<ElementOperand>& list) {
    for (ElementOperand& operand : list) {
      const auto same = std::find_if(held.begin(), held.end(), [&](const ElementOperand* old) {
        return old != nullptr && old->Name == operand.Name;
      });
      if (same == held.end()) continue;
      operand.Text = (*same)->Text;
      *same = nullptr;
    }
  });
  orphans.clear();
  for (const ElementOperand* old : held) {
    if (old != nullptr && !IsEmptyOperand(*old)) orphans.push_back(*old);
  }
  if (!orphans.empty()) return false;
  box = std::move(fitted);
  return true;
}

// The operands written in a call box in step with its subroutine that the slots of its
// subroutine's variables refuse: a variable given another data type after its operand was
// written. Empty for every other element.
std::vector<RefusedCallOperand> RefusedCallOperands(const LadElement& box, const PageViewState& state) {
  std::vector<RefusedCallOperand> refused;
  const FunLadRecord* def = LadElement::FindDefinition(box);
  if (def == nullptr || !IsSubroutineCallDef(*def, CurrentProgramServices().Library())) return refused;
  const auto check = [&](const std::vector<ElementOperand>& operands, const std::vector<OperandDef>& slots) {
    for (std::size_t i = 0; i < operands.size() && i < slots.size(); ++i) {
      if (IsEmptyOperand(operands[i]) || SlotTakesWritten(operands[i].Text, slots[i], state)) continue;
      refused.push_back({operands[i], slots[i].Const});
    }
  };
  check(box.OperandId, def->OperandId);
  check(box.OperandIn, def->OperandIn);
  check(box.OperandOut, def->OperandOut);
  return refused;
}

}  // namespace

bool FitCallBoxesToSubroutines(LadderGrid& grid, PageViewState& state, std::vector<CallBoxKept>& kept) {
  bool changed = false;
  for (const int index : SelectedElementIndexes(grid, state)) {
    LadElement& box = grid.Elements[static_cast<std::size_t>(index)];
    if (const int missing = MissingSubroutineOfBox(box); missing != -1) {
      kept.push_back({box, {}, {}, missing});
      continue;
    }
    const FunLadRecord* def = OutOfStepCallDefinition(box);
    if (def == nullptr) {
      std::vector<RefusedCallOperand> refused = RefusedCallOperands(box, state);
      if (!refused.empty()) kept.push_back({box, {}, std::move(refused)});
      continue;
    }
    const LadElement before = box;
    std::vector<ElementOperand> orphans;
    if (!FitCallBox(box, *def, orphans)) {
      kept.push_back({before, std::move(orphans), {}});
      continue;
    }
    if (!IsLadderGridConsistent(grid.Elements)) {
      // Its new pins and their operands want the cells in front of it, where a branch may leave
      // the rung: one cell further right, behind a line from where it stood, they may fit.
      LadElement moved = box;
      ++moved.Column;
      box = before;
      std::vector<LadElement> trial = grid.Elements;
      trial[static_cast<std::size_t>(index)] = moved;
      trial.push_back(LineAt(before.Column, before.Row, true));
      if (!IsLadderGridConsistent(trial)) {
        kept.push_back({before, {}, {}});
        continue;
      }
      grid.Elements = std::move(trial);
      for (SelectedCell& cell : state.SelectedCells) {
        if (cell.InCell && cell.Column == before.Column && cell.Row == before.Row) ++cell.Column;
      }
      if (state.CursorColumn == before.Column && state.CursorRow == before.Row) ++state.CursorColumn;
    }
    changed = true;
  }
  if (changed) UpdateLadderExtent(grid);
  return changed;
}

// ---- Rows and columns.

bool DeleteGridRow(LadderGrid& grid, const PageViewState& state) {
  const int row = state.CursorRow;
  return EditGridLines(
      grid, [row](const LadElement& e) { return e.Row == row; },
      [row](LadElement& e) {
        if (e.Row > row) --e.Row;
      });
}

bool InsertGridRow(LadderGrid& grid, const PageViewState& state) {
  const int row = state.CursorRow;
  // A vertical link that joined the row above to the cursor row goes on through the new row, so
  // that what moves down stays joined to what stays.
  std::vector<LadElement> through;
  for (const LadElement& e : grid.Elements) {
    if (!e.InCell && e.Row == row - 1) through.push_back(LineAt(e.Column, row, false));
  }
  if (!EditGridLines(
          grid, [](const LadElement&) { return false; },
          [row](LadElement& e) {
            if (e.Row >= row) ++e.Row;
          })) {
    return false;
  }
  if (through.empty()) return true;
  grid.Elements.insert(grid.Elements.end(), through.begin(), through.end());
  return FinishGridEdit(grid);
}

bool DeleteGridColumn(LadderGrid& grid, const PageViewState& state) {
  const int column = state.CursorColumn;
  return EditGridLines(
      grid, [column](const LadElement& e) { return e.Column == column; },
      [column](LadElement& e) {
        if (e.Column > column) --e.Column;
      });
}

bool InsertGridColumn(LadderGrid& grid, const PageViewState& state) {
  const int column = state.CursorColumn;
  return EditGridLines(
      grid, [](const LadElement&) { return false; },
      [column](LadElement& e) {
        if (e.Column >= column) ++e.Column;
      });
}

// ---- Operands.

EditedOperand FindEditedOperand(const LadderGrid& grid, const OperandEditorState& editor) {
  EditedOperand found;
  const int index = ElementIndexAtCell(grid, editor.Column, editor.Row, true);
  if (index < 0) return found;
  const LadElement& element = grid.Elements[index];
  CheckLadElement(element);
  int list = 0;  // 0 id, 1 in, 2 out
  int slot = -1;
  if (editor.IdIndex != -1) {
    slot = editor.IdIndex;
  } else if (editor.InIndex == -1) {
    if (editor.OutIndex == -1) throw ExceptionLogicError();
    list = 2;
    slot = editor.OutIndex;
  } else {
    list = 1;
    slot = editor.InIndex;
  }
  const std::vector<ElementOperand>& operands =
      list == 0 ? element.OperandId : (list == 1 ? element.OperandIn : element.OperandOut);
  if (slot < 0 || static_cast<std::size_t>(slot) >= operands.size()) return found;
  found.Element = index;
  found.List = list;
  found.Slot = slot;
  if (const FunLadRecord* def = LadElement::FindDefinition(element)) {
    const std::vector<OperandDef>& defs = list == 0 ? def->OperandId : (list == 1 ? def->OperandIn : def->OperandOut);
    if (static_cast<std::size_t>(slot) < defs.size()) found.Definition = &defs[slot];
  }
  return found;
}

const ElementOperand& EditedOperandOf(const LadderGrid& grid, const EditedOperand& edited) {
  const LadElement& element = grid.Elements[static_cast<std::size_t>(edited.Element)];
  const std::vector<ElementOperand>& list =
      edited.List == 0 ? element.OperandId : (edited.List == 1 ? element.OperandIn : element.OperandOut);
  return list[static_cast<std::size_t>(edited.Slot)];
}

ElementOperand& EditedOperandOf(LadderGrid& grid, const EditedOperand& edited) {
  return const_cast<ElementOperand&>(EditedOperandOf(std::as_const(grid), edited));
}

std::wstring CharactersNoAddressHolds(const std::wstring& text) {
  std::wstring found;
  const std::size_t mark = !text.empty() && (text[0] == L'&' || text[0] == L'*') ? 1 : 0;
  for (std::size_t i = mark; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool held = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'.';
    if (!held && found.find(c) == std::wstring::npos) found += c;
  }
  return found;
}

OperandTextFault FindOperandTextFault(const std::wstring& typed, const OperandDef* slot, const PageViewState& state) {
  const std::vector<std::wstring> tokens = TokenizeInstruction(WithoutBindingMarks(typed));
  if (tokens.size() > 1) return OperandTextFault::Several;
  if (tokens.empty()) return OperandTextFault::None;
  const std::wstring& text = tokens.front();
  const ProgramServices& services = CurrentProgramServices();
  std::wstring symbol = text;
  if (services.LookupSymbolNamePrefixed(symbol, state.PageId)) return OperandTextFault::None;
  if (slot != nullptr) {
    OperandWord word{};
    if (!CharactersNoAddressHolds(text).empty() && ParseSlotAddress(text, services.MemoryMap(), *slot, word)) {
      return OperandTextFault::Dropped;
    }
    if (SlotTakesWritten(text, *slot, state)) return OperandTextFault::None;
  }
  if (IsLadderName(text) || IsStatementListName(services.Library(), text)) return OperandTextFault::Instruction;
  return OperandTextFault::None;
}

bool WriteEditedOperand(LadderGrid& grid, const PageViewState& state, const std::wstring& typed, EditedOperand& edited) {
  const std::wstring text = WithoutBindingMarks(typed);
  edited = FindEditedOperand(grid, state.OperandEditor);
  if (edited.Element < 0) return false;
  const LadElement& element = grid.Elements[static_cast<std::size_t>(edited.Element)];
  // The module's IPv4 address is shown dotted: a dotted text is stored dotted, any other as typed
  // (a constant of the slot's type, 16#C0A80105, as where the whole element is typed).
  std::wstring stored = text;
  if (element.Name == kIpAddressElementName && edited.List == 1 && edited.Slot == 0) {
    std::wstring dotted;
    if (CanonicalIpv4Text(text, dotted)) stored = std::move(dotted);
  } else if (edited.Definition != nullptr) {
    stored = NormalizeLadderOperand(text, *edited.Definition, state);
  }
  EditedOperandOf(grid, edited).Text = std::move(stored);
  return true;
}

bool ApplyLadderOperandEdit(LadderGrid& grid, const PageViewState& state, const std::wstring& typed) {
  const std::wstring text = WithoutBindingMarks(typed);
  EditedOperand edited = FindEditedOperand(grid, state.OperandEditor);
  if (edited.Element < 0) return false;
  // The text the editor opened with: an operand held on its variable stays so.
  const std::wstring& was = EditedOperandOf(grid, edited).Text;
  if (HasOperandBinding(was) && text == ShownOperandText(was)) return false;
  if (FindOperandTextFault(text, edited.Definition, state) != OperandTextFault::None) return false;
  // The module's IPv4 address: a text neither dotted nor taken by the slot is never stored as
  // 255.255.255.255, also where the element's definition is not known.
  const LadElement& element = grid.Elements[static_cast<std::size_t>(edited.Element)];
  std::wstring dotted;
  if (element.Name == kIpAddressElementName && edited.List == 1 && edited.Slot == 0 && !CanonicalIpv4Text(text, dotted) &&
      (edited.Definition == nullptr || !SlotTakesWritten(text, *edited.Definition, state, true))) {
    return false;
  }
  // Written into a copy first: what the element does not take is not written at all.
  LadderGrid written = grid;
  if (!WriteEditedOperand(written, state, text, edited) || !WhyEditedOperandIsRefused(written, edited, state).empty()) {
    return false;
  }
  grid = std::move(written);
  UpdateLadderExtent(grid);
  return true;
}

const ElementOperand* FindLadderHitOperand(const LadderGrid& grid, const ProgramSearchHit& hit) {
  const int index = ElementIndexAtCell(grid, hit.Column, hit.Row, true);
  if (index < 0) return nullptr;
  const LadElement& element = grid.Elements[index];
  CheckLadElement(element);
  const std::vector<ElementOperand>* list = nullptr;
  int slot = -1;
  if (hit.IdIndex != -1) {
    list = &element.OperandId;
    slot = hit.IdIndex;
  } else if (hit.InIndex != -1) {
    list = &element.OperandIn;
    slot = hit.InIndex;
  } else if (hit.OutIndex != -1) {
    list = &element.OperandOut;
    slot = hit.OutIndex;
  }
  if (list == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= list->size()) return nullptr;
  return &(*list)[slot];
}

bool ReplaceLadderOperandText(LadderGrid& grid, const ProgramSearchHit& hit, const std::wstring& searchText,
                              const std::wstring& replacement) {
  // The grid is this function's own to change: so is the operand found in it.
  auto* operand = const_cast<ElementOperand*>(FindLadderHitOperand(grid, hit));
  if (operand == nullptr || !ReplaceShownOperand(operand->Text, searchText, replacement)) return false;
  UpdateLadderExtent(grid);
  return true;
}

namespace {

void ConvertLadderNetwork(int pageId, LadderGrid& grid, bool toSymbols) {
  const ProgramServices& services = CurrentProgramServices();
  for (LadElement& e : grid.Elements) {
    CheckLadElement(e);
    if (!e.InCell || e.Kind == kLadKindLine) continue;
    // Only a box can call a subroutine: the names of the others are their definitions' keywords.
    if (CallNameOf(e) != nullptr) {
      if (toSymbols) {
        services.ReplaceReferenceNameByPageName(e.Name);
      } else {
        services.ReplacePageNameByReferenceName(e.Name);
      }
    }
    ForEachOperandList(e, [&](std::vector<ElementOperand>& list) {
      for (ElementOperand& operand : list) {
        if (toSymbols) {
          services.LookupOperandSymbolPrefixed(operand.Text, pageId);
        } else {
          services.LookupSymbolNamePrefixed(operand.Text, pageId);
        }
      }
    });
  }
}

}  // namespace

void ConvertLadderNetworkToSymbols(int pageId, LadderGrid& grid) { ConvertLadderNetwork(pageId, grid, true); }

void ConvertLadderNetworkToAddresses(int pageId, LadderGrid& grid) { ConvertLadderNetwork(pageId, grid, false); }

}  // namespace Brenno
