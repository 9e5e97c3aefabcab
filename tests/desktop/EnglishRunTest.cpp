// With --language en every screen, question and host overlay is in English, and the questions the
// game used to ask only in Chinese (new game, save, restart) are asked and answered in English.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/GameDriver.h"
#include "support/TempFolder.h"

namespace {

using namespace game_driver;

// Every label text and dialog question on the stage that holds a Chinese ideograph (U+4000 to
// U+9FFF, whose UTF-8 lead bytes are 0xE4 to 0xE9).
void chineseTexts(const json& node, std::vector<std::string>& out) {
  for (const char* field : {"text", "question"}) {
    if (!node.contains(field) || !node[field].is_string()) continue;
    const std::string text = node[field];
    for (unsigned char c : text) {
      if (c >= 0xE4 && c <= 0xE9) {
        out.push_back(text);
        break;
      }
    }
  }
  if (node.contains("children")) {
    for (const json& child : node["children"]) chineseTexts(child, out);
  }
}

std::vector<std::string> chineseTexts(const json& stage) {
  std::vector<std::string> out;
  chineseTexts(stage, out);
  return out;
}

// The question of the host dialog on the stage, or "" when none shows.
std::string question(const json& stage) {
  const json* dialog = childWithTag(stage, 10004);
  return dialog ? dialog->value("question", std::string()) : "";
}

// The texts on the host dialog's buttons.
std::set<std::string> dialogButtons(const json& stage) {
  std::set<std::string> texts;
  if (const json* dialog = childWithTag(stage, 10004)) {
    std::vector<const json*> buttons;
    collect(*dialog, "button", buttons);
    for (const json* b : buttons) {
      std::vector<const json*> labels;
      collect(*b, "label", labels);
      for (const json* l : labels) texts.insert((*l)["text"].get<std::string>());
    }
  }
  return texts;
}

TEST(EnglishRun, NewGameSaveAndRestartAreAskedInEnglishAndWork) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir(temp.path());
  Files files(dir / "data");
  Shell shell(dir, 1, {"--language", "en"});
  ASSERT_TRUE(shell.started());
  shell.send("wait 1");
  json stage = shell.dump();
  EXPECT_EQ(chineseTexts(stage), std::vector<std::string>{}) << "the main menu";

  stage = startLevel(shell, 0);
  std::optional<Board> board = readBoard(stage);
  ASSERT_TRUE(board) << shell.errors();
  EXPECT_EQ(board->level, "EASY");
  EXPECT_EQ(chineseTexts(stage), std::vector<std::string>{}) << "the board, its banner included";

  // A level picked while a game is in progress: the abandon question (dialog id 8).
  shell.send("tap-tag 53/36");
  shell.send("wait 0.6");
  shell.send("tap-tag 13/1");
  stage = shell.dump();
  EXPECT_EQ(question(stage), "You have a Sudoku in progress. Starting a new one will end the one in progress.");
  EXPECT_EQ(dialogButtons(stage), (std::set<std::string>{"No", "Yes"}));
  EXPECT_EQ(chineseTexts(stage), std::vector<std::string>{});
  EXPECT_EQ(files.number("witchMessage"), 8);
  shell.send("accept");
  shell.send("wait 1");
  board = readBoard(shell.dump());
  ASSERT_TRUE(board);
  EXPECT_EQ(board->level, "NORMAL");

  // Save (dialog id 6), from the settings panel.
  shell.send("tap-tag 53/37");
  stage = shell.dump();
  EXPECT_EQ(chineseTexts(stage), std::vector<std::string>{}) << "the settings panel";
  shell.send("tap-tag 54/48");
  stage = shell.dump();
  EXPECT_EQ(question(stage), "Save this game?");
  EXPECT_EQ(files.number("witchMessage"), 6);
  shell.send("accept");
  shell.dump();
  EXPECT_EQ(files.number("SD_malvet_game_count"), 1);
  EXPECT_EQ(files.number("0_SD_malvet_game_dif"), 1);

  // Restart (dialog id 5) empties what was written and sets the clock back.
  shell.send("tap-tag 54/46");
  int x = 0, y = 0;
  while (board->cells[x][y].given != 0) {
    if (++y == 9) y = 0, ++x;
  }
  shell.send(tapAt(board->cells[x][y].box));
  shell.send("key 3");
  shell.send("wait 1.1");
  board = readBoard(shell.dump());
  ASSERT_TRUE(board);
  ASSERT_EQ(board->cells[x][y].written, "3");
  shell.send("tap-tag 53/37");
  shell.send("tap-tag 54/47");
  stage = shell.dump();
  EXPECT_EQ(question(stage), "Restart this puzzle from the beginning?");
  EXPECT_EQ(files.number("witchMessage"), 5);
  shell.send("accept");
  board = readBoard(shell.dump());
  ASSERT_TRUE(board);
  EXPECT_EQ(board->cells[x][y].written, "");
  EXPECT_EQ(board->clock, "00:00");

  // The saved-games list.
  shell.send("tap-tag 53/37");
  shell.send("tap-tag 54/49");
  shell.send("wait 0.6");
  EXPECT_EQ(chineseTexts(shell.dump()), std::vector<std::string>{}) << "the saved-games list";
  EXPECT_EQ(shell.quit(), 0) << shell.errors();
}

}  // namespace
