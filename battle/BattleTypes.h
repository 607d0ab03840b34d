#pragma once
// Makes the battle arena's classes known by name to content files.
void RegisterBattleTypes();
