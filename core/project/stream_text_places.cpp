/*
 * Turns a position in a project's record stream into a readable place, and builds the messages
 * that list such places. LocateStreamRecord walks the nested records from the outermost level down
 * to find the chain of records around an offset, and names each map entry by its key along the
 * way. DescribeProjectTextPlace picks a helper by the chain's first key. Each helper reads further
 * steps at fixed indexes and stops, keeping what it has, at the first step that does not match.
 * DescribeClipTextPlace does the same for a clipboard's records, and every piece of text comes
 * from PickText and is joined with a comma.
 */
#include "core/project/stream_text_places.h"

#include <string_view>
#include <unordered_set>

#include "core/env/language.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

using Path = std::vector<StreamPathStep>;

std::wstring Number(long value) { return std::to_wstring(value); }

// The step at `index`, if it has the key.
const StreamPathStep* StepAt(const Path& path, size_t index, std::string_view key) {
  // Null when the path is too short or the step has another key, so each caller can stop at the
  // first level that is not there.
  if (index >= path.size() || path[index].Key != key) return nullptr;
  return &path[index];
}

// Joins with PickText's comma and leaves out the separator when either side is empty, so a field
// helper that returns nothing (such as "#7" of a statement-list line) leaves the place as it was.
std::wstring Join(std::wstring text, const std::wstring& more) {
  if (more.empty()) return text;
  if (text.empty()) return more;
  return text + PickText(L", ", L"，") + more;
}

// "Name (Address)" of a page or unit: the working page's name when it has one, else the
// reference page's, else the key.
template <class PageMap>
std::wstring PageTitle(const PageMap& working, const PageMap& reference, int key) {
  // The address is left out when it is empty or equal to the name: Name "MAIN" with Address "OB1"
  // gives "MAIN (OB1)", and Name "MAIN" with Address "MAIN" gives "MAIN".
  const auto describe = [](const auto& page) {
    return page.Address.empty() || page.Address == page.Name ? page.Name : page.Name + L" (" + page.Address + L")";
  };
  // A working page with an empty name falls through to the reference page and then to "page" and
  // the key, so the title is never empty.
  const auto found = working.find(key);
  if (found != working.end() && !found->second.Name.empty()) return describe(found->second);
  const auto fallback = reference.find(key);
  if (fallback != reference.end() && !fallback->second.Name.empty()) return describe(fallback->second);
  return PickText(L"page ", L"页 ") + Number(key);
}

template <class Table>
std::wstring TablePageTitle(const Table& table, int key) {
  return PageTitle(table.Working, table.Reference, key);
}

std::wstring TitleField(const std::string& key) {
  // Any key other than "#1" and "#2" reads as the comment field.
  if (key == "#1") return PickText(L"name", L"名称");
  if (key == "#2") return PickText(L"address", L"地址");
  return PickText(L"comment", L"注释");
}

// Rows and lines are counted from zero in the path and shown from one: occurrence 0 gives "row 1".
std::wstring RowText(int row) { return PickText(L"row ", L"第 ") + Number(row + 1) + PickText(L"", L" 行"); }

std::wstring LineText(int line) { return PickText(L"line ", L"第 ") + Number(line + 1) + PickText(L"", L" 行"); }

// A VarEntry row's field.
std::wstring VarEntryField(const std::string& key) {
  if (key == "#4") return PickText(L"symbol", L"符号");
  if (key == "#5") return PickText(L"address", L"地址");
  return PickText(L"comment", L"注释");
}

// A DataRow's field.
std::wstring DataRowField(const std::string& key) {
  if (key == "#3") return PickText(L"address", L"地址");
  if (key == "#4") return PickText(L"value", L"值");
  return PickText(L"comment", L"注释");
}

std::wstring StatusRowField(const std::string&) { return PickText(L"address", L"地址"); }

// The part of a path below a row: the row and the field.
template <class Field>
std::wstring RowPlace(int row, const Path& path, size_t fieldAt, Field&& field) {
  std::wstring text = RowText(row);
  if (fieldAt < path.size()) text = Join(text, field(path[fieldAt].Key));
  return text;
}

// Below a table page of versions 1.1 and 1.2 ("#1" titles, "#2" rows).
template <class Field>
std::wstring TablePagePlace(const Path& path, size_t at, Field&& field) {
  if (const StreamPathStep* titles = StepAt(path, at, "#1")) {
    (void)titles;
    // A titles step with no field step below it gives nothing, so the place ends at the page
    // title.
    return at + 1 < path.size() ? PickText(L"page ", L"页") + TitleField(path[at + 1].Key) : std::wstring();
  }
  // The row number is the occurrence of the "#2" step, that is, how many earlier siblings share
  // its key.
  if (const StreamPathStep* row = StepAt(path, at, "#2")) return RowPlace(row->Occurrence, path, at + 1, field);
  return {};
}

