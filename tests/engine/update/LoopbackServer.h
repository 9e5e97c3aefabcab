// A python3 HTTP server on 127.0.0.1 for the updater's tests and benchmark, started and stopped here.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// Runs one server process: either tests/engine/update/update_server.py (with its failure options)
// or python3 -m http.server. The port is the one the server reports, so runs never collide.
class LoopbackServer {
 public:
  LoopbackServer() = default;
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() { stop(); }

  // Starts update_server.py serving root, with extra arguments; true once it listens (10 s at most).
  bool startScripted(const std::string& script, const std::string& root, const std::string& log,
                     const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"python3", "-u", script, "--root", root, "--log", log};
    args.insert(args.end(), extra.begin(), extra.end());
    return launch(args, false);
  }

  // Starts python3 -m http.server serving root on a port it picks itself (so no other server can
  // take it first); true once it listens (10 s at most).
  bool startPlain(const std::string& root) {
    return launch({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", root},
                  true);
  }

  // Ends the server: asked politely, then killed when it has not gone within two seconds.
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, &status, 0);
          break;
        }
        ::usleep(10000);
      }
      pid_ = -1;
    }
    if (out_ >= 0) {
      ::close(out_);
      out_ = -1;
    }
  }

  int port() const { return port_; }
  std::string url(const std::string& path = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }

  // A port on which nothing listens (bound once, then released).
  static int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
  }

  // The request paths a scripted server logged, in order.
  static std::vector<std::string> requests(const std::string& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  // Runs the server and reads the port from its banner: "PORT <n>" from the scripted server,
  // "Serving HTTP on <host> port <n> ..." from http.server.
  bool launch(const std::vector<std::string>& args, bool quiet) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // http.server reports every request on stderr; the benchmark's table should not drown in it.
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The server must not inherit a blocked or ignored SIGTERM from the test process.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    int rc = posix_spawnp(&pid_, "python3", &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0) {
      pid_ = -1;
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string banner;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(out_, &c, 1) != 1) return false;
      if (c != '\n') {
        banner += c;
        continue;
      }
      std::size_t at = banner.rfind("PORT ", 0) == 0 ? 0 : banner.find(" port ");
      if (at != std::string::npos && (at == 0 || banner.rfind("Serving HTTP on ", 0) == 0)) {
        port_ = std::atoi(banner.c_str() + at + (at == 0 ? 5 : 6));
        return port_ > 0;
      }
      banner.clear();
    }
    return false;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
};
