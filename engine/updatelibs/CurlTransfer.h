// HTTP transfers through libcurl, inside the update module.
#pragma once

#include <atomic>

#include "engine/update/HttpTransfer.h"

namespace eng {

// One libcurl easy handle, reset for each transfer, with the fetcher's limits and cancel flag.
class CurlTransfer : public HttpTransfer {
 public:
  // A transfer on handle (a curl easy handle, owned from now on), polling cancel (may be null).
  CurlTransfer(void* handle, const std::atomic<bool>* cancel, const HttpLimits& limits);
  ~CurlTransfer() override;
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // See HttpTransfer::fetch().
  bool fetch(const std::string& url, const std::vector<std::string>& headerLines, std::uint64_t rangeFrom,
             long timeoutMs, std::uint64_t maxBytes, const HttpFetcher::Sink& sink,
             const HttpFetcher::Headers& headers, const HttpFetcher::Progress& progress, HttpAnswer* answer,
             std::string* error, bool* timedOut) override;

 private:
  struct Transfer;
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user);
  static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user);
  static int onProgress(void* user, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t, std::int64_t);

  void* curl_;
  const std::atomic<bool>* cancel_;
  HttpLimits limits_;
};

}  // namespace eng
