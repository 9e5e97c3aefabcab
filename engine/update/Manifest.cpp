// Reading our manifests strictly: anything malformed from a server is refused as a whole.
#include "engine/update/Manifest.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <vector>

namespace eng {

namespace {

using nlohmann::json;

// Returns false so that a caller can give its reason and refuse in one return statement. error may
// be null, as it is by default in parse(), and the reason is then dropped.
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// An absent key and a JSON null both succeed and leave out untouched, so in parse() the URL stays
// "". Any other type that is not a string refuses the whole manifest.
bool readOptionalString(const json& root, const char* key, std::string* out, std::string* error) {
  auto it = root.find(key);
  if (it == root.end() || it->is_null()) return true;
  if (!it->is_string()) return fail(error, std::string("\"") + key + "\" is not a string");
  *out = it->get<std::string>();
  return true;
}

// length counts hex digits, not bytes. The digits are lower-cased because sameContent() compares
// digests as plain strings, so "AB" and "ab" must end up equal. out is written only once every
// digit has passed.
bool readHash(const json& entry, const char* key, std::size_t length, std::string* out) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string()) return false;
  std::string hex = it->get<std::string>();
  if (hex.size() != length) return false;
  for (char& c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  *out = hex;
  return true;
}

// On failure the asset may be left half filled; parse() returns at once then and never stores it.
bool readAsset(const std::string& id, const json& entry, ManifestAsset* asset, std::string* error) {
  const std::string where = "asset \"" + id + "\": ";
  if (!entry.is_object()) return fail(error, where + "not an object");
  auto path = entry.find("path");
  if (path == entry.end() || !path->is_string() || path->get<std::string>().empty()) {
    return fail(error, where + "no \"path\"");
  }
  asset->path = path->get<std::string>();
  bool hasSha = entry.contains("sha256");
  bool hasMd5 = entry.contains("md5");
  // When an entry has both digests, sha256 is used and md5 is not even checked. A malformed sha256
  // refuses the entry instead of falling back to md5.
  if (hasSha) {
    if (!readHash(entry, "sha256", ContentHash::hexLength(HashKind::Sha256), &asset->hash)) {
      return fail(error, where + "\"sha256\" is not 64 hex digits");
    }
    asset->hashKind = HashKind::Sha256;
  } else if (hasMd5) {
    if (!readHash(entry, "md5", ContentHash::hexLength(HashKind::Md5), &asset->hash)) {
      return fail(error, where + "\"md5\" is not 32 hex digits");
    }
    asset->hashKind = HashKind::Md5;
  } else {
    return fail(error, where + "neither \"md5\" nor \"sha256\"");
  }
  // The parser marks only non-negative whole numbers as unsigned, so -1, 1.5 and "12" are refused,
  // and so is null, unlike in the optional strings. hasSize tells a stated size of 0 from no size
  // at all.
  if (auto size = entry.find("size"); size != entry.end()) {
    if (!size->is_number_unsigned()) return fail(error, where + "\"size\" is not a byte count");
    asset->size = size->get<std::uint64_t>();
    asset->hasSize = true;
  }
  if (auto compressed = entry.find("compressed"); compressed != entry.end()) {
    if (!compressed->is_boolean()) return fail(error, where + "\"compressed\" is not true or false");
    asset->compressed = compressed->get<bool>();
  }
  return true;
}

// Works byte by byte and keeps '/' so that folders stay folders. '%' is encoded too, so a manifest
// must give its paths unencoded: "a b%.png" becomes "a%20b%25.png". The unsigned char keeps bytes
// above 0x7f valid for isalnum() and as an index into digits.
std::string percentEncodePath(const std::string& path) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xf];
    }
  }
  return out;
}

