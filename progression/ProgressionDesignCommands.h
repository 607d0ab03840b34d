#pragma once

// The design-time commands of the unlock areas, the unlock manager and the gem rooms.
void RegisterProgressionDesignCommands();
