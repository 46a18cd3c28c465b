// The public coder interfaces, C++ and C: settings in, the program's own coder called,
// nothing kept between calls.
#include <utf8proc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "lib/batch_codes.h"
#include "lib/library_alphabet.h"
#include "lib/library_codes.h"
#include "lib/short_codes.h"
#include "lib/soundex_kernels.h"
#include "lib/utf8_names.h"
#include "quilmark/soundex.hpp"
#include "soundex/padded_coder.h"
#include "soundex/soundex.h"
#include "text/alphabet.h"
#include "text/codepage.h"

using namespace quilmark;

namespace quilmark {

namespace {

constexpr size_t CodeLength = soundex::CodeText::Capacity;

// The table in FILE_NAME, or none.
bool ReadTable(std::string_view file_name, text::AlphabetTable& table) {
  if (file_name.empty()) return false;
  table = text::ReadAlphabetFrom(file_name);
  return table.AlphabetLoaded;
}

soundex::CoderSettings SettingsOf(const SoundexOptions& options) {
  return {options.russell, options.fold_accents,
          options.alphabet ? &AlphabetAccess::Of(*options.alphabet) : nullptr};
}

#if defined(QUILMARK_SHORT_NAMES)
// The short-name coder's coding for OPTIONS; an Alphabet always holds a loaded table.
unsigned CodingOf(const SoundexOptions& options) {
  return short_codes::CodingIndex(options.russell, options.fold_accents,
                                  options.alphabet.has_value());
}
#endif

// The code of a name in code page 437, or of one in UTF-8 (false for invalid UTF-8), by the
// kernel in use.
uint32_t CodeOf(std::string_view cp437, const soundex::CoderSettings& settings) {
  return soundex_kernels::Active().code_cp437(cp437, settings);
}

bool CodeUtf8(std::string_view utf8, const soundex::CoderSettings& settings, uint32_t& code) {
  return soundex_kernels::Active().code_utf8(utf8, settings, code);
}

using library_codes::Unpack;

// The places at which two packed codes agree; a name without a letter agrees with none.
int AgreeingPlaces(uint32_t a, uint32_t b) {
  if (a == 0 || b == 0) return 0;
  int places = 0;
  for (int k = 0; k < int(CodeLength); ++k, a >>= 8, b >>= 8) places += (a & 0xFF) == (b & 0xFF);
  return places;
}

// Soundex similarity of two names in UTF-8, or -1 when either is invalid.
int Difference(std::string_view a, std::string_view b, const soundex::CoderSettings& settings) {
  uint32_t code_a = 0, code_b = 0;
  if (!CodeUtf8(a, settings, code_a) || !CodeUtf8(b, settings, code_b)) return -1;
  return AgreeingPlaces(code_a, code_b);
}

// quilmark_soundex_with for the names every kernel leaves: converted, then coded.
[[gnu::noinline]] size_t SoundexCGeneral(const quilmark_alphabet* alphabet, const char* utf8,
                                         size_t length, unsigned options, char code[5]) {
  // CODE may be the name's buffer: nothing is written to it before the name is read.
  const size_t refused = RefusedName(utf8, length);
  uint32_t characters = 0;
  const size_t answer = refused != 0 ? refused : ConvertedOrError([&] {
    return library_codes::GeneralUtf8({utf8 != nullptr ? utf8 : "", length},
                                      quilmark::SettingsOf(alphabet, options), characters)
               ? size_t(0)
               : QUILMARK_INVALID_UTF8;
  });
  if (answer != 0) {
    code[0] = '\0';
    return answer;
  }
  return Unpack(characters, code);
}

#if defined(QUILMARK_SHORT_NAMES)
// The C interface's options are the short-name coder's bits of a coding.
static_assert(short_codes::CodingIndex(true, true, false) == QUILMARK_RUSSELL &&
              short_codes::CodingIndex(false, false, false) == QUILMARK_NO_FOLD);

size_t SoundexCFirst(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                     unsigned options, char code[5]);

// The coding of the C interface's ALPHABET and OPTIONS; a quilmark_alphabet always holds a
// loaded table.
inline unsigned CodingOf(const quilmark_alphabet* alphabet, unsigned options) {
  return (options & (QUILMARK_RUSSELL | QUILMARK_NO_FOLD)) |
         short_codes::CodingIndex(false, true, alphabet != nullptr);
}

// quilmark_soundex_with where the short-name coder runs, for a name that is not null: the
// short-name coder inline, and for the names it leaves a call of the general way in the
// place of this one.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] size_t SoundexCShort(
    const quilmark_alphabet* alphabet, const char* utf8, size_t length, unsigned options,
    char code[5]) {
  const short_codes::AllTables* all = short_codes::MadeTables.load(std::memory_order_acquire);
  if (all == nullptr) [[unlikely]]
    return SoundexCFirst(alphabet, utf8, length, options, code);
  const uint32_t characters =
      short_codes::ShortCode<true>((*all)[CodingOf(alphabet, options)], utf8, length);
  if (characters != soundex::NotShort) [[likely]]
    return Unpack(characters, code);
  return SoundexCGeneral(alphabet, utf8, length, options, code);
}

// quilmark_soundex_with for a name SoundexCPlain loaded, PLACES, that is not plain ASCII,
// with T the tables of its coding: one with two-byte characters coded here, any other by
// SoundexCShort in the place of this call.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] size_t SoundexCPlaced(
    const quilmark_alphabet* alphabet, const char* utf8, size_t length, unsigned options,
    char code[5], const short_codes::ShortTables& t, __m128i places, __m128i in_name) {
  if (short_codes::PlacedPlaces(t, reinterpret_cast<const uint8_t*>(utf8), places, in_name))
      [[likely]]
    return Unpack(short_codes::PlainCode(t, places, in_name), code);
  return SoundexCShort(alphabet, utf8, length, options, code);
}

