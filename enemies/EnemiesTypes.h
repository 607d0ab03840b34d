#pragma once
// Makes the enemy classes known to content files and connects the enemy registry to the colony
// at application start.
void RegisterEnemiesTypes();
