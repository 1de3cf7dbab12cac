// Image words as the tests and the fixtures of earlier releases write them: eight hexadecimal
// digits each, separated by blanks ("06FF0015 0000050C 00600988").
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

inline std::string HexWords(const std::vector<uint32_t>& words) {
  std::string text;
  for (const uint32_t word : words) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", word);
    text += (text.empty() ? "" : " ") + std::string(hex);
  }
  return text;
}

}  // namespace testsupport