// The same for a name with one two-byte character, the most common, in a function of its
// own that keeps no frame; any other goes on to SoundexCPlaced in the place of this call.
// Without a table (quilmark_soundex) the arguments leave the registers that keep it so.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] size_t SoundexCOnePlaced(
    const quilmark_alphabet* alphabet, const char* utf8, size_t length, unsigned options,
    char code[5], const short_codes::ShortTables& t, __m128i places, __m128i in_name) {
  if (short_codes::OnePlaced(t, reinterpret_cast<const uint8_t*>(utf8), places, in_name)) [[likely]]
    return Unpack(short_codes::PlainCode(t, places, in_name), code);
  return SoundexCPlaced(alphabet, utf8, length, options, code, t, places, in_name);
}

[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] size_t SoundexCOnePlacedNoTable(
    const char* utf8, size_t length, unsigned options, char code[5],
    const short_codes::ShortTables& t, __m128i places, __m128i in_name) {
  if (short_codes::OnePlaced(t, reinterpret_cast<const uint8_t*>(utf8), places, in_name)) [[likely]]
    return Unpack(short_codes::PlainCode(t, places, in_name), code);
  return SoundexCPlaced(nullptr, utf8, length, options, code, t, places, in_name);
}

// quilmark_soundex_with while the short-name coder is the kernel in use: a plain name is
// coded here with no frame, and any other goes on in the place of this call. NO_TABLE for
// quilmark_soundex, whose ALPHABET is null.
template <bool NoTable>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::always_inline]] inline size_t PlainOrOn(
    const quilmark_alphabet* alphabet, const char* utf8, size_t length, unsigned options,
    char code[5]) {
  const short_codes::AllTables* all = short_codes::MadeTables.load(std::memory_order_acquire);
  __m128i places, in_name;
  if (all != nullptr && utf8 != nullptr && short_codes::LoadedName(utf8, length, places, in_name))
      [[likely]] {
    const short_codes::ShortTables& t = (*all)[CodingOf(alphabet, options)];
    if (short_codes::PlainPlaces(t, places, in_name)) [[likely]]
      return Unpack(short_codes::PlainCode(t, places, in_name), code);
    if constexpr (NoTable) {
      return SoundexCOnePlacedNoTable(utf8, length, options, code, t, places, in_name);
    } else {
      return SoundexCOnePlaced(alphabet, utf8, length, options, code, t, places, in_name);
    }
  }
  // A null name goes the general way, which refuses it unless it is empty.
  if (utf8 == nullptr) return SoundexCGeneral(alphabet, utf8, length, options, code);
  return SoundexCShort(alphabet, utf8, length, options, code);
}

[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] size_t SoundexCPlain(
    const quilmark_alphabet* alphabet, const char* utf8, size_t length, unsigned options,
    char code[5]) {
  return PlainOrOn<false>(alphabet, utf8, length, options, code);
}

