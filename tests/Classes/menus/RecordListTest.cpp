// The two record lists: scrolling, row texts, tap or drag, edit mode, deletion and the confirmed choice.
#include <map>
#include <set>

#include "Classes/board/FlowFixture.h"
#include "engine/core/AtlasCache.h"
#include "engine/core/Button.h"
#include "engine/core/Engine.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/ScrollPane.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/TextNode.h"
#include "host/DialogQuestions.h"
#include "host/NativeCallbacks.h"
#include "menus/GameLoadNoEnd.h"
#include "menus/GamePassShow.h"

namespace {

// Chooses the list class and the set of stored keys in the helpers below, so that one test body
// can run over both lists.
enum class Kind { Saved, Solved };

// The full text handed to the host, prefix included: it warns that the game in progress will end
// and asks whether to go on.
const char* const kLoadQuestion = "Messagedd:这个操作将结束正在进行中的游戏，是否确定?";
// Asks whether to start this game again.
const char* const kReplayQuestion = "Messagedd:是否重新开始这个游戏";

// Record i of a test list: every field tells which record it was first.
TSavedGame savedRecord(int i) {
  // Record 7, for example, is level 2, id 107, dated 2024/1/8 at "7:14", with 427 seconds used and
  // 7% done. The level repeats after five records but the id does not, so the id identifies the
  // record.
  TSavedGame g;
  g.nDif = i % 5;
  g.nId = 100 + i;
  g.date = "2024/1/" + std::to_string(i + 1);
  g.hour = std::to_string(i) + ":" + std::to_string(i * 2);
  g.nUsedTime = 60 * i + 7;
  g.nProgress = i;
  for (int j = 0; j < 9; ++j) g.rows[j] = "r" + std::to_string(i) + "_" + std::to_string(j);
  return g;
}

// Levels, ids and years are shifted against savedRecord so that mixing up the two stores shows:
// record 4 is level 1, id 204, dated 2023/5/5 at "4:1", with 123 seconds used.
TPassRecord solvedRecord(int i) {
  return TPassRecord{(i + 2) % 5, 200 + i, "2023/5/" + std::to_string(i + 1), std::to_string(i) + ":1", 30 * i + 3};
}

class RecordListTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    // The board loads these for the saved-games list; here no board may be open.
    ASSERT_TRUE(eng::AtlasCache::shared().addAtlas("gameBtn/gameBtn0.plist"));
    ASSERT_TRUE(eng::AtlasCache::shared().addAtlas("gameDecorate/gameDecorate0.plist"));
  }

  // Deleting a record moves the later ones down by one, so removing number 0 until the counter is
  // zero empties both stores.
  static void clearRecords() {
    while (StoredKeys::savedGameCount().read() > 0) RecordLists::removeSavedGame(0);
    while (StoredKeys::passCount().read() > 0) RecordLists::removePassRecord(0);
  }

  // Adds the records in order, so on an empty store record i gets number i. The expectations below
  // rely on this.
  static void storeRecords(Kind kind, int n) {
    for (int i = 0; i < n; ++i) {
      if (kind == Kind::Saved) {
        // Distinct level and id pairs, so each save adds a record.
        RecordLists::saveGame(savedRecord(i));
      } else {
        RecordLists::addPassRecord(solvedRecord(i));
      }
    }
  }

  // Puts the list straight on the stage, without the menu or the board that would normally open
  // it, so nothing underneath is disabled. It has to be added before the next frame, because a new
  // list that nobody took is freed then. The stage owns the result.
  RecordListLayer* open(Kind kind) {
    RecordListLayer* list = nullptr;
    if (kind == Kind::Saved) {
      list = GameLoadNoEnd::createLayer();
    } else {
      list = GamePassShow::createLayer();
    }
    EXPECT_NE(list, nullptr);
    stage()->addChild(list, 20);
    step(1.0f / 60);
    return list;
  }

  // A row's tag is its record's current number, so after a deletion the same node answers to a
  // lower tag. The result is null for a row that is not built, as happens far from the window in a
  // long list.
  static eng::Node* row(RecordListLayer* list, int i) { return list->m_pRowLayer->childByTag(i); }

  static eng::Rect worldRect(const eng::Node* node) {
    return node->worldTransform().applyRect(eng::Rect{{0, 0}, node->contentSize()});
  }

  // Uses the view size, the part that shows, and not the height of the scrolled content.
  static eng::Rect window(RecordListLayer* list) {
    return list->m_pScrollView->worldTransform().applyRect(eng::Rect{{0, 0}, list->m_pScrollView->viewSize()});
  }

  // The texts of a row's labels, in the order they were added.
  static std::vector<std::string> rowTexts(eng::Node* r) {
    // Looks at direct children of the row, so texts inside its buttons are left out.
    std::vector<std::string> texts;
    for (eng::Node* child : r->children()) {
      if (auto* label = dynamic_cast<eng::TextNode*>(child)) texts.push_back(label->text());
    }
    return texts;
  }

  // The parameter is the number the record had when it was stored, not its present one. A saved
  // game has five texts; a solved puzzle has four, without the percentage.
  static std::vector<std::string> expectedTexts(Kind kind, int original) {
    if (kind == Kind::Saved) {
      const TSavedGame g = savedRecord(original);
      // A used time past the longest a saved game is read with shows as that longest.
      return {RecordListLayer::levelName(g.nDif), RecordListLayer::formatSeconds(std::min(g.nUsedTime, kMaxUsedTime)),
              std::to_string(g.nProgress) + "%", g.date, RecordListLayer::displayHour(g.hour)};
    }
    const TPassRecord r = solvedRecord(original);
    return {RecordListLayer::levelName(r.nDif), RecordListLayer::formatSeconds(r.nUsedTime), r.date,
            RecordListLayer::displayHour(r.hour)};
  }

  // The button sits two levels down, under the child tagged 5. The row must exist and be built,
  // since its child is used unchecked.
  static eng::Button* deleteButton(eng::Node* r) {
    return dynamic_cast<eng::Button*>(r->childByTag(5)->childByTag(4));
  }

  // Activates the button directly, without a touch. A failed ASSERT leaves this helper but not the
  // test that called it.
  static void pressEdit(RecordListLayer* list) {
    eng::Node* edit = listButton(list, 3);
    ASSERT_NE(edit, nullptr);
    static_cast<eng::Button*>(edit)->activate();
  }

  // The list's button of this tag (Back 2, Edit 3).
  static eng::Node* listButton(eng::Node* root, int tag) {
    // Looks among the root's direct children and one level down inside menus. The kind is compared
    // too, because a child that is no button may carry the same tag.
    for (eng::Node* child : root->children()) {
      if (child->tag() == tag && std::string(child->kind()) == "button") return child;
      if (std::string(child->kind()) == "menu") {
        if (eng::Node* hit = child->childByTag(tag)) return hit;
      }
    }
    return nullptr;
  }

  // Every stored field of record k is there (or, with present false, none is).
  static void expectRecordKeys(Kind kind, int k, bool present) {
    // Asks the store for the raw key names, since reading a missing key through StoredKeys would
    // not show that it is gone.
    auto& store = eng::SettingsStore::shared();
    std::vector<std::string> names;
    if (kind == Kind::Saved) {
      names = {StoredKeys::savedGameDif(k).name,  StoredKeys::savedGameId(k).name,
               StoredKeys::savedGameDate(k).name, StoredKeys::savedGameHour(k).name,
               StoredKeys::savedGameUsedTime(k).name, StoredKeys::savedGameProgress(k).name};
      // The nine rows of a saved board each have a key of their own, so a saved game takes fifteen
      // keys and a solved puzzle five.
      for (int j = 0; j < 9; ++j) names.push_back(StoredKeys::savedGameRow(k, j).name);
    } else {
      names = {StoredKeys::passDif(k).name, StoredKeys::passId(k).name, StoredKeys::passDate(k).name,
               StoredKeys::passHour(k).name, StoredKeys::passUsedTime(k).name};
    }
    for (const std::string& name : names) EXPECT_EQ(store.contains(name), present) << name;
  }

  // Checks that number k now holds what was stored as number original. For a saved game the used
  // time is compared after capping, because reading one caps it; record 9999 was written with
  // 599947 seconds. A solved puzzle's time is compared as written.
  static void expectStoredAs(Kind kind, int k, int original) {
    if (kind == Kind::Saved) {
      const TSavedGame got = RecordLists::readSavedGame(k);
      const TSavedGame want = savedRecord(original);
      EXPECT_EQ(got.nDif, want.nDif);
      EXPECT_EQ(got.nId, want.nId);
      EXPECT_EQ(got.date, want.date);
      EXPECT_EQ(got.hour, want.hour);
      EXPECT_EQ(got.nUsedTime, std::min(want.nUsedTime, kMaxUsedTime));
      EXPECT_EQ(got.nProgress, want.nProgress);
      for (int j = 0; j < 9; ++j) EXPECT_EQ(got.rows[j], want.rows[j]);
    } else {
      const TPassRecord got = RecordLists::readPassRecord(k);
      const TPassRecord want = solvedRecord(original);
      EXPECT_EQ(got.nDif, want.nDif);
      EXPECT_EQ(got.nId, want.nId);
      EXPECT_EQ(got.date, want.date);
      EXPECT_EQ(got.hour, want.hour);
      EXPECT_EQ(got.nUsedTime, want.nUsedTime);
    }
  }

  // Counts host calls that begin with the prefix of a question and passes over the others.
  int questionsAsked() const {
    int n = 0;
    for (const std::string& c : host_->calls) n += c.rfind("Messagedd:", 0) == 0 ? 1 : 0;
    return n;
  }
};

