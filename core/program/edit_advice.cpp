/*
 * Builds the bilingual advice the ladder and statement-list editors show when typed text, an
 * operand, a placement, a paste or a call box is refused. Each text is chosen by PickText or
 * CurrentLanguage. FindRefusedOperands is the core: it pairs an element's operands with its
 * definition's slots, narrows the slots as the whole instruction limits them, and checks each
 * operand in instruction order. ExplainRefusedElementText tries its cases in a fixed order, first
 * match winning: missing subroutine, too many operands, statement-list instruction, CALL, wrong
 * letter case, and finally a general refusal. Library, memory map, symbol and page-name lookups
 * all come from CurrentProgramServices.
 */
#include "core/program/edit_advice.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <optional>

#include "core/env/constant.h"
#include "core/env/data_type.h"
#include "core/env/exception_error.h"
#include "core/env/instruction_library.h"
#include "core/env/ip_address.h"
#include "core/env/number_text.h"
#include "core/env/language.h"
#include "core/env/memory_area_manager.h"
#include "core/env/operand_binding.h"
#include "core/env/operand_format.h"
#include "core/env/operand_slot.h"
#include "core/env/utilities.h"
#include "core/program/ladder_edit.h"
#include "core/program/ladder_geometry.h"
#include "core/program/operand_display.h"
#include "core/program/program_services.h"
#include "core/program/stl_line.h"
#include "core/program/subroutine_calls.h"

namespace Brenno {

namespace {

// The indent placed before an example line that the user can type as shown.
constexpr wchar_t kIndent[] = L"    ";

std::wstring Quoted(const std::wstring& text) {
  // English uses straight double quotes; Chinese uses the full-width opening and closing marks.
  return std::wstring(PickText(L"\"", L"“")) + text + PickText(L"\"", L"”");
}

// The name and the operand tokens of a line of instruction text, as the ladder parser cuts it.
struct TypedInstruction {
  std::wstring Name;
  // Filled by SplitWrittenIndexedName from the first token, next to the bare name.
  int Variant = 0;
  std::vector<std::wstring> Operands;
};

bool CutInstruction(const std::wstring& text, TypedInstruction& out) {
  // Everything from "//" on is a comment and is cut before tokenizing, so text that is blank or
  // comment-only yields no tokens and is not an instruction.
  const std::vector<std::wstring> tokens = TokenizeInstruction(text.substr(0, text.find(L"//")));
  if (tokens.empty()) return false;
  SplitWrittenIndexedName(out.Name, tokens.front(), out.Variant);
  // The first token is the name; every later token is an operand, whatever its count.
  out.Operands.assign(tokens.begin() + 1, tokens.end());
  return true;
}

std::wstring JoinOperands(const std::vector<std::wstring>& operands) {
  std::wstring text;
  JoinText(text, operands, L", ");
  return text;
}

// "NAME A, B" as the ladder cell takes it, quoted as a user types it.
std::wstring InstructionLine(const std::wstring& name, const std::vector<std::wstring>& operands) {
  // Example: "MOV_W" with {"VW0", "VW2"} gives "MOV_W VW0, VW2"; with no operands, the name alone.
  return operands.empty() ? name : name + L" " + JoinOperands(operands);
}

std::wstring Upper(std::wstring text) {
  // Upper-cases one wide character at a time. The case-insensitive comparisons below rely only on
  // this.
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

std::wstring SlotNames(const std::vector<const OperandDef*>& slots) {
  std::vector<std::wstring> names;
  for (const OperandDef* slot : slots) names.push_back(slot->Name);
  return JoinOperands(names);
}

// The lines that say how the typed operands miss the definition: their number, or each one
// that its slot does not take, with what the slot takes.
std::wstring OperandMisfits(const FunLadRecord& def, const std::vector<std::wstring>& operands,
                            const PageViewState& state) {
  const ProgramServices& services = CurrentProgramServices();
  const std::vector<const OperandDef*> slots = LadSlotsInTypedOrder(services.Library(), def);
  const std::wstring name = def.Name;
  // A wrong count is reported before any slot check, because operands cannot be paired with slots.
  // Example: two slots and three operands typed give the takes-two text with both slot names in
  // parentheses, then "; " and the typed-three text.
  if (operands.size() != slots.size()) {
    std::wstring text = TextTakesOperands(name, slots.size());
    if (!slots.empty()) text += L" (" + SlotNames(slots) + L")";
    return text + PickText(L"; ", L"；") + TextOperandsTyped(operands.size()) + PickText(L".", L"。");
  }
  std::wstring text;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Only operands their slot refuses add a line; the rest are skipped silently.
    if (SlotTakesWritten(operands[i], *slots[i], state)) continue;
    std::wstring takes;
    // If a slot cannot be described, its line simply lacks the "it takes" part instead of losing
    // the whole message.
    try {
      DescribeOperandSlot(takes, *slots[i], services.MemoryMap(), L", ");
    } catch (const ExceptionError&) {
      takes.clear();
    }
    // One misfit per line, separated by line breaks but with no trailing break.
    if (!text.empty()) text += L"\n";
    text += Quoted(operands[i]) + PickText(L" does not fit ", L" 不适合 ") + slots[i]->Name;
    if (!takes.empty()) text += PickText(L"; it takes: ", L"；它接受：") + takes;
    text += PickText(L".", L"。");
  }
  return text;
}

// The name of the first subroutine page that exists, as a call is typed ("SBR_0"); empty when
// the program has none.
std::wstring FirstSubroutineName(const InstructionLibrary& library) {
  const ProgramServices& services = CurrentProgramServices();
  // Subroutine definitions are taken as the last `SubroutineCount` entries of FunLadList. A
  // negative count is clamped to 0, and `min` keeps the start at 0 when the count exceeds the
  // list. Example: 50 entries and a count of 3 scan entries 47 to 49.
  const std::size_t count = static_cast<std::size_t>(std::max(library.SubroutineCount, 0));
  const std::size_t size = library.FunLadList.size();
  for (std::size_t i = size - std::min(count, size); i < size; ++i) {
    std::wstring name = library.FunLadList[i].Name;
    // The lookup rewrites `name` into the page name and succeeds only for a page that exists, so
    // the first existing page is returned as typed.
    if (services.ReplacePageAddressByName(name)) return name;
  }
  return {};
}

// A subroutine named by its address or its page name: its page name and address.
bool NamesSubroutine(const std::wstring& text, std::wstring& pageName, std::wstring& address) {
  const ProgramServices& services = CurrentProgramServices();
  std::wstring probe = text;
  // The text is tried as an address first, which is rewritten into its page name, and then as a
  // page name, which is rewritten into its address. A fresh copy is used each time, so a failed
  // first try cannot corrupt the second.
  if (services.ReplacePageAddressByName(probe)) {
    pageName = probe;
    address = text;
    return true;
  }
  probe = text;
  if (services.ReplacePageNameByAddress(probe)) {
    pageName = text;
    address = probe;
    return true;
  }
  return false;
}

std::wstring ExplainCall(const InstructionLibrary& library, const TypedInstruction& typed) {
  std::wstring pageName;
  std::wstring address;
  // True only when the first operand names an existing subroutine. Otherwise the advice gives the
  // first existing subroutine as an example.
  const bool named = !typed.Operands.empty() && NamesSubroutine(typed.Operands.front(), pageName, address);
  if (!named) {
    pageName = FirstSubroutineName(library);
    // With no subroutine at all, the advice is empty and the caller falls through to the later
    // cases.
    if (pageName.empty()) return {};
  }
  std::wstring text = Quoted(typed.Name) +
                      PickText(L" is no ladder element. A subroutine is called by its name alone",
                               L"不是梯形图元件。调用子程序只需输入它的名称");
  if (!named) text += PickText(L", for example", L"，例如");
  text += PickText(L":\n", L"：\n");
  std::vector<std::wstring> rest;
  // When a subroutine is named, the operands after it stay after it in the example line; an
  // invented example carries none.
  if (named) rest.assign(typed.Operands.begin() + 1, typed.Operands.end());
  text += kIndent + InstructionLine(pageName, rest);
  if (named) {
    text += L"\n";
    text += PickText(L"(its address ", L"（也可输入其地址 ") + address + PickText(L" is taken as well.)", L"。）");
  }
  return text;
}

// How a contact joined in parallel by the statement-list instruction `name` is drawn by hand: the
// contact (`contact`, its ladder text) below the one it joins, and a vertical line.
std::wstring ParallelByHand(const std::wstring& name, const std::wstring& contact) {
  // Shared by the statement-list refusal and by ExplainParallelNotPlaced, so both describe drawing
  // the contact and the vertical line in the same words.
  return Quoted(name) +
         PickText(L" is a statement-list instruction that joins its contact in parallel. In a ladder cell, "
                  L"type the contact\n",
                  L"是指令表指令，把其触点并联。在梯形图单元中，请把触点\n") +
         kIndent + contact +
         PickText(L"\ninto the cell below the contact it is in parallel with, then press V on that contact's "
                  L"cell: the vertical line on its right edge joins the two.",
                  L"\n键入到与其并联的触点下方的单元中，然后在那个触点的单元上按 V：其右边的竖直线把两者连接起来。");
}

std::wstring GeneralRefusal(const std::wstring& name) {
  return Quoted(name) +
         PickText(L" is no ladder element of this PLC type. A ladder cell takes the name of a ladder element "
                  L"followed by its operands, separated by commas; the project tree lists the elements under "
                  L"\"Instructions\".",
                  L"不是此 PLC 类型的梯形图元件。梯形图单元接受梯形图元件的名称及其后以逗号分隔的操作数；"
                  L"项目树的“指令”下列出了全部元件。");
}

}  // namespace

std::vector<RefusedOperand> FindRefusedOperands(const LadElement& element, const PageViewState& state,
                                                const ElementOperand* written) {
  // An element whose definition cannot be found yields no refusals at all, not one refusal per
  // operand.
  const FunLadRecord* def = LadElement::FindDefinition(element);
  if (def == nullptr) return {};
  const ProgramServices& services = CurrentProgramServices();
  const MemoryAreaManager& map = services.MemoryMap();
  // The operands with their slots, as the painter pairs them: list by list, the slots limited by
  // one another as the whole instruction limits them.
  struct Pair {
    const ElementOperand* operand;
    const OperandDef* slot;
    bool ipAddress;
  };
  std::vector<Pair> pairs;
  std::vector<const OperandDef*> slots;
  std::vector<std::wstring> writtenTexts;
  // Each definition list is paired with the element's list of the same role: Id, then In, then
  // Out.
  const std::pair<const std::vector<OperandDef>*, const std::vector<ElementOperand>*> lists[] = {
      {&def->OperandId, &element.OperandId}, {&def->OperandIn, &element.OperandIn}, {&def->OperandOut, &element.OperandOut}};
  for (const auto& [defined, operands] : lists) {
    // Pairing stops at the shorter of each pair of lists, so an operand beyond its definition's
    // slots is never checked here.
    for (std::size_t i = 0; i < defined->size() && i < operands->size(); ++i) {
      // Only the first In operand of the IP-address element is marked, so the slot check reads
      // that operand as an IP address.
      const bool ipAddress = operands == &element.OperandIn && i == 0 && element.Name == kIpAddressElementName;
      pairs.push_back({&(*operands)[i], &(*defined)[i], ipAddress});
      slots.push_back(&(*defined)[i]);
      writtenTexts.push_back((*operands)[i].Text);
    }
  }
  std::vector<OperandDef> limited;
  // `limited` holds one slot per pushed pair, in the same order, so index k rebinds each pair to
  // its narrowed slot. If the instruction cannot be narrowed, the definition's own slots stay.
  if (SlotsOfInstruction(slots, writtenTexts, state, limited)) {
    for (std::size_t k = 0; k < pairs.size(); ++k) pairs[k].slot = &limited[k];
  }
  std::vector<RefusedOperand> refused;
  // Instruction order can differ from list order, so each operand below is matched to its pair by
  // pointer.
  const std::vector<const ElementOperand*> order = LadElement::OperandsInInstructionOrder(element);
  // The operands as the instruction reads them, symbols replaced by their addresses.
  std::vector<std::wstring> texts;
  for (const ElementOperand* operand : order) {
    texts.push_back(operand->Text);
    // `texts` holds the symbol-resolved form used for the interrupt-routine and address
    // descriptions. The shown text is kept for the slot check and for naming what a symbol stands
    // for.
    services.LookupSymbolNamePrefixed(texts.back(), state.PageId);
  }
  // The context is built only when some operand actually needs it, so elements with nothing
  // refused pay nothing.
  std::optional<RefusalContext> context;  // made for the first operand refused
  // A contact or coil is named by the instruction typed for it (LD, =, LDW>=), which its drawn
  // name (blank for LD) does not always spell; a box by its name.
  const std::wstring& name = element.Kind == kLadKindBlock ? element.Name : def->Name;
  for (std::size_t index = 0; index < order.size(); ++index) {
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.operand == order[index]; });
    // An operand without a paired slot cannot be judged and is skipped.
    if (pair == pairs.end()) continue;
    // An operand just written empty by the user is still judged; other empty operands are left for
    // later typing and skipped.
    const bool writtenEmpty = pair->operand == written && pair->operand->Text.empty();
    if (IsEmptyOperand(*pair->operand) && !writtenEmpty) continue;
    const std::wstring& text = texts[index];
    const std::wstring& shown = pair->operand->Text;
    // The written-empty case skips this check, so an emptied operand is always reported.
    if (!writtenEmpty && SlotTakesWritten(shown, *pair->slot, state, pair->ipAddress)) continue;
    // A text naming an interrupt routine that the program lacks gets its own message; the general
    // description is not used.
    const int routine = NamedInterruptRoutine(map, *pair->slot, text);
    if (routine >= 0) {
      refused.push_back({order[index], DescribeMissingInterruptRoutine(name, *pair->slot, index, text, routine)});
      continue;
    }
    // Built from the definition and the resolved texts of all operands, once per call, and shared
    // by every refused operand.
    if (!context) context = LadRefusalContext(services.Library(), *def, texts);
    // A name says what it stands for, or that it stands for nothing.
    std::wstring said = services.DescribeRefusedName(name, *pair->slot, index, shown, state.PageId, *context);
    // Services describe symbolic names first; only when they have nothing to say is the operand
    // described as an address against the memory map.
    if (said.empty()) said = DescribeRefusedOperand(map, name, *pair->slot, index, text, *context);
    refused.push_back({order[index], std::move(said)});
  }
  return refused;
}

