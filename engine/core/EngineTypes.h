#pragma once
namespace engine {
// Makes every component class of the engine known by name to content files. Every engine
// instance calls it when it starts.
void RegisterEngineComponents();
}  // namespace engine
