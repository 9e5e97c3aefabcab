// libcurl transfers with time-outs, a size cap and cancellation through the progress callback.
#include "engine/updatelibs/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

namespace eng {

namespace {

// The headers of an answer that tell how long it stays fresh, as they arrived.
struct FreshnessHeaders {
  std::string date;
  std::string cacheControl;  // every Cache-Control line, joined by commas
  std::string expires;
  int expiresLines = 0;
  std::string age;
};

}  // namespace

struct CurlTransfer::Transfer {
  const HttpFetcher::Sink* sink;
  const HttpFetcher::Progress* progress;
  const std::atomic<bool>* cancel;
  std::uint64_t maxBytes;
  std::uint64_t received = 0;
  std::string abortReason;
  const HttpFetcher::Headers* headers = nullptr;
  HttpAnswer* answer = nullptr;
  bool bodyStarted = false;
  FreshnessHeaders fresh;  // the last answer's
};

namespace {

// A header's value without the spaces and line end around it.
std::string trimmed(const char* data, std::size_t len) {
  std::size_t begin = 0, end = len;
  while (begin < end && std::isspace(static_cast<unsigned char>(data[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(data[end - 1]))) --end;
  return std::string(data + begin, end - begin);
}

// True when a header line starts with this name (any case) followed by a colon.
bool isHeader(const char* data, std::size_t len, const char* name) {
  std::size_t n = std::char_traits<char>::length(name);
  if (len <= n || data[n] != ':') return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(data[i])) != name[i]) return false;
  }
  return true;
}

// A count of seconds as sent in max-age or Age: digits only, at most 2^31 (RFC 9111 1.2.2); -1 for
// anything else.
long long deltaSeconds(const std::string& value) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return -1;
  return value.size() > 10 ? 1LL << 31 : std::min(std::stoll(value), 1LL << 31);
}

// The lifetime an answer's Cache-Control gives: its max-age; 0 when it forbids reuse (no-cache,
// no-store) or names max-age unreadably or twice with different values; -1 when it names none.
long long maxAgeOf(const std::string& cacheControl) {
  long long maxAge = -1;
  std::size_t at = 0;
  while (at < cacheControl.size()) {
    // Directives are split at commas outside quoted values.
    std::size_t end = at;
    for (bool quoted = false; end < cacheControl.size() && (quoted || cacheControl[end] != ','); ++end) {
      if (cacheControl[end] == '"') quoted = !quoted;
    }
    const std::string directive = trimmed(cacheControl.data() + at, end - at);
    at = end + 1;
    const std::size_t eq = directive.find('=');
    std::string name = trimmed(directive.data(), std::min(eq, directive.size()));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = eq == std::string::npos ? "" : trimmed(directive.data() + eq + 1, directive.size() - eq - 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (name == "no-cache" || name == "no-store") return 0;
    if (name != "max-age") continue;
    const long long seconds = deltaSeconds(value);
    if (seconds < 0 || (maxAge >= 0 && seconds != maxAge)) return 0;
    maxAge = seconds;
  }
  return maxAge;
}

// How long an answer with these headers stays fresh from now, in seconds; 0 when not at all.
long freshFor(const FreshnessHeaders& t) {
  // RFC 9111 4.2: the lifetime from max-age (which wins), else from Expires less Date, and the
  // age from Age or from the Date itself when that is older; an Expires that does not read as a
  // date, or comes twice, means already expired.
  const time_t now = std::time(nullptr);
  const time_t sent = t.date.empty() ? now : curl_getdate(t.date.c_str(), nullptr);
  long long lifetime = maxAgeOf(t.cacheControl);
  if (lifetime < 0 && t.expiresLines == 1 && sent != -1) {
    const time_t expires = curl_getdate(t.expires.c_str(), nullptr);
    lifetime = expires == -1 ? 0 : static_cast<long long>(expires) - static_cast<long long>(sent);
  }
  if (lifetime <= 0) return 0;
  const long long age = std::max({0LL, deltaSeconds(t.age), sent == -1 ? 0LL : static_cast<long long>(now - sent)});
  return static_cast<long>(std::clamp(lifetime - age, 0LL, 0x7fffffffLL));
}

}  // namespace

CurlTransfer::CurlTransfer(void* handle, const std::atomic<bool>* cancel, const HttpLimits& limits)
    : curl_(handle), cancel_(cancel), limits_(limits) {}

CurlTransfer::~CurlTransfer() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