// The same for quilmark_soundex, with its arguments where its caller put them.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] size_t SoundexCPlainNoTable(const char* utf8,
                                                                           size_t length,
                                                                           unsigned options,
                                                                           char code[5]) {
  return PlainOrOn<true>(nullptr, utf8, length, options, code);
}

// The first call, which makes the tables.
[[gnu::noinline]] size_t SoundexCFirst(const quilmark_alphabet* alphabet, const char* utf8,
                                       size_t length, unsigned options, char code[5]) {
  short_codes::MakeTables();
  return SoundexCShort(alphabet, utf8, length, options, code);
}
#endif

// quilmark_soundex_with on the portable kernel for what SoundexCPortable leaves: a short
// name converted and coded in buffers of its own, any other the general way.
[[gnu::noinline]] size_t SoundexCPortableOther(const quilmark_alphabet* alphabet, const char* utf8,
                                               size_t length, unsigned options, char code[5]) {
  uint32_t characters = 0;
  if (utf8 != nullptr && library_codes::PortableShort(
                             {utf8, length}, quilmark::SettingsOf(alphabet, options), characters))
    return Unpack(characters, code);
  return SoundexCGeneral(alphabet, utf8, length, options, code);
}

// quilmark_soundex_with on the portable kernel: a plain name of 1 to 16 bytes, where it
// may be read past, straight to the padded coder, with no frame to keep for the others.
// An empty name's pointer may be the end of its memory, with no byte there to read.
size_t SoundexCPortable(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                        unsigned options, char code[5]) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8);
  if (bytes != nullptr && length - 1 < 16 &&
      soundex::MayReadFrom(bytes, 2 * soundex::ShortNameLength) &&
      library_codes::PrintableShort(bytes, length)) [[likely]]
    return Unpack(
        soundex::SoundexCharactersPadded(bytes, length, quilmark::SettingsOf(alphabet, options)),
        code);
  return SoundexCPortableOther(alphabet, utf8, length, options, code);
}

// The same for quilmark_soundex, with the padded coder inline. Without a table any ASCII
// name goes this way: its control characters, which the conversion drops, the coder
// skips, which codes the same while every character counts (up to 22 of them). An empty
// name's pointer may be the end of its memory, with no byte there to read.
size_t SoundexCPortableNoTable(const char* utf8, size_t length, unsigned options, char code[5]) {
  static_assert(16 <= soundex::NameText::Capacity);
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8);
  if (bytes != nullptr && length - 1 < 16 &&
      soundex::MayReadFrom(bytes, soundex::padded_coder::PaddedBytes) &&
      library_codes::AsciiShort(bytes, length)) [[likely]]
    return Unpack(soundex::padded_coder::CodeCharactersPadded(
                      soundex::padded_coder::TableOf((options & QUILMARK_NO_FOLD) == 0,
                                                     (options & QUILMARK_RUSSELL) != 0),
                      bytes, length),
                  code);
  return SoundexCPortableOther(nullptr, utf8, length, options, code);
}

}  // namespace

std::optional<Alphabet> Alphabet::Load(std::string_view file_name) {
  auto table = std::make_shared<Table>();
  if (!ReadTable(file_name, table->table)) return std::nullopt;
  return Alphabet(std::move(table));
}

std::optional<Alphabet> Alphabet::FromText(std::string_view text) {
  auto table = std::make_shared<Table>();
  table->table = text::AlphabetFromText(text);
  if (!table->table.AlphabetLoaded) return std::nullopt;
  return Alphabet(std::move(table));
}

std::string Alphabet::Name() const { return table_->table.AlphabetName.Str(); }

