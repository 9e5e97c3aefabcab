// The list of solved puzzles.
#pragma once

#include "app/ScreenInstance.h"
#include "menus/RecordListLayer.h"

namespace eng {
class Node;
}

// The solved-puzzles list, opened from the main menu. Its confirmed choice (dialog 2, answered
// through the inherited _DialogCallBack) hands the record to the main menu for a replay and closes
// the list.
class GamePassShow : public RecordListLayer {
 public:
  // A new list of the stored solved puzzles, built and autoreleased; null when building fails.
  [[nodiscard]] static GamePassShow* create();
  // The same as create(); what the main menu calls.
  [[nodiscard]] static GamePassShow* createLayer();
  // The open list, or null.
  static GamePassShow* getInstance();

  // The row of solved record index: level, time taken, date and hour of solving.
  eng::Node* createSaveShow(int index) override;

 protected:
  void setLive(bool live) override;
  void prepareArt() override;
  void addTitle() override;
  float buttonsY() const override { return 0.89f; }
  int storedCount() const override;
  const char* countLogFormat() const override { return "nPassCount is %d"; }
  const char* touchLogFormat() const override { return "touch is go,x is %f,y is %f"; }
  void removeStoredRecord(int k) override;
  int choiceDialogId() const override { return 2; }
  void goBack() override;
  void confirmChoice(int index) override;

 private:
  // The instance pointer: set when the list is built, cleared when it leaves the stage or dies.
  ScreenInstance<GamePassShow> m_instance{this};
};
