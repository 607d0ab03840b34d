#pragma once
// Connects the wave manager and the enemies to the wave banners and the wanted list.

// Per engine, before its first scene: every hook of WaveServices and the wanted recount of
// EnemyServices, each looking up the scene's banner or wanted list when called (a scene without
// one does nothing). Hooks a test set already are kept.
void ConnectWaveHud();
