#pragma once
namespace app {
// Makes every game component and settings-asset class known by name to content files.
void RegisterGameTypes();
}  // namespace app
