/*
 * Converts between the wave save's text and its names, keeping their order; reading drops the
 * pieces without a leading entry number.
 */
#include "enemies/WaveSave.h"

#include <algorithm>
#include <charconv>

namespace {

bool ReadTemplateIndex(const std::string& piece, int& index) {
  // Without a "_" the find gives npos, and the minimum makes the whole piece the number.
  const std::size_t end = std::min(piece.find('_'), piece.size());
  if (end == 0) return false;
  const char* first = piece.data();
  const char* last = piece.data() + end;
  const auto [stop, error] = std::from_chars(first, last, index);
  // The number must fill the part: "3_Wave" gives 3, "3x_Wave" fails.
  return error == std::errc() && stop == last;
}

}  // namespace

std::vector<WaveSavePiece> ReadWaveSave(const std::string& text) {
  std::vector<WaveSavePiece> pieces;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(begin, end - begin);
    int index = 0;
    if (!piece.empty() && ReadTemplateIndex(piece, index)) pieces.push_back({index, std::move(piece)});
    // Steps past the line feed, or past the text's end to stop the loop.
    begin = end + 1;
  }
  return pieces;
}

std::string WriteWaveSave(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}
