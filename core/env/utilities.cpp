/*
 * Small shared helpers: in-place byte-order swapping, CRC, text splitting and joining, line spans,
 * "name#index" names, CP936 conversion, password packing, integer parsing and clipboard access.
 * ParseLeadingInt is the one integer reader: ParseIntWithBase, WStringToInt and IndexedNameIndex
 * are built on it. Every clipboard call goes through InstalledClipboardService and gives failure
 * or an empty result when no service is installed. Private clipboard blocks carry a four-byte
 * little-endian length before their bytes.
 */
#include "core/env/utilities.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <stdexcept>

#include "core/env/clipboard.h"
#include "platform/crc16.h"
#include "platform/text_codec.h"

namespace Brenno {

namespace {

template <size_t Unit>
bool SwapUnits(std::span<uint8_t> bytes) {
  if (bytes.size() % Unit != 0) return false;
  // Reverses each Unit-byte group in place: {1,2,3,4} with Unit 2 becomes {2,1,4,3}; a size that
  // is not a multiple of Unit returns false with nothing changed.
  for (size_t at = 0; at < bytes.size(); at += Unit) std::reverse(bytes.begin() + at, bytes.begin() + at + Unit);
  return true;
}

// A fixed set of characters, so the result does not depend on the current locale, as iswspace
// would.
bool IsSpaceCharacter(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; }

// Value of c as a digit of the base, or -1.
int DigitValue(wchar_t c, int base) {
  int d = -1;
  if (c >= L'0' && c <= L'9') d = c - L'0';
  else if (c >= L'a' && c <= L'f') d = c - L'a' + 10;
  else if (c >= L'A' && c <= L'F') d = c - L'A' + 10;
  // Rejects digits too large for the base: '8' in base 8 and 'a' in base 10 give -1, and -1 itself
  // passes through unchanged.
  return d < base ? d : -1;
}

// Text up to its first zero character: the converted strings are zero-ended on the other side.
template <class View>
View UpToZero(View text) {
  // A plain loop: the texts are short, and a library search call costs more than the search.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == typename View::value_type{0}) return text.substr(0, i);
  }
  return text;
}

}  // namespace

void NormalizeRect(Rect& rect) {
  if (rect.right < rect.left) std::swap(rect.left, rect.right);
  if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
}

bool SwapBytes16(std::span<uint8_t> bytes) { return SwapUnits<2>(bytes); }
bool SwapBytes32(std::span<uint8_t> bytes) { return SwapUnits<4>(bytes); }
bool SwapBytes64(std::span<uint8_t> bytes) { return SwapUnits<8>(bytes); }

uint16_t ComputeCrc16(std::span<const uint8_t> bytes) { return platform::Crc16Modbus(bytes.data(), bytes.size()); }

bool StartsWithAnyCase(std::wstring_view text, std::wstring_view prefix) {
  // Compares only the prefix's length, character by character; towupper makes the match ignore
  // case as the current locale defines it.
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](wchar_t a, wchar_t b) {
           return a == b || std::towupper(a) == std::towupper(b);
         });
}

// The result is built in a local and moved in at the end, so out may also be one of texts.
void JoinText(std::wstring& out, const std::vector<std::wstring>& texts, std::wstring_view separator) {
  std::wstring joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) joined += separator;
    joined += texts[i];
  }
  out = std::move(joined);
}

// Empty text gives no pieces and an empty separator gives the whole text; adjacent or trailing
// separators give empty pieces: "A||B" gives "A", "", "B", and "A|" gives "A", "".
void SplitText(std::vector<std::wstring>& out, std::wstring_view text, std::wstring_view separator) {
  out.clear();
  if (text.empty()) return;
  if (separator.empty()) {
    out.emplace_back(text);
    return;
  }
  size_t start = 0;
  for (;;) {
    const size_t hit = text.find(separator, start);
    if (hit == std::wstring_view::npos) break;
    out.emplace_back(text.substr(start, hit - start));
    start = hit + separator.size();
  }
  out.emplace_back(text.substr(start));
}

std::vector<TextLineSpan> TextLineSpans(std::wstring_view text) {
  std::vector<TextLineSpan> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring_view::npos) break;
    lines.push_back(TextLineSpan{start, end});
    // "\r\n" counts as one break, while a lone "\r" or "\n" counts as one each.
    start = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
  }
  // A final span is always added, so "a\n" gives "a" and an empty line, and empty text gives one
  // empty span.
  lines.push_back(TextLineSpan{start, text.size()});
  return lines;
}

