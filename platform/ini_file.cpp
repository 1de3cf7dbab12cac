/*
 * Keeps a profile as its lines of text plus an index over them. Parse splits the bytes into lines,
 * and IndexFrom records for each section its header line and the offsets of its keys from that
 * header. Getters find a key through the index and then read its line. SetString edits the lines
 * and patches the index in step, rebuilding it only when a new line turns into a header. Serialize
 * joins the lines again, so lines that were never set come back unchanged apart from their line
 * ends.
 */
#include "platform/ini_file.h"

#include <cstdio>

#include "platform/file_util.h"

namespace platform {

namespace {

constexpr size_t npos = std::string::npos;

// The same ASCII white space as in the C locale, tested without any locale, so a byte of 0x80 or
// above is never blank.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Name of a "[Section]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  // "[ Main ] ; note" gives "Main", and "[Main" with no closing bracket also gives "Main".
  size_t close = t.find(']');
  if (close != npos) t = t.substr(0, close);
  return Trim(t);
}

// A name as the index holds it: blanks trimmed, ASCII letters in lower case.
std::string FoldName(std::string_view name) {
  name = Trim(name);
  std::string folded(name);
  for (char& c : folded) c = LowerAscii(c);
  return folded;
}

bool IsComment(std::string_view line) {
  std::string_view t = Trim(line);
  return !t.empty() && t.front() == ';';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool IniFile::Load(const std::wstring& path, std::wstring* error) {
  // The profile is emptied before anything can fail, so neither an error nor a missing file keeps
  // the lines of an earlier load.
  lines_.clear();
  Reindex();
  // A folder at the path is an error, not an empty profile.
  if (FolderExists(path)) {
    if (error) *error = L"is a folder: " + path;
    return false;
  }
  if (!FileExists(path)) return true;
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

void IniFile::Parse(std::string_view bytes) {
  lines_.clear();
  while (!bytes.empty()) {
    // "a\r\nb\r\n" gives the lines "a" and "b": the loop stops once the bytes are used up, so no
    // empty line follows the last line end.
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    if (end == npos) break;
    bytes.remove_prefix(end + 1);
  }
  Reindex();
}

void IniFile::Reindex() {
  sections_.clear();
  sectionIndex_.clear();
  IndexFrom(0);
}

void IniFile::IndexFrom(size_t first) {
  // Place in sections_ of the section the current line belongs to; npos before the first
  // header and inside a later section of a name seen before.
  size_t current = npos;
  for (size_t i = first; i < lines_.size(); ++i) {
    const std::string_view line = lines_[i];
    if (auto name = SectionName(line)) {
      // Only the first header of a name is indexed; for a repeated "[Main]" current becomes npos,
      // so the lines under it are skipped.
      const auto [entry, added] = sectionIndex_.try_emplace(FoldName(*name), sections_.size());
      current = added ? entry->second : npos;
      if (added) sections_.push_back(Section{i, 1, {}});
      continue;
    }
    // Blank lines do not move end, while comments and lines without '=' do. With a header at 4,
    // "a=1" at 5 and a blank line at 6, end is 2.
    if (current == npos || Trim(line).empty()) continue;
    Section& section = sections_[current];
    const size_t offset = i - section.header;
    section.end = offset + 1;
    if (IsComment(line)) continue;
    const size_t eq = line.find('=');
    if (eq != npos) section.keys.try_emplace(FoldName(line.substr(0, eq)), offset);
  }
}

std::string IniFile::Serialize() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    // Every line gets CR LF, the last one included.
    out += "\r\n";
  }
  return out;
}

bool IniFile::Save(const std::wstring& path, std::wstring* error) const {
  const std::string bytes = Serialize();
  return WriteFileBytes(path, bytes.data(), bytes.size(), error);
}

bool IniFile::Save(const std::wstring& path, FileWriteFailure& failure) const {
  const std::string bytes = Serialize();
  return WriteFileBytes(path, bytes.data(), bytes.size(), failure);
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
  const auto found = sectionIndex_.find(FoldName(section));
  return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

std::optional<std::string> IniFile::GetRaw(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return std::nullopt;
  const auto k = s->keys.find(FoldName(key));
  if (k == s->keys.end()) return std::nullopt;
  std::string_view line = lines_[s->header + k->second];
  // The find always succeeds, because only lines holding '=' are indexed as keys. The value ` "a
  // b" ` reads as a b.
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                               size_t maxChars) const {
  std::string value = GetRaw(section, key).value_or(std::string(defaultValue));
  // The cut counts bytes, so maxChars 3 turns "abcdef" into "abc".
  if (value.size() > maxChars) value.resize(maxChars);
  return value;
}

int32_t IniFile::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const {
  auto raw = GetRaw(section, key);
  if (!raw || raw->empty()) return defaultValue;
  std::string_view v = *raw;
  bool negative = false;
  // "-0x1F" reads 31 and is then negated to -31; "12ab" stops at 'a' and reads 12; "4294967295"
  // wraps to -1; a lone "0x" reads 0.
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  unsigned base = 10;
  if (v.size() >= 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  uint32_t value = 0;
  for (char c : v) {
    int d = HexDigit(c);
    if (d < 0 || static_cast<unsigned>(d) >= base) break;
    value = value * base + static_cast<uint32_t>(d);
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

bool IniFile::GetStruct(std::string_view section, std::string_view key, void* out, size_t size) const {
  auto raw = GetRaw(section, key);
  return raw && DecodeStruct(*raw, out, size);
}

std::string IniFile::EncodeStruct(const void* data, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::string text;
  text.reserve(2 * (size + 1));
  uint8_t sum = 0;
  for (size_t i = 0; i < size; ++i) {
    // The bytes 01 FF give "01FF", followed by their sum 256 mod 256, so the text is "01FF00".
    // Size 0 gives "00".
    sum = static_cast<uint8_t>(sum + bytes[i]);
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0xF];
  }
  text += digits[sum >> 4];
  text += digits[sum & 0xF];
  return text;
}

bool IniFile::DecodeStruct(std::string_view text, void* out, size_t size) {
  if (text.size() != 2 * (size + 1)) return false;
  // Decoding goes into a separate buffer, so `out` is written only after the length, every digit
  // and the checksum have passed. Lower-case digits are accepted too.
  std::vector<uint8_t> bytes(size + 1);
  for (size_t i = 0; i <= size; ++i) {
    int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  uint8_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  if (sum != bytes[size]) return false;
  if (size) std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size), static_cast<uint8_t*>(out));
  return true;
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  // The value is stored as given. GetRaw trims it and drops a pair of enclosing quotes, so blanks
  // at its ends do not survive a read.
  std::string line = std::string(Trim(key)) + "=" + std::string(value);
  const auto found = sectionIndex_.find(FoldName(section));
  if (found == sectionIndex_.end()) {
    const size_t first = lines_.size();
    // A blank line separates the new section from a non-blank last line. IndexFrom then indexes
    // only the new lines, which start with that blank line or the header, as its precondition
    // asks.
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(Trim(section)) + "]");
    lines_.push_back(std::move(line));
    IndexFrom(first);
    return;
  }
  const size_t place = found->second;
  Section& s = sections_[place];
  const std::string name = FoldName(key);
  const auto k = s.keys.find(name);
  if (k != s.keys.end()) {
    // The new line has the same key (letter case aside), so the index stays as it is.
    lines_[s.header + k->second] = std::move(line);
    return;
  }
  // After the last non-blank line of the section, so a blank line before the next header stays.
  const size_t at = s.header + s.end;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  const std::string_view added = lines_[at];
  // A key written as "[..." makes a header of its line, which splits the section.
  if (SectionName(added)) {
    Reindex();
    return;
  }
  // sections_ is in file order, so only the headers after this one move down by one. Key offsets
  // are counted from their own header and stay valid.
  for (size_t later = place + 1; later < sections_.size(); ++later) ++sections_[later].header;
  s.end += 1;
  // A key starting with ';' makes a comment line: it is counted into end but is never indexed.
  if (IsComment(added)) return;
  // The name as the line reads it: a key holding "=" ends at its first one.
  s.keys.try_emplace(FoldName(added.substr(0, added.find('='))), at - s.header);
}

void IniFile::SetInt(std::string_view section, std::string_view key, int64_t value) {
  // The value is written in full, but GetInt wraps at 32 bits, so 4294967296 reads back as 0.
  SetString(section, key, std::to_string(value));
}

void IniFile::SetStruct(std::string_view section, std::string_view key, const void* data, size_t size) {
  SetString(section, key, EncodeStruct(data, size));
}

}  // namespace platform