namespace {

// The operands of the element that its instruction does not take as written, each on a line of
// its own after a line break, as ExplainRefusedOperands lists them.
std::wstring RefusedOperandLines(const LadElement& element, const PageViewState& state) {
  std::wstring lines;
  // Each reason goes on a new line behind the indent, so a heading can be put directly in front of
  // the lines.
  for (const RefusedOperand& refused : FindRefusedOperands(element, state)) {
    lines += L"\n" + std::wstring(kIndent) + refused.Why;
  }
  return lines;
}

// The operands the instruction does not take under a heading; empty when there are none.
std::wstring RefusedOperandsUnder(const wchar_t* heading, const LadElement& element, const PageViewState& state) {
  const std::wstring lines = RefusedOperandLines(element, state);
  // No refusals means no heading either, so callers can test the result for emptiness.
  return lines.empty() ? std::wstring() : heading + lines;
}

}  // namespace

std::wstring ExplainRefusedOperands(const LadElement& element, const PageViewState& state) {
  return RefusedOperandsUnder(
      PickText(L"Placed, in red until corrected:", L"已放置，改正之前显示为红色："),
      element, state);
}

std::wstring DescribeRefusedOperands(const LadElement& element, const PageViewState& state) {
  // A call to a missing subroutine is reported instead of the box's operands, since there is no
  // definition to check them against.
  if (const int missing = MissingSubroutineOfBox(element); missing != -1) {
    return element.Name + PickText(L": ", L"：") + TextNoSubroutine(missing) +
           PickText(L" (deleted, or moved to another number). The program does not compile while this box calls it: "
                    L"delete the box, or type the call of a subroutine the project has.",
                    L"（已删除，或已改为其他编号）。此方框调用它时程序无法编译：请删除该方框，或输入项目中已有子程序的调用。");
  }
  return RefusedOperandsUnder(PickText(L"Its instruction does not take the operand(s) below as written; the program "
                                       L"does not compile until they are corrected:",
                                       L"指令不接受下列操作数的写法；改正之前程序无法编译："),
                              element, state);
}

