#pragma once
// Makes the enemy classes known to content files, connects the enemy registry to the colony and
// the wave manager to its banners and wanted list at application start, and registers the wave
// manager's step of the world scene's initialisation.
void RegisterEnemiesTypes();
