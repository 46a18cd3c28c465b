// The line splitter against a plain reference, fed in chunks of every size: line ends
// in one read or the next, at block and buffer edges, and lines longer than the buffer.
#include "tools/name_stream.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "soundex/kernels.h"
#include "text/codepage.h"

using namespace quilmark;

namespace {

// What the reads deliver: SOURCE in chunks of the sizes CHUNKS cycles through, then
// the end, or an error once FAIL_AT bytes have gone.
struct Feed {
  std::string source;
  std::vector<size_t> chunks;
  size_t at = 0, next_chunk = 0;
  size_t fail_at = SIZE_MAX;
};
Feed feed;

ssize_t ReadFromFeed(int, void* into, size_t bytes) {
  if (feed.at >= feed.fail_at) {
    errno = EIO;
    return -1;
  }
  size_t n = std::min({bytes, feed.source.size() - feed.at, feed.fail_at - feed.at});
  if (!feed.chunks.empty()) n = std::min(n, feed.chunks[feed.next_chunk++ % feed.chunks.size()]);
  std::memcpy(into, feed.source.data() + feed.at, n);
  feed.at += n;
  return ssize_t(n);
}

struct Line {
  std::string bytes;
  std::vector<bool> parts_plain;  // each part's plain_ascii
  std::vector<size_t> part_sizes;
};

std::vector<Line> ReadAll(name_stream::Input& in) {
  std::vector<Line> lines;
  name_stream::Piece piece;
  bool open_line = false;
  while (name_stream::NextPiece(in, piece)) {
    if (!open_line) lines.emplace_back();
    lines.back().bytes += piece.bytes;
    lines.back().parts_plain.push_back(piece.plain_ascii);
    lines.back().part_sizes.push_back(piece.bytes.size());
    open_line = !piece.line_end;
  }
  EXPECT_FALSE(open_line) << "the last line never ended";
  return lines;
}

std::vector<Line> Split(const std::string& source, std::vector<size_t> chunks) {
  feed = Feed{source, std::move(chunks)};
  name_stream::Input in;
  name_stream::OpenInput(in, -1);
  in.read = ReadFromFeed;
  std::vector<Line> lines = ReadAll(in);
  EXPECT_EQ(in.error, 0);
  name_stream::CloseInput(in);
  return lines;
}

// The rule, plainly: lines end at LF, a CR before it is dropped, and text after the
// last LF is a line too.
std::vector<std::string> ReferenceLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < s.size()) {
    size_t lf = s.find('\n', from);
    if (lf == std::string::npos) lf = s.size();
    std::string line = s.substr(from, lf - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = lf + 1;
  }
  return lines;
}

bool ReferencePlain(std::string_view s) {
  for (char c : s)
    if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) return false;
  return true;
}

bool ValidUtf8(std::string_view s) {
  while (!s.empty()) {
    char32_t cp;
    const int n = text::DecodeUtf8(s, cp);
    if (n <= 0) return false;
    s.remove_prefix(size_t(n));
  }
  return true;
}

uint32_t seed = 1;
uint32_t Random(uint32_t n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; }

// Names, empty lines, CR LF and lone CRs, bytes above 127 and control characters, and
// lengths around the 16-byte and 64-byte steps the splitter works in.
std::string MixedLines(size_t count) {
  const char* pieces[] = {
      "Smith", "",     "O'Brien",         "M\xC3\xBCller",    "\r",          "\t", "\x7F",
      "a b",   "\xFF", "0123456789abcde", "0123456789abcdef", "\xC5\xA0otra"};
  std::string s;
  for (size_t i = 0; i < count; ++i) {
    const size_t parts = Random(4);
    for (size_t k = 0; k < parts; ++k) s += pieces[Random(std::size(pieces))];
    if (Random(10) == 0) s += std::string(Random(130), 'x');
    s += Random(5) == 0 ? "\r\n" : "\n";
  }
  return s;
}

void ExpectSplitAsReference(const std::string& source, const std::vector<size_t>& chunks) {
  const std::vector<Line> lines = Split(source, chunks);
  const std::vector<std::string> expected = ReferenceLines(source);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].bytes, expected[i]) << "line " << i + 1;
    if (lines[i].part_sizes.size() == 1) {
      ASSERT_EQ(lines[i].parts_plain[0], ReferencePlain(expected[i])) << "line " << i + 1;
    }
  }
}