// Twelve rows of 80 make 960 units of content in a window of 520, which holds six and a half rows.
// At the start rows 11 to 6 show in full, row 5 by half and row 4 not at all. The offset runs from
// 520 - 960 = -440 at the top to 0 at the bottom.
TEST_F(RecordListTest, TwelveRecordsShowTheHighestFirstAndScrollBetweenTheEndsWithoutBounce) {
  storeRecords(Kind::Saved, 12);
  RecordListLayer* list = open(Kind::Saved);
  const eng::Rect w = window(list);
  EXPECT_FLOAT_EQ(w.minY(), 186);
  EXPECT_FLOAT_EQ(w.size.height, 520);
  EXPECT_FLOAT_EQ(worldRect(row(list, 11)).maxY(), w.maxY());
  for (int i = 6; i <= 11; ++i) EXPECT_GE(worldRect(row(list, i)).minY(), w.minY()) << "row " << i;
  EXPECT_LT(worldRect(row(list, 5)).minY(), w.minY());
  EXPECT_GT(worldRect(row(list, 5)).maxY(), w.minY());
  EXPECT_LE(worldRect(row(list, 4)).maxY(), w.minY());

  // Dragging up reveals the lower records.
  drag({150, 300}, {150, 500});
  // The drag of 200 upwards adds to the offset: -440 + 200 = -240. Row 3 starts 240 units up in
  // the content and so lands exactly on the window's lower edge.
  EXPECT_FLOAT_EQ(list->m_pScrollView->contentOffsetY(), -240);
  EXPECT_GE(worldRect(row(list, 3)).minY(), w.minY());
  drag({150, 250}, {150, 690});
  drag({150, 250}, {150, 690});
  // The two drags of 440 would lead far past the end, but the offset stops at 0. The check after
  // another half second shows that no bounce or glide follows the release.
  EXPECT_FLOAT_EQ(list->m_pScrollView->contentOffsetY(), 0);
  EXPECT_FLOAT_EQ(worldRect(row(list, 0)).minY(), w.minY());
  step(0.5f);
  EXPECT_FLOAT_EQ(list->m_pScrollView->contentOffsetY(), 0);
  // Rows scrolled above the window are clipped away: a tap over the headers finds none of them.
  ASSERT_TRUE(worldRect(row(list, 7)).contains({150, 790}));
  tap({150, 790});
  EXPECT_EQ(questionsAsked(), 0);
  // And down again, stopping at the top end.
  for (int i = 0; i < 3; ++i) drag({150, 690}, {150, 200});
  // Three drags of 490 are more than the whole range of 440, so the offset has to stop at the top
  // end.
  EXPECT_FLOAT_EQ(list->m_pScrollView->contentOffsetY(), 520 - 960);
  step(0.5f);
  EXPECT_FLOAT_EQ(list->m_pScrollView->contentOffsetY(), 520 - 960);
  EXPECT_FLOAT_EQ(worldRect(row(list, 11)).maxY(), w.maxY());
}