namespace {

// The text of a packed code; the length is a constant, so that no call copies it.
[[gnu::always_inline]] inline std::string CodeString(uint32_t characters) {
  if (characters == 0) return {};
  char code[CodeLength + 1];
  Unpack(characters, code);
  return std::string(code, CodeLength);
}

// The same as SoundexUtf8 returns it.
[[gnu::always_inline]] inline std::optional<std::string> CodeValue(uint32_t characters) {
  // Made in place: a code moved into the optional would be copied again.
  if (characters == 0) return std::optional<std::string>(std::in_place);
  char code[CodeLength + 1];
  Unpack(characters, code);
  return std::optional<std::string>(std::in_place, code, CodeLength);
}

// The settings of the calls without options.
constexpr soundex::CoderSettings DefaultSettings{false, true, nullptr};

// Soundex and SoundexUtf8 for what the one-call path leaves, and with another kernel; with
// the default options when DEFAULT (OPTIONS is then null).
template <bool Default>
[[gnu::noinline]] std::string SoundexOther(std::string_view name, const SoundexOptions* options) {
  if constexpr (Default) {
    return CodeString(CodeOf(name, DefaultSettings));
  } else {
    return CodeString(CodeOf(name, SettingsOf(*options)));
  }
}

template <bool Default>
[[gnu::noinline]] std::optional<std::string> SoundexUtf8Other(std::string_view name,
                                                              const SoundexOptions* options) {
  uint32_t characters = 0;
  bool valid;
  if constexpr (Default) {
    valid = CodeUtf8(name, DefaultSettings, characters);
  } else {
    valid = CodeUtf8(name, SettingsOf(*options), characters);
  }
  if (!valid) return std::nullopt;
  return CodeValue(characters);
}

#if defined(QUILMARK_SHORT_NAMES)
template <bool Default>
unsigned CodingOf(const SoundexOptions* options) {
  if constexpr (Default) {
    return short_codes::CodingIndex(DefaultSettings);
  } else {
    return CodingOf(*options);
  }
}

// Soundex and SoundexUtf8 while the short-name coder is the kernel in use: a plain name
// (the same in code page 437 and UTF-8) is coded here, as quilmark_soundex codes it.
template <bool Default>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] std::string SoundexPlain(
    std::string_view name, const SoundexOptions* options) {
  const short_codes::AllTables* all = short_codes::MadeTables.load(std::memory_order_acquire);
  if (all != nullptr) [[likely]] {
    const short_codes::ShortTables& t = (*all)[CodingOf<Default>(options)];
    __m128i places, in_name;
    if (short_codes::PlainName(t, name.data(), name.size(), places, in_name)) [[likely]]
      return CodeString(short_codes::PlainCode(t, places, in_name));
  }
  return SoundexOther<Default>(name, options);
}

// SoundexUtf8 for a name SoundexUtf8Plain loaded, PLACES, that is not plain ASCII, as
// SoundexCPlaced codes it.
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] std::optional<std::string> SoundexUtf8Placed(
    std::string_view name, const SoundexOptions* options, const short_codes::ShortTables& t,
    __m128i places, __m128i in_name) {
  if (short_codes::PlacedPlaces(t, reinterpret_cast<const uint8_t*>(name.data()), places, in_name))
      [[likely]]
    return CodeValue(short_codes::PlainCode(t, places, in_name));
  return SoundexUtf8Other<false>(name, options);
}

template <bool Default>
[[QUILMARK_SHORT_NAMES_TARGET, gnu::noinline]] std::optional<std::string> SoundexUtf8Plain(
    std::string_view name, const SoundexOptions* options) {
  const short_codes::AllTables* all = short_codes::MadeTables.load(std::memory_order_acquire);
  __m128i places, in_name;
  if (all != nullptr && short_codes::LoadedName(name.data(), name.size(), places, in_name))
      [[likely]] {
    const short_codes::ShortTables& t = (*all)[CodingOf<Default>(options)];
    if constexpr (Default) {
      // With no options to keep, the registers suffice for the placed names here too.
      if (short_codes::PlainPlaces(t, places, in_name) ||
          short_codes::PlacedPlaces(t, reinterpret_cast<const uint8_t*>(name.data()), places,
                                    in_name)) [[likely]]
        return CodeValue(short_codes::PlainCode(t, places, in_name));
    } else {
      if (short_codes::PlainPlaces(t, places, in_name)) [[likely]]
        return CodeValue(short_codes::PlainCode(t, places, in_name));
      return SoundexUtf8Placed(name, options, t, places, in_name);
    }
  }
  return SoundexUtf8Other<Default>(name, options);
}
#endif

}  // namespace

std::optional<int> DifferenceUtf8(std::string_view a, std::string_view b,
                                  const SoundexOptions& options) {
  const int places = Difference(a, b, SettingsOf(options));
  if (places < 0) return std::nullopt;
  return places;
}

// --- The kernels' records ---------------------------------------------------------------

