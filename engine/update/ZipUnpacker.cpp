// Zip archives read with the update module's libzip; entry names come from the server and are
// checked like asset paths.
#include "engine/update/ZipUnpacker.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/update/UpdateLibraries.h"
#include "engine/update/UpdateModule.h"

namespace eng {

// Unpacks in two passes: the first checks the name and link flag of every entry, the second writes
// the files one by one. A bad name or a link therefore ends the call before anything is written,
// while clashes, damaged data and the size cap show only in the second pass. The sink shares
// total, written and out with the loop around it, and the checks after each read use them to tell
// why it stopped.
ZipUnpacker::Outcome ZipUnpacker::unpack(const std::string& archivePath, const StorageFolder& into,
                                         const std::string& folder, std::vector<std::string>* files,
                                         std::string* message, std::uint64_t maxTotalBytes) {
  const UpdateLibraries* libraries = UpdateModule::libraries(message);
  if (!libraries) return Outcome::BadArchive;
  std::string why;
  std::unique_ptr<ZipArchive> archive = libraries->openZip(archivePath, &why);
  if (!archive) {
    *message = "not a readable zip archive: " + why;
    return Outcome::BadArchive;
  }

  // Every name is checked before anything is read.
  struct Entry {
    std::uint64_t index;
    std::string name;
    std::string rel;
  };
  std::vector<Entry> entries;
  const std::uint64_t count = archive->count();
  for (std::uint64_t index = 0; index < count; ++index) {
    std::string rawName;
    if (!archive->name(index, &rawName)) {
      *message = "an entry without a name";
      return Outcome::BadArchive;
    }
    std::string name = rawName;
    // A trailing slash marks a folder: "maps/" is checked as "maps", by the same rules as a file,
    // and only then left out.
    bool isFolder = !name.empty() && name.back() == '/';
    if (isFolder) name.pop_back();
    std::string rel = StorageFolder::join(folder, name);
    if (!StorageFolder::isSafeRelative(rel)) {
      *message = "unsafe entry \"" + rawName + "\"";
      return Outcome::UnsafeEntry;
    }
    if (archive->isLink(index)) {
      *message = "entry \"" + name + "\" is a symbolic link";
      return Outcome::UnsafeEntry;
    }
    // Folders appear by themselves when their files are placed.
    if (!isFolder) entries.push_back({index, name, rel});
  }

  // Counts across all entries, so many small files reach the cap just as one large file does.
  std::uint64_t total = 0;
  for (const Entry& file : entries) {
    // The folder is as new as the archive, so a clash found here is one between two entries.
    std::string target = into.prepare(file.rel, &why);
    if (target.empty()) {
      *message = why;
      return Outcome::UnsafeEntry;
    }
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
      *message = "cannot write \"" + file.rel + "\"";
      return Outcome::WriteFailed;
    }
    bool written = true;
    const ZipArchive::Sink sink = [&](const char* data, std::size_t len) {
      total += len;
      // Checked before writing: with a cap of 100, pieces of 60 and 50 make 110, and the second is
      // never written.
      if (total > maxTotalBytes) return false;
      written = std::fwrite(data, 1, len, out) == len;
      return written;
    };
    std::string readError;
    const bool read = archive->read(file.index, sink, &readError);
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
    // Closing before the checks also means that no return below leaks the file.
    if (std::fclose(out) != 0) written = false;
    // The cap comes first because read() also returns true when the sink stopped it, so its result
    // alone would not show the entry was cut short.
    if (total > maxTotalBytes) {
      *message = "unpacks to more than " + std::to_string(maxTotalBytes) + " bytes";
      return Outcome::BadArchive;
    }
    if (!read) {
      *message = "entry \"" + file.name + "\": " + readError;
      return Outcome::BadArchive;
    }
    if (!written) {
      *message = "cannot write \"" + file.rel + "\"";
      return Outcome::WriteFailed;
    }
    // Listed only once complete, so after a failure the file being written is on disk but not in
    // files.
    files->push_back(file.rel);
  }
  return Outcome::Ok;
}

}  // namespace eng
