#include "app/Registration.h"

#include "data/DataTypes.h"
#include "shell/ShellTypes.h"

namespace app {

void RegisterGameTypes() {
  // Each game folder registers its classes here as its code arrives.
  RegisterDataTypes();
  RegisterShellTypes();
}

}  // namespace app
