#include "core/project/program_stream.h"

#include <algorithm>

#include "core/env/exception_error.h"
#include "core/env/operand_binding.h"
#include "core/env/utilities.h"
#include "core/program/stl_kept_text.h"
#include "core/project/table_stream.h"

namespace Brenno {

namespace {

// A name with variant 0 is written bare, so a "#" left in such a name would be split off again
// by the next read, and each save would change the record ("##" reads as "#", which then reads
// as ""). The split goes on until the name is one that writes back as it reads: no "#" left, or
// a variant other than 0. Each split looks only at the part between its "#" and the previous
// one, and the name is copied once at the end, so a name of many "#" costs its length.
void DecodeIndexedNameField(std::string_view key, StreamBuffer buffer, const StreamRecords& records,
                            std::wstring& name, int& variant) {
  // The stored text is only read once more to split it: a per-thread buffer saves an allocation
  // for every name longer than a string holds inline.
  thread_local std::wstring text;
  DecodeStringField(key, buffer, records, text);
  const std::wstring_view stored = text;
  uint64_t looked = 0;
  size_t end = stored.size();
  variant = 0;
  while (variant == 0) {
    const size_t mark = stored.substr(0, end).rfind(L'#');
    looked += end - (mark == std::wstring_view::npos ? 0 : mark);
    if (mark == std::wstring_view::npos) break;
    variant = IndexedNameIndex(stored.substr(mark + 1, end - mark - 1));
    end = mark;
  }
  name.assign(stored.substr(0, end));
  ThreadStreamWorkCount().NameCharactersSplit += looked + end;
}

void EncodeIndexedNameField(StreamBytes& bytes, std::string_view key, const std::wstring& name, int variant) {
  // Variant 0 is the bare name; any other is composed in a reused buffer.
  if (variant == 0) {
    EncodeStringField(bytes, key, name);
    return;
  }
  thread_local std::wstring text;
  ComposeIndexedName(text, name, variant);
  EncodeStringField(bytes, key, text);
}

}  // namespace

// ---- Statement list.

namespace {

// Whether "#1" cannot carry the line's first token: a "#" in a mnemonic of variant 0 would be split
// off by the next read, and a token that came from an operand is to be refused by releases that do
// not know where it came from. Asked of every line: the mnemonic is looked at in place.
bool FirstTokenWrittenApart(const StlLine& line) {
  if (!line.MnemonicHold.empty()) return true;
  if (line.Variant != 0) return false;
  for (const wchar_t c : line.Mnemonic) {
    if (c == L'#') return true;
  }
  return false;
}

// Whether the token is a variant without a name ("#1", "#12"): the release that first wrote "#6"
// read such a token as no name with that variant, which it does not refuse.
bool NamelessVariant(std::wstring_view token) {
  if (token.size() < 2 || token.front() != L'#' || token.find(L'#', 1) != std::wstring_view::npos) return false;
  const int index = IndexedNameIndex(token.substr(1));
  return index != 0 && token.substr(1) == std::to_wstring(index);
}

// Whether "#6" goes with such a line: always, but for a token that is a variant without a name on a
// line kept as its characters (which "#7" gives whole), where that release would read a line that
// compiles without it.
bool WritesExactFirstToken(const StlLine& line) {
  if (line.Kept == nullptr || !line.MnemonicHold.empty()) return true;
  std::wstring token;
  ComposeIndexedName(token, line.Mnemonic, line.Variant);
  return !NamelessVariant(token);
}

// "#1" of such a line: the token as the line shows it, then "##1". A release that does not know "#6"
// reads that as the token and a "#" with variant 1 (it splits at the last "#", which is followed by
// a number), and so shows the line red with the token whole rather than cut short, never as an
// instruction: no instruction's name has a "#", and so none ends in one once the user takes away
// the characters they typed before it ("Tmp#" of "Tmp#LD##1" leaves "LD##1", which is "LD#" with
// variant 1; "LD#1" would be LD with variant 1).
std::wstring RefusedFirstTokenText(const StlLine& line) { return StlFirstTokenText(line) + L"##1"; }

[[gnu::cold, gnu::noinline]] void EncodeRefusedFirstToken(const StlLine& line, StreamBytes& bytes) {
  EncodeStringField(bytes, "#1", RefusedFirstTokenText(line));
}

// "#1" as the line writes it.
std::wstring NameFieldText(const StlLine& line) {
  if (FirstTokenWrittenApart(line)) return RefusedFirstTokenText(line);
  std::wstring text;
  ComposeIndexedName(text, line.Mnemonic, line.Variant);
  return text;
}

// "#6" of such a line: the first token as the line was read.
[[gnu::cold, gnu::noinline]] void EncodeExactFirstToken(const StlLine& line, StreamBytes& bytes) {
  std::wstring text;
  ComposeIndexedName(text, line.Mnemonic, line.Variant);
  EncodeStringField(bytes, "#6", text);
}

// "#7" of a line kept as its characters (stl_kept_text.h): "#1" the text; "#2" each run of one tag,
// its length ("#1") and its tag's two halves ("#2" the entry plus one, 0 for none, and "#3" the
// part); "#3" each line the tags point at, as a line ("#1") with what its operands showed ("#2").
void EncodeKeptRun(const StlKeptRun& run, StreamBytes& bytes) {
  EncodeIntField(bytes, "#1", static_cast<int32_t>(run.Count));
  EncodeIntField(bytes, "#2", static_cast<int32_t>(static_cast<uint32_t>(run.Tag >> 32)));
  EncodeIntField(bytes, "#3", static_cast<int32_t>(static_cast<uint32_t>(run.Tag)));
}

[[gnu::cold, gnu::noinline]] void EncodeKeptText(const StlKeptText& kept, StreamBytes& bytes) {
  EncodeStructField(bytes, "#7", kept, [](const StlKeptText& value, StreamBytes& out) {
    EncodeStringField(out, "#1", value.Text);
    EncodeStructList(out, "#2", value.Runs, EncodeKeptRun);
    for (uint32_t entry = 0; entry < value.Origins.Size(); ++entry) {
      EncodeStructField(out, "#3", entry, [&](uint32_t at, StreamBytes& origin) {
        EncodeStructField(origin, "#1", *value.Origins.Find(at), EncodeStlLine);
        EncodeStringList(origin, "#2", *value.Origins.ShownOf(at));
      });
    }
  });
}

void DecodeStlLineFields(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, StlLine& line, bool kept);

// The kept text of "#7", when its records are whole and its runs cover its text, each tag pointing at
// what it may (KeptRunsFit); null otherwise.
std::shared_ptr<StlKeptText> DecodeKeptText(StreamBuffer buffer, const StreamRecordRef& record) {
  try {
    const ScopedStreamRecords scoped(buffer, record.ValueOffset, record.EndOffset);
    const StreamRecords& records = scoped;
    const StreamRecordRef* text = FindRecord(buffer, records, "#1");
    if (text == nullptr) return nullptr;
    auto kept = std::make_shared<StlKeptText>();
    DecodeStringValue(buffer, text->ValueOffset, text->EndOffset, kept->Text);
    for (const StreamRecordRef& field : records) {
      if (RecordHasKey(buffer, field, "#2")) {
        const ScopedStreamRecords run(buffer, field.ValueOffset, field.EndOffset);
        int32_t count = 0;
        int32_t high = 0;
        int32_t low = 0;
        DecodeIntField("#1", buffer, run, count);
        DecodeIntField("#2", buffer, run, high);
        DecodeIntField("#3", buffer, run, low);
        kept->Runs.push_back(StlKeptRun{static_cast<uint32_t>(count),
                                        static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 |
                                            static_cast<uint32_t>(low)});
      } else if (RecordHasKey(buffer, field, "#3")) {
        const ScopedStreamRecords origin(buffer, field.ValueOffset, field.EndOffset);
        StlLine line;
        DecodeStructField("#1", buffer, origin, line, [](StreamBuffer b, uint32_t v, uint32_t e, StlLine& l) {
          DecodeStlLineFields(b, v, e, l, false);
        });
        line.Kept.reset();
        std::vector<std::wstring> shown;
        DecodeStringList("#2", buffer, origin, shown);
        // An entry stored twice is one entry here: the runs that name the second one name another.
        const size_t before = kept->Origins.Size();
        if (kept->Origins.RememberAs(line, std::move(shown)) != before) return nullptr;
      }
    }
    return KeptRunsFit(*kept) ? kept : nullptr;
  } catch (const ExceptionParseStreamError&) {
    return nullptr;
  }
}

// The first token the name field of a line written apart holds, its "##1" (or the "#1" the release
// before wrote after a token with "#") taken away.
std::wstring TokenOfNameField(std::wstring_view field) {
  for (const std::wstring_view suffix : {std::wstring_view(L"##1"), std::wstring_view(L"#1")}) {
    if (field.size() >= suffix.size() && field.substr(field.size() - suffix.size()) == suffix) {
      return std::wstring(field.substr(0, field.size() - suffix.size()));
    }
  }
  return std::wstring(field);
}

// The line kept as `kept`, its first token (unless it came from an operand) as the characters show
// it, when the fields written beside agree with it: the name field and "#6" as the line writes them.
bool ReadKeptLine(StlLine& line, const std::shared_ptr<StlKeptText>& kept, const std::wstring& name,
                  const std::wstring* exact) {
  StlLine read = line;
  read.Kept = kept;
  if (read.MnemonicHold.empty()) {
    const std::vector<StlTokenSpan> spans = StlTokenSpans(kept->Text);
    if (spans.empty()) return false;
    const StlTokenSpan& first = spans.front();
    SplitWrittenIndexedName(read.Mnemonic, std::wstring_view(kept->Text).substr(first.Start, first.End - first.Start),
                            read.Variant);
  }
  if (!KeptTextFits(read) || name != NameFieldText(read)) return false;
  const bool writesExact = FirstTokenWrittenApart(read) && WritesExactFirstToken(read);
  if ((exact != nullptr) != writesExact) return false;
  if (exact != nullptr) {
    std::wstring token;
    ComposeIndexedName(token, read.Mnemonic, read.Variant);
    if (*exact != token) return false;
  }
  line = std::move(read);
  return true;
}

// What a line whose first token "#1" cannot carry, or that is kept as its characters, comes back as,
// from the fields written beside "#1": its first token from "#6" (for a line whose first token came
// from an operand, of the release that kept that operand but not the token: what the operand
// shows); a line kept as its characters from "#7". Where the fields disagree (a damaged file: a text
// cut short by a zero byte, emptied by bytes no code page holds, or a "#" in it), no token is
// dropped and none is read by the name it shows: the line keeps what came back of it, red, its first
// token refused until written again (stl_kept_text.h).
[[gnu::cold, gnu::noinline]] void DecodeLineWrittenApart(StreamBuffer buffer, const StreamRecords& records,
                                                         StlLine& line, bool kept) {
  std::wstring name;
  DecodeStringField("#1", buffer, records, name);
  const StreamRecordRef* exactRecord = FindRecord(buffer, records, "#6");
  std::wstring exact;
  if (exactRecord != nullptr) {
    DecodeStringValue(buffer, exactRecord->ValueOffset, exactRecord->EndOffset, exact);
    SplitWrittenIndexedName(line.Mnemonic, exact, line.Variant);
  } else if (!line.MnemonicHold.empty()) {
    SplitWrittenIndexedName(line.Mnemonic, ShownOperandText(line.MnemonicHold), line.Variant);
  }
  const StreamRecordRef* keptRecord = kept ? FindRecord(buffer, records, "#7") : nullptr;
  std::shared_ptr<StlKeptText> text = keptRecord != nullptr ? DecodeKeptText(buffer, *keptRecord) : nullptr;
  if (text != nullptr && ReadKeptLine(line, text, name, exactRecord != nullptr ? &exact : nullptr)) return;
  if (keptRecord == nullptr) {
    // A line of the release that wrote "#6" and no "#7", or of one before: as it wrote it, where the
    // fields agree.
    const bool agree = exactRecord == nullptr || !line.MnemonicHold.empty() ||
                       (!exact.empty() && (name == exact + L"##1" ||
                                           (exact.find(L'#') != std::wstring::npos && name == exact + L"#1")));
    if (agree) return;
  } else if (text != nullptr) {
    // The characters came back whole, but not as the fields beside them say: they stay, their
    // origins lost.
    KeepStlLineLost(line, text->Text, KeptTextTags(*text));
    return;
  }
  // The first token is the operand it came from, which a field of its own holds.
  if (!line.MnemonicHold.empty()) return;
  // The token as "#6" gives it, unless that came back cut short (a zero byte) or empty (bytes no code
  // page holds) where the name field holds all of it.
  std::wstring best = exact;
  const std::wstring named = TokenOfNameField(name);
  if (name.ends_with(L"#1") && named.size() > exact.size() && named.starts_with(exact)) best = named;
  SplitWrittenIndexedName(line.Mnemonic, best, line.Variant);
  KeepStlLineFirstTokenLost(line);
}

// Whether the name field of a line not written apart came back otherwise than it was written: a
// zero byte cut it short, or bytes no code page holds emptied it (a damaged file). `shown` is then
// the token as far as its bytes can be read, every other byte shown as "?". Zero bytes after the
// text are no damage; a "#" is none either (earlier releases wrote such names, and read them so).
bool NameFieldDamaged(StreamBuffer buffer, const StreamRecords& records, std::wstring& shown) {
  const StreamRecordRef* record = FindRecord(buffer, records, "#1");
  if (record == nullptr) return false;
  std::string_view bytes = StringValueBytes(buffer, record->ValueOffset, record->EndOffset);
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte > ' ' && byte < 0x7F; });
  if (plain) return false;
  std::wstring decoded;
  if (bytes.find('\0') == std::string_view::npos && MultiByteToWString(bytes, decoded)) return false;
  shown.clear();
  for (const char byte : bytes) shown += byte > ' ' && byte < 0x7F ? static_cast<wchar_t>(byte) : L'?';
  return true;
}

