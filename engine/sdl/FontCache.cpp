// SDL_ttf fonts by (file, face, size) and multi-line text rasterising.
#include "engine/sdl/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/sdl/FontResolver.h"

namespace eng {

namespace {

// A font file mapped read-only: FreeType reads a glyph's outline from the file at every glyph it
// loads, and through a stdio stream each of those reads is a seek and a read call, which made the
// first hint card of a game wait on dozens of system calls. Mapped, a read is a copy from pages
// the system already holds, and only the pages touched count as the game's memory.
struct MappedFile {
  void* data = MAP_FAILED;
  std::size_t size = 0;
};

MappedFile mapFile(const std::string& path) {
  MappedFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX) {
    file.size = static_cast<std::size_t>(st.st_size);
    file.data = ::mmap(nullptr, file.size, PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);
  return file;
}

}  // namespace

struct FontCache::Impl {
  bool ttfReady = false;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
  // Every size of a file is opened from its one mapping; a file that cannot be mapped is read
  // through the file system as before (its entry stays MAP_FAILED).
  std::map<std::string, MappedFile> files;
  // Fonts that failed once are not retried (and not logged again) for every label.
  std::set<std::pair<std::string, int>> broken;

  ~Impl() {
    // The fonts read from the mappings until they are closed.
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    fonts.clear();
    for (auto& [path, file] : files) {
      if (file.data != MAP_FAILED) ::munmap(file.data, file.size);
    }
  }

  TTF_Font* openFile(const std::string& path, int index, int size) {
    auto mapped = files.find(path);
    if (mapped == files.end()) mapped = files.emplace(path, mapFile(path)).first;
    if (mapped->second.data == MAP_FAILED) return TTF_OpenFontIndex(path.c_str(), size, index);
    SDL_RWops* bytes = SDL_RWFromConstMem(mapped->second.data, static_cast<int>(mapped->second.size));
    return bytes ? TTF_OpenFontIndexRW(bytes, 1, size, index) : nullptr;
  }

  TTF_Font* open(const std::string& path, int index, int size) {
    auto key = std::make_tuple(path, index, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (broken.count({path, index})) return nullptr;
    TTF_Font* font = openFile(path, index, size);
    if (!font) {
      log("font %s (face %d) cannot be opened: %s", path.c_str(), index, TTF_GetError());
      broken.insert({path, index});
      return nullptr;
    }
    fonts[key] = font;
    return font;
  }
};

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

FontCache::FontCache() : impl_(std::make_unique<Impl>()) {
  if (TTF_Init() != 0) {
    log("SDL_ttf cannot start: %s", TTF_GetError());
  } else {
    impl_->ttfReady = true;
  }
}

FontCache::~FontCache() {
  const bool ttfReady = impl_->ttfReady;
  impl_.reset();
  if (ttfReady) TTF_Quit();
}

std::string FontCache::fontPathFor(const TextStyle& style, int* faceIndex) {
  if (faceIndex) *faceIndex = 0;
  if (style.fontIsFile) {
    std::string path = Files::shared().fullPath(style.font);
    if (!path.empty()) return path;
    // The resources leave out a font that the system has (the digits' bold sans): the system's
    // copy stands in, said once per file.
    FontResolver::Face standIn = FontResolver::shared().latinFace(true);
    static std::set<std::string> told;
    if (standIn.found() && told.insert(style.font).second) {
      log("font file %s is not among the resources; drawing it with %s", style.font.c_str(), standIn.path.c_str());
    }
    if (faceIndex) *faceIndex = standIn.index;
    return standIn.path;
  }
  FontResolver::Face face = FontResolver::shared().systemFace(style.font);
  if (faceIndex) *faceIndex = face.index;
  return face.path;
}

SDL_Surface* FontCache::render(const TextStyle& style, int pixelSize, const std::string& utf8, int& lineHeight) {
  lineHeight = 0;
  if (!impl_->ttfReady) return nullptr;
  int index = 0;
  std::string path = fontPathFor(style, &index);
  if (path.empty()) {
    if (style.fontIsFile && !impl_->broken.count({style.font, 0})) {
      log("font file %s not found", style.font.c_str());
      impl_->broken.insert({style.font, 0});
    }
    return nullptr;
  }
  TTF_Font* font = impl_->open(path, index, std::max(1, pixelSize));
  if (!font) return nullptr;
  lineHeight = TTF_FontHeight(font);
  if (utf8.empty()) return nullptr;

  SDL_Color colour{style.color.r, style.color.g, style.color.b, 255};
  std::vector<std::string> lines = splitLines(utf8);
  std::vector<SDL_Surface*> rendered;
  int width = 0;
  bool failed = false;
  for (const std::string& line : lines) {
    SDL_Surface* s = nullptr;
    if (!line.empty()) {
      s = TTF_RenderUTF8_Blended(font, line.c_str(), colour);
      if (!s) {
        failed = true;
        break;
      }
      width = std::max(width, s->w);
    }
    rendered.push_back(s);
  }
  int skip = TTF_FontLineSkip(font);
  int height = static_cast<int>(lines.size() - 1) * skip + lineHeight;
  SDL_Surface* out = nullptr;
  if (!failed) out = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), height, 32, SDL_PIXELFORMAT_RGBA32);
  if (out) {
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, colour.r, colour.g, colour.b, 0));
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      if (!rendered[i]) continue;
      // Copy the coverage as it is: blending onto the transparent canvas would darken the edges.
      SDL_SetSurfaceBlendMode(rendered[i], SDL_BLENDMODE_NONE);
      SDL_Rect at{(width - rendered[i]->w) / 2, static_cast<int>(i) * skip, rendered[i]->w, rendered[i]->h};
      SDL_BlitSurface(rendered[i], nullptr, out, &at);
    }
  } else {
    log("text \"%s\" cannot be rendered: %s", utf8.c_str(), failed ? TTF_GetError() : SDL_GetError());
    lineHeight = 0;
  }
  for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
  return out;
}

}  // namespace eng
