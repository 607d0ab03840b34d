/*
 * Wires up one star: Reset finds the button and the lit child, and both setters quietly do nothing
 * while their handle is empty.
 */
#include "shell/Star.h"

#include "engine/core/GameObject.h"

void Star::Fields(engine::FieldVisitor& f) {
  f("button", button);
  f("activeObject", activeObject);
}

void Star::SetActive(bool flag) {
  if (engine::GameObject* lit = activeObject.Get()) lit->SetActive(flag);
}

// Adds a handler to the button, tied to this star's destroy token.
void Star::SetOnClick(std::function<void()> onClick) {
  if (engine::ui::Button* b = MyButton()) b->onClick.Add(std::move(onClick), destroyToken());
}

void Star::Reset() {
  button = gameObject()->GetComponent<engine::ui::Button>();
  engine::Transform& own = gameObject()->transform();
  activeObject = own.childCount() > 0 ? own.GetChild(0)->gameObject() : nullptr;
}
