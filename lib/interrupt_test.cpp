// A long name read in pieces, with the caller's interrupt check asked between them: the
// pieces convert to what the whole name does wherever they are cut, every code of the
// table gives the code it gives unchecked, and a check that says stop stops each one.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "lib/library_alphabet.h"
#include "quilmark/codes.h"
#include "text/codepage.h"

namespace {

using quilmark::Cp437Name;
using quilmark::utf8_names::Conversion;

// Letters of every kind the conversion joins or splits: composed and decomposed accents,
// marks after a non-ASCII letter and after a control character, ligatures, Ą (kept apart
// by Daitch-Mokotoff), and a letter with more marks than are composed.
const std::string Mixed =
    "Mu\xCC\x88ller \xC3\x85"
    "berg \xEF\xAC\x83sher \xC4\x84"
    "\xCC\x81"
    "e\xCC\x81\xCC\x82"
    "\x01\xCC\x88"
    "o\xCC\x88\xCC\x88\xCC\x88\xCC\x88\xCC\x88\xCC\x88 \xC5\x81ukasz";

TEST(Interrupt, PiecesConvertAsTheWholeNameWhereverTheyAreCut) {
  const std::string name = Mixed + Mixed + Mixed;
  for (const Conversion* conversion : {&quilmark::utf8_names::PlainConversion(),
                                       &quilmark::utf8_names::ChartLettersConversion()}) {
    std::string whole;
    ASSERT_TRUE(quilmark::text::Utf8ToCp437Typed(name, whole, nullptr, conversion->kept));
    for (size_t piece = 1; piece <= name.size(); ++piece) {
      Cp437Name converted;
      ASSERT_TRUE(converted.FromInPieces(name, *conversion, piece)) << piece;
      EXPECT_EQ(converted.text, whole) << "pieces of " << piece;
    }
  }
  Cp437Name invalid;
  EXPECT_FALSE(
      invalid.FromInPieces(name + "\xFF" + name, quilmark::utf8_names::PlainConversion(), 7));
}

struct Asked {
  int calls = 0;
  int stop_at = -1;  // the call that says stop; -1 for none
};

int Interrupted(void* context) {
  Asked& asked = *static_cast<Asked*>(context);
  return asked.calls++ == asked.stop_at ? 1 : 0;
}

TEST(Interrupt, EveryCodeGivesItsCodeUnderACheckAndStopsWhenItSaysSo) {
  std::string name;
  while (name.size() <= 2 * quilmark::interrupt::PieceBytes) name += Mixed;  // three pieces
  size_t count = 0;
  const quilmark_code* codes = quilmark_codes(&count);
  for (size_t i = 0; i < count; ++i) {
    const quilmark_code& code = codes[i];
    SCOPED_TRACE(code.name);
    std::string unchecked(code.code(nullptr, name.data(), name.size(), nullptr, 0) + 1, '\0');
    code.code(nullptr, name.data(), name.size(), unchecked.data(), unchecked.size());

    Asked asked;
    quilmark_settings settings{};
    settings.interrupted = Interrupted;
    settings.interrupted_context = &asked;
    std::string checked(unchecked.size(), '\0');
    EXPECT_EQ(code.code(&settings, name.data(), name.size(), checked.data(), checked.size()),
              unchecked.size() - 1);
    EXPECT_EQ(checked, unchecked);
    EXPECT_GE(asked.calls, 3);

    asked = {0, 1};
    char out[16] = "not empty";
    EXPECT_EQ(code.code(&settings, name.data(), name.size(), out, sizeof out),
              QUILMARK_INTERRUPTED);
    EXPECT_STREQ(out, "");
    // A short name is coded with no check asked.
    asked = {0, 0};
    const size_t lee = code.code(&settings, "Lee", 3, out, sizeof out);
    EXPECT_EQ(lee, std::string_view(out).size());
    EXPECT_EQ(asked.calls, 0);
    if (code.compare != nullptr) {
      asked = {0, 1};
      EXPECT_EQ(code.compare(&settings, "Lee", 3, name.data(), name.size()),
                QUILMARK_INTERRUPTED_COMPARISON);
    }
  }
}

}  // namespace
