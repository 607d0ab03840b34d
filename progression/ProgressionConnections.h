#pragma once
// Connects the colony's worker AI to the unlock areas: the registry's dig-point hooks.

// Per engine, before its first scene: the gem rooms' and the unlock chain's dig points, each
// looked up when asked (a scene without the manager answers "nothing to dig"). Hooks a test set
// already are kept.
void ConnectProgressionServices();
