#pragma once
// Makes the saved-value classes known by name to content files.
void RegisterDataTypes();
