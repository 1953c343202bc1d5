/*
 * Wraps POSIX calls for reading and writing whole files, testing, listing and creating folders,
 * and splitting paths. A failed system call comes back as false or an empty result. Nothing is
 * cached between calls, but SetWorkingFolder changes the folder that relative paths in the other
 * calls start from.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // Checks the opened descriptor, so the test covers the very file being read; a directory can be
  // opened read-only but is refused here.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  // Only a hint: the loop reads to end of file, so a file that reports size 0 or grows meanwhile
  // still works.
  out.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      out.clear();
      return false;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view data) {
  // The mode applies only when the file is created; an existing file keeps its permissions.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset 4
    // with 6 left.
    ssize_t wrote = write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  // Some file systems report a delayed write error only on close.
  return close(fd) == 0;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) names.push_back(std::move(name));
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool CreateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  // EEXIST also arises when a regular file has the name, hence the second check.
  return errno == EEXIST && FolderExists(path);
}

std::string HomeFolder() {
  const char* home = getenv("HOME");
  return home ? home : "";
}

std::string ProgramFolder() {
  char buffer[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (size <= 0) return GetWorkingFolder();
  std::string path(buffer, static_cast<size_t>(size));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return GetWorkingFolder();
  // "/opt/app/run" gives "/opt/app", while "/run" gives "/" instead of an empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string GetWorkingFolder() {
  // With a null buffer, getcwd allocates the result, which must be released with free.
  char* folder = getcwd(nullptr, 0);
  if (!folder) return "";
  std::string result = folder;
  free(folder);
  return result;
}

bool SetWorkingFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string FileNamePart(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderPart(std::string_view path) {
  size_t slash = path.rfind('/');
  // Keeping the slash lets FolderPart plus FileNamePart rebuild the path: "a/b.png" splits into
  // "a/" and "b.png".
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace platform
