/*
 * Measures walking distances over a grid of unit cells and shows the result as coloured cubes.
 * AutoInit turns the area box into whole bounds and collects the rocks; Preset then takes the
 * agent through the cells, where each cell sorts the rocks by path length and takes its colour
 * from the first. Bounds, grid and rock list are stored fields, so Preset checks that they fit
 * together before indexing. The agent's position is shared state: a distance belongs to a cell
 * only after the warp onto it.
 */
#include "debug/NavInit.h"

#include <algorithm>
#include <cmath>

#include "colony/AIAntPack.h"
#include "colony/GemRock.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace {

int Truncated(float value) { return static_cast<int>(std::trunc(value)); }

// Hue by the rock's place in the list; every other rock is fully saturated, so neighbours in
// hue still tell apart.
engine::Color RockHsv(int index, int count, float value) {
  // With 4 rocks the hues are 0, 0.25, 0.5 and 0.75 and the saturations 0.5, 1, 0.5 and 1. The
  // count must be above 0.
  const float hue = static_cast<float>(index) / static_cast<float>(count);
  const float saturation = 0.5f + 0.5f * static_cast<float>(index % 2);
  return engine::Color::HSVToRGB(hue, saturation, value);
}

void TintRock(const GemRock& rock, const engine::Color& color) {
  for (engine::MeshRenderer* renderer : rock.gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    for (engine::Material& material : renderer->materials) material.SetColor(engine::Material::kMainColor, color);
  }
}

}  // namespace

GemInfo::GemInfo(GemRock* rock, float length) : gem(rock), distance(length) {}

void GemInfo::Fields(engine::FieldVisitor& f) {
  f("gem", gem);
  f("distance", distance);
}

void NavInit::Fields(engine::FieldVisitor& f) {
  f("presetStart", presetStart);
  f("areaBox", areaBox);
  f("nav", nav);
  f("ais", ais);
  f("gems", gems);
  f("blockStates", blockStates);
  f("sizeX", sizeX);
  f("sizeZ", sizeZ);
  f("l", l);
  f("r", r);
  f("u", u);
  f("d", d);
}

void NavInit::Start() {
  if (presetStart) Preset();
}

void NavInit::AutoInit() {
  const engine::GameObject* box = areaBox.Get();
  if (!box) {
    engine::Log::WarningF("NavInit on '{}': no area box to measure", gameObject()->Path());
    return;
  }
  const engine::Vector3 p = box->transform().position();
  const engine::Vector3 s = box->transform().localScale();
  // A box at x 1 with width 5 spans -1.5 to 3.5, which gives l = -1, r = 3 and 4 columns at x -1
  // to 2; r itself gets no cell.
  l = Truncated(p.x - s.x / 2);
  r = Truncated(p.x + s.x / 2);
  u = Truncated(p.z + s.z / 2);
  d = Truncated(p.z - s.z / 2);
  sizeX = r - l;
  sizeZ = u - d;
  // Has to follow the new sizes; it also drops the distances measured for the earlier bounds.
  RebuildGrid();
  ais.clear();
  for (AIAntPack* slot : engine::FindObjectsOfType<AIAntPack>(true)) ais.emplace_back(slot);
  gems.clear();
  for (GemRock* rock : engine::FindObjectsOfType<GemRock>(false)) gems.emplace_back(rock);
}

void NavInit::Preset() {
  // The agent is switched on before the cells are measured, since an inactive one cannot be placed
  // on the mesh.
  if (engine::GameObject* box = areaBox.Get()) box->SetActive(true);
  if (engine::NavMeshAgent* agent = nav.Get()) agent->gameObject()->SetActive(true);
  if (sizeX <= 0) return;
  // Rows saved for other bounds would be read past their end.
  if (!HasGrid()) {
    engine::Log::WarningF("NavInit on '{}': the stored block states do not fit the {} x {} grid; rebuilt",
                          gameObject()->Path(), sizeX, sizeZ);
    RebuildGrid();
  }
  for (int i = 0; i < sizeX; ++i) {
    for (int j = 0; j < sizeZ; ++j) MeasureCell(i, j);
  }
}