// The working pages of a table: "#1" a map of pages. Version 1.0: "#1" a map whose "value"
// records are the rows.
template <class Table, class Field>
std::wstring TablePlace(const std::wstring& tableName, const Table& table, bool legacy, const Path& path,
                        Field&& field) {
  std::wstring text = tableName;
  // The page step names a page only when LocateStreamRecord could read the key of the entry whose
  // value lies on the path; an unnamed entry leaves only the table's name.
  const StreamPathStep* page = StepAt(path, 1, "#1");
  if (page == nullptr || !page->HasEntryKey) return text;
  text = Join(text, TablePageTitle(table, page->EntryKey));
  const StreamPathStep* value = StepAt(path, 2, "value");
  if (value == nullptr) return text;
  // In version 1.0 the row is the "value" record itself, so its occurrence among the map's records
  // is the row number and the field is the next step.
  if (legacy) return Join(text, RowPlace(value->Occurrence, path, 3, field));
  return Join(text, TablePagePlace(path, 3, field));
}

// The field of a statement-list line: "#1" the name field, "#5" the operand the first token came
// from and "#6" that token written apart are all its instruction; "#7" holds the line's characters
// as typed, so the place is the line itself.
std::wstring StlLineField(const std::string& key, int occurrence) {
  if (key == "#1" || key == "#5" || key == "#6") return PickText(L"instruction", L"指令");
  if (key == "#2") return PickText(L"operand ", L"操作数 ") + Number(occurrence + 1);
  if (key == "#3") return PickText(L"comment", L"注释");
  if (key == "#4") return PickText(L"separators", L"分隔符");
  // "#7" and any unknown key give an empty field, which Join then drops.
  return {};
}

std::wstring LadElementField(const Path& path, size_t at) {
  if (at >= path.size()) return {};
  const std::string& key = path[at].Key;
  if (key == "#5") return PickText(L"instruction", L"指令");
  if (key == "#6" || key == "#7") return PickText(L"pin", L"引脚");
  if (key == "#8" || key == "#9" || key == "#10") return PickText(L"operand", L"操作数");
  if (key == "#11") return PickText(L"comment", L"注释");
  return {};
}

std::wstring LadElementPlace(int element, const Path& path, size_t fieldAt) {
  return Join(PickText(L"ladder element ", L"梯形图元件 ") + Number(element + 1), LadElementField(path, fieldAt));
}

// Below a network: "#2" the statement-list part ("#1" lines), "#3" the ladder part ("#3"
// elements), "#4" the comment lines.
std::wstring NetworkPlace(int number, const Path& path, size_t at) {
  // The number is shown as the caller passes it: an occurrence, or an occurrence plus a first
  // network.
  std::wstring text = L"NETWORK " + Number(number);
  if (StepAt(path, at, "#2") != nullptr) {
    const StreamPathStep* line = StepAt(path, at + 1, "#1");
    if (line == nullptr) return text;
    text = Join(text, PickText(L"statement-list ", L"语句表") + LineText(line->Occurrence));
    // The step below the line picks the field; for an operand ("#2") its occurrence picks which
    // one, so occurrence 1 shows as "operand 2".
    if (at + 2 < path.size()) text = Join(text, StlLineField(path[at + 2].Key, path[at + 2].Occurrence));
    return text;
  }
  if (StepAt(path, at, "#3") != nullptr) {
    const StreamPathStep* element = StepAt(path, at + 1, "#3");
    return element == nullptr ? text : Join(text, LadElementPlace(element->Occurrence, path, at + 2));
  }
  if (const StreamPathStep* comment = StepAt(path, at, "#4")) {
    return Join(text, PickText(L"comment ", L"注释") + LineText(comment->Occurrence));
  }
  return text;
}

std::wstring LocalVariablePlace(const Path& path, size_t at) {
  // A row is looked for first as a version 1.0 "value" record and then as a "#2" record.
  const StreamPathStep* row = StepAt(path, at, "value");
  if (row == nullptr) row = StepAt(path, at, "#2");
  if (row == nullptr) return PickText(L"local variables", L"局部变量");
  return Join(PickText(L"local variables", L"局部变量"), RowPlace(row->Occurrence, path, at + 1, VarEntryField));
}

std::wstring UnitTitle(const Project& project, int key) {
  const ProgramBlock& program = project.Program;
  // A key with an interrupt page, working or reference, is titled from the interrupt table; any
  // other key is titled from the subroutine table, which falls back to "page" and the key when
  // neither table names it.
  if (program.InterruptTable.HasWorkingPage(key) || program.InterruptTable.HasReferencePage(key)) {
    return PageTitle(program.InterruptTable.Working, program.InterruptTable.Reference, key);
  }
  return PageTitle(program.SubroutineTable.Working, program.SubroutineTable.Reference, key);
}

