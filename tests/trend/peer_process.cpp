/*
 * Starts helper programs for tests and ends them, finds and probes loopback TCP ports, and builds
 * two raw pseudo-terminals joined by a relay thread. PeerProcess spawns argv[0] and can route its
 * standard output into a pipe, reading the first line before the constructor returns. Its
 * destructor sends SIGTERM, waits for the process, then sends SIGKILL if needed and reaps it.
 * PtyCable shares its Impl with the relay thread. Its destructor wakes the thread through the
 * eventfd and joins it before closing the descriptors the thread polls.
 */
#include "peer_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/test_budget.h"

extern char** environ;

namespace trendtest {

PeerProcess::PeerProcess(const std::vector<std::string>& argv, bool captureLine) {
  std::vector<char*> args;
  // The strings in argv outlive the spawn call, and the array ends with nullptr as exec requires.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With O_CLOEXEC the child keeps only the write end, which is duplicated onto its descriptor 1.
  // If pipe2 fails, both ends stay -1 and no line is read.
  if (captureLine && pipe2(pipeFds, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  }
  pid_t pid = -1;
  // posix_spawn does not search PATH, so argv[0] must be a path. On failure pid_ is -1, so
  // Started() is false and the destructor does nothing.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  pid_ = pid;
  // The parent must close its copy of the write end, or read would never see end of file when the
  // child exits without a newline.
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  if (pipeFds[0] >= 0) {
    const auto deadline = testsupport::TestDeadline();
    char c;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{pipeFds[0], POLLIN, 0};
      // The pipe is polled in 100 ms slices so the deadline is checked between them. A timeout or
      // a poll error just tries again.
      if (poll(&p, 1, 100) <= 0) continue;
      // Reading one byte at a time consumes nothing past the newline. End of file, an error or
      // '\n' ends the line, so output "ab\ncd" leaves line_ as "ab".
      if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
      line_ += c;
    }
    close(pipeFds[0]);
  }
}

PeerProcess::~PeerProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // The peer gets up to 100 checks 20 ms apart, about two seconds, to exit on SIGTERM. WNOHANG
  // reaps it without blocking.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

// Binding to port 0 makes the kernel pick a free port, which getsockname reads back. The socket is
// closed again, so another process may take the port before the caller binds it.
int FreeTcpPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

bool WaitForTcpPort(int port) {
  return testsupport::WaitUntil(
      [port] {
        // A fresh socket is used for each attempt, and WaitUntil repeats it every 50 ms.
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        return ok;
      },
      [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
}

struct PtyCable::Impl {
  int masterA = -1, slaveA = -1, masterB = -1, slaveB = -1, stop = -1;
  std::thread relay;
};

PtyCable::PtyCable() : impl_(new Impl) {
  char a[256], b[256];
  openpty(&impl_->masterA, &impl_->slaveA, a, nullptr, nullptr);
  openpty(&impl_->masterB, &impl_->slaveB, b, nullptr, nullptr);
  // Raw mode on both slave sides passes bytes unchanged, with no echo, line editing or CR/LF
  // translation.
  for (int fd : {impl_->slaveA, impl_->slaveB}) {
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
  }
  nameA_ = a;
  nameB_ = b;
  impl_->stop = eventfd(0, EFD_CLOEXEC);
  // The thread captures the Impl pointer itself. The destructor joins the thread before deleting
  // that pointer.
  impl_->relay = std::thread([i = impl_] {
    for (;;) {
      pollfd fds[3] = {{i->stop, POLLIN, 0}, {i->masterA, POLLIN, 0}, {i->masterB, POLLIN, 0}};
      if (poll(fds, 3, 1000) < 0) continue;
      // Any event on the eventfd ends the thread before data that is still waiting is relayed.
      if (fds[0].revents) return;
      for (int k = 1; k <= 2; ++k) {
        if (!(fds[k].revents & POLLIN)) continue;
        char buf[512];
        ssize_t n = read(fds[k].fd, buf, sizeof buf);
        if (n > 0) {
          // Bytes from master A go to master B and the other way round, so what a program writes
          // on slave A is read on slave B.
          const int to = k == 1 ? i->masterB : i->masterA;
          [[maybe_unused]] ssize_t w = write(to, buf, static_cast<size_t>(n));
        }
      }
    }
  });
}

PtyCable::~PtyCable() {
  uint64_t one = 1;
  // An eventfd write must be an 8-byte counter. Adding 1 makes the eventfd readable and wakes the
  // relay's poll.
  [[maybe_unused]] ssize_t n = write(impl_->stop, &one, sizeof one);
  impl_->relay.join();
  // These are closed only after the join, so the thread never polls a descriptor that is closed or
  // reused.
  for (int fd : {impl_->masterA, impl_->slaveA, impl_->masterB, impl_->slaveB, impl_->stop}) close(fd);
  delete impl_;
}

}  // namespace trendtest
