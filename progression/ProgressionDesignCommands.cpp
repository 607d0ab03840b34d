/*
 * Registers editing commands per component type, each with a name and a help text. A command is
 * either a member function registered without an argument list or a lambda that receives its
 * arguments as strings, calls the component and returns the text to print. The type is part of the
 * registration, so names such as ReplacePath and AutoInit can serve several types. The manager's
 * commands work on many areas in one go, those of UnlockArea on a single one.
 */
#include "progression/ProgressionDesignCommands.h"

#include "engine/content/DesignCommands.h"
#include "progression/GemRockManager.h"
#include "progression/GemRockPack.h"
#include "progression/UnlockArea.h"
#include "progression/UnlocksManager.h"

namespace {
using engine::DesignArgument;
using Args = std::vector<std::string>;
namespace Commands = engine::DesignCommands;
// Shared by the three ReplacePath commands. FROM stands before TO in each argument list, which is
// why the lambdas read FROM as args[0] and TO as args[1].
const DesignArgument kFrom{"FROM"};
const DesignArgument kTo{"TO"};
}  // namespace

void RegisterProgressionDesignCommands() {
  // args[0] is the one SHEET argument declared here, so the list and the lambda must change
  // together. The empty string returned means there is nothing to print.
  Commands::Register<UnlocksManager>(
      "AutoLink", {{"SHEET", DesignArgument::Kind::Sheet}},
      "Imports the unlock order: row i (number, -, price, mode word) belongs to registered area i; rebuilds the "
      "level locks and the chains",
      [](UnlocksManager& manager, const Args& args) {
        manager.AutoLink(args[0]);
        return std::string();
      });
  Commands::Register<UnlocksManager>("Finishing", &UnlocksManager::Finishing,
                                     "Moves every registered area's coming-soon marker to its area and hides it");
  // Pairs with SetPath below: lines are matched to areas by position, so the order of the
  // registered areas must stay the same between printing the keys and setting them back.
  Commands::Register<UnlocksManager>("GetPath", {}, "Prints each registered area's sand key and mode key, a line each",
                                     [](UnlocksManager& manager, const Args&) { return manager.GetPath(); });
  Commands::Register<UnlocksManager>("SetPath", {{"KEYS", DesignArgument::Kind::Sheet}},
                                     "Line i of KEYS (as GetPath prints them) becomes registered area i's keys",
                                     [](UnlocksManager& manager, const Args& args) {
                                       manager.SetPath(args[0], true);
                                       return std::string();
                                     });
  // Has a different reach than its neighbours: by the help texts it covers every area under the
  // manager, while the others go by the registered ones.
  Commands::Register<UnlocksManager>("ReplacePath", {kFrom, kTo},
                                     "Replaces every FROM by TO in the keys of every area under the manager",
                                     [](UnlocksManager& manager, const Args& args) {
                                       manager.ReplacePath(args[0], args[1]);
                                       return std::string();
                                     });

  Commands::Register<UnlockArea>("AutoInit", &UnlockArea::AutoInit,
                                 "The saved sand and mode take their objects' scene paths as keys; the dig work is the "
                                 "one on the area's object or its parents");
  Commands::Register<UnlockArea>("FetchComingSoon", &UnlockArea::FetchComingSoon,
                                 "Moves the coming-soon marker to the area and hides it");
  Commands::Register<UnlockArea>("ReplacePath", {kFrom, kTo}, "Replaces every FROM by TO in both keys",
                                 [](UnlockArea& area, const Args& args) {
                                   area.ReplacePath(args[0], args[1]);
                                   return std::string();
                                 });
  // Adds the line end here, while the manager's GetPath text above is passed on unchanged.
  Commands::Register<UnlockArea>("GetPath", {}, "Prints the sand key, a tab, the mode key",
                                 [](UnlockArea& area, const Args&) { return area.GetPath() + "\n"; });
  Commands::Register<UnlockArea>("SetPath", {{"KEYS", DesignArgument::Kind::Sheet}},
                                 "KEYS, sand key and mode key split at a tab, become the two keys",
                                 [](UnlockArea& area, const Args& args) {
                                   area.SetPath(args[0], true);
                                   return std::string();
                                 });

  Commands::Register<GemRockPack>("AutoInit", &GemRockPack::AutoInit,
                                  "Collects the room's rocks, then sets up the keys of its area and rocks");
  Commands::Register<GemRockPack>("ReplacePath", {kFrom, kTo}, "Replaces every FROM by TO in the keys of its area and rocks",
                                  [](GemRockPack& pack, const Args& args) {
                                    pack.ReplacePath(args[0], args[1]);
                                    return std::string();
                                  });
  Commands::Register<GemRockManager>("AutoInit", &GemRockManager::AutoInit,
                                     "Takes the scene's ants manager and every rock below the manager");
}
