#include "core/project/clip_payload.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <unordered_map>

#include "core/env/operand_address.h"
#include "core/program/program_block.h"
#include "core/project/local_var_table.h"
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

// The salt the shell installed; until it does, one of this run.
ClipSalt& InstalledSalt() {
  static ClipSalt salt = [] {
    std::random_device device;
    ClipSalt made{};
    for (uint8_t& byte : made) byte = static_cast<uint8_t>(device());
    return made;
  }();
  return salt;
}

uint64_t Mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  hash *= 0xff51afd7ed558ccdull;
  return hash ^ (hash >> 33);
}

uint64_t Rotl(uint64_t value, int bits) { return value << bits | value >> (64 - bits); }

// The number of up to eight bytes from `at` on.
uint64_t LittleEndian(std::span<const uint8_t> bytes, size_t at, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
  return value;
}

// SipHash-2-4 of the bytes keyed with the salt: without the salt, nobody can tell which bytes gave
// a value, nor test a guess.
uint64_t Salted(std::span<const uint8_t> bytes) {
  const ClipSalt& key = InstalledSalt();
  const uint64_t k0 = LittleEndian(key, 0, 8);
  const uint64_t k1 = LittleEndian(key, 8, 8);
  uint64_t v0 = 0x736f6d6570736575ull ^ k0;
  uint64_t v1 = 0x646f72616e646f6dull ^ k1;
  uint64_t v2 = 0x6c7967656e657261ull ^ k0;
  uint64_t v3 = 0x7465646279746573ull ^ k1;
  const auto round = [&] {
    v0 += v1;
    v1 = Rotl(v1, 13) ^ v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16) ^ v2;
    v0 += v3;
    v3 = Rotl(v3, 21) ^ v0;
    v2 += v1;
    v1 = Rotl(v1, 17) ^ v2;
    v2 = Rotl(v2, 32);
  };
  const auto take = [&](uint64_t word) {
    v3 ^= word;
    round();
    round();
    v0 ^= word;
  };
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) take(LittleEndian(bytes, i, 8));
  take(static_cast<uint64_t>(bytes.size()) << 56 | LittleEndian(bytes, i, bytes.size() - i));
  v2 ^= 0xff;
  for (int n = 0; n < 4; ++n) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

uint64_t NonZero(uint64_t id) { return id != 0 ? id : 1; }

// A hash (ClipHash) salted; never 0.
uint64_t SaltedHash(uint64_t hash) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(hash >> (8 * i));
  return NonZero(Salted(bytes));
}

// The identifier of a project file: its path salted, which the path cannot be read back from nor
// tested against a guess. Two workbenches of one user with one file open tell it alike.
uint64_t FileIdOf(std::wstring_view path) { return SaltedHash(ClipHash(path)); }

// The identifier of the project the program is of: its file's; for a project without a file (a
// new one, one imported or uploaded, one of another PLC type not saved yet), one of its own, of
// this run and this program, which no file's identifier and no other project's is.
uint64_t FileIdNow(const ProgramBlock& program) {
  const ProjectEnvironment* environment = InstalledEnvironment();
  if (environment != nullptr && !environment->ProjectPath.empty()) return FileIdOf(environment->ProjectPath);
  return SaltedHash(Mix(Mix(0x6e6f66696c65ull, RunId()), program.Instance));
}