std::wstring ExplainRefusedElementText(const std::wstring& text, const PageViewState& state) {
  TypedInstruction typed;
  // Text with no tokens, or text that parses as a ladder element, has nothing to explain, so the
  // result is empty.
  if (!CutInstruction(text, typed)) return {};
  if (LadElement element; ParseTypedElementText(text, element, state)) return {};
  const ProgramServices& services = CurrentProgramServices();
  const InstructionLibrary& library = services.Library();
  std::wstring name = typed.Name;
  // A typed page name becomes its address here, so the subroutine and definition lookups below
  // accept either form; the quotes still show what was typed.
  services.ReplacePageNameByAddress(name);

  // The call of a subroutine deleted, or moved to another number.
  if (const int missing = services.MissingCalledSubroutine(name); missing != -1) {
    return Quoted(typed.Name) + PickText(L": ", L"：") + TextNoSubroutine(missing) +
           PickText(L". Nothing was placed.", L"。未放置任何元件。");
  }

  if (const FunLadRecord* def = PickTypedLadDefinition(library, name, typed.Operands, state.PageId)) {
    // With no more operands than slots, this case says nothing; the refusal has another cause that
    // this path does not explain.
    if (typed.Operands.size() <= def->OperandCount()) return {};
    // More operands than the element has: nothing typed is dropped, the text is refused.
    const std::vector<const OperandDef*> slots = LadSlotsInTypedOrder(library, *def);
    return TextTakesOperands(typed.Name, slots.size()) +
           (slots.empty() ? std::wstring() : L" (" + SlotNames(slots) + L")") + PickText(L"; ", L"；") +
           TextOperandsTyped(typed.Operands.size()) + PickText(L":\n", L"：\n") + kIndent +
           JoinOperands(typed.Operands) + PickText(L".\n", L"。\n") +
           PickText(L"Nothing was placed.", L"未放置任何元件。");
  }

  // A statement-list instruction: the ladder element the conversion rules make of it.
  if (IsStatementListName(library, name)) {
    std::wstring ladName;
    std::vector<std::wstring> ladOperands;
    if (LadderCounterpart(library, name, typed.Operands, ladName, ladOperands)) {
      std::wstring shownName = ladName;
      // The ladder name is shown as a page name only in a symbolic view; the operand check below
      // still uses the address form `ladName`.
      if (state.Symbolic) services.ReplacePageAddressByName(shownName);
      std::wstring message;
      // Parallel joins cannot be typed as one element, so the advice explains drawing the contact
      // and vertical line instead of naming an element.
      if (StatementListJoin(library, name) == StlJoin::Parallel) {
        message = ParallelByHand(typed.Name, InstructionLine(shownName, ladOperands));
      } else {
        message = Quoted(typed.Name) +
                  PickText(L" is a statement-list instruction. In a ladder cell, type the ladder element ",
                           L"是指令表指令。在梯形图单元中请输入梯形图元件 ") +
                  shownName + PickText(L":\n", L"：\n") + kIndent + InstructionLine(shownName, ladOperands) +
                  PickText(L".", L"。");
      }
      // Appends any misfits of the suggested operands against the suggested element, so the user
      // is not pointed at an example that would be refused in turn.
      if (const FunLadRecord* def = PickTypedLadDefinition(library, ladName, ladOperands, state.PageId)) {
        const std::wstring misfits = OperandMisfits(*def, ladOperands, state);
        if (!misfits.empty()) message += L"\n" + misfits;
      }
      return message;
    }
    // A statement-list instruction with no counterpart ends the search here; the later case checks
    // are never reached.
    return Quoted(typed.Name) + PickText(L" is a statement-list instruction that has no ladder element of its own; "
                                         L"ladder draws it with contacts and lines.",
                                         L"是指令表指令，没有对应的梯形图元件；梯形图用触点和连线表示它。");
  }

  // A subroutine call written as statement lists of other systems write it.
  if (Upper(typed.Name) == L"CALL") {
    std::wstring message = ExplainCall(library, typed);
    if (!message.empty()) return message;
  }

  // The right name in another letter case.
  const std::wstring upper = Upper(name);
  // The first ladder definition that differs only in letter case is named, spelt as the library
  // spells it.
  for (const FunLadRecord& def : library.FunLadList) {
    if (Upper(def.Name) != upper) continue;
    return Quoted(typed.Name) + PickText(L" is no ladder element; names are written as the library writes them: ",
                                         L"不是梯形图元件；名称须按指令库的写法输入：") +
           def.Name + PickText(L".", L"。");
  }
  for (const FunStlRecord& def : library.FunStlList) {
    if (Upper(def.Name) != upper) continue;
    std::wstring ladName;
    std::vector<std::wstring> ladOperands;
    // The first statement-list match with no ladder counterpart stops the search, and the general
    // refusal follows.
    if (!LadderCounterpart(library, def.Name, typed.Operands, ladName, ladOperands)) break;
    return Quoted(typed.Name) + PickText(L" is no ladder element. In a ladder cell, type the ladder element ",
                                         L"不是梯形图元件。在梯形图单元中请输入梯形图元件 ") +
           ladName + PickText(L":\n", L"：\n") + kIndent + InstructionLine(ladName, ladOperands) + PickText(L".", L"。");
  }
  return GeneralRefusal(typed.Name);
}

namespace {

// A number of an address as a region of the memory map writes it: in the region's base, padded
// to its length.
std::wstring NumberText(int value, int base, int length) {
  std::wstring digits;
  // Example: value 3 in a region of base 10 and length 2 gives "03", padded with '0' on the left.
  FormatIntText(base, length, L'0', value, digits);
  return digits;
}

// The contact that passes power on every scan, as it is typed ("LD SM0.0"): the contact on the
// first bit the memory map gives a fixed meaning, when the contact takes that bit; empty when
// there is none.
std::wstring AlwaysOnContact(const PageViewState& state) {
  const ProgramServices& services = CurrentProgramServices();
  // A library without a load-contact name gives no hint.
  const std::wstring& contact = services.Library().LadFxNameLd;
  if (contact.empty()) return {};
  for (const MemoryRegion& region : services.MemoryMap().Regions) {
    for (const MemoryAccess& access : region.Accesses) {
      // Only bit-width accesses can be the operand of a contact.
      if (access.Width != kWidthBit) continue;
      for (const MemoryMarker& marker : access.Markers) {
        const bool byte = marker.BitBegin >= 0;
        // Only a marker spanning one unit qualifies: one byte, and also one bit when it carries a
        // bit range (BitBegin at or above 0).
        if (marker.End - marker.Begin != 1 || (byte && marker.BitEnd - marker.BitBegin != 1)) continue;
        // The address is the region name, the access name and the offset, plus "." and the bit
        // offset for a bit marker, each number padded as its region writes it.
        std::wstring address = region.Name + access.Name +
                               NumberText(marker.Begin, region.OffsetBase, region.OffsetLength);
        if (byte) address += L"." + NumberText(marker.BitBegin, region.BitOffsetBase, region.BitOffsetLength);
        const std::wstring typed = contact + L" " + address;
        LadElement element;
        // Only the first one-unit bit marker is tried. If its contact is refused, the result is
        // empty and no later marker is considered.
        if (ParseLadElementText(typed, element, state) && ExplainRefusedOperands(element, state).empty()) return typed;
        return {};
      }
    }
  }
  return {};
}

std::wstring NeedsContactBefore(const std::wstring& box) {
  return box + PickText(L" needs a contact before it: a box is never fed by the left rail itself.",
                        L" 前面需要一个触点：功能块不能直接由左母线驱动。");
}

// " (LD SM0.0 to run it on every scan)", or nothing.
std::wstring AlwaysOnHint(const PageViewState& state) {
  const std::wstring always = AlwaysOnContact(state);
  if (always.empty()) return {};
  return PickText(L" (", L"（每个扫描周期都执行时用 ") + always + PickText(L" to run it on every scan)", L"）");
}

}  // namespace

std::wstring ExplainRefusedPlacement(const LadElement& element, const PageViewState& state) {
  // Advises only for a cursor in the first column on a real row, and only for an element that
  // KeptOffTheRail names.
  if (state.CursorColumn != 0 || state.CursorRow < 0 || !KeptOffTheRail(element)) return {};
  return NeedsContactBefore(element.Name) +
         PickText(L" Type the contact first, then the box", L"请先键入触点，再键入功能块") + AlwaysOnHint(state) +
         PickText(L".", L"。");
}

