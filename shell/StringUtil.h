#pragma once
// Full-width and half-width text, by table: ASCII and its full-width forms, the ideographic
// space, a few currency and sign forms, and the half-width katakana. The result always has as
// many characters as the input:
//  - to full width, a half-width kana followed by its voicing mark becomes the one voiced kana,
//    and the text is padded with spaces at its end;
//  - to half width, a character whose half-width form would take two characters (a voiced
//    kana such as "ガ") stays as it is.
// Texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content/Fields.h"

class StringUtil {
 public:
  // The mapping flags of the platform text-mapping call; the width, kana and case flags are
  // supported here.
  enum class dwMapFlags : std::uint32_t {
    NORM_IGNORECASE = 0x00000001,
    NORM_IGNORENONSPACE = 0x00000002,
    NORM_IGNORESYMBOLS = 0x00000004,
    LCMAP_LOWERCASE = 0x00000100,
    LCMAP_UPPERCASE = 0x00000200,
    LCMAP_SORTKEY = 0x00000400,
    LCMAP_BYTEREV = 0x00000800,
    SORT_STRINGSORT = 0x00001000,
    NORM_IGNOREKANATYPE = 0x00010000,
    NORM_IGNOREWIDTH = 0x00020000,
    LCMAP_HIRAGANA = 0x00100000,
    LCMAP_KATAKANA = 0x00200000,
    LCMAP_HALFWIDTH = 0x00400000,
    LCMAP_FULLWIDTH = 0x00800000,
    LCMAP_LINGUISTIC_CASING = 0x01000000,
    LCMAP_SIMPLIFIED_CHINESE = 0x02000000,
    LCMAP_TRADITIONAL_CHINESE = 0x04000000,
  };

  // Half width to full width.
  static std::string Han2Zen(std::string_view str);
  // Full width to half width, hiragana as katakana.
  static std::string Zen2Han(std::string_view str);
  // Throws std::invalid_argument for text that is not UTF-8, for a flag not supported here and
  // for contradicting flags (both widths, both kana).
  static std::string StringConvert(std::string_view str, dwMapFlags flags);
};

constexpr StringUtil::dwMapFlags operator|(StringUtil::dwMapFlags a, StringUtil::dwMapFlags b) {
  return static_cast<StringUtil::dwMapFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
