#include "core/program/stl_kept_text.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "core/env/operand_binding.h"
#include "core/env/utilities.h"

namespace Brenno {

namespace {

constexpr std::wstring_view kCommentMark = L"//";
constexpr uint32_t kNoEntry = ~uint32_t{0};

bool PointsAtEntry(StlCharTag tag) { return tag != kUntagged && tag != kStlTagLost; }

std::vector<StlKeptRun> RunsOf(const StlTextTags& tags) {
  std::vector<StlKeptRun> runs;
  for (const StlCharTag tag : tags) {
    if (!runs.empty() && runs.back().Tag == tag && runs.back().Count < UINT32_MAX) {
      ++runs.back().Count;
    } else {
      runs.push_back(StlKeptRun{1, tag});
    }
  }
  return runs;
}

// The kept text of `text` whose characters carry `tags`, entries of `from`: the lines they point at
// remembered anew in the order the characters first name them, each once (lines alike are one); a
// tag that points at no entry loses its origin.
std::shared_ptr<StlKeptText> KeepFrom(const StlTextOrigins& from, std::wstring text, StlTextTags tags) {
  auto kept = std::make_shared<StlKeptText>();
  std::unordered_map<uint32_t, uint32_t> entries;
  for (StlCharTag& tag : tags) {
    if (!PointsAtEntry(tag)) continue;
    const uint32_t was = StlTagEntry(tag);
    auto found = entries.find(was);
    if (found == entries.end()) {
      const StlLine* line = from.Find(was);
      const std::vector<std::wstring>* shown = from.ShownOf(was);
      uint32_t now = kNoEntry;
      if (line != nullptr && shown != nullptr) {
        StlLine plain = *line;
        plain.Kept.reset();
        now = kept->Origins.RememberAs(plain, *shown);
      }
      found = entries.emplace(was, now).first;
    }
    tag = found->second == kNoEntry ? kStlTagLost : MakeStlCharTag(found->second, StlTagPart(tag));
  }
  kept->Text = std::move(text);
  kept->Runs = RunsOf(tags);
  return kept;
}

// Where the text's tokens, the separators between them and the rest of the line after its last
// token (the separators before the comment, and the comment) stand: segment 2i the separators
// before token i, 2i + 1 the token, the last one the rest.
struct Segment {
  size_t Start;
  size_t End;
};
std::vector<Segment> SegmentsOf(std::wstring_view text, const std::vector<StlTokenSpan>& spans) {
  std::vector<Segment> segments;
  segments.reserve(2 * spans.size() + 1);
  size_t at = 0;
  for (const StlTokenSpan& span : spans) {
    segments.push_back({at, span.Start});
    segments.push_back({span.Start, span.End});
    at = span.End;
  }
  segments.push_back({at, text.size()});
  return segments;
}

// The kept characters of the line made to show what its parts show, segment by segment: one that
// shows alike keeps its characters' tags; a separator or comment that differs goes in untagged, a
// token that differs (or whose part changed so that its characters must say so: `retag`) tagged
// as `how` says.
void Conform(StlLine& line, const std::vector<bool>& retag, KeptRetag how) {
  StlLine parts = line;
  parts.Kept.reset();
  std::wstring target;
  std::vector<StlTokenSpan> targetSpans;
  FormatStlLineParts(parts, target, targetSpans);
  const StlKeptText& was = *line.Kept;
  const bool anyRetag = std::find(retag.begin(), retag.end(), true) != retag.end();
  if (was.Text == target && !anyRetag) return;
  const std::vector<StlTokenSpan> sourceSpans = StlTokenSpans(was.Text);
  const StlTextTags sourceTags = KeptTextTags(was);
  // The new characters' tags point into a copy of the origins, with the line's own parts added
  // where a token is tagged as the parts tag it.
  StlTextOrigins origins = was.Origins;
  uint32_t lineEntry = kNoEntry;
  const auto rebuilt = [&](size_t token) {
    if (how == KeptRetag::Typed) return kUntagged;
    if (lineEntry == kNoEntry) lineEntry = origins.Remember(parts);
    return TagOfStlToken(origins, parts, lineEntry, token);
  };
  StlTextTags tags;
  tags.reserve(target.size());
  const std::vector<Segment> to = SegmentsOf(target, targetSpans);
  if (sourceSpans.size() != targetSpans.size()) {
    // The parts show other tokens than the characters (an operand whose text now holds a
    // separator): the line shows its parts, tagged as they tag them.
    for (size_t s = 0; s < to.size(); ++s) {
      const StlCharTag tag = s % 2 == 1 ? rebuilt(s / 2) : kUntagged;
      tags.insert(tags.end(), to[s].End - to[s].Start, tag);
    }
  } else {
    const std::vector<Segment> from = SegmentsOf(was.Text, sourceSpans);
    const std::wstring_view source = was.Text;
    const std::wstring_view shown = target;
    for (size_t s = 0; s < to.size(); ++s) {
      const std::wstring_view now = shown.substr(to[s].Start, to[s].End - to[s].Start);
      const bool same = source.substr(from[s].Start, from[s].End - from[s].Start) == now;
      const bool token = s % 2 == 1;
      if (same && !(token && s / 2 < retag.size() && retag[s / 2])) {
        tags.insert(tags.end(), sourceTags.begin() + static_cast<std::ptrdiff_t>(from[s].Start),
                    sourceTags.begin() + static_cast<std::ptrdiff_t>(from[s].End));
      } else {
        tags.insert(tags.end(), now.size(), token ? rebuilt(s / 2) : kUntagged);
      }
    }
  }
  line.Kept = KeepFrom(origins, std::move(target), std::move(tags));
}

}  // namespace

bool operator==(const StlKeptText& a, const StlKeptText& b) {
  return a.Text == b.Text && a.Runs == b.Runs && a.Origins.SameEntries(b.Origins);
}

StlTextTags KeptTextTags(const StlKeptText& kept) {
  StlTextTags tags;
  tags.reserve(kept.Text.size());
  for (const StlKeptRun& run : kept.Runs) tags.insert(tags.end(), run.Count, run.Tag);
  tags.resize(kept.Text.size(), kUntagged);
  return tags;
}

void TagKeptStlText(StlTextOrigins& into, const StlKeptText& kept, std::wstring& text, StlTextTags& tags) {
  text = kept.Text;
  std::vector<uint32_t> entries(kept.Origins.Size(), kNoEntry);
  tags = KeptTextTags(kept);
  for (StlCharTag& tag : tags) {
    if (!PointsAtEntry(tag)) continue;
    const uint32_t entry = StlTagEntry(tag);
    if (entry >= entries.size()) {
      tag = kStlTagLost;
      continue;
    }
    if (entries[entry] == kNoEntry) entries[entry] = into.RememberAs(*kept.Origins.Find(entry), *kept.Origins.ShownOf(entry));
    tag = MakeStlCharTag(entries[entry], StlTagPart(tag));
  }
}

void KeepStlLineText(StlLine& line, const StlTextOrigins& from, std::wstring_view text, const StlTextTags& tags) {
  line.Kept = KeepFrom(from, std::wstring(text), tags.size() == text.size() ? tags : StlTextTags(text.size(), kUntagged));
  Conform(line, {}, KeptRetag::Rebuilt);
}

bool CarriesRewrittenOrigin(const StlTextOrigins& origins, const StlTextTags& tags) {
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i] == kUntagged || (i > 0 && tags[i] == tags[i - 1])) continue;
    const std::wstring* operand = origins.Operand(tags[i]);
    const std::wstring* shown = origins.ShownThen(tags[i]);
    if (operand != nullptr && shown != nullptr && !ShowsMarklessText(*operand, *shown)) return true;
  }
  return false;
}

