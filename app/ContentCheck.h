#pragma once

#include <string>

namespace app {

// Reads and checks, before the first scene, the content a run needs whatever its scene: the
// service settings and the remote configuration they name, the localised strings, the balance
// data and the A/B test table. What is broken throws ContentError naming the file and the place;
// what is missing is left to the code that does without it.
void CheckStartUpContent();
// Builds scenes/<name>.json without placing it, so a broken file throws ContentError now rather
// than when a later scene change reaches it.
void CheckScene(const std::string& name);

}  // namespace app
