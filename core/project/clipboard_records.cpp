#include "core/project/clipboard_records.h"

#include <algorithm>
#include <type_traits>

#include "core/env/exception_error.h"
#include "core/env/operand_binding.h"
#include "core/convert/program_view_switch.h"
#include "core/program/program_block.h"
#include "core/program/program_services.h"
#include "core/program/stl_kept_text.h"
#include "core/env/utilities.h"
#include "core/project/program_stream.h"
#include "core/project/refused_names.h"
#include "core/project/clip_payload.h"
#include "core/project/stream_text_places.h"

namespace Brenno {

namespace {

// Each operand text of the element, and each pin name of a call box.
template <class ElementRef, class Text, class Pin>
void ForEachElementText(ElementRef& element, Text text, Pin pin) {
  for (auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
    for (auto& operand : *list) {
      text(operand.Text);
      pin(operand.Name);
    }
  }
}

// The same of both forms of the network; of a statement-list line kept as its characters, of the
// lines they came from too (stl_kept_text.h), its characters brought in step where the texts are
// rewritten.
template <class NetworkRef, class Text, class Pin>
void ForEachNetworkText(NetworkRef& network, Text text, Pin pin) {
  const auto texts = [&](auto& line) {
    if (!line.MnemonicHold.empty()) text(line.MnemonicHold);
    for (auto& operand : line.Operands) text(operand);
  };
  for (auto& line : network.Lines) {
    if constexpr (std::is_const_v<NetworkRef>) {
      texts(line);
      if (line.Kept != nullptr) {
        for (const StlLine& origin : line.Kept->Origins.Lines.Lines) texts(origin);
      }
    } else {
      RewriteStlLine(line, texts);
    }
  }
  for (auto& element : network.Grid.Elements) ForEachElementText(element, text, pin);
}

// The block carries no row of a unit's table (operand_binding.h): an operand that could not be
// named where it was copied is refused wherever the block is pasted unless its payload names the
// copy the page that copied it keeps, and call pins are their names. Both forms of a network are
// written.
void ForTheBlock(std::wstring& text) { text = OperandTextForAnotherUnit(text); }
void StripPin(std::wstring& pin) { StripOperandBinding(pin); }
void KeepPin(std::wstring&) {}

// Whether anything of the network is written otherwise in the block: most networks carry no mark,
// and are written as they are.
bool CarriesMarks(const Network& network) {
  bool marked = false;
  const auto mark = [&](const std::wstring& text) { marked = marked || HasOperandBinding(text); };
  ForEachNetworkText(network, mark, mark);
  return marked;
}

}  // namespace

void EncodeClipNetworks(const std::vector<Network>& networks, StreamBytes& bytes) {
  if (std::none_of(networks.begin(), networks.end(), CarriesMarks)) {
    EncodeNetworkList(bytes, "#1", networks);
    return;
  }
  std::vector<Network> written = networks;
  for (Network& network : written) ForEachNetworkText(network, ForTheBlock, StripPin);
  EncodeNetworkList(bytes, "#1", written);
}

void EncodeClipElements(const std::vector<LadElement>& elements, StreamBytes& bytes) {
  std::vector<LadElement> written = elements;
  for (LadElement& element : written) ForEachElementText(element, ForTheBlock, StripPin);
  EncodeLadElementList(bytes, "#1", written);
}

void DecodeClipNetworks(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, std::vector<Network>& networks) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeNetworkList("#1", buffer, records, networks);
}

void DecodeClipElements(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset,
                        std::vector<LadElement>& elements) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeLadElementList("#1", buffer, records, elements);
}

void WriteClipNetworksRecord(StreamBytes& bytes, const std::vector<Network>& networks) {
  EncodeStructField(bytes, kClipNetworksKey, networks, EncodeClipNetworks);
}

void WriteClipElementsRecord(StreamBytes& bytes, const std::vector<LadElement>& elements) {
  EncodeStructField(bytes, kClipElementsKey, elements, EncodeClipElements);
}

