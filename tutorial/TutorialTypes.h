#pragma once
// Makes the tutorial and guidance classes known by name to content files.
void RegisterTutorialTypes();
