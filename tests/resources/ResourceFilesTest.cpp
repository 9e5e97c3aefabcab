// Checks that the packaged atlases, images, sounds, font and star limits hold everything the game loads by name.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// SUDOKU_SOURCE_DIR must be a string literal, because the folder name is joined to it at compile
// time.
const std::string kRoot = SUDOKU_SOURCE_DIR "/Resources";
// The empty gap in pixels, measured once between two frames rather than once per frame: a frame at
// x 2 that is 10 wide lets its neighbour start at x 14.
constexpr int kPadding = 2;

// A file that cannot be opened gives an empty result, just as an empty file does. The limit lets
// the format checks read only the header of a large file.
std::vector<unsigned char> readBytes(const std::string& path, size_t limit = SIZE_MAX) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes;
  char c;
  while (bytes.size() < limit && in.get(c)) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

// Opening at the end makes the first tellg the file's length. A file that cannot be opened gives
// -1, which keeps it apart from an empty one at 0.
long fileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<long>(in.tellg()) : -1;
}

// Callers must look at ok before the size: it stays false unless the signature, the chunk name and
// both dimensions pass.
struct PngSize {
  bool ok = false;
  int w = 0;
  int h = 0;
};

// Reads the width and height from the IHDR chunk that every PNG starts with.
PngSize readPngSize(const std::string& path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // name, 4 of width and 4 of height.
  std::vector<unsigned char> b = readBytes(path, 24);
  PngSize size;
  // Every index below relies on this check, since a truncated file gives fewer bytes.
  if (b.size() < 24) return size;
  for (int i = 0; i < 8; ++i)
    if (b[i] != kSignature[i]) return size;
  if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return size;
  // PNG stores its numbers with the highest byte first: the bytes 00 00 02 80 give 2 * 256 + 128 =
  // 640.
  auto be32 = [&](int at) { return int(b[at]) << 24 | int(b[at + 1]) << 16 | int(b[at + 2]) << 8 | int(b[at + 3]); };
  size.w = be32(16);
  size.h = be32(20);
  size.ok = size.w > 0 && size.h > 0;
  return size;
}

// The key/value pairs of a plist <dict>, in file order.
std::vector<std::pair<std::string, pugi::xml_node>> dictEntries(pugi::xml_node dict) {
  std::vector<std::pair<std::string, pugi::xml_node>> out;
  // Steps from key to key, so the values between them are passed over. A null dict has no key
  // child and gives an empty list, which spares callers a check for missing elements.
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    // The value is whatever element follows its key. This works because pugixml's default parsing
    // drops comments and the whitespace between elements.
    pugi::xml_node value = key.next_sibling();
    out.emplace_back(key.text().as_string(), value);
  }
  return out;
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// When error is set, the other fields may be only partly filled, so the tests check it before they
// use the frames or the texture size.
struct Atlas {
  std::string error;  // empty when the atlas was read
  std::string texture;
  PngSize textureSize;
  std::map<std::string, Rect> frames;
};

// Accepts only an <integer> element made of plain digits: "66" passes, while "-1", "6.5" and an
// empty element are refused. On refusal out keeps its old value.
bool readInteger(pugi::xml_node value, int& out) {
  if (std::string(value.name()) != "integer") return false;
  std::string text = value.text().as_string();
  if (text.empty()) return false;
  // std::stoi alone would read "12px" as 12 and throw on "px", so each character is checked first.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  out = std::stoi(text);
  return true;
}