// "ProgramBlock" of versions 1.1 and 1.2: "#2"/"#3" maps of units; a unit is "#1" titles and
// "#2" the page ("#1" networks, "#2" local variables). Version 1.0: "#3"/"#4" maps of units,
// each with "#4" networks.
std::wstring ProgramPlace(const Project& project, bool legacy, const Path& path) {
  std::wstring text = PickText(L"Program Block", L"程序块");
  // The unit step is taken whatever its key, because the unit maps ("#2"/"#3", or "#3"/"#4" in
  // version 1.0) key their units alike.
  const StreamPathStep* unit = path.size() > 1 ? &path[1] : nullptr;
  if (unit == nullptr || !unit->HasEntryKey) return text;
  text = UnitTitle(project, unit->EntryKey);
  // Only the entry's value is read below a unit, so a path that ends in the entry's key record
  // stops at the unit title.
  if (StepAt(path, 2, "value") == nullptr) return text;
  if (legacy) {
    const StreamPathStep* network = StepAt(path, 3, "#4");
    return network == nullptr ? text : Join(text, NetworkPlace(network->Occurrence, path, 4));
  }
  if (StepAt(path, 3, "#1") != nullptr) {
    return 4 < path.size() ? Join(text, PickText(L"page ", L"页") + TitleField(path[4].Key)) : text;
  }
  if (StepAt(path, 3, "#2") == nullptr) return text;
  if (const StreamPathStep* network = StepAt(path, 4, "#1")) return Join(text, NetworkPlace(network->Occurrence, path, 5));
  if (StepAt(path, 4, "#2") != nullptr) return Join(text, LocalVariablePlace(path, 4));
  return text;
}

// Version 1.0 keeps the titles and local variables of program units in "SymbolFun" and in
// "SymbolVar" fields "#2" and "#3".
std::wstring LegacyUnitPlace(const Project& project, const Path& path, bool locals) {
  const StreamPathStep* unit = path.size() > 1 ? &path[1] : nullptr;
  if (unit == nullptr || !unit->HasEntryKey) return PickText(L"Program Block", L"程序块");
  const std::wstring text = UnitTitle(project, unit->EntryKey);
  if (locals) return Join(text, LocalVariablePlace(path, 2));
  return 3 < path.size() ? Join(text, PickText(L"page ", L"页") + TitleField(path[3].Key)) : text;
}

}  // namespace

std::vector<StreamPathStep> LocateStreamRecord(StreamBuffer buffer, uint32_t recordOffset) {
  std::vector<StreamPathStep> path;
  // Offsets are 32-bit, so a larger buffer gives no path at all.
  if (buffer.size() > UINT32_MAX) return path;
  uint32_t begin = 0;
  uint32_t end = static_cast<uint32_t>(buffer.size());
  StreamRecords records;
  // Each pass splits the current range into sibling records, takes the one that spans the offset
  // and narrows the range to that record's value.
  while (begin < end) {
    SplitStreamRecords(buffer, begin, end, records);
    const StreamRecordRef* hit = nullptr;
    int occurrence = 0;
    for (const StreamRecordRef& record : records) {
      if (record.KeyOffset <= recordOffset && recordOffset < record.EndOffset) {
        hit = &record;
        break;
      }
    }
    // An offset outside every sibling, for example between two records, gives an empty path.
    if (hit == nullptr) return {};
    // The record that starts exactly at the offset is the one sought, so the path holds the
    // records that enclose it but not the record itself.
    if (hit->KeyOffset == recordOffset) return path;
    const std::string_view key = RecordKey(buffer, *hit);
    // Only earlier siblings with the same key are counted, so the third "#2" among its siblings
    // gets occurrence 2.
    for (const StreamRecordRef& record : records) {
      if (&record == hit) break;
      if (RecordKey(buffer, record) == key) ++occurrence;
    }
    // The "value" of a map entry: its sibling "key" names the entry.
    if (key == kMapEntryValue && !path.empty()) {
      if (const StreamRecordRef* entryKey = FindStreamRecord(buffer, records, kMapEntryKey)) {
        try {
          // The key goes on the previous step, the map itself, which is where TablePlace and
          // ProgramPlace read the page or unit key.
          DecodeKeyValue(buffer, entryKey->ValueOffset, entryKey->EndOffset, path.back().EntryKey);
          path.back().HasEntryKey = true;
        } catch (const ExceptionParseStreamError&) {
          // A key that does not read leaves the entry unnamed.
        }
      }
    }
    path.push_back({std::string(key), occurrence});
    begin = hit->ValueOffset;
    end = hit->EndOffset;
  }
  // The range ran out without reaching a record that starts at the offset, so there is no path.
  return {};
}

