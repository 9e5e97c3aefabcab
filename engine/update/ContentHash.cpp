// Chooses between the two hashes a manifest may name.
#include "engine/update/ContentHash.h"

#include <cstdio>

namespace eng {

void ContentHash::update(const void* data, std::size_t len) {
  if (kind_ == HashKind::Md5) {
    md5_.update(data, len);
  } else {
    sha256_.update(data, len);
  }
}

std::string ContentHash::hex() { return kind_ == HashKind::Md5 ? md5_.hex() : sha256_.hex(); }

std::string ContentHash::ofFile(const std::string& path, HashKind kind) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  ContentHash hash(kind);
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) hash.update(buf, n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? std::string() : hash.hex();
}

}  // namespace eng
