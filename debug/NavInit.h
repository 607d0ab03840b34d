#pragma once
// A level-design view of walking distances: it divides a rectangle of the colony floor into 1 x 1
// cells, measures from every cell the path length along the navigation mesh to every gem rock,
// and shows a cube on every cell coloured after the rock nearest to it by path, each rock tinted
// in its own colour. A cell more than 100 away from every rock shows black. Nothing in the game
// uses it; it builds itself at its first frame when `presetStart` is set.

#include <limits>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshPath.h"

class AIAntPack;
class GemRock;

// One rock as seen from one cell.
struct GemInfo {
  GemInfo() = default;
  GemInfo(GemRock* rock, float length);
  engine::Handle<GemRock> gem;
  float distance = 0;
  void Fields(engine::FieldVisitor& f);
};

// One cell: its rocks, nearest first.
struct BlockInfo {
  std::vector<GemInfo> neaGems;
  void Fields(engine::FieldVisitor& f) { f("neaGems", neaGems); }
};

// The cells of one column along x, one per cell along z.
struct BlockStateRow {
  std::vector<BlockInfo> row;
  void Fields(engine::FieldVisitor& f) { f("row", row); }
};

class NavInit : public engine::Component {
  ENGINE_COMPONENT(NavInit)
 public:
  // What an unreachable rock measures: more than any cell can be away.
  static constexpr float kUnreachable = std::numeric_limits<float>::max();
  // Cells farther than this from every rock show black.
  static constexpr float kMaxShownDistance = 100;
  static constexpr float kCubeHeight = 0.75f;

  // ---- designer fields -------------------------------------------------------------------------
  bool presetStart = false;
  engine::Handle<engine::GameObject> areaBox;  // its position and scale describe the rectangle
  engine::Handle<engine::NavMeshAgent> nav;    // moved from cell to cell to measure paths
  std::vector<engine::Handle<AIAntPack>> ais;  // filled by AutoInit; the view does not use them
  std::vector<engine::Handle<GemRock>> gems;   // the rocks measured
  std::vector<BlockStateRow> blockStates;      // one row per cell column along x
  int sizeX = 0, sizeZ = 0;
  int l = 0, r = 0, u = 0, d = 0;  // left and right x, upper and lower z

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

  // Design time: the rectangle from the area box (truncated toward zero), empty cells for it,
  // every ant slot and every shown gem rock of the scene.
  void AutoInit();
  // Measures every cell and makes and colours the cubes.
  void Preset();

  // The path length from the agent to `targetPosition`; kUnreachable when the agent is off the
  // mesh or no path can be computed.
  float NavMoveDistanceForTarget(const engine::Vector3& targetPosition);
  static float GetPathLength(const engine::NavMeshPath& path);
  const std::vector<BlockStateRow>& BlockStates() const { return blockStates; }

  // The colours of the rock at `index` of `count`: its own tint and its cells' darker one.
  static engine::Color RockColor(int index, int count);
  static engine::Color CellColor(int index, int count);

 private:
  bool HasGrid() const;
  void RebuildGrid();
  void MeasureCell(int i, int j);
  engine::GameObject* MakeCube(int i, int j);

  bool agentOnCell_ = true;  // the last move put the agent onto the mesh
};
