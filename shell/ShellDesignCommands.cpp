/*
 * Registers the Reset methods of Star and of the consent harness as design commands, each with a
 * text saying what it sets up. The methods are passed by pointer, not called here.
 */
#include "shell/ShellDesignCommands.h"

#include "engine/content/DesignCommands.h"
#include "shell/GDPRDialogTestController.h"
#include "shell/Star.h"

void RegisterShellDesignCommands() {
  engine::DesignCommands::Register<Star>("Reset", &Star::Reset,
                                         "The star's button is the one on its object, its lit form its first child");
  engine::DesignCommands::Register<VostraneKit::GDPR::GDPRDialogTestController>(
      "Reset", &VostraneKit::GDPR::GDPRDialogTestController::Reset, "Names the harness's object after it");
}
