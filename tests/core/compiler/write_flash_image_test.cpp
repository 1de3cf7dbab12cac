/*
 * Tests that WriteFlashImage compiles the current project, writes Flash.DAT into the current
 * folder and reports through the installed link UI services. OutputRecorder stands in for those
 * services, keeping each output line and counting how often the pane is shown. Each fixture
 * switches the current directory to its temporary folder so the relative file lands there, and
 * restores it afterwards. The file begins with eight 16-bit little-endian section lengths, so its
 * size must be 16 plus their sum. A refused compile or image must throw ExceptionParseBinaryError
 * and leave the earlier file byte for byte as it was.
 */
#include "core/compiler/write_flash_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "core/env/language.h"
#include "core/link/link_ui.h"
#include "core/project/project_commands.h"
#include "core/project/flash_image_file.h"
#include "platform/file_util.h"
#include "support/shipped_catalog.h"

using namespace Brenno;
namespace fs = std::filesystem;

namespace {

// Progress updates are dropped, and a password request is declined by returning false.
struct OutputRecorder : LinkUiServices {
  std::vector<std::wstring> lines;
  void UpdProgress(const ProgressInfo&) override {}
  void AppendOutputLine(const std::wstring& line) override { lines.push_back(line); }
  void ShowOutput() override { ++shown; }
  int shown = 0;
  bool AskPlcPassword(std::vector<uint8_t>&) override { return false; }
};

// Runs in the temporary folder as current directory, with the output pane recorded.
class WriteFlashImageTest : public compilertest::CompilerFixture {
 protected:
  // The base fixture runs first so that Dir() exists before it becomes the current directory; the
  // recorder is installed before any test calls WriteFlashImage.
  void SetUp() override {
    CompilerFixture::SetUp();
    previous_ = fs::current_path();
    fs::current_path(Dir().path());
    InstallLinkUiServices(&output_);
  }
  // Undoes SetUp in reverse order: the recorder is detached, then the previous directory is
  // restored, then the base fixture tears down.
  void TearDown() override {
    InstallLinkUiServices(nullptr);
    fs::current_path(previous_);
    CompilerFixture::TearDown();
  }

  // A failed read is recorded as a non-fatal failure, and the possibly empty buffer is still
  // returned.
  std::vector<uint8_t> ReadFlash() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadFileBytes(W(Dir().File("Flash.DAT")), bytes));
    return bytes;
  }
  static std::wstring W(const std::string& s) { return compilertest::W(s); }

  OutputRecorder output_;
  fs::path previous_;
};

TEST_F(WriteFlashImageTest, WritesTheCompiledImageAndTheReport) {
  // Row 0 of data block 0 becomes type 2 at VW0 with value 258, giving the image exactly one
  // operand and value pair.
  ASSERT_TRUE(SetDataRowType(Current().DataBlocks, 0, 0, 2));
  ASSERT_TRUE(SetDataRowAddress(Current().DataBlocks, 0, 0, L"VW0"));
  ASSERT_TRUE(SetDataRowValue(Current().DataBlocks, 0, 0, L"258"));
  // The pane names where the file went: the current folder, in full.
  const std::wstring path = (fs::current_path() / "Flash.DAT").wstring();
  EXPECT_EQ(WriteFlashImage(), path);
  const std::vector<uint8_t> bytes = ReadFlash();

  BinaryImage image;
  CompileReport silent(false);
  // The project is encoded again with a silent report, and the file must equal the bytes built
  // from that image.
  ASSERT_EQ(EncodeAll(image, silent), 0);
  EXPECT_EQ(bytes, BuildFlashImageBytes(image));
  ASSERT_GE(bytes.size(), 16u + 8u);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 8);  // one pair
  // The value word 258 as 02 01 00 00 after the operand word.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 24), (std::vector<uint8_t>{2, 1, 0, 0}));
  size_t total = 16;
  // Entry i is bytes 2i and 2i+1, low byte first; for example 08 00 reads as 8.
  for (int i = 0; i < 8; ++i) total += bytes[2 * i] | bytes[2 * i + 1] << 8;
  EXPECT_EQ(bytes.size(), total);
  ASSERT_GE(output_.lines.size(), 2u);
  EXPECT_EQ(output_.lines.front(), L"Compiling Data Block ...");
  // The error total comes just before the final line, which names the full path returned by
  // WriteFlashImage.
  EXPECT_EQ(output_.lines[output_.lines.size() - 2], L"Total 0 Error(s)");
  EXPECT_EQ(output_.lines.back(), L"Image file written: " + path);
  // A successful write never brings the output pane to the front.
  EXPECT_EQ(output_.shown, 0);
}

