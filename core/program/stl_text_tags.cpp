#include "core/program/stl_text_tags.h"

#include <algorithm>
#include <functional>

#include "core/env/operand_binding.h"
#include "core/program/stl_kept_text.h"

namespace Brenno {

namespace {

size_t HashOf(const StlLine& line, const std::vector<std::wstring>& shown) {
  const std::hash<std::wstring> hash;
  size_t h = hash(line.Mnemonic) ^ static_cast<size_t>(line.Variant) * 0x9e3779b97f4a7c15u;
  for (const auto* list : {&line.Operands, &line.Comments, &line.Spacing, &shown}) {
    h = h * 1000003u ^ list->size();
    for (const std::wstring& text : *list) h = h * 1000003u ^ hash(text);
  }
  return h * 1000003u ^ hash(line.MnemonicHold);
}

std::vector<std::wstring> ShownNow(const StlLine& line) {
  std::vector<std::wstring> shown;
  shown.reserve(line.Operands.size());
  for (const std::wstring& operand : line.Operands) shown.push_back(ShownOperandText(operand));
  return shown;
}

}  // namespace

Network StlTextOrigins::MakeLines() {
  Network lines;
  lines.Kind = kNetworkStl;
  return lines;
}

uint32_t StlTextOrigins::RememberShown(const StlLine& line, std::vector<std::wstring> shown) {
  std::vector<StlLine>& entries = Lines.Lines;
  const size_t hash = HashOf(line, shown);
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (it->second < entries.size() && shown_[it->second] == shown && entries[it->second] == line) return it->second;
  }
  entries.push_back(line);
  shown_.push_back(std::move(shown));
  const auto entry = static_cast<uint32_t>(entries.size() - 1);
  byHash_.emplace(hash, entry);
  return entry;
}

uint32_t StlTextOrigins::Remember(const StlLine& line) { return RememberShown(line, ShownNow(line)); }

uint32_t StlTextOrigins::RememberOperand(const std::wstring& operand, std::wstring_view shown) {
  StlLine line;
  line.Operands.push_back(operand);
  return RememberShown(line, {std::wstring(shown)});
}

const StlLine* StlTextOrigins::Find(uint32_t entry) const {
  return entry < Lines.Lines.size() ? &Lines.Lines[entry] : nullptr;
}

const std::wstring* StlTextOrigins::Operand(StlCharTag tag) const {
  if (tag == kUntagged || StlTagPart(tag) == 0) return nullptr;
  const StlLine* line = Find(StlTagEntry(tag));
  const size_t k = StlTagPart(tag) - 1;
  return line != nullptr && k < line->Operands.size() ? &line->Operands[k] : nullptr;
}

const std::wstring* StlTextOrigins::ShownThen(StlCharTag tag) const {
  if (tag == kUntagged || StlTagPart(tag) == 0) return nullptr;
  const uint32_t entry = StlTagEntry(tag);
  const size_t k = StlTagPart(tag) - 1;
  return entry < shown_.size() && k < shown_[entry].size() ? &shown_[entry][k] : nullptr;
}

bool IsStlOperandEntry(const StlLine& line) {
  return line.Mnemonic.empty() && line.MnemonicHold.empty() && line.Variant == 0 && line.Comments.empty() &&
         !line.Operands.empty();
}

namespace {

constexpr uint32_t kNoToken = ~uint32_t{0};
constexpr uint32_t kSeveralTokens = kNoToken - 1;

// The lines whose characters `replaced` are, whether among them are characters typed over several,
// and the one token of the line whose place they all stood in (its part; kNoToken for none,
// kSeveralTokens for several). An operand of no line (a piece, an operand pasted anew) gives no
// place: the operand typed over is written again.
struct ReplacedLines {
  std::vector<uint32_t> lines;
  bool over = false;
  uint32_t token = kNoToken;
};

ReplacedLines LinesReplaced(const StlTextOrigins& origins, const StlTextTags& replaced) {
  ReplacedLines found;
  StlCharTag last = kUntagged;
  for (const StlCharTag tag : replaced) {
    if (tag == kUntagged || tag == kStlTagLost || tag == last) continue;
    last = tag;
    const uint32_t entry = StlTagEntry(tag);
    const StlLine* line = origins.Find(entry);
    const uint32_t part = StlTagPart(tag);
    const bool typedOver = part == kStlTypedOverPart;
    if (line == nullptr || (!typedOver && IsStlOperandEntry(*line))) continue;
    found.over = found.over || typedOver;
    if (std::find(found.lines.begin(), found.lines.end(), entry) == found.lines.end()) found.lines.push_back(entry);
    const uint32_t place = IsStlTypedInTokenPart(part)                              ? StlTypedInTokenOf(part)
                           : part == kStlTypedInPlacePart || part == kStlTypedOverPart ? kSeveralTokens
                                                                                     : part;
    found.token = found.token == kNoToken || found.token == place ? place : kSeveralTokens;
  }
  return found;
}

}  // namespace

