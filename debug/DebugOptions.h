#pragma once
// The debug console's options object: its properties are the console's entries and its actions
// its buttons. Only the resource actions exist so far; the run command's food supply uses them.

class DebugOptions {
 public:
  // 100 (1000) food into the overflow of the food store, then one change report; nothing
  // without a colony registry or food store.
  void Add100Food() { AddFood(100); }
  void Add1000Food() { AddFood(1000); }
  // The same with any count (0 or less adds nothing and reports nothing).
  static void AddFood(int count);
};