std::wstring TextNoRoomFor(const LadElement& element, const PageViewState& state) {
  return DescribeLadElement(element, state) +
         PickText(L" is not placed: the elements around the cell leave it no room. Make room (Insert > Row or "
                  L"Insert > Column in the context menu), or click another cell.",
                  L" 未放置：单元周围的元件没有给它留出位置。请先腾出位置（右键菜单中的插入 > 行或插入 > 列），"
                  L"或单击其他单元。");
}

std::wstring TextCoilBeforeElement(const LadElement& coil, const LadElement& behind, int network,
                                   const PageViewState& state) {
  return DescribeLadElement(coil, state) + PickText(L" stands in front of the ", L" 位于 ") +
         DescribeLadElement(behind, state) +
         PickText(L": a coil ends its rung and feeds nothing behind it, so NETWORK ", L" 之前：线圈结束其梯级，"
                                                                               L"不驱动其后的任何元件，因此网络 ") +
         std::to_wstring(network) +
         PickText(L" does not compile until the coil stands last in its rung (delete what stands behind it, or type "
                  L"the coil at the end of the rung).",
                  L" 在线圈成为梯级的最后一个元件之前无法编译（请删除其后的元件，或在梯级末尾键入该线圈）。");
}

std::wstring DescribeLadElement(const LadElement& element, const PageViewState& state) {
  // A line element has no instruction text; InCell true means a horizontal line.
  if (element.Kind == kLadKindLine) {
    return element.InCell ? PickText(L"horizontal line", L"水平线") : PickText(L"vertical line", L"竖直线");
  }
  std::wstring text;
  if (LadElement::ToInstructionText(element, state, text)) {
    // The comment is removed, then trailing blanks, which an element without operands leaves after
    // its name.
    text.erase(std::min(text.find(L"//"), text.size()));
    text.erase(text.find_last_not_of(L' ') + 1);  // an element without operands
    // Quoted as typed: one blank after the name, not the two of the statement list's column.
    if (const std::size_t gap = text.find(L"  "); gap != std::wstring::npos) text.erase(gap, 1);
    return text;
  }
  // When the element cannot be written as instruction text, its name and operand texts are joined
  // in instruction order instead.
  std::vector<std::wstring> operands;
  for (const ElementOperand* operand : LadElement::OperandsInInstructionOrder(element)) operands.push_back(operand->Text);
  return InstructionLine(element.Name, operands);
}

std::wstring WhyEditedOperandIsRefused(const LadderGrid& grid, const EditedOperand& edited, const PageViewState& state) {
  // A negative Element means no operand of any element is being edited.
  if (edited.Element < 0) return {};
  const ElementOperand& operand = EditedOperandOf(grid, edited);
  const LadElement& element = grid.Elements[static_cast<std::size_t>(edited.Element)];
  // Passing the edited operand as `written` makes an emptied operand count as refused, so its
  // reason can be found.
  for (const RefusedOperand& refused : FindRefusedOperands(element, state, &operand)) {
    if (refused.Operand == &operand) return refused.Why;
  }
  return {};
}

std::wstring ExplainRefusedOperandText(const LadderGrid& grid, const std::wstring& text, const PageViewState& state) {
  EditedOperand edited = FindEditedOperand(grid, state.OperandEditor);
  if (edited.Element < 0) return {};
  const OperandTextFault fault = FindOperandTextFault(text, edited.Definition, state);
  // The text reads as one operand; what remains to check is whether writing it would be refused.
  if (fault == OperandTextFault::None) {
    // The text the operand shows, given back unchanged, writes nothing and is not refused.
    const std::wstring was = ShownOperandText(EditedOperandOf(grid, edited).Text);
    // Giving back the shown text unchanged writes nothing, so nothing is refused.
    if (WithoutBindingMarks(text) == was) return {};
    // The write is tried on a copy, so the caller's grid stays as it was whatever happens.
    LadderGrid written = grid;
    if (!WriteEditedOperand(written, state, text, edited)) return {};
    const std::wstring why = WhyEditedOperandIsRefused(written, edited, state);
    if (why.empty()) return {};
    // An operand that was empty is not quoted back, and one that held text says what it keeps.
    const std::wstring heading = IsEmptyOperandText(was)
                                     ? PickText(L"Not written:", L"未写入：")
                                     : PickText(L"Not written, the operand stays ", L"未写入，操作数仍为 ") + was +
                                           PickText(L":", L"：");
    return heading + L"\n" + kIndent + why;
  }
  std::wstring typed = WithoutBindingMarks(text);
  // Leading and trailing blanks and tabs are cut; text that is all blanks becomes empty.
  typed.erase(0, std::min(typed.find_first_not_of(L" \t"), typed.size()));
  typed.erase(typed.find_last_not_of(L" \t") + 1);
  const std::wstring nothing = PickText(L" Nothing was written.", L"未写入任何内容。");
  if (fault == OperandTextFault::Dropped) {
    // The text would lose characters if read as an address, so both the lost part and the address
    // alone are shown.
    const std::wstring address = NormalizeLadderOperand(typed, *edited.Definition, state);
    return Quoted(typed) + PickText(L" is no operand: read as an address, its ", L"不是操作数：作为地址读取时会丢掉其中的") +
           Quoted(CharactersNoAddressHolds(typed)) +
           PickText(L" would be left out. Write the address alone (", L"。请只写地址（") + address +
           PickText(L").", L"）。") + nothing;
  }
  const LadElement& element = grid.Elements[static_cast<std::size_t>(edited.Element)];
  const std::wstring takes = PickText(L"the operand editor writes one operand of ", L"操作数编辑框只写入 ") +
                             DescribeLadElement(element, state) +
                             PickText(L" (an address, a symbol or a constant).", L" 的一个操作数（地址、符号或常数）。");
  // An instruction, with its operands or alone, typed where an element's operand was open.
  TypedInstruction instruction;
  LadElement read;
  // True when the first word names a ladder or statement-list instruction, or the whole text
  // parses as an element. A name with operands is therefore still caught here.
  const bool names = CutInstruction(typed, instruction) &&
                     (IsLadderName(instruction.Name, true) ||
                      IsStatementListName(CurrentProgramServices().Library(), instruction.Name, true) ||
                      ParseTypedElementText(typed, read, state));
  // An instruction typed into the operand editor gets the advice to type it into a cell instead.
  if (fault == OperandTextFault::Instruction || names) {
    return Quoted(typed) + PickText(L" is an instruction, not an operand: ", L"是指令，不是操作数：") + takes +
           nothing +
           PickText(L" Type an element into an empty cell (Escape closes the operand editor).",
                    L"元件请键入到空单元中（按 Esc 关闭操作数编辑框）。");
  }
  // The only fault left is text that splits into several operands.
  return Quoted(typed) + PickText(L" is more than one operand, parted by blanks or commas: ",
                                  L"不止一个操作数（以空格或逗号分隔）：") +
         takes + nothing;
}

std::wstring PlacedLineText(bool vertical) {
  return vertical ? PickText(L"The vertical line", L"竖直线") : PickText(L"The horizontal line", L"水平线");
}

std::wstring TextNoNetworkBelow(int network) {
  return PickText(L"NETWORK ", L"网络 ") + std::to_wstring(network) +
         PickText(L" is the last network: Down closed its editor. What you type next starts a new line after its "
                  L"program; Insert > Network Below (context menu) adds a network.",
                  L" 是最后一个网络：下移键已关闭其编辑框。接下来键入的内容将在其程序之后另起一行；"
                  L"右键菜单“插入 > 网络于下方”可添加网络。");
}

std::wstring TextLineDeleted(bool vertical, int network) {
  // Chinese word order puts the network before the verb, so each language builds the whole
  // sentence for itself.
  if (CurrentLanguage() == kLanguageChinese) {
    return L"刚画的" + PlacedLineText(vertical) + L"已从网络 " + std::to_wstring(network) + L" 中删除（编辑 > 撤销可以恢复）。";
  }
  return PlacedLineText(vertical) + L" just drawn is deleted from NETWORK " + std::to_wstring(network) +
         L" (Edit > Undo brings it back).";
}

namespace {

// The names joined for a sentence: "a", "a and b", "a, b and c".
std::wstring ListedNames(const std::vector<std::wstring>& names) {
  std::wstring text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // " and " goes before the last name and a comma before every other. Example: three names give
    // "a, b and c".
    if (i > 0) text += i + 1 == names.size() ? PickText(L" and ", L" 和 ") : PickText(L", ", L"、");
    text += names[i];
  }
  return text;
}

}  // namespace