std::size_t CurlTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t len = size * count;
  HttpAnswer& a = *t->answer;
  // Every answer of a transfer (a redirect's too) starts with its status line; only the last
  // answer's headers describe the body.
  if (len > 5 && std::char_traits<char>::compare(data, "HTTP/", 5) == 0) {
    a.etag.clear();
    a.lastModified.clear();
    a.rangeStart = 0;
    a.retryAfterSeconds = -1;
    t->fresh = FreshnessHeaders{};
    const std::string line(data, len);
    const std::size_t space = line.find(' ');
    a.status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
  } else if (isHeader(data, len, "etag")) {
    a.etag = trimmed(data + 5, len - 5);
  } else if (isHeader(data, len, "last-modified")) {
    a.lastModified = trimmed(data + 14, len - 14);
  } else if (isHeader(data, len, "date")) {
    t->fresh.date = trimmed(data + 5, len - 5);
  } else if (isHeader(data, len, "cache-control")) {
    t->fresh.cacheControl += "," + trimmed(data + 14, len - 14);
  } else if (isHeader(data, len, "expires")) {
    t->fresh.expires = trimmed(data + 8, len - 8);
    ++t->fresh.expiresLines;
  } else if (isHeader(data, len, "age")) {
    t->fresh.age = trimmed(data + 4, len - 4);
  } else if (isHeader(data, len, "retry-after")) {
    // Seconds, or a date (RFC 9110 10.2.3).
    const std::string value = trimmed(data + 12, len - 12);
    long seconds = -1;
    if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
      seconds = value.size() > 9 ? 1L << 30 : std::strtol(value.c_str(), nullptr, 10);
    } else if (const time_t when = curl_getdate(value.c_str(), nullptr); when != -1) {
      seconds = std::max<long>(0, static_cast<long>(when - std::time(nullptr)));
    }
    a.retryAfterSeconds = seconds;
  } else if (isHeader(data, len, "content-range")) {
    // "bytes N-M/TOTAL"
    const std::string value = trimmed(data + 14, len - 14);
    if (value.rfind("bytes ", 0) == 0 && value.size() > 6 && std::isdigit(static_cast<unsigned char>(value[6]))) {
      a.rangeStart = std::strtoull(value.c_str() + 6, nullptr, 10);
    }
  }
  return len;
}

std::size_t CurlTransfer::onWrite(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t len = size * count;
  if (t->cancel && t->cancel->load()) {
    t->abortReason = "cancelled";
    return 0;
  }
  if (!t->bodyStarted) {
    t->bodyStarted = true;
    // An error's body is of no use, and a 304 or a 416 has none worth reading.
    if (t->answer->status >= 300 && t->answer->status != 0) {
      t->abortReason = "HTTP status " + std::to_string(t->answer->status);
      return 0;
    }
    if (*t->headers && !(*t->headers)(*t->answer)) {
      if (t->abortReason.empty()) t->abortReason = "the download could not be stored";
      return 0;
    }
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

int CurlTransfer::onProgress(void* user, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t,
                            std::int64_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancel && t->cancel->load()) {
    t->abortReason = "cancelled";
    return 1;
  }
  // The announced length lets an oversized download stop before its first byte. An error's length
  // does not count: its body is never read.
  if (dlTotal > 0 && t->answer->status < 300 && static_cast<std::uint64_t>(dlTotal) > t->maxBytes) {
    t->abortReason = "announced " + std::to_string(dlTotal) + " bytes, more than the expected " +
                     std::to_string(t->maxBytes);
    return 1;
  }
  if (*t->progress) (*t->progress)(static_cast<std::uint64_t>(dlNow), static_cast<std::uint64_t>(dlTotal));
  return 0;
}

bool CurlTransfer::fetch(const std::string& url, const std::vector<std::string>& headerLines,
                         std::uint64_t rangeFrom, long timeoutMs, std::uint64_t maxBytes,
                         const HttpFetcher::Sink& sink, const HttpFetcher::Headers& headers,
                         const HttpFetcher::Progress& progress, HttpAnswer* answer, std::string* error,
                         bool* timedOut) {
  *timedOut = false;
  auto* curl = static_cast<CURL*>(curl_);
  Transfer t{&sink, &progress, cancel_, maxBytes, 0, {}, &headers, answer, false, {}};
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
  // Statuses are judged here, once the headers are in, so that a 304, a 416 or a Retry-After can
  // be read; an error's body is never handed on (onWrite).
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_slist* lines = nullptr;
  for (const std::string& line : headerLines) lines = curl_slist_append(lines, line.c_str());
  std::string range;
  if (rangeFrom > 0) {
    range = std::to_string(rangeFrom) + "-";
    curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
  }
  if (lines) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytes);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "eng-asset-updater/1");
  // Larger pieces mean fewer calls into the hash and the file for big downloads.
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024L);

  const CURLcode rc = curl_easy_perform(curl);
  if (lines) curl_slist_free_all(lines);
  curl_off_t body = 0;
  long headerBytes = 0, redirects = 0;
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &body);
  curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headerBytes);
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
  answer->bytesReceived = static_cast<std::uint64_t>(std::max<curl_off_t>(0, body)) +
                          static_cast<std::uint64_t>(std::max(0L, headerBytes));
  answer->requests = 1 + static_cast<int>(redirects);
  // A file changed within the second of its answer may change again under the same date, so such
  // a date cannot vouch for the content (RFC 9110 8.8.2.2).
  if (!answer->lastModified.empty()) {
    const time_t modified = curl_getdate(answer->lastModified.c_str(), nullptr);
    const time_t sent = t.fresh.date.empty() ? -1 : curl_getdate(t.fresh.date.c_str(), nullptr);
    if (modified == -1 || sent == -1 || sent - modified < 1) answer->lastModified.clear();
  }
  answer->freshSeconds = freshFor(t.fresh);
  const long status = answer->status;
  const bool failedStatus = status >= 400 || (status >= 300 && status != 304);
  if (rc == CURLE_OK && !failedStatus) return true;
  if (failedStatus && (rc == CURLE_OK || rc == CURLE_WRITE_ERROR)) {
    *error = "HTTP status " + std::to_string(status);
  } else if (!t.abortReason.empty()) {
    *error = t.abortReason;
  } else {
    *timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    *error = curlError[0] ? curlError : curl_easy_strerror(rc);
  }
  return false;
}

}  // namespace eng