// Reads a plist given relative to the resources folder, then the header of the PNG it names. The
// first problem found ends the reading and is handed back as text in error, so that a test can
// print it.
Atlas loadAtlas(const std::string& relPlist) {
  Atlas atlas;
  pugi::xml_document doc;
  const std::string path = kRoot + "/" + relPlist;
  if (!doc.load_file(path.c_str())) {
    atlas.error = "cannot parse " + path;
    return atlas;
  }
  // If either element is missing, pugixml returns a null node. The loop then does nothing and the
  // missing texture name is reported below.
  pugi::xml_node root = doc.child("plist").child("dict");
  for (auto& [key, value] : dictEntries(root)) {
    if (key == "texture") atlas.texture = value.text().as_string();
    // Only the frames entry goes on from here; the texture name was already saved by the line
    // above.
    if (key != "frames") continue;
    for (auto& [name, frame] : dictEntries(value)) {
      Rect r;
      // Maps each field name to its place in r, so readInteger writes straight into the rectangle.
      // Both are made anew for each frame, which keeps one frame's numbers out of the next.
      std::map<std::string, int*> fields = {{"x", &r.x}, {"y", &r.y}, {"w", &r.w}, {"h", &r.h}};
      int found = 0;
      for (auto& [field, v] : dictEntries(frame)) {
        auto it = fields.find(field);
        // Further keys in a frame's dict are allowed and ignored.
        if (it == fields.end()) continue;
        if (!readInteger(v, *it->second)) {
          atlas.error = name + "." + field + " is not an <integer>";
          return atlas;
        }
        ++found;
      }
      if (found != 4) {
        atlas.error = name + " lacks one of x, y, w, h";
        return atlas;
      }
      atlas.frames[name] = r;
    }
  }
  // Checked before the path is built, because an empty name would leave only the folder to open as
  // a PNG.
  if (atlas.texture.empty()) {
    atlas.error = "no texture named in " + relPlist;
    return atlas;
  }
  const size_t slash = relPlist.rfind('/');
  // The texture is looked up beside its plist. For "gameBtn/gameBtn0.plist" the slash is at 7, so
  // the first 8 characters, "gameBtn/", are kept.
  const std::string folder = slash == std::string::npos ? "" : relPlist.substr(0, slash + 1);
  atlas.textureSize = readPngSize(kRoot + "/" + folder + atlas.texture);
  if (!atlas.textureSize.ok) atlas.error = "texture " + atlas.texture + " is not a readable PNG";
  return atlas;
}

const std::vector<std::string> kCellPrefixes = {"bg_blue_", "bg_red_", "bg_green_", "bg_yellow_", "bg_select_frame_"};
const std::vector<std::string> kCellSuffixes = {"center.png", "corner_1.png", "corner_2.png", "corner_3.png",
                                                "corner_4.png"};

// Joins each prefix with each suffix, from "bg_blue_center.png" to "bg_select_frame_corner_4.png":
// 5 * 5 = 25 names. The atlas list and the size test both use it, so a new colour is added in one
// place.
std::vector<std::string> cellFrameNames() {
  std::vector<std::string> out;
  for (const auto& p : kCellPrefixes)
    for (const auto& s : kCellSuffixes) out.push_back(p + s);
  return out;
}

// One run of the atlas tests. The frames are the required names only; the atlas may hold more.
struct AtlasCase {
  const char* plist;
  std::vector<std::string> frames;
};

