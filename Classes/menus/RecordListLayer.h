// The one design both record lists share: scrolling rows, tap or drag, edit mode and deletion.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Pane.h"
#include "engine/core/Touch.h"

namespace eng {
class ScrollPane;
class TextNode;
class TouchListener;
}  // namespace eng

// A full-screen list of stored records, one 80-unit row per record, row 0 at the bottom of the
// content and the highest record at the top. A tap on a row asks the host whether to act on that
// record; Edit shows a delete button on every row. Subclasses say which records, what a row shows
// and what Back and a confirmed choice do.
class RecordListLayer : public eng::Pane {
 public:
  // Height of one row in design units.
  static constexpr float kRowHeight = 80;
  // Height of the scrolling window in design units.
  static constexpr float kWindowHeight = 520;
  // A release more than this many units above the press is a drag, never a tap.
  static constexpr float kDragThreshold = 15;
  // Rows built beyond each edge of the window, so a scroll of a few rows finds them ready.
  static constexpr int kRowMargin = 8;

  bool init() override;
  void onEnterStage() override;
  void onLeaveStage() override;

  // Touch began: remembers the press and highlights the row under it; always claims the touch.
  bool onTouchBegan(const eng::Touch& touch);
  // Touch moved: the scroll pane does the scrolling.
  void onTouchMoved(const eng::Touch& touch);
  // Touch ended: a tap on a row (not on its delete button) asks the host about that record.
  void onTouchEnded(const eng::Touch& touch);

  // Shows the list whole and centred in the window as it is now, at one uniform scale, the list
  // itself staying at the window's origin (where the board slides it in to).
  void fitToWindow();

  // Back (tag 2) closes the list; Edit (tag 3) switches edit mode. Other tags do nothing.
  void _GoBackCallBack(eng::Node* sender);
  // Deletes the record of the row that holds the pressed delete button, in the store (one batch)
  // and on screen; a sender outside a row, or on a row scrolled out of the window, only logs.
  void _DeleteCallBack(eng::Node* sender);
  // The player confirmed the choice asked about last: acts on the chosen record and closes the list.
  void _DialogCallBack();

  // Builds and returns the row node of record index (not yet added to the list).
  virtual eng::Node* createSaveShow(int index) = 0;

  // The level's name for a row; "" for a level outside 0..4.
  static std::string levelName(int level);
  // Seconds as "mm:ss" below an hour, "hh:mm:ss" from an hour on.
  static std::string formatSeconds(int seconds);
  // A stored time of day "hour:minute" (minutes kept without a leading zero) as shown, with two
  // minute digits ("15:1" shows "15:01"); a text that is not two numbers around a colon as it is.
  static std::string displayHour(const std::string& stored);

  // The scroll content holding the rows (tag = record number): those in the window and
  // kRowMargin more on each side, built as the list scrolls; the content is as tall as all rows.
  eng::Node* m_pRowLayer{};
  // The 520-unit window the rows scroll in.
  eng::ScrollPane* m_pScrollView{};
  // Where the current touch began, in world coordinates.
  eng::Point2 m_ptTouchBegin{};
  // The Edit button's "Completed" text, shown only in edit mode.
  eng::TextNode* m_pCompletedLabel{};
  // Rows shown: the stored count at build time, one less after each deletion.
  int m_nRecordCount{};
  // The record tapped last, acted on when the player confirms.
  int m_nChosenIndex{};
  // The row highlighted under the finger, -1 for none.
  int m_nPressedIndex{-1};
  // Listener B: sees every touch before the scroll pane and the buttons take it.
  eng::TouchListener* m_pTouchListener{};
  // Rows deleted since the list opened: each leaves the rows one row higher than their numbers.
  int m_nDeletedRows{};
  // Edit mode: the delete buttons of the rows shown, and of rows built later, are visible.
  bool m_bEditing{};

 protected:
  // Sets or clears the subclass's live instance.
  virtual void setLive(bool live) = 0;
  // Loads what the list's art needs before anything is built (default: nothing).
  virtual void prepareArt() {}
  // Adds a title over the background (default: none).
  virtual void addTitle() {}
  // The y of the Back and Edit buttons as a fraction of the window height.
  virtual float buttonsY() const = 0;
  // The number of stored records.
  virtual int storedCount() const = 0;
  // The log format that reports the number of records read at build time (one %d).
  virtual const char* countLogFormat() const = 0;
  // The log format of a touch began (two %f).
  virtual const char* touchLogFormat() const = 0;
  // Removes record k from the store, later records moving down by one, in one batch.
  virtual void removeStoredRecord(int k) = 0;
  // The dialog id of a tapped row (its question is DialogQuestions' text of that id).
  virtual int choiceDialogId() const = 0;
  // What Back does before the list closes.
  virtual void goBack() = 0;
  // What a confirmed choice of record index does before the list closes.
  virtual void confirmChoice(int index) = 0;

  // A row node of W x 80 with its hidden press highlight.
  static eng::Node* makeRow();
  // A label of the list's colour added to a row at (x, y).
  static eng::TextNode* addRowText(eng::Node* row, const std::string& text, float size, float x, float y);
  // The hidden delete button, placed from the row's date label, in its own menu (tag 5).
  void addDeleteButton(eng::Node* row, eng::TextNode* dateLabel);
  // Removes the list at once.
  void closeList();

 private:
  // Builds the rows that come into view (plus the margin), drops those far out of it and puts each
  // where its number and the deletions say.
  void showRowsInView();
  // The first row (0 upwards) whose rectangle holds the world point inside the scrolling window, or -1.
  int rowAt(eng::Point2 world) const;
  eng::TouchListener* makeListener(bool swallow, int owner);

  eng::TouchListener* m_pSwallowListener{};
  // The area the list was laid out in, and where its content is moved to centre it in the window.
  eng::Extent m_layoutArea{};
  eng::Point2 m_ptColumnOffset{};
  // Which listener is handling the current touch (0 none, 1 the swallowing one, 2 listener B): a
  // touch both see is handled once.
  int m_nTouchOwner{};
};