bool StlTypedOverSeveralLines(const StlTextOrigins& origins, const StlTextTags& replaced) {
  const ReplacedLines found = LinesReplaced(origins, replaced);
  return found.over || found.lines.size() > 1;
}

StlCharTag TypedStlCharTag(StlTextOrigins& origins, const StlTextTags& replaced, StlCharTag before) {
  const auto [lines, over, token] = LinesReplaced(origins, replaced);
  if (lines.empty()) {
    // Typed after characters typed so: in the same place.
    const uint32_t part = StlTagPart(before);
    const bool typedSo = before != kStlTagLost && (IsStlTypedInPlacePart(part) || part == kStlTypedOverPart);
    return typedSo ? before : kUntagged;
  }
  if (!over && lines.size() == 1) {
    // Over the characters of one token of the line: in the place of that token, which its part says
    // wherever the characters go; over those of several, in the line's place.
    return MakeStlCharTag(lines.front(), token < kSeveralTokens ? StlTypedInTokenPart(token) : kStlTypedInPlacePart);
  }
  // Which place it stands in cannot be told: what stood there is the list of the lines' operands.
  StlLine list;
  for (const uint32_t entry : lines) {
    const StlLine& line = *origins.Find(entry);
    std::vector<const std::wstring*> operands;
    if (!line.MnemonicHold.empty()) operands.push_back(&line.MnemonicHold);
    for (const std::wstring& operand : line.Operands) operands.push_back(&operand);
    for (const std::wstring* operand : operands) {
      if (std::find(list.Operands.begin(), list.Operands.end(), *operand) == list.Operands.end()) {
        list.Operands.push_back(*operand);
      }
    }
  }
  if (list.Operands.empty()) return kUntagged;
  return MakeStlCharTag(origins.Remember(list), kStlTypedOverPart);
}

namespace {

// The tag of the characters of an operand kept as it is stored: a piece with the entry of the
// operand it was cut from, as that showed then; any other with its part of the line.
StlCharTag TagOfOperand(StlTextOrigins& origins, const std::wstring& operand, uint32_t entry, uint32_t part) {
  if (HasOperandBinding(operand)) {
    const OperandBinding binding = ReadOperandBinding(operand);
    if (binding.Kind == OperandBindingKind::Piece) {
      return MakeStlCharTag(origins.RememberOperand(std::wstring(binding.Source), binding.WasShown), 1);
    }
  }
  return MakeStlCharTag(entry, part);
}

}  // namespace

StlCharTag TagOfStlToken(StlTextOrigins& origins, const StlLine& line, uint32_t entry, size_t part) {
  const auto at = static_cast<uint32_t>(part);
  if (part == 0 && !line.MnemonicHold.empty()) {
    // The first token of a line no definition reads came from an operand: it is that operand's.
    const OperandBinding binding = ReadOperandBinding(line.MnemonicHold);
    return binding.Kind == OperandBindingKind::Piece
               ? TagOfOperand(origins, line.MnemonicHold, entry, 0)
               : MakeStlCharTag(origins.RememberOperand(line.MnemonicHold, binding.Shown), 1);
  }
  if (part > 0 && part - 1 < line.Operands.size()) return TagOfOperand(origins, line.Operands[part - 1], entry, at);
  return MakeStlCharTag(entry, at);
}

void FormatTaggedStlLine(StlTextOrigins& origins, const StlLine& line, std::wstring& text, StlTextTags& tags) {
  if (line.Kept != nullptr) {
    TagKeptStlText(origins, *line.Kept, text, tags);
    return;
  }
  const uint32_t entry = origins.Remember(line);
  std::vector<StlTokenSpan> spans;
  FormatStlLine(line, text, spans);
  tags.assign(text.size(), kUntagged);
  for (size_t part = 0; part < spans.size(); ++part) {
    const StlCharTag tag = TagOfStlToken(origins, line, entry, part);
    for (size_t i = spans[part].Start; i < spans[part].End && i < tags.size(); ++i) tags[i] = tag;
  }
}

void TagStlLines(StlTextOrigins& origins, const std::vector<StlLine>& lines, std::vector<std::wstring>& texts,
                 std::vector<StlTextTags>& tags) {
  texts.assign(lines.size(), std::wstring());
  tags.assign(lines.size(), StlTextTags());
  for (size_t i = 0; i < lines.size(); ++i) FormatTaggedStlLine(origins, lines[i], texts[i], tags[i]);
}

}  // namespace Brenno