// Gives one part more than there are dots, empty ones included: "1..2" yields "1", "" and "2", and
// "" yields a single empty part.
std::vector<std::string> splitDots(const std::string& v) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : v) {
    if (c == '.') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// An empty part does not count as a number, so compareVersions() compares it as text.
bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

bool Manifest::parse(const std::string& text, std::string* error) {
  *this = Manifest();
  // The null callback and the false turn exceptions off: a syntax error comes back as a discarded
  // value, which has to be checked before root is used.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return fail(error, "not JSON");
  if (!root.is_object()) return fail(error, "not a JSON object");
  auto version = root.find("version");
  if (version == root.end() || !version->is_string() || version->get<std::string>().empty()) {
    return fail(error, "no \"version\"");
  }
  // Everything is read into a local manifest and moved into this one only at the end, so a failure
  // at any entry leaves the manifest empty, not partly filled.
  Manifest m;
  m.version_ = version->get<std::string>();
  if (!readOptionalString(root, "remoteVersionUrl", &m.remoteVersionUrl_, error) ||
      !readOptionalString(root, "remoteManifestUrl", &m.remoteManifestUrl_, error) ||
      !readOptionalString(root, "packageUrl", &m.packageUrl_, error)) {
    return false;
  }
  // A manifest without "assets" is valid and has none, but "assets": null is refused, since null
  // is not an object.
  if (auto assets = root.find("assets"); assets != root.end()) {
    if (!assets->is_object()) return fail(error, "\"assets\" is not an object");
    for (auto it = assets->begin(); it != assets->end(); ++it) {
      // Ids beginning with '@' belong to the version file and the manifest themselves.
      if (it.key().empty() || it.key()[0] == '@') {
        return fail(error, "asset id \"" + it.key() + "\" is reserved");
      }
      ManifestAsset asset;
      if (!readAsset(it.key(), it.value(), &asset, error)) return false;
      // The parsed object holds one value per key, so emplace() never meets an id that is already
      // there.
      m.assets_.emplace(it.key(), std::move(asset));
    }
  }
  *this = std::move(m);
  return true;
}

// Checks the version as parse() does but ignores all other keys, so a full manifest passes too.
// version is written only on success.
bool Manifest::parseVersionFile(const std::string& text, std::string* version, std::string* error) {
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return fail(error, "not a JSON object");
  auto v = root.find("version");
  if (v == root.end() || !v->is_string() || v->get<std::string>().empty()) {
    return fail(error, "no \"version\"");
  }
  *version = v->get<std::string>();
  return true;
}

// The first differing part decides. "1.10" is above "1.9" because 10 has more digits than 9, "1"
// equals "1.0" through the filled-in "0", and "1.2b" is above "1.10" because "2b" and "10" are
// compared as text.
int Manifest::compareVersions(const std::string& a, const std::string& b) {
  std::vector<std::string> pa = splitDots(a), pb = splitDots(b);
  std::size_t n = std::max(pa.size(), pb.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string x = i < pa.size() ? pa[i] : "0";
    std::string y = i < pb.size() ? pb[i] : "0";
    if (allDigits(x) && allDigits(y)) {
      // Compare as numbers without overflow: strip leading zeros, then longer is larger.
      x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
      // In a part of zeros only, nothing but '0' is found and the whole part is erased: "0" and
      // "000" both become "", equal to each other and shorter than any other number.
      y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    }
    // Numbers that get here have equally many digits, so their text order is also their numeric
    // order. Other parts are ordered by their characters.
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::string Manifest::assetUrl(const ManifestAsset& asset, const std::string& fetchedFrom) const {
  std::string base = packageUrl_;
  if (base.empty()) {
    const std::string& own = remoteManifestUrl_.empty() ? fetchedFrom : remoteManifestUrl_;
    // The folder keeps its slash: "files/manifest.json" gives "files/". A URL without a slash, the
    // empty one included, gives no base.
    std::size_t slash = own.rfind('/');
    if (slash == std::string::npos) return "";
    base = own.substr(0, slash + 1);
  }
  if (base.empty()) return "";
  // A package URL may be written with or without its final slash; the folder cut from a manifest
  // URL already ends in one.
  if (base.back() != '/') base += '/';
  return base + percentEncodePath(asset.path);
}

// The pointer refers into assets_, so it is good only until this manifest is parsed again,
// assigned to or destroyed.
const ManifestAsset* Manifest::find(const std::string& id) const {
  auto it = assets_.find(id);
  return it == assets_.end() ? nullptr : &it->second;
}

}  // namespace eng
