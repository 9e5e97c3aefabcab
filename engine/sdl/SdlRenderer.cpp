// SDL_Renderer drawing of the stage: images, filled rectangles, clipping, text and PNG capture.
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <malloc.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/X11Presenter.h"

namespace eng {

// What an eng::Texture of this backend points at. Text is rasterised at the screen's pixel scale
// but reports its size in design units, so pixelScale maps the caller's source rectangle. An image
// file's pixels may be dropped between frames (path says where to decode them again).
struct TextureHandle {
  SDL_Texture* texture = nullptr;
  const SdlRenderer* owner = nullptr;
  std::shared_ptr<bool> ownerAlive;
  float pixelScaleX = 1;
  float pixelScaleY = 1;
  std::string path;          // for an image whose pixels are decoded only while needed
};

namespace {

void destroyHandle(void* raw) {
  auto* handle = static_cast<TextureHandle*>(raw);
  // SDL_DestroyRenderer frees its textures; destroying one again would touch freed memory.
  if (handle->ownerAlive && *handle->ownerAlive) {
    handle->owner->forgetTexture(handle);
    if (handle->texture) SDL_DestroyTexture(handle->texture);
  }
  delete handle;
}

// The texture of a decoded image, which it frees; null (with a log line) when it cannot be made.
SDL_Texture* textureOf(SDL_Renderer* renderer, SDL_Surface* image, const std::string& fullPath, int* w, int* h) {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
  if (w) *w = image->w;
  if (h) *h = image->h;
  SDL_FreeSurface(image);
  if (!texture) {
    log("image %s cannot be made a texture: %s", fullPath.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

// Decodes an image file into a texture of the renderer; null (with a log line) when it cannot.
SDL_Texture* decodeImage(SDL_Renderer* renderer, const std::string& fullPath, int* w, int* h) {
  SDL_Surface* image = IMG_Load(fullPath.c_str());
  if (!image) {
    log("image %s cannot be decoded: %s", fullPath.c_str(), IMG_GetError());
    return nullptr;
  }
  return textureOf(renderer, image, fullPath, w, h);
}

// Scaled copies kept for images that clips cut, as a multiple of the output's pixels.
constexpr std::size_t kScaledBudgetScreens = 3;

bool startSdl() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    log("SDL cannot start: %s", SDL_GetError());
    return false;
  }
  static bool imageReady = false;
  if (!imageReady) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    imageReady = true;
  }
  // Sprites are scaled to odd screen sizes; nearest-pixel scaling would make them ragged.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool keepsFrame)
    : renderer_(renderer),
      surface_(surface),
      fonts_(std::make_unique<FontCache>()),
      alive_(std::make_shared<bool>(true)),
      keepsFrame_(keepsFrame) {
  outputSize(pixelWidth_, pixelHeight_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
  if (width <= 0 || height <= 0) {
    log("headless screen of %d x %d pixels is empty", width, height);
    return nullptr;
  }
  if (!startSdl()) return nullptr;
  // ARGB8888 is the software renderer's native format: its blitters are fastest on it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    log("headless surface of %d x %d cannot be made: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    log("software renderer cannot be made: %s", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, true));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool accelerated) {
  if (!window || !startSdl()) return nullptr;
  SDL_Renderer* renderer = nullptr;
  if (accelerated) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) log("no accelerated renderer (%s); drawing in software", SDL_GetError());
  }
  if (!renderer) {
    // The window's pixels must be plain memory shown to the display as it is: by default SDL would
    // put them in a texture of an accelerated renderer, which without a GPU is a large emulator.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    log("no renderer for the window: %s", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  std::unique_ptr<SdlRenderer> made(new SdlRenderer(renderer, nullptr, software));
  if (software) made->presenter_ = X11Presenter::create(window);
  return made;
}

SdlRenderer::~SdlRenderer() {
  *alive_ = false;
  dropPrefetched();
  fonts_.reset();
  for (auto& [key, copy] : scaled_) SDL_DestroyTexture(copy.texture);
  scaled_.clear();
  for (auto& [source, list] : bands_) {
    for (const Band& band : list) SDL_DestroyTexture(band.texture);
  }
  bands_.clear();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::string SdlRenderer::driverName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

void SdlRenderer::outputSize(int& width, int& height) const {
  if (surface_) {
    width = surface_->w;
    height = surface_->h;
    return;
  }
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
}

void SdlRenderer::prefetchImages(const std::vector<std::string>& fullPaths) {
  for (const std::string& path : fullPaths) {
    if (prefetched_.count(path)) continue;
    // Decoding a file is zlib's and libpng's work on memory of its own; only making it a texture
    // needs the renderer, and that stays on this thread.
    prefetched_.emplace(path, std::async(std::launch::async, [path] {
                          SDL_Surface* image = IMG_Load(path.c_str());
                          // SDL keeps a failure's text per thread, and frees it only for threads
                          // of its own: this one's goes here.
                          SDL_TLSCleanup();
                          return image;
                        }));
  }
}

void SdlRenderer::dropPrefetched() {
  for (auto& [path, decoding] : prefetched_) {
    if (SDL_Surface* image = decoding.get()) SDL_FreeSurface(image);
  }
  prefetched_.clear();
}

Texture* SdlRenderer::loadImage(const std::string& fullPath) {
  int w = 0, h = 0;
  SDL_Surface* ahead = nullptr;
  if (auto decoding = prefetched_.find(fullPath); decoding != prefetched_.end()) {
    ahead = decoding->second.get();
    prefetched_.erase(decoding);
  }
  // A decoding ahead that failed is done again here, where its reason can be read and said.
  SDL_Texture* texture =
      ahead ? textureOf(renderer_, ahead, fullPath, &w, &h) : decodeImage(renderer_, fullPath, &w, &h);
  if (!texture) return nullptr;
  auto* handle = new TextureHandle{texture, this, alive_, 1, 1, {}};
  if (dropsImagePixels()) {
    // A software output draws every image from its copy at screen size; the decoded file is
    // needed only to make copies, so it goes when the loop settles.
    handle->path = fullPath;
    decoded_.push_back(handle);
  }
  return new Texture(handle, w, h, fullPath, destroyHandle);
}

bool SdlRenderer::dropsImagePixels() const { return keepsFrame_; }

SDL_Texture* SdlRenderer::pixelsOf(TextureHandle& handle) {
  if (!handle.path.empty() && !handle.texture) {
    handle.texture = decodeImage(renderer_, handle.path, nullptr, nullptr);
    if (handle.texture) decoded_.push_back(&handle);
  }
  return handle.texture;
}

void SdlRenderer::frameDone() {
  // Decoded image files stay until the loop settles: the taps and animations of one screen make
  // new copies of them frame after frame, and decoding an atlas again costs more than a frame.
}

bool SdlRenderer::settle() {
  bool dropped = false;
  bool freed = !prefetched_.empty();
  dropPrefetched();
  // The last whole frame drew everything visible and every later frame only parts of it, so a copy
  // not used since that frame began belongs to a screen that has gone (or to a hidden part).
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->second.lastUse > wholeFrameStart_) {
      ++it;
      continue;
    }
    scaledBytes_ -= it->second.bytes;
    SDL_DestroyTexture(it->second.texture);
    it = scaled_.erase(it);
    freed = true;
  }
  // The bands of image files that the copies still kept were cut from, full width: the current
  // screen shows them, and its next tap may want them at another size (a cell a pixel wider) or
  // the frame beside one (an atlas keeps a cell's looks side by side).
  std::map<const TextureHandle*, std::vector<std::pair<int, int>>> spans;
  // An image drawn whole (a background) needs only its copy: a band of it would be all of it.
  for (const auto& [key, copy] : scaled_) {
    int w = 0, h = 0;
    if (key.source->texture) SDL_QueryTexture(key.source->texture, nullptr, nullptr, &w, &h);
    bool whole = key.sx == 0 && key.sy == 0 && key.sw == w && key.sh == h;
    if (!whole) spans[key.source].push_back({key.sy, key.sy + key.sh});
  }
  std::map<const TextureHandle*, std::vector<Band>> kept;
  for (auto& [source, list] : spans) {
    std::sort(list.begin(), list.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& span : list) {
      if (!merged.empty() && span.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, span.second);
      } else {
        merged.push_back(span);
      }
    }
    for (const auto& [top, bottom] : merged) {
      if (const Band* band = bandHolding(source, top, bottom)) {
        kept[source].push_back(*band);
        continue;
      }
      if (!source->texture || source->path.empty()) continue;
      if (SDL_Texture* strip = cut(source->texture, top, bottom - top)) {
        kept[source].push_back(Band{top, bottom - top, strip});
        cropBytes_ += bandBytes(kept[source].back());
      }
    }
  }
  for (auto& [source, list] : bands_) {
    for (const Band& band : list) {
      auto& keep = kept[source];
      if (std::find_if(keep.begin(), keep.end(), [&](const Band& b) { return b.texture == band.texture; }) != keep.end()) continue;
      cropBytes_ -= bandBytes(band);
      SDL_DestroyTexture(band.texture);
      freed = true;
    }
  }
  std::erase_if(kept, [](const auto& entry) { return entry.second.empty(); });
  bands_ = std::move(kept);
  // A whole decoded file (an atlas is 4 MiB) is the price of a screen's first frames only.
  for (TextureHandle* handle : decoded_) {
    if (!handle->texture) continue;
    SDL_DestroyTexture(handle->texture);
    handle->texture = nullptr;
    dropped = true;
  }
  decoded_.clear();
  // Screens left and images dropped free large blocks inside the heap, whose pages stay resident
  // until they are handed back. A still screen that freed nothing (a clock tick) skips the walk.
  if (dropped || freed) malloc_trim(0);
  return dropped;
}

SDL_Texture* SdlRenderer::cut(SDL_Texture* pixels, int top, int height) {
  int w = 0;
  SDL_QueryTexture(pixels, nullptr, nullptr, &w, nullptr);
  SDL_Texture* band = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, height);
  if (!band) return nullptr;
  SDL_Rect src{0, top, w, height};
  copyInto(band, pixels, &src);
  return band;
}

