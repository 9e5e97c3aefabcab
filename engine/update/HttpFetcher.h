// HTTP downloads for the asset updater, through the update module's libcurl, bounded in time and size.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class HttpTransfer;

// Time limits of one transfer. The defaults end a check without network in seconds.
struct HttpLimits {
  long connectSeconds = 3;       // name lookup and connect
  long lowSpeedBytes = 1024;     // a transfer slower than this many bytes per second ...
  long lowSpeedSeconds = 10;     // ... for this long is abandoned
  long totalSeconds = 600;       // cap on a whole transfer
  // No transfer runs past this moment (the deadline of the whole update); max() for none.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// True when value may be sent as a header's value: 1 to 512 printable ASCII characters, so that
// nothing stored or received can add a header line of its own.
bool isSendableHeaderValue(const std::string& value);

// What a request asks beyond the plain GET: validators of a copy already held, so the server may
// answer 304, and the start of a byte range, so a cut-off download goes on where it stopped.
struct HttpRequest {
  std::string ifNoneMatch;      // an ETag from an earlier answer, sent as If-None-Match
  std::string ifModifiedSince;  // a Last-Modified from an earlier answer, sent as If-Modified-Since
  std::uint64_t rangeFrom = 0;  // > 0: ask for the bytes from here on (Range: bytes=N-) ...
  std::string ifRange;          // ... only while the file still has this ETag or date (If-Range)
};

// What the server said about one transfer, filled in as the answer's headers arrive.
struct HttpAnswer {
  long status = 0;                 // the final answer's status; 0 when none arrived
  std::string etag;                // its ETag, "" for none
  std::string lastModified;        // its Last-Modified, "" for none
  std::uint64_t rangeStart = 0;    // for a 206: where the bytes sent begin
  long retryAfterSeconds = -1;     // its Retry-After, in seconds from now; -1 for none
  // How long from its arrival the answer may stand without asking again: Cache-Control max-age,
  // else Expires minus Date, less the age it had on arrival; 0 when it may not (no-cache, no-store,
  // a malformed value, or none given).
  long freshSeconds = 0;
  std::uint64_t bytesReceived = 0; // headers and body, every answer of the transfer included
  int requests = 0;                // requests sent, redirects included

  // True for a 304: the copy held is still current, and no body came.
  bool notModified() const { return status == 304; }
  // True when the server asked, with Retry-After on a 429 or a 503, not to be asked again yet.
  bool saysLater() const { return (status == 429 || status == 503) && retryAfterSeconds >= 0; }
  // True when the body carries the bytes from rangeStart on, not the whole file.
  bool partial() const { return status == 206; }
};

// Downloads URLs one after another with one libcurl handle (so connections are reused), made on the
// first transfer, which loads the update module (UpdateModule) if nothing has yet. Not shared between
// threads: each worker thread has its own fetcher.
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
  // URL, one that is not http(s), or a deadline already passed, and when the update module cannot be
  // loaded (as without a network); on any transport error or time-out,
  // when the deadline passes, when the transfer stays below the low speed for the low-speed time,
  // on an HTTP status of 400 or more, when the body would exceed maxBytes (aborted as soon as the
  // announced length or the received bytes pass it; sink gets the bytes up to maxBytes and none
  // past them), when sink refuses, and when cancelled.
  [[nodiscard]] bool fetch(const std::string& url, std::uint64_t maxBytes, const Sink& sink,
             const Progress& progress, std::string* error);
  // As fetch() above, with the request's conditions and ranges, telling what the server answered
  // in answer (filled in also on failure). Before the first body byte reaches sink, headers (when
  // set) is told the answer so far; returning false aborts the transfer. A 304 and a 416 bring no
  // body: a 304 succeeds with notModified(), a 416 fails as any status of 400 or more.
  using Headers = std::function<bool(const HttpAnswer& answer)>;
  bool fetch(const std::string& url, const HttpRequest& request, std::uint64_t maxBytes, const Sink& sink,
             const Headers& headers, const Progress& progress, HttpAnswer* answer, std::string* error);
  // Gets url into text; same failures as fetch().
  [[nodiscard]] bool fetchText(const std::string& url, std::uint64_t maxBytes, std::string* text,
                 const Progress& progress, std::string* error);
  // Gets url into text with the request's conditions; same failures as fetch(). A 304 leaves text
  // empty.
  bool fetchText(const std::string& url, const HttpRequest& request, std::uint64_t maxBytes,
                 std::string* text, const Progress& progress, HttpAnswer* answer, std::string* error);

  // The reason fetch() gives when the deadline ended the transfer.
  static const char* const kDeadlinePassed;

 private:
  std::unique_ptr<HttpTransfer> transfer_;  // null until the first transfer
  const std::atomic<bool>* cancel_;
  HttpLimits limits_;
};

}  // namespace eng
