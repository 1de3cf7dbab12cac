/*
 * Opens, closes and transfers on the one link port, dispatching on PortKind to the pipe, TCP,
 * relay or serial transport. It also builds the port list the communication dialog offers and
 * matches a configured port name against it. OpenCommPort takes its name from LinkPortName,
 * records the kind and name, then hands off to the transport's opener. The port list always starts
 * with the three fixed entries, in the order DefaultPortPosition and PlaceConfiguredPort rely on
 * through kFixedPortCount.
 */
#include "core/link/comm_port.h"

#include <cstdlib>
#include <filesystem>

#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/plc_config.h"
#include "core/link/pipe_transport.h"
#include "core/link/relay_transport.h"
#include "core/link/serial_transport.h"
#include "core/link/tcp_transport.h"
#include "platform/poll_io.h"
#include "platform/serial_port.h"
#include "platform/text_codec.h"

namespace Brenno {

namespace {

// The simulator pipe as the port list shows it.
constexpr const wchar_t* kSimulatorPipeCaption = L"PIPE\\Quillamet";

}  // namespace

std::string DefaultSimulatorSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An empty XDG_RUNTIME_DIR is treated like an unset one and falls back to /tmp.
  const std::string folder = runtime != nullptr && runtime[0] != '\0' ? runtime : "/tmp";
  return folder + "/Quillamet";
}

CommPort::~CommPort() {
  platform::CloseDescriptor(PipeHandle);
  platform::CloseSerialDevice(SerialHandle);
  platform::CloseDescriptor(SocketHandle);
}

// Unlike CloseCommPort, this closes all three handles whatever the kind, so a kind changed since
// opening cannot leave a handle open.
void InitCommPort(CommPort& port) {
  platform::CloseDescriptor(port.PipeHandle);
  platform::CloseSerialDevice(port.SerialHandle);
  platform::CloseDescriptor(port.SocketHandle);
  port.PortKind = kPortKindPipe;
  port.PortName.clear();
}

bool OpenCommPort(CommPort& port, const PlcConfig& config) {
  // Cleared before anything can fail or throw, so a failed open never reports an earlier answer.
  port.Answered = false;
  const std::wstring name = LinkPortName(config, port.PipeSocketPath);
  if (name.empty()) throw ExceptionSwitchNoPortError();
  if (name == kSimulatorPipeName) {
    port.PortKind = kPortKindPipe;
    port.PortName = name;
    platform::CloseDescriptor(port.PipeHandle);
    return OpenSimulatorPipe(port, config);
  }
  if (name == kNetworkPortName) {
    port.PortKind = kPortKindNetwork;
    port.PortName = name;
    ConnectNetwork(port, config.LinkIpAddr);
    return true;
  }
  if (name == kRelayPortName) {
    port.PortKind = kPortKindRelay;
    port.PortName = name;
    ConnectRelay(port, config.LinkIpAddr, config.LinkTcpPort, config.LinkTelephone);
    return true;
  }
  port.PortKind = kPortKindSerial;
  // PortName keeps the device path rather than the configured name, which ShownPortName later
  // matches against the scanned devices.
  port.PortName = platform::FromUtf8Lossy(platform::SerialDevicePathForName(platform::ToUtf8Lossy(name)));
  platform::CloseSerialDevice(port.SerialHandle);
  // The three steps stop at the first failure, and the handle is then closed below so nothing
  // stays open.
  if (OpenSerialDevice(port) && SetUpSerialPort(port, config) &&
      SetSerialFormat(port, config.LinkBaudrate, config.LinkParity)) {
    return true;
  }
  platform::CloseSerialDevice(port.SerialHandle);
  return false;
}

void CloseCommPort(CommPort& port) {
  switch (port.PortKind) {
    case kPortKindPipe: platform::CloseDescriptor(port.PipeHandle); break;
    case kPortKindNetwork:
    case kPortKindRelay: platform::CloseDescriptor(port.SocketHandle); break;
    // Serial and any unknown kind both land here.
    default: platform::CloseSerialDevice(port.SerialHandle); break;
  }
}

void TransferOnPort(CommPort& port, std::vector<uint8_t>& bytes) {
  // Counted before the transfer, so a transfer that throws still uses up a number; the 16-bit
  // counter wraps from 65535 to 0.
  ++port.RelaySequence;
  switch (port.PortKind) {
    case kPortKindPipe: TransferOnPipe(port, bytes); break;
    case kPortKindNetwork: TransferOnNetwork(port, bytes); break;
    case kPortKindRelay: TransferOnRelay(port, bytes); break;
    default: TransferOnSerial(port, bytes); break;
  }
  // Reached only when the transport returned without throwing.
  port.Answered = true;
}

