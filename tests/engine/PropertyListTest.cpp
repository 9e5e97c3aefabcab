// Tests of the property-list reader: every kind of value, broken texts, and files found by search.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "support/TempFolder.h"
#include "engine/core/Files.h"
#include "engine/core/PropertyList.h"

namespace {

using eng::PlistValue;

// The top level has fourteen keys, and the first test checks that count, so a key added or removed
// here changes the 14u there. Several values are edge cases: a text of one space, a text holding
// markup characters, an integer beyond 32 bits and an array written as a single empty tag.
const char kEveryKind[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>texture</key><string>gameBtn0.png</string>
  <key>empty</key><string></string>
  <key>space</key><string> </string>
  <key>escaped</key><string>&lt;a &amp; b&gt;</string>
  <key>cdata</key><string><![CDATA[x<y]]></string>
  <key>chinese</key><string>入门级</string>
  <key>negative</key><integer>-17</integer>
  <key>big</key><integer>9000000000</integer>
  <key>real</key><real>0.1</real>
  <key>exponent</key><real>-2.5e3</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>list</key>
  <array>
    <integer>1</integer>
    <string>two</string>
    <dict><key>w</key><integer>64</integer></dict>
    <array/>
  </array>
  <key>frames</key>
  <dict>
    <key>btn_new.png</key>
    <dict><key>x</key><integer>2</integer><key>y</key><integer>3</integer><key>w</key><integer>120</integer><key>h</key><integer>48</integer></dict>
  </dict>
</dict>
</plist>
)";

// GoogleTest builds a new object of this class for each test, so log_ starts afresh. Tests that
// loop over faults call startCapture() before each case, and then count() has to cover that case
// alone.
class PropertyListTest : public ::testing::Test {
 protected:
  CapturedLog log_;
};

TEST_F(PropertyListTest, AListReadsBackEveryKindOfValueNested) {
  PlistValue v;
  ASSERT_TRUE(eng::PropertyList::parse(kEveryKind, v));
  ASSERT_TRUE(v.isDict());
  const eng::PlistDict& d = v.asDict();
  EXPECT_EQ(d.size(), 14u);
  EXPECT_EQ(d.at("texture").asString(), "gameBtn0.png");
  // The kind is checked before the text because asString() also gives an empty string for a null,
  // an array or a dict. The text comparison alone would not show that an empty element stays a
  // string.
  EXPECT_TRUE(d.at("empty").isString());
  EXPECT_EQ(d.at("empty").asString(), "");
  // Text made of white space alone counts as content here, so the reader must not trim it or drop
  // it as layout between tags.
  EXPECT_EQ(d.at("space").asString(), " ");
  EXPECT_EQ(d.at("escaped").asString(), "<a & b>");
  EXPECT_EQ(d.at("cdata").asString(), "x<y");
  EXPECT_EQ(d.at("chinese").asString(), "入门级");
  EXPECT_TRUE(d.at("negative").isInt());
  EXPECT_EQ(d.at("negative").asInt(), -17);
  // 9000000000 is above INT_MAX, so it is read as a double. A double holds whole numbers of this
  // size exactly, which makes the plain comparison valid.
  EXPECT_EQ(d.at("big").asDouble(), 9000000000.0);
  EXPECT_TRUE(d.at("real").isReal());
  // Exact equality requires the reader to round the text 0.1 to the same double the compiler picks
  // for the literal.
  EXPECT_EQ(d.at("real").asDouble(), 0.1);
  EXPECT_EQ(d.at("exponent").asDouble(), -2500.0);
  EXPECT_TRUE(d.at("yes").isBool());
  EXPECT_TRUE(d.at("yes").asBool());
  EXPECT_TRUE(d.at("no").isBool());
  EXPECT_FALSE(d.at("no").asBool());

  const eng::PlistArray& list = d.at("list").asArray();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].asInt(), 1);
  EXPECT_EQ(list[1].asString(), "two");
  EXPECT_EQ(list[2].asDict().at("w").asInt(), 64);
  // The kind matters because asArray() is empty for values that are not arrays too, as the
  // conversion test shows for a string.
  EXPECT_TRUE(list[3].isArray());
  EXPECT_TRUE(list[3].asArray().empty());

  const eng::PlistDict& frame = d.at("frames").asDict().at("btn_new.png").asDict();
  EXPECT_EQ(frame.at("x").asInt(), 2);
  EXPECT_EQ(frame.at("y").asInt(), 3);
  EXPECT_EQ(frame.at("w").asInt(), 120);
  EXPECT_EQ(frame.at("h").asInt(), 48);
  // Reading a correct list must log nothing, so a line in the log can be taken as a sign of a
  // fault.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PropertyListTest, AMalformedListGivesNullAndOneLogLine) {
  struct Case {
    const char* what;
    const char* text;
  };
  // Most entries are well-formed XML that breaks a rule of property lists. The too-big integer has
  // twenty digits, while the largest 64-bit signed value, 9223372036854775807, has nineteen. In
  // the last entry the key b lacks a value inside a dict inside an array, so the failure has to
  // travel up through two containers and still leave a single log line.
  const Case cases[] = {
      {"empty text", ""},
      {"not XML", "volume = 0.5"},
      {"unclosed", "<plist><dict><key>a</key><integer>1</integer>"},
      {"mismatched tags", "<plist><dict></array></plist>"},
      {"root is not plist", "<dict><key>a</key><integer>1</integer></dict>"},
      {"empty plist", "<plist version=\"1.0\"></plist>"},
      {"two values", "<plist><dict/><dict/></plist>"},
      {"key without value", "<plist><dict><key>a</key></dict></plist>"},
      {"two keys in a row", "<plist><dict><key>a</key><key>b</key><integer>1</integer></dict></plist>"},
      {"value without key", "<plist><dict><string>x</string></dict></plist>"},
      {"unknown element", "<plist><dict><key>a</key><colour>red</colour></dict></plist>"},
      {"integer with letters", "<plist><dict><key>a</key><integer>12x</integer></dict></plist>"},
      {"empty integer", "<plist><dict><key>a</key><integer></integer></dict></plist>"},
      {"integer too big", "<plist><dict><key>a</key><integer>99999999999999999999</integer></dict></plist>"},
      {"real that is no number", "<plist><array><real>fast</real></array></plist>"},
      {"text inside an array", "<plist><array>1 2 3</array></plist>"},
      {"broken deep inside", "<plist><dict><key>a</key><array><dict><key>b</key></dict></array></dict></plist>"},
  };
  for (const Case& c : cases) {
    eng::Log::startCapture();
    // The output starts with a text in it, so the null check below proves that a failed parse
    // clears what the caller passed in. With a fresh value that check would pass even if parse
    // never touched it.
    PlistValue v(std::string("left over"));
    EXPECT_FALSE(eng::PropertyList::parse(c.text, v)) << c.what;
    EXPECT_TRUE(v.isNull()) << c.what;
    EXPECT_EQ(log_.count(), 1u) << c.what;
  }
}

