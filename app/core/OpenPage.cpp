#include "app/core/OpenPage.h"

#include <filesystem>

#include "platform/ui/Dialogs.h"

void OpenPage(const std::string& target) {
  const bool web_address = target.find("://") != std::string::npos;
  // File names are UTF-8 on disk, so the path takes the text's bytes as they are.
  const std::filesystem::path file(target);
  if (!web_address && !std::filesystem::exists(file)) {
    ShowMessage(std::string(kPageFileMissing) + file.filename().string());
    return;
  }
  if (!OpenWithSystem(target)) ShowMessage(std::string(kNoProgramForPage) + target);
}
