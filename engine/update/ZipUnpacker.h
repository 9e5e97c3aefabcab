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
    UnsafeEntry,  // an entry that would land outside the storage folder, a link, or one that
                  // cannot take its place (a folder there, a file on the way, a failed rename)
    WriteFailed,  // the staging folder could not take a file
  };

  // Unpacks every entry of archivePath into folder (relative to storage, "" for its root). Entries
  // are first written into a staging folder and moved into place only when all of them were read,
  // all of them or none (StagedFiles), so a refused or broken archive leaves nothing of itself and
  // the files it would have replaced stay as they were; message tells why it failed. The total
  // unpacked size is capped at maxTotalBytes.
  static Outcome unpack(const std::string& archivePath, const StorageFolder& storage,
                        const std::string& folder, std::string* message,
                        std::uint64_t maxTotalBytes = std::uint64_t(1) << 30);
};

}  // namespace eng