// Records are counted from number 0 up to the first one without an id, whatever the counter says,
// and the counter is then corrected to that count.
TEST_F(RecordListTest, AListTrustsItsCounterOnlyAsFarAsRecordsExistFromNumberZero) {
  struct Case {
    const char* what;
    int counter;
    int records;
    // A record whose id key is missing, or -1.
    int gapAt;
    int shown;
  };
  // In the third case twelve records are stored and number 4 loses its id, so the list shows
  // numbers 0 to 3, although the records from 5 on still have their keys.
  const Case cases[] = {
      {"a counter of two million over ten records", 2000000, 10, -1, 10},
      {"a negative counter", -7, 3, -1, 3},
      {"a record missing its id", 12, 12, 4, 4},
      {"a counter lost with the records kept", 0, 6, -1, 6},
      {"a counter that is right", 5, 5, -1, 5},
  };
  int store = 0;
  for (Kind kind : {Kind::Saved, Kind::Solved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind == Kind::Saved ? "saved games: " : "solved puzzles: ") + c.what);
      // A new store file for each case, so that records left by the case before cannot be found.
      ASSERT_TRUE(eng::SettingsStore::shared().open(dataDir() + "counter-" + std::to_string(++store) + ".sqlite"));
      storeRecords(kind, c.records);
      const IntKey counter = kind == Kind::Saved ? StoredKeys::savedGameCount() : StoredKeys::passCount();
      if (c.gapAt >= 0) (kind == Kind::Saved ? StoredKeys::savedGameId(c.gapAt) : StoredKeys::passId(c.gapAt)).erase();
      // Written after the records, because storing them changes the counter as well.
      counter.write(c.counter);
      eng::Log::startCapture();
      RecordListLayer* list = open(kind);
      EXPECT_EQ(list->m_nRecordCount, c.shown);
      EXPECT_EQ(list->m_pRowLayer->children().size(), static_cast<std::size_t>(c.shown));
      if (c.shown > 0) {
        EXPECT_NE(row(list, c.shown - 1), nullptr);
      }
      EXPECT_EQ(counter.read(), c.shown) << "the real count is written back";
      int notices = 0;
      for (const std::string& line : eng::Log::captured()) notices += line.find("exist from number 0") != std::string::npos;
      // One notice when the counter had to be corrected, none when it was right.
      EXPECT_EQ(notices, c.counter == c.shown ? 0 : 1);
      list->removeFromParent(true);
      // The record operations count the same way: a new record goes right after the last real one.
      const int added = kind == Kind::Saved ? RecordLists::saveGame(savedRecord(50)) : RecordLists::addPassRecord(solvedRecord(50));
      // In the case with the gap the new record gets number 4, the place of the one that lost its
      // id.
      EXPECT_EQ(added, c.shown);
    }
  }
}

