#pragma once
// Makes the UI toolkit's classes known by name to content files.
void RegisterUiToolkitTypes();
