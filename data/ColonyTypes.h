#pragma once
// Kinds shared by the balance data and the colony: ant types, item types and gem kinds. Their
// values index the balance tables and the saved formats, so they never change order. The
// colony classes (Worker, Item, GemRock) name them as their own nested types with
// `using WorkerType = ::WorkerType;` and so on.

#include "engine/content/Fields.h"

enum class WorkerType : int { Player = 0, Work = 1, Battle = 2, Sheff = 3 };
inline constexpr int kWorkerTypeCount = 4;

// The decimal digit of the value is an item's character in a box's saved item string.
enum class ItemType : int { Sand = 0, Food = 1, Egg = 2 };

// Gem costs are lists indexed by these values.
enum class GemType : int { Bronze = 0, Iron = 1, Diamond = 2, Emerald = 3, Amethyst = 4 };
inline constexpr int kGemTypeCount = 5;

ENGINE_ENUM(WorkerType, "Player", "Work", "Battle", "Sheff");
ENGINE_ENUM(ItemType, "Sand", "Food", "Egg");
ENGINE_ENUM(GemType, "Bronze", "Iron", "Diamond", "Emerald", "Amethyst");