TEST_F(RecordListTest, DeleteButtonsOfRowsScrolledOutOfTheWindowDeleteNothing) {
  storeRecords(Kind::Saved, 12);
  RecordListLayer* list = open(Kind::Saved);
  pressEdit(list);
  // Row 0 lies below the window until the list is dragged up.
  eng::Node* clipped = row(list, 0);
  // activate() goes round the touch clipping, so the refusal has to come from the delete handler
  // itself. With twelve rows the list opens at offset -440, where row 0 is out of sight.
  deleteButton(clipped)->activate();
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 12);
  EXPECT_EQ(row(list, 0), clipped);
  EXPECT_TRUE(logged("_DeleteCallBack: row 0 is scrolled out of view"));
  // At offset 0 row 0 lies at the bottom of the window, and the same button now deletes. Number 0
  // then holds what was record 1.
  list->m_pScrollView->setContentOffsetY(0);
  deleteButton(clipped)->activate();
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 11);
  expectStoredAs(Kind::Saved, 0, 1);
}

// Three rows need 240 of the 520 units, so the space left over lies below them: row 0 ends at 706
// - 240 = 466, and dragging moves nothing.
TEST_F(RecordListTest, ThreeRecordsHangFromTheTopOfTheWindowAndDoNotScroll) {
  storeRecords(Kind::Solved, 3);
  RecordListLayer* list = open(Kind::Solved);
  const eng::Rect w = window(list);
  EXPECT_FLOAT_EQ(worldRect(row(list, 2)).maxY(), w.maxY());
  EXPECT_FLOAT_EQ(worldRect(row(list, 1)).maxY(), w.maxY() - 80);
  EXPECT_FLOAT_EQ(worldRect(row(list, 0)).minY(), w.maxY() - 240);
  drag({150, 300}, {150, 450});
  EXPECT_FLOAT_EQ(worldRect(row(list, 2)).maxY(), w.maxY());
}

// On a screen wider than 640 design units (a 3:4 tablet: 720 units), the column headers stand over
// their columns: the rows place the level, time spent and date at 95, 250 and 440 times W / 640.
class RecordListOnATabletTest : public RecordListTest {
 protected:
  // The pixel size has to be set in the constructor, before SetUp builds the screen from it.
  RecordListOnATabletTest() {
    pixelWidth_ = 1536;
    pixelHeight_ = 2048;
  }
};

TEST_F(RecordListOnATabletTest, ColumnHeadersStandOverTheirColumns) {
  storeRecords(Kind::Saved, 1);
  RecordListLayer* list = open(Kind::Saved);
  const float sx = eng::Engine::get().windowSize().width / 640;
  // At a scale of 1 a header placed without scaling would pass too. Here 720 / 640 gives 1.125, so
  // the level column belongs at 106.875 and not at 95.
  ASSERT_GT(sx, 1.0f);
  // The headers are found by their text, two levels below the list. The count check matters
  // because the map's [] would quietly add a missing header with x 0.
  std::map<std::string, float> headerX;
  for (eng::Node* panelChild : list->children()) {
    for (eng::Node* child : panelChild->children()) {
      if (auto* label = dynamic_cast<eng::TextNode*>(child)) headerX[label->text()] = worldRect(label).midX();
    }
  }
  ASSERT_EQ(headerX.count("级别"), 1u);
  EXPECT_NEAR(headerX["级别"], 95 * sx, 0.01);
  EXPECT_NEAR(headerX["耗时"], 275 * sx, 0.01);
  EXPECT_NEAR(headerX["时间"], 440 * sx, 0.01);
  EXPECT_NEAR(worldRect(row(list, 0)->children().front()).midX(), 95 * sx, 0.01);
}

