// Finds installed font files for system font families, preferring fonts that can show Chinese.
#pragma once

#include <map>
#include <string>

namespace eng {

// Resolves a system family name to a font file through fontconfig. The game's texts are Chinese, so
// whatever family is asked for ("Arial", or "" for the default), the answer is a face whose
// character set covers CJK ideographs; a family of that name wins only when it covers them too.
// Without any such font, digits and Latin texts still show: they fall back to DejaVu Sans, which
// the game's package depends on.
class FontResolver {
 public:
  // A font file and the face index inside it (.ttc collections hold several faces).
  struct Face {
    std::string path;
    int index = 0;
    bool found() const { return !path.empty(); }
  };

  // The process-wide resolver (answers are cached per family).
  static FontResolver& shared();

  // The face for a system family; when no installed font covers Chinese (logged once per family),
  // the Latin face, else an empty path.
  Face systemFace(const std::string& family);

  // DejaVu Sans (bold or book) through fontconfig, else the nearest scalable face fontconfig offers
  // that has the digits; an empty path when there is none at all. Draws the digits and Latin texts
  // of a font file the resources lack, and of system-font labels when nothing covers Chinese.
  Face latinFace(bool bold);

  // True when the face at path/index has glyphs for every code point of the UTF-8 text, as far as
  // fontconfig knows; false when the file cannot be queried.
  static bool covers(const Face& face, const std::string& utf8);

 private:
  Face lookUp(const std::string& family) const;
  Face lookUpLatin(bool bold) const;

  std::map<std::string, Face> cache_;
  std::map<bool, Face> latin_;
};

}  // namespace eng