namespace {

// What a tag says a character came from, in words two origins can be compared by; empty for a
// character typed where nothing stood: a token typed so whole is read as what it shows, which its
// part then holds. A character typed in the place of others keeps what stood there, which the hold
// rule weighs for the token; made anew, it would not.
std::wstring OriginWords(const StlTextOrigins& origins, StlCharTag tag) {
  if (tag == kUntagged) return {};
  if (tag == kStlTagLost) return L"\x01lost";
  const uint32_t part = StlTagPart(tag);
  if (IsStlTypedInPlacePart(part) || part == kStlTypedOverPart) return L"\x01typed in place";
  if (part == 0) return origins.Find(StlTagEntry(tag)) != nullptr ? L"\x01instruction" : L"\x01nothing";
  const std::wstring* operand = origins.Operand(tag);
  return operand != nullptr ? L"\x02" + *operand : L"\x01nothing";
}

}  // namespace

bool StlPartsTagAlike(const StlLine& line, const StlTextOrigins& origins, std::wstring_view text,
                      const StlTextTags& tags) {
  if (tags.size() != text.size()) return true;
  StlLine parts = line;
  parts.Kept.reset();
  StlTextOrigins made;
  std::wstring madeText;
  StlTextTags madeTags;
  FormatTaggedStlLine(made, parts, madeText, madeTags);
  const std::vector<StlTokenSpan> spans = StlTokenSpans(text);
  const std::vector<StlTokenSpan> madeSpans = StlTokenSpans(madeText);
  if (spans.size() != madeSpans.size()) return false;
  // The characters one line gave must be those one line gives made anew, and the other way round:
  // characters of several lines typed over are in the place of each of those lines, while those
  // of one line are in the place of that line (TypedStlCharTag), whatever each token holds.
  std::vector<std::pair<uint32_t, uint32_t>> paired;  // (entry, entry made anew)
  const auto sameLines = [&](StlCharTag was, StlCharTag made) {
    if (!PointsAtEntry(was) || !PointsAtEntry(made)) return PointsAtEntry(was) == PointsAtEntry(made);
    const std::pair<uint32_t, uint32_t> pair(StlTagEntry(was), StlTagEntry(made));
    for (const auto& [wasEntry, madeEntry] : paired) {
      if ((wasEntry == pair.first) != (madeEntry == pair.second)) return false;
      if (wasEntry == pair.first) return true;
    }
    paired.push_back(pair);
    return true;
  };
  for (size_t t = 0; t < spans.size(); ++t) {
    const StlTokenSpan& span = spans[t];
    const StlTokenSpan& madeSpan = madeSpans[t];
    const bool typedWhole = std::all_of(tags.begin() + static_cast<std::ptrdiff_t>(span.Start),
                                        tags.begin() + static_cast<std::ptrdiff_t>(span.End),
                                        [&](StlCharTag tag) { return OriginWords(origins, tag).empty(); });
    if (typedWhole) continue;
    if (span.End - span.Start != madeSpan.End - madeSpan.Start) return false;
    for (size_t i = 0; i < span.End - span.Start; ++i) {
      const StlCharTag tag = tags[span.Start + i];
      const StlCharTag madeTag = madeTags[madeSpan.Start + i];
      const std::wstring was = OriginWords(origins, tag);
      if (was.empty() || was != OriginWords(made, madeTag) || !sameLines(tag, madeTag)) return false;
    }
  }
  return true;
}

