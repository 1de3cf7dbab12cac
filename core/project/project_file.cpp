/*
 * Reads and writes project files: whole-file byte input and output with a size cap, kept-copy
 * notices, section codecs, and readers that turn the version-1.0 layout into paged tables. An open
 * runs OpenProjectAsCurrent, then OpenProjectFile, then OpenProjectBytes. The first pushes an
 * empty project that becomes the current one. The last selects the file's PLC type under a guard,
 * resets the project, decodes every section into it, normalizes it for the type, and only then
 * takes the passwords and commits the type. A save builds the whole stream from the current
 * project and PasswordTable1 before writing anything.
 */
#include "core/project/project_file.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/project/project_environment.h"
#include "core/project/environment_loader.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/plc_type.h"
#include "core/project/clip_payload.h"
#include "core/project/program_stream.h"
#include "core/project/project_list.h"
#include "core/project/project_reset.h"
#include "core/project/stream_text_places.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"

namespace Brenno {

namespace {

// V10 files use the legacy layout. V11 and V12 use the section layout, and only V12 carries the
// password records.
enum class FileVersion { V10, V11, V12 };

// Throws ExceptionLogicError when no environment has been installed.
ProjectEnvironment& RequiredEnvironment() {
  ProjectEnvironment* environment = InstalledEnvironment();
  if (environment == nullptr) throw ExceptionLogicError();
  return *environment;
}

// Splits one record's value into its nested records; the version-1.0 readers look up sub-fields
// such as "#1" in these.
StreamRecords SplitRecordValue(StreamBuffer buffer, const StreamRecordRef& record) {
  StreamRecords records;
  SplitStreamRecords(buffer, record.ValueOffset, record.EndOffset, records);
  return records;
}

// The record must be present; the decoder gets the buffer with the value's start and end offsets
// and fills `target`.
template <class Table, class Decode>
void ReadSection(std::string_view key, StreamBuffer buffer, const StreamRecords& records, Table& target,
                 Decode decode) {
  const StreamRecordRef& record = RequireStreamRecord(buffer, records, key);
  decode(buffer, record.ValueOffset, record.EndOffset, target);
}

template <class Row>
void AdoptLegacyPages(PagedTable<Row>& table, std::map<int, std::vector<Row>>& entries) {
  // Each map key becomes one page. The rows are moved, so the map is left holding emptied vectors.
  for (auto& [key, rows] : entries) AdoptLegacyTablePage(table, key, std::move(rows));
}

// Builds the working units of one block table from version-1.0 units, titles and locals.
void AdoptLegacyUnits(BlockTable& table, std::map<int, LegacyProgramUnit>& units,
                      const std::map<int, PageTitles>& titles, std::map<int, std::vector<VarEntry>>& locals) {
  // Every legacy unit needs both a titles entry and a locals entry under its key, or the whole
  // read fails with that key in the message.
  for (auto& [key, unit] : units) {
    const auto title = titles.find(key);
    const auto local = locals.find(key);
    if (title == titles.end() || local == locals.end()) {
      ThrowStreamError(PickText(L"a program unit has no titles or no local variables: key ",
                                L"程序单元缺少标题或局部变量: 键 ") +
                       std::to_wstring(key));
    }
    BlockRecord record;
    ProgramPage::Create(record.Page);
    // The networks become the page's undo-log content, with no steps and position 0, so undo
    // history starts at the loaded state.
    record.Page.UndoLog.Networks = std::move(unit.Networks);
    record.Page.UndoLog.Steps.clear();
    record.Page.UndoLog.Position = 0;
    record.Page.LocalVars = local->second;
    record.Name = title->second.Name;
    record.Address = title->second.Address;
    record.Comment = title->second.Comment;
    // Only keys for which the table has a reference page keep their record, and such a record
    // replaces any working unit already at that key; records for other keys are built and then
    // dropped.
    if (table.HasReferencePage(key)) table.Working.insert_or_assign(key, std::move(record));
  }
}

// Markers must match exactly. Any other marker throws before OpenProjectBytes selects a type or
// resets the project.
FileVersion ParseVersion(const std::wstring& marker) {
  if (marker == kProjectFileVersion10) return FileVersion::V10;
  if (marker == kProjectFileVersion11) return FileVersion::V11;
  if (marker == kProjectFileVersion12) return FileVersion::V12;
  throw ExceptionInitFileVerError();
}

template <class Bytes>
void ReadProjectFileBytes(Bytes& bytes, const std::wstring& path) {
  // Reads into a local buffer and swaps only on success, so the caller's bytes stay unchanged when
  // the read fails, is too large or is empty.
  std::wstring reason;
  Bytes read;
  switch (platform::ReadFileBytesUpTo(path, kProjectFileMaxSize, read, &reason)) {
    case platform::ReadFileResult::Ok:
      break;
    case platform::ReadFileResult::Failed:
      ThrowStreamError(reason);
    case platform::ReadFileResult::TooLarge:
      ThrowStreamError(path + PickText(L": the file is larger than any project file (more than ",
                                       L": 文件大于任何项目文件 (超过 ") +
                       std::to_wstring(kProjectFileMaxSize) + PickText(L" bytes)", L" 字节)"));
  }
  if (read.empty()) ThrowStreamError(path + PickText(L": the file is empty", L": 文件为空"));
  bytes.swap(read);
}

}  // namespace

// ---------------------------------------------------------------- whole files

void ReadWholeFile(std::vector<uint8_t>& bytes, const std::wstring& path) { ReadProjectFileBytes(bytes, path); }

void ReadWholeFile(platform::FileBytes& bytes, const std::wstring& path) { ReadProjectFileBytes(bytes, path); }

void WriteWholeFile(const std::vector<uint8_t>& bytes, const std::wstring& path) {
  // An empty buffer is refused before the file is touched, so an existing file is never replaced
  // with nothing.
  if (bytes.empty()) ThrowStreamError(path + PickText(L": nothing to write", L": 没有要写入的内容"));
  platform::FileWriteFailure failure;
  if (!platform::WriteFileBytes(path, bytes.data(), bytes.size(), failure)) ThrowFileWriteError(path, failure);
}

void ThrowFileWriteError(const std::wstring& path, const platform::FileWriteFailure& failure) {
  // The message names the path and the platform's reason in the current language. An incomplete
  // in-place write also names the copy that holds the whole new content.
  std::wstring detail = PickText(L"Write file error : \"", L"写文件错误 : \"") + path + L"\"\r\n  " +
                       platform::FileWriteFailureReason(failure, CurrentLanguage() == kLanguageChinese);
  if (failure.What == platform::FileWriteFailure::InPlaceIncomplete) {
    detail += PickText(L"\r\n  The file may be incomplete; its whole new content is in \"",
                       L"\r\n  文件可能不完整，完整的新内容保存在 \"") +
              failure.KeptCopy + L"\"";
  }
  // The copy just named is left out, so only copies from earlier saves are listed after it.
  const std::wstring earlier = KeptCopiesNotice(path, failure.KeptCopy);
  if (!earlier.empty()) detail += L"\r\n\r\n" + earlier;
  ThrowStreamError(detail);
}

std::wstring KeptCopiesNotice(const std::wstring& path, const std::wstring& leaveOut) {
  std::wstring list;
  // For example, with two kept copies of which one is `leaveOut`, only the other is listed; with
  // none left the result is empty and callers add nothing.
  for (const std::wstring& copy : platform::KeptCopiesBeside(path)) {
    if (copy != leaveOut) list += L"\r\n  \"" + copy + L"\"";
  }
  if (list.empty()) return {};
  return PickText(L"A save of \"", L"保存 \"") + path +
         PickText(L"\" stopped part-way and left a whole copy of the content it was writing beside it:",
                  L"\" 时曾中途停止，旁边留有当时正在写入的完整内容的副本：") +
         list +
         PickText(L"\r\nThe file may not hold that content. Keep what you need of the copy, then move or delete "
                  L"it; until then this is said whenever the file is opened or saved.",
                  L"\r\n该文件可能没有这些内容。请保留副本中需要的内容，然后移走或删除副本；在此之前，每次打开或保存该文件时都会显示此提示。");
}

// ---------------------------------------------------------------- sections

void ReadSymbolVarSection(std::string_view key, StreamBuffer buffer, const StreamRecords& records, SymbolTable& table) {
  // Each section reader pairs its key with the decoder whose encoder the matching writer below
  // uses.
  ReadSection(key, buffer, records, table, DecodeSymbolTable);
}

void ReadDataBlockSection(std::string_view key, StreamBuffer buffer, const StreamRecords& records,
                          DataBlockTable& table) {
  ReadSection(key, buffer, records, table, DecodeDataBlockTable);
}

void ReadSystemBlockSection(std::string_view key, StreamBuffer buffer, const StreamRecords& records,
                            SystemBlockTable& table) {
  ReadSection(key, buffer, records, table, DecodeSystemBlockTable);
}

void ReadProgramBlockSection(std::string_view key, StreamBuffer buffer, const StreamRecords& records,
                             ProgramBlock& program) {
  ReadSection(key, buffer, records, program, DecodeProgramBlock);
}

void ReadStatusChartSection(std::string_view key, StreamBuffer buffer, const StreamRecords& records, StatusChart& chart) {
  ReadSection(key, buffer, records, chart, DecodeStatusChartTable);
}

void WriteSymbolVarSection(StreamBytes& bytes, std::string_view key, const SymbolTable& table) {
  EncodeStructField(bytes, key, table, EncodeSymbolTable);
}

void WriteDataBlockSection(StreamBytes& bytes, std::string_view key, const DataBlockTable& table) {
  EncodeStructField(bytes, key, table, EncodeDataBlockTable);
}

void WriteSystemBlockSection(StreamBytes& bytes, std::string_view key, const SystemBlockTable& table) {
  EncodeStructField(bytes, key, table, EncodeSystemBlockTable);
}

void WriteProgramBlockSection(StreamBytes& bytes, std::string_view key, const ProgramBlock& program) {
  EncodeStructField(bytes, key, program, EncodeProgramBlock);
}

void WriteStatusChartSection(StreamBytes& bytes, std::string_view key, const StatusChart& chart) {
  EncodeStructField(bytes, key, chart, EncodeStatusChartTable);
}

// ---------------------------------------------------------------- version 1.0

void ReadLegacySymbolTable(StreamBuffer buffer, const StreamRecords& records, SymbolTable& table) {
  // In a version-1.0 file, sub-field "#1" of the symbol-variable record holds the global symbol
  // pages; the program block reader takes "#2" and "#3" of the same record for unit locals.
  const StreamRecords fields = SplitRecordValue(buffer, RequireStreamRecord(buffer, records, kSymbolVarKey));
  std::map<int, std::vector<VarEntry>> pages;
  DecodeLegacyVarEntryMap(pages, "#1", fields, buffer);
  AdoptLegacyPages(table, pages);
}

void ReadLegacyDataBlocks(StreamBuffer buffer, const StreamRecords& records, DataBlockTable& table) {
  const StreamRecords fields = SplitRecordValue(buffer, RequireStreamRecord(buffer, records, kDataBlockKey));
  std::map<int, std::vector<DataRow>> pages;
  DecodeLegacyDataRowMap(pages, "#1", fields, buffer);
  AdoptLegacyPages(table, pages);
}

void ReadLegacySystemBlocks(StreamBuffer buffer, const StreamRecords& records, SystemBlockTable& table) {
  const StreamRecords fields = SplitRecordValue(buffer, RequireStreamRecord(buffer, records, kSystemBlockKey));
  std::map<int, std::vector<uint8_t>> pages;
  DecodeLegacyByteMap(pages, "#1", fields, buffer);
  AdoptLegacyPages(table, pages);
}

void ReadLegacyStatusChart(StreamBuffer buffer, const StreamRecords& records, StatusChart& chart) {
  const StreamRecords fields = SplitRecordValue(buffer, RequireStreamRecord(buffer, records, kStatusChartKey));
  std::map<int, std::vector<StatusRow>> pages;
  DecodeLegacyStatusRowMap(pages, "#1", fields, buffer);
  for (auto& [key, rows] : pages) AdoptLegacyChartPage(chart, key, std::move(rows));
}

void ReadLegacyProgramBlock(StreamBuffer buffer, const StreamRecords& records, ProgramBlock& program) {
  // Titles sub-field "#1" belongs to interrupts and "#2" to subroutines; the keys of these maps
  // must match the unit keys.
  const StreamRecords titleFields = SplitRecordValue(buffer, RequireStreamRecord(buffer, records, kSymbolFunKey));
  std::map<int, PageTitles> interruptTitles;
  std::map<int, PageTitles> subroutineTitles;
  DecodeLegacyTitlesMap(interruptTitles, "#1", titleFields, buffer);
  DecodeLegacyTitlesMap(subroutineTitles, "#2", titleFields, buffer);

  const StreamRecords symbolFields = SplitRecordValue(buffer, RequireStreamRecord(buffer, records, kSymbolVarKey));
  std::map<int, std::vector<VarEntry>> interruptLocals;
  std::map<int, std::vector<VarEntry>> subroutineLocals;
  DecodeLegacyVarEntryMap(interruptLocals, "#2", symbolFields, buffer);
  DecodeLegacyVarEntryMap(subroutineLocals, "#3", symbolFields, buffer);

  const StreamRecordRef& programRecord = RequireStreamRecord(buffer, records, kProgramBlockKey);
  LegacyProgramBlock legacy;
  DecodeLegacyProgramBlock(buffer, programRecord.ValueOffset, programRecord.EndOffset, legacy);

  program.ViewMode = legacy.ViewMode;
  AdoptLegacyUnits(program.InterruptTable, legacy.Interrupts, interruptTitles, interruptLocals);
  AdoptLegacyUnits(program.SubroutineTable, legacy.Subroutines, subroutineTitles, subroutineLocals);
}

// ---------------------------------------------------------------- open and save

ProjectOpenNotes OpenProjectFile(const std::wstring& path) {
  // Both lookups only check that an environment and a current project exist before the file is
  // read; their results are not used.
  RequiredEnvironment();
  CurrentProject();
  platform::FileBytes bytes;
  ReadWholeFile(bytes, path);
  ProjectOpenNotes notes = OpenProjectBytes(bytes);
  // What is copied from the program is of this file, whatever file the project has later.
  NoteProjectFile(CurrentProject().Program, path);
  return notes;
}

ProjectOpenNotes OpenProjectBytes(StreamBuffer buffer) {
  ProjectEnvironment& environment = RequiredEnvironment();
  Project& project = CurrentProject();

  StreamRecords records;
  // Splits only the top-level records; each section decoder works within its own record's offsets.
  SplitStreamRecords(buffer, records);
  // A text whose bytes are not valid code page 936 costs only that text: it is read as empty
  // and the user is told where it was.
  StreamTextCollector badTexts;

  std::wstring marker;
  DecodeStringField(kFileVerKey, buffer, records, marker);
  // The version is known before the type is selected, so an unknown marker changes nothing.
  const FileVersion version = ParseVersion(marker);
  std::wstring typeName;
  DecodeStringField(kPlcTypeKey, buffer, records, typeName);

  // Selecting the file's type is undone when the open fails.
  TypeSelectionGuard guard(environment, environment.ProjectList.size() >= 2
                                            ? std::prev(environment.ProjectList.end(), 2)->Type
                                            : nullptr);
  // The guard holds the type of the project below the new one in the list, or null when the list
  // holds only the new project. The file's type is selected before the reset so the project is
  // reset for that type.
  SelectPlcTypeOrThrow(environment, typeName);
  ResetProjectForType(project);

  std::vector<uint8_t> passwords;
  // Version-1.0 projects are read through the legacy readers and bring no password bytes.
  if (version == FileVersion::V10) {
    ReadLegacySymbolTable(buffer, records, project.Symbols);
    ReadLegacyDataBlocks(buffer, records, project.DataBlocks);
    ReadLegacySystemBlocks(buffer, records, project.SystemBlocks);
    ReadLegacyProgramBlock(buffer, records, project.Program);
    ReadLegacyStatusChart(buffer, records, project.StatusChart);
  } else {
    ReadSymbolVarSection(kSymbolVarKey, buffer, records, project.Symbols);
    ReadDataBlockSection(kDataBlockKey, buffer, records, project.DataBlocks);
    ReadSystemBlockSection(kSystemBlockKey, buffer, records, project.SystemBlocks);
    ReadProgramBlockSection(kProgramBlockKey, buffer, records, project.Program);
    ReadStatusChartSection(kStatusChartKey, buffer, records, project.StatusChart);
    // Only a version-1.2 file reads password records; other versions leave `passwords` empty, and
    // the table below stays all zero.
    if (version == FileVersion::V12) ReadByteRecords(passwords, kPasswordKey, records, buffer);
  }

  // A file this version saved holds its program and data as the type wants them; walking them
  // again would only cost time.
  int32_t typeLevel = 0;
  // The type-level mark may be missing; then typeLevel stays 0, as it does when the mark cannot be
  // decoded.
  if (const StreamRecordRef* level = FindRecord(buffer, records, kTypeLevelKey)) {
    try {
      DecodeIntValue(buffer, level->ValueOffset, level->EndOffset, typeLevel);
    } catch (const ExceptionError&) {
      typeLevel = 0;  // a mark that does not read promises nothing
    }
  }
  ProjectOpenNotes notes;
  // A version-1.0 file always passes 0, whatever mark it has; later versions pass the level read
  // above.
  notes.Cuts = NormalizeProjectForType(project, version != FileVersion::V10 ? typeLevel : 0);
  // Texts the collector noted while decoding are described by their place in the project; the flag
  // tells the describer the paths follow the version-1.0 layout.
  notes.EmptiedTexts = DescribeCollectedTexts(buffer, badTexts, [&](const std::vector<StreamPathStep>& path) {
    return DescribeProjectTextPlace(project, version == FileVersion::V10, path);
  });

  // Everything read: now the password tables. A version-1.2 file defines the whole table: bytes
  // without a record become 0, records beyond the table are ignored. Earlier versions store no
  // table: their project has no unit password, whatever the project before it had.
  std::array<uint8_t, kUnitPasswordTableSize> table{};
  // At most the table's size is copied from what was read, and the rest of the table stays zero. A
  // file with no password records therefore gives an all-zero table.
  std::copy_n(passwords.begin(), std::min(passwords.size(), table.size()), table.begin());
  // Taken only after every read and the normalization have succeeded, so a failed open leaves the
  // environment's tables unchanged.
  environment.TakeProjectPasswords(table);
  // Until Commit, leaving this function by an exception lets the guard undo the type selection.
  guard.Commit();
  return notes;
}

ProjectOpenNotes OpenProjectAsCurrent(const std::wstring& path) {
  ProjectEnvironment& environment = RequiredEnvironment();
  // The new empty project is the last element, so it is the current project for OpenProjectFile.
  environment.ProjectList.emplace_back();
  ProjectOpenNotes notes;
  try {
    notes = OpenProjectFile(path);
  } catch (...) {
    // On any failure the new project is removed, which makes the previous one current again, and
    // the exception is passed on.
    environment.ProjectList.pop_back();
    throw;
  }
  while (environment.ProjectList.size() > 1) DropOldestProject();
  return notes;
}

StreamBytes BuildProjectFileBytes(const Project& project, const std::array<uint8_t, kUnitPasswordTableSize>& passwords,
                                  size_t expectedSize) {
  // A project without a type cannot name one in the file, so it is refused before any bytes are
  // built.
  if (project.Type == nullptr) throw ExceptionLogicError();
  return BuildStreamNamingUnstorableTexts(
      [&] {
        StreamBytes bytes;
        platform::ReserveLargeBuffer(bytes, expectedSize);
        // A save always writes the version-1.2 layout, so the passwords and the type level are
        // always stored.
        EncodeStringField(bytes, kFileVerKey, kProjectFileVersion12);
        EncodeStringField(bytes, kPlcTypeKey, project.Type->Name());
        WriteSymbolVarSection(bytes, kSymbolVarKey, project.Symbols);
        WriteDataBlockSection(bytes, kDataBlockKey, project.DataBlocks);
        WriteSystemBlockSection(bytes, kSystemBlockKey, project.SystemBlocks);
        WriteProgramBlockSection(bytes, kProgramBlockKey, project.Program);
        WriteStatusChartSection(bytes, kStatusChartKey, project.StatusChart);
        WriteByteRecords(bytes, kPasswordKey, passwords);
        // The current type level is stored so that a later open can hand it to
        // NormalizeProjectForType.
        EncodeIntField(bytes, kTypeLevelKey, kProjectTypeLevel);
        return bytes;
      },
      [&](const std::vector<StreamPathStep>& path) { return DescribeProjectTextPlace(project, false, path); });
}

void SaveProjectFile(const std::wstring& path) {
  // The file being replaced is most often the last save of the same project: its size, with a
  // little more for what was added since, is room enough for the new bytes.
  uint64_t oldSize = 0;
  size_t expected = 0;
  if (platform::FileSize(path, oldSize) && oldSize <= kProjectFileMaxSize) {
    // An old file of 1600 bytes gives room for 1700. A missing file, or one larger than the cap,
    // leaves the hint at 0.
    expected = static_cast<size_t>(oldSize + oldSize / 16);
  }
  // The whole stream is built before the write starts, so a failed build leaves the file
  // untouched.
  const StreamBytes bytes = BuildProjectFileBytes(CurrentProject(), RequiredEnvironment().PasswordTable1, expected);
  WriteWholeFile(bytes, path);
  // What was copied from the program before, with or without a file, is of this file now.
  NoteProjectFile(CurrentProject().Program, path);
}

}  // namespace Brenno