// The files each program of this run was opened from or saved to (ProgramBlock::Instance, then
// the files' identifiers): what was copied from a program is of every one of them, also when it
// was copied before the project had a file or under another file's name.
class SavedFiles {
 public:
  void Note(uint64_t program, uint64_t file) {
    const std::lock_guard lock(mutex_);
    std::vector<uint64_t>& files = saved_[program];
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  bool Holds(uint64_t program, uint64_t file) const {
    const std::lock_guard lock(mutex_);
    const auto found = saved_.find(program);
    return found != saved_.end() && std::find(found->second.begin(), found->second.end(), file) != found->second.end();
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<uint64_t, std::vector<uint64_t>> saved_;
};

SavedFiles& SavedFilesOfThisRun() {
  static SavedFiles saved;
  return saved;
}

// The first line of a file; empty when it cannot be read.
std::string FirstLineOf(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The machine this run is on, salted: its identity as the system keeps it, else its host name.
uint64_t MachineNow() {
  static const uint64_t machine = [] {
    std::string id = FirstLineOf("/etc/machine-id");
    if (id.empty()) {
      char host[256] = {};
      if (gethostname(host, sizeof(host) - 1) == 0) id = host;
    }
    return ClipHash(std::span(reinterpret_cast<const uint8_t*>(id.data()), id.size()));
  }();
  return SaltedHash(machine);
}

// Whether the run that made the copy has ended: it ran on this machine, and its process is gone
// (or another process has its id now). A run on another machine is not told ended.
bool RunEnded(const ClipSource& source) {
  return source.Machine == MachineNow() && source.Started != 0 && ProcessStarted(source.Process) != source.Started;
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

void InstallClipSalt(const ClipSalt& salt) { InstalledSalt() = salt; }

uint64_t ProcessStarted(uint32_t process) {
  static const std::string boot = FirstLineOf("/proc/sys/kernel/random/boot_id");
  // The 22nd field of the process's status line, counted after its name (which may hold blanks
  // and parentheses): the time it started, in clock ticks after the machine started.
  const std::string status = FirstLineOf(("/proc/" + std::to_string(process) + "/stat").c_str());
  const size_t name = status.rfind(')');
  if (boot.empty() || process == 0 || name == std::string::npos) return 0;
  std::istringstream fields(status.substr(name + 1));
  std::string field;
  int at = 2;
  while (at < 22 && fields >> field) ++at;
  if (at != 22 || field.find_first_not_of("0123456789") != std::string::npos) return 0;
  const std::string told = boot + ":" + field;
  return NonZero(ClipHash(std::span(reinterpret_cast<const uint8_t*>(told.data()), told.size())));
}

ClipSource ClipSourceHere(const ProgramBlock& program, int key) {
  static const uint32_t process = static_cast<uint32_t>(getpid());
  static const uint64_t started = ProcessStarted(process);
  return ClipSource{RunId(), MachineNow(), process, started, program.Instance, FileIdNow(program), key};
}

void NoteProjectFile(const ProgramBlock& program, std::wstring_view path) {
  SavedFilesOfThisRun().Note(program.Instance, FileIdOf(path));
}

void WriteClipSource(PayloadWriter& out, const ClipSource& source) {
  out.U64(source.Run);
  out.U64(source.Machine);
  out.U32(source.Process);
  out.U64(source.Started);
  out.U64(source.Program);
  out.U64(source.File);
  out.U32(static_cast<uint32_t>(source.Key));
}

ClipSource ReadClipSource(PayloadReader& in) {
  ClipSource source;
  source.Run = in.U64();
  source.Machine = in.U64();
  source.Process = in.U32();
  source.Started = in.U64();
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
  // The same project: copied from its file, or from a program of this run opened from it or saved
  // to it.
  const uint64_t file = FileIdNow(program);
  if (source.File != file && !(thisRun && SavedFilesOfThisRun().Holds(source.Program, file))) {
    relation.Origin = ForeignOrigin::AnotherProject;
    return relation;
  }
  relation.LocalsUnknown = source.Key == key;
  relation.Origin = !thisRun && !RunEnded(source) ? ForeignOrigin::AnotherWorkbench
                    : source.Key == key           ? ForeignOrigin::BeforeReopen
                                                  : ForeignOrigin::AnotherUnit;
  return relation;
}

bool NamesLocalMemory(const MemoryAreaManager& manager, std::wstring_view operand) {
  const size_t skip = !operand.empty() && (operand.front() == L'&' || operand.front() == L'*') ? 1 : 0;
  if (operand.size() > skip + 1 && operand[skip] == L'#') return true;
  const std::wstring address(operand.substr(skip));
  int first = 0;
  int count = 0;
  if (!LocalOperandBits(manager, address, first, count)) return false;
  // Written whole: the reader of addresses takes a missing number for 0 ("LD" for LD0).
  OperandAddress read;
  std::wstring written;
  if (!ScanOperandText(address, read) || !PrintOperandAddress(read, written) || written.size() != address.size()) {
    return false;
  }
  return std::equal(address.begin(), address.end(), written.begin(),
                    [](wchar_t typed, wchar_t printed) { return std::towupper(typed) == std::towupper(printed); });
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