void DecodeStlLineFields(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, StlLine& line, bool kept) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeIndexedNameField("#1", buffer, records, line.Mnemonic, line.Variant);
  DecodeStringList("#2", buffer, records, line.Operands);
  DecodeStringList("#3", buffer, records, line.Comments);
  // The separators of a line no definition reads, as typed (none in files of earlier releases).
  DecodeStringList("#4", buffer, records, line.Spacing);
  // The operand the first token of such a line came from (none in files of earlier releases).
  std::vector<std::wstring> hold;
  DecodeStringList("#5", buffer, records, hold);
  line.MnemonicHold = hold.empty() ? std::wstring() : std::move(hold.front());
  line.Kept.reset();
  // A first token written apart ("#6") or a line kept as its characters ("#7"): looked for among
  // the few records of the line in place.
  bool apart = line.Variant != 0 || !line.MnemonicHold.empty();
  const StreamRecords& all = records;
  for (size_t i = 0; i < all.size() && !apart; ++i) {
    const StreamRecordRef& record = all[i];
    apart = record.ValueOffset - record.KeyOffset == 7 && buffer[record.KeyOffset] == '#' &&
            (buffer[record.KeyOffset + 1] == '6' || buffer[record.KeyOffset + 1] == '7');
  }
  if (apart) {
    DecodeLineWrittenApart(buffer, records, line, kept);
    return;
  }
  // A damaged name field drops no token and reads none by the name it shows: the token is what came
  // back of it, red, refused until written again.
  std::wstring shown;
  if (NameFieldDamaged(buffer, records, shown)) {
    line.Mnemonic = std::move(shown);
    line.Variant = 0;
    KeepStlLineFirstTokenLost(line);
  }
}

}  // namespace