TEST_F(RecordListTest, RowsShowLevelTimeProgressDateAndHourWithTwoMinuteDigits) {
  struct Case {
    Kind kind;
    int dif;
    int seconds;
    int progress;
    const char* storedHour;
    std::vector<std::string> texts;
  };
  // Records keep the time of day as they always wrote it, minutes without a leading zero.
  const Case cases[] = {
      {Kind::Saved, 0, 3599, 47, "23:59", {"入门级", "59:59", "47%", "2024/12/31", "23:59"}},
      {Kind::Saved, 4, 3600, 100, "15:1", {"疯狂级", "01:00:00", "100%", "2024/12/31", "15:01"}},
      {Kind::Saved, 2, 0, 0, "0:0", {"困难级", "00:00", "0%", "2024/12/31", "0:00"}},
      {Kind::Solved, 1, 3599, 0, "9:05", {"进阶级", "59:59", "2024/12/31", "9:05"}},
      {Kind::Solved, 3, 7384, 0, "15:1", {"专家级", "02:03:04", "2024/12/31", "15:01"}},
      {Kind::Solved, 9, 61, 0, "", {"", "01:01", "2024/12/31", ""}},
      {Kind::Solved, 0, 61, 0, "noon", {"入门级", "01:01", "2024/12/31", "noon"}},
  };
  // Hours appear from 3600 seconds on: 3599 is "59:59", 3600 is "01:00:00", and 7384 = 2 * 3600 +
  // 3 * 60 + 4 is "02:03:04". Level 9 is outside the five levels and gets an empty name. An hour
  // text that is empty or has no colon is shown as it stands.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.texts[1]) + " " + c.storedHour);
    // Leaves the new record as number 0, the number the checks below read.
    clearRecords();
    if (c.kind == Kind::Saved) {
      RecordLists::saveGame(TSavedGame{c.dif, 1, "2024/12/31", c.storedHour, c.seconds, c.progress, {}, "", ""});
    } else {
      RecordLists::addPassRecord(TPassRecord{c.dif, 1, "2024/12/31", c.storedHour, c.seconds});
    }
    RecordListLayer* list = open(c.kind);
    EXPECT_EQ(rowTexts(row(list, 0)), c.texts);
    // The leading zero is added for display alone: "15:1" shows as "15:01", but the store keeps
    // "15:1".
    EXPECT_EQ(c.kind == Kind::Saved ? StoredKeys::savedGameHour(0).read() : StoredKeys::passHour(0).read(),
              c.storedHour)
        << "the stored text stays as it was";
    list->removeFromParent();
    step(1.0f / 60);
  }
}

TEST_F(RecordListTest, DeletingARecordClosesTheGapInTheStoreAndOnScreen) {
  struct Case {
    Kind kind;
    int n;
    int k;
  };
  const Case cases[] = {{Kind::Saved, 3, 2}, {Kind::Saved, 3, 0}, {Kind::Saved, 5, 2}, {Kind::Saved, 1, 0},
                        {Kind::Solved, 3, 2}, {Kind::Solved, 3, 0}, {Kind::Solved, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind == Kind::Saved ? "saved" : "solved") + ": delete " + std::to_string(c.k) +
                 " of " + std::to_string(c.n));
    clearRecords();
    storeRecords(c.kind, c.n);
    RecordListLayer* list = open(c.kind);
    pressEdit(list);
    // The nodes and heights from before the deletion, to tell afterwards which row moved and that
    // rows were kept instead of being built again.
    std::vector<eng::Node*> nodes;
    std::vector<float> ys;
    for (int i = 0; i < c.n; ++i) {
      nodes.push_back(row(list, i));
      ys.push_back(row(list, i)->position().y);
    }
    deleteButton(row(list, c.k))->activate();

    const int left = c.n - 1;
    EXPECT_EQ(c.kind == Kind::Saved ? StoredKeys::savedGameCount().read() : StoredKeys::passCount().read(), left);
    EXPECT_EQ(list->m_nRecordCount, left);
    for (int j = 0; j < left; ++j) {
      // Records above the deleted number move down by one. With number 2 of 5 deleted, numbers 0
      // and 1 stay, 2 holds the old 3 and 3 the old 4.
      const int original = j < c.k ? j : j + 1;
      SCOPED_TRACE("record " + std::to_string(j));
      expectStoredAs(c.kind, j, original);
      expectRecordKeys(c.kind, j, true);
      ASSERT_EQ(row(list, j), nodes[original]);
      // The list hangs from its top, so the rows with lower numbers, which lie below the deleted
      // one, move up by 80. The rows above it keep their place and change their number.
      EXPECT_FLOAT_EQ(row(list, j)->position().y, original < c.k ? ys[original] + 80 : ys[original]);
      EXPECT_TRUE(deleteButton(row(list, j))->visible());
    }
    // After the move the highest number is the one left over, and its keys must be gone, or a
    // later count from number 0 would find one record too many.
    expectRecordKeys(c.kind, left, false);
    EXPECT_EQ(list->m_pRowLayer->children().size(), static_cast<std::size_t>(left));
    EXPECT_EQ(nodes[c.k]->parent(), nullptr);
    list->removeFromParent();
    step(1.0f / 60);
  }
}

