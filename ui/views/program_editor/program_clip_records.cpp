/*
 * Wraps the struct field codec so that a list of networks or ladder elements is written to, and
 * read back from, one keyed clipboard record. It also turns the instruction library's ladder
 * element definitions into the choice list a ladder cell offers. BuildElementChoices filters the
 * definitions by kind through ListLadDefsOfKind. For a box that IsSubroutineCallDef accepts, it
 * asks FindCallTargetPage which working page the call reaches and shows that page's title instead
 * of the keyword.
 */
#include "ui/views/program_editor/program_clip_records.h"

#include "core/env/page_names.h"
#include "core/program/program_block.h"
#include "core/project/clipboard_records.h"

namespace Brenno {

const uint8_t* WriteClipNetworkRecord(StreamBytes& bytes, std::string_view key, const std::vector<Network>& networks) {
  EncodeStructField(bytes, key, networks, EncodeClipNetworks);
  // The pointer is read after encoding, so it reflects any reallocation the append made; as with
  // any vector's data, it stays valid only until the byte buffer changes again.
  return bytes.data();
}

const uint8_t* WriteClipElementRecord(StreamBytes& bytes, std::string_view key,
                                      const std::vector<LadElement>& elements) {
  EncodeStructField(bytes, key, elements, EncodeClipElements);
  return bytes.data();
}

void ReadClipNetworkRecord(std::string_view key, StreamBuffer buffer, std::vector<Network>& networks,
                           const StreamRecords& records) {
  DecodeStructField(key, buffer, records, networks, DecodeClipNetworks);
}

void ReadClipElementRecord(std::string_view key, StreamBuffer buffer, std::vector<LadElement>& elements,
                           const StreamRecords& records) {
  DecodeStructField(key, buffer, records, elements, DecodeClipElements);
}

void ListLadDefsOfKind(std::vector<const FunLadRecord*>& out, const InstructionLibrary& library, int kind) {
  out.clear();
  for (const FunLadRecord& def : library.FunLadList) {
    if (def.Look == kind) out.push_back(&def);
  }
}

int FindCallTargetPage(const ProgramBlock& program, const FunLadRecord& def) {
  int key = FindPageKeyByAddress(program.InterruptTable, def.Name, kWorkingPages);
  if (key == -1) key = FindPageKeyByAddress(program.SubroutineTable, def.Name, kWorkingPages);
  return key;
}

std::vector<ElementChoice> BuildElementChoices(const InstructionLibrary& library, const ProgramBlock& program,
                                               int kind) {
  std::vector<const FunLadRecord*> defs;
  ListLadDefsOfKind(defs, library, kind);
  std::vector<ElementChoice> choices;
  for (const FunLadRecord* def : defs) {
    ElementChoice choice;
    // The index is the pointer's offset into FunLadList, so it is only meaningful while that table
    // is not resized; e.g. a pointer to the third definition gives 2.
    choice.DefinitionIndex = static_cast<int>(def - library.FunLadList.data());
    switch (kind) {
      case kLadLookCont: choice.Text = L"-|" + def->Keyword + L"|-"; break;
      case kLadLookCoil: choice.Text = L"-(" + def->Keyword + L")"; break;
      case kLadLookBlock:
        if (IsSubroutineCallDef(*def, library)) {
          const int page = FindCallTargetPage(program, *def);
          // A call whose subroutine has no page in either table gets no entry, so a choice's
          // position need not equal its definition's position; callers map a picked row back
          // through DefinitionIndex.
          if (page == -1) continue;
          program.DescribeProgramUnitKey(page, choice.Text);
        } else {
          choice.Text = def->Keyword;
        }
        break;
      case kLadLookFxCont:
      case kLadLookFxCoil:
      case kLadLookFxBlock: choice.Text = def->Name; break;
      default: continue;
    }
    choices.push_back(std::move(choice));
  }
  return choices;
}

}  // namespace Brenno