TEST_F(WriteFlashImageTest, AFailedCompileLeavesTheFileAlone) {
  // Writes the baseline file that every later failure must leave untouched.
  WriteFlashImage();
  const std::vector<uint8_t> good = ReadFlash();
  // Replaces the row with one that does not compile; the old lines are cleared so that back()
  // belongs to the next attempt.
  Current().DataBlocks.Working.at(0).Rows[0] = {kDataRowComplete, 1, L"VB0", L"999", L""};
  output_.lines.clear();
  // The error says that the program does not compile, its first error and what to do.
  const struct {
    int language;
    std::wstring message;
  } cases[] = {
      {kLanguageEnglish,
       L"Parse Binary Error\r\n  The program does not compile (1 error). The first error:\r\n  DAT_0 (DAT0): Parse Data "
       L"Block Error\r\n  Correct it (PLC > Compile All lists every error in the Information Output pane; a "
       L"double-click on one goes there), then give the command again."},
      {kLanguageChinese,
       L"解析数据错误\r\n  程序无法编译（共 1 个错误）。第一个错误：\r\n  DAT_0 (DAT0)：解析数据块错误\r\n  请改正（PLC > "
       L"全部编译在信息输出窗口中列出全部错误，双击一行即转到该处），然后再执行此命令。"},
  };
  // Both the exception message and the error total follow the current language, so each language
  // is checked against the same failing project.
  for (const auto& c : cases) {
    SetCurrentLanguage(c.language);
    try {
      WriteFlashImage();
      ADD_FAILURE() << "no error";
    } catch (const ExceptionParseBinaryError& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
    EXPECT_EQ(ReadFlash(), good);
    ASSERT_FALSE(output_.lines.empty());
    EXPECT_EQ(output_.lines.back(), PickText(L"Total 1 Error(s)", L"总计 1 错误"));
  }
  SetCurrentLanguage(kLanguageEnglish);
  // The report that names the failed row comes to the front.
  EXPECT_EQ(output_.shown, 2);

  // An image the file cannot describe is refused the same way.
  Current().DataBlocks.Working.at(0).Rows[0] = {};
  // Page 4 is restored from the reference and then given a row, so the failure comes from the
  // image layout rather than from the data row cleared above.
  Current().SystemBlocks.Working[4] = Current().SystemBlocks.Reference.at(4);
  Current().SystemBlocks.Working[4].Rows = {1};
  EXPECT_THROW(WriteFlashImage(), ExceptionParseBinaryError);
  EXPECT_EQ(ReadFlash(), good);
}

// The shipped catalog as the build lays it out: the type with six system pages, of which the
// file has room for four, and its own system-block and exchange libraries.
class ShippedTypeWriteFlashImageTest : public ::testing::Test {
 protected:
  // The shipped program directory must exist before the environment is loaded from it, and the new
  // project is created before the directory changes.
  void SetUp() override {
    SetCurrentLanguage(kLanguageEnglish);
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeShippedProgramDir(dir_.path()));
    LoadEnvironment(env_, compilertest::W(dir_.path()));
    InstallEnvironment(&env_);
    InstallCurrentProjectServices();
    NewProject();
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
    InstallLinkUiServices(&output_);
  }
  void TearDown() override {
    InstallLinkUiServices(nullptr);
    // previous_ stays empty when a fatal failure in SetUp returned before the directory was
    // changed, so there is nothing to restore.
    if (!previous_.empty()) fs::current_path(previous_);
    InstallProgramServices(nullptr);
    InstallEnvironment(nullptr);
  }

  std::vector<uint8_t> ReadFlash() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadFileBytes(compilertest::W(dir_.File("Flash.DAT")), bytes));
    return bytes;
  }

  testsupport::TempDir dir_;
  AppEnvironment env_;
  OutputRecorder output_;
  fs::path previous_;
};

TEST_F(ShippedTypeWriteFlashImageTest, WritesTheFourPagesTheFileHoldsWhenTheOthersAreEmpty) {
  const SystemBlockTable& system = CurrentProject().SystemBlocks;
  // The shipped type has six system pages, and pages 4 and 5 start empty.
  ASSERT_EQ(system.Working.size(), 6u);
  ASSERT_TRUE(system.Working.at(4).Rows.empty());
  ASSERT_TRUE(system.Working.at(5).Rows.empty());
  WriteFlashImage();
  const std::vector<uint8_t> bytes = ReadFlash();
  ASSERT_GE(bytes.size(), 16u);
  size_t total = 16;
  for (int i = 0; i < 8; ++i) total += bytes[2 * i] | bytes[2 * i + 1] << 8;
  EXPECT_EQ(bytes.size(), total);
  BinaryImage image;
  CompileReport silent(false);
  EncodeSystemBlock(silent, image);
  ASSERT_EQ(image.SystemPages.size(), 6u);
  for (int page = 0; page < 4; ++page) {
    // Header entries 1 to 4 hold the lengths of system pages 0 to 3, so page p's length is at
    // bytes 2+2p and 3+2p; page 3, for example, uses bytes 8 and 9.
    EXPECT_EQ(static_cast<size_t>(bytes[2 + 2 * page] | bytes[3 + 2 * page] << 8), image.SystemPages.at(page).size())
        << page;
  }
  ASSERT_GE(output_.lines.size(), 2u);
  EXPECT_EQ(output_.lines[output_.lines.size() - 2], L"Total 0 Error(s)");

  // Bytes in a page the file cannot describe: refused, and the file written before stays.
  for (int page : {4, 5}) {
    // One row makes the page non-empty. It is cleared again afterwards so that the next iteration
    // tests only one page.
    CurrentProject().SystemBlocks.Working.at(page).Rows = {1};
    EXPECT_THROW(WriteFlashImage(), ExceptionParseBinaryError) << page;
    CurrentProject().SystemBlocks.Working.at(page).Rows.clear();
    EXPECT_EQ(ReadFlash(), bytes);
  }
}

}  // namespace
