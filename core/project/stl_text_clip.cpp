#include "core/project/stl_text_clip.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "core/env/operand_address.h"
#include "core/env/operand_binding.h"
#include "core/env/token_hold.h"
#include "core/program/network_text.h"
#include "core/program/program_block.h"
#include "core/program/program_page.h"
#include "core/program/stl_kept_text.h"
#include "core/project/local_var_table.h"
#include "core/project/project.h"
#include "core/project/refused_names.h"
#include "core/project/clip_payload.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

// ---- The payload: the source of the copy (clip_payload.h), the text's length and hash, the runs of
// characters of one tag, and what each tagged operand showed and whether it could be named.

constexpr uint8_t kPayloadMagic[8] = {'O', 'R', 'V', 'S', 'T', 'L', 3, 0};

// What a payload says of a tagged operand: what it showed when copied, and whether it could be
// named there.
struct CopiedOperand {
  std::wstring Shown;
  bool Refused = false;  // HasRefusingBinding
};

struct Payload {
  ClipSource Source;
  // The runs of characters of one tag, in order, over the whole text.
  std::vector<std::pair<uint32_t, StlCharTag>> Runs;
  std::map<StlCharTag, CopiedOperand> Operands;
};

// What a payload says of a copy, taken when the text is copied: the payload is written from it
// later, when a paste asks for it, and says what the copy was then whatever changed since. It is
// kept in a few blocks, so that a selection let go unpasted (the X selection takes every one the
// user makes) costs little to free: what the tagged operands showed lies end to end in one text.
struct PayloadSource {
  ClipSource Source;
  std::wstring Text;
  std::vector<std::pair<uint32_t, StlCharTag>> Runs;
  // Each tagged operand once, by tag: where what it showed ends in `Shown` (it starts where that of
  // the one before ends), and whether it could be named.
  struct Operand {
    StlCharTag Tag = kUntagged;
    size_t ShownEnd = 0;
    bool Refused = false;
  };
  std::vector<Operand> Operands;
  std::wstring Shown;
};

std::optional<PayloadSource> TakePayloadSource(const ProgramBlock& program, int key, std::wstring text,
                                               const StlTextTags& tags) {
  const ProgramPage* page = program.FindProgramPage(key);
  if (page == nullptr || text.size() != tags.size()) return std::nullopt;
  const StlTextOrigins& origins = page->UndoLog.TextOrigins;
  PayloadSource source;
  source.Source = ClipSourceHere(program, key);
  source.Text = std::move(text);
  // The tags of the runs, each looked at once however many runs carry it.
  std::vector<StlCharTag> tagged;
  for (size_t i = 0; i < tags.size();) {
    size_t end = i;
    while (end < tags.size() && tags[end] == tags[i]) ++end;
    source.Runs.emplace_back(static_cast<uint32_t>(end - i), tags[i]);
    if (tags[i] != kUntagged) tagged.push_back(tags[i]);
    i = end;
  }
  std::sort(tagged.begin(), tagged.end());
  tagged.erase(std::unique(tagged.begin(), tagged.end()), tagged.end());
  source.Operands.reserve(tagged.size());
  for (const StlCharTag tag : tagged) {
    const std::wstring* operand = origins.Operand(tag);
    const std::wstring* shown = origins.ShownThen(tag);
    if (operand == nullptr || shown == nullptr) continue;
    source.Shown += *shown;
    source.Operands.push_back({tag, source.Shown.size(), HasRefusingBinding(*operand)});
  }
  return source;
}

std::vector<uint8_t> WritePayload(const PayloadSource& source) {
  PayloadWriter out;
  for (const uint8_t byte : kPayloadMagic) out.U8(byte);
  WriteClipSource(out, source.Source);
  out.U32(static_cast<uint32_t>(source.Text.size()));
  out.U64(ClipHash(source.Text));
  out.U32(static_cast<uint32_t>(source.Runs.size()));
  for (const auto& [length, tag] : source.Runs) {
    out.U32(length);
    out.U64(tag);
  }
  out.U32(static_cast<uint32_t>(source.Operands.size()));
  size_t shownStart = 0;
  for (const PayloadSource::Operand& operand : source.Operands) {
    out.U64(operand.Tag);
    out.Text(std::wstring_view(source.Shown).substr(shownStart, operand.ShownEnd - shownStart));
    out.U8(operand.Refused ? 1 : 0);
    shownStart = operand.ShownEnd;
  }
  return out.Take();
}