// Every frame name the screens ask the frame cache for, grouped by the atlas that must hold it.
std::vector<AtlasCase> atlasCases() {
  std::vector<std::string> decorate = {"bg_top.png",        "bg_separate_line.png",  "spr_start_full.png",
                                       "spr_start_empty.png", "spr_line.png",        "spr_select_prompt.png",
                                       "spr_prompt_pass_record_cn.png"};
  for (const auto& n : cellFrameNames()) decorate.push_back(n);
  std::vector<std::string> buttons = {
      "btn_pen_normal.png", "btn_pen_select.png", "btn_sign_delete.png", "btn_sign_delete_select.png",
      "btn_sign_all.png",   "btn_sign_all_select.png", "btn_eraser_normal.png", "btn_eraser_select.png",
      "btn_back.png",       "btn_advance.png",    "btn_Home.png",        "btn_setUp.png",
      "btn_sound_on.png",   "btn_sound_off.png",  "btn_end_short.png",   "btn_end_long.png",
      "btn_del.png"};
  // Adds a normal and a selected picture for each digit, 18 names from "btn_num_1_normal.png" to
  // "btn_num_9_select.png".
  for (int n = 1; n <= 9; ++n) {
    buttons.push_back("btn_num_" + std::to_string(n) + "_normal.png");
    buttons.push_back("btn_num_" + std::to_string(n) + "_select.png");
  }
  return {
      {"gameFirstScene/gameFirstScene0.plist",
       {"btn_data.png", "btn_evaluate.png", "btn_game_sound_on.png", "btn_game_sound_off.png", "btn_game_easy.png",
        "btn_game_normal.png", "btn_game_hard.png", "btn_game_expert.png", "btn_game_crazy.png"}},
      {"gameDecorate/gameDecorate0.plist", decorate},
      {"gameBtn/gameBtn0.plist", buttons},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AtlasCase. Failures then show the plist's path instead of the struct's raw bytes.
void PrintTo(const AtlasCase& c, std::ostream* os) { *os << c.plist; }

class AtlasTest : public ::testing::TestWithParam<AtlasCase> {};

TEST_P(AtlasTest, HoldsEveryFrameTheGameNamesInsideItsTexture) {
  const AtlasCase& c = GetParam();
  Atlas atlas = loadAtlas(c.plist);
  // Stops here on a load error, as the frames and texture size would mean nothing.
  ASSERT_EQ(atlas.error, "") << c.plist;
  for (const auto& name : c.frames) {
    auto it = atlas.frames.find(name);
    if (it == atlas.frames.end()) {
      ADD_FAILURE() << name << " is missing from " << c.plist;
      // Goes on after a missing name, so one run reports all the missing frames of the atlas. It
      // also keeps the end iterator from being dereferenced.
      continue;
    }
    const Rect& r = it->second;
    EXPECT_GT(r.w, 0) << name;
    EXPECT_GT(r.h, 0) << name;
    // A frame may end exactly on the texture's edge: x 1000 with width 24 fits a texture 1024
    // wide, x 1001 does not.
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= atlas.textureSize.w && r.y + r.h <= atlas.textureSize.h)
        << name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h << " leaves the " << atlas.textureSize.w
        << "x" << atlas.textureSize.h << " texture of " << c.plist;
  }
}

// Linear filtering samples neighbouring pixels, so frames must not touch each other or the sheet's edge.
TEST_P(AtlasTest, FramesKeepTransparentPaddingAroundThem) {
  const AtlasCase& c = GetParam();
  Atlas atlas = loadAtlas(c.plist);
  ASSERT_EQ(atlas.error, "") << c.plist;
  // The map is copied into a vector so that pairs can be picked by index. All frames in the plist
  // take part, not only those the game names.
  std::vector<std::pair<std::string, Rect>> all(atlas.frames.begin(), atlas.frames.end());
  for (size_t i = 0; i < all.size(); ++i) {
    const Rect& a = all[i].second;
    EXPECT_TRUE(a.x >= kPadding && a.y >= kPadding && a.x + a.w + kPadding <= atlas.textureSize.w &&
                a.y + a.h + kPadding <= atlas.textureSize.h)
        << all[i].first << " touches the edge of " << c.plist;
    // Starting after i compares each pair once and never a frame with itself.
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Rect& b = all[j].second;
      // A gap along one axis is enough, whichever frame comes first. With a at x 2 and 10 wide, b
      // at x 14 is apart because 2 + 10 + 2 <= 14; at x 13 it must be clear of a vertically
      // instead.
      const bool apart = a.x + a.w + kPadding <= b.x || b.x + b.w + kPadding <= a.x ||
                         a.y + a.h + kPadding <= b.y || b.y + b.h + kPadding <= a.y;
      EXPECT_TRUE(apart) << all[i].first << " and " << all[j].first << " overlap or touch in " << c.plist;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GameAtlases, AtlasTest, ::testing::ValuesIn(atlasCases()),
                         [](const ::testing::TestParamInfo<AtlasCase>& info) {
                           // Test names cannot hold '/' or '.', so the folder alone is used:
                           // "gameBtn/gameBtn0.plist" becomes "gameBtn". Two atlases in the same
                           // folder would get the same name, which GoogleTest refuses.
                           std::string name = info.param.plist;
                           return name.substr(0, name.find('/'));
                         });

// The board places cells from one cell's size, so a single odd image would misalign the grid.
TEST(CellFrames, AllTwentyFiveCellAndSelectionFramesAre66By66) {
  Atlas atlas = loadAtlas("gameDecorate/gameDecorate0.plist");
  ASSERT_EQ(atlas.error, "");
  for (const auto& name : cellFrameNames()) {
    auto it = atlas.frames.find(name);
    // Must be a fatal check, because the lines below dereference the iterator.
    ASSERT_NE(it, atlas.frames.end()) << name;
    EXPECT_EQ(it->second.w, 66) << name;
    EXPECT_EQ(it->second.h, 66) << name;
  }
}

// Bars and highlights are stretched by W/640, so they must be drawn 640 wide to fill the screen exactly.
TEST(CellFrames, FramesThatSpanTheScreenAre640Wide) {
  Atlas atlas = loadAtlas("gameDecorate/gameDecorate0.plist");
  ASSERT_EQ(atlas.error, "");
  for (const char* name : {"bg_top.png", "spr_select_prompt.png"}) {
    auto it = atlas.frames.find(name);
    ASSERT_NE(it, atlas.frames.end()) << name;
    EXPECT_EQ(it->second.w, 640) << name;
  }
}

enum class Kind { Png, Mp3 };

struct FileCase {
  const char* path;
  Kind kind;
  int w = 0;  // required PNG size; 0 accepts any size
  int h = 0;
};

// Accepts a file that opens with an ID3 tag or directly with an MPEG audio frame, whose first
// eleven bits are all set. The bytes ff fb pass, since fb & e0 is e0; a WAV file's "RIFF" matches
// neither.
bool looksLikeMp3(const std::vector<unsigned char>& b) {
  if (b.size() >= 3 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') return true;
  return b.size() >= 2 && b[0] == 0xff && (b[1] & 0xe0) == 0xe0;
}

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.path; }

class NamedFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(NamedFileTest, ExistsAndHasTheRightFormat) {
  const FileCase& c = GetParam();
  const std::string path = kRoot + "/" + c.path;
  const long size = fileSize(path);
  // One check catches both a missing file (-1) and an empty one (0).
  ASSERT_GT(size, 0) << path << " is missing or empty";
  switch (c.kind) {
    case Kind::Png: {
      PngSize png = readPngSize(path);
      ASSERT_TRUE(png.ok) << path << " is not a PNG";
      // Width and height are tested separately, so a table row can fix one and leave the other at
      // 0.
      if (c.w) {
        EXPECT_EQ(png.w, c.w) << path;
      }
      if (c.h) {
        EXPECT_EQ(png.h, c.h) << path;
      }
      break;
    }
    case Kind::Mp3:
      EXPECT_TRUE(looksLikeMp3(readBytes(path, 4))) << path << " is not an MP3";
      // Effects are preloaded at start-up and fired often; a large file means a long or uncompressed sound.
      EXPECT_LT(size, 24 * 1024) << path;
      break;
  }
}

// Each row becomes a test of its own, named after its path. Rows without a size only need to be
// readable PNGs.
const FileCase kNamedFiles[] = {
    {"forshutdown/background.png", Kind::Png, 640, 1422},  // covers a 9:20 screen when centred
    {"forshutdown/bg_game_end.png", Kind::Png, 640, 600},
    {"forshutdown/bg_load_game.png", Kind::Png, 640, 640},
    {"forshutdown/spr_game_title.png", Kind::Png},
    {"forshutdown/spr_prompt_pass_record_en.png", Kind::Png},
    {"GameTypeSelect/spr_game_title.png", Kind::Png},
    {"GameTypeSelect/btn_game_easy.png", Kind::Png},
    {"GameTypeSelect/btn_game_normal.png", Kind::Png},
    {"GameTypeSelect/btn_game_hard.png", Kind::Png},
    {"GameTypeSelect/btn_game_expert.png", Kind::Png},
    {"GameTypeSelect/btn_game_crazy.png", Kind::Png},
    {"sound/beep.mp3", Kind::Mp3},
    {"sound/click.mp3", Kind::Mp3},
    {"sound/clickno.mp3", Kind::Mp3},
    {"sound/flip.mp3", Kind::Mp3},
    {"sound/flipall.mp3", Kind::Mp3},
    {"sound/newgame.mp3", Kind::Mp3},
    {"sound/nodone.mp3", Kind::Mp3},
    {"sound/rowdone.mp3", Kind::Mp3},
    {"sound/win.mp3", Kind::Mp3},
};

INSTANTIATE_TEST_SUITE_P(GameFiles, NamedFileTest, ::testing::ValuesIn(kNamedFiles),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                           // Turns the whole path into a valid test name: "sound/beep.mp3" becomes
                           // "sound_beep_mp3". The folder has to stay in, because
                           // spr_game_title.png occurs in two of them.
                           std::string name;
                           for (const char* p = info.param.path; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// The board's font comes from the system's fonts-dejavu-core: a copy among the resources would be a
// second, unpackaged copy of a font the distribution already ships.
TEST(BoardFont, IsNotShippedAmongTheResources) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot)) {
    // The extension includes its dot and keeps its case, which is why both spellings of ttf are
    // compared.
    const std::string ext = entry.path().extension().string();
    EXPECT_TRUE(ext != ".ttf" && ext != ".TTF" && ext != ".ttc" && ext != ".otf") << entry.path();
  }
}

// Reads "%d_3" / "%d_2" as the game does: text values holding whole minutes.
TEST(StarLimits, EveryLevelHasTwoIntegerLimitsThatGrowWithTheLevel) {
  pugi::xml_document doc;
  const std::string path = kRoot + "/forshutdown/get_star_count.xml";
  ASSERT_TRUE(doc.load_file(path.c_str())) << path;
  std::map<std::string, std::string> values;
  for (auto& [key, value] : dictEntries(doc.child("plist").child("dict"))) {
    EXPECT_STREQ(value.name(), "string") << key << " must be a <string>";
    values[key] = value.text().as_string();
  }
  // Gives -1 for a missing key, an empty value or anything but digits, so the caller's "greater
  // than 0" check covers all of these as well as a stored 0.
  auto minutes = [&](const std::string& key) {
    auto it = values.find(key);
    if (it == values.end() || it->second.empty()) return -1;
    for (char c : it->second)
      if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    return std::stoi(it->second);
  };
  // Starting at 0 lets the easiest level pass the growth checks with any positive limit.
  int lastThree = 0, lastTwo = 0;
  for (int level = 0; level < 5; ++level) {
    const std::string three = std::to_string(level) + "_3";
    const std::string two = std::to_string(level) + "_2";
    const int m3 = minutes(three), m2 = minutes(two);
    ASSERT_GT(m3, 0) << three << " is missing or not a whole number of minutes";
    ASSERT_GT(m2, 0) << two << " is missing or not a whole number of minutes";
    // Limits are compared within a level and with the same star count one level down. After 5 and
    // 10 minutes, the next level may have 8 and 15, but not 5 and 15.
    EXPECT_LT(m3, m2) << "level " << level << ": three stars must need a faster solve than two";
    EXPECT_GT(m3, lastThree) << three << " must be above the easier level's";
    EXPECT_GT(m2, lastTwo) << two << " must be above the easier level's";
    lastThree = m3;
    lastTwo = m2;
  }
}

}  // namespace
