#include "colony/ColonyRegistration.h"

#include "colony/Item.h"
#include "colony/ItemBox.h"

void RegisterColonyTypes() {
  engine::ComponentTypes::Register<Item>();
  engine::ComponentTypes::Register<ItemBox>();
}