namespace {

void NoteForeign(std::vector<PastedForeign>& pasted, const std::wstring& text) {
  const OperandBinding binding = ReadOperandBinding(text);
  // Only operands whose binding marks them as foreign are noted; every other kind is ignored.
  if (binding.Kind != OperandBindingKind::Foreign) return;
  auto group = std::find_if(pasted.begin(), pasted.end(),
                            [&](const PastedForeign& found) { return found.Origin == binding.Origin; });
  // Groups are keyed by origin in the order first met, and Lacking is left empty here.
  if (group == pasted.end()) group = pasted.insert(pasted.end(), PastedForeign{binding.Origin, {}, {}});
  group->Shown.emplace_back(binding.Shown);
}

}  // namespace

std::vector<std::wstring> OperandTextsOf(const std::vector<Network>& networks) {
  std::vector<std::wstring> texts;
  for (const Network& network : networks) {
    ForEachOperandText(network, [&](const std::wstring& text) { texts.push_back(text); });
  }
  return texts;
}

std::vector<std::wstring> OperandTextsOf(const std::vector<LadElement>& elements) {
  std::vector<std::wstring> texts;
  for (const LadElement& element : elements) {
    for (const ElementOperand* operand : LadElement::OperandsInInstructionOrder(element)) {
      texts.push_back(operand->Text);
    }
  }
  return texts;
}

std::vector<PastedForeign> FindPastedForeign(const std::vector<Network>& networks) {
  return FindPastedForeign(OperandTextsOf(networks));
}

std::vector<PastedForeign> FindPastedForeign(const std::vector<std::wstring>& operands) {
  std::vector<PastedForeign> pasted;
  for (const std::wstring& text : operands) NoteForeign(pasted, text);
  return pasted;
}

std::vector<PastedForeign> FindPastedForeign(const std::vector<LadElement>& elements) {
  return FindPastedForeign(OperandTextsOf(elements));
}

namespace {

// Where operands pasted in red were copied, in the words of a message; in the English words "@"
// stands for "it" or "they".
struct ForeignOriginWords {
  ForeignOrigin Origin;
  const wchar_t* English;
  const wchar_t* Chinese;
};
// Messages describing where foreign operands were copied, keyed by origin. The "@" in an English
// text is replaced by "it" or "they" for the group's count; the Chinese texts carry no "@" and are
// used as they stand.
constexpr ForeignOriginWords kForeignOriginWords[] = {
    {ForeignOrigin::BeforeReopen, L"copied before the project was opened again, and what @ named is not known any more",
     L"在项目重新打开之前复制，其所指已无从得知"},
    {ForeignOrigin::AnotherProject, L"copied in another project, where @ named no variable that could be used",
     L"在另一项目中复制，在那里未指向可用的变量"},
    {ForeignOrigin::Unvouched, L"from a clipboard entry this workbench did not copy, which cannot tell what @ named",
     L"来自并非本工作台复制的剪贴板内容，无法得知其所指"},
    {ForeignOrigin::AnotherUnit, L"copied from another program unit, where @ named no variable that could be used",
     L"从另一程序单元复制，在那里未指向可用的变量"},
    {ForeignOrigin::AnotherWorkbench,
     L"copied from this project open in another workbench, and what @ named is not known here",
     L"从另一个工作台中打开的本项目复制，此处无从得知其所指"},
    {ForeignOrigin::Untracked,
     L"copied from a line whose characters' origins the statement-list editor lost, so that what @ named cannot be told",
     L"复制自语句表编辑器未能记住其字符来源的行，无法得知其所指"},
};

}  // namespace

namespace {

// A group of operands pasted as they showed, naming variables the unit pasted into does not have.
std::wstring TextPastedNoVariable(const PastedForeign& group) {
  // `one` picks the singular forms; `project` chooses between the two origins this text is written
  // for.
  const bool one = group.Shown.size() == 1;
  const bool project = group.Origin == ForeignOrigin::AnotherProject;
  if (CurrentLanguage() == kLanguageChinese) {
    return L"粘贴的 " + std::to_wstring(group.Shown.size()) + L" 个操作数显示为红色（" + ListedNames(group.Shown) + L"）：" +
           (project ? L"在另一项目中复制，在那里" : L"从另一程序单元复制，在那里") + (one ? L"它" : L"它们") +
           (project ? L"指向其程序单元的变量；" : L"指向该单元的变量；") + group.Lacking +
           (one ? L" 没有这个名称的变量。请在其变量表中添加，或重新写入该操作数。"
                : L" 没有这些名称的变量。请在其变量表中添加，或重新写入这些操作数。");
  }
  return L"Pasted in red, " + std::to_wstring(group.Shown.size()) + (one ? L" operand (" : L" operands (") +
         ListedNames(group.Shown) + L"): " + (project ? L"copied in another project" : L"copied from another program unit") +
         (one ? L", where it named a variable of " : L", where they named variables of ") +
         (project ? L"its program unit; " : L"that unit; ") + group.Lacking +
         (one ? L" has no variable of that name. Add one to its variable table, or write the operand again."
              : L" has no variables of those names. Add them to its variable table, or write the operands again.");
}

}  // namespace

std::wstring TextPastedForeign(const std::vector<PastedForeign>& pasted) {
  std::wstring text;
  const bool chinese = CurrentLanguage() == kLanguageChinese;
  for (const PastedForeign& group : pasted) {
    // A group that names its missing-variable holder gets the no-variable text, or nothing when it
    // shows no operand.
    if (!group.Lacking.empty()) {
      // English sentences are parted by a blank; Chinese sentences follow each other directly.
      if (!group.Shown.empty()) text += (text.empty() || chinese ? L"" : L" ") + TextPastedNoVariable(group);
      continue;
    }
    const bool one = group.Shown.size() == 1;
    const auto words = std::find_if(std::begin(kForeignOriginWords), std::end(kForeignOriginWords),
                                    [&](const ForeignOriginWords& w) { return w.Origin == group.Origin; });
    // An origin with no entry in the table adds no sentence.
    if (words == std::end(kForeignOriginWords)) continue;
    std::wstring where = chinese ? words->Chinese : words->English;
    // Only the first "@" is replaced, which is all each English entry holds.
    if (const std::size_t at = where.find(L'@'); at != std::wstring::npos) where.replace(at, 1, one ? L"it" : L"they");
    if (chinese) {
      text += L"粘贴的 " + std::to_wstring(group.Shown.size()) + L" 个操作数显示为红色（" + ListedNames(group.Shown) +
              L"）：" + where + L"；请重新写入。";
    } else {
      text += std::wstring(text.empty() ? L"" : L" ") + L"Pasted in red, " + std::to_wstring(group.Shown.size()) +
              (one ? L" operand (" : L" operands (") + ListedNames(group.Shown) + L"): " + where + L"; write " +
              (one ? L"it" : L"them") + L" again.";
    }
  }
  return text;
}

std::wstring TextPastedForeign(std::vector<PastedForeign> pasted, PastedForeign unnamed) {
  // The extra group is appended last, so its sentence comes after those of the named groups.
  pasted.push_back(std::move(unnamed));
  return TextPastedForeign(pasted);
}

std::wstring TextReplaced(int network, const std::vector<std::wstring>& gone) {
  const bool one = gone.size() == 1;
  return PickText(L"Replaced in NETWORK ", L"已替换网络 ") + std::to_wstring(network) + PickText(L": ", L" 中的 ") +
         ListedNames(gone) +
         PickText(one ? L" (Edit > Undo brings it back)." : L" (Edit > Undo brings them back, one step each).",
                  one ? L"（编辑 > 撤销可以恢复）。" : L"（编辑 > 撤销可以逐步恢复）。");
}

std::wstring TextNotPlacedBeside(const std::wstring& placed, int network, const std::vector<LadElement>& beside,
                                 const PageViewState& state) {
  std::vector<std::wstring> names;
  for (const LadElement& element : beside) names.push_back(DescribeLadElement(element, state));
  return placed + PickText(L" is not placed: it would remove from NETWORK ", L" 未放置：它将删除网络 ") +
         std::to_wstring(network) + PickText(L" what stands beside the cell: ", L" 中单元旁边的 ") + ListedNames(names) +
         PickText(L". Delete that first, make room (Insert > Row or Insert > Column in the context menu), or click "
                  L"another cell.",
                  L"。请先删除它、腾出位置（右键菜单中的插入 > 行或插入 > 列），或单击其他单元。");
}

