/*
 * Checks the bounded strings at their edges: cutting at the bound, 1-based positions at and beyond
 * both ends, and unsigned byte order. The edit and compare tests loop over tables of cases, and a
 * failure prints the row's inputs. Each expected value is spelled out by hand, so a change to the
 * clamping rules shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/bounded_string.h"

using namespace quilmark;

namespace {

using text::BoundedString;
using text::Text;

TEST(BoundedString, AssignmentAndJoiningStayInsideTheBound) {
  BoundedString<4> short_text = "Smith";
  EXPECT_EQ(short_text, "Smit");
  short_text = Text("ab");
  EXPECT_EQ(short_text, "ab");
  short_text.Append("cdef");
  EXPECT_EQ(short_text, "abcd");

  // 200 + 100 exceeds 255, so all of the left side and only 55 of the b's are kept.
  Text joined = Text(std::string(200, 'a')) + std::string(100, 'b');
  EXPECT_EQ(joined.Length(), 255u);
  EXPECT_EQ(joined.At(255), 'b');
  EXPECT_EQ((Text(std::string(255, 'a')) + "b").At(255), 'a');
}

TEST(BoundedString, CopyDeleteInsertEdges) {
  const Text abc = "abcde";
  struct CopyCase {
    long index, count;
    const char* result;
  } copies[] = {{0, 2, "ab"}, {-5, 2, "ab"}, {2, 3, "bcd"}, {4, 100, "de"},
                {5, 1, "e"},  {6, 1, ""},    {2, 0, ""},    {2, -1, ""}};
  // For {4, 100}, 5 - 4 + 1 = 2 characters remain, so the count drops to 2.
  for (const CopyCase& c : copies)
    EXPECT_EQ(abc.Copy(c.index, c.count), c.result) << c.index << "," << c.count;

  // Unlike Copy, Delete does not raise a low index to 1: index 0 leaves the text whole.
  struct DeleteCase {
    long index, count;
    const char* result;
  } deletes[] = {{1, 1, "bcde"},  {2, 2, "ade"},    {4, 100, "abc"}, {0, 1, "abcde"},
                 {1, 0, "abcde"}, {1, -1, "abcde"}, {6, 1, "abcde"}};
  for (const DeleteCase& c : deletes) {
    // Delete edits in place, so each row needs a fresh copy.
    Text t = abc;
    t.Delete(c.index, c.count);
    EXPECT_EQ(t, c.result) << c.index << "," << c.count;
  }

  struct InsertCase {
    const char* what;
    long index;
    const char* result;
  } inserts[] = {{"X", 1, "Xabcde"},  {"X", 3, "abXcde"}, {"X", 6, "abcdeX"},
                 {"X", 99, "abcdeX"}, {"X", 0, "Xabcde"}, {"", 2, "abcde"}};
  for (const InsertCase& c : inserts) {
    Text t = abc;
    t.Insert(c.what, c.index);
    EXPECT_EQ(t, c.result) << c.what << " at " << c.index;
  }
  BoundedString<6> full = "abcdef";
  // The tail bcdef is set aside, XY follows a, and the three places left take bcd.
  full.Insert("XY", 2);
  EXPECT_EQ(full, "aXYbcd");  // cut to the maximum
}

TEST(BoundedString, SearchAndCompare) {
  const Text t = "abcabc";
  EXPECT_EQ(t.Pos("bc"), 2u);
  EXPECT_EQ(t.Pos("cab"), 3u);
  EXPECT_EQ(t.Pos("x"), 0u);
  EXPECT_EQ(t.Pos(""), 0u);
  EXPECT_EQ(t.Pos("abcabcd"), 0u);
  EXPECT_EQ(t.Pos(uint8_t('c')), 3u);

  // Byte 0x81 is 129 and z is 122; compared as signed chars, 0x81 would be negative and sort
  // first.
  struct CompareCase {
    const char* a;
    const char* b;
    int sign;
  } compares[] = {{"abc", "abc", 0}, {"ab", "abc", -1}, {"", "a", -1},
                  {"b", "abc", 1},   {"abd", "abc", 1}, {"\x81", "z", 1}};  // bytes, unsigned
  for (const CompareCase& c : compares) {
    auto order = Text(c.a) <=> Text(c.b);
    int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
    EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
