// One connection of the update's HTTP library: what a fetcher asks of the library it loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/update/HttpFetcher.h"

namespace eng {

// One library handle for transfers one after another (so connections are reused); used by one
// thread at a time. Made by UpdateLibraries::newTransfer().
class HttpTransfer {
 public:
  virtual ~HttpTransfer() = default;

  // Gets url, sending the header lines given ("Name: value", already checked), asking for the
  // bytes from rangeFrom on when it is above 0, ending by timeoutMs; otherwise as
  // HttpFetcher::fetch(). Fails (false, the reason in error, timedOut set when the time-out ended
  // it) on a transport error, a time-out, a status of 400 or more or a 3xx other than 304, a body
  // past maxBytes, a refusal of sink or headers, and a cancel.
  virtual bool fetch(const std::string& url, const std::vector<std::string>& headerLines,
                     std::uint64_t rangeFrom, long timeoutMs, std::uint64_t maxBytes,
                     const HttpFetcher::Sink& sink, const HttpFetcher::Headers& headers,
                     const HttpFetcher::Progress& progress, HttpAnswer* answer, std::string* error,
                     bool* timedOut) = 0;
};

}  // namespace eng
