#pragma once
// Makes the colony's component classes known by name to content files.
void RegisterColonyTypes();
