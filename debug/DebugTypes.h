#pragma once

// Registers the debug tools' component classes.
void RegisterDebugTypes();
