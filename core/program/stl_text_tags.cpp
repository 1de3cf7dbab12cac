#include "core/program/stl_text_tags.h"

#include <functional>

namespace Brenno {

namespace {

size_t HashOf(const StlLine& line) {
  const std::hash<std::wstring> hash;
  size_t h = hash(line.Mnemonic) ^ static_cast<size_t>(line.Variant) * 0x9e3779b97f4a7c15u;
  for (const auto* list : {&line.Operands, &line.Comments, &line.Spacing}) {
    h = h * 1000003u ^ list->size();
    for (const std::wstring& text : *list) h = h * 1000003u ^ hash(text);
  }
  return h;
}

}  // namespace

Network StlTextOrigins::MakeLines() {
  Network lines;
  lines.Kind = kNetworkStl;
  return lines;
}

uint32_t StlTextOrigins::Remember(const StlLine& line) {
  std::vector<StlLine>& entries = Lines.Lines;
  for (; hashed_ < entries.size(); ++hashed_) byHash_.emplace(HashOf(entries[hashed_]), static_cast<uint32_t>(hashed_));
  const size_t hash = HashOf(line);
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (it->second < entries.size() && entries[it->second] == line) return it->second;
  }
  entries.push_back(line);
  byHash_.emplace(hash, static_cast<uint32_t>(hashed_++));
  return static_cast<uint32_t>(entries.size() - 1);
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

void FormatTaggedStlLine(const StlLine& line, uint32_t entry, std::wstring& text, StlTextTags& tags) {
  std::vector<StlTokenSpan> spans;
  FormatStlLine(line, text, spans);
  tags.assign(text.size(), kUntagged);
  for (size_t part = 0; part < spans.size(); ++part) {
    for (size_t i = spans[part].Start; i < spans[part].End && i < tags.size(); ++i) {
      tags[i] = MakeStlCharTag(entry, static_cast<uint32_t>(part));
    }
  }
}

void TagStlLines(StlTextOrigins& origins, const std::vector<StlLine>& lines, std::vector<std::wstring>& texts,
                 std::vector<StlTextTags>& tags) {
  texts.assign(lines.size(), std::wstring());
  tags.assign(lines.size(), StlTextTags());
  for (size_t i = 0; i < lines.size(); ++i) FormatTaggedStlLine(lines[i], origins.Remember(lines[i]), texts[i], tags[i]);
}

}  // namespace Brenno