TEST(NameStream, SplitsLikeTheReferenceWhateverTheReadSizes) {
  const std::string source = MixedLines(20000) + "last line without LF\r";
  const std::vector<std::vector<size_t>> chunkings = {
      {}, {1}, {7}, {16}, {63}, {64}, {65}, {1, 2, 3, 5, 8, 13, 21, 34, 55, 89}, {4096, 1, 17}};
  for (const auto& chunks : chunkings) {
    SCOPED_TRACE(chunks.empty() ? 0 : chunks[0]);
    ExpectSplitAsReference(source, chunks);
  }
}

// Each kernel this processor has finds the line ends the portable code finds, in the
// reader and in the splitter of a run of whole lines.
TEST(NameStream, EveryKernelSplitsAsThePortableCode) {
  // Blocks of 64 bytes with up to 64 line ends, more than a block gives with no branch.
  std::string dense;
  for (size_t n = 0; n < 3000; ++n)
    dense += std::string(Random(7) == 0 ? Random(4) : 0, 'a') + "\n";
  for (const std::string& source : {MixedLines(5000) + "last line without LF\r", dense + "x"}) {
    std::string padded = source + std::string(name_stream::Slack + 64, '\n');
    for (const soundex::Kernel kernel : soundex::AvailableKernels()) {
      SCOPED_TRACE(soundex::KernelName(kernel));
      const soundex::ScopedKernel in_use(kernel);
      for (size_t at = 0; at + 64 <= padded.size(); at += 7) {
        const auto* block = reinterpret_cast<const uint8_t*>(padded.data() + at);
        ASSERT_EQ(name_stream::ActiveLineEndFinder()(block),
                  name_stream::FindLineEndsPortably(block))
            << "at " << at;
      }
      ExpectSplitAsReference(source, {});
      ExpectSplitAsReference(source, {63});
      name_stream::LineSplitter splitter(std::string_view(padded).substr(0, source.size()));
      std::vector<std::string> lines;
      for (std::string_view line; splitter.Next(line);) lines.emplace_back(line);
      ASSERT_EQ(lines, ReferenceLines(source));
    }
  }
}

TEST(NameStream, EmptyInputAndASingleLF) {
  EXPECT_TRUE(Split("", {}).empty());
  const std::vector<Line> one = Split("\n", {});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].bytes, "");
}

// A line longer than the buffer arrives in parts that each hold whole characters and
// never end between a CR and its LF.
TEST(NameStream, LongLinesComeInPartsOfWholeCharacters) {
  const size_t size = name_stream::ReadSize;
  std::string chars;
  for (size_t i = 0; i < 2 * size; i += 6) chars += "a\xC3\xA9\xE2\x82\xAC";  // a é €
  const std::string source = "Lee\n" + chars + "\r\n" + std::string(size - 1, 'b') + "\r\n" +
                             std::string(size, 'c') + "\nLast";
  for (const std::vector<size_t>& chunks : {std::vector<size_t>{}, {size / 3 + 1}, {65537}}) {
    ExpectSplitAsReference(source, chunks);
    for (const Line& line : Split(source, chunks)) {
      size_t at = 0;
      for (size_t part : line.part_sizes) {
        EXPECT_TRUE(ValidUtf8(std::string_view(line.bytes).substr(at, part)))
            << "a part of " << part << " bytes splits a character";
        at += part;
      }
    }
  }
}

TEST(NameStream, AReadErrorEndsTheInputAfterTheLinesBeforeIt) {
  feed = Feed{"Smith\nLee\nJon", {4}};
  feed.fail_at = 12;  // "Jo" of the last line has come
  name_stream::Input in;
  name_stream::OpenInput(in, -1);
  in.read = ReadFromFeed;
  const std::vector<Line> lines = ReadAll(in);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].bytes, "Lee");
  EXPECT_EQ(in.error, EIO);
  name_stream::CloseInput(in);
}

