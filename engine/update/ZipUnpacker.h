// Unpacking downloaded zip archives into the download folder, all entries or none.
#pragma once

#include <cstdint>
#include <string>

#include "engine/update/StorageFolder.h"

namespace eng {

// Unpacks a zip archive into a folder of a storage folder.
class ZipUnpacker {
 public:
  enum class Outcome {
    Ok,
    BadArchive,   // not a zip, truncated, or an entry that fails its check while reading
    UnsafeEntry,  // an entry that would land outside the storage folder, or a link
    WriteFailed,  // the storage folder could not take a file
  };

  // Unpacks every entry of archivePath into folder (relative to storage, "" for its root). Entries
  // are first written under temporary names and renamed into place only when all of them were read,
  // so a refused or broken archive leaves nothing behind; message tells why it failed. The total
  // unpacked size is capped at maxTotalBytes.
  static Outcome unpack(const std::string& archivePath, const StorageFolder& storage,
                        const std::string& folder, std::string* message,
                        std::uint64_t maxTotalBytes = std::uint64_t(1) << 30);
};

}  // namespace eng
