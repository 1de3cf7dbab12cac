/*
 * Thin start-up helpers over the platform layer: the program folder, the per-user settings folder,
 * the raw PATH value and a folder's visible sub-folders. Environment values are read with getenv
 * and converted from UTF-8 with platform::FromUtf8Lossy.
 */
#include "core/env/program_paths.h"

#include <cstdlib>

#include "platform/file_util.h"
#include "platform/text_codec.h"

namespace Brenno {

std::wstring GetProgramDirectory() { return platform::GetProgramDirectory(); }

namespace {

// The value of an environment variable when it is an absolute path; empty otherwise.
std::wstring AbsolutePathVariable(const char* name) {
  const char* value = std::getenv(name);
  // Only a value beginning with '/' counts, so a relative or empty value is treated like an unset
  // one.
  return value != nullptr && value[0] == '/' ? platform::FromUtf8Lossy(value) : std::wstring();
}

}  // namespace

std::wstring UserSettingsFolder() {
  std::wstring base = AbsolutePathVariable("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::wstring home = AbsolutePathVariable("HOME");
    if (home.empty()) return {};
    base = platform::JoinPath(home, L".config");
  }
  return platform::JoinPath(base, L"BrennoSoftware");
}

std::wstring GetPathVariable() {
  const char* value = std::getenv("PATH");
  return value == nullptr ? std::wstring() : platform::FromUtf8Lossy(value);
}

void ListSubdirectories(std::vector<std::wstring>& list, const std::wstring& folder) {
  list.clear();
  std::vector<std::wstring> names;
  platform::ListSubfolders(folder, names);
  for (const std::wstring& name : names) {
    // Names beginning with '.' are skipped, and so is an empty name.
    if (!name.empty() && name[0] == L'.') continue;
    list.push_back(platform::JoinPath(folder, name));
  }
}

}  // namespace Brenno