void DecodeStlLine(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, StlLine& line) {
  DecodeStlLineFields(buffer, valueOffset, endOffset, line, true);
}

void EncodeStlLine(const StlLine& line, StreamBytes& bytes) {
  const bool apart = FirstTokenWrittenApart(line);
  if (apart) {
    EncodeRefusedFirstToken(line, bytes);
  } else {
    EncodeIndexedNameField(bytes, "#1", line.Mnemonic, line.Variant);
  }
  EncodeStringList(bytes, "#2", line.Operands);
  EncodeStringList(bytes, "#3", line.Comments);
  EncodeStringList(bytes, "#4", line.Spacing);
  if (!line.MnemonicHold.empty()) EncodeStringField(bytes, "#5", line.MnemonicHold);
  if (apart && WritesExactFirstToken(line)) EncodeExactFirstToken(line, bytes);
  if (line.Kept != nullptr) EncodeKeptText(*line.Kept, bytes);
}

void DecodeStlText(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, std::vector<StlLine>& lines) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeStructList("#1", buffer, records, lines, DecodeStlLine);
}

void EncodeStlText(const std::vector<StlLine>& lines, StreamBytes& bytes) {
  EncodeStructList(bytes, "#1", lines, EncodeStlLine);
}

// ---- Ladder.

