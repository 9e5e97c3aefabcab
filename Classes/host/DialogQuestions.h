// The questions the game asks the player through the host, in both languages, by dialog id.
#pragma once

// One table for every confirmation: the id stored under "witchMessage" and the question asked.
class DialogQuestions {
 public:
  // The question of dialog id 1..8 in the current language (tools::getLanguage); null for any
  // other id.
  static const char* text(int dialogId);
  // Stores dialogId as the dialog to route the answer to and asks the host its question; an id
  // outside 1..8 only logs.
  static void ask(int dialogId);
};
