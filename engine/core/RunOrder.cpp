#include "engine/core/RunOrder.h"

#include <array>
#include <utility>

namespace engine {
namespace {

struct Entry {
  std::string_view className;
  int order;
};

// The one table of run orders. Keep the reason beside each entry.
constexpr std::array kRunOrder{
    Entry{"AntRoom", -2500},          // registers and starts its ant slots before anything reads them
    Entry{"EnemyManager", -2500},     // sets up and restores the fixed enemies before the rest starts
    Entry{"WorkSpace", -250},         // work zones exist and are closed before works attach to them
    Entry{"AIAntPack", -101},         // the ant slot is wired before its worker body
    Entry{"Worker", -100},            // ant bodies before the ordinary game components that read them
    Entry{"TutorialManager", 1},      // resumes its phase after the scene's services have started
    Entry{"UnlockArea", 250},         // areas restore their mode after the colony is in place
    Entry{"DynamicRenderTexture", 2500},  // render targets after everything that moves this frame
    Entry{"ItemBox", 5000},           // boxes restore their saved items after their owners are set up
    Entry{"Queen", 5001},             // the queen reads her own restored box
    Entry{"FocusCamera", 10000},      // cut-ins run after every other component moved
    Entry{"HitPoint", 10000},         // hit points restore and draw their bars last
};

}  // namespace

int RunOrderOf(std::string_view className) {
  for (const Entry& entry : kRunOrder) {
    if (entry.className == className) return entry.order;
  }
  return 0;
}

}  // namespace engine