RefusedTextReturn ReturnOnRefusedText(const std::wstring& refused, bool operandEditor) {
  // In the operand editor, Return always writes the corrected text, so no instruction analysis is
  // needed.
  if (operandEditor) return RefusedTextReturn::Writes;
  // A statement-list instruction without a ladder element of its own (ALD, LPS) is never placed,
  // whatever is corrected; one with an element (MOVW: MOV_W) is corrected as a misspelt name is.
  TypedInstruction typed;
  const InstructionLibrary& library = CurrentProgramServices().Library();
  // Text that does not cut into an instruction, that is a ladder name, or that is no
  // statement-list name is placed once corrected.
  if (!CutInstruction(refused, typed) || IsLadderName(typed.Name, true) || !IsStatementListName(library, typed.Name)) {
    return RefusedTextReturn::Places;
  }
  std::wstring ladName;
  std::vector<std::wstring> ladOperands;
  // A statement-list instruction with a ladder counterpart is placed once corrected; one without
  // is never placed.
  return LadderCounterpart(library, typed.Name, typed.Operands, ladName, ladOperands) ? RefusedTextReturn::Places
                                                                                     : RefusedTextReturn::Never;
}

std::wstring TextTypedWhileRefused(const std::vector<std::wstring>& typed, const std::wstring& refused,
                                   RefusedTextReturn how) {
  std::wstring quoted;
  for (const std::wstring& text : typed) {
    if (!quoted.empty()) quoted += PickText(L", ", L"、");
    quoted += Quoted(text);
  }
  if (CurrentLanguage() == kLanguageChinese) {
    const wchar_t* const done = how == RefusedTextReturn::Never  ? L"放弃（Esc、退格键清除、单击别处）或改写为元件（回车放置）"
                                : how == RefusedTextReturn::Writes ? L"改正（回车写入）或放弃（Esc、退格键清除、单击别处）"
                                                                   : L"改正（回车放置）或放弃（Esc、退格键清除、单击别处）";
    // In Chinese the typed texts lead the sentence and the refused text is quoted only when it is
    // not empty.
    return quoted + L"等待输入：被拒绝的文本" + (refused.empty() ? std::wstring() : Quoted(refused)) + done +
           L"之后，将按键入的顺序放入。";
  }
  const bool one = typed.size() == 1;
  const wchar_t* const done =
      how == RefusedTextReturn::Never
          ? L" is given up (Escape, Backspace clearing it, a click elsewhere) or typed over with an element (Return "
            L"places that)."
      : how == RefusedTextReturn::Writes
          ? L" is corrected (Return writes it) or given up (Escape, Backspace clearing it, a click elsewhere)."
          : L" is corrected (Return places it) or given up (Escape, Backspace clearing it, a click elsewhere).";
  // Singular and plural change both the verb and whether "in order" is said.
  return quoted + (one ? L" waits: it goes in" : L" wait: they go in, in order,") + L" as typed once the refused text" +
         (refused.empty() ? std::wstring() : L" " + Quoted(refused)) + done;
}

std::wstring TextNoBranchFor(const std::wstring& coil, const std::wstring& ended) {
  return coil + PickText(L" is not placed: the rung ended at ", L" 未放置：梯级在 ") + ended +
         PickText(L", and no row below it has room for a branch. Make room (Insert > Row in the context menu), or "
                  L"click the cell where it goes.",
                  L" 处结束，其下方没有可放置分支的行。请先腾出位置（右键菜单中的插入 > 行），或单击要放置它的单元。");
}

std::wstring ExplainParallelNotPlaced(const std::wstring& text, const PageViewState& state) {
  TypedInstruction typed;
  LadElement contact;
  if (!CutInstruction(text, typed) || !ParseTypedElementText(text, contact, state)) return {};
  return Quoted(text) +
         PickText(L" is not placed: a contact joined in parallel goes below the contacts that stand in a row from the "
                  L"left rail up to the cursor, and here there are none, or no row below them has room. ",
                  L" 未放置：并联的触点放在从左母线到光标处连成一行的触点下方，而此处没有这样的触点，或其下方没有空行。") +
         ParallelByHand(typed.Name, DescribeLadElement(contact, state));
}

std::wstring TextPlaceNeedsLadderPage() {
  return PickText(L"Instructions are placed into a ladder page; this page is shown as statement list "
                  L"(View > LAD shows it as ladder).",
                  L"指令只能放入梯形图页面；此页面以指令表显示（视图 > LAD 以梯形图显示）。");
}

std::wstring TextModeNeedsNetworks() {
  return PickText(L"Text Mode copies and pastes whole networks: select them first by a click on a network's title "
                  L"(Shift+click for more); a paste goes before the first one selected.",
                  L"文本模式复制和粘贴整个网络：请先单击网络标题选中网络（按住 Shift 单击可选多个）；粘贴的内容放在所选的第一个网络之前。");
}

std::wstring TextPlaceNeedsCell() {
  return PickText(L"Click the cell of a ladder network where the instruction goes, then insert it.",
                  L"请先单击梯形图网络中要放置指令的单元，然后再插入。");
}

std::wstring TextNothingToDelete() {
  return PickText(L"Nothing deleted: click an element to delete it, or the title of a network (NETWORK n) to delete "
                  L"the network.",
                  L"未删除任何内容：请单击要删除的元件，或单击网络的标题（网络 n）以删除该网络。");
}

std::wstring TextTypingNeedsCell() {
  return PickText(L"Nothing typed: click the cell of a ladder network where the instruction goes, then type it.",
                  L"未输入：请先单击梯形图网络中要放置指令的单元，然后再键入。");
}

std::wstring TextTypedCharacterStartsNothing(wchar_t ch) {
  return PickText(L"Nothing typed: \"", L"未输入：\"") + std::wstring(1, ch) +
         PickText(L"\" begins no instruction; an instruction typed into a ladder cell begins with a letter or "
                  L"one of = < > + - * /.",
                  L"\" 不是指令的开头；在梯形图单元中键入的指令以字母或 = < > + - * / 之一开头。");
}

std::wstring TextTypingNeedsNetwork() {
  return PickText(L"Nothing typed: click one network (its title or its box), then type its statement list.",
                  L"未输入：请先单击一个网络（其标题或方框），然后再键入指令表。");
}

std::wstring TextTypingNeedsLadderView(int network) {
  return PickText(L"Nothing typed: NETWORK ", L"未输入：网络 ") + std::to_wstring(network) +
         PickText(L" has no statement-list form; View > LAD shows it as ladder to edit it.",
                  L" 没有指令表形式；请用视图 > LAD 以梯形图显示并编辑。");
}

std::wstring TextNetworkNeedsStlView(int network) {
  return PickText(L"NETWORK ", L"网络 ") + std::to_wstring(network) +
         PickText(L" is statement list that has no ladder form; View > STL shows it as statement list to edit it.",
                  L" 是没有梯形图形式的指令表；请用视图 > STL 以指令表显示并编辑。");
}

std::wstring TextTypingNeedsStlView(int network) {
  return PickText(L"Nothing typed: ", L"未输入：") + TextNetworkNeedsStlView(network);
}

std::wstring TextPageNotEditable(bool locked) {
  if (locked) {
    return PickText(L"Nothing typed: this subroutine is protected by a password (Show Context in its menu opens it).",
                    L"未输入：此子程序受密码保护（其菜单中的“显示内容”可以打开）。");
  }
  return PickText(L"Nothing typed: the program is edited only while offline (Debug > Disconnect, or wait for the "
                  L"transfer to end).",
                  L"未输入：程序只能在脱机时编辑（调试 > 离线，或等待传送结束）。");
}

std::wstring TextWithNotEntered(const std::wstring& reason, const std::vector<std::wstring>& typed) {
  std::wstring quoted;
  // The first typed text gets no separator, and each later one is preceded by the language's
  // comma.
  for (const std::wstring& text : typed) quoted += (quoted.empty() ? L"" : PickText(L", ", L"、")) + Quoted(text);
  return reason + PickText(L" Not entered: ", L"未输入的文本：") + quoted + PickText(L".", L"。");
}

std::wstring TextReturnNeedsElement() {
  return PickText(L"Nothing to write: click an element of a ladder network, then press Return to write its operands.",
                  L"没有可写的操作数：请先单击梯形图网络中的元件，再按回车键写入其操作数。");
}

