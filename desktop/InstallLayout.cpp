// Finding the installed resources and update module beside the running program.
#include "InstallLayout.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

// The resources folder relative to the folder of the installed program (from the build).
#ifndef SUDOKU_INSTALLED_RESOURCES
#define SUDOKU_INSTALLED_RESOURCES "../share/lumen-sudoku"
#endif
// The update module relative to the folder of the installed program, and its file name (from the
// build).
#ifndef SUDOKU_INSTALLED_UPDATE_MODULE
#define SUDOKU_INSTALLED_UPDATE_MODULE "../lib/lumen-sudoku/modules/update-libraries.so"
#endif
#ifndef SUDOKU_UPDATE_MODULE_NAME
#define SUDOKU_UPDATE_MODULE_NAME "update-libraries.so"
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

std::string InstallLayout::updateModuleBeside(const std::string& programPath) {
  if (programPath.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path();
  const bool installed = !resourcesBeside(programPath).empty();
  return (installed ? (folder / SUDOKU_INSTALLED_UPDATE_MODULE).lexically_normal() : folder / SUDOKU_UPDATE_MODULE_NAME)
      .string();
}
