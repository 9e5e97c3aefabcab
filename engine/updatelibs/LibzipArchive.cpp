// libzip behind the update module's archive interface.
#include "engine/updatelibs/LibzipArchive.h"

#include <sys/stat.h>
#include <zip.h>

namespace eng {

// Reads zip archives through libzip. open() hands the archive to an object that keeps it until
// destruction, and entries are then addressed by index. Failures to open or read put libzip's text
// in error.
std::unique_ptr<ZipArchive> LibzipArchive::open(const std::string& path, std::string* error) {
  int err = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    *error = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return nullptr;
  }
  return std::unique_ptr<ZipArchive>(new LibzipArchive(archive));
}

LibzipArchive::~LibzipArchive() { zip_discard(archive_); }

std::uint64_t LibzipArchive::count() {
  const zip_int64_t n = zip_get_num_entries(archive_, 0);
  return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

bool LibzipArchive::name(std::uint64_t index, std::string* name) {
  const char* raw = zip_get_name(archive_, index, ZIP_FL_ENC_GUESS);
  if (!raw) return false;
  *name = raw;
  return true;
}

bool LibzipArchive::isLink(std::uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive_, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 shifts down to 0xA1FF, a
  // symbolic link.
  return S_ISLNK(attributes >> 16);
}

bool LibzipArchive::read(std::uint64_t index, const Sink& sink, std::string* error) {
  zip_file_t* entry = zip_fopen_index(archive_, index, 0);
  if (!entry) {
    *error = zip_strerror(archive_);
    return false;
  }
  char buf[65536];
  zip_int64_t n;
  while ((n = zip_fread(entry, buf, sizeof buf)) > 0) {
    // A sink that stops early leaves n positive, so read() still returns true; only a libzip
    // failure makes it false.
    if (!sink(buf, static_cast<std::size_t>(n))) break;
  }
  // The message belongs to entry, so it is copied before zip_fclose() frees it.
  if (n < 0) *error = zip_file_strerror(entry);
  zip_fclose(entry);
  return n >= 0;
}

}  // namespace eng
