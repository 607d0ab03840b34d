#pragma once
// Makes the app-shell classes known to content files and hooks what runs at application start.
void RegisterShellTypes();
