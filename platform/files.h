// Files and folders. Paths are UTF-8 byte strings as the file system holds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// --- Whole files -------------------------------------------------------------------------------
bool ReadWholeFile(const std::string& path, std::string& out);   // false (out cleared) on error
bool WriteWholeFile(const std::string& path, std::string_view data);  // replaces the file
bool FileExists(const std::string& path);       // a regular file (or a link to one)
bool FolderExists(const std::string& path);     // a directory (or a link to one)

// --- Folders -----------------------------------------------------------------------------------
// Names (not paths) of the folder's entries that match the shell-style pattern ("*.xml";
// "*" matches every name except "." and ".."), sorted by byte order. Empty when unreadable.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern);
bool CreateFolder(const std::string& path);     // one level, mode 0700; true when it exists now

// --- Well-known folders ------------------------------------------------------------------------
std::string HomeFolder();                       // $HOME as set (may be ""), no slash added
std::string ProgramFolder();                    // folder of the running executable, no slash
std::string GetWorkingFolder();                 // "" when it cannot be read
bool SetWorkingFolder(const std::string& path);

// --- Splitting paths ------------------------------------------------------------------------------
std::string FileNamePart(std::string_view path);   // text after the last "/" (all when none)
std::string FolderPart(std::string_view path);     // up to and including the last "/" ("" when none)

}  // namespace platform
