// HTTP downloads for the asset updater, through libcurl, bounded in time and size.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

// Time limits of one transfer. The defaults end a check without network in seconds.
struct HttpLimits {
  long connectSeconds = 3;       // name lookup and connect
  long lowSpeedBytes = 1024;     // a transfer slower than this many bytes per second ...
  long lowSpeedSeconds = 10;     // ... for this long is abandoned
  long totalSeconds = 600;       // cap on a whole transfer
  // No transfer runs past this moment (the deadline of the whole update); max() for none.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// Downloads URLs one after another with one libcurl handle (so connections are reused). Not shared
// between threads: each worker thread has its own fetcher.
class HttpFetcher {
 public:
  // Receives the body in pieces; returning false aborts the transfer.
  using Sink = std::function<bool(const char* data, std::size_t len)>;
  // Told the bytes received so far and the expected total (0 when unknown).
  using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;

  // A fetcher; cancel (may be null) is polled during transfers and aborts them when set.
  explicit HttpFetcher(const std::atomic<bool>* cancel = nullptr, HttpLimits limits = {});
  ~HttpFetcher();
  HttpFetcher(const HttpFetcher&) = delete;
  HttpFetcher& operator=(const HttpFetcher&) = delete;

  // Gets url and hands the body to sink. Fails (false, with a reason in error) at once for an empty
  // URL, one that is not http(s), or a deadline already passed; on any transport error or time-out,
  // when the deadline passes, when the transfer stays below the low speed for the low-speed time,
  // on an HTTP status of 400 or more, when the body would exceed maxBytes (aborted as soon as the
  // announced length or the received bytes pass it; sink gets the bytes up to maxBytes and none
  // past them), when sink refuses, and when cancelled.
  bool fetch(const std::string& url, std::uint64_t maxBytes, const Sink& sink,
             const Progress& progress, std::string* error);
  // Gets url into text; same failures as fetch().
  bool fetchText(const std::string& url, std::uint64_t maxBytes, std::string* text,
                 const Progress& progress, std::string* error);

  // Prepares libcurl for use from several threads; call once on the main thread before any fetcher
  // is made (later calls do nothing).
  static void initGlobal();
  // The reason fetch() gives when the deadline ended the transfer.
  static const char* const kDeadlinePassed;

 private:
  struct Transfer;
  static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user);
  static int onProgress(void* user, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t,
                        std::int64_t);

  void* curl_ = nullptr;
  const std::atomic<bool>* cancel_;
  HttpLimits limits_;
};

}  // namespace eng
