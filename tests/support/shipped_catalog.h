// The shipped catalog as the build lays it out in the program directory (build/<config>/dist),
// loaded the way the workbench loads it: a copy of a type's folder as it ships in the "Orvisto"
// folder of a scratch program directory, a configuration that selects it, the environment loaded
// and installed, and a new project of that type. Header only: the support library does not link
// the core.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/link/app_environment.h"
#include "core/project/environment_loader.h"
#include "core/env/language.h"
#include "core/env/utilities.h"
#include "core/program/program_services.h"
#include "core/project/project_services.h"
#include "core/project/project.h"
#include "core/project/project_reset.h"
#include "platform/text_codec.h"
#include "support/test_paths.h"

namespace testsupport {

// The catalog folder of the built program directory.
inline std::filesystem::path ShippedCatalogDir() {
  return std::filesystem::path(BinaryDir()) / "dist" / "Orvisto";
}

// Its type folders, sorted.
inline std::vector<std::string> ShippedTypeNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ShippedCatalogDir())) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The name of a test instantiated for a shipped type: the type's name as a test name takes it.
inline std::string ShippedTypeTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

inline constexpr char kShippedFxMode0Type[] = "CPU-Feldrin-CM3";
inline constexpr wchar_t kShippedTypeName[] = L"CPU-Feldrin-CM3";

// A program directory holding the shipped type as the build lays it out ("Orvisto/<type>" with
// its description files, image and its own libraries) and a configuration that selects it.
// Call it under ASSERT_NO_FATAL_FAILURE: a catalog that is not laid out fails there.
inline void MakeShippedProgramDir(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path shipped = ShippedCatalogDir() / kShippedFxMode0Type;
  ASSERT_TRUE(fs::exists(shipped / "libCorvell.so")) << shipped << " is not laid out";
  const fs::path type = dir / "Orvisto" / kShippedFxMode0Type;
  fs::create_directories(type);
  fs::copy(shipped, type, fs::copy_options::recursive);
  Brenno::PlcConfig config;
  config.PlcName = kShippedTypeName;
  config.WritePlcConfig((dir / "Orvisto.xml").wstring());
}

class ShippedEnvironment {
 public:
  // Loads the environment with the type selected, in the language given, and installs it with
  // a new project of that type (reset to the type, nothing filled in); throws what loading
  // throws. The catalog holds that type alone, as the workbench of a user who installed only it:
  // the workbench reads every type it finds when it starts, and the other types' instruction
  // tables are most of what a start reads. A name that is no folder of the catalog (a type the
  // catalog lacks) gets the whole catalog, whose first type then stands in for it.
  ShippedEnvironment(const std::string& typeName, int language) : env_(std::make_unique<Brenno::AppEnvironment>()) {
    namespace fs = std::filesystem;
    Brenno::SetCurrentLanguage(language);
    const fs::path catalog = fs::path(dir_.path()) / "Orvisto";
    if (fs::is_directory(ShippedCatalogDir() / typeName)) {
      fs::create_directories(catalog);
      fs::copy(ShippedCatalogDir() / typeName, catalog / typeName, fs::copy_options::recursive);
    } else {
      fs::copy(ShippedCatalogDir(), catalog, fs::copy_options::recursive);
    }
    Brenno::PlcConfig config;
    config.PlcName = platform::FromUtf8Lossy(typeName);
    config.Lang = language;
    config.WritePlcConfig(platform::FromUtf8Lossy(dir_.File("Orvisto.xml")));
    Brenno::LoadEnvironment(*env_, platform::FromUtf8Lossy(dir_.path()));
    Brenno::InstallEnvironment(env_.get());
    Brenno::InstallCurrentProjectServices();
    Brenno::ResetProjectForType(Brenno::CurrentProject());
  }
  ~ShippedEnvironment() {
    Brenno::InstallProgramServices(nullptr);
    Brenno::InstallEnvironment(nullptr);
    Brenno::SetCurrentLanguage(Brenno::kLanguageEnglish);
  }
  ShippedEnvironment(const ShippedEnvironment&) = delete;
  ShippedEnvironment& operator=(const ShippedEnvironment&) = delete;

  Brenno::AppEnvironment& Env() { return *env_; }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::unique_ptr<Brenno::AppEnvironment> env_;
};

// Whether a shown text marks an error: one of its runs has the error colour (10).
inline bool MarksError(const std::vector<Brenno::ColorRun>& runs) {
  return std::any_of(runs.begin(), runs.end(), [](const Brenno::ColorRun& run) { return run.colour == 10; });
}

}  // namespace testsupport
