// The SDL2 drawing backend: a software renderer on an off-screen surface, or a window's renderer.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Renderer.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace eng {

class FontCache;
class X11Presenter;
struct TextureHandle;

// Draws the stage with SDL_Renderer. World design coordinates (origin bottom-left) are mapped to
// pixels (origin top-left) by the transform the engine sets; textures belong to this renderer and
// outliving it is harmless (they just stop drawing). The part of the output outside the design
// area (letterbox bars on a window of another aspect) is cleared to black. The off-screen surface
// and a software window keep their pixels between frames, so frames may redraw only the parts that
// changed; an accelerated window is drawn whole every frame.
class SdlRenderer : public Renderer {
 public:
  // A software renderer drawing into an RGBA surface of width x height pixels; needs no display.
  // Null (with a log line) when SDL cannot make the surface or the renderer.
  static std::unique_ptr<SdlRenderer> createHeadless(int width, int height);
  // A renderer on a window: software, drawing straight into the window's own pixels (shown rectangle
  // by rectangle, on X11 without waiting for the server), unless accelerated asks for the platform's
  // accelerated renderer, which falls back to software when there is none. Null (with a log line)
  // when neither can be made.
  static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool accelerated = false);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  Texture* loadImage(const std::string& fullPath) override;
  // Decodes each file not already on its way on a thread of its own; a decoded file that nothing
  // loads goes when the loop settles.
  void prefetchImages(const std::vector<std::string>& fullPaths) override;
  Texture* renderText(const TextStyle& style, const std::string& utf8) override;
  void setDesignToPixels(const Affine& designToPixels, int pixelWidth, int pixelHeight) override;
  void begin(Rgba clear) override;
  bool keepsFrame() const override { return keepsFrame_; }
  void beginArea(Rgba clear, const Rect& area) override;
  void drawImage(const Texture& texture, int sx, int sy, int sw, int sh, const Rect& world,
                 std::uint8_t opacity) override;
  void fillRect(const Rect& world, Rgba color) override;
  void pushClip(const Rect& world) override;
  void popClip() override;
  void end() override;
  // Writes the design area of the last frame (letterbox bars cut off). A window's frame is drawn
  // again for it, since a presented back buffer cannot be read back reliably.
  bool savePng(const std::string& path) override;

  // The output size in pixels (a window's drawable size, which HiDPI screens make larger).
  void outputSize(int& width, int& height) const;
  // The whole last frame as RGBA bytes, rows from the top; false when it cannot be read.
  [[nodiscard]] bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
  // True for the off-screen software renderer.
  bool headless() const { return surface_ != nullptr; }
  // The SDL name of the renderer in use ("software", "opengl", ...).
  std::string driverName() const;
  // Drops the scaled copies made of a texture (its handle calls it before it goes).
  void forgetTexture(const TextureHandle* handle) const;
  // Ends a frame; decoded image files stay until the loop settles.
  void frameDone() override;
  // Bytes held by scaled copies of images now.
  std::size_t scaledCopyBytes() const { return scaledBytes_; }
  // Bytes held by the bands of image files that the current screen's copies were cut from.
  std::size_t cutOutBytes() const { return cropBytes_; }
  // The loop is about to sleep with nothing moving: drops the scaled copies nothing drawn since the
  // last whole frame used (those of screens left); on a software output, keeps the parts of image
  // files that the remaining copies show (full-width bands), and drops every whole decoded file (a part not
  // kept is decoded again when it is needed), then hands the free heap back to the system.
  // Returns whether any decoded image was dropped.
  bool settle();

 private:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool keepsFrame);
  struct PixelRect {
    int x, y, w, h;
  };
  // Shows the drawn area (the whole frame without one) in the window.
  void show(SDL_Window* window, const std::optional<PixelRect>& area);
  // A texture's source rectangle scaled once to a drawn size, for images cut by a clip.
  struct ScaledKey {
    const TextureHandle* source;
    int sx, sy, sw, sh, dw, dh;
    friend auto operator<=>(const ScaledKey&, const ScaledKey&) = default;
  };
  struct Scaled {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUse = 0;
    std::size_t bytes = 0;
  };
  // Rows top .. top + height of an image file, cut out at full width.
  struct Band {
    int top = 0;
    int height = 0;
    SDL_Texture* texture = nullptr;
  };
  // A new texture holding those rows of pixels; null when SDL cannot make it.
  SDL_Texture* cut(SDL_Texture* pixels, int top, int height);
  // The kept band of source that holds rows top .. bottom, or null.
  const Band* bandHolding(const TextureHandle* source, int top, int bottom) const;
  // Bytes the band's pixels take.
  static std::size_t bandBytes(const Band& band);
  // Replaces target's pixels by the source rectangle (null: all) of source, scaled to fit.
  void copyInto(SDL_Texture* target, SDL_Texture* source, const SDL_Rect* src);
  SDL_Texture* scaledCopy(TextureHandle& handle, const ScaledKey& key);
  // The decoded pixels of a texture, decoding an image file again when they were dropped.
  SDL_Texture* pixelsOf(TextureHandle& handle);
  // True for a software output, which keeps only scaled copies of image files (and the bands they
  // were cut from) once the loop settles.
  bool dropsImagePixels() const;
  const PixelRect* currentClip() const;
  PixelRect toPixels(const Rect& world) const;
  void startFrame();
  PixelRect designArea() const;
  void applyClip();
  bool readRect(const PixelRect& area, std::vector<std::uint8_t>& rgba);
  bool writePng(const std::string& path);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the headless frame; null on a window
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<X11Presenter> presenter_;  // a software window on X11; null otherwise
  std::shared_ptr<bool> alive_;     // textures check it before destroying their SDL texture
  Affine toPixel_;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  std::vector<PixelRect> clips_;
  std::optional<PixelRect> area_;   // the only part drawn in this frame, when not the whole
  bool keepsFrame_ = false;
  mutable std::map<ScaledKey, Scaled> scaled_;
  std::size_t scaledBytes_ = 0;
  std::map<const TextureHandle*, std::vector<Band>> bands_;
  std::size_t cropBytes_ = 0;
  std::uint64_t useClock_ = 0;
  std::uint64_t wholeFrameStart_ = 0;  // useClock_ when the last whole frame began
  // Image files being decoded, or decoded, for a loadImage to come (null: the decoding failed).
  std::map<std::string, std::future<SDL_Surface*>> prefetched_;
  // Waits for and frees every decoding no loadImage took.
  void dropPrefetched();
  std::vector<TextureHandle*> decoded_;  // image files whose pixels are decoded now
  std::string pendingShot_;         // a window screenshot taken inside end(), before presenting
  bool shotWritten_ = false;
  bool inFrame_ = false;
};

}  // namespace eng
