/*
 * Converts UTF-8 text between widths, kana and letter cases. StringConvert checks the flags,
 * decodes the text to code points, runs the chosen maps over them in a fixed order, restores the
 * original length and encodes the result. Most maps turn one character into one; ToFullWidth alone
 * can shorten the text, by merging a kana with its voicing mark. Han2Zen and Zen2Han are fixed
 * flag choices over the same path.
 */
#include "shell/StringUtil.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace {

using Flags = StringUtil::dwMapFlags;

bool Has(Flags flags, Flags flag) { return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0; }

// Reads the sequence length from the lead byte, then adds six bits from each following byte. For
// E3 82 AC the lead gives 3, the next byte 0xC2 and the last 0x30AC, which is ガ. The byte number
// in an error is where the sequence starts, not the byte that failed.
std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      length = 1, cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, cp = lead & 0x07;
    } else {
      throw std::invalid_argument(fmt::format("StringUtil: the text is not UTF-8 at byte {}", i));
    }
    // Checked before the following bytes are read, so a sequence cut off by the end of the text
    // throws instead of reading past it.
    if (i + static_cast<std::size_t>(length) > text.size()) {
      throw std::invalid_argument(fmt::format("StringUtil: the text is not UTF-8 at byte {}", i));
    }
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        throw std::invalid_argument(fmt::format("StringUtil: the text is not UTF-8 at byte {}", i));
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// The reverse of Decode: the size of the code point picks one to four bytes, with six bits in each
// byte after the lead.
std::string Encode(const std::vector<char32_t>& chars) {
  std::string out;
  for (const char32_t cp : chars) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The full-width forms of the half-width katakana block U+FF61..U+FF9F, in its order.
constexpr std::array<char32_t, 63> kFullKana{
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
constexpr char32_t kHalfKanaFirst = 0xFF61;
constexpr char32_t kHalfVoiced = 0xFF9E;      // ﾞ
constexpr char32_t kHalfSemiVoiced = 0xFF9F;  // ﾟ

// Narrow signs and their full-width forms outside the ASCII run.
constexpr std::array<std::pair<char32_t, char32_t>, 7> kSigns{{{0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2},
                                                               {0x00AF, 0xFFE3}, {0x00A6, 0xFFE4}, {0x00A5, 0xFFE5},
                                                               {0x20A9, 0xFFE6}}};

// The voiced (or semi-voiced) kana of a full-width katakana, or 0.
char32_t Voiced(char32_t kana, bool semi) {
  // The ハ row runs in threes (plain, voiced, semi-voiced), so only every third code point takes a
  // mark: ハ 0x30CF gives パ 0x30D1 here and バ 0x30D0 below.
  if (semi) return (kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0) ? kana + 2 : 0;  // ハ..ホ
  if (kana == 0x30A6) return 0x30F4;                                                                // ウ -> ヴ
  // Plain and voiced kana alternate here, so an even distance from the start means plain: カ 0x30AB
  // gives ガ 0x30AC. The run is split because the small ッ at 0x30C3 shifts the pairs by one.
  if ((kana >= 0x30AB && kana <= 0x30C1 && (kana - 0x30AB) % 2 == 0) ||                              // カ..チ
      (kana >= 0x30C4 && kana <= 0x30C8 && (kana - 0x30C4) % 2 == 0) ||                              // ツ..ト
      (kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0)) {                              // ハ..ホ
    return kana + 1;
  }
  return 0;
}

char32_t Widen(char32_t c) {
  // The space needs its own case, as its wide form lies outside the run that the fixed offset
  // covers. With the offset, A (0x41) becomes 0xFF21.
  if (c == 0x20) return 0x3000;
  if (c >= 0x21 && c <= 0x7E) return c + 0xFEE0;
  // The table is indexed by distance from the first half-width kana: ｶ 0xFF76 is entry 21, which
  // is 0x30AB.
  if (c >= kHalfKanaFirst && c <= kHalfSemiVoiced) return kFullKana[c - kHalfKanaFirst];
  for (const auto& [narrow, wide] : kSigns) {
    if (c == narrow) return wide;
  }
  return c;
}

char32_t Narrow(char32_t c) {
  if (c == 0x3000) return 0x20;
  if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
  // Voiced kana are not in the table, so they fall through and come back unchanged.
  for (std::size_t i = 0; i < kFullKana.size(); ++i) {
    if (kFullKana[i] == c) return kHalfKanaFirst + static_cast<char32_t>(i);
  }
  for (const auto& [narrow, wide] : kSigns) {
    if (c == wide) return narrow;
  }
  return c;
}

std::vector<char32_t> ToFullWidth(const std::vector<char32_t>& in) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char32_t wide = Widen(in[i]);
    // Leaves out the two marks themselves, so a mark can only attach to a kana before it.
    const bool isKana = in[i] >= kHalfKanaFirst && in[i] < kHalfVoiced;
    if (isKana && i + 1 < in.size() && (in[i + 1] == kHalfVoiced || in[i + 1] == kHalfSemiVoiced)) {
      // A 0 means the pair has no single form. For ｱﾞ the kana is then widened alone and the mark
      // becomes its own full-width character on the next pass.
      if (const char32_t voiced = Voiced(wide, in[i + 1] == kHalfSemiVoiced)) {
        out.push_back(voiced);
        ++i;
        continue;
      }
    }
    out.push_back(wide);
  }
  return out;
}

