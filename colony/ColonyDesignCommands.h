#pragma once

// The design-time commands of the colony's classes: the save-key tools of boxes, ants, hit
// points, the queen and gem rocks.
void RegisterColonyDesignCommands();
