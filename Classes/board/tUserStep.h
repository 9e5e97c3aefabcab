// One recorded change of a player digit, as the undo history keeps it.
#pragma once

// A change of one cell's player digit: where, the digit after and before it, and whether it was a
// write (true) or an erase (false). isWrite is kept for the record; replaying does not use it.
struct tUserStep {
  int x;
  int y;
  int newNum;
  int oldNum;
  bool isWrite;
};
