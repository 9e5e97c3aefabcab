// System font lookup through fontconfig, with a charset test so Chinese labels never show boxes.
#include "engine/sdl/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Two ideographs of the game's name; a font that has both has the common CJK block.
constexpr FcChar32 kProbeA = 0x6570;
constexpr FcChar32 kProbeB = 0x72EC;

// Known places of the fonts the project installs, for a machine where fontconfig has no cache.
const char* const kFallbackFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};
const char* const kLatinFamily = "DejaVu Sans";
const char* const kLatinFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
// What a Latin face must show: the clock and the board's digits.
const char* const kLatinProbe = "0123456789:";

bool startFontconfig() {
  static bool started = false;
  if (!started && FcInit()) {
    started = true;
    // The configuration fontconfig loads lives until FcFini; the answers are copied into the
    // cache, so nothing of fontconfig is needed after exit starts.
    std::atexit([] { FcFini(); });
  }
  if (!started) log("fontconfig could not be initialised");
  return started;
}


bool scalable(FcPattern* font) {
  FcBool isScalable = FcFalse;
  if (FcPatternGetBool(font, FC_SCALABLE, 0, &isScalable) != FcResultMatch) return true;
  return isScalable == FcTrue;
}

bool hasProbes(FcPattern* font) {
  FcCharSet* set = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch || !set) return false;
  return FcCharSetHasChar(set, kProbeA) && FcCharSetHasChar(set, kProbeB);
}

// Decodes UTF-8 leniently: a malformed byte stands for itself so the check still ends.
std::vector<FcChar32> codePoints(const std::string& utf8) {
  std::vector<FcChar32> out;
  const auto* p = reinterpret_cast<const FcChar8*>(utf8.data());
  int left = static_cast<int>(utf8.size());
  while (left > 0) {
    FcChar32 c = 0;
    int used = FcUtf8ToUcs4(p, &c, left);
    if (used <= 0) {
      c = *p;
      used = 1;
    }
    out.push_back(c);
    p += used;
    left -= used;
  }
  return out;
}

// The first scalable face in fontconfig's order of preference for pattern that accept(font, face)
// takes; an empty face when none does. Destroys pattern.
template <typename Accept>
FontResolver::Face firstSorted(FcPattern* pattern, Accept accept) {
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FontResolver::Face face;
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  if (sorted) {
    for (int i = 0; i < sorted->nfont && !face.found(); ++i) {
      FcPattern* font = sorted->fonts[i];
      FcChar8* file = nullptr;
      if (!scalable(font)) continue;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      int index = 0;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      FontResolver::Face candidate{reinterpret_cast<const char*>(file), index};
      if (accept(font, candidate)) face = candidate;
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  return face;
}

}  // namespace

FontResolver& FontResolver::shared() {
  static FontResolver resolver;
  return resolver;
}

FontResolver::Face FontResolver::systemFace(const std::string& family) {
  auto it = cache_.find(family);
  if (it != cache_.end()) return it->second;
  Face face = lookUp(family);
  if (!face.found()) {
    face = latinFace(false);
    log("no installed font covers Chinese for the system font \"%s\"; drawing with %s", family.c_str(),
        face.found() ? face.path.c_str() : "no font at all");
  }
  cache_[family] = face;
  return face;
}

FontResolver::Face FontResolver::latinFace(bool bold) {
  auto it = latin_.find(bold);
  if (it != latin_.end()) return it->second;
  Face face = lookUpLatin(bold);
  if (!face.found()) log("no installed font has the digits");
  latin_[bold] = face;
  return face;
}

FontResolver::Face FontResolver::lookUpLatin(bool bold) const {
  Face face;
  if (startFontconfig()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kLatinFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    face = firstSorted(pattern, [](FcPattern*, const Face& candidate) { return covers(candidate, kLatinProbe); });
  }
  if (!face.found()) {
    Face candidate{kLatinFiles[bold ? 1 : 0], 0};
    if (covers(candidate, kLatinProbe)) return candidate;
  }
  return face;
}

FontResolver::Face FontResolver::lookUp(const std::string& family) const {
  Face face;
  if (startFontconfig()) {
    FcPattern* pattern = FcPatternCreate();
    // "Arial" is how the game spells "the platform's font"; asking fontconfig for it literally would
    // give a Latin-only substitute, so only other names are passed on as a preferred family.
    if (!family.empty() && family != "Arial") {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, kProbeA);
    FcCharSetAddChar(wanted, kProbeB);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    face = firstSorted(pattern, [](FcPattern* font, const Face&) { return hasProbes(font); });
    FcCharSetDestroy(wanted);
  }
  if (!face.found()) {
    for (const char* file : kFallbackFiles) {
      Face candidate{file, 0};
      if (covers(candidate, "\xe6\x95\xb0\xe7\x8b\xac")) return candidate;
    }
  }
  return face;
}

bool FontResolver::covers(const Face& face, const std::string& utf8) {
  if (!face.found()) return false;
  int count = 0;
  FcPattern* font = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(face.path.c_str()), face.index,
                                    nullptr, &count);
  if (!font) return false;
  FcCharSet* set = nullptr;
  bool all = FcPatternGetCharSet(font, FC_CHARSET, 0, &set) == FcResultMatch && set;
  if (all) {
    for (FcChar32 c : codePoints(utf8)) {
      if (c == '\n') continue;
      if (!FcCharSetHasChar(set, c)) {
        all = false;
        break;
      }
    }
  }
  FcPatternDestroy(font);
  return all;
}

}  // namespace eng
