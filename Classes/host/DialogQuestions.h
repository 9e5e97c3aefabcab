// The questions the game asks the player through the host, in both languages, by dialog id.
#pragma once

#include <string>

// One table for every confirmation: the id stored under "witchMessage" and the question asked.
// The question on screen is also kept in memory, and that is what an answer goes to: the stored id
// can fail to be written (a full disk) or be written by another copy of the game.
class DialogQuestions {
 public:
  // The question of dialog id 1..11 in the current language (tools::getLanguage); null for any
  // other id.
  static const char* text(int dialogId);
  // Makes dialogId the question an answer goes to, stores it under "witchMessage" and asks the host
  // its question; an id outside 1..11 only logs.
  static void ask(int dialogId);
  // As ask, with detail (a reason, in the words of the puzzle reader) after the question's text.
  static void askWith(int dialogId, const std::string& detail);
  // The id of the question asked last in this run, or 0 when none was asked.
  static int pending();

 private:
  static int pending_;
};