void ReadClipNetworksRecord(StreamBuffer buffer, const StreamRecords& records, std::vector<Network>& networks) {
  DecodeStructField(kClipNetworksKey, buffer, records, networks, DecodeClipNetworks);
}

void ReadClipElementsRecord(StreamBuffer buffer, const StreamRecords& records, std::vector<LadElement>& elements) {
  DecodeStructField(kClipElementsKey, buffer, records, elements, DecodeClipElements);
}

ClipBlockContent ReadClipBlock(StreamBuffer block, bool acceptElements, int firstNetwork) {
  ClipBlockContent content;
  if (block.empty()) return content;
  try {
    StreamTextCollector badTexts;
    StreamRecords records;
    SplitStreamRecords(block, records);
    if (records.size() != 1) return content;
    const std::string_view key = RecordKey(block, records.front());
    if (key == kClipNetworksKey) {
      ReadClipNetworksRecord(block, records, content.NetworkList);
      content.Held = ClipBlockContent::Networks;
    } else if (acceptElements && key == kClipElementsKey) {
      ReadClipElementsRecord(block, records, content.ElementList);
      content.Held = ClipBlockContent::Elements;
    }
    content.EmptiedTexts = DescribeCollectedTexts(block, badTexts, [&](const std::vector<StreamPathStep>& path) {
      return DescribeClipTextPlace(path, firstNetwork);
    });
  } catch (const ExceptionParseStreamError&) {
    return ClipBlockContent();
  }
  return content;
}

StreamBytes MakeClipNetworksBlock(const std::vector<Network>& networks, int firstNetwork) {
  return BuildStreamNamingUnstorableTexts(
      [&] {
        StreamBytes bytes;
        WriteClipNetworksRecord(bytes, networks);
        return bytes;
      },
      [&](const std::vector<StreamPathStep>& path) { return DescribeClipTextPlace(path, firstNetwork); });
}

StreamBytes MakeClipElementsBlock(const std::vector<LadElement>& elements) {
  return BuildStreamNamingUnstorableTexts(
      [&] {
        StreamBytes bytes;
        WriteClipElementsRecord(bytes, elements);
        return bytes;
      },
      [](const std::vector<StreamPathStep>& path) { return DescribeClipTextPlace(path, 0); });
}

bool CopyNetworksToClipboard(const std::vector<Network>& networks, int firstNetwork) {
  if (networks.empty()) return false;
  return PutClipboardBlock(MakeClipNetworksBlock(networks, firstNetwork));
}

bool CopyElementsToClipboard(const std::vector<LadElement>& elements) {
  if (elements.empty()) return false;
  return PutClipboardBlock(MakeClipElementsBlock(elements));
}

ClipBlockContent ReadClipboardForPaste(bool acceptElements, int firstNetwork) {
  std::vector<uint8_t> block;
  if (!GetClipboardBlock(block)) return ClipBlockContent();
  return ReadClipBlock(block, acceptElements, firstNetwork);
}