namespace {

constexpr soundex_kernels::Entry Portable{
    .kernel = soundex::Kernel::Portable,
    .code = SoundexCPortable,
    .code_no_table = SoundexCPortableNoTable,
    .code_many = library_codes::PortableUtf8Many,
    .code_utf8 = library_codes::PortableUtf8,
    .code_cp437 = library_codes::GeneralCp437,
    .soundex = SoundexOther<false>,
    .soundex_default = SoundexOther<true>,
    .soundex_utf8 = SoundexUtf8Other<false>,
    .soundex_utf8_default = SoundexUtf8Other<true>,
    .short_tables = [](unsigned) -> const short_codes::ShortTables* { return nullptr; },
};

#if defined(QUILMARK_SHORT_NAMES)
const short_codes::ShortTables* ShortTablesOf(unsigned coding) {
  const short_codes::AllTables* all = short_codes::MadeTables.load(std::memory_order_acquire);
  return &(all != nullptr ? *all : short_codes::MakeTables())[coding];
}

constexpr soundex_kernels::Entry Avx2{
    .kernel = soundex::Kernel::Avx2,
    .code = SoundexCPlain,
    .code_no_table = SoundexCPlainNoTable,
    .code_many = batch_codes::BatchUtf8Many,
    .code_utf8 = library_codes::ShortOrGeneralUtf8,
    .code_cp437 = library_codes::ShortOrGeneralCp437,
    .soundex = SoundexPlain<false>,
    .soundex_default = SoundexPlain<true>,
    .soundex_utf8 = SoundexUtf8Plain<false>,
    .soundex_utf8_default = SoundexUtf8Plain<true>,
    .short_tables = ShortTablesOf,
};
#endif

// The first call's record: the kernel chosen (and the short-name coder's tables made where
// it runs), then the call made again through the chosen kernel's record.
const soundex_kernels::Entry& Chosen() {
  if (soundex::ActiveKernel() == soundex::Kernel::Avx2) soundex_kernels::Active().short_tables(0);
  return soundex_kernels::Active();
}

constexpr soundex_kernels::Entry Choosing{
    .kernel = soundex::Kernel::Portable,
    .code = [](const quilmark_alphabet* alphabet, const char* utf8, size_t length, unsigned options,
               char code[5]) { return Chosen().code(alphabet, utf8, length, options, code); },
    .code_no_table =
        [](const char* utf8, size_t length, unsigned options, char code[5]) {
          return Chosen().code_no_table(utf8, length, options, code);
        },
    .code_many =
        [](const char* const* names, const size_t* lengths, size_t count,
           const soundex::CoderSettings& settings,
           char* codes) { return Chosen().code_many(names, lengths, count, settings, codes); },
    .code_utf8 = [](std::string_view name, const soundex::CoderSettings& settings,
                    uint32_t& code) { return Chosen().code_utf8(name, settings, code); },
    .code_cp437 =
        [](std::string_view name, const soundex::CoderSettings& settings) {
          return Chosen().code_cp437(name, settings);
        },
    .soundex = [](std::string_view name,
                  const SoundexOptions* options) { return Chosen().soundex(name, options); },
    .soundex_default =
        [](std::string_view name, const SoundexOptions* options) {
          return Chosen().soundex_default(name, options);
        },
    .soundex_utf8 =
        [](std::string_view name, const SoundexOptions* options) {
          return Chosen().soundex_utf8(name, options);
        },
    .soundex_utf8_default =
        [](std::string_view name, const SoundexOptions* options) {
          return Chosen().soundex_utf8_default(name, options);
        },
    .short_tables = [](unsigned coding) { return Chosen().short_tables(coding); },
};

}  // namespace

#if defined(QUILMARK_SHORT_NAMES)
constexpr const soundex_kernels::Entry& Vector = Avx2;
#else
constexpr const soundex_kernels::Entry& Vector = Portable;  // never chosen here
#endif
constinit const std::array<soundex_kernels::Entry, 4> soundex_kernels::ByKernel = {
    Portable, Vector, Choosing, Choosing};
static_assert(uint8_t(soundex::Kernel::Portable) == 0 && uint8_t(soundex::Kernel::Avx2) == 1 &&
              (soundex::kernel_choice::NotChosen & 3) >= 2);