std::vector<uint8_t> WritePayload(const ProgramBlock& program, int key, std::wstring_view text,
                                  const StlTextTags& tags) {
  const std::optional<PayloadSource> source = TakePayloadSource(program, key, std::wstring(text), tags);
  return source ? WritePayload(*source) : std::vector<uint8_t>();
}

// The payload, when it is one and belongs to the text.
std::optional<Payload> ReadPayload(std::wstring_view text, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return std::nullopt;
  PayloadReader in(bytes);
  if (!in.Expect(kPayloadMagic)) return std::nullopt;
  Payload payload;
  payload.Source = ReadClipSource(in);
  const uint32_t length = in.U32();
  const uint64_t hash = in.U64();
  if (!in.Ok() || length != text.size() || hash != ClipHash(text)) return std::nullopt;
  size_t covered = 0;
  for (uint32_t n = in.Count(); n > 0 && in.Ok(); --n) {
    const uint32_t run = in.U32();
    const StlCharTag tag = in.U64();
    payload.Runs.emplace_back(run, tag);
    covered += run;
  }
  for (uint32_t n = in.Count(); n > 0 && in.Ok(); --n) {
    const StlCharTag tag = in.U64();
    CopiedOperand operand;
    operand.Shown = in.Text();
    operand.Refused = in.U8() != 0;
    payload.Operands.emplace(tag, std::move(operand));
  }
  if (!in.Ok() || !in.AtEnd() || covered != text.size()) return std::nullopt;
  return payload;
}

// `piece` appended to the text to insert, each character with the tag; line ends as "\n" (a
// "\r\n" or a lone "\r" is one). A binding mark is nothing the user can type (operand_binding.h):
// one in a text from elsewhere is dropped.
void Append(std::wstring_view piece, StlCharTag tag, std::wstring& insert, StlTextTags& tags) {
  for (size_t i = 0; i < piece.size(); ++i) {
    wchar_t c = piece[i];
    if (c == kOperandBindingMark) continue;
    if (c == L'\r') {
      if (i + 1 < piece.size() && piece[i + 1] == L'\n') continue;
      c = L'\n';
    }
    insert += c;
    tags.push_back(c == L'\n' ? kUntagged : tag);
  }
}

// ---- Reading a line back.

// The tag all characters of [start, end) carry, or none.
StlCharTag UniformTag(const StlTextTags& tags, size_t start, size_t end) {
  if (start >= end || end > tags.size()) return kUntagged;
  const StlCharTag tag = tags[start];
  for (size_t i = start + 1; i < end; ++i) {
    if (tags[i] != tag) return kUntagged;
  }
  return tag;
}

// What the characters of one token say of the operands behind it (token_hold.h).
TokenEvidence TokenEvidenceOf(const StlTextOrigins& origins, const StlTextTags& tags, const StlTokenSpan& span,
                              std::wstring_view token) {
  TokenEvidence evidence;
  if (span.End > tags.size() || span.Start >= span.End) return evidence;
  // The operand behind a character, and what it showed then; an operand is one with another when
  // both are stored and showed alike (the pieces of one operand from two lines).
  struct Source {
    const std::wstring* Operand = nullptr;
    const std::wstring* Shown = nullptr;
    bool operator==(const Source& other) const {
      return Operand != nullptr && other.Operand != nullptr && *Operand == *other.Operand && *Shown == *other.Shown;
    }
  };
  const auto sourceOf = [&](size_t i) {
    Source source{origins.Operand(tags[i]), origins.ShownThen(tags[i])};
    return source.Shown != nullptr ? source : Source{};
  };
  // One source for all of [from, span.End), or none.
  const auto single = [&](size_t from) {
    const Source first = sourceOf(from);
    for (size_t i = from + 1; i < span.End; ++i) {
      if (!(sourceOf(i) == first)) return Source{};
    }
    return first;
  };
  const Source all = single(span.Start);
  if (all.Operand != nullptr && *all.Shown == token) {
    evidence.Whole = all.Operand;
    return evidence;
  }
  // The "#" before a local's name carries no identity: a name put after it is the name's operand.
  if (token.size() > 1 && token.front() == L'#') {
    const Source name = single(span.Start + 1);
    if (name.Operand != nullptr && *name.Shown == token) {
      evidence.Whole = name.Operand;
      return evidence;
    }
  }
  if (all.Operand != nullptr) {
    evidence.PieceOf = all.Operand;
    evidence.PieceWasShown = *all.Shown;
  }
  for (size_t i = span.Start; i < span.End; ++i) {
    if (tags[i] == kStlTagLost) evidence.Untracked = true;
    const std::wstring* operand = origins.Operand(tags[i]);
    if (operand == nullptr) {
      // Typed over the lines of several: a held operand of theirs that shows what the token shows is
      // where it came from, though not in which place.
      const bool over = tags[i] != kStlTagLost && StlTagPart(tags[i]) == kStlTypedOverPart;
      const StlLine* list = over ? origins.Find(StlTagEntry(tags[i])) : nullptr;
      for (size_t k = 0; list != nullptr && evidence.FromHeld == nullptr && k < list->Operands.size(); ++k) {
        const std::wstring& was = list->Operands[k];
        if (HasOperandBinding(was) && ShowsOperandText(was, token)) evidence.FromHeld = &was;
      }
      continue;
    }
    if (std::find(evidence.InPlace.begin(), evidence.InPlace.end(), operand) == evidence.InPlace.end()) {
      evidence.InPlace.push_back(operand);
    }
    if (const Source from = sourceOf(i); from.Operand != nullptr &&
        std::none_of(evidence.TakenFrom.begin(), evidence.TakenFrom.end(), [&](const auto& taken) {
          return *taken.first == *from.Operand && taken.second == *from.Shown;
        })) {
      evidence.TakenFrom.emplace_back(from.Operand, *from.Shown);
    }
    if (evidence.FromHeld == nullptr && HasOperandBinding(*operand)) evidence.FromHeld = operand;
  }
  return evidence;
}

