#pragma once

#include <string>
#include <string_view>

namespace velto {

// Writes content to a temporary file beside path, flushes it to disk and
// renames it over path, so readers see the old file or the new one, never a
// part. The new file keeps an existing file's permissions. Returns 0 or the
// errno of the step that failed; on failure nothing is left behind.
int replaceFileWhole(const std::string& path, std::string_view content);

}  // namespace velto
