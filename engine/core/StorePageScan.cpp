// The page-by-page reader of a store file: the file format's leaf pages, overflow chains and log frames.
#include "engine/core/StorePageScan.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace eng {
namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t be16(const unsigned char* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// A page's bytes, or null past the end of what was read.
using Page = const unsigned char*;

struct Pages {
  std::size_t size = 0;    // page size
  std::size_t usable = 0;  // page size less the reserved bytes at the end of each page
  std::map<std::uint32_t, Page> byNumber;
  Page at(std::uint32_t number) const {
    auto found = byNumber.find(number);
    return found == byNumber.end() ? nullptr : found->second;
  }
};

bool validPageSize(std::size_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The log's checksum over n bytes (a multiple of 8), in the byte order its magic names.
void walChecksum(bool bigEndian, const unsigned char* p, std::size_t n, std::uint32_t& s0, std::uint32_t& s1) {
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::uint32_t x0, x1;
    if (bigEndian) {
      x0 = be32(p + i);
      x1 = be32(p + i + 4);
    } else {
      std::memcpy(&x0, p + i, 4);
      std::memcpy(&x1, p + i + 4, 4);
    }
    s0 += x0 + s1;
    s1 += x1 + s0;
  }
}

// The newest committed copy of each page in the log, checked frame by frame as SQLite checks them;
// the log's page size in size (0 when the log is no log). Frames after the last valid commit count
// for nothing, as for SQLite.
std::map<std::uint32_t, Page> walPages(const std::string& wal, std::size_t& size, std::uint32_t& dbPages) {
  std::map<std::uint32_t, Page> committed;
  size = 0;
  dbPages = 0;
  if (wal.size() < 32) return committed;
  const auto* p = reinterpret_cast<const unsigned char*>(wal.data());
  const std::uint32_t magic = be32(p);
  if (magic != 0x377f0682 && magic != 0x377f0683) return committed;
  const bool bigEndian = magic == 0x377f0683;
  const std::size_t pageSize = be32(p + 8);
  if (!validPageSize(pageSize)) return committed;
  std::uint32_t s0 = 0, s1 = 0;
  walChecksum(bigEndian, p, 24, s0, s1);
  if (s0 != be32(p + 24) || s1 != be32(p + 28)) return committed;
  size = pageSize;
  std::map<std::uint32_t, Page> pending;
  for (std::size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
    const unsigned char* frame = p + at;
    if (std::memcmp(frame + 8, p + 16, 8) != 0) break;  // salts of another generation of the log
    walChecksum(bigEndian, frame, 8, s0, s1);
    walChecksum(bigEndian, frame + 24, pageSize, s0, s1);
    if (s0 != be32(frame + 16) || s1 != be32(frame + 20)) break;
    const std::uint32_t number = be32(frame);
    if (number == 0) break;
    pending[number] = frame + 24;
    if (const std::uint32_t commitSize = be32(frame + 4); commitSize != 0) {
      for (const auto& [n, page] : pending) committed[n] = page;
      pending.clear();
      dbPages = commitSize;
    }
  }
  return committed;
}

// Reads a varint at p (at most 9 bytes, never past end); false when it runs off the end.
bool varint(const unsigned char*& p, const unsigned char* end, std::uint64_t& v) {
  v = 0;
  for (int i = 0; i < 9; ++i) {
    if (p >= end) return false;
    const unsigned char byte = *p++;
    if (i == 8) {
      v = (v << 8) | byte;
      return true;
    }
    v = (v << 7) | (byte & 0x7f);
    if (!(byte & 0x80)) return true;
  }
  return true;
}

// The payload of a cell: the local bytes and then the overflow chain, each page at most once.
bool payloadOf(const Pages& pages, const unsigned char* local, const unsigned char* pageEnd, std::uint64_t total,
               std::string& out) {
  const std::size_t u = pages.usable;
  const std::size_t maxLocal = u - 35;
  std::size_t localSize = total;
  if (total > maxLocal) {
    const std::size_t minLocal = ((u - 12) * 32 / 255) - 23;
    const std::size_t k = minLocal + ((total - minLocal) % (u - 4));
    localSize = k <= maxLocal ? k : minLocal;
  }
  if (local + localSize > pageEnd) return false;
  out.assign(reinterpret_cast<const char*>(local), localSize);
  if (localSize == total) return true;
  if (local + localSize + 4 > pageEnd) return false;
  std::uint32_t next = be32(local + localSize);
  std::set<std::uint32_t> seen;
  while (out.size() < total) {
    Page page = pages.at(next);
    if (page == nullptr || !seen.insert(next).second) return false;
    const std::size_t take = std::min<std::size_t>(u - 4, total - out.size());
    out.append(reinterpret_cast<const char*>(page + 4), take);
    next = be32(page);
  }
  return true;
}

bool knownType(const std::string& type) {
  return type == "int" || type == "string" || type == "bool" || type == "float";
}

// A record of the settings shape decoded into row; false for any other record.
bool decodeRecord(const std::string& record, StoredRow& row) {
  const auto* begin = reinterpret_cast<const unsigned char*>(record.data());
  const unsigned char* end = begin + record.size();
  const unsigned char* p = begin;
  std::uint64_t headerSize;
  if (!varint(p, end, headerSize) || headerSize > record.size()) return false;
  const unsigned char* headerEnd = begin + headerSize;
  std::uint64_t types[3];
  int columns = 0;
  while (p < headerEnd) {
    std::uint64_t t;
    if (columns == 3 || !varint(p, headerEnd, t)) return false;
    types[columns++] = t;
  }
  if (columns != 3) return false;
  const unsigned char* body = headerEnd;
  auto textOf = [&](std::uint64_t t, std::string& out) {
    if (t < 13 || t % 2 == 0) return false;
    const std::uint64_t n = (t - 13) / 2;
    if (n > static_cast<std::uint64_t>(end - body)) return false;
    out.assign(reinterpret_cast<const char*>(body), n);
    body += n;
    return true;
  };
  if (!textOf(types[0], row.key) || !textOf(types[1], row.type) || !knownType(row.type)) return false;
  const std::uint64_t t = types[2];
  static const int kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
  if (t == 0) {
    row.storage = 5;
  } else if (t <= 6) {
    const int n = kIntBytes[t];
    if (n > end - body) return false;
    std::int64_t v = static_cast<signed char>(body[0]);
    for (int i = 1; i < n; ++i) v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << 8) | body[i];
    row.storage = 1;
    row.integer = v;
    body += n;
  } else if (t == 7) {
    if (end - body < 8) return false;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | body[i];
    std::memcpy(&row.real, &bits, sizeof row.real);
    row.storage = 2;
    body += 8;
  } else if (t == 8 || t == 9) {
    row.storage = 1;
    row.integer = t == 9 ? 1 : 0;
  } else if (t >= 12) {
    const std::uint64_t n = (t - 12) / 2;
    if (n > static_cast<std::uint64_t>(end - body)) return false;
    row.bytes.assign(reinterpret_cast<const char*>(body), n);
    row.storage = t % 2 ? 3 : 4;
    body += n;
  } else {
    return false;
  }
  return true;
}