namespace {

using PortList = std::vector<std::pair<std::wstring, std::wstring>>;

// The simulator pipe, Network and the relay, at positions 0 to 2 as BuildPortList adds them.
constexpr size_t kFixedPortCount = 3;

// "COM<n>" of a built-in port, as the configuration names it; 0 for any other name.
int ComNumberOfName(const std::wstring& name) {
  const std::string text = platform::ToUtf8Lossy(name);
  // A name the platform leaves unchanged has no COM-style device mapping; otherwise the digits
  // after the first three characters are read, so "COM3" gives 3.
  if (platform::SerialDevicePathForName(text) == text) return 0;
  return std::atoi(text.c_str() + 3);  // the digits after "COM"
}

std::wstring ComPortCaption(int number) {
  const std::wstring n = std::to_wstring(number);
  return L"通讯端口COM" + n + L" (" + platform::FromUtf8Lossy(platform::ComPortDevicePath(number)) + L")";
}

}  // namespace

std::wstring ShownPortName(const CommPort& port) {
  if (port.PortKind == kPortKindPipe) return kSimulatorPipeCaption;
  if (port.PortKind != kPortKindSerial) return port.PortName;
  // Paths are compared after resolving, so a by-id link and the node it points to match.
  const std::string device = platform::ResolvedDevicePath(platform::ToUtf8Lossy(port.PortName));
  for (const platform::SerialDevice& found : platform::ListSerialDevices(platform::SerialDeviceRoot())) {
    if (platform::ResolvedDevicePath(found.Path) != device) continue;
    const std::wstring path = platform::FromUtf8Lossy(found.Path);
    return found.ComNumber > 0 ? L"COM" + std::to_wstring(found.ComNumber) + L" (" + path + L")" : path;
  }
  return port.PortName;
}

void BuildPortList(PortList& list) {
  list.clear();
  list.emplace_back(kSimulatorPipeName, kSimulatorPipeCaption);
  list.emplace_back(kNetworkPortName, L"Network");
  list.emplace_back(kRelayPortName, L"Tarvex Mobile");
  for (const platform::SerialDevice& device : platform::ListSerialDevices(platform::SerialDeviceRoot())) {
    const std::wstring path = platform::FromUtf8Lossy(device.Path);
    if (device.ComNumber > 0) {
      list.emplace_back(L"COM" + std::to_wstring(device.ComNumber), ComPortCaption(device.ComNumber));
    } else {
      list.emplace_back(device.StablePath.empty() ? path : platform::FromUtf8Lossy(device.StablePath), path);
    }
  }
}

int DefaultPortPosition(const PortList& list, const std::string& pipeSocketPath) {
  std::error_code error;
  // A filesystem error is caught in the error code and counts as no socket, so the pipe is not
  // chosen.
  if (!list.empty() && std::filesystem::is_socket(pipeSocketPath, error)) return 0;
  // With serial devices present this is position 3, the first of them; a list of exactly three
  // entries gives -1.
  return list.size() > kFixedPortCount ? static_cast<int>(kFixedPortCount) : -1;
}

std::wstring LinkPortName(const PlcConfig& config, const std::string& pipeSocketPath) {
  if (!config.LinkPortPath.empty()) return config.LinkPortPath;
  PortList list;
  BuildPortList(list);
  const int position = DefaultPortPosition(list, pipeSocketPath);
  // Returns the port name of the entry, not its caption.
  return position < 0 ? std::wstring() : list[static_cast<size_t>(position)].first;
}

int PlaceConfiguredPort(PortList& list, const std::wstring& portName, const std::string& pipeSocketPath) {
  if (portName.empty()) return DefaultPortPosition(list, pipeSocketPath);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].first == portName) return static_cast<int>(i);
  }
  const std::string device = platform::ResolvedDevicePath(platform::ToUtf8Lossy(portName));
  // Only serial entries are compared here, since the fixed names lead to no device.
  for (size_t i = kFixedPortCount; i < list.size(); ++i) {
    if (platform::ResolvedDevicePath(platform::ToUtf8Lossy(list[i].first)) == device) return static_cast<int>(i);
  }
  const int number = ComNumberOfName(portName);
  std::wstring caption = number > 0 ? ComPortCaption(number) : portName;
  std::error_code error;
  // Whether the device exists now decides the suffix; each unmatched name appends one more entry
  // to the list.
  if (!std::filesystem::exists(device, error)) caption += PickText(L" (not found)", L" (未找到)");
  list.emplace_back(portName, caption);
  return static_cast<int>(list.size() - 1);
}

}  // namespace Brenno