// Preset turns away a sizeX of 0 or less first, so that cast cannot wrap. A negative sizeZ does
// wrap, matches no column and leads to a rebuild with empty columns.
bool NavInit::HasGrid() const {
  if (blockStates.size() != static_cast<std::size_t>(sizeX)) return false;
  return std::all_of(blockStates.begin(), blockStates.end(),
                     [&](const BlockStateRow& column) { return column.row.size() == static_cast<std::size_t>(sizeZ); });
}

void NavInit::RebuildGrid() {
  // Held to 0 before the cast, as a negative size would turn into a huge element count.
  blockStates.assign(static_cast<std::size_t>(std::max(sizeX, 0)),
                     BlockStateRow{std::vector<BlockInfo>(static_cast<std::size_t>(std::max(sizeZ, 0)))});
}

void NavInit::MeasureCell(int i, int j) {
  engine::NavMeshAgent* agent = nav.Get();
  // The result is remembered because a failed warp does not put the agent on this cell, and a path
  // measured from elsewhere would be taken for this cell's distance.
  agentOnCell_ = agent && agent->Warp(engine::Vector3(static_cast<float>(l + i), 0, static_cast<float>(d + j)));
  std::vector<GemInfo>& rocks = blockStates[static_cast<std::size_t>(i)].row[static_cast<std::size_t>(j)].neaGems;
  rocks.clear();
  for (const engine::Handle<GemRock>& handle : gems) {
    GemRock* rock = handle.Get();
    const WorkSpace* zone = rock ? rock->MyWorkSpace() : nullptr;
    rocks.emplace_back(rock, zone ? NavMoveDistanceForTarget(zone->transform().position()) : kUnreachable);
  }
  // Stable, so rocks at equal distance, unreachable ones included, keep their list order.
  std::stable_sort(rocks.begin(), rocks.end(), [](const GemInfo& a, const GemInfo& b) { return a.distance < b.distance; });

  engine::Material& cube = MakeCube(i, j)->GetComponent<engine::MeshRenderer>()->materials.front();
  if (rocks.empty()) return;  // no rock: the cube keeps its own colour
  const GemInfo& nearest = rocks.front();
  GemRock* rock = nearest.gem.Get();
  // The list is sorted, so testing the first rock covers them all, and kUnreachable falls in here
  // too. Exactly 100 still gets a colour.
  if (nearest.distance > kMaxShownDistance) {
    cube.SetColor(engine::Material::kMainColor, engine::Color::Black);
    if (rock) TintRock(*rock, engine::Color::Black);
    return;
  }
  // The place in the scene list, not in the sorted one, so a rock has the same colour from every
  // cell.
  const auto index = static_cast<int>(std::find(gems.begin(), gems.end(), nearest.gem) - gems.begin());
  const int count = static_cast<int>(gems.size());
  cube.SetColor(engine::Material::kMainColor, CellColor(index, count));
  if (rock) TintRock(*rock, RockColor(index, count));
}

engine::GameObject* NavInit::MakeCube(int i, int j) {
  engine::GameObject* cube = engine::GameObject::Create("Cube");
  cube->SetParent(gameObject(), false);
  // Set after parenting and in world space, so the parent's own position does not shift the cube.
  cube->transform().SetPosition(engine::Vector3(static_cast<float>(l + i), kCubeHeight, static_cast<float>(d + j)));
  auto* renderer = cube->AddComponent<engine::MeshRenderer>();
  renderer->mesh = "Cube";
  renderer->materials.emplace_back();
  return cube;
}

float NavInit::NavMoveDistanceForTarget(const engine::Vector3& targetPosition) {
  engine::NavMeshAgent* agent = nav.Get();
  if (!agent || !agentOnCell_ || !agent->isOnNavMesh()) return kUnreachable;
  engine::NavMeshPath path;
  if (!agent->CalculatePath(targetPosition, path)) return kUnreachable;
  return GetPathLength(path);
}

float NavInit::GetPathLength(const engine::NavMeshPath& path) { return path.Length(); }

engine::Color NavInit::RockColor(int index, int count) { return RockHsv(index, count, 1.0f); }
// Same hue and saturation as RockColor and a quarter of its brightness, which is how a cell is
// matched to its rock.
engine::Color NavInit::CellColor(int index, int count) { return RockHsv(index, count, 0.25f); }
