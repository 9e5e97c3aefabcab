// The checks a download gets before it reaches the HTTP library, and its deadline.
#include "engine/update/HttpFetcher.h"

#include <algorithm>
#include <vector>

#include "engine/update/UpdateLibraries.h"
#include "engine/update/UpdateModule.h"

namespace eng {

const char* const HttpFetcher::kDeadlinePassed = "the update's deadline has passed";

bool isSendableHeaderValue(const std::string& value) {
  if (value.empty() || value.size() > 512) return false;
  return std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

HttpFetcher::HttpFetcher(const std::atomic<bool>* cancel, HttpLimits limits)
    : cancel_(cancel), limits_(limits) {}

HttpFetcher::~HttpFetcher() = default;

bool HttpFetcher::fetch(const std::string& url, std::uint64_t maxBytes, const Sink& sink,
                        const Progress& progress, std::string* error) {
  HttpAnswer answer;
  const bool ok = fetch(url, HttpRequest{}, maxBytes, sink, Headers{}, progress, &answer, error);
  // A server that answers 304 to a request without validators has sent nothing usable.
  if (ok && answer.notModified()) {
    *error = "HTTP status 304";
    return false;
  }
  return ok;
}

bool HttpFetcher::fetch(const std::string& url, const HttpRequest& request, std::uint64_t maxBytes,
                        const Sink& sink, const Headers& headers, const Progress& progress,
                        HttpAnswer* answer, std::string* error) {
  *answer = HttpAnswer{};
  if (url.empty()) {
    *error = "no URL";
    return false;
  }
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    *error = "not an http(s) URL: " + url;
    return false;
  }
  // The whole transfer, connecting included, ends by the deadline; curl's own time-out is exact
  // where a check in the progress callback could wait up to a second on a silent server.
  // Rounded up and one millisecond more, so that a time-out from the deadline comes after it, never
  // before: curl counts its time-out in whole milliseconds and can end a transfer up to one
  // millisecond short of it, which would make the deadline's time-out look like any other.
  long timeoutMs = limits_.totalSeconds * 1000;
  if (limits_.deadline != std::chrono::steady_clock::time_point::max()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= limits_.deadline) {
      *error = kDeadlinePassed;
      return false;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(limits_.deadline - now);
    timeoutMs = std::min<long>(timeoutMs, static_cast<long>(left.count()) + 1);
  }
  if (!transfer_) {
    const UpdateLibraries* libraries = UpdateModule::libraries(error);
    if (!libraries) return false;
    transfer_ = libraries->newTransfer(cancel_, limits_);
    if (!transfer_) {
      *error = "no curl handle";
      return false;
    }
  }
  std::vector<std::string> lines;
  auto addLine = [&lines](const char* name, const std::string& value) {
    if (isSendableHeaderValue(value)) lines.push_back(std::string(name) + ": " + value);
  };
  addLine("If-None-Match", request.ifNoneMatch);
  addLine("If-Modified-Since", request.ifModifiedSince);
  if (request.rangeFrom > 0) addLine("If-Range", request.ifRange);
  bool timedOut = false;
  if (transfer_->fetch(url, lines, request.rangeFrom, timeoutMs, maxBytes, sink, headers, progress, answer,
                       error, &timedOut)) {
    return true;
  }
  if (timedOut && std::chrono::steady_clock::now() >= limits_.deadline) *error = kDeadlinePassed;
  return false;
}

bool HttpFetcher::fetchText(const std::string& url, std::uint64_t maxBytes, std::string* text,
                            const Progress& progress, std::string* error) {
  text->clear();
  Sink sink = [text](const char* data, std::size_t len) {
    text->append(data, len);
    return true;
  };
  return fetch(url, maxBytes, sink, progress, error);
}

bool HttpFetcher::fetchText(const std::string& url, const HttpRequest& request, std::uint64_t maxBytes,
                            std::string* text, const Progress& progress, HttpAnswer* answer,
                            std::string* error) {
  text->clear();
  Sink sink = [text](const char* data, std::size_t len) {
    text->append(data, len);
    return true;
  };
  return fetch(url, request, maxBytes, sink, Headers{}, progress, answer, error);
}

}  // namespace eng
