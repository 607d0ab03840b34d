/*
 * Registers the commands that set, edit or print save keys, grouped by component class. Each entry
 * gives a name, any arguments, a help text and the function to run, either a member function or a
 * lambda that passes the arguments on by position. What a lambda returns is the command's text, so
 * the setters return an empty string. The lambdas index args unchecked, which makes the declared
 * argument list and the indexes a pair to change together.
 */
#include "colony/ColonyDesignCommands.h"

#include "colony/AIAntPack.h"
#include "colony/GemRock.h"
#include "colony/HitPoint.h"
#include "colony/ItemBox.h"
#include "colony/Queen.h"
#include "colony/Worker.h"
#include "engine/content/DesignCommands.h"

namespace {
using engine::DesignArgument;
using Args = std::vector<std::string>;
namespace Commands = engine::DesignCommands;
// Shared by the ReplacePath commands that take arguments, so FROM is args[0] and TO is args[1] in
// each of them.
const DesignArgument kFrom{"FROM"};
const DesignArgument kTo{"TO"};
}  // namespace

void RegisterColonyDesignCommands() {
  Commands::Register<ItemBox>("UpdateMyPath", {{"SUFFIX"}}, "The key prefix becomes the box object's scene path followed by SUFFIX",
                              [](ItemBox& box, const Args& args) {
                                box.UpdateMyPath(args[0]);
                                return std::string();
                              });
  // Edits the current prefix, while UpdateMyPath, SetPath and Reset put a new one in its place, so
  // a replacement has to come after them to last. With FROM "A" and TO "B", "A/x/A" becomes
  // "B/x/B".
  Commands::Register<ItemBox>("ReplacePath", {kFrom, kTo}, "Replaces every FROM by TO in the key prefix",
                              [](ItemBox& box, const Args& args) {
                                box.ReplacePath(args[0], args[1]);
                                return std::string();
                              });
  Commands::Register<ItemBox>("SetPath", {{"PREFIX"}}, "The key prefix becomes PREFIX", [](ItemBox& box, const Args& args) {
    box.SetPath(args[0], true);
    return std::string();
  });
  Commands::Register<ItemBox>("Reset", &ItemBox::Reset, "The key prefix becomes the box object's scene path");

  Commands::Register<Worker>("AutoInitPath", &Worker::AutoInitPath,
                             "The ant's level, food, box and hit points take their objects' scene paths as keys");
  // Bound directly to the member function with no arguments declared, unlike the box, hit point,
  // queen and rock commands of the same name, which take FROM and TO.
  Commands::Register<Worker>("ReplacePath", &Worker::ReplacePath, "Changes nothing: an ant's keys are set by AutoInitPath");
  Commands::Register<AIAntPack>("AutoInitPath", &AIAntPack::AutoInitPath, "AutoInitPath of the slot's ant");
  Commands::Register<AIAntPack>("ReplacePath", &AIAntPack::ReplacePath, "Changes nothing: the slot's keys are its ant's");

  Commands::Register<HitPoint>("AutoInitPath", {{"SUFFIX"}},
                               "The saved hit points take their object's scene path followed by SUFFIX as key",
                               [](HitPoint& points, const Args& args) {
                                 points.AutoInitPath(args[0]);
                                 return std::string();
                               });
  Commands::Register<HitPoint>("ReplacePath", {kFrom, kTo}, "Changes nothing: the key is set by AutoInitPath",
                               [](HitPoint& points, const Args& args) {
                                 points.ReplacePath(args[0], args[1]);
                                 return std::string();
                               });
  Commands::Register<HitPoint>("PresetDefaultHPValue", &HitPoint::PresetDefaultHPValue, "Changes nothing");

  Commands::Register<Queen>("GetPath", {}, "Prints her level key, a tab, her experience key, a tab, her box's path",
                            [](Queen& queen, const Args&) { return queen.GetPath() + "\n"; });
  // Of a GetPath line with the fields L, E and B, the second one, E, becomes her experience key.
  Commands::Register<Queen>("SetPath", {{"KEYS", DesignArgument::Kind::Sheet}},
                            "Takes the second tab-separated field of KEYS (as GetPath prints them) as her experience key",
                            [](Queen& queen, const Args& args) {
                              queen.SetPath(args[0], true);
                              return std::string();
                            });
  Commands::Register<Queen>("ReplacePath", {kFrom, kTo}, "Changes nothing: her keys are set by SetPath",
                            [](Queen& queen, const Args& args) {
                              queen.ReplacePath(args[0], args[1]);
                              return std::string();
                            });

  Commands::Register<GemRock>("AutoInit", &GemRock::AutoInit, "The rock's gem count takes its object's scene path as key");
  // Unlike the ant, hit point and queen commands of this name, it does change the key. Both rock
  // commands do nothing on a rock whose gemCount is empty.
  Commands::Register<GemRock>("ReplacePath", {kFrom, kTo}, "Replaces every FROM by TO in the gem count's key",
                              [](GemRock& rock, const Args& args) {
                                rock.ReplacePath(args[0], args[1]);
                                return std::string();
                              });
}
