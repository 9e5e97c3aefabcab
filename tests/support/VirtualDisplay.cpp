// Xvfb started for one test, told to report the display it took through a pipe.
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Forks Xvfb with the write end of a pipe and reads the number of the display it took back from
// the other end; DISPLAY is changed only once that number has arrived, and the destructor stops
// and reaps the server.
VirtualDisplay::VirtualDisplay() {
  int report[2];
  if (pipe(report) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    // The server's chatter is no test's output.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    const std::string fd = std::to_string(report[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, read meets end of file as soon as Xvfb dies or fails to
  // start, instead of the poll waiting out its time.
  close(report[1]);
  std::string number;
  pollfd ready{report[0], POLLIN, 0};
  // Each byte may take up to ten seconds to come; the bytes '9', '9' and a newline give "99".
  char c = 0;
  while (server_ > 0 && poll(&ready, 1, 10000) > 0 && read(report[0], &c, 1) == 1 && c != '\n') number += c;
  close(report[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  if (const char* display = std::getenv("DISPLAY")) {
    hadDisplay_ = true;
    savedDisplay_ = display;
  }
  setenv("DISPLAY", name_.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
  if (hadDisplay_) {
    setenv("DISPLAY", savedDisplay_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}
