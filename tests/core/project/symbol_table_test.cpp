/*
 * Tests the global symbol table. ResetSymbolTable builds the reference pages and name lists from
 * four size limits, FillDefaultSymbolTables puts page 0 in use, and the row, page, clipboard,
 * normalise and copy functions are then checked against those limits. Each test builds its own
 * table through NewTable, so the shared state is only the fixture's project, whose Type one test
 * sets and clears, and the current language, which another test sets back to English. CheckFlags
 * are compared as sums of bits: 31 for a row that passes every check and 19 for an empty default
 * row.
 */
#include "core/project/symbol_table.h"

#include <gtest/gtest.h>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/program/program_test_support.h"

namespace {

using Brenno::SymbolTable;
using Brenno::VarEntry;

// Maps the four counts onto the limits in argument order: pages allowed, pages in use after
// filling, rows allowed per page, rows per new page.
Brenno::SymbolVarSizes Sizes(int pages, int initialPages, int rows, int initialRows) {
  Brenno::SymbolVarSizes sizes;
  sizes.SizePageUser = pages;
  sizes.SizePageInitUser = initialPages;
  sizes.SizeItemUser = rows;
  sizes.SizeItemInitUser = initialRows;
  return sizes;
}

// NewTable's default Sizes(3, 1, 4, 2) gives pages 0..2, only page 0 in the working set, each new
// page with 2 rows and at most 4. The insert, paste and delete limits in the tests below are
// counted from these numbers.
class SymbolTableTest : public programtest::ProjectFixture {
 protected:
  // A table with pages 0..2 (one in use) of 2 rows, at most 4 rows a page.
  SymbolTable NewTable(const Brenno::SymbolVarSizes& sizes = Sizes(3, 1, 4, 2)) {
    SymbolTable table;
    // ReservedNames are passed in so the table does not need the project's PLC type, which this
    // fixture leaves unset.
    Brenno::ResetSymbolTable(table, sizes, Project().Instructions.ReservedNames);
    Brenno::FillDefaultSymbolTables(table);
    return table;
  }

