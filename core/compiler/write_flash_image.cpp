/*
 * Compiles the current project, writes its flash image to a file in the current directory, names
 * that path in the output pane and warns of kept copies.
 */
#include "core/compiler/write_flash_image.h"

#include <filesystem>

#include "core/compiler/binary_image.h"
#include "core/compiler/image_stamp_compiler.h"
#include "core/env/information_output.h"
#include "core/env/language.h"
#include "core/project/flash_image_file.h"
#include "core/project/message_box.h"
#include "core/project/project_file.h"

namespace Brenno {

std::wstring FlashImagePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(kFlashImageFileName, error);
  // When the absolute path cannot be formed, the bare file name is returned, which still resolves
  // against the current directory.
  return error ? std::wstring(kFlashImageFileName) : path.wstring();
}

std::wstring WriteFlashImage() {
  // A failed compile throws here, before the file is touched.
  const BinaryImage image = CompileProjectImage(true);
  // The file goes to the current folder, which the user may not know: the pane names it.
  const std::wstring path = FlashImagePath();
  WriteFlashImageFile(path, image);
  AppendInformationLine(PickText(L"Image file written: ", L"映像文件已写入: ") + path);
  const std::wstring keptCopies = KeptCopiesNotice(path);
  // An empty notice means no earlier copies were kept, so no box is shown.
  if (!keptCopies.empty()) MessageBoxOk(keptCopies, kMessageIconWarning);
  return path;
}

}  // namespace Brenno
