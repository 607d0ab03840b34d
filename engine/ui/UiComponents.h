#pragma once
// Registers every UI component class by name, so content files can name them, and has every
// engine set up the UI's frame hooks before its first scene.

namespace engine::ui {

void RegisterUiComponents();

}  // namespace engine::ui
