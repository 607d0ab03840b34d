#include "app/Registration.h"

#include "data/DataTypes.h"

namespace app {

void RegisterGameTypes() {
  // Each game folder registers its classes here as its code arrives.
  RegisterDataTypes();
}

}  // namespace app
