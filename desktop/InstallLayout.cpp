// Finding the installed resources beside the running program.
#include "InstallLayout.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

// The resources folder relative to the folder of the installed program (from the build).
#ifndef SUDOKU_INSTALLED_RESOURCES
#define SUDOKU_INSTALLED_RESOURCES "../share/lumen-sudoku"
#endif

std::string InstallLayout::programPath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

std::string InstallLayout::resourcesBeside(const std::string& programPath) {
  if (programPath.empty()) return {};
  std::filesystem::path folder =
      (std::filesystem::path(programPath).parent_path() / SUDOKU_INSTALLED_RESOURCES).lexically_normal();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return {};
  std::string text = folder.string();
  if (text.back() != '/') text += '/';
  return text;
}
