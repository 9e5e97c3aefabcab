// The text splitter: every field becomes one number as atoi reads it, and the result is never empty.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "datamanager/Split.h"

namespace {

struct SplitCase {
  std::string text;
  std::string separator;
  std::vector<int> expected;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << '"' << c.text << "\" at \"" << c.separator << '"'; }

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, GivesOneNumberPerField) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(split(c.text, c.separator), c.expected) << "text \"" << c.text << "\" at \"" << c.separator << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitTable,
    ::testing::Values(SplitCase{"5,7,9", ",", {5, 7, 9}},                 //
                      SplitCase{"1,,2", ",", {1, 0, 2}},                  // empty field
                      SplitCase{"1,2,", ",", {1, 2, 0}},                  // trailing separator
                      SplitCase{"", ",", {0}},                            // empty text
                      SplitCase{"-1", ",", {-1}},                         // used-up id list
                      SplitCase{",4", ",", {0, 4}},                       // leading separator
                      SplitCase{"12x,x3", ",", {12, 0}},                  // atoi's leading part
                      SplitCase{"0,8,0,6,0,0,0,0,0", ",", {0, 8, 0, 6, 0, 0, 0, 0, 0}},
                      SplitCase{"1::2::33", "::", {1, 2, 33}},            // two-character separator
                      SplitCase{"1:::2", "::", {1, 0}},                   // search resumes after "::"
                      SplitCase{"7::", "::", {7, 0}},
                      SplitCase{"10ab20ab", "ab", {10, 20, 0}}));

TEST(Split, LeavesTheCallersStringsAsTheyWere) {
  const std::string text = "3,4";
  const std::string separator = ",";
  split(text, separator);
  EXPECT_EQ(text, "3,4");
  EXPECT_EQ(separator, ",");
}

}  // namespace
