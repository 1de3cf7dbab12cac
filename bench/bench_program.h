// What the program benchmarks share: the program directory with the shipped type and its
// environment, the global symbols and random statement-list networks of its vocabulary they fill a
// project with, and the timing of the figures (counted in instructions under callgrind).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_files.h"
#include "core/env/plc_config.h"
#include "core/env/plc_type.h"
#include "core/link/app_environment.h"
#include "core/program/network.h"
#include "core/program/program_services.h"
#include "core/program/stl_line.h"
#include "core/project/environment_loader.h"
#include "core/project/project.h"
#include "core/project/project_services.h"
#include "core/project/symbol_table.h"

// Under valgrind --tool=callgrind --instr-atstart=no, only the timed commands are counted, one
// dump per figure (bench/count_instructions.sh, bench/compare_commands.sh).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#endif

namespace benchprogram {

inline constexpr wchar_t kShippedType[] = L"CPU-Feldrin-CM3";

inline double ThreadCpuMilliseconds() {
  timespec now {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The wall-clock time of the run and the processor time of the calling thread in it, in ms. Under
// callgrind, the instructions of the run are counted (and nothing else).
inline std::pair<double, double> Milliseconds(const std::function<void()>& run) {
  static const bool instrumented = [] {
    CALLGRIND_START_INSTRUMENTATION;
    return true;
  }();
  static_cast<void>(instrumented);
  CALLGRIND_TOGGLE_COLLECT;
  const double cpu = ThreadCpuMilliseconds();
  const auto start = std::chrono::steady_clock::now();
  run();
  const std::pair<double, double> ms{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                                     ThreadCpuMilliseconds() - cpu};
  CALLGRIND_TOGGLE_COLLECT;
  return ms;
}

// The program directory with only the shipped type.
inline void MakeProgramDirectory(const std::filesystem::path& shippedDir, const std::filesystem::path& dir) {
  const std::filesystem::path shipped = shippedDir / "Orvisto" / kShippedType;
  if (!std::filesystem::exists(shipped / "PlcType.xml")) benchfiles::Fail("no shipped type in " + shippedDir.string());
  const std::filesystem::path type = dir / "Orvisto" / kShippedType;
  std::filesystem::create_directories(type.parent_path());
  std::filesystem::copy(shipped, type, std::filesystem::copy_options::recursive);
  Brenno::PlcConfig config;
  config.PlcName = kShippedType;
  config.SymbolicAddr = 1;
  config.WritePlcConfig((dir / "Orvisto.xml").wstring());
}

// A scratch folder in the system's temporary folder (named after the benchmark) with the program
// directory of the shipped type, whose environment is loaded and installed with the current
// project's services, symbolic addressing on. Going, it uninstalls them and removes the folder.
class BenchEnvironment {
 public:
  BenchEnvironment(const std::filesystem::path& shippedDir, const std::string& name) {
    std::string folder = (std::filesystem::temp_directory_path() / ("orvisto-" + name + "-XXXXXX")).string();
    if (mkdtemp(folder.data()) == nullptr) benchfiles::Fail("cannot make a scratch folder");
    scratch_ = folder;
    MakeProgramDirectory(shippedDir, scratch_ / "program");
    Brenno::LoadEnvironment(env_, (scratch_ / "program").wstring());
    Brenno::InstallEnvironment(&env_);
    Brenno::InstallCurrentProjectServices();
    env_.Config.SymbolicAddr = 1;
  }
  ~BenchEnvironment() {
    Brenno::InstallProgramServices(nullptr);
    Brenno::InstallEnvironment(nullptr);
    std::filesystem::remove_all(scratch_);
  }
  BenchEnvironment(const BenchEnvironment&) = delete;
  BenchEnvironment& operator=(const BenchEnvironment&) = delete;

  Brenno::AppEnvironment& Env() { return env_; }
  const std::filesystem::path& Scratch() const { return scratch_; }

 private:
  std::filesystem::path scratch_;
  Brenno::AppEnvironment env_;
};

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The figures of the rounds. Each figure is kept twice: the wall-clock time ("<figure>") and the
// processor time of the thread that runs it ("<figure>_cpu"), which a busy machine disturbs less.
// Each is printed as it is taken ("round <n> <figure> <milliseconds>"), and under callgrind its
// instructions are dumped under its name.
class Figures {
 public:
  void Record(int round, const std::string& name, std::pair<double, double> ms) {
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    for (const auto& [figure, value] : {std::pair{name, ms.first}, std::pair{name + "_cpu", ms.second}}) {
      values_[figure].push_back(value);
      std::printf("round %d %s %.3f\n", round, figure.c_str(), value);
    }
    std::fflush(stdout);
  }
  // The values of a figure, one per round.
  const std::vector<double>& Of(const std::string& figure) { return values_[figure]; }
  // "median <figure> <milliseconds>", each figure in the order of its name.
  void PrintMedians(int rounds) const {
    std::printf("medians of %d rounds (ms):\n", rounds);
    for (const auto& [name, values] : values_) std::printf("median %s %.3f\n", name.c_str(), Median(values));
  }

 private:
  std::map<std::string, std::vector<double>> values_;
};

// The global symbols: 4 pages of 256. Page 0 the inputs and outputs, page 1 flags in V, page 2
// words, page 3 double words and reals.
struct SymbolDef {
  std::wstring name;
  std::wstring address;
  int type;  // data type index: 0 BOOL, 5 INT, 6 DINT, 10 REAL
};

inline std::vector<SymbolDef> MakeSymbols() {
  std::vector<SymbolDef> symbols;
  auto bit = [](const wchar_t* area, int byte, int bit) {
    return std::wstring(area) + std::to_wstring(byte) + L"." + std::to_wstring(bit);
  };
  for (int i = 0; i < 128; ++i) symbols.push_back({L"Input_" + std::to_wstring(i), bit(L"I", i / 8, i % 8), 0});
  for (int i = 0; i < 128; ++i) symbols.push_back({L"Output_" + std::to_wstring(i), bit(L"Q", i / 8, i % 8), 0});
  for (int i = 0; i < 256; ++i) symbols.push_back({L"Flag_" + std::to_wstring(i), bit(L"V", 100 + i / 8, i % 8), 0});
  for (int i = 0; i < 256; ++i) symbols.push_back({L"Level_" + std::to_wstring(i), L"VW" + std::to_wstring(200 + 2 * i), 5});
  for (int i = 0; i < 128; ++i) symbols.push_back({L"Total_" + std::to_wstring(i), L"VD" + std::to_wstring(1000 + 4 * i), 6});
  for (int i = 0; i < 128; ++i) symbols.push_back({L"Ratio_" + std::to_wstring(i), L"VD" + std::to_wstring(2000 + 4 * i), 10});
  return symbols;
}

// Random statement-list networks of the shipped vocabulary, operands as addresses: mostly those
// of global symbols, some without a symbol (M bits, high V words).
class NetworkMaker {
 public:
  // With `locals`, some bits and words are the unit's TEMP variables (tmp0 ... tmp29, a BOOL where
  // the number is a multiple of 3, an INT elsewhere, all with room in the local memory).
  NetworkMaker(int subroutines, bool locals) : subroutines_(subroutines), locals_(locals) {}

  std::vector<std::wstring> Next(bool mayCall) {
    std::vector<std::wstring> lines;
    const int rungs = Pick(1, 3);
    for (int r = 0; r < rungs; ++r) Rung(lines, mayCall);
    return lines;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::wstring N(int low, int high) { return std::to_wstring(Pick(low, high)); }

  std::wstring Bit() {
    if (locals_ && Pick(0, 3) == 0) return L"#tmp" + std::to_wstring(3 * Pick(0, 9));
    const int kind = Pick(0, 9);
    if (kind == 0) return L"M" + N(0, 31) + L"." + N(0, 7);
    if (kind < 4) return L"I" + N(0, 15) + L"." + N(0, 7);
    if (kind < 6) return L"Q" + N(0, 15) + L"." + N(0, 7);
    return L"V" + N(100, 131) + L"." + N(0, 7);
  }
  std::wstring Output() { return Pick(0, 1) == 0 ? L"Q" + N(0, 15) + L"." + N(0, 7) : L"V" + N(100, 131) + L"." + N(0, 7); }
  std::wstring Word() {
    if (locals_ && Pick(0, 2) == 0) {
      const int n = Pick(0, 19);
      return L"#tmp" + std::to_wstring(n / 2 * 3 + 1 + n % 2);
    }
    return Pick(0, 7) == 0 ? L"VW" + std::to_wstring(4000 + 2 * Pick(0, 500)) : L"VW" + std::to_wstring(200 + 2 * Pick(0, 255));
  }
  // A timer that TON takes in every version of the type (T37 to T63, T96 to T255), one pick.
  std::wstring Timer() {
    const int n = Pick(0, 186);
    return L"T" + std::to_wstring(n < 27 ? 37 + n : 96 + (n - 27));
  }
  std::wstring Dword() { return L"VD" + std::to_wstring(1000 + 4 * Pick(0, 127)); }
  std::wstring Real() { return L"VD" + std::to_wstring(2000 + 4 * Pick(0, 127)); }

  // A few contacts in series and parallel.
  void Condition(std::vector<std::wstring>& lines) {
    lines.push_back((Pick(0, 3) == 0 ? L"LDN " : L"LD ") + Bit());
    const int more = Pick(0, 3);
    for (int i = 0; i < more; ++i) {
      switch (Pick(0, 5)) {
        case 0: lines.push_back(L"O " + Bit()); break;
        case 1: lines.push_back(L"AN " + Bit()); break;
        case 2: lines.push_back(L"AW>= " + Word() + L", +" + N(1, 500)); break;
        default: lines.push_back(L"A " + Bit()); break;
      }
    }
  }

  void Rung(std::vector<std::wstring>& lines, bool mayCall) {
    const int kind = Pick(0, mayCall ? 12 : 11);
    switch (kind) {
      case 0:
        Condition(lines);
        lines.push_back(L"= " + Output());
        break;
      case 1:
        Condition(lines);
        lines.push_back(L"TON " + Timer() + L", +" + N(10, 3000));
        break;
      case 2:
        lines.push_back(L"LD " + Timer());
        lines.push_back(L"AN " + Bit());
        lines.push_back(L"= " + Output());
        break;
      case 3:
        Condition(lines);
        lines.push_back(L"LD " + Bit());
        lines.push_back(L"CTU C" + N(0, 255) + L", +" + N(1, 100));
        break;
      case 4:
        lines.push_back(L"LDW>= " + Word() + L", +" + N(0, 1000));
        lines.push_back(L"A " + Bit());
        lines.push_back(L"= " + Output());
        break;
      case 5:
        Condition(lines);
        lines.push_back(L"MOVW " + Word() + L", " + Word());
        break;
      case 6:
        Condition(lines);
        lines.push_back(L"+I " + Word() + L", +" + N(1, 100) + L", " + Word());
        break;
      case 7:
        Condition(lines);
        lines.push_back(L"*R " + Real() + L", 1.5, " + Real());
        break;
      case 8:
        Condition(lines);
        lines.push_back(L"MOVD " + Dword() + L", " + Dword());
        break;
      case 9:
        lines.push_back(L"LDD> " + Dword() + L", " + Dword());
        lines.push_back(L"= " + Output());
        break;
      case 10:
        Condition(lines);
        lines.push_back(L"EU");
        lines.push_back((Pick(0, 1) == 0 ? L"S " : L"R ") + Output() + L", 1");
        break;
      case 11:
        Condition(lines);
        lines.push_back(L"INCW " + Word() + L", " + Word());
        break;
      default:
        Condition(lines);
        lines.push_back(L"SBR" + N(0, subroutines_ - 1));
        break;
    }
  }

  int subroutines_;
  bool locals_;
  std::mt19937 random_{2026u};
};

// Every symbol page the type allows, filled with the global symbols.
inline void FillSymbolTables(Brenno::Project& project) {
  const Brenno::PlcTypeDescription& type = project.Type->Description;
  while (Brenno::AddFirstFreeSymbolTable(project.Symbols) != -1) {
  }
  const std::vector<SymbolDef> symbols = MakeSymbols();
  size_t next = 0;
  for (auto& [key, page] : project.Symbols.Working) {
    page.Rows.clear();
    for (int r = 0; r < type.SymbolVar.SizeItemUser && next < symbols.size(); ++r, ++next) {
      Brenno::VarEntry entry = Brenno::MakeEmptyVarEntry();
      entry.Type = symbols[next].type;
      entry.Name = symbols[next].name;
      entry.Address = symbols[next].address;
      entry.Comment = benchfiles::Comment(static_cast<int>(next));
      page.Rows.push_back(entry);
    }
  }
  Brenno::ValidateSymbolEntries(project.Symbols);
}

// The first `count` lines of random rungs (no subroutine calls), as texts.
inline std::vector<std::wstring> StatementLines(size_t count) {
  NetworkMaker maker(1, false);
  std::vector<std::wstring> texts;
  while (texts.size() < count) {
    const std::vector<std::wstring> rung = maker.Next(false);
    texts.insert(texts.end(), rung.begin(), rung.end());
  }
  texts.resize(count);
  return texts;
}

// A statement-list network of the first `count` of those lines, read as a page of that view state
// reads them (each line parsed, or kept as typed where the code keeps unreadable lines so).
inline Brenno::Network StatementNetwork(size_t count, const Brenno::PageViewState& view) {
  const std::vector<std::wstring> texts = StatementLines(count);
  Brenno::Network network;
  network.Kind = Brenno::kNetworkStl;
#ifdef ORVISTO_BENCH_TAGGED_STL
  network.Lines.resize(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) Brenno::ReadStlLine(texts[i], network.Lines[i], view);
#else
  Brenno::ParseStlTextLines(network.Lines, texts, view);
#endif
  return network;
}

}  // namespace benchprogram