  // Writes the fields without revalidating, so CheckFlags keep their old value until
  // ValidateSymbolEntries or a setter runs.
  static void SetRow(SymbolTable& table, int key, int index, const wchar_t* name, const wchar_t* address, int type) {
    VarEntry& entry = table.GetPage(key).at(static_cast<size_t>(index));
    entry.Name = name;
    entry.Address = address;
    entry.Type = type;
  }
};

TEST_F(SymbolTableTest, ResetBuildsReferencePagesAndListsAndFillValidates) {
  SymbolTable table;
  // The initial row count of 200 is above the limit of 100. Reference pages get 100 rows, and a
  // later test with (3 rows, 1 initial) gets 1, so both agree with the lesser of the two counts.
  Brenno::ResetSymbolTable(table, Sizes(3, 1, 100, 200), {L"LD"});
  // Reset fills only the reference pages and lists. Working stays empty until
  // FillDefaultSymbolTables.
  EXPECT_TRUE(table.Working.empty());
  ASSERT_EQ(Brenno::ListReferencePageKeys(table), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(table.Reference.at(2).Name, L"USR_2");
  EXPECT_EQ(table.Reference.at(2).Address, L"USR2");
  EXPECT_EQ(table.Reference.at(2).Rows.size(), 100u);
  EXPECT_EQ(table.ReservedNames, std::vector<std::wstring>{L"LD"});
  EXPECT_EQ(table.AreaNames, (std::vector<std::wstring>{L"IN", L"IN_OUT", L"OUT", L"TEMP"}));
  ASSERT_EQ(table.TypeNames.size(), 11u);
  EXPECT_EQ(table.TypeNames[0], L"BOOL");
  EXPECT_EQ(table.TypeNames[10], L"REAL");
  EXPECT_EQ(table.LocalAddressFormats[6], L"Dv:");
  EXPECT_EQ(table.InputOperandFormats[1], L"Bcavp:");
  EXPECT_EQ(table.InOutOperandFormats[8], L"Wavp:");
  EXPECT_EQ(table.AddressTemplates[0], L"Tv:-:Lv:");

  Brenno::FillDefaultSymbolTables(table);
  // SizePageInitUser is 1, so only key 0 moves into the working set.
  ASSERT_EQ(table.ListKeys(), std::vector<int>{0});
  EXPECT_EQ(table.Working.at(0).Name, L"USR_0");
  ASSERT_EQ(table.GetPage(0).size(), 100u);
  // 19 is the flag sum of an untouched empty row, the same value that inserted, refilled and
  // normalised rows show below.
  for (const VarEntry& entry : table.GetPage(0)) EXPECT_EQ(entry.CheckFlags, 19);
}

TEST_F(SymbolTableTest, ResetReadsTheCurrentProjectsType) {
  SymbolTable table;
  // Without a PLC type on the project this overload has no sizes to read and throws.
  EXPECT_THROW(Brenno::ResetSymbolTable(table), Brenno::ExceptionLogicError);  // no type yet
  Brenno::PlcType type;
  type.Description.SymbolVar = Sizes(2, 1, 3, 1);
  type.Description.SymbolVar.SizeItemSbr = 17;
  Project().Type = &type;
  Brenno::ResetSymbolTable(table);
  // Cleared at once because it points at a local that goes out of scope when the test ends.
  Project().Type = nullptr;
  EXPECT_EQ(table.Sizes.SizeItemSbr, 17);
  EXPECT_EQ(Brenno::ListReferencePageKeys(table), (std::vector<int>{0, 1}));
  EXPECT_EQ(table.Reference.at(1).Rows.size(), 1u);
  EXPECT_EQ(table.ReservedNames, Project().Instructions.ReservedNames);
  EXPECT_FALSE(table.ReservedNames.empty());
}

TEST_F(SymbolTableTest, SymbolNamesFollowTheRule) {
  const Brenno::MemoryAreaManager& areas = Project().MemoryAreas;
  struct Case {
    const wchar_t* name;
    bool valid;
  };
  const Case cases[] = {{L"Motor", true}, {L"_x1", true},    {L"Motor_1", true}, {L"I0.0", false},
                        {L"VW100", false}, {L"QB0", false},   {L"", false},       {L"3Motor", false},
                        {L"Motor 1", false}, {L"Motor-1", false}, {L"NOT", true}, {L"c", false}};
  // The same rule rejects addresses such as I0.0 and VW100, empty names, a leading digit, spaces
  // and hyphens, while accepting NOT.
  for (const Case& c : cases) EXPECT_EQ(Brenno::IsValidSymbolName(c.name, areas), c.valid) << c.name;
  EXPECT_FALSE(Brenno::IsValidSymbolName(L"I0.0"));  // the current project's memory map
}

// Why a name is marked invalid, as the tables show it and Compile names it, in both languages.
TEST_F(SymbolTableTest, AnInvalidNameSaysWhy) {
  const Brenno::MemoryAreaManager& areas = Project().MemoryAreas;
  using Brenno::SymbolNameFault;
  struct Case {
    const wchar_t* name;
    // For a name the table found twice. Clearing kVarCheckName with no other fault in the text is
    // what yields SameName.
    bool validated;  // the table's check, false for a name it found twice
    bool local;
    int language;
    SymbolNameFault fault;
    const wchar_t* said;  // null: nothing
  };
  constexpr int kEn = Brenno::kLanguageEnglish;
  constexpr int kZh = Brenno::kLanguageChinese;
  // An empty name has the fault Empty but no explanation text. The local flag only changes the
  // SameName sentence from another symbol to another variable of this page.
  const Case cases[] = {
      {L"Motor", true, false, kEn, SymbolNameFault::None, nullptr},
      {L"", false, false, kEn, SymbolNameFault::Empty, nullptr},
      {L"电机", false, false, kEn, SymbolNameFault::Character,
       L"The symbol name 电机 is not valid: 电 is not one of the characters a name may hold, the letters A to Z and a "
       L"to z, the digits 0 to 9 and the underscore _"},
      {L"电机", false, false, kZh, SymbolNameFault::Character,
       L"符号名 电机 无效：“电”不是符号名可用的字符，符号名只能包含字母 A～Z、a～z、数字 0～9 和下划线 _"},
      {L"Motor 1", false, true, kEn, SymbolNameFault::Character,
       L"The symbol name Motor 1 is not valid: a space is not one of the characters a name may hold, the letters A "
       L"to Z and a to z, the digits 0 to 9 and the underscore _"},
      {L"Motor-1", false, false, kZh, SymbolNameFault::Character,
       L"符号名 Motor-1 无效：“-”不是符号名可用的字符，符号名只能包含字母 A～Z、a～z、数字 0～9 和下划线 _"},
      {L"I0.0", false, false, kEn, SymbolNameFault::Character,
       L"The symbol name I0.0 is not valid: . is not one of the characters a name may hold, the letters A to Z and a "
       L"to z, the digits 0 to 9 and the underscore _"},
      {L"3Motor", false, false, kEn, SymbolNameFault::DigitFirst,
       L"The symbol name 3Motor is not valid: a name does not begin with a digit; it holds the letters A to Z and a "
       L"to z, the digits 0 to 9 and the underscore _"},
      {L"3Motor", false, false, kZh, SymbolNameFault::DigitFirst,
       L"符号名 3Motor 无效：符号名不能以数字开头，只能包含字母 A～Z、a～z、数字 0～9 和下划线 _"},
      {L"VW100", false, false, kEn, SymbolNameFault::Address,
       L"The symbol name VW100 is not valid: it is an address of the PLC; a name holds the letters A to Z and a to z, "
       L"the digits 0 to 9 and the underscore _ and is no address"},
      {L"VW100", false, false, kZh, SymbolNameFault::Address,
       L"符号名 VW100 无效：这是 PLC 的地址，符号名只能包含字母 A～Z、a～z、数字 0～9 和下划线 _，且不能是地址"},
      {L"Pump", false, false, kEn, SymbolNameFault::SameName,
       L"The symbol name Pump is not valid: another symbol has the same name"},
      {L"Pump", false, true, kEn, SymbolNameFault::SameName,
       L"The symbol name Pump is not valid: another variable of this page has the same name"},
      {L"Pump", false, true, kZh, SymbolNameFault::SameName, L"符号名 Pump 无效：本页另一个变量也使用此名称"},
  };
  for (const Case& c : cases) {
    // The explanation follows the current language, so it is set per case and restored to English
    // after the loop for later tests.
    Brenno::SetCurrentLanguage(c.language);
    VarEntry entry;
    entry.Name = c.name;
    // validated false keeps every bit of kVarEntryComplete except the name check, as the table
    // leaves a duplicate name.
    entry.CheckFlags = c.validated ? Brenno::kVarEntryComplete : Brenno::kVarEntryComplete & ~Brenno::kVarCheckName;
    EXPECT_EQ(Brenno::FindSymbolNameFault(entry, areas), c.fault);
    EXPECT_EQ(Brenno::ExplainInvalidSymbolName(entry, areas, c.local), c.said == nullptr ? L"" : c.said);
  }
  Brenno::SetCurrentLanguage(kEn);
}

TEST_F(SymbolTableTest, ValidationSetsFlagsAndCanonicalAddresses) {
  // Sizes(3, 2, 4, 4) puts pages 0 and 1 in use with 4 rows each, so SetRow can write all eight
  // rows.
  SymbolTable table = NewTable(Sizes(3, 2, 4, 4));
  SetRow(table, 0, 0, L"Motor", L"Q0.0", 0);
  SetRow(table, 0, 1, L"Speed", L"VW010", 2);   // written canonically
  SetRow(table, 0, 2, L"Lamp", L"VW20", 0);     // not a bit address
  SetRow(table, 0, 3, L"Level", L"VW30", 11);   // no such type
  SetRow(table, 1, 0, L"Speed", L"VW40", 2);    // name used on page 0 too
  SetRow(table, 1, 1, L"Count", L"VW10", 5);    // address used on page 0 too
  SetRow(table, 1, 2, L"Temp", L"LW0", 2);      // local region refused for globals
  // Only the area of this empty row changes. It ends at 2 + 16 = 18, one bit below the 19 of an
  // untouched empty row.
  table.GetPage(1)[3].Area = 2;
  // Validation runs over every page, so duplicate names and addresses are found across pages 0 and
  // 1.
  Brenno::ValidateSymbolEntries(table);
  const std::vector<VarEntry>& first = table.GetPage(0);
  const std::vector<VarEntry>& second = table.GetPage(1);
  EXPECT_EQ(first[0].CheckFlags, 31);
  EXPECT_EQ(first[1].Address, L"VW10");
  // Speed loses 4 because page 1 reuses its name and 8 because page 1 reuses VW10 once VW010 is
  // rewritten to that canonical form.
  EXPECT_EQ(first[1].CheckFlags, 31 - 4 - 8);
  EXPECT_EQ(first[2].CheckFlags, 31 - 8);
  EXPECT_EQ(first[2].Address, L"VW20");  // a refused address keeps its text
  // The unknown type 11 leaves 1 + 4 + 16 = 21: both the type bit 2 and the address bit 8 are
  // gone.
  EXPECT_EQ(first[3].CheckFlags, 1 + 4 + 16);
  EXPECT_EQ(second[0].CheckFlags, 31 - 4);
  EXPECT_EQ(second[1].CheckFlags, 31 - 8);
  EXPECT_EQ(second[2].CheckFlags, 31 - 8);
  EXPECT_EQ(second[3].CheckFlags, 2 + 16);
}

TEST_F(SymbolTableTest, RowOperationsKeepLimitsAndRanges) {
  SymbolTable table = NewTable();  // page 0 holds 2 of at most 4 rows
  // Inserting at an index above the row count, 3 on a 2-row page, or at a negative one, returns -1
  // rather than throwing.
  EXPECT_EQ(Brenno::InsertSymbolEntry(table, 0, 3), -1);
  EXPECT_EQ(Brenno::InsertSymbolEntry(table, 0, -1), -1);
  // Index 2 equals the row count, so the row is appended and its index returned. The page now
  // holds 3 of 4 rows.
  EXPECT_EQ(Brenno::InsertSymbolEntry(table, 0, 2), 2);  // appends
  EXPECT_EQ(table.GetPage(0).back().CheckFlags, 19);
  EXPECT_TRUE(Brenno::CanInsertSymbolEntry(table, 0, 0));
  // Pasting 2 rows onto 3 would make 5 rows, above the limit of 4, so nothing is inserted. The
  // paste of one row at index 1 then fills the page to 4.
  EXPECT_EQ(Brenno::PasteSymbolEntries(table, 0, 0, {VarEntry{}, VarEntry{}}), -1);  // 5 > 4
  EXPECT_EQ(Brenno::PasteSymbolEntries(table, 0, 1, {VarEntry{}}), 1);
  EXPECT_FALSE(Brenno::CanInsertSymbolEntry(table, 0, 0));
  EXPECT_EQ(Brenno::InsertSymbolEntry(table, 0, 0), -1);

  // Ranges are half-open [first, end): (2, 2) is empty and (0, 5) passes the 4 rows, so both are
  // refused.
  EXPECT_FALSE(Brenno::CanDeleteSymbolEntries(table, 0, 2, 2));
  EXPECT_FALSE(Brenno::CanDeleteSymbolEntries(table, 0, 0, 5));
  // Deleting [1, 2) leaves 3 rows and returns 1, the index now held by the row that followed.
  // Deleting [1, 3) then leaves 1 row and returns 0.
  EXPECT_EQ(Brenno::DeleteSymbolEntries(table, 0, 1, 2), 1);  // rows follow
  EXPECT_EQ(Brenno::DeleteSymbolEntries(table, 0, 1, 3), 0);  // the new last row
  // Deleting the only row leaves one fresh empty row in its place, with flags 19.
  EXPECT_EQ(Brenno::DeleteSymbolEntries(table, 0, 0, 1), 0);  // a page never stays empty
  EXPECT_EQ(table.GetPage(0).size(), 1u);
  EXPECT_EQ(table.GetPage(0)[0].CheckFlags, 19);

  // An unknown page or a row index out of range throws ExceptionLogicError from these calls,
  // unlike an insert position out of range, which returns -1.
  EXPECT_THROW(Brenno::InsertSymbolEntry(table, 1, 0), Brenno::ExceptionLogicError);
  EXPECT_THROW(Brenno::GetSymbolEntry(table, 0, 1), Brenno::ExceptionLogicError);
  EXPECT_THROW(Brenno::SetSymbolEntryName(table, 0, -1, L"x"), Brenno::ExceptionLogicError);
}

TEST_F(SymbolTableTest, SettersChangeOnlyNewValuesAndRevalidate) {
  SymbolTable table = NewTable();
  EXPECT_TRUE(Brenno::SetSymbolEntryName(table, 0, 0, L"Motor"));
  EXPECT_TRUE(Brenno::SetSymbolEntryAddress(table, 0, 0, L"Q0.0"));
  EXPECT_EQ(Brenno::GetSymbolEntry(table, 0, 0).CheckFlags, 31);
  // Type 1 makes the bit address Q0.0 refused, so only bit 8 drops from 31.
  EXPECT_TRUE(Brenno::SetSymbolEntryType(table, 0, 0, 1));  // a byte type refuses a bit address
  EXPECT_EQ(Brenno::GetSymbolEntry(table, 0, 0).CheckFlags, 31 - 8);
  EXPECT_TRUE(Brenno::SetSymbolEntryComment(table, 0, 0, L"main drive"));
  EXPECT_EQ(Brenno::GetSymbolEntryComment(table, 0, 0), L"main drive");
  EXPECT_EQ(Brenno::GetSymbolEntryType(table, 0, 0), 1);

  // A marker value: it survives only if none of the unchanged setters below revalidates the table.
  table.GetPage(0)[1].CheckFlags = 7;  // would be reset by a revalidation
  // Each setter returns false when the new value equals the stored one, and changes nothing.
  EXPECT_FALSE(Brenno::SetSymbolEntryName(table, 0, 0, L"Motor"));
  EXPECT_FALSE(Brenno::SetSymbolEntryAddress(table, 0, 0, L"Q0.0"));
  EXPECT_FALSE(Brenno::SetSymbolEntryType(table, 0, 0, 1));
  EXPECT_FALSE(Brenno::SetSymbolEntryComment(table, 0, 0, L"main drive"));
  EXPECT_EQ(table.GetPage(0)[1].CheckFlags, 7);
}

TEST_F(SymbolTableTest, ClipboardTextRoundTrip) {
  SymbolTable table = NewTable();
  SetRow(table, 0, 0, L"Motor", L"Q0.0", 0);
  table.GetPage(0)[0].Comment = L"drive";
  SetRow(table, 0, 1, L"Speed", L"VW10", 8);
  Brenno::ValidateSymbolEntries(table);
  std::wstring text;
  EXPECT_EQ(Brenno::CopySymbolEntriesAsText(table, 0, 0, 2, text), 0);
  // Each row is name, address, type name and comment, separated by tabs and ended by CR LF. Type 8
  // is written as UINT, and an empty comment still keeps its tab.
  EXPECT_EQ(text, L"Motor\tQ0.0\tBOOL\tdrive\r\nSpeed\tVW10\tUINT\t\r\n");
  // The range [1, 1) is empty, so the copy fails with -1.
  EXPECT_EQ(Brenno::CopySymbolEntriesAsText(table, 0, 1, 1, text), -1);

  // Cutting both rows leaves the single empty row that a page always keeps. Pasting at 0 puts the
  // two rows before it, giving 3.
  EXPECT_EQ(Brenno::CutSymbolEntriesAsText(table, 0, 0, 2, text), 0);
  EXPECT_EQ(table.GetPage(0).size(), 1u);
  EXPECT_EQ(Brenno::PasteSymbolEntriesFromText(table, 0, 0, text), 0);
  ASSERT_EQ(table.GetPage(0).size(), 3u);
  EXPECT_EQ(table.GetPage(0)[0].Name, L"Motor");
  EXPECT_EQ(table.GetPage(0)[0].Comment, L"drive");
  EXPECT_EQ(table.GetPage(0)[1].Type, 8);
  EXPECT_EQ(table.GetPage(0)[1].CheckFlags, 31);
}

TEST_F(SymbolTableTest, MalformedClipboardTextInsertsNothing) {
  // Every line must have exactly four fields and a known, case-matched type name. The paste is all
  // or nothing, and the 3 lines here would make 5 rows on a page of 2 rows with a limit of 4.
  const wchar_t* const texts[] = {
      L"",                                    // no line
      L"\r\n",                                // one empty line
      L"Motor\tQ0.0\tbool\t\r\n",             // type names are case-sensitive
      L"Motor\tQ0.0\tBOOL\r\n",               // three fields
      L"Motor\tQ0.0\tBOOL\t\t\r\n",           // five fields
      L"A\tQ0.0\tBOOL\t\r\nB\tQ0.1\tBIT\t",   // one bad line spoils all
      L"A\tQ0.0\tBOOL\t\r\nB\tQ0.1\tBOOL\t\r\nC\tQ0.2\tBOOL\t",  // beyond the row limit
  };
  for (const wchar_t* text : texts) {
    SymbolTable table = NewTable();
    EXPECT_EQ(Brenno::PasteSymbolEntriesFromText(table, 0, 0, text), -1) << text;
    EXPECT_EQ(table.GetPage(0).size(), 2u);
  }
  SymbolTable table = NewTable();
  // 3 is above the page's 2 rows. Index 2 appends, and the paste returns that index.
  EXPECT_EQ(Brenno::PasteSymbolEntriesFromText(table, 0, 3, L"A\tQ0.0\tBOOL\t"), -1);  // index beyond the page
  EXPECT_EQ(Brenno::PasteSymbolEntriesFromText(table, 0, 2, L"A\tQ0.0\tBOOL\t"), 2);  // last line without CR LF
}

TEST_F(SymbolTableTest, NormaliseRepairsLoadedPages) {
  SymbolTable table = NewTable();
  // Key 7 lies beyond the 3 allowed pages (0..2), so normalising drops it.
  table.Working.emplace(7, Brenno::TablePage<VarEntry>{L"USR_7", L"USR7", L"", {}});  // unknown key
  // The custom name Motors is kept, while the address follows the key, USR9 becoming USR1, and the
  // 6 rows are cut to the limit of 4.
  table.Working.emplace(1, Brenno::TablePage<VarEntry>{L"Motors", L"USR9", L"", std::vector<VarEntry>(6)});
  // USR1 is rejected as a page name and replaced by the default USR_2.
  table.Working.emplace(2, Brenno::TablePage<VarEntry>{L"USR1", L"USR2", L"", {}});  // invalid name
  Brenno::NormalizeSymbolTable(table);
  EXPECT_EQ(table.ListKeys(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(table.Working.at(1).Name, L"Motors");
  EXPECT_EQ(table.Working.at(1).Address, L"USR1");
  EXPECT_EQ(table.GetPage(1).size(), 4u);  // cut to the row limit
  EXPECT_EQ(table.Working.at(2).Name, L"USR_2");
  for (const auto& [key, page] : table.Working) {
    for (const VarEntry& entry : page.Rows) EXPECT_EQ(entry.CheckFlags, 19);
  }

  // An empty working set is refilled with page 0.
  table.Working.clear();
  Brenno::NormalizeSymbolTable(table);
  EXPECT_EQ(table.ListKeys(), std::vector<int>{0});
}

TEST_F(SymbolTableTest, PageCommandsKeepAtLeastOnePage) {
  SymbolTable table = NewTable();
  EXPECT_TRUE(Brenno::CanAddTablePage(table));
  // Each insert returns the new page's key. The third call fails with -1 because NewTable allows 3
  // pages.
  EXPECT_EQ(Brenno::InsertSymbolTable(table), 1);
  EXPECT_EQ(table.GetPage(1)[0].CheckFlags, 19);
  EXPECT_EQ(Brenno::InsertSymbolTable(table), 2);
  EXPECT_EQ(Brenno::InsertSymbolTable(table), -1);
  // Removing page 1 returns 2 and removing page 2 returns 0, each a key still in the table.
  // Removing the last page still leaves key 0, and an unknown key returns -1.
  EXPECT_EQ(Brenno::RemoveSymbolTable(table, 1), 2);
  EXPECT_EQ(Brenno::RemoveSymbolTable(table, 2), 0);
  EXPECT_EQ(Brenno::RemoveSymbolTable(table, 0), 0);
  EXPECT_EQ(Brenno::RemoveSymbolTable(table, 5), -1);
  EXPECT_EQ(table.ListKeys(), std::vector<int>{0});
}

TEST_F(SymbolTableTest, CopiesAreIndependentAndDestroyEmpties) {
  SymbolTable table = NewTable();
  SymbolTable copy;
  // The copy compares equal, and renaming one of its rows leaves the source unchanged.
  Brenno::CopySymbolTable(table, copy);
  EXPECT_EQ(copy, table);
  copy.GetPage(0)[0].Name = L"Other";
  EXPECT_NE(copy, table);
  Brenno::AssignSymbolTable(copy, table);
  EXPECT_EQ(copy, table);
  // Destroying leaves a table equal to a default-constructed one.
  Brenno::DestroySymbolTable(copy);
  EXPECT_EQ(copy, SymbolTable());
}

}  // namespace