TEST_F(RecordListTest, TenThousandRecordsOpenScrollToTheEndAndLoseOneInTheMiddleKeepingTheRest) {
  constexpr int kMany = 10000;
  constexpr int kMiddle = kMany / 2;
  for (Kind kind : {Kind::Saved, Kind::Solved}) {
    SCOPED_TRACE(kind == Kind::Saved ? "saved" : "solved");
    ASSERT_TRUE(eng::SettingsStore::shared().open(dataDir() + (kind == Kind::Saved ? "many-saved.sqlite" : "many-solved.sqlite")));
    {
      // The batch spans the writes of all the records and ends with this block, before the list
      // reads them.
      eng::SettingsStore::Batch batch;
      storeRecords(kind, kMany);
    }
    RecordListLayer* list = open(kind);
    ASSERT_EQ(list->m_nRecordCount, kMany);
    // Rows near the window only, each showing its own record where the whole list would have it.
    auto expectRowsShown = [&](int deletedAt) {
      const std::size_t built = list->m_pRowLayer->children().size();
      EXPECT_GT(built, 0u);
      // A window of 520 can touch at most eight rows of 80, for example a quarter of one, six
      // whole ones and a quarter of another. Beyond those eight, kRowMargin rows are allowed on
      // each side.
      EXPECT_LE(built, 7u + 2 * RecordListLayer::kRowMargin + 1);
      // The content keeps its height after the deletion, so the free row ends up at the bottom and
      // row j stands at 80 * (j + 1). The rows from the gap upwards stood there already; the ones
      // below it have moved up.
      const int shift = deletedAt >= 0 ? 1 : 0;
      for (eng::Node* r : list->m_pRowLayer->children()) {
        const int j = r->tag();
        const int original = deletedAt >= 0 && j >= deletedAt ? j + 1 : j;
        SCOPED_TRACE("row " + std::to_string(j));
        EXPECT_EQ(rowTexts(r), expectedTexts(kind, original));
        EXPECT_FLOAT_EQ(r->position().y, 80.0f * static_cast<float>(j + shift));
        EXPECT_EQ(deleteButton(r)->visible(), list->m_bEditing);
      }
    };
    ASSERT_NE(row(list, kMany - 1), nullptr) << "the highest record shows first";
    EXPECT_FLOAT_EQ(worldRect(row(list, kMany - 1)).maxY(), window(list).maxY());
    expectRowsShown(-1);
    pressEdit(list);

    // To the end: record 0 at the bottom of the window, built as it comes into view, in edit mode.
    list->m_pScrollView->setContentOffsetY(0);
    // Rows are built and dropped as frames run, so a changed offset needs a frame before the rows
    // can be looked up.
    step(1.0f / 60);
    ASSERT_NE(row(list, 0), nullptr);
    EXPECT_FLOAT_EQ(worldRect(row(list, 0)).minY(), window(list).minY());
    EXPECT_EQ(row(list, kMany - 1), nullptr) << "rows scrolled far away are not kept";
    expectRowsShown(-1);

    // Back up to the middle, and delete it.
    list->m_pScrollView->setContentOffsetY(RecordListLayer::kWindowHeight / 2 - 80.0f * kMiddle - 40);
    step(1.0f / 60);
    ASSERT_NE(row(list, kMiddle), nullptr);
    deleteButton(row(list, kMiddle))->activate();
    step(1.0f / 60);
    EXPECT_EQ(list->m_nRecordCount, kMany - 1);
    EXPECT_EQ(kind == Kind::Saved ? StoredKeys::savedGameCount().read() : StoredKeys::passCount().read(), kMany - 1);
    expectRowsShown(kMiddle);
    // Compares every field at both ends and around the gap; number 5000 now has to hold what was
    // record 5001.
    for (int k : {0, kMiddle - 1, kMiddle, kMiddle + 1, kMany - 2}) {
      SCOPED_TRACE("record " + std::to_string(k));
      expectStoredAs(kind, k, k < kMiddle ? k : k + 1);
      expectRecordKeys(kind, k, true);
    }
    expectRecordKeys(kind, kMany - 1, false);
    // Every record keeps its place: the ids run on without the one deleted.
    for (int k = 0; k < kMany - 1; ++k) {
      const int id = kind == Kind::Saved ? StoredKeys::savedGameId(k).read() : StoredKeys::passId(k).read();
      const int original = k < kMiddle ? k : k + 1;
      // Just the id is compared for the full run, as it names the record. ASSERT stops at the
      // first wrong one, where EXPECT could report thousands.
      ASSERT_EQ(id, (kind == Kind::Saved ? 100 : 200) + original) << "record " << k;
    }
    // Back to the top: the highest remaining record sits one row above the content's top row.
    list->m_pScrollView->setContentOffsetY(RecordListLayer::kWindowHeight - 80.0f * kMany);
    step(1.0f / 60);
    ASSERT_NE(row(list, kMany - 2), nullptr);
    EXPECT_FLOAT_EQ(worldRect(row(list, kMany - 2)).maxY(), window(list).maxY());
    expectRowsShown(kMiddle);
    list->removeFromParent();
    step(1.0f / 60);
  }
}

