// A virtual X server of the test's own, for tests that open real windows in the test process.
#pragma once

#include <string>
#include <sys/types.h>

// Starts Xvfb on a free display and points DISPLAY at it for as long as it lives; the server is
// stopped and DISPLAY put back when it goes. name() is "" when Xvfb could not be started.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or "" when there is no server.
  const std::string& name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
  std::string savedDisplay_;
  bool hadDisplay_ = false;
};
