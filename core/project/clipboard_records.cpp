#include "core/project/clipboard_records.h"

#include "core/env/exception_error.h"
#include "core/env/operand_binding.h"
#include "core/convert/program_view_switch.h"
#include "core/program/program_block.h"
#include "core/env/utilities.h"
#include "core/project/program_stream.h"
#include "core/project/stream_text_places.h"

namespace Brenno {

namespace {

// The block carries no row of a unit's table (operand_binding.h): an operand that could not be
// named where it was copied is refused wherever the block is pasted unless the page that copied it
// remembers it (RememberClipped), and call pins are their names. Both forms of a network are
// written.
void ForTheBlock(LadElement& element) {
  for (auto* list : {&element.OperandId, &element.OperandIn, &element.OperandOut}) {
    for (ElementOperand& operand : *list) {
      operand.Text = OperandTextForAnotherUnit(operand.Text);
      StripOperandBinding(operand.Name);
    }
  }
}

std::vector<Network> NetworksForTheBlock(std::vector<Network> networks) {
  for (Network& network : networks) {
    for (StlLine& line : network.Lines) {
      for (std::wstring& operand : line.Operands) operand = OperandTextForAnotherUnit(operand);
    }
    for (LadElement& element : network.Grid.Elements) ForTheBlock(element);
  }
  return networks;
}

std::vector<LadElement> ElementsForTheBlock(std::vector<LadElement> elements) {
  for (LadElement& element : elements) ForTheBlock(element);
  return elements;
}

}  // namespace

void EncodeClipNetworks(const std::vector<Network>& networks, StreamBytes& bytes) {
  EncodeNetworkList(bytes, "#1", NetworksForTheBlock(networks));
}

void EncodeClipElements(const std::vector<LadElement>& elements, StreamBytes& bytes) {
  EncodeLadElementList(bytes, "#1", ElementsForTheBlock(elements));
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
void ForEachWorkingPage(ProgramBlock& program, Visit visit) {
  for (BlockTable* table : {&program.InterruptTable, &program.SubroutineTable}) {
    for (auto& [key, record] : table->Working) visit(key, record.Page);
  }
}

// The page that remembers what the clipboard holds (the block, or else the text), and its key;
// null when none does.
const ProgramPage* FindClipMemo(const ProgramBlock& program, const std::vector<uint8_t>* block,
                                const std::wstring* text, int& key) {
  for (const BlockTable* table : {&program.InterruptTable, &program.SubroutineTable}) {
    for (const auto& [pageKey, record] : table->Working) {
      const NetworkClipMemo& memo = record.Page.UndoLog.Clipped;
      if (memo.Empty()) continue;
      if ((block != nullptr && !memo.Block.empty() && memo.Block == *block) ||
          (text != nullptr && !memo.Text.empty() && memo.Text == *text)) {
        key = pageKey;
        return &record.Page;
      }
    }
  }
  return nullptr;
}

// Networks remembered by another unit, as a paste into this one takes them
// (OperandTextForAnotherUnit). Call pins stay as they are: they name the called subroutine's
// variables, whichever unit calls it.
void AdoptForeignOperands(std::vector<Network>& networks) {
  for (Network& network : networks) {
    ForEachOperandText(network, [](std::wstring& text) { text = OperandTextForAnotherUnit(text); });
  }
}

// The remembered networks for a paste into the unit with the key; false when no page remembers
// what the clipboard holds.
bool Recall(const ProgramBlock& program, int key, const std::vector<uint8_t>* block, const std::wstring* text,
            bool elements, std::vector<Network>& networks) {
  int from = -1;
  const ProgramPage* page = FindClipMemo(program, block, text, from);
  if (page == nullptr || page->UndoLog.Clipped.Elements != elements) return false;
  networks = page->UndoLog.Clipped.Networks;
  if (from != key) AdoptForeignOperands(networks);
  return true;
}

}  // namespace

void RememberClipped(ProgramBlock& program, int key, NetworkClipMemo memo) {
  ForEachWorkingPage(program, [&](int pageKey, ProgramPage& page) {
    if (pageKey != key) page.UndoLog.Clipped = NetworkClipMemo();
  });
  if (program.FindProgramPage(key) != nullptr) program.GetProgramPage(key).UndoLog.Clipped = std::move(memo);
}

void RememberClippedNetworks(ProgramBlock& program, int key, const std::vector<Network>& networks,
                             std::vector<uint8_t> block) {
  NetworkClipMemo memo;
  memo.Networks = networks;
  memo.Block = std::move(block);
  RememberClipped(program, key, std::move(memo));
}

void RememberClippedElements(ProgramBlock& program, int key, const std::vector<LadElement>& elements,
                             std::vector<uint8_t> block) {
  NetworkClipMemo memo;
  Network holder;
  holder.Kind = kNetworkLad;
  holder.Grid.Elements = elements;
  memo.Networks.push_back(std::move(holder));
  memo.Elements = true;
  memo.Block = std::move(block);
  RememberClipped(program, key, std::move(memo));
}

void RememberClippedText(ProgramBlock& program, int key, const std::vector<Network>& networks, std::wstring text) {
  NetworkClipMemo memo;
  memo.Networks = networks;
  memo.Text = std::move(text);
  RememberClipped(program, key, std::move(memo));
}

namespace {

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

}  // namespace

ClipBlockContent ReadClipboardForPaste(const ProgramBlock& program, int key, bool acceptElements, int firstNetwork) {
  std::vector<uint8_t> block;
  if (!GetClipboardBlock(block)) return ClipBlockContent();
  ClipBlockContent content = ReadClipBlock(block, acceptElements, firstNetwork);
  std::vector<Network> networks;
  if (content.Held == ClipBlockContent::Networks) {
    if (!Recall(program, key, &block, nullptr, false, networks)) networks = std::move(content.NetworkList);
    ShowAsPageShows(program, key, networks);
    content.NetworkList = std::move(networks);
  } else if (content.Held == ClipBlockContent::Elements) {
    if (!Recall(program, key, &block, nullptr, true, networks)) {
      networks.resize(1);
      networks.front().Kind = kNetworkLad;
      networks.front().Grid.Elements = std::move(content.ElementList);
    }
    ShowAsPageShows(program, key, networks);
    content.ElementList = std::move(networks.front().Grid.Elements);
  }
  return content;
}

bool RecallClippedText(const ProgramBlock& program, int key, const std::wstring& text, std::vector<Network>& networks) {
  if (!Recall(program, key, nullptr, &text, false, networks)) return false;
  ShowAsPageShows(program, key, networks);
  return true;
}

}  // namespace Brenno
