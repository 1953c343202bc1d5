/*
 * Writes and syncs a sibling temporary file first and renames it over the target last, so the
 * target's name leads to either the old content or the whole new one.
 */
#include "platform/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

bool ReplaceFileSafely(const std::string& path, std::string_view data) {
  if (path.empty()) return false;
  const std::string temporary = path + ".tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t wrote = write(fd, data.data() + done, data.size() - done);
    // A signal before any byte was written is no failure; short writes continue from done.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) ok = false;
    else done += static_cast<size_t>(wrote);
  }
  if (ok && fsync(fd) != 0) ok = false;
  // Closed even after a failed write, and its own error counts too, since some file systems report
  // write errors only here.
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable: flush the folder's entry list too (best effort).
  std::string folder = FolderPart(path);
  int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace platform
