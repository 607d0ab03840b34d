#pragma once
// What the balance data asks of an enemy it creates for a wave. The enemy class implements it
// to take its table index and derive the keys of its saved values from its new name.

class IWaveEnemy {
 public:
  // Called on the new, still inactive copy after it got its wave name.
  virtual void SetUpWaveEnemy(int templateIndex) = 0;

 protected:
  ~IWaveEnemy() = default;
};
