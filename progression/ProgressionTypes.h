#pragma once
// Makes the progression classes known by name to content files and connects them to the colony
// at each engine's start.
void RegisterProgressionTypes();
