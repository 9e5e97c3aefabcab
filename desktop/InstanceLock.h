// One copy of the game per data folder: a lock held on a file in it for as long as the game runs.
#pragma once

#include <sys/types.h>

#include <string>

// An flock on the file "running.lock" in a data folder, which also holds the holder's process id.
// The kernel drops the lock when the process ends, however it ends.
class InstanceLock {
 public:
  enum class Result { Held, Busy, Failed };

  InstanceLock() = default;
  // Releases the lock.
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of folder (ending with a separator) without waiting: Held, Busy when another
  // process holds it, Failed (with the reason in error) when the file cannot be made or locked.
  Result acquire(const std::string& folder, std::string* error);
  // The process id the holder wrote into the file, or 0 when it cannot be read.
  static pid_t holder(const std::string& folder);

 private:
  int fd_ = -1;
};