std::wstring DescribeProjectTextPlace(const Project& project, bool legacy, const std::vector<StreamPathStep>& path) {
  if (path.empty()) return PickText(L"(unknown place)", L"(位置未知)");
  const std::string& section = path.front().Key;
  if (section == "FileVer") return PickText(L"file version", L"文件版本");
  if (section == "PlcType") return PickText(L"PLC type", L"PLC 类型");
  if (section == "SymbolVar") {
    // In version 1.0, "SymbolVar" entries "#2" and "#3" hold units' local variables, not rows of
    // the symbol table.
    if (legacy && path.size() > 1 && (path[1].Key == "#2" || path[1].Key == "#3")) return LegacyUnitPlace(project, path, true);
    return TablePlace(PickText(L"Variable Symbol", L"变量符号"), project.Symbols, legacy, path, VarEntryField);
  }
  if (section == "SymbolFun") return LegacyUnitPlace(project, path, false);
  if (section == "DataBlock") {
    return TablePlace(PickText(L"Data Block", L"数据块"), project.DataBlocks, legacy, path, DataRowField);
  }
  if (section == "SystemBlock") {
    return TablePlace(PickText(L"System Block", L"系统块"), project.SystemBlocks, legacy, path, StatusRowField);
  }
  if (section == "StatusChart") {
    return TablePlace(PickText(L"Status Chart", L"状态表"), project.StatusChart, legacy, path, StatusRowField);
  }
  if (section == "ProgramBlock") return ProgramPlace(project, legacy, path);
  // An unknown section is shown by its key, with each byte widened to one wide character.
  return std::wstring(section.begin(), section.end());
}

std::wstring DescribeClipTextPlace(const std::vector<StreamPathStep>& path, int firstNetwork) {
  const std::wstring clipboard = PickText(L"clipboard", L"剪贴板");
  // A path that is not below the clipboard's "#1" list reads only as "clipboard".
  if (path.size() < 2 || path[1].Key != "#1") return clipboard;
  if (path[0].Key == "clipboard_ladunit") return LadElementPlace(path[1].Occurrence, path, 2);
  // firstNetwork shifts the occurrence: with firstNetwork 3, the second copied network (occurrence
  // 1) is shown as NETWORK 4.
  return NetworkPlace(firstNetwork + path[1].Occurrence, path, 2);
}

std::vector<uint32_t> DistinctCollectedOffsets(const StreamTextCollector& collector) {
  std::vector<uint32_t> offsets;
  offsets.reserve(collector.Offsets().size());
  // Each offset is kept where it first appears and later repeats are dropped: {8, 4, 8} gives {8,
  // 4}.
  std::unordered_set<uint32_t> seen;
  seen.reserve(collector.Offsets().size());
  for (const uint32_t offset : collector.Offsets()) {
    if (seen.insert(offset).second) offsets.push_back(offset);
  }
  return offsets;
}

namespace {

// The heading, one line per listed place (`line` gives it) and the count of the further ones.
template <class Line>
std::wstring PlacesMessage(std::wstring heading, const StreamTextPlaces& places, Line&& line) {
  // Each place goes on its own line after CRLF and two spaces; places beyond the listed ones are
  // only counted.
  for (size_t i = 0; i < places.Listed.size(); ++i) heading += L"\r\n  " + line(i);
  if (places.Further > 0) {
    heading += std::wstring(L"\r\n  ") + PickText(L"... and ", L"……另有 ") + Number(static_cast<long>(places.Further)) +
               PickText(L" more", L" 处");
  }
  return heading;
}

}  // namespace

std::wstring EmptiedTextsMessage(const StreamTextPlaces& places) {
  return PlacesMessage(PickText(L"These texts are not valid code page 936 text and were read as empty:",
                                L"以下文本不是有效的 936 代码页文本，已按空文本读入:"),
                       places, [&](size_t i) { return places.Listed[i]; });
}

std::wstring UnstorableTextsMessage(const std::vector<std::wstring>& texts, const StreamTextPlaces& places) {
  return PlacesMessage(PickText(L"These texts cannot be stored in code page 936:", L"以下文本无法以 936 代码页保存:"),
                       places, [&](size_t i) {
                         // A place with no text at the same index is shown with empty quotes.
                         return places.Listed[i] + L": \"" + (i < texts.size() ? texts[i] : std::wstring()) + L"\"";
                       });
}

void ThrowUnstorableTexts(const std::vector<std::wstring>& texts, const StreamTextPlaces& places) {
  // The message is the one UnstorableTextsMessage builds, raised as a stream error.
  ThrowStreamError(UnstorableTextsMessage(texts, places));
}

}  // namespace Brenno
