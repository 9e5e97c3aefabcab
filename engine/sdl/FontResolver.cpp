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

}  // namespace

FontResolver& FontResolver::shared() {
  static FontResolver resolver;
  return resolver;
}

FontResolver::Face FontResolver::systemFace(const std::string& family) {
  auto it = cache_.find(family);
  if (it != cache_.end()) return it->second;
  Face face = lookUp(family);
  if (!face.found()) log("no installed font covers Chinese for the system font \"%s\"", family.c_str());
  cache_[family] = face;
  return face;
}

FontResolver::Face FontResolver::lookUp(const std::string& family) const {
  Face face;
  static bool started = false;
  if (!started && FcInit()) {
    started = true;
    // The configuration fontconfig loads lives until FcFini; the answers are copied into the
    // cache, so nothing of fontconfig is needed after exit starts.
    std::atexit([] { FcFini(); });
  }
  if (!started) {
    log("fontconfig could not be initialised");
  } else {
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
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (sorted) {
      for (int i = 0; i < sorted->nfont && !face.found(); ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        if (!hasProbes(font) || !scalable(font)) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        face.path = reinterpret_cast<const char*>(file);
        face.index = index;
      }
      FcFontSetDestroy(sorted);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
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
