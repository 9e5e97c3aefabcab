// Packaged update manifests for tests of the update layer, and a loopback port that never answers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A listening socket on 127.0.0.1 that never accepts: a client connects and then waits for an answer
// that never comes, so an update aimed at it stays in progress until it is cancelled.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 16) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
      port_ = ntohs(addr.sin_port);
    }
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Writes the packaged manifest "Manifests/update1/project.manifest" under folder (which ends with a
// separator): version 1.0.0, no assets, checking for updates at the two URLs.
inline void writePackagedManifest(const std::string& folder, const std::string& versionUrl,
                                  const std::string& manifestUrl) {
  const std::string path = folder + "Manifests/update1/project.manifest";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "{\"version\": \"1.0.0\", \"remoteVersionUrl\": \"" << versionUrl
                      << "\", \"remoteManifestUrl\": \"" << manifestUrl << "\", \"assets\": {}}";
}
