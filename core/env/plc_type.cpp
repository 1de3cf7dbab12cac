/*
 * Loads a PLC type: an XML description read by callback-driven parsing, then the files and
 * libraries it names in the same folder. ReadPlcType sets the order. ReadPlcTypeDescription parses
 * into the ParseSlots scratch record and copies it into Description, and CheckPlcTypeValues
 * validates it. Then the image, ManagerFun.xml, ManagerVar.xml and the system-block and exchange
 * libraries are loaded from TypeFolder, and the ExchSupport text becomes SupportList.
 * PlcTypeStartElement and PlcTypeEndElement share ParseArea.ParseState to track the open element,
 * and they look attributes up per element in a table of accessors. Errors are thrown, and ReadFrom
 * attaches the file a step reads to any error that names no file.
 */
#include "core/env/plc_type.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "core/env/exception_error.h"
#include "core/env/utilities.h"
#include "platform/file_util.h"

namespace Brenno {

namespace {

// Attributes of the size elements live in nested groups; resolve them through accessors.
using IntAccessor = int& (*)(PlcTypeDescription&);
using TextAccessor = std::wstring& (*)(PlcTypeDescription&);

// Exactly one of number and text is set; the start-element handler parses an integer when number
// is non-null and selects localized text otherwise.
struct Attribute {
  const wchar_t* name;
  IntAccessor number;  // set for integer attributes
  TextAccessor text;   // set for text attributes
};

// L"" #attr pastes the stringized attribute name onto an empty wide literal, giving a wide name;
// the capture-free lambda converts to the plain function pointer the Attribute field holds.
#define INT_ATTR(attr, expr) {L"" #attr, [](PlcTypeDescription& d) -> int& { return d.expr; }, nullptr}
#define TEXT_ATTR(attr, expr) {L"" #attr, nullptr, [](PlcTypeDescription& d) -> std::wstring& { return d.expr; }}

// The same attribute name writes a different field per element: SizePage under DataBlock writes
// DataBlock.SizePage, under StatusChart StatusChart.SizePage, and under SystemBlock
// SystemBlockSizePage.
const std::vector<Attribute>& AttributesOf(int state) {
  static const std::map<int, std::vector<Attribute>> table = {
      {kPtPlcType, {TEXT_ATTR(Name, Name), TEXT_ATTR(Information, Information), INT_ATTR(FxMode, FxMode)}},
      {kPtDescribe, {TEXT_ATTR(ImgFile, ImgFile)}},
      {kPtItem, {}},  // handled separately: Key and Value go to the item being read
      {kPtSymbolVar,
       {INT_ATTR(SizeItemInt, SymbolVar.SizeItemInt), INT_ATTR(SizeItemInitInt, SymbolVar.SizeItemInitInt),
        INT_ATTR(SizeItemSbr, SymbolVar.SizeItemSbr), INT_ATTR(SizeItemInitSbr, SymbolVar.SizeItemInitSbr),
        INT_ATTR(SizePageUser, SymbolVar.SizePageUser), INT_ATTR(SizePageInitUser, SymbolVar.SizePageInitUser),
        INT_ATTR(SizeItemUser, SymbolVar.SizeItemUser), INT_ATTR(SizeItemInitUser, SymbolVar.SizeItemInitUser)}},
      {kPtDataBlock,
       {INT_ATTR(SizePage, DataBlock.SizePage), INT_ATTR(SizePageInit, DataBlock.SizePageInit),
        INT_ATTR(SizeItem, DataBlock.SizeItem), INT_ATTR(SizeItemInit, DataBlock.SizeItemInit)}},
      {kPtSystemBlock,
       {TEXT_ATTR(FileName, SystemBlockFileName), INT_ATTR(SizePage, SystemBlockSizePage),
        INT_ATTR(SizeBinary, SystemBlockSizeBinary)}},
      {kPtProgramBlock,
       {INT_ATTR(SizePageInt, ProgramBlock.SizePageInt), INT_ATTR(SizePageInitInt, ProgramBlock.SizePageInitInt),
        INT_ATTR(SizeItemInt, ProgramBlock.SizeItemInt), INT_ATTR(SizeItemInitInt, ProgramBlock.SizeItemInitInt),
        INT_ATTR(SizePageSbr, ProgramBlock.SizePageSbr), INT_ATTR(SizePageInitSbr, ProgramBlock.SizePageInitSbr),
        INT_ATTR(SizeItemSbr, ProgramBlock.SizeItemSbr), INT_ATTR(SizeItemInitSbr, ProgramBlock.SizeItemInitSbr),
        INT_ATTR(SizeBinaryConst, ProgramBlock.SizeBinaryConst),
        INT_ATTR(SizeBinaryInstruction, ProgramBlock.SizeBinaryInstruction)}},
      {kPtStatusChart,
       {INT_ATTR(SizePage, StatusChart.SizePage), INT_ATTR(SizePageInit, StatusChart.SizePageInit),
        INT_ATTR(SizeItemRow, StatusChart.SizeItemRow), INT_ATTR(SizeItemColumn, StatusChart.SizeItemColumn)}},
      {kPtCommunication,
       {TEXT_ATTR(FileName, CommunicationFileName), INT_ATTR(ExchSelf, ExchSelf),
        INT_ATTR(ExchPackSize, ExchPackSize), TEXT_ATTR(ExchSupport, ExchSupport)}},
  };
  // at() throws std::out_of_range for a state missing here; the start-element handler only asks
  // for kPtPlcType or a ChildrenOfRoot state, and all of these are present.
  return table.at(state);
}

#undef INT_ATTR
#undef TEXT_ATTR

const std::map<std::wstring, int>& ChildrenOfRoot() {
  static const std::map<std::wstring, int> children = {
      {L"Describe", kPtDescribe},       {L"SymbolVar", kPtSymbolVar},       {L"DataBlock", kPtDataBlock},
      {L"SystemBlock", kPtSystemBlock}, {L"ProgramBlock", kPtProgramBlock}, {L"StatusChart", kPtStatusChart},
      {L"Communication", kPtCommunication}};
  return children;
}

// Linear reverse lookup of ChildrenOfRoot; the pointer returned points into the static map and
// stays valid.
const wchar_t* ElementNameOf(int state) {
  for (const auto& [name, s] : ChildrenOfRoot()) {
    if (s == state) return name.c_str();
  }
  // A state that is not one of the root's children gives an empty name.
  return L"";
}

std::wstring InAsciiQuotes(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring FolderOf(const std::wstring& path) {
  // Only '/' counts as a separator; a path without one gives an empty folder.
  const auto slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Takes bytes that start with the eight bytes in png, or that start with 'B','M' and are at least
// 26 bytes long; anything else is not an image.
bool LooksLikeImage(const std::vector<uint8_t>& bytes) {
  static const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::equal(png, png + 8, bytes.begin())) return true;
  return bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M';
}

}  // namespace

PlcType::~PlcType() {
  // The exchange library goes first, then the system-block library.
  ExchangeLibrary.Release();
  SystemBlockLibrary.Release();
}

// A code matches an entry when its masked bits equal the entry's Value: with Mask 0xFF00 and Value
// 0x1200, code 0x1234 gives 0x1200 and matches. An empty SupportList matches nothing.
bool PlcType::IsPackCodeSupported(uint16_t code) const {
  return std::any_of(SupportList.begin(), SupportList.end(),
                     [code](const ExchSupportEntry& e) { return (code & e.Mask) == e.Value; });
}

void ResetPlcTypeParse(PlcType& record) {
  record.ParseArea.Reset();
  record.ParseSlots = PlcTypeDescription();
  record.ParseItem = KeyValueItem();
}

void PlcType::PlcTypeStartElement(void* user, const std::wstring& name, const XmlAttributeList& attributes) {
  auto& record = *static_cast<PlcType*>(user);
  XmlParseArea& area = record.ParseArea;
  // The list alternates names and values, so an odd count means a name without a value.
  if (attributes.size() % 2 != 0) ThrowXmlParseError(area, L"Attribute size error");

  // The state moves into the opened element before its attributes are read, so the loop below
  // looks them up for that element. Only PlcType, its listed children and Item under Describe may
  // open; any element nested in another child or in Item reaches default.
  switch (area.ParseState) {
    case kPtBeforeRoot:
      if (name != L"PlcType") ThrowXmlParseError(area, L"Name error");
      area.ParseState = kPtPlcType;
      break;
    case kPtPlcType: {
      const auto it = ChildrenOfRoot().find(name);
      if (it == ChildrenOfRoot().end()) ThrowXmlParseError(area, L"Name error");
      area.ParseState = it->second;
      break;
    }
    case kPtDescribe:
      if (name != L"Item") ThrowXmlParseError(area, L"Name error");
      area.ParseState = kPtItem;
      break;
    default:
      ThrowXmlParseError(area, L"Status error");
  }

  for (size_t i = 0; i + 1 < attributes.size(); i += 2) {
    const std::wstring& attr = attributes[i];
    const std::wstring& value = attributes[i + 1];
    // Item attributes fill the pending ParseItem; only Key and Value are accepted.
    if (area.ParseState == kPtItem) {
      std::wstring* slot = attr == L"Key" ? &record.ParseItem.Key : attr == L"Value" ? &record.ParseItem.Value : nullptr;
      if (slot == nullptr) ThrowXmlParseError(area, L"Attribute error");
      if (!SelectLocalizedText(value, *slot)) ThrowXmlParseError(area, L"Value error");
      continue;
    }
    const auto& table = AttributesOf(area.ParseState);
    const auto found = std::find_if(table.begin(), table.end(), [&](const Attribute& a) { return attr == a.name; });
    if (found == table.end()) ThrowXmlParseError(area, L"Attribute error");
    // Each accessor returns the ParseSlots field to write, so the parsed value lands straight in
    // the scratch description.
    const bool ok = found->number ? ParseBasedInteger(found->number(record.ParseSlots), value)
                                  : SelectLocalizedText(value, found->text(record.ParseSlots));
    if (!ok) ThrowXmlParseError(area, L"Value error");
  }
}

void PlcType::PlcTypeEndElement(void* user, const std::wstring& name) {
  auto& record = *static_cast<PlcType*>(user);
  XmlParseArea& area = record.ParseArea;
  // Each closing tag must name the element the state says is open, and the state returns to that
  // element's parent.
  switch (area.ParseState) {
    case kPtBeforeRoot:
      ThrowXmlParseError(area, L"Status error");
    case kPtPlcType:
      if (name != L"PlcType") ThrowXmlParseError(area, L"Name error");
      area.ParseState = kPtBeforeRoot;
      break;
    case kPtDescribe:
      if (name != L"Describe") ThrowXmlParseError(area, L"Name error");
      area.ParseState = kPtPlcType;
      break;
    case kPtItem:
      if (name != L"Item") ThrowXmlParseError(area, L"Name error");
      // A finished Item is appended and the pending item is cleared, so the next Item starts
      // empty.
      record.ParseSlots.Items.push_back(record.ParseItem);
      record.ParseItem = KeyValueItem();
      area.ParseState = kPtDescribe;
      break;
    default:
      // The seven root children share this case; their element names come from ChildrenOfRoot.
      if (name != ElementNameOf(area.ParseState)) ThrowXmlParseError(area, L"Name error");
      area.ParseState = kPtPlcType;
      break;
  }
}

namespace {

// Runs one step of reading a type whose faults lie in `file`: an error that names no file of its
// own leaves it naming that one.
template <class Step>
void ReadFrom(const std::wstring& file, Step step) {
  try {
    step();
  } catch (ExceptionError& error) {
    // Caught by reference and rethrown with throw;, so the source set here travels with the same
    // exception object; an error that already names a file keeps it.
    if (error.SourceFile().empty()) error.SetSource(file);
    throw;
  }
}

}  // namespace

void LoadPlcTypeImage(PlcType& record) {
  const std::wstring path = record.TypeFolder + L"/" + record.Description.ImgFile;
  std::vector<uint8_t> bytes;
  // Throws when ImgFile is empty, the file cannot be read, or its bytes fail LooksLikeImage; the
  // error names the image path itself, and Image changes only on success.
  if (record.Description.ImgFile.empty() || !platform::ReadFileBytes(path, bytes) || !LooksLikeImage(bytes)) {
    ExceptionParseXmlError error = MakeParseXmlError(L"\r\n  Open image file error : " + InAsciiQuotes(path));
    error.SetSource(path);
    throw error;
  }
  record.Image.swap(bytes);
}

void LoadPlcTypeInstructions(PlcType& record) {
  const std::wstring path = record.TypeFolder + L"/ManagerFun.xml";
  // Needs the description already read, because both the folder and ProgramBlock.SizePageSbr come
  // from it.
  ReadFrom(path, [&] { ReadManagerFun(record.Instructions, path, record.Description.ProgramBlock.SizePageSbr); });
}

void LoadPlcTypeMemoryAreas(PlcType& record) {
  const std::wstring path = record.TypeFolder + L"/ManagerVar.xml";
  ReadFrom(path, [&] { ReadManagerVar(record.MemoryAreas, path); });
}

void LoadPlcTypeSystemBlockLibrary(PlcType& record) {
  const std::wstring path = record.TypeFolder + L"/" + record.Description.SystemBlockFileName;
  ReadFrom(path, [&] { BindSystemBlockLibrary(record.SystemBlockLibrary, path); });
}

void LoadPlcTypeExchangeLibrary(PlcType& record) {
  const std::wstring path = record.TypeFolder + L"/" + record.Description.CommunicationFileName;
  ReadFrom(path, [&] { BindExchangeLibrary(record.ExchangeLibrary, path); });
}

// Accepts what ParseIntWithBase accepts (surrounding spaces, a sign, a 0x prefix in base 16) but
// only values from 0 to 0xFFFF; value is written only on success.
bool ParseUShortWithBase(int base, const std::wstring& text, uint16_t& value) {
  int parsed = 0;
  if (!ParseIntWithBase(base, text, parsed) || parsed < 0 || parsed > 0xFFFF) return false;
  value = static_cast<uint16_t>(parsed);
  return true;
}

// ExchSupport holds hexadecimal mask and value texts separated by '|' and read in pairs:
// "FF00|1200" gives one entry with Mask 0xFF00 and Value 0x1200. An empty text gives an empty
// list; an odd piece count or a bad piece throws, leaving SupportList unchanged.
void BuildExchSupportList(PlcType& record) {
  const std::wstring error = L"\r\n  Create exch support mask error : " + InAsciiQuotes(record.DescriptionPath);
  std::vector<std::wstring> pieces;
  if (!record.Description.ExchSupport.empty()) SplitText(pieces, record.Description.ExchSupport, L"|");
  if (pieces.size() % 2 != 0) throw MakeParseXmlError(error);
  std::vector<ExchSupportEntry> list;
  for (size_t i = 0; i < pieces.size(); i += 2) {
    ExchSupportEntry entry;
    if (!ParseUShortWithBase(16, pieces[i], entry.Mask) || !ParseUShortWithBase(16, pieces[i + 1], entry.Value)) {
      throw MakeParseXmlError(error);
    }
    list.push_back(entry);
  }
  record.SupportList.swap(list);
}

void CheckPlcTypeValues(PlcType& record) {
  const PlcTypeDescription& d = record.Description;
  const std::wstring where = L" : " + InAsciiQuotes(record.DescriptionPath);
  if (d.FxMode != 0 && d.FxMode != 1) throw MakeParseXmlError(L"\r\n  FxMode must be 0 or 1" + where);
  // When ExchSelf is 0, the pack-size checks below are skipped.
  if (d.ExchSelf == 0) return;
  // The link cuts every command into frames of this many data bytes and numbers them with a
  // 15-bit index: the largest transfer must fit.
  if (d.ExchPackSize <= 0) throw MakeParseXmlError(L"\r\n  ExchPackSize must be positive" + where);
  // int64_t keeps SizeItem * 4 and the rounding-up sum below from overflowing int; 128 is the
  // smallest value largest can take.
  const int64_t largest = std::max<int64_t>({int64_t{d.SystemBlockSizeBinary}, int64_t{d.ProgramBlock.SizeBinaryConst},
                                            int64_t{d.ProgramBlock.SizeBinaryInstruction},
                                            int64_t{d.DataBlock.SizeItem} * 4, int64_t{128}});
  // Frames needed, rounded up: a largest of 40000 with ExchPackSize 1 needs 40000 frames, more
  // than 0x7FFF (32767), and throws; with ExchPackSize 2 it needs 20000 and passes.
  if ((largest + d.ExchPackSize - 1) / d.ExchPackSize > 0x7FFF) {
    throw MakeParseXmlError(L"\r\n  ExchPackSize too small for the largest transfer" + where);
  }
}

void ReadPlcTypeDescription(PlcType& record, const std::wstring& path) {
  const std::vector<uint8_t> bytes = ReadXmlFileBytes(path);
  ResetPlcTypeParse(record);
  // The handlers get &record as the user pointer and fill ParseSlots; Description is assigned only
  // after the parse returns, so a thrown parse error leaves the previous Description in place.
  ParseXmlBuffer(record.ParseArea, path, bytes.data(), bytes.size(), &record, &PlcType::PlcTypeStartElement,
                 &PlcType::PlcTypeEndElement);
  record.Description = record.ParseSlots;
  record.DescriptionPath = path;
  // Every later load builds its path from TypeFolder.
  record.TypeFolder = FolderOf(path);
  ResetPlcTypeParse(record);
}

void ReadPlcType(PlcType& record, const std::wstring& path) {
  // The description's own faults name it.
  ReadFrom(path, [&] {
    // The check runs inside the same step, so its errors also name the description file.
    ReadPlcTypeDescription(record, path);
    CheckPlcTypeValues(record);
  });
  // Each load names its own file on error; all of them rely on Description and TypeFolder having
  // been set above.
  LoadPlcTypeImage(record);
  LoadPlcTypeInstructions(record);
  LoadPlcTypeMemoryAreas(record);
  LoadPlcTypeSystemBlockLibrary(record);
  LoadPlcTypeExchangeLibrary(record);
  // Wrapped so that a bad ExchSupport value names the description that holds it.
  ReadFrom(path, [&] { BuildExchSupportList(record); });
}

}  // namespace Brenno
