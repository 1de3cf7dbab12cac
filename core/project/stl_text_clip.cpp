#include "core/project/stl_text_clip.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>

#include "core/env/operand_binding.h"
#include "core/program/network_text.h"
#include "core/program/program_block.h"
#include "core/program/program_page.h"
#include "core/project/project.h"
#include "core/project/project_environment.h"
#include "core/project/symbol_resolution.h"

namespace Brenno {

namespace {

// ---- The payload: little-endian numbers, texts as their length and UTF-32 units.

constexpr uint8_t kPayloadMagic[8] = {'O', 'R', 'V', 'S', 'T', 'L', 1, 0};
// No text or list of a payload is longer: a longer one is a damaged payload.
constexpr uint32_t kMostPayloadItems = 1u << 26;

// Tells this run of the workbench apart from every other, here and on other machines.
uint64_t RunId() {
  static const uint64_t id = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32 ^ device()) ^ static_cast<uint64_t>(getpid());
  }();
  return id;
}

// FNV-1a over the characters: the same in every run, so that a payload is known to be that of its
// text.
uint64_t TextHash(std::wstring_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (const wchar_t c : text) {
    hash ^= static_cast<uint32_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

class PayloadWriter {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void U64(uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void Text(std::wstring_view text) {
    U32(static_cast<uint32_t>(text.size()));
    for (const wchar_t c : text) U32(static_cast<uint32_t>(c));
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

class PayloadReader {
 public:
  explicit PayloadReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  uint8_t U8() { return static_cast<uint8_t>(Read(1)); }
  uint32_t U32() { return static_cast<uint32_t>(Read(4)); }
  uint64_t U64() { return Read(8); }
  uint32_t Count() {
    const uint32_t count = U32();
    // Every item takes at least four bytes.
    if (count > kMostPayloadItems || count > (bytes_.size() - at_) / 4) ok_ = false;
    return ok_ ? count : 0;
  }
  std::wstring Text() {
    std::wstring text(Count(), L'\0');
    for (wchar_t& c : text) {
      const uint32_t unit = U32();
      if (unit > 0x10FFFF) ok_ = false;
      c = static_cast<wchar_t>(unit);
    }
    return ok_ ? text : std::wstring();
  }

 private:
  uint64_t Read(size_t size) {
    if (!ok_ || bytes_.size() - at_ < size) {
      ok_ = false;
      return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += size;
    return value;
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// What a payload says of a tagged operand: what it showed when copied, and whether it could be
// named there.
struct CopiedOperand {
  std::wstring Shown;
  bool Refused = false;  // HasRefusingBinding
};

struct Payload {
  uint64_t Run = 0;
  uint64_t Program = 0;
  int Key = -1;
  std::wstring ProjectPath;
  // The runs of characters of one tag, in order, over the whole text.
  std::vector<std::pair<uint32_t, StlCharTag>> Runs;
  std::map<StlCharTag, CopiedOperand> Operands;
};

std::wstring ProjectPathNow() {
  const ProjectEnvironment* environment = InstalledEnvironment();
  return environment != nullptr ? environment->ProjectPath : std::wstring();
}

// What a payload says of a copy, taken when the text is copied: the payload is written from it
// later, when a paste asks for it, and says what the copy was then whatever changed since.
struct PayloadSource {
  uint64_t Program = 0;
  int Key = -1;
  std::wstring ProjectPath;
  std::wstring Text;
  std::vector<std::pair<uint32_t, StlCharTag>> Runs;
  std::map<StlCharTag, CopiedOperand> Operands;
};

std::optional<PayloadSource> TakePayloadSource(const ProgramBlock& program, int key, std::wstring text,
                                               const StlTextTags& tags) {
  const ProgramPage* page = program.FindProgramPage(key);
  if (page == nullptr || text.size() != tags.size()) return std::nullopt;
  const StlTextOrigins& origins = page->UndoLog.TextOrigins;
  PayloadSource source;
  source.Program = program.Instance;
  source.Key = key;
  source.ProjectPath = ProjectPathNow();
  source.Text = std::move(text);
  for (size_t i = 0; i < tags.size();) {
    size_t end = i;
    while (end < tags.size() && tags[end] == tags[i]) ++end;
    source.Runs.emplace_back(static_cast<uint32_t>(end - i), tags[i]);
    // Each operand is looked at once, however many runs carry its tag.
    const auto at = source.Operands.lower_bound(tags[i]);
    if (at == source.Operands.end() || at->first != tags[i]) {
      if (const std::wstring* operand = origins.Operand(tags[i])) {
        source.Operands.emplace_hint(at, tags[i],
                                     CopiedOperand{ShownOperandText(*operand), HasRefusingBinding(*operand)});
      }
    }
    i = end;
  }
  return source;
}

std::vector<uint8_t> WritePayload(const PayloadSource& source) {
  PayloadWriter out;
  for (const uint8_t byte : kPayloadMagic) out.U8(byte);
  out.U64(RunId());
  out.U64(source.Program);
  out.U32(static_cast<uint32_t>(source.Key));
  out.Text(source.ProjectPath);
  out.U32(static_cast<uint32_t>(source.Text.size()));
  out.U64(TextHash(source.Text));
  out.U32(static_cast<uint32_t>(source.Runs.size()));
  for (const auto& [length, tag] : source.Runs) {
    out.U32(length);
    out.U64(tag);
  }
  out.U32(static_cast<uint32_t>(source.Operands.size()));
  for (const auto& [tag, operand] : source.Operands) {
    out.U64(tag);
    out.Text(operand.Shown);
    out.U8(operand.Refused ? 1 : 0);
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
  for (const uint8_t byte : kPayloadMagic) {
    if (in.U8() != byte) return std::nullopt;
  }
  Payload payload;
  payload.Run = in.U64();
  payload.Program = in.U64();
  payload.Key = static_cast<int>(in.U32());
  payload.ProjectPath = in.Text();
  const uint32_t length = in.U32();
  const uint64_t hash = in.U64();
  if (!in.Ok() || length != text.size() || hash != TextHash(text)) return std::nullopt;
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

StlLine ReadTaggedLine(const Project& project, int key, const ProgramPage& page, std::wstring_view text,
                       const StlTextTags& tags) {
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
  ReadStlLine(text, line, page.ViewState);
  if (spans.size() != 1 + line.Operands.size()) return line;
  const SymbolScope scope{FindLocalVarTable(project.Program, key), &project.MemoryAreas};
  for (size_t k = 0; k < line.Operands.size(); ++k) {
    const StlTokenSpan& span = spans[k + 1];
    const std::wstring token = WithoutBindingMarks(text.substr(span.Start, span.End - span.Start));
    const StlCharTag tag = UniformTag(tags, span.Start, span.End);
    if (const std::wstring* operand = origins.Operand(tag);
        operand != nullptr && std::wstring_view(*operand).substr(0, operand->find(kOperandBindingMark)) == token) {
      line.Operands[k] = *operand;
      continue;
    }
    // Written anew: refused for good where it came in part from an operand that could not be
    // named and names nothing now.
    const std::wstring* held = nullptr;
    for (size_t i = span.Start; i < span.End && i < tags.size() && held == nullptr; ++i) {
      const std::wstring* from = origins.Operand(tags[i]);
      if (from != nullptr && HasOperandBinding(*from)) held = from;
    }
    if (held != nullptr && !NamesUsableOperand(token, project.Symbols, scope)) {
      line.Operands[k] = MarkAlteredOperand(token, *held);
    }
  }
  return line;
}

}  // namespace

std::vector<StlLine> ReadTaggedStlText(const Project& project, int key, std::wstring_view text,
                                       const StlTextTags& tags) {
  std::vector<StlLine> lines;
  const ProgramPage* page = project.Program.FindProgramPage(key);
  static const ProgramPage none;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(L'\n', start), text.size());
    size_t stop = end;
    if (stop > start && text[stop - 1] == L'\r') --stop;
    StlTextTags lineTags;
    if (tags.size() == text.size()) {
      lineTags.assign(tags.begin() + static_cast<std::ptrdiff_t>(start), tags.begin() + static_cast<std::ptrdiff_t>(stop));
    }
    lines.push_back(ReadTaggedLine(project, key, page != nullptr ? *page : none, text.substr(start, stop - start),
                                   lineTags));
    start = end + 1;
  }
  return lines;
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

// ReadStlTextPaste; false, the text untagged, when it has no payload of its own.
bool ReadPaste(ProgramBlock& program, int key, std::wstring_view text, const std::vector<uint8_t>& bytes,
               std::wstring& insert, StlTextTags& tags) {
  insert.clear();
  tags.clear();
  std::optional<Payload> payload = ReadPayload(text, bytes);
  ProgramPage* page = program.FindProgramPage(key) != nullptr ? &program.GetProgramPage(key) : nullptr;
  if (!payload || page == nullptr) {
    Append(text, kUntagged, insert, tags);
    return false;
  }
  StlTextOrigins& origins = page->UndoLog.TextOrigins;
  const bool thisProgram = payload->Run == RunId() && payload->Program == program.Instance;
  const bool home = thisProgram && payload->Key == key;
  // Where an operand that could not be named where it was copied comes from, as this unit sees it.
  ForeignOrigin origin = ForeignOrigin::AnotherUnit;
  if (!thisProgram) {
    origin = !payload->ProjectPath.empty() && payload->ProjectPath == ProjectPathNow() ? ForeignOrigin::BeforeReopen
                                                                                       : ForeignOrigin::AnotherProject;
  }
  size_t at = 0;
  for (const auto& [length, tag] : payload->Runs) {
    const std::wstring_view piece = text.substr(at, length);
    at += length;
    if (tag == kUntagged) {
      Append(piece, kUntagged, insert, tags);
      continue;
    }
    const auto copied = payload->Operands.find(tag);
    if (home) {
      // The unit's own characters keep their tags; an operand copied whole shows what its operand
      // shows now.
      const std::wstring* operand = origins.Operand(tag);
      if (operand != nullptr && copied != payload->Operands.end() && piece == copied->second.Shown) {
        Append(ShownOperandText(*operand), tag, insert, tags);
      } else {
        const bool known = StlTagPart(tag) == 0 ? origins.Find(StlTagEntry(tag)) != nullptr : operand != nullptr;
        Append(piece, known ? tag : kUntagged, insert, tags);
      }
      continue;
    }
    // From elsewhere: as it showed; an operand that could not be named there is refused here.
    if (copied == payload->Operands.end() || !copied->second.Refused) {
      Append(piece, kUntagged, insert, tags);
      continue;
    }
    StlLine foreign;
    foreign.Operands.push_back(MarkForeignOperand(copied->second.Shown, origin));
    Append(piece, MakeStlCharTag(origins.Remember(foreign), 1), insert, tags);
  }
  return true;
}

}  // namespace

void ReadStlTextPaste(ProgramBlock& program, int key, std::wstring_view text, const std::vector<uint8_t>& payload,
                      std::wstring& insert, StlTextTags& tags) {
  ReadPaste(program, key, text, payload, insert, tags);
}

bool ReadNetworkTextPaste(Project& project, int key, std::wstring_view text,
                          const std::vector<uint8_t>& payload, std::vector<Network>& networks,
                          std::vector<NetworkStartLine>* unread) {
  ProgramBlock& program = project.Program;
  std::wstring insert;
  StlTextTags tags;
  if (!ReadPaste(program, key, text, payload, insert, tags)) return false;
  const ProgramPage& page = program.GetProgramPage(key);
  // Where each line of the text begins (its lines end with "\n" alone).
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < insert.size(); ++i) {
    if (insert[i] == L'\n') starts.push_back(i + 1);
  }
  const Network::LineReader read = [&](size_t i, std::wstring_view line, StlLine& out) {
    const size_t start = i < starts.size() ? starts[i] : insert.size();
    const StlTextTags lineTags(tags.begin() + static_cast<std::ptrdiff_t>(std::min(start, tags.size())),
                               tags.begin() + static_cast<std::ptrdiff_t>(std::min(start + line.size(), tags.size())));
    out = ReadTaggedLine(project, key, page, line, lineTags);
  };
  ParseNetworksFromText(networks, page.ViewState, insert, unread, &read);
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
      FormatTaggedStlLine(line, page->UndoLog.TextOrigins.Remember(line), lineText, lineTags);
      const size_t start = starts[next++];
      if (start + lineTags.size() > tags.size()) continue;
      std::copy(lineTags.begin(), lineTags.end(), tags.begin() + static_cast<std::ptrdiff_t>(start));
    }
  }
  return WritePayload(program, key, text, tags);
}

}  // namespace Brenno