TEST_F(PropertyListTest, ReadDictionaryFindsTheFileAndGivesAnEmptyOneForAnyFault) {
  TempFolder folder;
  folder.write("forshutdown/get_star_count.xml",
               "<plist><dict><key>0</key><dict><key>3</key><integer>5</integer></dict></dict></plist>");
  folder.write("broken.plist", "<plist><dict><key>a</key></dict></plist>");
  folder.write("array.plist", "<plist><array><integer>1</integer></array></plist>");
  eng::Files& files = eng::Files::shared();
  // The search paths belong to the shared Files object and outlive this test, so they are saved
  // here and put back at the end. The checks in between are EXPECTs, which do not return early and
  // skip the restore.
  const std::vector<std::string> oldPaths = files.searchPaths();
  files.setSearchPaths({folder.path()});

  eng::PlistDict stars = eng::PropertyList::readDictionary("forshutdown/get_star_count.xml");
  EXPECT_EQ(stars["0"].asDict().at("3").asInt(), 5);
  EXPECT_TRUE(log_.lines().empty());

  // Three different faults give the same empty result: a key without a value fails to parse, an
  // array is a valid list but no dictionary, and the last file does not exist.
  for (const char* name : {"broken.plist", "array.plist", "missing.plist"}) {
    eng::Log::startCapture();
    EXPECT_TRUE(eng::PropertyList::readDictionary(name).empty()) << name;
    EXPECT_EQ(log_.count(), 1u) << name;
    EXPECT_TRUE(log_.mentions(name)) << "the line names the file: " << name;
  }
  files.setSearchPaths(oldPaths);
}

TEST_F(PropertyListTest, ValuesConvertToOtherKindsAsWellAsTheyCan) {
  struct Case {
    const char* what;
    PlistValue value;
    std::string asString;
    int asInt;
    double asDouble;
    bool asBool;
  };
  // Numbers in text are read from the front, so "12abc" gives 12 and "abc" gives 0. Reals lose
  // their fraction towards zero, so -3.75 gives -3, and values above the int range stop at
  // INT_MAX. The bool follows the value before it is cut: 0.1 is true although its int is 0.
  const Case cases[] = {
      {"numeric text", PlistValue("12abc"), "12abc", 12, 12.0, true},
      {"decimal text", PlistValue("2.5"), "2.5", 2, 2.5, true},
      {"plain text", PlistValue("abc"), "abc", 0, 0.0, false},
      {"text true", PlistValue("true"), "true", 0, 0.0, true},
      {"text zero", PlistValue("0"), "0", 0, 0.0, false},
      {"integer", PlistValue(std::int64_t{-7}), "-7", -7, -7.0, true},
      {"integer beyond int", PlistValue(std::int64_t{9000000000}), "9000000000", INT_MAX, 9e9, true},
      {"real", PlistValue(0.1), "0.1", 0, 0.1, true},
      {"negative real", PlistValue(-3.75), "-3.75", -3, -3.75, true},
      {"huge real", PlistValue(1e20), "1e+20", INT_MAX, 1e20, true},
      {"NaN", PlistValue(std::nan("")), "nan", 0, std::nan(""), true},
      {"true", PlistValue(true), "true", 1, 1.0, true},
      {"false", PlistValue(false), "false", 0, 0.0, false},
      {"array", PlistValue(eng::PlistArray{PlistValue(std::int64_t{1})}), "", 0, 0.0, false},
      {"dict", PlistValue(eng::PlistDict{{"a", PlistValue(true)}}), "", 0, 0.0, false},
      {"null", PlistValue(), "", 0, 0.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.asString(), c.asString) << c.what;
    EXPECT_EQ(c.value.asInt(), c.asInt) << c.what;
    // A NaN is unequal to itself, so EXPECT_EQ would fail even for the right result.
    if (std::isnan(c.asDouble)) {
      EXPECT_TRUE(std::isnan(c.value.asDouble())) << c.what;
    } else {
      EXPECT_EQ(c.value.asDouble(), c.asDouble) << c.what;
    }
    EXPECT_EQ(c.value.asBool(), c.asBool) << c.what;
  }
  // Asking for a container of the wrong kind gives an empty one, so callers can chain lookups
  // without checking the kind first.
  EXPECT_TRUE(PlistValue(std::int64_t{3}).asDict().empty());
  EXPECT_TRUE(PlistValue("x").asArray().empty());
}

}  // namespace
