// Saved project files rewritten record by record, for files of another version or with records
// left out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/project_file.h"
#include "core/project/tagged_stream.h"

namespace testsupport {

using FileBytes = std::vector<uint8_t>;

// The saved bytes with the top-level records rewritten by `edit(key, record bytes, out)`.
inline FileBytes RewriteRecords(const FileBytes& bytes,
                                const std::function<void(std::string_view, const FileBytes&, FileBytes&)>& edit) {
  Brenno::StreamRecords records;
  Brenno::SplitStreamRecords(bytes, records);
  FileBytes out;
  for (const Brenno::StreamRecordRef& record : records) {
    edit(Brenno::RecordKey(bytes, record),
         FileBytes(bytes.begin() + record.KeyOffset, bytes.begin() + record.EndOffset), out);
  }
  return out;
}

// An edit that keeps the record as it is.
inline void KeepRecord(std::string_view, const FileBytes& record, FileBytes& out) {
  out.insert(out.end(), record.begin(), record.end());
}

// The saved bytes with another version marker.
inline FileBytes WithVersionMarker(const FileBytes& bytes, const std::wstring& marker) {
  return RewriteRecords(bytes, [&](std::string_view key, const FileBytes& record, FileBytes& out) {
    if (key == Brenno::kFileVerKey) {
      Brenno::EncodeStringField(out, Brenno::kFileVerKey, marker);
    } else {
      KeepRecord(key, record, out);
    }
  });
}

}  // namespace testsupport
