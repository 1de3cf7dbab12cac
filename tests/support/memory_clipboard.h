// An in-memory clipboard for tests: installed for the lifetime of the object, it holds at most
// one item (text or private block, with the payload beside it) like the real clipboard, and can be
// told to refuse opening or to lack the private format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/env/clipboard.h"

namespace testsupport {

class MemoryClipboard : public Brenno::ClipboardService {
 public:
  MemoryClipboard() { Brenno::InstallClipboardService(this); }
  ~MemoryClipboard() override { Brenno::InstallClipboardService(nullptr); }
  MemoryClipboard(const MemoryClipboard&) = delete;
  MemoryClipboard& operator=(const MemoryClipboard&) = delete;

  bool PutText(const std::wstring& value) override {
    if (open_fails) return false;
    block.reset();
    payload.reset();
    text = value;
    return true;
  }
  bool PutTextWithPayload(const std::wstring& value, const std::vector<uint8_t>& beside) override {
    if (!PutText(value)) return false;
    if (!beside.empty()) payload = beside;
    return true;
  }
  std::optional<std::vector<uint8_t>> GetTextPayload() override {
    if (open_fails || !text) return std::nullopt;
    return payload;
  }
  std::optional<std::wstring> GetText() override {
    if (open_fails) return std::nullopt;
    return text;
  }
  bool HasPrivateFormat() const override { return private_format; }
  bool PutPrivateBlock(const std::vector<uint8_t>& value) override {
    if (open_fails) return false;
    text.reset();
    payload.reset();
    block = value;
    return true;
  }
  std::optional<std::vector<uint8_t>> GetPrivateBlock() override {
    if (open_fails) return std::nullopt;
    return block;
  }
  bool PutPrivateBlockWithPayload(const std::vector<uint8_t>& value, const std::vector<uint8_t>& beside) override {
    if (!PutPrivateBlock(value)) return false;
    if (!beside.empty()) payload = beside;
    return true;
  }
  std::optional<std::vector<uint8_t>> GetPrivateBlockPayload() override {
    if (open_fails || !block) return std::nullopt;
    return payload;
  }

  // What the clipboard holds; tests may also plant data "from another program" here.
  std::optional<std::wstring> text;
  std::optional<std::vector<uint8_t>> block;
  std::optional<std::vector<uint8_t>> payload;
  bool open_fails = false;
  bool private_format = true;
};

}  // namespace testsupport
