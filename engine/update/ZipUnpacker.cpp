// Zip archives read with libzip; entry names come from the server and are checked like asset paths.
#include "engine/update/ZipUnpacker.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <vector>


namespace eng {

namespace {

bool isLinkEntry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  return S_ISLNK(attributes >> 16);
}

}  // namespace

ZipUnpacker::Outcome ZipUnpacker::unpack(const std::string& archivePath, const StorageFolder& into,
                                         const std::string& folder, std::vector<std::string>* files,
                                         std::string* message, std::uint64_t maxTotalBytes) {
  int err = 0;
  zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    *message = std::string("not a readable zip archive: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return Outcome::BadArchive;
  }

  std::uint64_t total = 0;
  auto failWith = [&](Outcome outcome, const std::string& why) {
    zip_discard(archive);
    *message = why;
    return outcome;
  };

  // Every name is checked before anything is read.
  struct Entry {
    zip_uint64_t index;
    std::string name;
    std::string rel;
  };
  std::vector<Entry> entries;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (!rawName) return failWith(Outcome::BadArchive, "an entry without a name");
    std::string name = rawName;
    bool isFolder = !name.empty() && name.back() == '/';
    if (isFolder) name.pop_back();
    std::string rel = StorageFolder::join(folder, name);
    if (!StorageFolder::isSafeRelative(rel)) {
      return failWith(Outcome::UnsafeEntry, "unsafe entry \"" + std::string(rawName) + "\"");
    }
    if (isLinkEntry(archive, index)) {
      return failWith(Outcome::UnsafeEntry, "entry \"" + name + "\" is a symbolic link");
    }
    // Folders appear by themselves when their files are placed.
    if (!isFolder) entries.push_back({index, name, rel});
  }

  for (const Entry& file : entries) {
    const zip_uint64_t index = file.index;
    const std::string& name = file.name;
    const std::string& rel = file.rel;
    // The folder is as new as the archive, so a clash found here is one between two entries.
    std::string why;
    std::string target = into.prepare(rel, &why);
    if (target.empty()) return failWith(Outcome::UnsafeEntry, why);

    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry) {
      return failWith(Outcome::BadArchive,
                      "cannot open entry \"" + name + "\": " + zip_strerror(archive));
    }
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
      zip_fclose(entry);
      return failWith(Outcome::WriteFailed, "cannot write \"" + rel + "\"");
    }
    char buf[65536];
    zip_int64_t n;
    bool written = true;
    while ((n = zip_fread(entry, buf, sizeof buf)) > 0) {
      total += static_cast<std::uint64_t>(n);
      if (total > maxTotalBytes) break;
      if (std::fwrite(buf, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
        written = false;
        break;
      }
    }
    std::string readError = n < 0 ? zip_file_strerror(entry) : "";
    zip_fclose(entry);
    if (std::fclose(out) != 0) written = false;
    if (total > maxTotalBytes) {
      return failWith(Outcome::BadArchive,
                      "unpacks to more than " + std::to_string(maxTotalBytes) + " bytes");
    }
    if (n < 0) return failWith(Outcome::BadArchive, "entry \"" + name + "\": " + readError);
    if (!written) return failWith(Outcome::WriteFailed, "cannot write \"" + rel + "\"");
    files->push_back(rel);
  }
  zip_discard(archive);
  return Outcome::Ok;
}

}  // namespace eng
