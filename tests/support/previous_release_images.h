// The images that earlier releases compiled (tests/fixtures/previous_release/images):
// "<type>_<commit>.image" and "<type>_<commit>_regions.image" hold the data rows ("data <key>
// <row> <type> <address> <value>", the regions images only), the program ("network <key> <n>"
// lines, each followed by its "  stl <statement>" lines) and the words of the image ("image data
// <key> : <words>", "image consts : <words>", "image args <key> : <words>", "image code <key> :
// <words>", words in hexadecimal).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/compiler/binary_image.h"
#include "support/test_paths.h"

namespace testsupport {

struct ImageFile {
  // The data and program lines, in the order of the file.
  std::vector<std::string> program;
  Brenno::BinaryImage image;
};

inline std::vector<uint32_t> ParseHexWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<uint32_t> words;
  for (std::string word; in >> word;) words.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
  return words;
}

// The file of the name ("fx_9452da2", "fx_35851e0_regions"); a file that is not there fails the
// test.
inline ImageFile ReadImageFile(const std::string& name) {
  std::ifstream in(FixturePath("previous_release/images/" + name + ".image"), std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  ImageFile file;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("image ", 0) != 0) {
      if (line.rfind("type ", 0) != 0) file.program.push_back(line);
      continue;
    }
    std::istringstream head(line);
    std::string image, part;
    int key = 0;
    head >> image >> part;
    if (part != "consts") head >> key;
    const std::vector<uint32_t> words = ParseHexWords(line.substr(line.find(':') + 1));
    if (part == "data") file.image.DataPages[key] = words;
    if (part == "consts") file.image.ProgramConsts = words;
    if (part == "args") file.image.ProgramArguments[key] = words;
    if (part == "code") file.image.ProgramInstructions[key] = words;
  }
  return file;
}

}  // namespace testsupport
