// The compile that the download, the transfers through the exchange library and the image
// stamps share: the data blocks, system pages and program pages of the current project encoded
// into one BinaryImage with one report, judged by the report's total. The online monitor takes
// its image stamps from it (core/link/image_stamp_pages.h).
#pragma once

#include <string>

#include "core/compiler/binary_image.h"

namespace Brenno {

class CompileReport;

// The detail of the error of a compile that counted errors, after "Parse Binary Error": that the
// program does not compile, how many errors, the first one with its page and network as the
// report names it, and what to do.
std::wstring TextProgramDoesNotCompile(const CompileReport& report);

// Encodes the current project (data, system, program, in this order) into a new image. The
// report prints its lines and its total when `print` is set. Any counted error throws
// ExceptionParseBinaryError after the report has ended, its message followed by
// TextProgramDoesNotCompile; nothing of a failed compile is returned.
// A printing compile that fails brings the information output to the front, so that the user
// sees which page and network the report names.
BinaryImage CompileProjectImage(bool print);

}  // namespace Brenno