std::wstring_view FirstComment(const StlLine& line) {
  return line.Comments.empty() ? std::wstring_view() : std::wstring_view(line.Comments.front());
}

// The line the unit remembers whose every token the text line shows with all its characters, in
// its order; null when there is none.
const StlLine* SameLine(const StlTextOrigins& origins, std::wstring_view text, const StlTextTags& tags,
                        const std::vector<StlTokenSpan>& spans) {
  if (spans.empty()) return nullptr;
  const StlCharTag first = UniformTag(tags, spans.front().Start, spans.front().End);
  if (first == kUntagged || StlTagPart(first) != 0) return nullptr;
  const uint32_t entry = StlTagEntry(first);
  const StlLine* was = origins.Find(entry);
  if (was == nullptr || spans.size() != 1 + was->Operands.size()) return nullptr;
  const auto token = [&](size_t i) { return text.substr(spans[i].Start, spans[i].End - spans[i].Start); };
  const std::wstring_view mnemonic = token(0);
  if (!mnemonic.starts_with(was->Mnemonic) ||
      mnemonic.substr(was->Mnemonic.size()) != (was->Variant != 0 ? L"#" + std::to_wstring(was->Variant) : L"")) {
    return nullptr;
  }
  for (size_t k = 0; k < was->Operands.size(); ++k) {
    const std::wstring& operand = was->Operands[k];
    if (UniformTag(tags, spans[k + 1].Start, spans[k + 1].End) != MakeStlCharTag(entry, static_cast<uint32_t>(k + 1)) ||
        token(k + 1) != std::wstring_view(operand).substr(0, operand.find(kOperandBindingMark))) {
      return nullptr;
    }
  }
  return was;
}

// Whether the operand shows another text than `token` that names the same: both read as one
// address once a symbol or local variable is looked up.
bool NamesAlikeInAnotherForm(const Project& project, const SymbolScope& scope, std::wstring_view operand,
                             const std::wstring& token) {
  std::wstring shown = ShownOperandText(operand);
  if (shown == token) return false;
  std::wstring typed = token;
  LookupSymbolName(shown, scope, project.Symbols);
  LookupSymbolName(typed, scope, project.Symbols);
  return shown == typed;
}

// What reading a line found besides the line: the operand tokens of a line that reads that are shown
// anew when the line is (see StlTokensShownAnew), and the tokens refused as changed from an operand
// that could not be named, with that operand (what stood in their place).
struct LineReadNotes {
  std::vector<size_t> shownAnew;
  std::vector<std::pair<size_t, std::wstring>> alteredFrom;
};

