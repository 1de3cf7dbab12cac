/*
 * Holds the installed environment in one process-wide pointer and implements the environment's
 * language helpers, password hand-over and the background freeing of dropped projects. Take moves
 * a project node into a queue and starts the worker on first use. Run frees the queue in batches
 * with the mutex released. Wait and the destructor use the same condition variable and the
 * freeing_ and stopping_ flags.
 */
#include "core/project/project_environment.h"

#include <system_error>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/program_paths.h"
#include "core/project/project.h"
#include "platform/file_util.h"

namespace Brenno {

namespace {
// Null until InstallEnvironment runs; InstalledEnvironment returns whatever was stored, null
// included.
ProjectEnvironment* g_environment = nullptr;
}  // namespace

DroppedProjects::~DroppedProjects() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  queue_.clear();
}

void DroppedProjects::Take(std::list<Project>& list, std::list<Project>::iterator project) {
  std::unique_lock<std::mutex> lock(mutex_);
  // splice relinks the node without copying the project, and iterators to the other elements stay
  // valid.
  queue_.splice(queue_.end(), list, project);
  if (!thread_.joinable()) {
    try {
      // Started only on the first take; later takes just queue and notify.
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to free it on: freed here, as the command would have done itself.
      std::list<Project> now;
      // Moved into a local while the lock is held, then freed when `now` goes out of scope after
      // the unlock.
      now.splice(now.end(), queue_);
      lock.unlock();
      return;
    }
  }
  lock.unlock();
  changed_.notify_all();
}

void DroppedProjects::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // freeing_ keeps this waiting while a batch already spliced out of the queue is still being
  // cleared.
  changed_.wait(lock, [this] { return queue_.empty() && !freeing_; });
}

void DroppedProjects::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // The queue is empty here only when stopping, so the worker frees everything queued before it
    // ends.
    if (queue_.empty()) return;
    std::list<Project> batch;
    batch.splice(batch.end(), queue_);
    freeing_ = true;
    // Unlocked while the batch is freed, so Take and Wait are not held up by a long free.
    lock.unlock();
    batch.clear();
    lock.lock();
    freeing_ = false;
    changed_.notify_all();
  }
}

ProjectEnvironment::ProjectEnvironment() = default;

ProjectEnvironment::~ProjectEnvironment() = default;

int ProjectEnvironment::Language() const { return CurrentLanguage(); }

// Chinese gives 200; every other language, English included, gives 100.
int ProjectEnvironment::ResourceIdBase() const { return CurrentLanguage() == kLanguageChinese ? 200 : 100; }

int ProjectEnvironment::CommandIdBase() const { return CurrentLanguage() == kLanguageChinese ? 2000 : 1000; }

void ProjectEnvironment::ApplyConfiguredLanguage() {
  // Throws before anything changes, so the previous language stays in force.
  if (Config.Lang != kLanguageEnglish && Config.Lang != kLanguageChinese) throw ExceptionParseXmlError();
  SetCurrentLanguage(Config.Lang);
}

void ProjectEnvironment::TakeProjectPasswords(const std::array<uint8_t, 128>& unitPasswords) {
  PasswordTable1 = unitPasswords;
  // Passwords entered for the previous project do not unlock the new project's units.
  PasswordTable2.fill(0);
}

std::wstring ProjectEnvironment::ConfigFilePath() {
  return platform::JoinPath(GetProgramDirectory(), kPlcConfigFileName);
}

void InstallEnvironment(ProjectEnvironment* environment) { g_environment = environment; }

ProjectEnvironment* InstalledEnvironment() { return g_environment; }

}  // namespace Brenno
