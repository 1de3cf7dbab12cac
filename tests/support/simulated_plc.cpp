/*
 * A simulated PLC for tests, served on its own thread over a pseudo-terminal, a Unix socket, or a
 * loopback TCP port with or without a relay header. The constructor opens the transport and starts
 * Run. Run polls the wake pipe, the listening socket and the one client. HandleInput buffers the
 * bytes, ExtractMessage cuts messages out by the transport's framing, Answer records each request
 * and applies any fault, and Execute acts on the simulated memory. mutex_ guards what the test
 * thread shares with the server thread: requests, counters, faults, memory and the held-reply
 * handshake.
 */
#include "support/simulated_plc.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include "platform/crc16.h"
#include "support/test_budget.h"

namespace testsupport {

namespace {

// Steady-clock milliseconds stamp ReceivedMs; only differences between stamps mean anything.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Big-endian, as the envelope fields are: 0x0E12 appends 0x0E then 0x12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Little-endian, as the relay header is: 0x0E12 appends 0x12 then 0x0E.
void PutU16Le(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The caller must make sure at and at+1 are inside b.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

uint16_t U16Le(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Variable addresses and values in the 0x0A10 to 0x0A21 requests are read in this order.
uint32_t U32Le(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void PutU32Le(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Ten bytes: 'S', 'T', the sequence, the type, a zero byte, a zero 16-bit field and the body
// length. ExtractMessage reads the sequence at 2, the type at 4 and the length at 8. Type 1 is a
// login and type 5 carries an envelope.
std::vector<uint8_t> RelayHeader(uint16_t sequence, uint8_t type, uint16_t length) {
  std::vector<uint8_t> h = {'S', 'T'};
  PutU16Le(h, sequence);
  h.push_back(type);
  h.push_back(0);
  PutU16Le(h, 0);
  PutU16Le(h, length);
  return h;
}

// The low 15 bits of the index pick the frame and the last-frame bit is ignored. With frameSize 64
// and index 0x8002, the slice is bytes 128 to 191, or fewer at the end of the block. An index past
// the end gives an empty slice.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, uint16_t index, int frameSize) {
  const size_t begin = static_cast<size_t>(index & 0x7FFF) * static_cast<size_t>(frameSize);
  if (begin >= bytes.size()) return {};
  const size_t end = std::min(bytes.size(), begin + static_cast<size_t>(frameSize));
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                              bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

// A block that is not there reports length 0.
std::vector<uint8_t> Length(const std::vector<uint8_t>* bytes) {
  std::vector<uint8_t> out;
  PutU16(out, static_cast<uint16_t>(bytes == nullptr ? 0 : bytes->size()));
  return out;
}

// The pointer is null when the key is absent. It points into the map, so it is used only under
// mutex_ while the map stays unchanged.
template <class Map, class Key>
const std::vector<uint8_t>* Find(const Map& map, Key key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

uint16_t SimulatedPlc::Crc(const uint8_t* data, size_t size) { return platform::Crc16Modbus(data, size); }

// The length field counts code, parameter, index and data, which is 6 plus the data size. With 4
// data bytes the length is 10, the envelope is 14 bytes, and 16 with the CRC. ExtractMessage reads
// the same layout back.
std::vector<uint8_t> SimulatedPlc::BuildEnvelope(uint8_t station, uint16_t code, uint16_t parameter, uint16_t index,
                                                 const std::vector<uint8_t>& data, bool withCrc) {
  std::vector<uint8_t> out = {station, 0x0E};
  PutU16(out, static_cast<uint16_t>(6 + data.size()));
  PutU16(out, code);
  PutU16(out, parameter);
  PutU16(out, index);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers every byte before it and goes low byte first, which is how ExtractMessage
  // checks it.
  if (withCrc) {
    const uint16_t crc = Crc(out.data(), out.size());
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
  }
  return out;
}

SimulatedPlc::SimulatedPlc(Options options) : options_(std::move(options)) {
  // The wake pipe comes first so that the destructor can always interrupt Run's poll.
  if (::pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
  switch (options_.Kind) {
    case Transport::kSerialPty: {
      char name[256] = {};
      // The program under test opens the slave by device_path_. Raw mode keeps the line from
      // translating or echoing envelope bytes.
      if (::openpty(&master_fd_, &slave_fd_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
      termios t{};
      ::tcgetattr(slave_fd_, &t);
      ::cfmakeraw(&t);
      ::tcsetattr(slave_fd_, TCSANOW, &t);
      ::fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
      ::fcntl(slave_fd_, F_SETFD, FD_CLOEXEC);
      device_path_ = name;
      break;
    }
    case Transport::kUnixSocket: {
      socket_path_ = options_.SocketPath;
      // Without a given path, the socket lives in a fresh private folder, which the destructor
      // removes.
      if (socket_path_.empty()) {
        char folder[] = "/tmp/orvisto-plc-XXXXXX";
        if (::mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp");
        temp_folder_ = folder;
        socket_path_ = temp_folder_ + "/Quillamet";
      }
      ::unlink(socket_path_.c_str());
      listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The copy is bounded so the zeroed address keeps its terminator, and a longer path is cut
      // short.
      std::strncpy(address.sun_path, socket_path_.c_str(), sizeof address.sun_path - 1);
      if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
          ::listen(listen_fd_, 4) != 0) {
        throw std::runtime_error("unix listen");
      }
      break;
    }
    case Transport::kNetwork:
    // Network and relay both listen on loopback. Port 0 lets the system pick a free port, which
    // getsockname reads back into tcp_port_.
    case Transport::kRelay: {
      listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      int one = 1;
      ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = 0;
      socklen_t length = sizeof address;
      if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
          ::listen(listen_fd_, 4) != 0 ||
          ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("tcp listen");
      }
      tcp_port_ = ntohs(address.sin_port);
      break;
    }
  }
  // The thread starts last because Run reads the descriptors without the lock.
  thread_ = std::thread([this] { Run(); });
}

// The order matters. stop_ and the notify release an Answer waiting on a held reply, the pipe byte
// wakes poll, and the join comes before any descriptor is closed.
SimulatedPlc::~SimulatedPlc() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    held_changed_.notify_all();  // a held reply goes out whole
  }
  const char byte = 1;
  // One byte is enough, because Run leaves on any event on the pipe.
  [[maybe_unused]] ssize_t written = ::write(wake_pipe_[1], &byte, 1);
  if (thread_.joinable()) thread_.join();
  CloseClient();
  for (int* fd : {&master_fd_, &slave_fd_, &listen_fd_, &wake_pipe_[0], &wake_pipe_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  // The socket file is removed even when the caller chose its path.
  if (options_.Kind == Transport::kUnixSocket) ::unlink(socket_path_.c_str());
  if (!temp_folder_.empty()) ::rmdir(temp_folder_.c_str());
}

// Getters copy under the lock, so the test sees a consistent state while the server thread
// appends.
std::vector<SimulatedPlc::Request> SimulatedPlc::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void SimulatedPlc::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

int SimulatedPlc::BadFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bad_frames_;
}

int SimulatedPlc::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

std::vector<std::vector<uint8_t>> SimulatedPlc::RelayLogins() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return relay_logins_;
}

// Faults queue in order, and Answer takes one from the front per request while no link break
// applies.
void SimulatedPlc::InjectFaults(const std::vector<Fault>& faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.insert(faults_.end(), faults.begin(), faults.end());
}

// From now on, each request with this code is refused before Execute does anything else. Nothing
// here lifts the refusal.
void SimulatedPlc::RefuseCode(uint16_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  refused_codes_.push_back(code);
}

// From the first request with this code onwards, every request gets this fault, because broken_
// latches in Answer. Code 0 disarms it, and re-arming clears the latch.
void SimulatedPlc::BreakLinkAt(uint16_t code, FaultKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  break_code_ = code;
  break_kind_ = kind;
  broken_ = false;
}

// Waits, until the test's deadline, for Answer to have sent the first part of a kSplitHeld reply.
// It then lets Answer send the rest and waits for that without a deadline. Returns false when no
// reply was held in time.
bool SimulatedPlc::SendHeldRest() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!held_changed_.wait_until(lock, TestDeadline(), [this] { return holding_; })) return false;
  release_held_ = true;
  held_changed_.notify_all();
  held_changed_.wait(lock, [this] { return !holding_; });
  return true;
}

// No further connection is accepted, and a connected client stays connected. The descriptor stays
// open until the destructor.
void SimulatedPlc::StopListening() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (listen_fd_ >= 0) ::shutdown(listen_fd_, SHUT_RDWR);
}

// The change runs under mutex_, so it must not call back into members that take the lock.
void SimulatedPlc::WithMemory(const std::function<void(Memory&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  change(memory_);
}

SimulatedPlc::Memory SimulatedPlc::MemorySnapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return memory_;
}

// Resetting logged_in_ means a new relay connection must log in again.
void SimulatedPlc::CloseClient() {
  if (client_fd_ >= 0) ::close(client_fd_);
  client_fd_ = -1;
  logged_in_ = false;
}

void SimulatedPlc::Run() {
  // Holds bytes that do not yet make a whole message; a new client starts it empty.
  std::vector<uint8_t> buffer;
  while (!stop_) {
    pollfd fds[3];
    nfds_t n = 0;
    fds[n++] = {wake_pipe_[0], POLLIN, 0};
    int io_fd = options_.Kind == Transport::kSerialPty ? master_fd_ : client_fd_;
    // There is only one client at a time, so a second connection waits in the backlog until the
    // first closes.
    const bool accepting = options_.Kind != Transport::kSerialPty && client_fd_ < 0 && listen_fd_ >= 0;
    if (accepting) fds[n++] = {listen_fd_, POLLIN, 0};
    if (io_fd >= 0) fds[n++] = {io_fd, POLLIN, 0};
    // The 200 ms timeout rechecks stop_ even without a wake byte.
    const int ready = ::poll(fds, n, 200);
    if (ready <= 0) continue;
    // fds[0] is always the wake pipe.
    if (fds[0].revents) break;
    for (nfds_t i = 1; i < n; ++i) {
      if (!fds[i].revents) continue;
      // The new client's descriptor is not in fds, so it is first read after the next poll.
      if (accepting && fds[i].fd == listen_fd_) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          int one = 1;
          ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          client_fd_ = fd;
          buffer.clear();
          std::lock_guard<std::mutex> lock(mutex_);
          ++connections_;
        }
      } else {
        HandleInput(fds[i].fd, buffer);
      }
    }
  }
}

// One read of up to 2048 bytes, after which every complete message in the buffer is answered.
void SimulatedPlc::HandleInput(int fd, std::vector<uint8_t>& buffer) {
  uint8_t chunk[2048];
  const ssize_t got = ::read(fd, chunk, sizeof chunk);
  // On a socket, zero or an error means the peer is gone, and its partial bytes go with it.
  if (got <= 0) {
    if (options_.Kind != Transport::kSerialPty) {
      CloseClient();
      buffer.clear();
    } else {
      // The line has no reader on the other side for now; avoid spinning on the hang-up.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return;
  }
  buffer.insert(buffer.end(), chunk, chunk + got);
  for (;;) {
    std::vector<uint8_t> envelope;
    uint16_t sequence = 0;
    bool isLogin = false;
    bool incomplete = false;
    // When the result is false without incomplete, a bad message was dropped, so the loop tries
    // the bytes that are left.
    if (!ExtractMessage(buffer, envelope, sequence, isLogin, incomplete)) {
      if (incomplete) return;
      continue;  // a malformed message was dropped
    }
    if (isLogin) {
      // Without a configured reply, the answer is a type-1 header with sequence 0 and a two-byte
      // zero body.
      std::vector<uint8_t> reply = options_.RelayLoginReply;
      if (reply.empty()) {
        reply = RelayHeader(0, 1, 2);
        reply.push_back(0);
        reply.push_back(0);
      }
      SendBytes(fd, reply);
      continue;
    }
    Answer(fd, envelope, sequence);
    // Answer closed the client for kCloseConnection. Its fd is gone, and the leftover bytes are
    // cleared when the next client is accepted.
    if (client_fd_ < 0 && options_.Kind != Transport::kSerialPty) return;
  }
}

// Serial and Unix-socket envelopes start the buffer and end with a CRC. Network ones follow a
// 6-byte prefix and have no CRC. Relay frames have a 10-byte header, and a type-5 frame carries an
// envelope with a CRC. On success the envelope comes back without its CRC.
bool SimulatedPlc::ExtractMessage(std::vector<uint8_t>& buffer, std::vector<uint8_t>& envelope, uint16_t& sequence,
                                  bool& isLogin, bool& incomplete) {
  auto bad = [&] {
    std::lock_guard<std::mutex> lock(mutex_);
    ++bad_frames_;
    return false;
  };
  std::vector<uint8_t> relayBody;
  std::vector<uint8_t>* source = &buffer;
  size_t offset = 0;
  bool withCrc = true;
  if (options_.Kind == Transport::kNetwork) {
    offset = 6;
    withCrc = false;
  } else if (options_.Kind == Transport::kRelay) {
    // A relay frame is taken only when it is whole: a length field of 16 needs 26 bytes.
    if (buffer.size() < 10 || buffer.size() < 10u + U16Le(buffer, 8)) {
      incomplete = true;
      return false;
    }
    const size_t total = 10 + U16Le(buffer, 8);
    const uint8_t type = buffer[4];
    sequence = U16Le(buffer, 2);
    std::vector<uint8_t> whole(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(total));
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(total));
    // A login is recorded whole. Any other type, or a type-5 frame before a login, is counted bad,
    // and the frame is still consumed.
    if (type == 1) {
      std::lock_guard<std::mutex> lock(mutex_);
      relay_logins_.push_back(whole);
      logged_in_ = true;
      isLogin = true;
      return true;
    }
    if (type != 5 || !logged_in_) return bad();
    relayBody.assign(whole.begin() + 10, whole.end());
    source = &relayBody;
  }
  std::vector<uint8_t>& src = *source;
  if (src.size() < offset + 4) {
    // No later bytes can complete an envelope inside a relay body, so a short one counts as bad,
    // not incomplete.
    if (source != &buffer) return bad();
    incomplete = true;
    return false;
  }
  // There is no way to resynchronise after a wrong marker, so the whole source is discarded.
  if (src[offset + 1] != 0x0E) {
    src.clear();
    return bad();
  }
  // For a serial envelope with length field 10, total is 0 + 4 + 10 + 2 = 16 bytes.
  const size_t total = offset + 4 + U16(src, offset + 2) + (withCrc ? 2 : 0);
  if (src.size() < total) {
    if (source != &buffer) return bad();
    incomplete = true;
    return false;
  }
  envelope.assign(src.begin() + static_cast<std::ptrdiff_t>(offset), src.begin() + static_cast<std::ptrdiff_t>(total));
  src.erase(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(total));
  if (withCrc) {
    const size_t body = envelope.size() - 2;
    const uint16_t crc = static_cast<uint16_t>(envelope[body] | (envelope[body + 1] << 8));
    if (crc != Crc(envelope.data(), body)) return bad();
    envelope.resize(body);
  }
  // At least station, marker, length, code, parameter and index are needed, because Answer reads
  // offsets 4 to 9.
  if (envelope.size() < 10) return bad();
  return true;
}

// Keeps writing after partial writes and gives up silently on an error or a zero write.
// MSG_NOSIGNAL turns a closed peer into an error rather than SIGPIPE.
void SimulatedPlc::SendBytes(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = options_.Kind == Transport::kSerialPty
                          ? ::write(fd, bytes.data() + done, bytes.size() - done)
                          : ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void SimulatedPlc::Answer(int fd, const std::vector<uint8_t>& envelope, uint16_t sequence) {
  Request request;
  request.Station = envelope[0];
  request.Code = U16(envelope, 4);
  request.Parameter = U16(envelope, 6);
  request.FrameIndex = U16(envelope, 8);
  request.Data.assign(envelope.begin() + 10, envelope.end());
  request.RelaySequence = sequence;
  request.ReceivedMs = NowMs();

  Fault fault;
  bool faulted = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    if (break_code_ != 0 && (broken_ || request.Code == break_code_)) {
      broken_ = true;
      fault = MakeFault(break_kind_);
      faulted = true;
    } else if (!faults_.empty()) {
      fault = faults_.front();
      faults_.pop_front();
      faulted = true;
    }
  }
  // A PLC on a shared line answers only its own station.
  if (request.Station != options_.Station) return;
  if (faulted && fault.Kind == FaultKind::kNoReply) return;
  // On a pseudo-terminal this fault only withholds the reply.
  if (faulted && fault.Kind == FaultKind::kCloseConnection) {
    if (options_.Kind != Transport::kSerialPty) CloseClient();
    return;
  }

  uint16_t replyCode = request.Code;
  std::vector<uint8_t> data;
  // The refusal skips Execute, so memory stays untouched.
  if (faulted && fault.Kind == FaultKind::kWrongCode) {
    replyCode = kRefusalCode;
  } else {
    data = Execute(request, replyCode);
  }
  uint8_t station = options_.Station;
  uint16_t index = request.FrameIndex;
  // The station is one too high, or the last-frame bit is flipped.
  if (faulted && fault.Kind == FaultKind::kWrongStation) ++station;
  if (faulted && fault.Kind == FaultKind::kWrongIndex) index ^= 0x8000;

  const bool withCrc = options_.Kind != Transport::kNetwork;
  std::vector<uint8_t> reply = BuildEnvelope(station, replyCode, request.Parameter, index, data, withCrc);
  // kBadCrc applies only where there is a CRC. kExtraCrc applies only on the network, where
  // framing expects none.
  if (faulted && fault.Kind == FaultKind::kBadCrc && withCrc) reply.back() ^= 0x5A;
  if (faulted && fault.Kind == FaultKind::kExtraCrc && !withCrc) {
    const uint16_t crc = Crc(reply.data(), reply.size());
    reply.push_back(static_cast<uint8_t>(crc));
    reply.push_back(static_cast<uint8_t>(crc >> 8));
  }
  // kRaw and kTruncate act on the envelope alone, so the transport prefix is still added after
  // them.
  if (faulted && fault.Kind == FaultKind::kRaw) reply = fault.Bytes;
  if (faulted && fault.Kind == FaultKind::kTruncate) reply.resize(std::min(reply.size(), fault.Keep));

  if (options_.Kind == Transport::kNetwork) {
    reply.insert(reply.begin(), 6, 0);
  } else if (options_.Kind == Transport::kRelay) {
    std::vector<uint8_t> header = RelayHeader(sequence, 5, static_cast<uint16_t>(reply.size()));
    reply.insert(reply.begin(), header.begin(), header.end());
  }
  // The garbage follows the whole framed reply.
  if (faulted && fault.Kind == FaultKind::kAppendGarbage) reply.insert(reply.end(), fault.Bytes.begin(), fault.Bytes.end());

  if (faulted && fault.Kind == FaultKind::kDelay) std::this_thread::sleep_for(std::chrono::milliseconds(fault.Ms));
  // With 20 bytes and Keep 0, 10 bytes go out, then after Ms the other 10.
  if (faulted && fault.Kind == FaultKind::kSplit) {
    const size_t keep = std::min(reply.size(), fault.Keep != 0 ? fault.Keep : reply.size() / 2);
    SendBytes(fd, std::vector<uint8_t>(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(keep)));
    std::this_thread::sleep_for(std::chrono::milliseconds(fault.Ms));
    SendBytes(fd, std::vector<uint8_t>(reply.begin() + static_cast<std::ptrdiff_t>(keep), reply.end()));
    return;
  }
  // The server thread blocks here and handles no other input until SendHeldRest or destruction
  // lets it finish.
  if (faulted && fault.Kind == FaultKind::kSplitHeld) {
    const size_t keep = std::min(reply.size(), fault.Keep != 0 ? fault.Keep : reply.size() / 2);
    SendBytes(fd, std::vector<uint8_t>(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(keep)));
    std::unique_lock<std::mutex> lock(mutex_);
    holding_ = true;
    held_changed_.notify_all();
    held_changed_.wait(lock, [this] { return release_held_ || stop_; });
    SendBytes(fd, std::vector<uint8_t>(reply.begin() + static_cast<std::ptrdiff_t>(keep), reply.end()));
    holding_ = false;
    release_held_ = false;
    held_changed_.notify_all();
    return;
  }
  SendBytes(fd, reply);
}

// Runs whole under mutex_. d refers to request.Data, so it sees the joined data assigned below.
std::vector<uint8_t> SimulatedPlc::Execute(Request& request, uint16_t& replyCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  Memory& m = memory_;
  const int fs = options_.FrameSize;
  const uint16_t p = request.Parameter;
  const std::vector<uint8_t>& d = request.Data;  // the whole data once a multi-frame request is in

  // A refusal comes before every other handling, frame collection included.
  for (uint16_t refused : refused_codes_) {
    if (refused == request.Code) {
      replyCode = kRefusalCode;
      return {};
    }
  }

  // Multi-frame writes collect their frames by index and take effect with the last one; a frame
  // sent again after a lost reply replaces itself.
  auto collect = [&](std::vector<uint8_t>& whole) {
    // Frames are kept per code and parameter. Index 0 starts over and the high bit marks the last
    // frame. Frames 0, 1 and 0x8002 return true on the third, with the data joined in index order.
    auto& frames = pending_writes_[{request.Code, p}];
    if ((request.FrameIndex & 0x7FFF) == 0) frames.clear();
    frames[request.FrameIndex & 0x7FFF] = d;
    if ((request.FrameIndex & 0x8000) == 0) return false;
    whole.clear();
    // The frames stay until the next first frame, so a last frame sent again commits the same.
    for (auto& [index, bytes] : frames) whole.insert(whole.end(), bytes.begin(), bytes.end());
    return true;
  };
  auto keys = [](const auto& map) {
    // One byte per key, its low byte, in the map's iteration order.
    std::vector<uint8_t> out;
    for (const auto& [key, value] : map) out.push_back(static_cast<uint8_t>(key));
    return out;
  };
  std::vector<uint8_t> whole;

  // Every other request that spans several frames (a password, variables, a break point) takes
  // effect with its last frame, with the data of all its frames.
  const bool framedRead = request.Code == 0x0230 || request.Code == 0x0280 || request.Code == 0x02B0 ||
                          request.Code == 0x0311 || request.Code == 0x0500 || request.Code == 0x0800;
  const bool collected = request.Code == 0x0240 || request.Code == 0x0290 || request.Code == 0x02C0 ||
                         request.Code == 0x0312 || request.Code == 0x0600 || request.Code == 0x0900;
  std::vector<uint8_t> joined;
  if (!framedRead && !collected && request.FrameIndex != 0x8000) {
    if (!collect(joined)) return {};
    request.Data = joined;
  }

  switch (request.Code) {
    case 0x0100:
      ++m.Clears;
      m.DataBlocks.clear();
      m.Constants.clear();
      m.Arguments.clear();
      m.Instructions.clear();
      return {};
    case 0x0110:
      // With no password set, anyone may attach; otherwise the data must match it exactly.
      if (!m.AccessPassword.empty() && d != m.AccessPassword) {
        replyCode = kRefusalCode;
        return {};
      }
      m.Attached = true;
      return {};
    case 0x0111: m.Attached = false; return {};
    case 0x0121: {
      // The information is cut or zero-padded to exactly 64 bytes.
      std::vector<uint8_t> info(64, 0);
      std::copy_n(m.Information.begin(), std::min<size_t>(m.Information.size(), 64), info.begin());
      return info;
    }
    case 0x0210: return keys(m.DataBlocks);
    case 0x0220: return Length(Find(m.DataBlocks, p));
    case 0x0230: { auto* b = Find(m.DataBlocks, p); return b ? Slice(*b, request.FrameIndex, fs) : std::vector<uint8_t>{}; }
    case 0x0240: if (collect(whole)) m.DataBlocks[p] = whole; return {};
    case 0x0260: return keys(m.SystemPages);
    case 0x0270: return Length(Find(m.SystemPages, p));
    case 0x0280: { auto* b = Find(m.SystemPages, p); return b ? Slice(*b, request.FrameIndex, fs) : std::vector<uint8_t>{}; }
    case 0x0290: if (collect(whole)) m.SystemPages[p] = whole; return {};
    case 0x02A0: return Length(&m.PasswordTable);
    case 0x02B0: return Slice(m.PasswordTable, request.FrameIndex, fs);
    case 0x02C0: if (collect(whole)) m.PasswordTable = whole; return {};
    case 0x0300: return keys(m.Instructions);
    case 0x0310: return Length(&m.Constants);
    case 0x0311: return Slice(m.Constants, request.FrameIndex, fs);
    case 0x0312: if (collect(whole)) m.Constants = whole; return {};
    case 0x0400: return Length(Find(m.Arguments, p));
    case 0x0500: { auto* b = Find(m.Arguments, p); return b ? Slice(*b, request.FrameIndex, fs) : std::vector<uint8_t>{}; }
    case 0x0600: if (collect(whole)) m.Arguments[p] = whole; return {};
    case 0x0700: return Length(Find(m.Instructions, p));
    case 0x0800: { auto* b = Find(m.Instructions, p); return b ? Slice(*b, request.FrameIndex, fs) : std::vector<uint8_t>{}; }
    case 0x0900: if (collect(whole)) m.Instructions[p] = whole; return {};
    // The reply is two bytes: a zero, then the state.
    case 0x0A00: return {0, m.RunState};
    case 0x0A01: if (!d.empty()) m.RunState = d[0]; return {};
    case 0x0A02: if (!d.empty()) m.Scans.push_back(d[0]); return {};
    case 0x0A03: ++m.Resets; return {};
    case 0x0A10:
    case 0x0A20: {
      const auto& values = request.Code == 0x0A10 ? m.Variables : m.Forced;
      std::vector<uint8_t> out;
      // Each 4-byte address reads its value, or 0 when unknown. Trailing bytes short of an address
      // are ignored.
      for (size_t i = 0; i + 4 <= d.size(); i += 4) {
        auto it = values.find(U32Le(d, i));
        PutU32Le(out, it == values.end() ? 0 : it->second);
      }
      return out;
    }
    case 0x0A11:
    case 0x0A21: {
      auto& values = request.Code == 0x0A11 ? m.Variables : m.Forced;
      // The data holds 8-byte pairs of address and value; a later pair for the same address wins.
      for (size_t i = 0; i + 8 <= d.size(); i += 8) values[U32Le(d, i)] = U32Le(d, i + 4);
      return {};
    }
    case 0x0A30: return {0, m.DebugState};
    case 0x0A31: if (!d.empty()) m.DebugState = d[0]; return {};
    case 0x0A32: if (!d.empty()) m.DebugScans.push_back(d[0]); return {};
    case 0x0A33: ++m.DebugResets; return {};
    case 0x0A34: return std::vector<uint8_t>(m.BreakPointReply.begin(), m.BreakPointReply.end());
    case 0x0A35: m.BreakPointWritten = d; return {};
    case 0x0A40: return std::vector<uint8_t>(m.Clock.begin(), m.Clock.end());
    // Only exactly 7 bytes set the clock; other sizes are acknowledged and ignored.
    case 0x0A41: if (d.size() == 7) std::copy(d.begin(), d.end(), m.Clock.begin()); return {};
    // Unknown codes get the refusal code with no data.
    default: replyCode = kRefusalCode; return {};
  }
}

}  // namespace testsupport
