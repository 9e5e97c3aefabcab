// The update module's entry point and the libraries it hands out.
#include "engine/updatelibs/LinkedUpdateLibraries.h"

#include <curl/curl.h>

#include "engine/updatelibs/CurlTransfer.h"
#include "engine/updatelibs/EvpDigest.h"
#include "engine/updatelibs/LibzipArchive.h"

namespace eng {

// libcurl's global set-up is made once, before the first handle; the program asks for the
// libraries under its own lock, so no other thread is in libcurl meanwhile.
LinkedUpdateLibraries::LinkedUpdateLibraries() { curl_global_init(CURL_GLOBAL_DEFAULT); }

std::unique_ptr<HttpTransfer> LinkedUpdateLibraries::newTransfer(const std::atomic<bool>* cancel,
                                                                 const HttpLimits& limits) const {
  CURL* handle = curl_easy_init();
  if (!handle) return nullptr;
  return std::make_unique<CurlTransfer>(handle, cancel, limits);
}

std::unique_ptr<DigestState> LinkedUpdateLibraries::newDigest(HashKind kind) const { return EvpDigest::create(kind); }

std::unique_ptr<ZipArchive> LinkedUpdateLibraries::openZip(const std::string& path, std::string* error) const {
  return LibzipArchive::open(path, error);
}

}  // namespace eng

// What the program looks up once it has loaded the module.
extern "C" __attribute__((visibility("default"))) const eng::UpdateLibraries* engUpdateLibraries(int interfaceVersion) {
  if (interfaceVersion != eng::UpdateLibraries::kInterfaceVersion) return nullptr;
  static const eng::LinkedUpdateLibraries libraries;
  return &libraries;
}