void DecodeElementPin(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, ElementPin& pin) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeStringField("#1", buffer, records, pin.Name);
  DecodeIntField("#2", buffer, records, pin.Slot);
}

void EncodeElementPin(const ElementPin& pin, StreamBytes& bytes) {
  EncodeStringField(bytes, "#1", pin.Name);
  EncodeIntField(bytes, "#2", pin.Slot);
}

void DecodeElementOperand(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, ElementOperand& operand) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeIntField("#1", buffer, records, operand.Slot);
  DecodeStringField("#2", buffer, records, operand.Name);
  DecodeStringField("#3", buffer, records, operand.Text);
}

void EncodeElementOperand(const ElementOperand& operand, StreamBytes& bytes) {
  EncodeIntField(bytes, "#1", operand.Slot);
  EncodeStringField(bytes, "#2", operand.Name);
  EncodeStringField(bytes, "#3", operand.Text);
}

void DecodeLadElement(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, LadElement& element) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeIntField("#1", buffer, records, element.Column);
  DecodeIntField("#2", buffer, records, element.Row);
  DecodeFlagField("#3", buffer, records, element.InCell);
  DecodeIntField("#4", buffer, records, element.Kind);
  DecodeIndexedNameField("#5", buffer, records, element.Name, element.Variant);
  DecodeStructList("#6", buffer, records, element.PowerIn, DecodeElementPin);
  DecodeStructList("#7", buffer, records, element.PowerOut, DecodeElementPin);
  DecodeStructList("#8", buffer, records, element.OperandId, DecodeElementOperand);
  DecodeStructList("#9", buffer, records, element.OperandIn, DecodeElementOperand);
  DecodeStructList("#10", buffer, records, element.OperandOut, DecodeElementOperand);
  DecodeStringList("#11", buffer, records, element.Comments);
}

