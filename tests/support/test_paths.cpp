/*
 * Carries out the path helpers: fixture and build folders come from macros fixed at build time,
 * TempDir creates a unique folder and removes it recursively, and the scoped classes change
 * process-wide state (file size soft limit, one environment variable) in their constructors and
 * restore it in their destructors.
 */
#include "support/test_paths.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/resource.h>

namespace testsupport {

std::string FixturePath(const std::string& relative) { return std::string(ORVISTO_FIXTURES_DIR) + "/" + relative; }

std::string BinaryDir() { return ORVISTO_BINARY_DIR; }

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "orvisto-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so templ then names the created folder.
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps removal failures from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long long bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  oldSoft_ = limit.rlim_cur;
  // SIGXFSZ is ignored before the limit drops, so an oversized write fails with EFBIG instead of
  // killing the process.
  oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(oldSoft_);
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, oldHandler_);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const char* value) : name_(name) {
  // The old value is copied before setenv, which may replace the string getenv returned.
  if (const char* old = std::getenv(name)) {
    wasSet_ = true;
    old_ = old;
  }
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  if (wasSet_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace testsupport
