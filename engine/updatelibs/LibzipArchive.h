// Zip archives read through libzip, inside the update module.
#pragma once

#include <memory>
#include <string>

#include "engine/update/ZipArchive.h"

// libzip's archive (zip_t).
struct zip;

namespace eng {

// One archive opened read-only with its consistency checked, discarded when destroyed.
class LibzipArchive : public ZipArchive {
 public:
  // The archive at path, or null with libzip's reason in error.
  static std::unique_ptr<ZipArchive> open(const std::string& path, std::string* error);
  ~LibzipArchive() override;
  LibzipArchive(const LibzipArchive&) = delete;
  LibzipArchive& operator=(const LibzipArchive&) = delete;

  // See ZipArchive.
  std::uint64_t count() override;
  bool name(std::uint64_t index, std::string* name) override;
  bool isLink(std::uint64_t index) override;
  bool read(std::uint64_t index, const Sink& sink, std::string* error) override;

 private:
  explicit LibzipArchive(zip* archive) : archive_(archive) {}
  zip* archive_;
};

}  // namespace eng