void EncodeLadElement(const LadElement& element, StreamBytes& bytes) {
  EncodeIntField(bytes, "#1", element.Column);
  EncodeIntField(bytes, "#2", element.Row);
  EncodeFlagField(bytes, "#3", element.InCell);
  EncodeIntField(bytes, "#4", element.Kind);
  EncodeIndexedNameField(bytes, "#5", element.Name, element.Variant);
  EncodeStructList(bytes, "#6", element.PowerIn, EncodeElementPin);
  EncodeStructList(bytes, "#7", element.PowerOut, EncodeElementPin);
  EncodeStructList(bytes, "#8", element.OperandId, EncodeElementOperand);
  EncodeStructList(bytes, "#9", element.OperandIn, EncodeElementOperand);
  EncodeStructList(bytes, "#10", element.OperandOut, EncodeElementOperand);
  EncodeStringList(bytes, "#11", element.Comments);
}

void DecodeLadGrid(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, LadderGrid& grid) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeIntField("#1", buffer, records, grid.Columns);
  DecodeIntField("#2", buffer, records, grid.Rows);
  DecodeStructList("#3", buffer, records, grid.Elements, DecodeLadElement);
}

void EncodeLadGrid(const LadderGrid& grid, StreamBytes& bytes) {
  EncodeIntField(bytes, "#1", grid.Columns);
  EncodeIntField(bytes, "#2", grid.Rows);
  EncodeStructList(bytes, "#3", grid.Elements, EncodeLadElement);
}

// ---- Networks and pages.

void DecodeNetwork(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, Network& network) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeIntField("#1", buffer, records, network.Kind);
  DecodeStructField("#2", buffer, records, network.Lines, DecodeStlText);
  DecodeStructField("#3", buffer, records, network.Grid, DecodeLadGrid);
  DecodeStringList("#4", buffer, records, network.Comments);
}

void EncodeNetwork(const Network& network, StreamBytes& bytes) {
  EncodeIntField(bytes, "#1", network.Kind);
  EncodeStructField(bytes, "#2", network.Lines, EncodeStlText);
  EncodeStructField(bytes, "#3", network.Grid, EncodeLadGrid);
  EncodeStringList(bytes, "#4", network.Comments);
}

void DecodeNetworkList(std::string_view key, StreamBuffer buffer, const StreamRecords& records,
                       std::vector<Network>& networks) {
  DecodeStructList(key, buffer, records, networks, DecodeNetwork);
}