namespace {

template <class Visit>
void ForEachWorkingBlockPage(ProgramBlock& program, Visit visit) {
  for (BlockTable* table : {&program.InterruptTable, &program.SubroutineTable}) {
    for (auto& [key, record] : table->Working) visit(key, record.Page);
  }
}

// ---- The payload beside a block: where it was copied (clip_payload.h), which copy it is, and the
// length and hash of the block it belongs to.

constexpr uint8_t kBlockPayloadMagic[8] = {'O', 'R', 'V', 'B', 'L', 'K', 2, 0};

struct BlockPayload {
  ClipSource Source;
  uint64_t Copy = 0;  // KeptClipCopy::Id
};

std::vector<uint8_t> WriteBlockPayload(const ProgramBlock& program, int key, uint64_t copy,
                                       const std::vector<uint8_t>& block) {
  PayloadWriter out;
  for (const uint8_t byte : kBlockPayloadMagic) out.U8(byte);
  WriteClipSource(out, ClipSourceHere(program, key));
  out.U64(copy);
  out.U64(block.size());
  out.U64(ClipHash(block));
  return out.Take();
}

// The payload, when it is one and belongs to the block.
std::optional<BlockPayload> ReadBlockPayload(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& block) {
  if (bytes.empty()) return std::nullopt;
  PayloadReader in(bytes);
  if (!in.Expect(kBlockPayloadMagic)) return std::nullopt;
  BlockPayload payload;
  payload.Source = ReadClipSource(in);
  payload.Copy = in.U64();
  const uint64_t size = in.U64();
  const uint64_t hash = in.U64();
  if (!in.Ok() || !in.AtEnd() || size != block.size() || hash != ClipHash(block)) return std::nullopt;
  return payload;
}

// Names each copy of this run; never 0.
uint64_t NextCopyId() {
  static uint64_t made = 0;
  return ++made;
}

// The page that keeps the copy the payload names, and its key; null when none does.
ProgramPage* FindKeptCopy(ProgramBlock& program, const BlockPayload& payload, int& key) {
  ProgramPage* found = nullptr;
  ForEachWorkingBlockPage(program, [&](int pageKey, ProgramPage& page) {
    const KeptClipCopy& kept = page.UndoLog.Clipped;
    if (found != nullptr || kept.Empty() || kept.Id != payload.Copy || pageKey != payload.Source.Key) return;
    found = &page;
    key = pageKey;
  });
  return found;
}

// The block goes on the clipboard with its payload, and the page of the unit keeps the copy; every
// other page forgets what it kept.
bool PutAndKeep(ProgramBlock& program, int key, KeptClipCopy kept, const std::vector<uint8_t>& block) {
  kept.Id = NextCopyId();
  if (!PutClipboardBlock(block, WriteBlockPayload(program, key, kept.Id, block))) return false;
  ForEachWorkingBlockPage(program, [&](int pageKey, ProgramPage& page) {
    if (pageKey != key) page.UndoLog.Clipped = KeptClipCopy();
  });
  if (program.FindProgramPage(key) != nullptr) program.GetProgramPage(key).UndoLog.Clipped = std::move(kept);
  return true;
}

// Networks about to be pasted into the unit with the key, their operands written as the unit's
// page shows operands (names or addresses), as they would have been typed there: what was copied
// under the other addressing, or in another unit, shows as the page's own operands do.
void ShowAsPageShows(const ProgramBlock& program, int key, std::vector<Network>& networks) {
  const ProgramPage* page = program.FindProgramPage(key);
  if (page == nullptr) return;
  for (Network& network : networks) {
    try {
      RewriteNetworkOperands(page->ViewState.Symbolic, key, network);
    } catch (const ExceptionError&) {
      // a network the rewrite refuses is pasted as it is, and refused where it stands
    }
  }
}

// The remembered networks, for a paste into the unit with the key: into the unit they were copied
// from as the page holds them now, so that each operand names what the original named; into
// another unit (or another project) as they were copied, each operand as it showed then or refused
// (OperandTextForAnotherUnit), as the block writes them: a row or a deleted name of the unit's
// table means nothing there. Call pins stay as they are: they name the called subroutine's
// variables, whichever unit calls it.
std::vector<Network> Recall(ProgramBlock& program, int key, KeptClipCopy& kept, int from) {
  if (from == key) {
    kept.CatchUp();
    return kept.Networks;
  }
  std::vector<Network> networks = kept.Copied();
  for (Network& network : networks) ForEachNetworkText(network, ForTheBlock, KeepPin);
  ShowAsPageShows(program, key, networks);
  return networks;
}

// Of a block no page remembers: each mark, as no copy of this workbench vouches for it, refuses
// its operand until it is written again; a mark the block of another unit carries ("?") stays,
// said to come from where the payload says (before the project was opened again, where it was
// copied from this unit then). Where the block was copied from this unit in another opening
// (ClipRelation::LocalsUnknown), an operand that names the unit's own memory is refused as well,
// said to come from there: what it named then is not known here.
void RefuseUnvouched(Network& network, const ClipRelation& relation) {
  const MemoryAreaManager& memory = CurrentProgramServices().MemoryMap();
  const auto refuse = [&](std::wstring& text) {
    if (!HasOperandBinding(text)) {
      if (relation.LocalsUnknown && NamesLocalMemory(memory, text)) text = MarkForeignOperand(text, relation.Origin);
      return;
    }
    const OperandBinding binding = ReadOperandBinding(text);
    text = binding.Kind == OperandBindingKind::Foreign ? MarkForeignOperand(binding.Shown, relation.Origin)
                                                       : MarkForeignOperand(binding.Shown, ForeignOrigin::Unvouched);
  };
  ForEachNetworkText(network, refuse, StripPin);
}

}  // namespace

