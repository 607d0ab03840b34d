// The wave save's text: read into pieces, and what is read written and read again unchanged.
#include <cstdlib>
#include <string>
#include <vector>

#include "enemies/WaveSave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<WaveSavePiece> pieces = ReadWaveSave(text);
  std::vector<std::string> names;
  for (const WaveSavePiece& piece : pieces) names.push_back(piece.name);
  const std::vector<WaveSavePiece> again = ReadWaveSave(WriteWaveSave(names));
  if (again.size() != pieces.size()) std::abort();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (again[i].name != pieces[i].name || again[i].templateIndex != pieces[i].templateIndex) std::abort();
  }
  return 0;
}
