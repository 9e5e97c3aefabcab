// The update's libraries (HTTP, hashes, zip), in a module of their own that the program loads only
// when an update first needs them, so a launch without an update never maps them.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/update/ContentHash.h"
#include "engine/update/DigestState.h"
#include "engine/update/HttpFetcher.h"
#include "engine/update/HttpTransfer.h"
#include "engine/update/ZipArchive.h"

namespace eng {

// What the module offers; one object for the life of the process, used from any thread.
class UpdateLibraries {
 public:
  // Raised whenever this interface changes, so that a module of another build is refused.
  static constexpr int kInterfaceVersion = 1;
  // The module's one exported function: the libraries for kInterfaceVersion, or null when the
  // module was built for another version.
  static constexpr const char* kEntryPoint = "engUpdateLibraries";
  using Entry = const UpdateLibraries* (*)(int interfaceVersion);

  // A transfer handle that polls cancel (may be null) and keeps these connect and low-speed
  // limits; null when the library cannot make one.
  virtual std::unique_ptr<HttpTransfer> newTransfer(const std::atomic<bool>* cancel,
                                                    const HttpLimits& limits) const = 0;
  // A digest of this kind; null when the library cannot compute it (a crypto policy that refuses
  // MD5, say).
  virtual std::unique_ptr<DigestState> newDigest(HashKind kind) const = 0;
  // The archive at path; null, with the library's reason in error, when it is not a readable zip.
  virtual std::unique_ptr<ZipArchive> openZip(const std::string& path, std::string* error) const = 0;

 protected:
  ~UpdateLibraries() = default;
};

}  // namespace eng