bool CopySelectedNetworks(ProgramBlock& program, int key) {
  const ProgramPage* page = program.FindProgramPage(key);
  if (page == nullptr) return false;
  KeptClipCopy kept;
  page->CopyNetworks(kept.Networks);
  if (kept.Networks.empty()) return false;
  const StreamBytes block = MakeClipNetworksBlock(kept.Networks, page->ViewState.SelectionFirst);
  return PutAndKeep(program, key, std::move(kept), block);
}

bool CopyUnitElements(ProgramBlock& program, int key, std::vector<LadElement> elements) {
  if (elements.empty()) return false;
  const StreamBytes block = MakeClipElementsBlock(elements);
  KeptClipCopy kept;
  Network holder;
  holder.Kind = kNetworkLad;
  holder.Grid.Elements = std::move(elements);
  kept.Networks.push_back(std::move(holder));
  kept.Elements = true;
  return PutAndKeep(program, key, std::move(kept), block);
}

ClipBlockContent ReadClipboardForPaste(ProgramBlock& program, int key, bool acceptElements, int firstNetwork) {
  std::vector<uint8_t> block;
  if (!GetClipboardBlock(block)) return ClipBlockContent();
  ClipBlockContent content;
  const std::optional<BlockPayload> payload = ReadBlockPayload(GetClipboardBlockPayload(), block);
  // A block whose payload names a copy a page keeps is not read: the page holds what it carries,
  // and more.
  int from = -1;
  ProgramPage* page = payload && RelateClipSource(payload->Source, program, key).ThisOpening
                          ? FindKeptCopy(program, *payload, from)
                          : nullptr;
  if (page != nullptr) {
    KeptClipCopy& kept = page->UndoLog.Clipped;
    if (kept.Elements && !acceptElements) return content;
    std::vector<Network> networks = Recall(program, key, kept, from);
    if (from != key) {
      content.Unnamed = FindPastedNamesOfNoVariable(program, key, ForeignOrigin::AnotherUnit, OperandTextsOf(networks));
    }
    if (kept.Elements) {
      content.Held = ClipBlockContent::Elements;
      content.ElementList = std::move(networks.front().Grid.Elements);
    } else {
      content.Held = ClipBlockContent::Networks;
      content.NetworkList = std::move(networks);
    }
    return content;
  }
  content = ReadClipBlock(block, acceptElements, firstNetwork);
  // Where an operand the block refuses came from, as its payload tells: without one, from another
  // project (a workbench of another run wrote the "?"), its other marks vouched for by nobody.
  ClipRelation relation;
  relation.Origin = ForeignOrigin::AnotherProject;
  if (payload) relation = RelateClipSource(payload->Source, program, key);
  if (content.Held == ClipBlockContent::Networks) {
    for (Network& network : content.NetworkList) RefuseUnvouched(network, relation);
    ShowAsPageShows(program, key, content.NetworkList);
    if (!relation.Home) {
      content.Unnamed = FindPastedNamesOfNoVariable(program, key, relation.Origin, OperandTextsOf(content.NetworkList));
    }
  } else if (content.Held == ClipBlockContent::Elements) {
    std::vector<Network> holder(1);
    holder.front().Kind = kNetworkLad;
    holder.front().Grid.Elements = std::move(content.ElementList);
    RefuseUnvouched(holder.front(), relation);
    ShowAsPageShows(program, key, holder);
    if (!relation.Home) content.Unnamed = FindPastedNamesOfNoVariable(program, key, relation.Origin, OperandTextsOf(holder));
    content.ElementList = std::move(holder.front().Grid.Elements);
  }
  return content;
}

}  // namespace Brenno