const SdlRenderer::Band* SdlRenderer::bandHolding(const TextureHandle* source, int top, int bottom) const {
  auto found = bands_.find(source);
  if (found == bands_.end()) return nullptr;
  for (const Band& band : found->second) {
    if (band.top <= top && bottom <= band.top + band.height) return &band;
  }
  return nullptr;
}

std::size_t SdlRenderer::bandBytes(const Band& band) {
  int w = 0;
  SDL_QueryTexture(band.texture, nullptr, nullptr, &w, nullptr);
  return static_cast<std::size_t>(w) * band.height * 4;
}

void SdlRenderer::copyInto(SDL_Texture* target, SDL_Texture* source, const SDL_Rect* src) {
  // The target holds the source's pixels with their alpha; blending and opacity apply when it is drawn.
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(source, 255);
  SDL_RenderCopy(renderer_, source, src, nullptr);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, before);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  applyClip();
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
}

Texture* SdlRenderer::renderText(const TextStyle& style, const std::string& utf8) {
  // Rasterise at the screen's own scale so text stays sharp on screens larger than the design.
  float scale = std::fabs(toPixel_.sy) > 0.01f ? std::fabs(toPixel_.sy) : 1.0f;
  int pixelSize = static_cast<int>(std::lround(style.size * scale));
  int lineHeight = 0;
  SDL_Surface* surface = fonts_->render(style, pixelSize, utf8, lineHeight);
  if (!surface) {
    if (lineHeight <= 0) return nullptr;
    int designHeight = static_cast<int>(std::lround(lineHeight / scale));
    auto* handle = new TextureHandle{nullptr, this, alive_, 1, scale, {}};
    return new Texture(handle, 0, designHeight, "text:", destroyHandle);
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  int pw = surface->w, ph = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) {
    log("text \"%s\" cannot be rendered: %s", utf8.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  int w = std::max(1, static_cast<int>(std::lround(pw / scale)));
  int h = std::max(1, static_cast<int>(std::lround(ph / scale)));
  auto* handle = new TextureHandle{texture, this, alive_, static_cast<float>(pw) / w, static_cast<float>(ph) / h, {}};
  return new Texture(handle, w, h, "text:" + utf8, destroyHandle);
}

void SdlRenderer::setDesignToPixels(const Affine& designToPixels, int pixelWidth, int pixelHeight) {
  toPixel_ = designToPixels;
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
}

SdlRenderer::PixelRect SdlRenderer::toPixels(const Rect& world) const {
  float x0 = toPixel_.sx * world.minX() + toPixel_.tx;
  float x1 = toPixel_.sx * world.maxX() + toPixel_.tx;
  float y0 = toPixel_.sy * world.minY() + toPixel_.ty;
  float y1 = toPixel_.sy * world.maxY() + toPixel_.ty;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // Rounding both edges (not origin and size) keeps neighbouring rectangles seamless.
  int left = static_cast<int>(std::lround(x0));
  int right = static_cast<int>(std::lround(x1));
  int top = pixelHeight_ - static_cast<int>(std::lround(y1));
  int bottom = pixelHeight_ - static_cast<int>(std::lround(y0));
  return {left, top, right - left, bottom - top};
}

SdlRenderer::PixelRect SdlRenderer::designArea() const {
  Extent design = Engine::get().designResolution();
  PixelRect area = toPixels(Rect{{0, 0}, design});
  int x0 = std::clamp(area.x, 0, pixelWidth_), y0 = std::clamp(area.y, 0, pixelHeight_);
  int x1 = std::clamp(area.x + area.w, 0, pixelWidth_), y1 = std::clamp(area.y + area.h, 0, pixelHeight_);
  return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::startFrame() {
  inFrame_ = true;
  clips_.clear();
  area_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
  int w = 0, h = 0;
  outputSize(w, h);
  if (w != pixelWidth_ || h != pixelHeight_) {
    // The window was resized before the engine heard of it: map into what there is.
    pixelWidth_ = w;
    pixelHeight_ = h;
  }
}

void SdlRenderer::begin(Rgba clear) {
  startFrame();
  wholeFrameStart_ = useClock_;
  int w = pixelWidth_, h = pixelHeight_;
  PixelRect area = designArea();
  bool fills = area.x == 0 && area.y == 0 && area.w == w && area.h == h;
  if (!fills) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect r{area.x, area.y, area.w, area.h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  } else {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
  }
}

void SdlRenderer::beginArea(Rgba clear, const Rect& area) {
  startFrame();
  // Rounded outward, with a pixel to spare, so the area holds every pixel an image of the damaged
  // rectangle touches after rounding and filtering.
  float x0 = toPixel_.sx * area.minX() + toPixel_.tx, x1 = toPixel_.sx * area.maxX() + toPixel_.tx;
  float y0 = toPixel_.sy * area.minY() + toPixel_.ty, y1 = toPixel_.sy * area.maxY() + toPixel_.ty;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  int left = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, pixelWidth_);
  int right = std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, pixelWidth_);
  int top = std::clamp(pixelHeight_ - static_cast<int>(std::ceil(y1)) - 1, 0, pixelHeight_);
  int bottom = std::clamp(pixelHeight_ - static_cast<int>(std::floor(y0)) + 1, 0, pixelHeight_);
  area_ = PixelRect{left, top, right - left, bottom - top};
  // Cleared as begin() clears: black bars outside the design area, the clear colour inside it.
  PixelRect design = designArea();
  int ix0 = std::max(left, design.x), iy0 = std::max(top, design.y);
  int ix1 = std::min(right, design.x + design.w), iy1 = std::min(bottom, design.y + design.h);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Rect whole{area_->x, area_->y, area_->w, area_->h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer_, &whole);
  if (ix1 > ix0 && iy1 > iy0) {
    SDL_Rect inside{ix0, iy0, ix1 - ix0, iy1 - iy0};
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &inside);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  applyClip();
}

void SdlRenderer::drawImage(const Texture& texture, int sx, int sy, int sw, int sh, const Rect& world,
                            std::uint8_t opacity) {
  auto* handle = static_cast<TextureHandle*>(texture.handle());
  if (!handle || opacity == 0 || sw <= 0 || sh <= 0) return;
  if (handle->owner != this) return;  // a texture of an earlier renderer: nothing to draw it with
  if (!handle->texture && handle->path.empty()) return;
  PixelRect dst = toPixels(world);
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_Rect src{static_cast<int>(std::lround(sx * handle->pixelScaleX)), static_cast<int>(std::lround(sy * handle->pixelScaleY)),
               static_cast<int>(std::lround(sw * handle->pixelScaleX)), static_cast<int>(std::lround(sh * handle->pixelScaleY))};
  SDL_Rect out{dst.x, dst.y, dst.w, dst.h};
  if (const PixelRect* clip = currentClip()) {
    int x0 = std::max(out.x, clip->x), y0 = std::max(out.y, clip->y);
    int x1 = std::min(out.x + out.w, clip->x + clip->w), y1 = std::min(out.y + out.h, clip->y + clip->h);
    if (x1 <= x0 || y1 <= y0) return;  // wholly outside what this frame draws
  }
  // A window draws image files from copies even at their own size: their decoded pixels go when
  // the loop settles.
  bool fromFile = !handle->path.empty() && !surface_;
  if (keepsFrame_ && (src.w != out.w || src.h != out.h || fromFile)) {
    // SDL scales a clipped image from a rounded part of its source, so a frame that draws only a
    // changed area would not match the pixels around it. Every scaled image is drawn from a copy
    // scaled whole once, which a clip then cuts exactly (and which spares scaling it every frame).
    if (SDL_Texture* copy = scaledCopy(*handle, {handle, src.x, src.y, src.w, src.h, out.w, out.h})) {
      SDL_SetTextureAlphaMod(copy, opacity);
      SDL_RenderCopy(renderer_, copy, nullptr, &out);
      return;
    }
  }
  SDL_Texture* pixels = pixelsOf(*handle);
  if (!pixels) return;
  SDL_SetTextureAlphaMod(pixels, opacity);
  SDL_RenderCopy(renderer_, pixels, &src, &out);
}

const SdlRenderer::PixelRect* SdlRenderer::currentClip() const {
  if (!clips_.empty()) return &clips_.back();
  return area_ ? &*area_ : nullptr;
}

SDL_Texture* SdlRenderer::scaledCopy(TextureHandle& handle, const ScaledKey& key) {
  auto found = scaled_.find(key);
  if (found != scaled_.end()) {
    found->second.lastUse = ++useClock_;
    return found->second.texture;
  }
  std::size_t bytes = static_cast<std::size_t>(key.dw) * key.dh * 4;
  std::size_t budget = kScaledBudgetScreens * static_cast<std::size_t>(std::max(1, pixelWidth_)) * std::max(1, pixelHeight_) * 4;
  if (bytes > budget) return nullptr;
  // A band the screen already shows scales from its cut-out, without decoding the file again; the
  // cut-out holds exactly the band's pixels and scaling reads only inside the source rectangle,
  // so the copy is the same.
  SDL_Texture* texture = nullptr;
  SDL_Rect src{key.sx, key.sy, key.sw, key.sh};
  const Band* band = handle.texture ? nullptr : bandHolding(&handle, key.sy, key.sy + key.sh);
  if (band) {
    texture = band->texture;
    src.y -= band->top;
  } else {
    texture = pixelsOf(handle);
  }
  if (!texture) return nullptr;
  while (scaledBytes_ + bytes > budget && !scaled_.empty()) {
    auto oldest = std::min_element(scaled_.begin(), scaled_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    scaledBytes_ -= oldest->second.bytes;
    SDL_DestroyTexture(oldest->second.texture);
    scaled_.erase(oldest);
  }
  SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, key.dw, key.dh);
  if (!copy) return nullptr;
  copyInto(copy, texture, &src);
  scaled_[key] = Scaled{copy, ++useClock_, bytes};
  scaledBytes_ += bytes;
  return copy;
}

void SdlRenderer::forgetTexture(const TextureHandle* handle) const {
  auto* self = const_cast<SdlRenderer*>(this);
  self->decoded_.erase(std::remove(self->decoded_.begin(), self->decoded_.end(), handle), self->decoded_.end());
  if (auto bands = self->bands_.find(handle); bands != self->bands_.end()) {
    for (const Band& band : bands->second) {
      self->cropBytes_ -= bandBytes(band);
      SDL_DestroyTexture(band.texture);
    }
    self->bands_.erase(bands);
  }
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->first.source == handle) {
      const_cast<SdlRenderer*>(this)->scaledBytes_ -= it->second.bytes;
      SDL_DestroyTexture(it->second.texture);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::fillRect(const Rect& world, Rgba color) {
  if (color.a == 0) return;
  PixelRect r = toPixels(world);
  if (r.w <= 0 || r.h <= 0) return;
  SDL_Rect out{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(renderer_, &out);
}

void SdlRenderer::pushClip(const Rect& world) {
  PixelRect r = toPixels(world);
  if (const PixelRect* current = currentClip()) {
    const PixelRect& outer = *current;
    int x0 = std::max(r.x, outer.x), y0 = std::max(r.y, outer.y);
    int x1 = std::min(r.x + r.w, outer.x + outer.w), y1 = std::min(r.y + r.h, outer.y + outer.h);
    r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  clips_.push_back({r.x, r.y, std::max(0, r.w), std::max(0, r.h)});
  applyClip();
}

void SdlRenderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  const PixelRect* current = currentClip();
  if (!current) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const PixelRect& c = *current;
  if (c.w <= 0 || c.h <= 0) {
    // SDL reads an empty clip rectangle as "no clipping"; a one-pixel clip outside the output
    // clips everything instead.
    SDL_Rect outside{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &outside);
    return;
  }
  SDL_Rect r{c.x, c.y, c.w, c.h};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::end() {
  clips_.clear();
  std::optional<PixelRect> area = area_;
  area_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!pendingShot_.empty()) {
    shotWritten_ = writePng(pendingShot_);
    pendingShot_.clear();
  }
  if (!surface_) show(SDL_RenderGetWindow(renderer_), area);
  inFrame_ = false;
}

void SdlRenderer::show(SDL_Window* window, const std::optional<PixelRect>& area) {
  if (presenter_ && window) {
    // The drawing went straight into the window's pixels (SDL's framebuffer of the window).
    SDL_RenderFlush(renderer_);
    if (SDL_Surface* pixels = SDL_GetWindowSurface(window)) {
      SDL_Rect shown = area ? SDL_Rect{area->x, area->y, area->w, area->h} : SDL_Rect{0, 0, pixels->w, pixels->h};
      if (shown.w <= 0 || shown.h <= 0 || presenter_->present(*pixels, &shown, 1)) return;
    }
  }
  if (area && window && keepsFrame_) {
    // Show the display just this part.
    SDL_RenderFlush(renderer_);
    SDL_Rect shown{area->x, area->y, area->w, area->h};
    if (shown.w > 0 && shown.h > 0) SDL_UpdateWindowSurfaceRects(window, &shown, 1);
  } else {
    SDL_RenderPresent(renderer_);
  }
}

bool SdlRenderer::readRect(const PixelRect& area, std::vector<std::uint8_t>& rgba) {
  rgba.assign(static_cast<std::size_t>(area.w) * area.h * 4, 0);
  if (area.w <= 0 || area.h <= 0) return false;
  SDL_Rect r{area.x, area.y, area.w, area.h};
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, rgba.data(), area.w * 4) != 0) {
    log("pixels cannot be read back: %s", SDL_GetError());
    return false;
  }
  return true;
}

bool SdlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  outputSize(width, height);
  return readRect({0, 0, width, height}, rgba);
}

bool SdlRenderer::writePng(const std::string& path) {
  PixelRect area = designArea();
  std::vector<std::uint8_t> rgba;
  if (!readRect(area, rgba)) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), area.w, area.h, 32, area.w * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!shot) {
    log("screenshot surface cannot be made: %s", SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) log("screenshot %s cannot be written: %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

bool SdlRenderer::savePng(const std::string& path) {
  if (surface_ || inFrame_) return writePng(path);
  pendingShot_ = path;
  shotWritten_ = false;
  Engine::get().draw();
  if (!pendingShot_.empty()) {
    // The engine drew nothing (no stage): write what the window holds.
    pendingShot_.clear();
    return writePng(path);
  }
  return shotWritten_;
}

}  // namespace eng
