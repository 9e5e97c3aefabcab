// Reading our manifests: what is accepted, what is refused, versions and asset URLs.
#include <gtest/gtest.h>

#include <string>

#include "engine/update/Manifest.h"

namespace {

// The digests are made up but have the right shape: 64 hex digits for SHA-256 and 32 for MD5. The
// cases below rely on those lengths, for instance when they put kMd5 where a SHA-256 belongs.
const std::string kSha(64, 'a');
const std::string kMd5(32, 'b');

// Pastes the text raw as the value of "assets" in an otherwise complete manifest. A case built
// with it can be refused for its assets alone, and the text may be something other than an object,
// such as "[]".
std::string withAssets(const std::string& assets) {
  return R"({"version": "1.2.0", "remoteVersionUrl": "http://h/v", "remoteManifestUrl": "http://h/u/m",
            "assets": )" + assets + "}";
}

// The name becomes the suffix of the generated test's name, so it must be unique and made of
// letters and digits only.
struct ParseCase {
  const char* name;
  std::string text;
  bool accepted;
};

// A refused case breaks one thing and keeps the rest valid. HashWithNonHexDigit has 31 times 'b'
// and a 'g', 32 characters in all, so its length is right and only the last digit is wrong.
// ShortSha has good digits but 32 of them under "sha256".
const ParseCase kParseCases[] = {
    {"NoAssetsAtAll", R"({"version": "1"})", true},
    {"ShaAsset", withAssets(R"({"a": {"path": "x/a.png", "sha256": ")" + kSha + R"(", "size": 3}})"), true},
    {"Md5AssetWithoutSize", withAssets(R"({"a": {"path": "a.png", "md5": ")" + kMd5 + R"("}})"), true},
    {"UpperCaseHex", withAssets(R"({"a": {"path": "a", "md5": "D41D8CD98F00B204E9800998ECF8427E"}})"), true},
    {"CompressedFlag",
     withAssets(R"({"a": {"path": "a.zip", "md5": ")" + kMd5 + R"(", "compressed": true}})"), true},
    {"NotJson", R"({"version": "1", )", false},
    {"JsonArray", R"(["version"])", false},
    {"NoVersion", R"({"assets": {}})", false},
    {"EmptyVersion", R"({"version": ""})", false},
    {"NumericVersion", R"({"version": 2})", false},
    {"UrlNotAString", R"({"version": "1", "remoteManifestUrl": 5})", false},
    {"AssetsAsArray", withAssets("[]"), false},
    {"AssetNotAnObject", withAssets(R"({"a": "a.png"})"), false},
    {"AssetWithoutPath", withAssets(R"({"a": {"md5": ")" + kMd5 + R"("}})"), false},
    {"AssetWithoutHash", withAssets(R"({"a": {"path": "a.png", "size": 1}})"), false},
    {"ShortSha", withAssets(R"({"a": {"path": "a", "sha256": ")" + kMd5 + R"("}})"), false},
    {"HashWithNonHexDigit", withAssets(R"({"a": {"path": "a", "md5": ")" + std::string(31, 'b') + R"(g"}})"),
     false},
    {"NegativeSize", withAssets(R"({"a": {"path": "a", "md5": ")" + kMd5 + R"(", "size": -1}})"), false},
    {"FractionalSize", withAssets(R"({"a": {"path": "a", "md5": ")" + kMd5 + R"(", "size": 1.5}})"), false},
    {"CompressedNotABool",
     withAssets(R"({"a": {"path": "a", "md5": ")" + kMd5 + R"(", "compressed": "yes"}})"), false},
    {"ReservedId", withAssets(R"({"@version": {"path": "a", "md5": ")" + kMd5 + R"("}})"), false},
};

class ManifestParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ManifestParseTest, AcceptsWellFormedManifestsAndRefusesTheRestWhole) {
  const ParseCase& c = GetParam();
  eng::Manifest m;
  std::string error;
  EXPECT_EQ(m.parse(c.text, &error), c.accepted) << error;
  if (c.accepted) {
    EXPECT_FALSE(m.version().empty());
  } else {
    // A refusal must give a reason and leave nothing behind: a manifest whose third asset is bad
    // may not keep the first two.
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(m.version().empty());
    EXPECT_TRUE(m.assets().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ManifestParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManifestTest, ReadsEveryFieldOfAnAsset) {
  eng::Manifest m;
  ASSERT_TRUE(m.parse(withAssets(R"({"pic": {"path": "img/p.png", "md5": "D41D8CD98F00B204E9800998ECF8427E",
                                              "size": 12, "compressed": true}})")));
  EXPECT_EQ(m.version(), "1.2.0");
  EXPECT_EQ(m.remoteVersionUrl(), "http://h/v");
  const eng::ManifestAsset* a = m.find("pic");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->path, "img/p.png");
  EXPECT_EQ(a->hashKind, eng::HashKind::Md5);
  // The digest was written in capitals and is kept in lower case, so that hashes can be compared
  // as plain text.
  EXPECT_EQ(a->hash, "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_TRUE(a->hasSize);
  EXPECT_EQ(a->size, 12u);
  EXPECT_TRUE(a->compressed);
  EXPECT_EQ(m.find("other"), nullptr);
}

TEST(ManifestTest, SameDigestUnderAnotherHashKindIsDifferentContent) {
  eng::ManifestAsset md5{"a", eng::HashKind::Md5, kMd5};
  eng::ManifestAsset sha{"a", eng::HashKind::Sha256, kMd5};
  eng::ManifestAsset other{"b", eng::HashKind::Md5, kMd5};
  EXPECT_FALSE(md5.sameContent(sha));
  EXPECT_TRUE(md5.sameContent(other)) << "content is named by hash, not by path";
}

// Fields other than the version are ignored, whatever their type. A number as version and bare
// text that is not a JSON object are both refused.
TEST(ManifestTest, VersionFileNeedsAVersionText) {
  std::string v;
  EXPECT_TRUE(eng::Manifest::parseVersionFile(R"({"version": "2.0.1", "note": 1})", &v));
  EXPECT_EQ(v, "2.0.1");
  EXPECT_FALSE(eng::Manifest::parseVersionFile(R"({"version": 2})", &v));
  EXPECT_FALSE(eng::Manifest::parseVersionFile("2.0.1", &v));
}

TEST(ManifestTest, VersionsCompareByNumberPartByPart) {
  struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"1.0.0", "1.0.0", 0},  {"1.0", "1.0.0", 0},  {"1.2", "1.10", -1}, {"2", "1.99.99", 1},
      {"1.0.1", "1.0", 1},    {"01.2", "1.2", 0},   {"1.0a", "1.0b", -1}, {"99999999999999999999", "1", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eng::Manifest::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    // Swapping the two sides must flip the sign.
    EXPECT_EQ(eng::Manifest::compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(ManifestTest, AssetUrlsComeFromThePackageUrlElseTheManifestsFolder) {
  eng::ManifestAsset asset{"img/a b+c.png", eng::HashKind::Md5, kMd5};
  eng::Manifest withPackage, withoutPackage, bare;
  ASSERT_TRUE(withPackage.parse(R"({"version": "1", "packageUrl": "http://h/pkg",
                                    "remoteManifestUrl": "http://h/u/m.json"})"));
  ASSERT_TRUE(withoutPackage.parse(R"({"version": "1", "remoteManifestUrl": "http://h/u/m.json"})"));
  ASSERT_TRUE(bare.parse(R"({"version": "1"})"));
  EXPECT_EQ(withPackage.assetUrl(asset), "http://h/pkg/img/a%20b%2Bc.png");
  EXPECT_EQ(withoutPackage.assetUrl(asset), "http://h/u/img/a%20b%2Bc.png");
  // The second argument stands in for the manifest's own URL when it has none. Without either
  // there is no base, and the result is empty rather than a relative path.
  EXPECT_EQ(bare.assetUrl(asset, "http://other/x/m"), "http://other/x/img/a%20b%2Bc.png");
  EXPECT_EQ(bare.assetUrl(asset), "");
}

}  // namespace
