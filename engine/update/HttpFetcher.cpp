// libcurl transfers with time-outs, a size cap and cancellation through the progress callback.
#include "engine/update/HttpFetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"

namespace eng {

const char* const HttpFetcher::kDeadlinePassed = "the update's deadline has passed";

struct HttpFetcher::Transfer {
  const Sink* sink;
  const Progress* progress;
  const std::atomic<bool>* cancel;
  std::uint64_t maxBytes;
  std::uint64_t received = 0;
  std::string abortReason;
};

void HttpFetcher::initGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpFetcher::HttpFetcher(const std::atomic<bool>* cancel, HttpLimits limits)
    : cancel_(cancel), limits_(limits) {
  initGlobal();
  curl_ = curl_easy_init();
  if (!curl_) log("AssetUpdater: curl_easy_init failed");
}

HttpFetcher::~HttpFetcher() {
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

std::size_t HttpFetcher::onWrite(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t len = size * count;
  if (t->cancel && t->cancel->load()) {
    t->abortReason = "cancelled";
    return 0;
  }
  // The bytes up to the cap are handed on and the transfer ends at the first byte past it.
  const bool tooLarge = t->received + len > t->maxBytes;
  const std::size_t take = tooLarge ? static_cast<std::size_t>(t->maxBytes - t->received) : len;
  t->received += take;
  if (take > 0 && *t->sink && !(*t->sink)(data, take)) {
    if (t->abortReason.empty()) t->abortReason = "the download could not be stored";
    return 0;
  }
  if (tooLarge) {
    t->abortReason = "larger than the expected " + std::to_string(t->maxBytes) + " bytes";
    return 0;
  }
  return len;
}

int HttpFetcher::onProgress(void* user, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t,
                            std::int64_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancel && t->cancel->load()) {
    t->abortReason = "cancelled";
    return 1;
  }
  // The announced length lets an oversized download stop before its first byte.
  if (dlTotal > 0 && static_cast<std::uint64_t>(dlTotal) > t->maxBytes) {
    t->abortReason = "announced " + std::to_string(dlTotal) + " bytes, more than the expected " +
                     std::to_string(t->maxBytes);
    return 1;
  }
  if (*t->progress) (*t->progress)(static_cast<std::uint64_t>(dlNow), static_cast<std::uint64_t>(dlTotal));
  return 0;
}

bool HttpFetcher::fetch(const std::string& url, std::uint64_t maxBytes, const Sink& sink,
                        const Progress& progress, std::string* error) {
  if (url.empty()) {
    *error = "no URL";
    return false;
  }
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    *error = "not an http(s) URL: " + url;
    return false;
  }
  auto* curl = static_cast<CURL*>(curl_);
  if (!curl) {
    *error = "no curl handle";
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
  Transfer t{&sink, &progress, cancel_, maxBytes, 0, {}};
  char curlError[CURL_ERROR_SIZE] = {0};

  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
  // Worker threads must not get signals from the name resolver.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytes);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpFetcher::onWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpFetcher::onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "eng-asset-updater/1");
  // Larger pieces mean fewer calls into the hash and the file for big downloads.
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024L);

  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) return true;
  if (!t.abortReason.empty()) {
    *error = t.abortReason;
  } else if (rc == CURLE_OPERATION_TIMEDOUT && std::chrono::steady_clock::now() >= limits_.deadline) {
    *error = kDeadlinePassed;
  } else if (rc == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    *error = "HTTP status " + std::to_string(status);
  } else {
    *error = curlError[0] ? curlError : curl_easy_strerror(rc);
  }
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

}  // namespace eng
