// The list of saved unfinished games.
#pragma once

#include "app/ScreenInstance.h"
#include "menus/RecordListLayer.h"

namespace eng {
class Node;
}

// The saved-games list, opened from the board's settings panel. Its confirmed choice (dialog 1,
// answered through the inherited _DialogCallBack) loads the record on the board and closes the list.
class GameLoadNoEnd : public RecordListLayer {
 public:
  // A new list of the stored saved games, built and autoreleased; null when building fails.
  [[nodiscard]] static GameLoadNoEnd* create();
  // The same as create(); what the board calls.
  [[nodiscard]] static GameLoadNoEnd* createLayer();
  // The open list, or null.
  static GameLoadNoEnd* getInstance();

  // The row of saved game index: level, time spent, progress, date and hour of saving.
  eng::Node* createSaveShow(int index) override;

 protected:
  void setLive(bool live) override;
  float buttonsY() const override { return 0.92f; }
  int storedCount() const override;
  const char* countLogFormat() const override { return "nSaveCount is %d"; }
  const char* touchLogFormat() const override { return "touchfirst is go,x is %f,y is %f"; }
  void removeStoredRecord(int k) override;
  int choiceDialogId() const override { return 1; }
  void goBack() override;
  void confirmChoice(int index) override;

 private:
  // The instance pointer: set when the list is built, cleared when it leaves the stage or dies.
  ScreenInstance<GameLoadNoEnd> m_instance{this};
};