void SplitTextLines(std::vector<std::wstring>& out, std::wstring_view text) {
  out.clear();
  // Unlike TextLineSpans, empty text gives no lines at all.
  if (text.empty()) return;
  for (const TextLineSpan& line : TextLineSpans(text)) out.emplace_back(text.substr(line.Start, line.End - line.Start));
}

void ComposeIndexedName(std::wstring& out, std::wstring_view name, int index) {
  std::wstring text(name);
  // ("LD", 2) gives "LD#2"; index 0 writes no suffix, giving just "LD".
  if (index != 0) text += L"#" + std::to_wstring(index);
  out = std::move(text);
}

void AppendIndexedNameRuns(int index, std::wstring& text, std::wstring_view name, std::vector<ColorRun>& runs) {
  const std::wstring suffix = index != 0 ? L"#" + std::to_wstring(index) : std::wstring();
  text.append(name);
  text += suffix;
  // One run for the name and one for the suffix; the suffix run has length 0 when index is 0.
  runs.push_back({static_cast<int>(name.size()), 0});
  runs.push_back({static_cast<int>(suffix.size()), 0});
}

void SplitIndexedName(std::wstring& name, std::wstring_view text, int& index) {
  // The last '#' splits, so "A#B#3" gives name "A#B" and index 3; "LD#x" gives "LD" and index 0.
  const size_t mark = text.rfind(L'#');
  if (mark == std::wstring_view::npos) {
    name.assign(text);
    index = 0;
    return;
  }
  index = IndexedNameIndex(text.substr(mark + 1));
  name.assign(text.substr(0, mark));
}

bool SplitWrittenIndexedName(std::wstring& name, std::wstring_view text, int& index) {
  std::wstring split;
  SplitIndexedName(split, text, index);
  // A variant without a name ("#1") is no name as written either.
  const bool written = text.size() > split.size()
                           ? !split.empty() && index != 0 && text.substr(split.size() + 1) == std::to_wstring(index)
                           : true;
  if (written) {
    name = std::move(split);
    return true;
  }
  name.assign(text);
  index = 0;
  return false;
}

int IndexedNameIndex(std::wstring_view afterMark) {
  // The part after "#" is read only as far as it is a number: "LD#2abc" has index 2.
  int number = 0;
  // Leading spaces and a sign are read too, so "LD#-3" has index -3; anything without leading
  // digits gives 0.
  if (!ParseLeadingInt(10, afterMark, number)) number = 0;
  return number;
}

bool WStringToMultiByte(std::wstring_view text, std::string& out) {
  // Text is cut at its first zero character before conversion; a later part is never converted.
  return platform::WideToCp936(UpToZero(text), out);
}

bool MultiByteToWString(std::string_view bytes, std::wstring& out) {
  return platform::Cp936ToWide(UpToZero(bytes), out);
}

bool PackPasswordBytes(std::vector<uint8_t>& block, std::wstring_view password) {
  std::string bytes;
  // A password longer than the block after conversion returns false and leaves block untouched;
  // shorter ones are padded with 0xFF, so an empty password gives all 0xFF.
  if (!WStringToMultiByte(password, bytes) || bytes.size() > kPasswordBlockSize) return false;
  std::vector<uint8_t> packed(kPasswordBlockSize, 0xFF);
  std::copy(bytes.begin(), bytes.end(), packed.begin());
  block = std::move(packed);
  return true;
}

void FillWCharVector(std::vector<wchar_t>& out, int count, wchar_t value) {
  // A negative count throws instead of turning into a huge size_t.
  if (count < 0) throw std::length_error("FillWCharVector: negative count");
  out.assign(static_cast<size_t>(count), value);
}

