// The launch messages in both languages and the message window that shows them.
#include "LaunchNotice.h"

#include <SDL.h>

#include <cstdio>

#include "HostText.h"

#ifndef SUDOKU_PROGRAM
#define SUDOKU_PROGRAM "lumen-sudoku"
#endif

namespace {

LaunchNotice::Shower& shower() {
  static LaunchNotice::Shower s;
  return s;
}

}  // namespace

void LaunchNotice::setShower(Shower s) { shower() = std::move(s); }

void LaunchNotice::show(const std::string& message, bool window) {
  std::fprintf(stderr, SUDOKU_PROGRAM ": %s\n", message.c_str());
  const std::string title = HostText::pick("数独", "Sudoku");
  if (shower()) {
    shower()(title, message);
  } else if (window) {
    // Shown before any window of the game exists, so it has no parent; without a display it fails
    // quietly and the line on stderr is all there is.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
  }
}

std::string LaunchNotice::folderUnusable(const std::string& folder, const std::string& reason) {
  return HostText::english() ? "The game cannot keep its data in " + folder + ": " + reason + "."
                             : "游戏无法在 " + folder + " 保存数据：" + reason + "。";
}

std::string LaunchNotice::alreadyRunning(const std::string& folder) {
  return HostText::english() ? "The game is already running with its data in " + folder + "."
                             : "游戏已在运行，数据在 " + folder + "。";
}

std::string LaunchNotice::readOnlyStore(const std::string& folder, const std::string& reason) {
  return HostText::english() ? "Your games in " + folder + " can be played but not saved: " + reason + "."
                             : "数据在 " + folder + " 的游戏可以玩，但无法保存：" + reason + "。";
}

std::string LaunchNotice::noPuzzles(const std::string& folder, const std::string& reason) {
  return HostText::english() ? "The puzzles cannot be installed in " + folder + ": " + reason + "."
                             : "无法在 " + folder + " 安装题库：" + reason + "。";
}