TEST_F(RecordListTest, ReopeningAfterADeletionShowsEachRemainingRecordWithItsOwnFields) {
  for (Kind kind : {Kind::Saved, Kind::Solved}) {
    SCOPED_TRACE(kind == Kind::Saved ? "saved" : "solved");
    storeRecords(kind, 4);
    RecordListLayer* list = open(kind);
    pressEdit(list);
    deleteButton(row(list, 1))->activate();
    // The second deletion uses the new numbering: once record 1 is gone, number 2 is the former
    // record 3. That leaves the former records 0 and 2.
    deleteButton(row(list, 2))->activate();
    list->_GoBackCallBack(listButton(list, 2));
    step(1.0f / 60);
    RecordListLayer* again = open(kind);
    ASSERT_EQ(again->m_nRecordCount, 2);
    EXPECT_EQ(rowTexts(row(again, 0)), expectedTexts(kind, 0));
    EXPECT_EQ(rowTexts(row(again, 1)), expectedTexts(kind, 2));
    // Edit mode belongs to the list that was closed, so a new list opens with its delete buttons
    // hidden.
    EXPECT_FALSE(deleteButton(row(again, 0))->visible());
    again->removeFromParent();
    step(1.0f / 60);
  }
}

TEST_F(RecordListTest, ATapAsksAboutTheRowUnderTheReleaseAndAnUpwardDragNeverAsks) {
  struct Case {
    const char* what;
    eng::Point2 from;
    eng::Point2 to;
    int asked;  // the record asked about, or -1
    bool tap;   // counted as a tap, which logs the language whether or not it finds a row
  };
  // Three rows hang from the top: row 2 spans 626..706, row 1 546..626, row 0 466..546.
  const Case cases[] = {
      {"tap", {150, 586}, {150, 586}, 1, true},
      {"20 up", {150, 560}, {150, 580}, -1, false},
      {"15 up", {150, 560}, {150, 575}, 1, true},
      {"20 down", {150, 560}, {150, 540}, 0, true},
      {"below the rows", {150, 300}, {150, 300}, -1, true},
      {"over the title", {150, 800}, {150, 800}, -1, true},
  };
  for (Kind kind : {Kind::Saved, Kind::Solved}) {
    clearRecords();
    storeRecords(kind, 3);
    RecordListLayer* list = open(kind);
    // The row under the release decides, not the one first touched: from 560 down to 540 the
    // finger leaves row 1 and asks about row 0. Upwards the limit lies between 15 and 20 units,
    // beyond which the touch is a drag and asks nothing.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind == Kind::Saved ? "saved: " : "solved: ") + c.what);
      host_->calls.clear();
      StoredKeys::dialogId().write(0);
      // Cleared so that an index left by the case before cannot pass for this one.
      list->m_nChosenIndex = -1;
      eng::Log::startCapture();
      if (c.from == c.to) {
        tap(c.from);
      } else {
        drag(c.from, c.to);
      }
      EXPECT_EQ(logged("language is zh"), c.tap);
      if (c.asked < 0) {
        EXPECT_EQ(questionsAsked(), 0);
        EXPECT_EQ(StoredKeys::dialogId().read(), 0);
        continue;
      }
      // Compares the whole list of calls, so a question asked twice would fail.
      EXPECT_EQ(host_->calls, std::vector<std::string>{kind == Kind::Saved ? kLoadQuestion : kReplayQuestion});
      // The stored number tells the later answer which question it belongs to: 1 loads a saved
      // game, 2 replays a solved puzzle.
      EXPECT_EQ(StoredKeys::dialogId().read(), kind == Kind::Saved ? 1 : 2);
      EXPECT_EQ(list->m_nChosenIndex, c.asked);
    }
    list->removeFromParent();
    step(1.0f / 60);
  }
}

TEST_F(RecordListTest, PressHighlightsTheRowOnlyWhileTheFingerIsDown) {
  storeRecords(Kind::Saved, 3);
  RecordListLayer* list = open(Kind::Saved);
  // Three rows hang from the top, so 586 lies in row 1. The release at 700 is over row 2, and
  // still the highlight must leave the row that was pressed.
  eng::InputRouter::shared().touchBegan(0, {150, 586});
  EXPECT_TRUE(row(list, 1)->childByTag(1)->visible());
  EXPECT_FALSE(row(list, 2)->childByTag(1)->visible());
  EXPECT_EQ(list->m_nPressedIndex, 1);
  eng::InputRouter::shared().touchEnded(0, {150, 700});
  EXPECT_FALSE(row(list, 1)->childByTag(1)->visible());
  EXPECT_EQ(list->m_nPressedIndex, -1);
}

TEST_F(RecordListTest, DeleteButtonAreaTakesTapsOutsideEditModeWithoutAsking) {
  storeRecords(Kind::Saved, 3);
  RecordListLayer* list = open(Kind::Saved);
  eng::Button* button = deleteButton(row(list, 1));
  ASSERT_FALSE(button->visible());
  // The button is hidden but still takes the touch. Otherwise the tap would fall through to row 1
  // and ask about loading it.
  tap(centreOf(button));
  EXPECT_EQ(questionsAsked(), 0);
  EXPECT_TRUE(logged("is touch btn pBtnDelete"));
  EXPECT_EQ(StoredKeys::savedGameCount().read(), 3);
}