bool ParseLeadingInt(int base, std::wstring_view text, int& value, size_t* consumed) {
  if (base != 8 && base != 10 && base != 16) return false;
  size_t at = 0;
  while (at < text.size() && IsSpaceCharacter(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
    negative = text[at] == L'-';
    ++at;
  }
  // "0x" is skipped only when a hex digit follows, so "0x" alone reads as 0 with the 'x' left
  // unconsumed.
  if (base == 16 && at + 2 < text.size() && text[at] == L'0' && (text[at + 1] == L'x' || text[at + 1] == L'X') &&
      DigitValue(text[at + 2], 16) >= 0) {
    at += 2;
  }
  // The magnitude is kept below 2^31 + 1 so that it never wraps, however long the digit run.
  constexpr uint64_t kLimit = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  bool overflow = false;
  const size_t first_digit = at;
  for (int d; at < text.size() && (d = DigitValue(text[at], base)) >= 0; ++at) {
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // The magnitude is clamped to kLimit + 1, so only kLimit itself (2147483648) can reach the
    // sign checks below.
    if (magnitude > kLimit) {
      overflow = true;
      magnitude = kLimit + 1;
    }
  }
  // No digits at all, as in "" or "-", fails; value and consumed are left untouched on any
  // failure.
  if (at == first_digit || overflow) return false;
  // 2147483648 is allowed only when negative, where it becomes INT_MIN; positive, it is out of
  // range.
  if (!negative && magnitude == kLimit) return false;
  value = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
  // consumed counts from the start of text, including leading spaces, the sign and any 0x prefix.
  if (consumed != nullptr) *consumed = at;
  return true;
}

bool ParseIntWithBase(int base, std::wstring_view text, int& value) {
  int number = 0;
  size_t used = 0;
  if (!ParseLeadingInt(base, text, number, &used)) return false;
  // Only whitespace may follow the number: " 12 " parses, "12a" fails.
  for (size_t at = used; at < text.size(); ++at) {
    if (!IsSpaceCharacter(text[at])) return false;
  }
  value = number;
  return true;
}

bool WStringToInt(std::wstring_view text, int& value) { return ParseIntWithBase(10, text, value); }

bool PutClipboardText(const std::wstring& text) {
  ClipboardService* clipboard = InstalledClipboardService();
  return clipboard != nullptr && clipboard->PutText(text);
}

bool GetClipboardText(std::wstring& text) {
  ClipboardService* clipboard = InstalledClipboardService();
  if (clipboard == nullptr) return false;
  auto offered = clipboard->GetText();
  if (!offered) return false;
  // Text offered by the clipboard is cut at its first zero character.
  text.assign(UpToZero(std::wstring_view(*offered)));
  return true;
}

bool PutClipboardTextWithPayload(const std::wstring& text, const std::vector<uint8_t>& payload) {
  ClipboardService* clipboard = InstalledClipboardService();
  return clipboard != nullptr && clipboard->PutTextWithPayload(text, payload);
}

std::vector<uint8_t> GetClipboardTextPayload() {
  ClipboardService* clipboard = InstalledClipboardService();
  if (clipboard == nullptr) return {};
  std::optional<std::vector<uint8_t>> payload = clipboard->GetTextPayload();
  return payload ? std::move(*payload) : std::vector<uint8_t>();
}

bool PutClipboardBlock(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& payload) {
  ClipboardService* clipboard = InstalledClipboardService();
  if (clipboard == nullptr || !clipboard->HasPrivateFormat()) return false;
  // The length must fit the four-byte prefix.
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) return false;
  const auto n = static_cast<uint32_t>(bytes.size());
  std::vector<uint8_t> block;
  block.reserve(bytes.size() + 4);
  // Little-endian length: 300 bytes give the prefix 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<uint8_t>(n >> shift));
  block.insert(block.end(), bytes.begin(), bytes.end());
  // An empty payload uses the plain put call.
  return payload.empty() ? clipboard->PutPrivateBlock(block) : clipboard->PutPrivateBlockWithPayload(block, payload);
}

std::vector<uint8_t> GetClipboardBlockPayload() {
  ClipboardService* clipboard = InstalledClipboardService();
  if (clipboard == nullptr) return {};
  std::optional<std::vector<uint8_t>> payload = clipboard->GetPrivateBlockPayload();
  return payload ? std::move(*payload) : std::vector<uint8_t>();
}

bool GetClipboardBlock(std::vector<uint8_t>& bytes) {
  ClipboardService* clipboard = InstalledClipboardService();
  if (clipboard == nullptr || !clipboard->HasPrivateFormat()) return false;
  auto block = clipboard->GetPrivateBlock();
  // Another program may have put anything under the format name: a block too short to hold
  // its length, or claiming more bytes than it has, is not ours.
  if (!block || block->size() < 4) return false;
  const uint32_t n = static_cast<uint32_t>((*block)[0]) | static_cast<uint32_t>((*block)[1]) << 8 |
                     static_cast<uint32_t>((*block)[2]) << 16 | static_cast<uint32_t>((*block)[3]) << 24;
  // size() - 4 cannot wrap because of the check above; bytes beyond n are ignored.
  if (n > block->size() - 4) return false;
  bytes.assign(block->begin() + 4, block->begin() + 4 + n);
  return true;
}

}  // namespace Brenno
