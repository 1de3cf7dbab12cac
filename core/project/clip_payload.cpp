#include "core/project/clip_payload.h"

#include <unistd.h>

#include <cstring>
#include <random>

#include "core/program/program_block.h"
#include "core/project/project_environment.h"

namespace Brenno {

namespace {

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

// The identifier of the open project's file: a hash of its path, which the path cannot be read
// back from; 0 for a project without a file. Two workbenches with one file open tell it alike.
uint64_t FileIdNow() {
  const ProjectEnvironment* environment = InstalledEnvironment();
  if (environment == nullptr || environment->ProjectPath.empty()) return 0;
  const uint64_t id = ClipHash(std::wstring_view(environment->ProjectPath));
  return id != 0 ? id : 1;
}

uint64_t Mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  hash *= 0xff51afd7ed558ccdull;
  return hash ^ (hash >> 33);
}

}  // namespace

void PayloadWriter::U32(uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PayloadWriter::U64(uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PayloadWriter::Text(std::wstring_view text) {
  U32(static_cast<uint32_t>(text.size()));
  for (const wchar_t c : text) U32(static_cast<uint32_t>(c));
}

uint32_t PayloadReader::Count() {
  const uint32_t count = U32();
  if (count > kMostPayloadItems || count > (bytes_.size() - at_) / 4) ok_ = false;
  return ok_ ? count : 0;
}

std::wstring PayloadReader::Text() {
  std::wstring text(Count(), L'\0');
  for (wchar_t& c : text) {
    const uint32_t unit = U32();
    if (unit > 0x10FFFF) ok_ = false;
    c = static_cast<wchar_t>(unit);
  }
  return ok_ ? text : std::wstring();
}

bool PayloadReader::Expect(std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) {
    if (U8() != byte) ok_ = false;
  }
  return ok_;
}

uint64_t PayloadReader::Read(size_t size) {
  if (!ok_ || bytes_.size() - at_ < size) {
    ok_ = false;
    return 0;
  }
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes_[at_ + i]) << (8 * i);
  at_ += size;
  return value;
}

ClipSource ClipSourceHere(const ProgramBlock& program, int key) {
  return ClipSource{RunId(), program.Instance, FileIdNow(), key};
}

void WriteClipSource(PayloadWriter& out, const ClipSource& source) {
  out.U64(source.Run);
  out.U64(source.Program);
  out.U64(source.File);
  out.U32(static_cast<uint32_t>(source.Key));
}

ClipSource ReadClipSource(PayloadReader& in) {
  ClipSource source;
  source.Run = in.U64();
  source.Program = in.U64();
  source.File = in.U64();
  source.Key = static_cast<int>(in.U32());
  return source;
}

ClipRelation RelateClipSource(const ClipSource& source, const ProgramBlock& program, int key) {
  ClipRelation relation;
  const bool thisRun = source.Run == RunId();
  relation.ThisOpening = thisRun && source.Program == program.Instance;
  relation.Home = relation.ThisOpening && source.Key == key;
  if (relation.ThisOpening) return relation;
  if (source.File == 0 || source.File != FileIdNow()) {
    relation.Origin = ForeignOrigin::AnotherProject;
  } else {
    relation.Origin = !thisRun ? ForeignOrigin::AnotherWorkbench
                               : source.Key == key ? ForeignOrigin::BeforeReopen : ForeignOrigin::AnotherUnit;
  }
  return relation;
}

uint64_t ClipHash(std::span<const uint8_t> bytes) {
  uint64_t hash = Mix(0x6f7276697374ull, bytes.size());
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = Mix(hash, word);
  }
  uint64_t rest = 0;
  for (size_t k = 0; i + k < bytes.size(); ++k) rest |= static_cast<uint64_t>(bytes[i + k]) << (8 * k);
  return Mix(hash, rest);
}

uint64_t ClipHash(std::wstring_view text) {
  uint64_t hash = Mix(0x6f7276697374ull, text.size());
  for (const wchar_t c : text) hash = Mix(hash, static_cast<uint32_t>(c));
  return hash;
}

}  // namespace Brenno
