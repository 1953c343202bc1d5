// Shared by the app tests: the program looks for Resources/ beside itself, so tests get the
// same link as the program.
#pragma once

#include <unistd.h>

#include <string>

#include "platform/files.h"

namespace app_test {

inline std::string ResourcesBesideTheProgram() {
  const std::string link = platform::ProgramFolder() + "/Resources";
  if (!platform::FolderExists(link)) {
    symlink((std::string(QUILL_SOURCE_DIR) + "/Resources").c_str(), link.c_str());
  }
  return link;
}

}  // namespace app_test
