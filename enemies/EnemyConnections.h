#pragma once
// Connects the enemy registry to the colony: the ant AI asks, through the colony's service hooks,
// whether the scene has an enemy registry and which enemy the battle ants go for.

// Per engine, before its first scene: the two enemy hooks of the colony registry, each looking
// up the scene's enemy registry when asked (so a scene without one answers "no registry", "no
// enemy"). Hooks a test set already are kept.
void ConnectEnemyServices();