std::vector<std::wstring> StlTokenSources(const StlLine& line) {
  std::vector<std::wstring> sources;
  sources.reserve(1 + line.Operands.size());
  if (!line.MnemonicHold.empty()) {
    sources.push_back(line.MnemonicHold);
  } else {
    sources.emplace_back();
    ComposeIndexedName(sources.back(), line.Mnemonic, line.Variant);
  }
  sources.insert(sources.end(), line.Operands.begin(), line.Operands.end());
  return sources;
}

void BringKeptTextInStep(StlLine& line, const std::vector<std::wstring>& before, KeptRetag how) {
  if (line.Kept == nullptr) return;
  const std::vector<std::wstring> now = StlTokenSources(line);
  if (now == before) return;
  // A token typed as it showed whose part now holds on to what it named: its characters say so.
  std::vector<bool> retag(now.size(), false);
  for (size_t i = 0; i < now.size() && i < before.size() && how == KeptRetag::Rebuilt; ++i) {
    retag[i] = now[i] != before[i] && !HasOperandBinding(before[i]) && HasOperandBinding(now[i]);
  }
  Conform(line, retag, how);
}

void RewriteKeptStlLine(StlLine& line, const std::function<void(StlLine&)>& rewrite) {
  const std::vector<std::wstring> before = StlTokenSources(line);
  rewrite(line);
  auto kept = std::make_shared<StlKeptText>(*line.Kept);
  for (StlLine& origin : kept->Origins.Lines.Lines) rewrite(origin);
  line.Kept = std::move(kept);
  BringKeptTextInStep(line, before, KeptRetag::Rebuilt);
}