std::wstring TextElementTakesNoOperands(const LadElement& element, const PageViewState& state) {
  // A line has no name of its own, so it is described as horizontal or vertical.
  const std::wstring name = element.Kind == kLadKindLine ? DescribeLadElement(element, state) : element.Name;
  return PickText(L"Nothing to write: ", L"没有可写的操作数：") + name +
         PickText(L" takes no operands.", L" 没有操作数。");
}

std::wstring TextCallBoxKept(const CallBoxKept& kept) {
  const std::wstring& call = kept.Box.Name;
  // The causes are checked in a fixed order: missing subroutine, refused operands, no room for new
  // pins, then orphaned operands.
  if (kept.MissingSubroutine != -1) {
    return call + PickText(L"'s box stays as it is: ", L" 的方框保持不变：") + TextNoSubroutine(kept.MissingSubroutine) +
           PickText(L". Delete the box, or type the call of a subroutine the project has.",
                    L"。请删除该方框，或输入项目中已有子程序的调用。");
  }
  if (!kept.Refused.empty()) {
    const bool several = kept.Refused.size() > 1;
    std::wstring held;
    std::wstring types;
    // Each refused operand adds its pin and text to the held list, and its pin and data type to
    // the types list.
    for (const RefusedCallOperand& refused : kept.Refused) {
      const std::wstring type = DataTypeTableName(refused.Type);
      const std::wstring pin = ShownOperandText(refused.Operand.Name);
      held += (held.empty() ? L"" : L", ") + pin + L" " + ShownOperandText(refused.Operand.Text);
      types += (types.empty() ? L"" : PickText(L", ", L"、")) + pin + PickText(L" (", L"（") + type +
               PickText(L")", L"）");
    }
    return call + PickText(L"'s box stays as it is: it holds ", L" 的方框保持不变：其中有 ") + held +
           PickText(several ? L", which the data types of " : L", which the data type of ", L"，") + types +
           PickText(several ? L" do not take. Click an operand and write one it takes."
                            : L" does not take. Click the operand and write one it takes.",
                    L"的数据类型不接受。请单击该操作数并写入它接受的操作数。");
  }
  // Nothing refused and nothing orphaned leaves only a lack of room for the new pins.
  if (kept.Orphans.empty()) {
    return call + PickText(L" has new operands, but the pins they need have no room beside the elements below or "
                           L"left of its box. Make room (Insert > Row in the context menu, or move those elements), "
                           L"then press Return again.",
                           L" 有了新的操作数，但其方框下方或左侧的元件使新引脚没有位置。请先腾出位置（右键菜单中的"
                           L"插入 > 行，或移开这些元件），再按回车键。");
  }
  std::wstring held;
  std::wstring names;
  std::wstring unusable;  // variables the subroutine still has, without a usable name or address
  for (const ElementOperand& operand : kept.Orphans) {
    const std::wstring pin = ShownOperandText(operand.Name);
    held += (held.empty() ? L"" : L", ") + pin + L" " + ShownOperandText(operand.Text);
    // Orphans whose pin name carries a binding still belong to a variable the subroutine has; the
    // others name variables it lost.
    std::wstring& list = HasOperandBinding(operand.Name) ? unusable : names;
    list += (list.empty() ? L"" : L", ") + pin;
  }
  const std::wstring stays = call + PickText(L"'s box stays as it is: it holds ", L" 的方框保持不变：其中有 ") + held;
  // Every orphan is still bound, so only the variable table needs mending.
  if (names.empty()) {
    if (CurrentLanguage() == kLanguageChinese) {
      return stays + L"，而 " + call + L" 的变量 " + unusable + L" 当前没有有效的名称或没有存储空间。请在 " + call +
             L" 的变量表中修正，然后再按回车键。";
    }
    return stays + L", and the variable " + unusable + L" of " + call +
           L" has no valid name or no room now. Mend it in the variable table of " + call + L", then press Return again.";
  }
  return stays + PickText(L", and ", L"，而 ") + call + PickText(L" has no variable ", L" 已没有变量 ") + names +
         PickText(L" any more. Give the variable back to ", L"。请在 ") + call +
         PickText(L", or delete the box and type the call again.", L" 中恢复该变量，或删除方框后重新输入调用。");
}

namespace {

// The names of the operands of an element's or of a definition's lists, in order, as they show.
template <class Lists>
std::vector<std::wstring> OperandNames(const Lists& lists) {
  std::vector<std::wstring> names;
  for (const auto* list : lists) {
    for (const auto& operand : *list) names.push_back(ShownOperandText(operand.Name));
  }
  return names;
}

// The names of `from` that `other` does not hold, in the order of `from`, joined for a message.
std::wstring NamesNotIn(const std::vector<std::wstring>& from, const std::vector<std::wstring>& other) {
  std::wstring text;
  for (const std::wstring& name : from) {
    if (std::find(other.begin(), other.end(), name) != other.end()) continue;
    text += (text.empty() ? L"" : PickText(L", ", L"、")) + name;
  }
  return text;
}

}  // namespace

std::wstring DescribeCallBoxOutOfStep(const LadderGrid& grid, const LadElement& box, const PageViewState& state) {
  // A box calling a missing subroutine is described elsewhere, and a box in step with its
  // subroutine has nothing to describe.
  if (MissingSubroutineOfBox(box) != -1) return {};
  const FunLadRecord* def = OutOfStepCallDefinition(box);
  if (def == nullptr) return {};
  const std::vector<std::wstring> pins = OperandNames(std::array{&box.OperandId, &box.OperandIn, &box.OperandOut});
  const std::vector<std::wstring> variables =
      OperandNames(std::array{&def->OperandId, &def->OperandIn, &def->OperandOut});
  const std::wstring& call = box.Name;
  std::wstring differences;
  const auto add = [&](const std::wstring& part) {
    differences += (differences.empty() ? L"" : PickText(L"; ", L"；")) + part;
  };
  // Variable names that have no pin of the same name on the box.
  if (const std::wstring lacking = NamesNotIn(variables, pins); !lacking.empty()) {
    add(PickText(L"it has no pin for ", L"没有 ") + lacking + PickText(L"", L" 的引脚"));
  }
  // A pin held on a variable the subroutine still has, without a usable name or room now
  // (operand_binding.h), is no pin of a variable it no longer has.
  std::vector<std::wstring> held;
  std::wstring unusable;
  for (const auto* list : {&box.OperandId, &box.OperandIn, &box.OperandOut}) {
    for (const ElementOperand& operand : *list) {
      // Pins with a binding keep their variable even without a usable name, so they are collected
      // apart.
      if (!HasOperandBinding(operand.Name)) continue;
      held.push_back(ShownOperandText(operand.Name));
      unusable += (unusable.empty() ? L"" : PickText(L", ", L"、")) + held.back();
    }
  }
  std::vector<std::wstring> named;
  for (const std::wstring& pin : pins) {
    if (std::find(held.begin(), held.end(), pin) == held.end()) named.push_back(pin);
  }
  // Only unbound pins are compared with the variables, so a held pin is never reported as a pin of
  // a lost variable.
  if (const std::wstring extra = NamesNotIn(named, variables); !extra.empty()) {
    add(PickText(L"it has the pin(s) ", L"有引脚 ") + extra + PickText(L" for variables ", L"，而 ") + call +
        PickText(L" no longer has", L" 已没有这些变量"));
  }
  if (!unusable.empty()) {
    if (CurrentLanguage() == kLanguageChinese) {
      add(unusable + L" 是 " + call + L" 的变量，但当前没有有效的名称或没有存储空间；请在 " + call + L" 的变量表中修正");
    } else {
      add(L"the variable(s) " + unusable + L" of " + call +
          L" have no valid name or no room now; mend them in the variable table of " + call);
    }
  }
  // When no name differs, the pins and variables hold the same names, and only their arrangement
  // is out of step.
  if (differences.empty()) {
    add(PickText(L"its pins stand otherwise than ", L"其引脚的排列与 ") + call +
        PickText(L"'s variables", L" 的变量不同"));
  }
  std::wstring text = call + PickText(L"'s box does not match ", L" 的方框与 ") + call +
                      PickText(L"'s variables: ", L" 的变量不一致：") + differences;
  // What Return on the box does, tried on a copy of the network.
  LadderGrid trial = grid;
  PageViewState only = state;
  only.SelectedCells = {SelectedCell{box.Column, box.Row, true}};
  std::vector<CallBoxKept> kept;
  if (FitCallBoxesToSubroutines(trial, only, kept)) {
    return text + PickText(L". Click the box and press Return: it takes ", L"。请单击该方框并按回车键：方框将采用 ") + call +
           PickText(L"'s pins, and each operand written stays with the pin of its name.",
                    L" 的引脚，已写入的操作数保留在同名引脚上。");
  }
  // A failed trial that reports no kept box adds nothing after the differences.
  if (kept.empty()) return text + PickText(L".", L"。");
  return text + PickText(L". Return on the box does not mend it: ", L"。在方框上按回车键无法修正：") +
         TextCallBoxKept(kept.front());
}