void EncodeNetworkList(StreamBytes& bytes, std::string_view key, const std::vector<Network>& networks) {
  EncodeStructList(bytes, key, networks, EncodeNetwork);
}

void DecodeLadElementList(std::string_view key, StreamBuffer buffer, const StreamRecords& records,
                          std::vector<LadElement>& elements) {
  DecodeStructList(key, buffer, records, elements, DecodeLadElement);
}

void EncodeLadElementList(StreamBytes& bytes, std::string_view key, const std::vector<LadElement>& elements) {
  EncodeStructList(bytes, key, elements, EncodeLadElement);
}

void DecodeProgramPage(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, ProgramPage& page) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  std::vector<Network> networks;
  DecodeNetworkList("#1", buffer, records, networks);
  LocalVarTable locals;
  DecodeVarEntryList("#2", buffer, records, locals);
  // Both lists decoded: the page takes them together, with no undo history.
  page.UndoLog.Networks = std::move(networks);
  page.UndoLog.Steps.clear();
  page.UndoLog.Position = 0;
  page.LocalVars = std::move(locals);
}

void EncodeProgramPage(const ProgramPage& page, StreamBytes& bytes) {
  EncodeNetworkList(bytes, "#1", page.Networks());
  EncodeVarEntryList(bytes, "#2", page.LocalVars);
}

void DecodeBlockRecord(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, BlockRecord& record) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeTitlesField("#1", buffer, records, record);
  DecodeStructField("#2", buffer, records, record.Page, DecodeProgramPage);
}

void EncodeBlockRecord(const BlockRecord& record, StreamBytes& bytes) {
  EncodeTitlesField(bytes, "#1", record);
  EncodeStructField(bytes, "#2", record.Page, EncodeProgramPage);
}

BlockRecord MakeDefaultBlockRecord() {
  BlockRecord record;
  ProgramPage::Create(record.Page);
  return record;
}

void DecodeBlockRecordMap(std::string_view key, StreamBuffer buffer, const StreamRecords& records,
                          BlockTable& table) {
  DecodeStructMap(key, buffer, records, table.Working, MakeDefaultBlockRecord, DecodeBlockRecord);
}

void EncodeBlockRecordMap(StreamBytes& bytes, std::string_view key, const BlockTable& table) {
  EncodeStructMap(bytes, key, table.Working, EncodeBlockRecord);
}

void DecodeProgramBlock(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, ProgramBlock& program) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeIntField("#1", buffer, records, program.ViewMode);
  DecodeBlockRecordMap("#2", buffer, records, program.InterruptTable);
  DecodeBlockRecordMap("#3", buffer, records, program.SubroutineTable);
}

void EncodeProgramBlock(const ProgramBlock& program, StreamBytes& bytes) {
  EncodeIntField(bytes, "#1", program.ViewMode);
  EncodeBlockRecordMap(bytes, "#2", program.InterruptTable);
  EncodeBlockRecordMap(bytes, "#3", program.SubroutineTable);
}

// ---- Version-1.0 files.

void DecodeLegacyProgramUnit(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset, LegacyProgramUnit& unit) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeKeyField("#1", buffer, records, unit.Key);
  DecodeIntField("#2", buffer, records, unit.Number);
  DecodeFlagField("#3", buffer, records, unit.Flag);
  Network ladder;
  ladder.Kind = kNetworkLad;
  DecodeStructList("#4", buffer, records, unit.Networks, DecodeNetwork, ladder);
}

void DecodeLegacyProgramUnitMap(std::string_view key, StreamBuffer buffer, const StreamRecords& records,
                                std::map<int, LegacyProgramUnit>& units) {
  DecodeStructMap(key, buffer, records, units, [] { return LegacyProgramUnit(); }, DecodeLegacyProgramUnit);
}

void DecodeLegacyProgramBlock(StreamBuffer buffer, uint32_t valueOffset, uint32_t endOffset,
                              LegacyProgramBlock& program) {
  const ScopedStreamRecords records(buffer, valueOffset, endOffset);
  DecodeKeyField("#1", buffer, records, program.ViewMode);
  DecodeFlagField("#2", buffer, records, program.Flag);
  // The two unit maps may be absent (a table without units writes no entry).
  DecodeLegacyProgramUnitMap("#3", buffer, records, program.Interrupts);
  DecodeLegacyProgramUnitMap("#4", buffer, records, program.Subroutines);
}

}  // namespace Brenno
