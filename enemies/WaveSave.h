#pragma once
// The text form of the wave save: the names of the saved wave enemies, each followed by a line
// feed. A name begins with its enemy-table entry ("3_Wave_2_Enemy_0_over1" is of entry 3).

#include <string>
#include <vector>

struct WaveSavePiece {
  int templateIndex = 0;
  std::string name;
};

// The pieces of `text` in order. Empty pieces, and pieces whose text up to the first "_" is not
// a decimal integer, are skipped.
std::vector<WaveSavePiece> ReadWaveSave(const std::string& text);
// Each name followed by "\n".
std::string WriteWaveSave(const std::vector<std::string>& names);
