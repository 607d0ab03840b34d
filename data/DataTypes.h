#pragma once
// Makes the saved-value and balance-data classes known by name to content files.
void RegisterDataTypes();
