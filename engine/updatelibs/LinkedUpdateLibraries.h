// The update module's libraries: libcurl, libcrypto and libzip behind the updater's interface.
#pragma once

#include "engine/update/UpdateLibraries.h"

namespace eng {

// The one object the module's entry point hands out; sets libcurl up for threads when made.
class LinkedUpdateLibraries : public UpdateLibraries {
 public:
  LinkedUpdateLibraries();

  // See UpdateLibraries.
  std::unique_ptr<HttpTransfer> newTransfer(const std::atomic<bool>* cancel, const HttpLimits& limits) const override;
  std::unique_ptr<DigestState> newDigest(HashKind kind) const override;
  std::unique_ptr<ZipArchive> openZip(const std::string& path, std::string* error) const override;
};

}  // namespace eng