StlLine ReadTaggedLine(const Project& project, int key, const ProgramPage& page, std::wstring_view text,
                       const StlTextTags& tags, LineReadNotes* notes = nullptr) {
  const std::vector<StlTokenSpan> spans = StlTokenSpans(text);
  const StlTextOrigins& origins = page.UndoLog.TextOrigins;
  // Every token of one line, in its order: that line, with the comment and the separators as
  // typed, and read no more.
  if (const StlLine* was = SameLine(origins, text, tags, spans)) {
    StlLine typed;
    const size_t comment = text.find(L"//");
    if (comment != std::wstring_view::npos) typed.Comments.emplace_back(text.substr(comment + 2));
    SplitStlLinePlain(text, typed);
    // Separators other than the normal ones count only on a line no definition reads.
    if (!typed.Spacing.empty() && was->Spacing.empty()) {
      StlLine read;
      if (ParseStlLine(text, read, page.ViewState)) typed.Spacing.clear();
    }
    StlLine same = *was;
    if (FirstComment(typed) != FirstComment(*was) || typed.Comments.empty() != was->Comments.empty()) {
      same.Comments = std::move(typed.Comments);
    }
    same.Spacing = std::move(typed.Spacing);
    return same;
  }
  StlLine line;
  const bool reads = ParseStlLine(text, line, page.ViewState);
  if (!reads) SplitStlLinePlain(text, line);
  if (spans.size() != 1 + line.Operands.size()) return line;
  // The lines that stood in this line's place, whose operands stood in the places of its tokens:
  // the line its mnemonic came from, and those its characters were typed in the place of.
  std::vector<const StlLine*> places;
  const auto place = [&](StlCharTag tag) {
    const StlLine* was = origins.Find(StlTagEntry(tag));
    if (was != nullptr && !IsStlOperandEntry(*was) && std::find(places.begin(), places.end(), was) == places.end()) {
      places.push_back(was);
    }
  };
  const StlCharTag mnemonic = UniformTag(tags, spans.front().Start, spans.front().End);
  if (mnemonic != kUntagged && StlTagPart(mnemonic) == 0) place(mnemonic);
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i] != kStlTagLost && IsStlTypedInPlacePart(StlTagPart(tags[i])) && (i == 0 || tags[i] != tags[i - 1])) {
      place(tags[i]);
    }
  }
  // What stood in part `part` of a line (0 its first token, k + 1 its operand k): the operand its
  // first token came from, or its operand; null where it had none.
  const auto slotOf = [](const StlLine& was, size_t part) -> const std::wstring* {
    if (part == 0) return !was.MnemonicHold.empty() ? &was.MnemonicHold : nullptr;
    return part - 1 < was.Operands.size() ? &was.Operands[part - 1] : nullptr;
  };
  // Typed in a line's place where it had no such place, the token shows what a held operand of the
  // line showed: that operand's text, where it cannot be told to be that operand.
  const auto heldShowing = [](const StlLine& was, const std::wstring& token, TokenEvidence& evidence) {
    if (evidence.FromHeld != nullptr) return;
    if (HasOperandBinding(was.MnemonicHold) && ShowsOperandText(was.MnemonicHold, token)) {
      evidence.FromHeld = &was.MnemonicHold;
    }
    for (const std::wstring& operand : was.Operands) {
      if (evidence.FromHeld == nullptr && HasOperandBinding(operand) && ShowsOperandText(operand, token)) {
        evidence.FromHeld = &operand;
      }
    }
  };
  const SymbolScope scope{FindLocalVarTable(project.Program, key), &project.MemoryAreas};
  bool refused = false;
  // The first token of a line that reads is its mnemonic, no operand.
  for (size_t t = reads ? 1 : 0; t < spans.size(); ++t) {
    const StlTokenSpan& span = spans[t];
    const std::wstring token = WithoutBindingMarks(text.substr(span.Start, span.End - span.Start));
    TokenEvidence evidence = TokenEvidenceOf(origins, tags, span, token);
    // Characters typed in the place of one token of a line say which: what stood there stood in
    // this token's place, wherever the line's pieces went since, whatever place the token has now.
    // The lines they were typed in the place of are not asked by the token's place in this line.
    bool typedInPlace = false;
    std::vector<const StlLine*> typedIn;
    for (size_t i = span.Start; i < span.End && i < tags.size(); ++i) {
      if (tags[i] == kStlTagLost || (i > span.Start && tags[i] == tags[i - 1])) continue;
      const uint32_t part = StlTagPart(tags[i]);
      typedInPlace = typedInPlace || part == kStlTypedInPlacePart;
      if (!IsStlTypedInTokenPart(part)) continue;
      const StlLine* was = origins.Find(StlTagEntry(tags[i]));
      if (was == nullptr || IsStlOperandEntry(*was)) continue;
      typedIn.push_back(was);
      const std::wstring* slot = slotOf(*was, StlTypedInTokenOf(part));
      if (slot == nullptr) {
        heldShowing(*was, token, evidence);
      } else if (std::find(evidence.InSlot.begin(), evidence.InSlot.end(), slot) == evidence.InSlot.end()) {
        evidence.InSlot.push_back(slot);
      }
    }
    for (const StlLine* was : places) {
      if (std::find(typedIn.begin(), typedIn.end(), was) != typedIn.end()) continue;
      // What stood in this token's place there: the operand the first token came from, or the
      // operand of its place.
      const std::wstring* slot = slotOf(*was, t);
      if (slot != nullptr) evidence.InSlot.push_back(slot);
      if (slot == nullptr && typedInPlace) heldShowing(*was, token, evidence);
    }
    // In a line no definition reads, a token read as an address only in another form than its own
    // ("L0.1=") is no operand: it names nothing.
    TokenHold hold = DecideTokenHold(token, evidence, reads, [&] {
      const std::wstring_view body = std::wstring_view(token).substr(
          !token.empty() && (token.front() == L'&' || token.front() == L'*') ? 1 : 0);
      return NamesUsableOperand(token, project.Symbols, scope) &&
             (reads || IsOperandTextInItsForm(project.MemoryAreas, body));
    });
    if (hold.How == TokenHold::Typed) continue;
    // In a line no definition reads, a token that names what the operand it is names in the other
    // form (its name typed where addresses show, or the other way round) stays as the user left it:
    // its characters keep where they came from, which the next reading weighs as this one did. So
    // does one that shows another name than the operand it is, made whole again or typed back in
    // the editor after an edit of the tables renamed the operand: shown anew only where it is read
    // (the editor closed, the project saved), it would show another name than in an editor left
    // open, and the keys that follow would act on other characters.
    const bool shownOtherwise = hold.How == TokenHold::Kept && ShownOperandText(hold.Operand) != token;
    if (!reads && hold.How == TokenHold::Kept &&
        (shownOtherwise || NamesAlikeInAnotherForm(project, scope, hold.Operand, token))) {
      continue;
    }
    if (notes != nullptr && reads && shownOtherwise) notes->shownAnew.push_back(t);
    if (notes != nullptr && hold.How == TokenHold::Marked && evidence.FromHeld != nullptr &&
        ReadOperandBinding(hold.Operand).Kind == OperandBindingKind::Altered) {
      notes->alteredFrom.emplace_back(t, *evidence.FromHeld);
    }
    refused = refused || hold.How == TokenHold::Marked;
    if (t == 0) {
      line.MnemonicHold = std::move(hold.Operand);
    } else {
      line.Operands[t - 1] = std::move(hold.Operand);
    }
  }
  // A line the editor could not read whole goes on as the characters it showed, each with its
  // origin (stl_kept_text.h); so does one that reads whose characters came from an operand an edit
  // of the tables has rewritten since (a token changed from it, which typed back is that operand),
  // or would come from elsewhere made anew from its parts: they would lose that, and the keys that
  // follow would read them otherwise than had the editor stayed open.
  if (!reads || refused || CarriesRewrittenOrigin(origins, tags) || !StlPartsTagAlike(line, origins, text, tags)) {
    KeepStlLineText(line, origins, text, tags);
    const StlTextTags kept = KeptTextTags(*line.Kept);
    if (reads && !refused && !CarriesRewrittenOrigin(line.Kept->Origins, kept) &&
        StlPartsTagAlike(line, line.Kept->Origins, line.Kept->Text, kept)) {
      line.Kept.reset();
    }
  }
  return line;
}