namespace {

// The statement-list mnemonic that joins the ladder contact of that name in series ("A" for
// "LD"); empty when there is none.
std::wstring SeriesMnemonicOf(const std::wstring& contact) {
  const InstructionLibrary& library = CurrentProgramServices().Library();
  for (const FunStlRecord& def : library.FunStlList) {
    if (StatementListJoin(library, def.Name) != StlJoin::Series) continue;
    std::wstring ladName;
    std::vector<std::wstring> ladOperands;
    // A placeholder operand "?" is enough to learn the counterpart's name; only series-joining
    // mnemonics are tried, and the first whose counterpart is this contact wins.
    if (LadderCounterpart(library, def.Name, {L"?"}, ladName, ladOperands) && ladName == contact) return def.Name;
  }
  return {};
}

}  // namespace

std::wstring TextRungEndsAtBox(const std::wstring& box, bool branches) {
  const std::wstring ends = box + PickText(L" gives no power flow out: the rung ends at its box. ",
                                           L" 没有能流输出：梯级在其方框处结束。");
  if (branches) {
    const InstructionLibrary& library = CurrentProgramServices().Library();
    const std::wstring& load = library.LadFxNameLd;
    const std::wstring& loadNot = library.LadFxNameLdi;
    const std::wstring series = SeriesMnemonicOf(load);
    const std::wstring seriesNot = SeriesMnemonicOf(loadNot);
    // If any of the four names is missing, the advice says only where the next element goes.
    if (load.empty() || loadNot.empty() || series.empty() || seriesNot.empty()) {
      return ends + PickText(L"What is typed next goes below it, on a branch fed by the power flow that feeds the box.",
                             L"接下来键入的元件放在其下方的分支上，由驱动该方框的能流驱动。");
    }
    const std::wstring either = PickText(L" or ", L" 或 ");
    return ends + PickText(L"A contact typed with ", L"用 ") + load + either + loadNot +
           PickText(L" starts the next rung; one typed with ", L" 键入的触点开始下一个梯级；用 ") + series + either +
           seriesNot +
           PickText(L", a coil or a box goes below it, on a branch fed by the power flow that feeds the box.",
                    L" 键入的触点、线圈或功能块放在其下方的分支上，由驱动该方框的能流驱动。");
  }
  return ends + PickText(L"The cursor stays on it: a contact or a box typed next starts the next rung.",
                         L"光标留在方框上：接下来键入的触点或功能块开始下一个梯级。");
}

std::wstring TextStartsNextRung(const std::wstring& ended, const std::wstring& placed, int network, bool inserted) {
  const std::wstring number = std::to_wstring(network);
  const std::wstring above = std::to_wstring(network - 1);
  std::wstring where = PickText(L"NETWORK ", L"网络 ") + number;
  // An inserted network is described as lying below the network numbered one less.
  if (inserted) {
    where = PickText((where + L", inserted below NETWORK " + above).c_str(),
                     (L"在网络 " + above + L" 下方插入的" + where).c_str());
  }
  return PickText(L"The rung ended at ", L"梯级在 ") + ended + PickText(L": ", L" 处结束：") + placed +
         PickText(L" starts the next rung, in ", L" 开始下一个梯级，位于") + where + PickText(L".", L"。");
}

std::wstring TextStandsAloneAtRail(const std::wstring& name) {
  return name + PickText(L" is not placed: it stands alone at the left rail, in a network of its own. Type it after "
                         L"the coil or box that ends a rung, or into the first cell of an empty network.",
                         L" 未放置：它单独接在左母线上，自成一个网络。请在结束梯级的线圈或功能块之后键入，"
                         L"或键入到空网络的第一个单元中。");
}

std::wstring TextBoxWaitsForContact(const std::wstring& box, const PageViewState& state) {
  return NeedsContactBefore(box) +
         PickText(L" The cursor waits in the first cell of the rung for that contact", L"光标停在梯级的第一个单元中等待该触点") +
         AlwaysOnHint(state) + PickText(L".", L"。");
}

std::wstring TextInputsNeedContacts(const std::wstring& box, const std::vector<std::wstring>& inputs, bool atRail) {
  std::wstring names;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (i > 0) names += i + 1 == inputs.size() ? PickText(L" and ", L" 和 ") : PickText(L", ", L"、");
    names += inputs[i];
  }
  const bool one = inputs.size() == 1;
  std::wstring text = box + PickText(one ? L"'s input " : L"'s inputs ", L" 的输入 ") + names +
                      PickText(one ? L" needs a contact of its own: " : L" each need a contact of their own: ",
                               one ? L" 需要自己的触点：" : L" 各自需要自己的触点：");
  if (atRail) {
    return text + PickText(L"click the cell in front of it, at the left rail, and type the contact there.",
                           L"请单击其前面（左母线处）的单元，并在那里键入触点。");
  }
  return text + PickText(L"type the contact into the first cell of its row, then a horizontal line (H) into each cell "
                         L"from there on to the box.",
                         L"请在其所在行的第一个单元中键入触点，然后在从那里到功能块之间的每个单元中画一条水平线（H）。");
}

std::wstring DescribeBoxesWithoutContacts(const LadderGrid& grid, const PageViewState& state) {
  std::wstring lines;
  for (const LadElement& box : grid.Elements) {
    // A box waiting for its rail contact gets that line alone; its inputs are not checked as well.
    if (WaitsForContactAtRail(grid, box)) {
      lines += L"\r\n  " + NeedsContactBefore(box.Name) +
               PickText(L" Type the contact into the cell at the left rail in front of it", L"请在其前面左母线处的单元中键入触点") +
               AlwaysOnHint(state) + PickText(L".", L"。");
      continue;
    }
    std::vector<std::wstring> inputs;
    // Each unfed power-input slot is matched to the pins on that slot, whose names go into the
    // message.
    for (const int slot : UnfedPowerInputs(grid, box)) {
      for (const ElementPin& pin : box.PowerIn) {
        if (pin.Slot == slot) inputs.push_back(pin.Name);
      }
    }
    // A box in column 1 has only the rail cell in front of it, so the advice names that cell.
    if (!inputs.empty()) lines += L"\r\n  " + TextInputsNeedContacts(box.Name, inputs, box.Column == 1);
  }
  return lines;
}

std::wstring OneLine(const std::wstring& text) {
  // A full-width mark of Chinese text ("：", "，", "。") holds its own space.
  const auto spaced = [](wchar_t c) { return c == L' ' || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF65); };
  std::wstring line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\n' && text[i] != L'\r') {
      line += text[i];
      continue;
    }
    while (i + 1 < text.size() && (text[i + 1] == L' ' || text[i + 1] == L'\n' || text[i + 1] == L'\r')) ++i;
    if (!line.empty() && !spaced(line.back())) line += L' ';
  }
  return line;
}

bool ReadsAsStatementList(const std::vector<std::wstring>& lines, const PageViewState& state) {
  bool any = false;
  for (const std::wstring& line : lines) {
    const std::wstring code = line.substr(0, line.find(L"//"));
    // A line with no code besides blanks, tabs and commas is skipped when it is blank, and makes
    // the whole text a comment when it holds a comment.
    if (code.find_first_not_of(L" \t,") == std::wstring::npos) {
      if (line.find(L"//") == std::wstring::npos) continue;  // a blank line
      return false;                                          // a line that is only a comment
    }
    StlLine parsed;
    if (!ParseStlLine(line, parsed, state)) return false;
    any = true;
  }
  // At least one line must parse; text with no code lines does not read as statement list.
  return any;
}

std::wstring TextCommentMovedToProgram(int network) {
  return PickText(L"The lines typed into the comment of NETWORK ", L"在网络 ") + std::to_wstring(network) +
         PickText(L" read as statement list: they went into its program, under the comment. Edit > Undo keeps them as "
                  L"the comment.",
                  L" 的注释中键入的行是指令表：已移入其程序（注释下方）。编辑 > 撤销可把它们保留为注释。");
}

}  // namespace Brenno
