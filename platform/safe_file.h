// Replacing a file so that a crash or power loss while writing never leaves it half written.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes data to "<path>.tmp" in the same folder (mode 0600), flushes it to the disk and renames
// it over path. On any failure the old file is left as it was and the temporary file removed.
bool ReplaceFileSafely(const std::string& path, std::string_view data);

}  // namespace platform