bool KeptRunsFit(const StlKeptText& kept) {
  uint64_t covered = 0;
  for (const StlKeptRun& run : kept.Runs) {
    covered += run.Count;
    if (run.Count == 0) return false;
    if (!PointsAtEntry(run.Tag)) continue;
    const uint32_t entry = StlTagEntry(run.Tag);
    const uint32_t part = StlTagPart(run.Tag);
    const StlLine* origin = kept.Origins.Find(entry);
    const std::vector<std::wstring>* shown = kept.Origins.ShownOf(entry);
    if (origin == nullptr || shown == nullptr || shown->size() != origin->Operands.size()) return false;
    const uint32_t token = IsStlTypedInTokenPart(part) ? StlTypedInTokenOf(part) : part;
    if (part != kStlTypedInPlacePart && part != kStlTypedOverPart && token > origin->Operands.size()) return false;
  }
  return covered == kept.Text.size();
}

bool KeptTextFits(const StlLine& line) {
  if (line.Kept == nullptr) return true;
  if (!KeptRunsFit(*line.Kept)) return false;
  StlLine parts = line;
  parts.Kept.reset();
  std::wstring text;
  std::vector<StlTokenSpan> spans;
  FormatStlLineParts(parts, text, spans);
  return text == line.Kept->Text;
}

void KeepStlLineLost(StlLine& line, std::wstring text, StlTextTags tags) {
  if (tags.size() != text.size()) tags.assign(text.size(), kUntagged);
  for (StlCharTag& tag : tags) {
    if (tag != kUntagged) tag = kStlTagLost;
  }
  const std::vector<StlTokenSpan> spans = StlTokenSpans(text);
  StlLine read;
  const size_t comment = text.find(kCommentMark);
  if (comment != std::wstring::npos) read.Comments.emplace_back(text.substr(comment + kCommentMark.size()));
  SplitStlLinePlain(text, read);
  if (spans.empty() || spans.size() != 1 + read.Operands.size()) {
    line = std::move(read);
    return;
  }
  std::fill(tags.begin() + static_cast<std::ptrdiff_t>(spans.front().Start),
            tags.begin() + static_cast<std::ptrdiff_t>(spans.front().End), kStlTagLost);
  for (size_t t = 0; t < spans.size(); ++t) {
    const auto first = tags.begin() + static_cast<std::ptrdiff_t>(spans[t].Start);
    const auto last = tags.begin() + static_cast<std::ptrdiff_t>(spans[t].End);
    if (std::find(first, last, kStlTagLost) == last) continue;
    std::wstring refused = MarkForeignOperand(
        WithoutBindingMarks(std::wstring_view(text).substr(spans[t].Start, spans[t].End - spans[t].Start)),
        ForeignOrigin::Untracked);
    if (t == 0) {
      read.MnemonicHold = std::move(refused);
    } else {
      read.Operands[t - 1] = std::move(refused);
    }
  }
  line = std::move(read);
  line.Kept = KeepFrom(StlTextOrigins(), std::move(text), std::move(tags));
}

void KeepStlLineFirstTokenLost(StlLine& line) {
  if (line.MnemonicHold.empty()) {
    std::wstring shown;
    ComposeIndexedName(shown, line.Mnemonic, line.Variant);
    // Nothing came back of the token: there is none to keep, and the line is the rest of it (a
    // line of operands without an instruction name, red and refused, or only its comment).
    if (shown.empty()) return;
    line.MnemonicHold = MarkForeignOperand(shown, ForeignOrigin::Untracked);
  }
  StlLine parts = line;
  parts.Kept.reset();
  std::wstring text;
  std::vector<StlTokenSpan> spans;
  FormatStlLineParts(parts, text, spans);
  StlTextOrigins origins;
  const uint32_t entry = origins.Remember(parts);
  StlTextTags tags(text.size(), kUntagged);
  for (size_t t = 0; t < spans.size(); ++t) {
    const StlCharTag tag = t == 0 ? kStlTagLost : TagOfStlToken(origins, parts, entry, t);
    std::fill(tags.begin() + static_cast<std::ptrdiff_t>(spans[t].Start),
              tags.begin() + static_cast<std::ptrdiff_t>(spans[t].End), tag);
  }
  line.Kept = KeepFrom(origins, std::move(text), std::move(tags));
}

}  // namespace Brenno