// The tags of the characters [start, end).
StlTextTags TagsBetween(const StlTextTags& tags, size_t start, size_t end) {
  return StlTextTags(tags.begin() + static_cast<std::ptrdiff_t>(start), tags.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

std::vector<StlLine> ReadTaggedStlText(const Project& project, int key, std::wstring_view text,
                                       const StlTextTags& tags) {
  std::vector<StlLine> lines;
  const ProgramPage* page = project.Program.FindProgramPage(key);
  static const ProgramPage none;
  for (const TextLineSpan& span : TextLineSpans(text)) {
    const StlTextTags lineTags = tags.size() == text.size() ? TagsBetween(tags, span.Start, span.End) : StlTextTags();
    lines.push_back(ReadTaggedLine(project, key, page != nullptr ? *page : none,
                                   text.substr(span.Start, span.End - span.Start), lineTags));
  }
  return lines;
}

StlCharTag TypedStlCharTagInLine(Project& project, int key, std::wstring_view line, const StlTextTags& tags,
                                 size_t start, size_t end, StlCharTag before) {
  if (project.Program.FindProgramPage(key) == nullptr || tags.size() != line.size() || start > end || end > line.size()) {
    return kUntagged;
  }
  ProgramPage& page = project.Program.GetProgramPage(key);
  StlTextOrigins& origins = page.UndoLog.TextOrigins;
  const StlTextTags replaced = TagsBetween(tags, start, end);
  // Every token of a line of the text typed over, some of its characters from one line and some
  // from another: what is typed stands in the place of that line as it reads now, as it would had
  // the editor been closed and opened again before the key (a line typed over as it shows keeps what
  // its operands name). Otherwise as TypedStlCharTag says.
  const std::vector<StlTokenSpan> spans = StlTokenSpans(line);
  if (line.find(L'\n') != std::wstring_view::npos || spans.empty() || start > spans.front().Start ||
      end < spans.back().End || !StlTypedOverSeveralLines(origins, replaced)) {
    return TypedStlCharTag(origins, replaced, before);
  }
  LineReadNotes notes;
  StlLine read = ReadTaggedLine(project, key, page, line, tags, &notes);
  read.Kept.reset();
  if (IsStlOperandEntry(read)) return TypedStlCharTag(origins, replaced, before);
  // A token changed from an operand that could not be named stands in that operand's place, as
  // the line the editor kept when it closed holds it: typed back, it is that operand.
  for (auto& [t, from] : notes.alteredFrom) {
    if (t == 0) {
      read.MnemonicHold = std::move(from);
    } else if (t - 1 < read.Operands.size()) {
      read.Operands[t - 1] = std::move(from);
    }
  }
  return MakeStlCharTag(origins.Remember(read), kStlTypedInPlacePart);
}

std::vector<StlTextChange> StlTokensShownAnew(Project& project, int key, std::wstring_view text,
                                              const StlTextTags& tags, size_t start, size_t end) {
  std::vector<StlTextChange> changes;
  if (project.Program.FindProgramPage(key) == nullptr || tags.size() != text.size()) return changes;
  ProgramPage* page = &project.Program.GetProgramPage(key);
  for (const TextLineSpan& span : TextLineSpans(text)) {
    if (span.End < start || span.Start > end) continue;
    const std::wstring_view lineText = text.substr(span.Start, span.End - span.Start);
    const StlTextTags lineTags = TagsBetween(tags, span.Start, span.End);
    LineReadNotes notes;
    const StlLine line = ReadTaggedLine(project, key, *page, lineText, lineTags, &notes);
    const std::vector<size_t>& anew = notes.shownAnew;
    if (anew.empty()) continue;
    // As the line shows once the editor closes; a line kept as its characters shows them as they
    // are kept, the operands among them by their names of now.
    std::wstring shown;
    StlTextTags shownTags;
    FormatTaggedStlLine(page->UndoLog.TextOrigins, line, shown, shownTags);
    const std::vector<StlTokenSpan> now = StlTokenSpans(lineText);
    const std::vector<StlTokenSpan> then = StlTokenSpans(shown);
    if (now.size() != then.size() || shownTags.size() != shown.size()) continue;
    for (const size_t t : anew) {
      const std::wstring_view token = std::wstring_view(shown).substr(then[t].Start, then[t].End - then[t].Start);
      if (token == lineText.substr(now[t].Start, now[t].End - now[t].Start)) continue;
      changes.push_back({span.Start + now[t].Start, span.Start + now[t].End, std::wstring(token),
                         TagsBetween(shownTags, then[t].Start, then[t].End)});
    }
  }
  return changes;
}

std::vector<uint8_t> MakeStlTextPayload(const ProgramBlock& program, int key, std::wstring_view text,
                                        const StlTextTags& tags) {
  return WritePayload(program, key, text, tags);
}

std::function<std::vector<uint8_t>()> PrepareStlTextPayload(const ProgramBlock& program, int key, std::wstring text,
                                                            const StlTextTags& tags) {
  std::optional<PayloadSource> source = TakePayloadSource(program, key, std::move(text), tags);
  if (!source) return nullptr;
  return [source = std::make_shared<const PayloadSource>(std::move(*source))] { return WritePayload(*source); };
}

namespace {

// The operand the tag points at in `origins`, when the payload says of it what `origins` remembers
// it showed when its characters were tagged: a payload that says otherwise (or nothing) was not
// made by a copy of those characters, and gives them no operand.
const std::wstring* VouchedOperand(const StlTextOrigins& origins, StlCharTag tag, const CopiedOperand* copied) {
  const std::wstring* operand = origins.Operand(tag);
  const std::wstring* shown = origins.ShownThen(tag);
  return operand != nullptr && shown != nullptr && copied != nullptr && *shown == copied->Shown ? operand : nullptr;
}

// ReadStlTextPaste; false, the text untagged, when it has no payload of its own.
bool ReadPaste(Project& project, int key, std::wstring_view text, const std::vector<uint8_t>& bytes,
               std::wstring& insert, StlTextTags& tags, std::vector<std::wstring>* refused = nullptr,
               PastedForeign* unnamed = nullptr, ClipRelation* related = nullptr) {
  ProgramBlock& program = project.Program;
  insert.clear();
  tags.clear();
  std::optional<Payload> payload = ReadPayload(text, bytes);
  ProgramPage* page = program.FindProgramPage(key) != nullptr ? &program.GetProgramPage(key) : nullptr;
  if (!payload || page == nullptr) {
    Append(text, kUntagged, insert, tags);
    return false;
  }
  StlTextOrigins& origins = page->UndoLog.TextOrigins;
  const ClipRelation relation = RelateClipSource(payload->Source, program, key);
  if (related != nullptr) *related = relation;
  // The page the characters were copied from, while its tags still mean what they meant.
  const ProgramPage* source = relation.ThisOpening ? program.FindProgramPage(payload->Source.Key) : nullptr;
  // Characters of an operand refused here, said to come from where the payload says.
  const auto refuse = [&](std::wstring_view piece, const std::wstring& shown, size_t at) {
    const std::wstring foreign = MarkForeignOperand(shown, relation.Origin);
    const StlCharTag tag = MakeStlCharTag(origins.RememberOperand(foreign, shown), 1);
    if (at < insert.size()) {
      std::fill(tags.begin() + static_cast<std::ptrdiff_t>(at),
                tags.begin() + static_cast<std::ptrdiff_t>(at + piece.size()), tag);
    } else {
      Append(piece, tag, insert, tags);
    }
    if (refused != nullptr && piece == shown) refused->push_back(foreign);
  };
  // Where the text's tokens stand: a run of an operand's characters is that operand copied whole
  // only where it is a token of its own, not a part of one (an operand glued to another token).
  std::vector<std::pair<size_t, size_t>> tokens;
  for (const TextLineSpan& line : TextLineSpans(text)) {
    for (const StlTokenSpan& span : StlTokenSpans(text.substr(line.Start, line.End - line.Start))) {
      tokens.emplace_back(line.Start + span.Start, line.Start + span.End);
    }
  }
  size_t at = 0;
  for (const auto& [length, tag] : payload->Runs) {
    const std::wstring_view piece = text.substr(at, length);
    const bool token = std::binary_search(tokens.begin(), tokens.end(), std::make_pair(at, at + length));
    at += length;
    if (tag == kUntagged || tag == kStlTagLost) {
      // A character whose origin was lost stays so wherever it goes.
      Append(piece, tag, insert, tags);
      continue;
    }
    const auto found = payload->Operands.find(tag);
    const CopiedOperand* copied = found != payload->Operands.end() ? &found->second : nullptr;
    if (relation.Home) {
      // The unit's own characters keep their tags; an operand copied whole shows what its operand
      // shows now (tagged anew where that is no longer what its characters showed).
      const std::wstring* operand = VouchedOperand(origins, tag, copied);
      if (operand != nullptr && token && piece == copied->Shown) {
        const std::wstring now = ShownOperandText(*operand);
        Append(now, now == copied->Shown ? tag : MakeStlCharTag(origins.RememberOperand(*operand, now), 1), insert, tags);
      } else {
        // Characters typed in the place of lines stay so, in the unit they were typed in.
        const uint32_t part = StlTagPart(tag);
        const bool known = part == 0 || IsStlTypedInPlacePart(part) || part == kStlTypedOverPart
                               ? origins.Find(StlTagEntry(tag)) != nullptr
                               : operand != nullptr;
        Append(piece, known ? tag : kUntagged, insert, tags);
      }
      continue;
    }
    // From elsewhere: as it showed; an operand that could not be named there is refused here, and
    // so is one that named the unit's own memory where what that named is not known here.
    if (copied != nullptr &&
        (copied->Refused || (relation.LocalsUnknown && NamesLocalMemory(project.MemoryAreas, copied->Shown)))) {
      refuse(piece, copied->Shown, insert.size());
      continue;
    }
    // A symbol or an address copied whole in this opening means in every unit what it means now
    // (a global symbol renamed since shows its new name); a name of the unit's own variables goes
    // as it showed.
    const std::wstring* operand = source != nullptr ? VouchedOperand(source->UndoLog.TextOrigins, tag, copied) : nullptr;
    if (operand != nullptr && token && piece == copied->Shown && !HasOperandBinding(*operand) &&
        !NamesLocalMemory(project.MemoryAreas, *operand)) {
      Append(*operand, kUntagged, insert, tags);
    } else {
      Append(piece, kUntagged, insert, tags);
    }
  }
  if (relation.Home || (!relation.LocalsUnknown && unnamed == nullptr)) return true;
  // What went in as it showed, with no operand behind it: each operand token (any token of a line
  // no definition reads) whose characters came untagged.
  std::vector<std::pair<std::wstring, size_t>> untagged;
  for (const TextLineSpan& line : TextLineSpans(insert)) {
    const std::wstring_view lineText = std::wstring_view(insert).substr(line.Start, line.End - line.Start);
    const std::vector<StlTokenSpan> spans = StlTokenSpans(lineText);
    StlLine read;
    for (size_t t = ParseStlLine(lineText, read, page->ViewState) ? 1 : 0; t < spans.size(); ++t) {
      const StlTokenSpan& span = spans[t];
      const size_t start = line.Start + span.Start;
      const size_t end = line.Start + span.End;
      if (std::any_of(tags.begin() + static_cast<std::ptrdiff_t>(start), tags.begin() + static_cast<std::ptrdiff_t>(end),
                      [](StlCharTag tag) { return tag != kUntagged; })) {
        continue;
      }
      untagged.emplace_back(insert.substr(start, end - start), start);
    }
  }
  std::vector<std::wstring> named;
  for (const auto& [token, start] : untagged) {
    // One that names the unit's own memory where what that named is not known here is refused as
    // well; any other names what its text names here.
    if (relation.LocalsUnknown && NamesLocalMemory(project.MemoryAreas, token)) {
      refuse(token, token, start);
    } else {
      named.push_back(token);
    }
  }
  // Those that name a variable of the unit's own the unit does not have are said at the paste.
  if (unnamed != nullptr) *unnamed = FindPastedNamesOfNoVariable(project.Program, key, relation.Origin, named);
  return true;
}

}  // namespace

void ReadStlTextPaste(Project& project, int key, std::wstring_view text, const std::vector<uint8_t>& payload,
                      std::wstring& insert, StlTextTags& tags, std::vector<std::wstring>* refused,
                      PastedForeign* unnamed) {
  ReadPaste(project, key, text, payload, insert, tags, refused, unnamed);
}

bool ReadNetworkTextPaste(Project& project, int key, std::wstring_view text,
                          const std::vector<uint8_t>& payload, std::vector<Network>& networks,
                          std::vector<NetworkStartLine>* unread, PastedForeign* unnamed) {
  ProgramBlock& program = project.Program;
  std::wstring insert;
  StlTextTags tags;
  ClipRelation relation;
  if (!ReadPaste(project, key, text, payload, insert, tags, nullptr, nullptr, &relation)) return false;
  const ProgramPage& page = program.GetProgramPage(key);
  const Network::LineReader read = [&](size_t start, std::wstring_view line, StlLine& out) {
    const StlTextTags lineTags(tags.begin() + static_cast<std::ptrdiff_t>(std::min(start, tags.size())),
                               tags.begin() + static_cast<std::ptrdiff_t>(std::min(start + line.size(), tags.size())));
    out = ReadTaggedLine(project, key, page, line, lineTags);
  };
  ParseNetworksFromText(networks, page.ViewState, insert, unread, &read);
  if (unnamed != nullptr && !relation.Home) {
    *unnamed = FindPastedNamesOfNoVariable(project.Program, key, relation.Origin, OperandTextsOf(networks));
  }
  return true;
}

std::vector<uint8_t> MakeNetworkTextPayload(ProgramBlock& program, int key, const std::vector<Network>& networks,
                                            std::wstring_view separator, std::wstring& text) {
  ProgramPage* page = program.FindProgramPage(key) != nullptr ? &program.GetProgramPage(key) : nullptr;
  if (page == nullptr) return {};
  std::vector<size_t> starts;
  NetworksToText(text, page->ViewState, separator, networks, &starts);
  StlTextTags tags(text.size(), kUntagged);
  size_t next = 0;
  for (const Network& network : networks) {
    if (page->ViewState.ViewMode != kViewModeStl || network.Kind != kNetworkStl) continue;
    for (const StlLine& line : network.Lines) {
      if (next >= starts.size()) break;
      std::wstring lineText;
      StlTextTags lineTags;
      FormatTaggedStlLine(page->UndoLog.TextOrigins, line, lineText, lineTags);
      const size_t start = starts[next++];
      if (start + lineTags.size() > tags.size()) continue;
      std::copy(lineTags.begin(), lineTags.end(), tags.begin() + static_cast<std::ptrdiff_t>(start));
    }
  }
  return WritePayload(program, key, text, tags);
}

}  // namespace Brenno
