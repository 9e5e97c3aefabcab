// The questions the game asks the player through the host, in both languages, by dialog id.
#pragma once

#include <string>

// One table for every confirmation: the id stored under "witchMessage" and the question asked.
class DialogQuestions {
 public:
  // The question of dialog id 1..11 in the current language (tools::getLanguage); null for any
  // other id.
  static const char* text(int dialogId);
  // Stores dialogId as the dialog to route the answer to and asks the host its question; an id
  // outside 1..11 only logs.
  static void ask(int dialogId);
  // As ask, with detail (a reason, in the words of the puzzle reader) after the question's text.
  static void askWith(int dialogId, const std::string& detail);
};