namespace {

using soundex_kernels::Entry;

// A call through the record of the kernel in use. The vector kernel's, where it runs, is
// called directly, and so is the portable one's: through a pointer, a call of one name
// would cost a tenth more.
template <auto Field, typename... Args>
[[gnu::always_inline]] inline auto Call(Args... args) {
  const uint8_t active = soundex::kernel_choice::Active.load(std::memory_order_relaxed);
  if (active == uint8_t(soundex::Kernel::Avx2)) [[likely]]
    return (Vector.*Field)(args...);
  if (active == uint8_t(soundex::Kernel::Portable)) return (Portable.*Field)(args...);
  return (soundex_kernels::Active().*Field)(args...);
}

}  // namespace

std::string Soundex(std::string_view name, const SoundexOptions& options) {
  return Call<&Entry::soundex>(name, &options);
}

std::optional<std::string> SoundexUtf8(std::string_view name, const SoundexOptions& options) {
  return Call<&Entry::soundex_utf8>(name, &options);
}

std::string Soundex(std::string_view name) { return Call<&Entry::soundex_default>(name, nullptr); }

std::optional<std::string> SoundexUtf8(std::string_view name) {
  return Call<&Entry::soundex_utf8_default>(name, nullptr);
}

}  // namespace quilmark

extern "C" {

const char* quilmark_version(void) {
  // Made once; a static local is safe to start from any thread.
  static const std::string version =
      std::string(QUILMARK_VERSION_STRING) + " (Unicode " + utf8proc_unicode_version() + ")";
  return version.c_str();
}

int quilmark_difference_with(const quilmark_alphabet* alphabet, const char* a, size_t a_length,
                             const char* b, size_t b_length, unsigned options) {
  // A name that cannot be read (no bytes for its length, a length no name has) has no code.
  if (quilmark::RefusedName(a, a_length) != 0 || quilmark::RefusedName(b, b_length) != 0) return -1;
  try {
    return quilmark::Difference({a != nullptr ? a : "", a_length},
                                {b != nullptr ? b : "", b_length},
                                quilmark::SettingsOf(alphabet, options));
  } catch (...) {  // no exception may cross into C
    return -1;
  }
}

int quilmark_difference(const char* a, size_t a_length, const char* b, size_t b_length,
                        unsigned options) {
  return quilmark_difference_with(nullptr, a, a_length, b, b_length, options);
}

quilmark_alphabet* quilmark_alphabet_from_text(const char* text, size_t length) {
  if (text == nullptr && length != 0) return nullptr;
  auto* alphabet = new (std::nothrow) quilmark_alphabet;
  if (alphabet == nullptr) return nullptr;
  alphabet->table = quilmark::text::AlphabetFromText({text != nullptr ? text : "", length});
  if (!alphabet->table.AlphabetLoaded) {
    delete alphabet;
    return nullptr;
  }
  return alphabet;
}

size_t quilmark_soundex_with(const quilmark_alphabet* alphabet, const char* utf8, size_t length,
                             unsigned options, char code[5]) {
  return quilmark::Call<&quilmark::Entry::code>(alphabet, utf8, length, options, code);
}

size_t quilmark_soundex(const char* utf8, size_t length, unsigned options, char code[5]) {
  return quilmark::Call<&quilmark::Entry::code_no_table>(utf8, length, options, code);
}

size_t quilmark_soundex_many_with(const quilmark_alphabet* alphabet, const char* const* names,
                                  const size_t* lengths, size_t count, unsigned options,
                                  char* codes) {
  if (count == 0) return 0;
  if (names == nullptr || lengths == nullptr || codes == nullptr) return count;
  try {
    return quilmark::soundex_kernels::Active().code_many(
        names, lengths, count, quilmark::SettingsOf(alphabet, options), codes);
  } catch (...) {  // out of memory for a long name: no exception may cross into C
    for (size_t i = 0; i < count; ++i) codes[5 * i] = '\0';
    return count;
  }
}

size_t quilmark_soundex_many(const char* const* names, const size_t* lengths, size_t count,
                             unsigned options, char* codes) {
  return quilmark_soundex_many_with(nullptr, names, lengths, count, options, codes);
}

quilmark_alphabet* quilmark_alphabet_load(const char* path) {
  if (path == nullptr) return nullptr;
  auto* alphabet = new (std::nothrow) quilmark_alphabet;
  if (alphabet == nullptr) return nullptr;
  try {
    if (quilmark::ReadTable(path, alphabet->table)) return alphabet;
  } catch (...) {  // out of memory: no exception may cross into C
  }
  delete alphabet;
  return nullptr;
}

void quilmark_alphabet_free(quilmark_alphabet* alphabet) { delete alphabet; }

}  // extern "C"