TEST_F(RecordListTest, EditSwitchesTheDeleteButtonsAndItsLabelBackAndForth) {
  storeRecords(Kind::Solved, 4);
  RecordListLayer* list = open(Kind::Solved);
  eng::Node* edit = listButton(list, 3);
  // Edit works as a switch, and the last of the three presses leaves edit mode on, as the tap
  // after the loop needs.
  for (bool editing : {true, false, true}) {
    SCOPED_TRACE(editing);
    pressEdit(list);
    // Two labels take turns: the button's own child 0 outside edit mode and the completed label
    // within it.
    EXPECT_EQ(edit->childByTag(0)->visible(), !editing);
    EXPECT_EQ(list->m_pCompletedLabel->visible(), editing);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(deleteButton(row(list, i))->visible(), editing) << "row " << i;
  }
  // In edit mode a tap on a delete button deletes its record.
  tap(centreOf(deleteButton(row(list, 3))));
  EXPECT_EQ(StoredKeys::passCount().read(), 3);
  EXPECT_EQ(questionsAsked(), 0);
}

TEST_F(RecordListTest, ConfirmedLoadReplacesTheBoardsGameAndClosesTheList) {
  GameScene* board = dealBoard(0);
  RecordLists::saveGame(TSavedGame{1, 2, "2024/1/1", "1:1", 10, 0, {}, "", ""});
  RecordLists::saveGame(TSavedGame{3, 5, "2024/1/2", "2:2", 20, 0, {}, "", ""});
  // Opens the saved games over the board. The step after it gives the list time to settle before
  // the tap relies on row positions.
  board->readNotEndGame();
  step(0.6f);
  // Two rows hang from the top: record 1 above record 0.
  tap({150, 666});
  ASSERT_EQ(StoredKeys::dialogId().read(), 1);
  // Gives the host's confirming answer, which acts on the stored question number 1. Record 1 was
  // tapped, so the board must take its level 3, puzzle 5 and 20 used seconds.
  goTobackMessage();
  EXPECT_EQ(board->m_nGameDif, 3);
  expectShowsPuzzle(board, 5);
  EXPECT_EQ(board->m_nUsedTime, 20);
  EXPECT_EQ(GameLoadNoEnd::getInstance(), nullptr);
}

TEST_F(RecordListTest, ConfirmedReplayHandsTheRecordNumberNotThePuzzleIdToTheMenu) {
  // Numbers and ids run in opposite directions: record 3 has puzzle id 5. Passing the id on in
  // place of the number would ask for record 5, which does not exist.
  for (int i = 0; i < 5; ++i) RecordLists::addPassRecord(TPassRecord{i % 5, 8 - i, "2024/1/1", "1:1", 10});
  RecordListLayer* list = open(Kind::Solved);
  // Sets the choice and asks the question directly, in place of a tap on the row.
  list->m_nChosenIndex = 3;
  DialogQuestions::ask(2);
  goTobackMessage();
  GameScene* board = GameScene::getInstance();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->m_nGameDif, 3);
  expectShowsPuzzle(board, 5);
  EXPECT_EQ(GamePassShow::getInstance(), nullptr);
  EXPECT_EQ(list->parent(), nullptr);
}

// getInstance() must give null once an unused list has been freed; a pointer left behind would
// make later code use a dead list.
TEST_F(RecordListTest, AListDroppedBeforeReachingTheStageLeavesNoInstanceBehind) {
  ASSERT_NE(GameLoadNoEnd::createLayer(), nullptr);
  ASSERT_NE(GamePassShow::createLayer(), nullptr);
  step(1.0f / 60);  // the frame's release pool frees the lists nobody took
  EXPECT_EQ(GameLoadNoEnd::getInstance(), nullptr);
  EXPECT_EQ(GamePassShow::getInstance(), nullptr);
}

TEST_F(RecordListTest, BackClosesTheListAndWakesWhatItCovered) {
  {
    SCOPED_TRACE("saved games over the board");
    GameScene* board = dealBoard(0);
    board->readNotEndGame();
    step(0.6f);
    // The top bar's child 53 shows while the list covers the board, and Back has to hide it again.
    EXPECT_TRUE(board->m_pTopBar->childByTag(53)->visible());
    GameLoadNoEnd* list = GameLoadNoEnd::getInstance();
    list->_GoBackCallBack(listButton(list, 2));
    EXPECT_EQ(GameLoadNoEnd::getInstance(), nullptr);
    EXPECT_EQ(list->parent(), nullptr);
    EXPECT_FALSE(board->m_pTopBar->childByTag(53)->visible());
    // Takes the board away so that the second part has just the menu beneath its list.
    board->removeFromParent();
    step(1.0f / 60);
  }
  {
    SCOPED_TRACE("solved puzzles over the menu");
    RecordListLayer* list = open(Kind::Solved);
    // Disabled by hand because open() adds the list without the menu's records button, which would
    // have done it. Without this line the last check would pass even if Back enabled nothing.
    menuButtons()->setEnabled(false);
    list->_GoBackCallBack(listButton(list, 2));
    EXPECT_EQ(GamePassShow::getInstance(), nullptr);
    EXPECT_TRUE(menuButtons()->enabled());
  }
}

}  // namespace