void Apply(std::vector<char32_t>& chars, char32_t (*map)(char32_t)) {
  for (char32_t& c : chars) c = map(c);
}

// Hiragana and katakana lie 0x60 apart in the same order: あ 0x3042 and ア 0x30A2. Half-width kana
// are outside both ranges and stay as they are.
char32_t ToKatakana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) ? c + 0x60 : c; }
char32_t ToHiragana(char32_t c) { return (c >= 0x30A1 && c <= 0x30F6) ? c - 0x60 : c; }
char32_t ToUpper(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= 0xFF41 && c <= 0xFF5A)) return c - 0x20;
  return c;
}
char32_t ToLower(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xFF21 && c <= 0xFF3A)) return c + 0x20;
  return c;
}

constexpr std::uint32_t kSupported =
    static_cast<std::uint32_t>(Flags::LCMAP_LOWERCASE) | static_cast<std::uint32_t>(Flags::LCMAP_UPPERCASE) |
    static_cast<std::uint32_t>(Flags::LCMAP_HIRAGANA) | static_cast<std::uint32_t>(Flags::LCMAP_KATAKANA) |
    static_cast<std::uint32_t>(Flags::LCMAP_HALFWIDTH) | static_cast<std::uint32_t>(Flags::LCMAP_FULLWIDTH);

// Reports only the unsupported bits in the first error, but the whole flag value when flags
// contradict each other.
void CheckFlags(Flags flags) {
  const auto bits = static_cast<std::uint32_t>(flags);
  if (bits & ~kSupported) {
    throw std::invalid_argument(fmt::format("StringUtil.StringConvert: mapping flags 0x{:X} are not supported", bits & ~kSupported));
  }
  const auto both = [&](Flags a, Flags b) { return Has(flags, a) && Has(flags, b); };
  if (both(Flags::LCMAP_HALFWIDTH, Flags::LCMAP_FULLWIDTH) || both(Flags::LCMAP_HIRAGANA, Flags::LCMAP_KATAKANA) ||
      both(Flags::LCMAP_LOWERCASE, Flags::LCMAP_UPPERCASE)) {
    throw std::invalid_argument(fmt::format("StringUtil.StringConvert: mapping flags 0x{:X} contradict each other", bits));
  }
}

}  // namespace

std::string StringUtil::Han2Zen(std::string_view str) { return StringConvert(str, dwMapFlags::LCMAP_FULLWIDTH); }

std::string StringUtil::Zen2Han(std::string_view str) {
  return StringConvert(str, dwMapFlags::LCMAP_HALFWIDTH | dwMapFlags::LCMAP_KATAKANA);
}

std::string StringUtil::StringConvert(std::string_view str, dwMapFlags flags) {
  CheckFlags(flags);
  std::vector<char32_t> chars = Decode(str);
  const std::size_t length = chars.size();
  // Widening comes before the kana maps because they know only full-width kana: ｱ must become ア
  // before it can become あ.
  if (Has(flags, dwMapFlags::LCMAP_FULLWIDTH)) chars = ToFullWidth(chars);
  if (Has(flags, dwMapFlags::LCMAP_KATAKANA)) Apply(chars, &ToKatakana);
  if (Has(flags, dwMapFlags::LCMAP_HIRAGANA)) Apply(chars, &ToHiragana);
  // Narrowing follows the katakana map, since the table holds no hiragana: あ becomes ア, then ｱ.
  // With the hiragana flag instead, kana end up as hiragana and stay full width.
  if (Has(flags, dwMapFlags::LCMAP_HALFWIDTH)) Apply(chars, &Narrow);
  if (Has(flags, dwMapFlags::LCMAP_UPPERCASE)) Apply(chars, &ToUpper);
  if (Has(flags, dwMapFlags::LCMAP_LOWERCASE)) Apply(chars, &ToLower);
  // Counts characters, not bytes. ｶﾞA is three characters and widens to two, so one plain ASCII
  // space is added; it comes after the maps and is not widened.
  chars.resize(length, U' ');
  return Encode(chars);
}