// Before a read that would wait, and only then, the hook is asked: a reader on the other
// end can be answered the lines so far. A hook that says stop ends the input there.
TEST(NameStream, AReadThatWouldWaitAsksFirst) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "Smith\nLe", 8), 8);
  struct Hook {
    int fd;
    int asked = 0;
    bool go_on = true;
  } hook{fds[1]};
  name_stream::Input in;
  name_stream::OpenInput(in, fds[0]);
  in.before_waiting = [](void* context) {
    Hook& h = *static_cast<Hook*>(context);
    ++h.asked;
    if (h.go_on && ::write(h.fd, "e\n", 2) != 2) return false;  // the rest, once asked
    return h.go_on;
  };
  in.waiting_context = &hook;
  name_stream::Piece piece;
  ASSERT_TRUE(name_stream::NextPiece(in, piece));
  EXPECT_EQ(piece.bytes, "Smith");
  EXPECT_EQ(hook.asked, 0);  // the bytes were there
  ASSERT_TRUE(name_stream::NextPiece(in, piece));
  EXPECT_EQ(piece.bytes, "Lee");
  EXPECT_EQ(hook.asked, 1);
  hook.go_on = false;
  EXPECT_FALSE(name_stream::NextPiece(in, piece));
  EXPECT_EQ(hook.asked, 2);
  name_stream::CloseInput(in);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(NameStream, PlainAsciiMarksEveryByteOutside20hTo7Eh) {
  for (int b = 0; b < 256; ++b) {
    for (size_t at : {size_t(0), size_t(5), size_t(8), size_t(15), size_t(23)}) {
      std::string s(24, 'A');
      s[at] = char(b);
      const bool expected = b >= 0x20 && b <= 0x7E;
      EXPECT_EQ(name_stream::PlainAscii(s), expected) << b << " at " << at;
      EXPECT_EQ(name_stream::PlainAscii(std::string_view(s).substr(at, 3)), expected);
    }
  }
}

TEST(NameStream, ControlCharacterAtFindsTheFirstOne) {
  struct Row {
    std::string bytes;
    bool utf8;
    size_t at;
  };
  const size_t none = std::string_view::npos;
  const Row rows[] = {
      {"Smith", true, none},
      {"Sm\tith", true, 2},
      {std::string("a\0b", 3), false, 1},
      {"ab\x7F", true, 2},
      {"M\xC3\xBCller\r", true, 7},
      {"Le\xC2\x85"
       "e",
       true, 2},  // NEL, a C1 control
      {"Le\xC2\x85"
       "e",
       false, none},  // in code page 437: two letters
      {"\xC2\xA0"
       "a\xC2",
       true, none},  // no-break space; a cut lead byte is no control
      // Separators and direction controls, by UTF-8; their neighbours and the joiners
      // and marks that names use stay valid.
      {"a\u2028b", true, 1},
      {"a\u2029b", true, 1},
      {"Sm\u202Aith", true, 2},
      {"Sm\u202Eith", true, 2},
      {"Sm\u2066ith", true, 2},
      {"Sm\u2069ith", true, 2},
      {"\u2027\u202F\u2065\u206A", true, none},
      {"\u200C\u200D\u200E\u200F\u2019", true, none},
      {"O\u2019Brien\u202E", true, 9},
      {"a\xE2\x80", true, none},     // cut short: invalid UTF-8, no control
      {"Sm\u202Eith", false, none},  // in code page 437: three letters
  };
  for (const Row& r : rows) {
    EXPECT_EQ(name_stream::ControlCharacterAt(r.bytes, r.utf8), r.at)
        << testing::PrintToString(r.bytes);
    // Padded with what would be a control character, and at every length around the
    // word sizes.
    for (const std::string& bytes :
         {r.bytes, std::string(13, 'x') + r.bytes, std::string(17, 'x') + r.bytes}) {
      const std::string padded = bytes + std::string(name_stream::Slack, '\t');
      const size_t expected = name_stream::ControlCharacterAt(bytes, r.utf8);
      EXPECT_EQ(name_stream::ControlCharacterAtPadded(
                    reinterpret_cast<const uint8_t*>(padded.data()), bytes.size(), r.utf8),
                expected)
          << testing::PrintToString(bytes);
      EXPECT_EQ(expected, r.at == none ? none : r.at + bytes.size() - r.bytes.size());
    }
  }
}

}  // namespace
