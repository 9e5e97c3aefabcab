// Drives the real program headless over a pipe, one script line at a time, and reads back its
// stage dumps, its settings store and its puzzle database.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace game_driver {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- the program under a line-by-line script ---------------------------------------------------

// One run of the program with its script on a pipe, so each step can look at the game first.
class Shell {
 public:
  // Starts the program with its data in dir/data; run numbers its output files; flags are passed
  // after the usual ones. With xdgDataHome, the program gets no --data-dir and finds its data
  // folder under that $XDG_DATA_HOME, as a player's launch does. The locale variables are cleared,
  // so the game speaks as it ships whatever the machine's locale.
  Shell(const fs::path& dir, int run, std::vector<std::string> flags = {}, const fs::path& xdgDataHome = {})
      : dir_(dir), run_(run) {
    int in[2];
    if (pipe(in) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
      dup2(in[0], 0);
      close(in[0]);
      close(in[1]);
      const std::string out = (dir / ("out" + std::to_string(run) + ".txt")).string();
      const std::string err = (dir / ("err" + std::to_string(run) + ".txt")).string();
      freopen(out.c_str(), "w", stdout);
      freopen(err.c_str(), "w", stderr);
      const std::string data = (dir / "data").string();
      const std::string log = (dir / ("log" + std::to_string(run) + ".txt")).string();
      std::vector<std::string> args = {SUDOKU_PROGRAM, "--headless", "--data-dir", data, "--log", log, "--script", "-"};
      if (!xdgDataHome.empty()) {
        setenv("XDG_DATA_HOME", xdgDataHome.c_str(), 1);
        args.erase(args.begin() + 2, args.begin() + 4);
      }
      args.insert(args.end(), flags.begin(), flags.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(SUDOKU_GAME_PROGRAM, argv.data());
      _exit(127);
    }
    close(in[0]);
    script_ = fdopen(in[1], "w");
  }

  ~Shell() {
    if (script_) std::fclose(script_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0 && script_ != nullptr; }

  void send(const std::string& line) {
    std::fputs((line + "\n").c_str(), script_);
    std::fflush(script_);
  }

  // The stage as JSON once every line sent so far has run; null when the program stopped.
  json dump() {
    const std::string name = "dump" + std::to_string(run_) + "_" + std::to_string(++dumps_);
    const fs::path file = dir_ / (name + ".json");
    const fs::path marker = dir_ / (name + ".done");
    send("dump " + file.string());
    // The second dump is written only after the first is complete.
    send("dump " + marker.string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(marker)) {
      if (std::chrono::steady_clock::now() > deadline || stopped()) return nullptr;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
  }

  // Sends quit and returns the exit code (-1 when the program did not end by itself).
  int quit() {
    send("quit");
    std::fclose(script_);
    script_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Sends the process a signal, leaves the script open and waits for the exit code (-1 when it
  // did not exit by itself within 30 s, or was killed by the signal).
  int signalAndWait(int sig) {
    kill(pid_, sig);
    return waitExit();
  }

  // Waits until the program ends by itself; its exit code, or -1 after 30 s or a kill.
  int waitExit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string errors() const {
    std::ifstream in(dir_ / ("err" + std::to_string(run_) + ".txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  bool stopped() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      return true;
    }
    return false;
  }

  fs::path dir_;
  int run_;
  pid_t pid_ = -1;
  FILE* script_ = nullptr;
  int dumps_ = 0;
  bool exited_ = false;
};

// ---- reading the stage dump ----------------------------------------------------------------------

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double midX() const { return x + w / 2; }
  double midY() const { return y + h / 2; }
};

inline Box boxOf(const json& node) {
  const json& r = node["rect"];
  return {r["x"].get<double>(), r["y"].get<double>(), r["w"].get<double>(), r["h"].get<double>()};
}

inline std::string tapAt(const Box& b) {
  char line[64];
  std::snprintf(line, sizeof line, "tap %.1f %.1f", b.midX(), b.midY());
  return line;
}

inline const json* childWithTag(const json& node, int tag) {
  for (const json& c : node["children"]) {
    if (c["tag"] == tag) return &c;
  }
  return nullptr;
}

// The first node with this tag, depth first, or null.
inline const json* findTag(const json& node, int tag) {
  if (node.contains("tag") && node["tag"] == tag) return &node;
  if (!node.contains("children")) return nullptr;
  for (const json& child : node["children"]) {
    if (const json* found = findTag(child, tag)) return found;
  }
  return nullptr;
}

inline void collect(const json& node, const std::string& kind, std::vector<const json*>& out) {
  if (node["kind"] == kind) out.push_back(&node);
  for (const json& c : node["children"]) collect(c, kind, out);
}

inline std::vector<std::string> labelTexts(const json& node) {
  std::vector<std::string> texts;
  for (const json& c : node["children"]) {
    if (c["kind"] == "label") texts.push_back(c["text"]);
  }
  return texts;
}

// One cell of the board: where it is, its given digit (0 for an open cell) and the digit shown.
struct Cell {
  Box box;
  int given = 0;
  std::string written;
  std::set<int> marks;  // the pencil marks shown
};

struct Board {
  const json* node = nullptr;
  Cell cells[9][9];  // [x][y], y from the top
  std::string level;
  std::string clock;
  std::set<int> tags;  // the tags of the board's own children
};

inline const char* const kDigitFont = "forshutdown/ATILB__.TTF";

// The board layer on the stage (the pane holding 81 cells), read into columns and rows.
inline std::optional<Board> readBoard(const json& stage) {
  for (const json& pane : stage["children"]) {
    if (pane["kind"] != "pane") continue;
    std::vector<std::pair<const json*, Cell>> found;
    for (const json& child : pane["children"]) {
      if (child["kind"] != "sprite") continue;
      Cell cell;
      bool isCell = false;
      for (const json& label : child["children"]) {
        if (label["tag"] == 57) {
          for (const json& mark : label["children"]) {
            if (mark["kind"] == "label") cell.marks.insert(std::atoi(mark["text"].get<std::string>().c_str()));
          }
        }
        if (label["kind"] != "label" || label["font"] != kDigitFont) continue;
        isCell = true;
        if (label["tag"] == 56) {
          cell.written = label["text"];
        } else {
          cell.given = std::atoi(label["text"].get<std::string>().c_str());
        }
      }
      if (!isCell) continue;
      cell.box = boxOf(child);
      found.emplace_back(&child, cell);
    }
    if (found.size() != 81) continue;
    Board board;
    board.node = &pane;
    std::vector<double> xs, ys;
    for (auto& f : found) {
      xs.push_back(std::round(f.second.box.midX()));
      ys.push_back(std::round(f.second.box.midY()));
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end(), std::greater<>());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    if (xs.size() != 9 || ys.size() != 9) return std::nullopt;
    for (auto& f : found) {
      const int x = std::find(xs.begin(), xs.end(), std::round(f.second.box.midX())) - xs.begin();
      const int y = std::find(ys.begin(), ys.end(), std::round(f.second.box.midY())) - ys.begin();
      board.cells[x][y] = f.second;
    }
    for (const json& child : pane["children"]) {
      board.tags.insert(child["tag"].get<int>());
      if (child.value("image", std::string()) != "bg_top.png") continue;
      for (const json& label : child["children"]) {
        if (label["kind"] != "label") continue;
        const std::string text = label["text"];
        if (label["tag"] == 55) {
          board.level = text;
        } else if (std::regex_match(text, std::regex("[0-9]{2}:[0-9]{2}(:[0-9]{2})?"))) {
          board.clock = text;
        }
      }
    }
    return board;
  }
  return std::nullopt;
}

// Taps the level's button on the main menu and returns the stage with the board (null when the
// program stopped or no board came). The menu takes taps only once the update check at launch has
// ended, and that check runs on a thread in real time, however fast the frames go: wait-tag holds
// the script until then.
inline json startLevel(Shell& shell, int level) {
  const std::string button = "13/" + std::to_string(level);
  shell.send("wait-tag " + button);
  shell.send("tap-tag " + button);
  shell.send("wait 0.6");
  json stage = shell.dump();
  return stage.is_null() || readBoard(stage) ? stage : nullptr;
}

inline int clockSeconds(const std::string& clock) {
  int m = 0, s = 0;
  std::sscanf(clock.c_str(), "%d:%d", &m, &s);
  return m * 60 + s;
}

// The open record list: its scroll content's rows by record number, and its Back and Edit buttons.
struct List {
  std::map<int, const json*> rows;
  Box back, edit;
};

inline std::optional<List> readList(const json& stage) {
  std::vector<const json*> scrolls;
  collect(stage, "scrollview", scrolls);
  if (scrolls.empty()) return std::nullopt;
  List list;
  for (const json& row : (*scrolls.front())["children"][0]["children"]) list.rows[row["tag"]] = &row;
  std::vector<const json*> buttons;
  collect(stage, "button", buttons);
  for (const json* b : buttons) {
    const std::vector<std::string> texts = labelTexts(*b);
    if (std::find(texts.begin(), texts.end(), "返回") != texts.end()) list.back = boxOf(*b);
    if (std::find(texts.begin(), texts.end(), "编辑") != texts.end()) list.edit = boxOf(*b);
  }
  return list;
}

// Taps the first record of the open record list and accepts its question; the number of rows the
// list showed (0 when no list was open).
inline std::size_t chooseFirstRecord(Shell& shell) {
  const json stage = shell.dump();
  std::optional<List> list = readList(stage);
  if (!list || list->rows.empty()) return 0;
  Box row0 = boxOf(*list->rows.begin()->second);
  // The row's left part: its right end holds the delete button in edit mode.
  row0.w = 200;
  shell.send(tapAt(row0));
  shell.send("accept");
  shell.send("wait 1.05");
  return list->rows.size();
}

// From a fresh launch: deals an Easy game, opens Load in the settings panel, opens the first saved
// game and returns the board it shows (none when a step failed); savedGames, when given, gets the
// number of games the list showed.
inline std::optional<Board> loadFirstSavedGame(Shell& shell, std::size_t* savedGames = nullptr) {
  shell.send("wait 1");
  if (!readBoard(startLevel(shell, 0))) return std::nullopt;
  shell.send("tap-tag 53/37");
  shell.send("tap-tag 54/49");
  shell.send("wait 0.6");
  const std::size_t rows = chooseFirstRecord(shell);
  if (savedGames) *savedGames = rows;
  if (rows == 0) return std::nullopt;
  return readBoard(shell.dump());
}

// ---- reading the store and the working database ---------------------------------------------------

struct Stored {
  std::string type;
  std::string value;
};

class Files {
 public:
  explicit Files(const fs::path& data) : data_(data) {}

  std::optional<Stored> stored(const std::string& key) const {
    sqlite3* db = nullptr;
    std::optional<Stored> out;
    if (sqlite3_open_v2((data_ / "settings.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT type, value FROM settings WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
          const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
          const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
          out = Stored{type ? type : "", value ? value : ""};
        }
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }

  // The value of a key that must be there with this type.
  std::string value(const std::string& key, const std::string& type) const {
    const std::optional<Stored> s = stored(key);
    EXPECT_TRUE(s.has_value()) << key << " is not stored";
    if (!s) return "";
    EXPECT_EQ(s->type, type) << key;
    return s->value;
  }
  int number(const std::string& key) const { return std::atoi(value(key, "int").c_str()); }

  // Every key whose name starts with the record number prefix "k_SD_malvet_".
  int keysOfRecord(int k, const std::string& family) const {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2((data_ / "settings.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      const std::string sql = "SELECT COUNT(*) FROM settings WHERE key LIKE '" + std::to_string(k) + "\\_SD\\_malvet\\_" +
                              family + "%' ESCAPE '\\'";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        n = sqlite3_column_int(st, 0);
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
  }

  // Line k (0..8) of the puzzle (solution: true for the solution) of puzzle id of the level (Easy
  // unless given), as nine numbers.
  std::vector<int> line(int id, int k, bool solution, int level = 0) const {
    std::vector<int> numbers;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((data_ / "mvsd_data.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      const std::string sql = "SELECT * FROM stage_" + std::to_string(level) + " LIMIT 1 OFFSET ?";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, id);
        if (sqlite3_step(st) == SQLITE_ROW) {
          std::stringstream text(reinterpret_cast<const char*>(sqlite3_column_text(st, 1 + k + (solution ? 9 : 0))));
          std::string field;
          while (std::getline(text, field, ',')) numbers.push_back(std::atoi(field.c_str()));
        }
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return numbers;
  }

  int easyRows() const {
    sqlite3* db = nullptr;
    int n = 0;
    if (sqlite3_open_v2((data_ / "mvsd_data.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM stage_0", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW) {
        n = sqlite3_column_int(st, 0);
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
  }

 private:
  fs::path data_;
};

}  // namespace game_driver