// The pages on the free list, as far as its chain can be followed.
std::set<std::uint32_t> freePages(const Pages& pages, Page first, std::uint32_t pageCount) {
  std::set<std::uint32_t> free;
  if (first == nullptr) return free;
  std::uint32_t trunk = be32(first + 32);
  std::set<std::uint32_t> seen;
  while (trunk != 0 && trunk <= pageCount && seen.insert(trunk).second) {
    Page page = pages.at(trunk);
    if (page == nullptr) break;
    free.insert(trunk);
    const std::uint32_t leaves = be32(page + 4);
    for (std::uint32_t i = 0; i < leaves && 8 + 4 * (i + 1) <= pages.usable; ++i) free.insert(be32(page + 8 + 4 * i));
    trunk = be32(page);
  }
  return free;
}

void rowsOnLeaf(const Pages& pages, std::uint32_t number, Page page, std::vector<StoredRow>& out,
                std::set<std::string>& keys) {
  const std::size_t headerAt = number == 1 ? 100 : 0;
  const unsigned char* header = page + headerAt;
  if (header[0] != 0x0D) return;
  const unsigned char* pageEnd = page + pages.usable;
  const std::size_t cells = be16(header + 3);
  if (headerAt + 8 + 2 * cells > pages.usable) return;
  for (std::size_t i = 0; i < cells; ++i) {
    const std::size_t offset = be16(header + 8 + 2 * i);
    if (offset < headerAt + 8 || offset >= pages.usable) continue;
    const unsigned char* p = page + offset;
    std::uint64_t total, rowid;
    if (!varint(p, pageEnd, total) || !varint(p, pageEnd, rowid) || total > (std::uint64_t(1) << 31)) continue;
    std::string record;
    StoredRow row;
    if (!payloadOf(pages, p, pageEnd, total, record) || !decodeRecord(record, row)) continue;
    // A key met twice (a stale copy of a page): the first one found is kept.
    if (keys.insert(row.key).second) out.push_back(std::move(row));
  }
}

}  // namespace

std::vector<StoredRow> StorePageScan::rows(const std::string& path) {
  return rowsOf(readWhole(path), readWhole(path + "-wal"));
}

std::vector<StoredRow> StorePageScan::rowsOf(const std::string& file, const std::string& wal) {
  std::vector<StoredRow> out;
  std::size_t walSize = 0;
  std::uint32_t walDbPages = 0;
  const std::map<std::uint32_t, Page> logged = walPages(wal, walSize, walDbPages);
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  const bool header = file.size() >= 100 && std::memcmp(bytes, "SQLite format 3", 16) == 0;
  std::size_t size = header ? be16(bytes + 16) : 0;
  if (size == 1) size = 65536;
  if (!validPageSize(size)) size = walSize;
  // A file whose header is gone: its pages are read at the usual size.
  if (!validPageSize(size)) size = 4096;
  const std::size_t reserved = header ? bytes[20] : 0;
  if (reserved >= size - 480) return out;

  Pages pages;
  pages.size = size;
  pages.usable = size - reserved;
  const std::uint32_t filePages = static_cast<std::uint32_t>(file.size() / size);
  for (std::uint32_t n = 1; n <= filePages; ++n) pages.byNumber[n] = bytes + std::size_t(n - 1) * size;
  if (walSize == size) {
    for (const auto& [n, page] : logged) pages.byNumber[n] = page;
  }
  // The page count of the newest commit: pages past it were cut off.
  // The store never shrinks its file, so every page up to the larger count is one of its own.
  const std::uint32_t pageCount = std::max(filePages, walSize == size ? walDbPages : 0);
  const std::set<std::uint32_t> free = freePages(pages, pages.at(1), pageCount);
  std::set<std::string> keys;
  // The log's copies first: they are the newer ones.
  for (const auto& [n, page] : pages.byNumber) {
    if (n > pageCount || free.count(n) || logged.count(n) == 0 || walSize != size) continue;
    rowsOnLeaf(pages, n, page, out, keys);
  }
  for (const auto& [n, page] : pages.byNumber) {
    if (n > pageCount || free.count(n) || (walSize == size && logged.count(n))) continue;
    rowsOnLeaf(pages, n, page, out, keys);
  }
  return out;
}

}  // namespace eng
