#pragma once

// The design-time set-up of the rating dialog's stars and of the consent dialog's harness.
void RegisterShellDesignCommands();
