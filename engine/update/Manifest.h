// Our JSON manifest of downloadable resources: a version, where to look for updates, and the assets.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/update/ContentHash.h"

namespace eng {

// One downloadable file (or zip archive) of a manifest.
struct ManifestAsset {
  std::string path;          // relative to the storage folder (and to the package URL)
  HashKind hashKind = HashKind::Sha256;
  std::string hash;          // lower-case hex
  std::uint64_t size = 0;    // bytes of the download; meaningful only when hasSize
  bool hasSize = false;
  bool compressed = false;   // a zip archive unpacked into the folder of path

  // True when both name the same content (same hash kind and digest).
  bool sameContent(const ManifestAsset& other) const {
    return hashKind == other.hashKind && hash == other.hash;
  }
};

// A parsed manifest. The format is described in docs/asset-updates.md.
class Manifest {
 public:
  // Reads a manifest; false (with a reason in error, when given) when the text is not JSON or an
  // entry is malformed. The manifest is left empty on failure.
  [[nodiscard]] bool parse(const std::string& text, std::string* error = nullptr);
  // Reads a version file ({"version": "..."}); false (with a reason) when it has no version.
  [[nodiscard]] static bool parseVersionFile(const std::string& text, std::string* version,
                               std::string* error = nullptr);
  // Compares dotted versions part by part, numerically where both parts are numbers; missing parts
  // count as 0. Returns -1, 0 or 1.
  static int compareVersions(const std::string& a, const std::string& b);

  // The URL an asset is downloaded from: the package URL, else the folder of the manifest's own
  // URL (fetchedFrom when the manifest names none), followed by the asset's path, percent-encoded.
  // "" when no base is known.
  std::string assetUrl(const ManifestAsset& asset, const std::string& fetchedFrom = "") const;

  // The fields as read; URLs are "" when the manifest names none.
  const std::string& version() const { return version_; }
  const std::string& remoteVersionUrl() const { return remoteVersionUrl_; }
  const std::string& remoteManifestUrl() const { return remoteManifestUrl_; }
  const std::string& packageUrl() const { return packageUrl_; }
  // Every asset by id.
  const std::map<std::string, ManifestAsset>& assets() const { return assets_; }
  // The asset with this id, or null.
  const ManifestAsset* find(const std::string& id) const;

 private:
  std::string version_;
  std::string remoteVersionUrl_;
  std::string remoteManifestUrl_;
  std::string packageUrl_;
  std::map<std::string, ManifestAsset> assets_;
};

}  // namespace eng
