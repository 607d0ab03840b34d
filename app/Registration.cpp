#include "app/Registration.h"

namespace app {

void RegisterGameTypes() {
  // Each game folder registers its classes here as its code arrives.
}

}  // namespace app
