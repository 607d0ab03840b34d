#pragma once
// Keyboard keys, named as designers write them in content ("Space", "A", "Alpha1", "LeftShift").

#include <optional>
#include <string_view>

#include "engine/content/Fields.h"

namespace engine {

enum class KeyCode {
  None, Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, RightArrow, LeftArrow, Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5,
  Alpha6, Alpha7, Alpha8, Alpha9, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V,
  W, X, Y, Z, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, LeftShift, RightShift,
  LeftControl, RightControl, LeftAlt, RightAlt,
  Count  // not a key: the number of keys
};

// The key's name, e.g. "LeftShift".
std::string_view KeyCodeName(KeyCode key);
// Parses a key name, ignoring case and spaces ("left shift" is LeftShift). Also accepts the
// digits "0".."9" for Alpha0..Alpha9, "up", "down", "left", "right" for the arrows and
// "enter" for Return. nullopt for anything else.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine

ENGINE_ENUM(engine::KeyCode,
    "None", "Backspace", "Tab", "Return", "Escape", "Space", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown", "UpArrow", "DownArrow", "RightArrow", "LeftArrow", "Alpha0", "Alpha1",
    "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "A", "B", "C",
    "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt");
