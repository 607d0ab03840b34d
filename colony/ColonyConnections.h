#pragma once
// Connects the colony's classes that reach each other through service hooks: the registry asks
// for the queen and the player ant, the queen and the player ask the registry.

// Per engine, before its first scene: the registry's hooks to the queen and the player ant (each
// looked up when asked, so a scene without them answers "nothing there"). Hooks a test set
// already are kept.
void ConnectColonyServices();
