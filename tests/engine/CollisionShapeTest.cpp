// The narrow phase (exact overlap tests between shapes), world shapes of colliders from their
// transforms, and the queries built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <set>

#include "engine/physics/Broadphase.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

using Geometry::Capsule;
using Geometry::OrientedBox;
using Geometry::Shape;
using Geometry::Sphere;

constexpr float kRoot2 = 1.41421356f;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(glm::length(actual - expected), 0, 1e-5f) << actual.x << ", " << actual.y << ", " << actual.z;
}

glm::mat3 Turn(const Quaternion& q) { return glm::mat3_cast(q); }

OrientedBox Cube(Vector3 center, float half, const Quaternion& rotation = Quat::Identity) {
  return {center, Turn(rotation), Vector3(half)};
}

// Along y from y = -1.5 to 1.5 with radius 0.5 (a height-4 capsule at the origin).
const Capsule kUpright{{0, -1.5f, 0}, {0, 1.5f, 0}, 0.5f};

// A cube of half size 1 turned so that one of its edges runs along (1, -1, 0) and points back
// along the diagonal (-1, -1, 0): only the cross product of that edge with the unit cube's z edge
// separates it from the unit cube once its centre is more than 2 * sqrt(2) out along the diagonal,
// while every face axis still overlaps up to 3.83.
OrientedBox EdgeOnCube(float distanceAlongDiagonal) {
  const Quaternion turn = Quat::AngleAxis(45, Vec3::Forward) * Quat::AngleAxis(45, Vec3::Up);
  const Vector3 diagonal = Vector3(1, 1, 0) / kRoot2;
  return Cube(diagonal * distanceAlongDiagonal, 1, turn);
}

struct PairCase {
  const char* name;
  Shape a;
  Shape b;
  bool overlaps;
};

TEST(CollisionShapeTest, OverlapTestsBetweenEveryPairOfShapes) {
  const Quaternion z45 = Quat::AngleAxis(45, Vec3::Forward);
  const std::vector<PairCase> cases = {
      {"spheres touching", Sphere{{0, 0, 0}, 1}, Sphere{{1.5f, 0, 0}, 0.5f}, true},
      {"spheres apart", Sphere{{0, 0, 0}, 1}, Sphere{{1.51f, 0, 0}, 0.5f}, false},
      {"sphere in the turned box's bounds but off its face", Cube({0, 0, 0}, 1, z45), Sphere{{1.3f, 1.3f, 0}, 0.5f},
       false},
      {"sphere on the turned box's face", Cube({0, 0, 0}, 1, z45), Sphere{{0.9f, 0.9f, 0}, 0.3f}, true},
      {"sphere deep inside a box", Cube({0, 0, 0}, 5), Sphere{{1, 1, 1}, 0.1f}, true},
      {"boxes corner to face, apart", Cube({0, 0, 0}, 0.5f), Cube(Vector3(1.3f, 1.3f, 0) / kRoot2, 0.5f, z45), false},
      {"boxes corner to face, overlapping", Cube({0, 0, 0}, 0.5f), Cube(Vector3(1.1f, 1.1f, 0) / kRoot2, 0.5f, z45),
       true},
      {"boxes edge to edge, apart", Cube({0, 0, 0}, 1), EdgeOnCube(3.0f), false},
      {"boxes edge to edge, crossing", Cube({0, 0, 0}, 1), EdgeOnCube(2.7f), true},
      {"boxes faces touching", Cube({0, 0, 0}, 1), Cube({2, 0, 0}, 1), true},
      {"box inside a box", Cube({0, 0, 0}, 3), Cube({0.5f, 0, 0}, 1, z45), true},
      {"capsule side touching a sphere", kUpright, Sphere{{0.75f, 0, 0}, 0.25f}, true},
      {"capsule side missing a sphere", kUpright, Sphere{{0.8f, 0, 0}, 0.25f}, false},
      {"sphere by the capsule's rounded end", kUpright, Sphere{{0.4f, 2.0f, 0}, 0.2f}, true},
      {"sphere off the capsule's rounded end (inside a flat end)", kUpright, Sphere{{0.6f, 2.1f, 0}, 0.2f}, false},
      {"capsules crossing, touching", Capsule{{-2, 0, 0}, {2, 0, 0}, 0.5f},
       Capsule{{0, -2, 0.75f}, {0, 2, 0.75f}, 0.25f}, true},
      {"capsules crossing, apart", Capsule{{-2, 0, 0}, {2, 0, 0}, 0.5f}, Capsule{{0, -2, 0.8f}, {0, 2, 0.8f}, 0.25f},
       false},
      {"capsules end to end, touching", kUpright, Capsule{{0, 2.5f, 0}, {0, 5.5f, 0}, 0.5f}, true},
      {"capsules end to end, apart", kUpright, Capsule{{0, 2.6f, 0}, {0, 5.6f, 0}, 0.5f}, false},
      {"capsules side by side", kUpright, Capsule{{1, -1, 0}, {1, 1, 0}, 0.5f}, true},
      {"capsules side by side, apart", kUpright, Capsule{{1.05f, -1, 0}, {1.05f, 1, 0}, 0.5f}, false},
      {"capsule end near a box corner", kUpright, Cube({0.9f, 2.2f, 0}, 0.5f), true},
      {"capsule end off a box corner", kUpright, Cube({1.0f, 2.3f, 0}, 0.5f), false},
      {"slanted capsule passing a box corner closely", Capsule{{-2, -2, 0}, {2, 2, 0}, 0.3f},
       Cube({1.2f, -0.2f, 0}, 0.5f), true},
      {"slanted capsule passing a box corner", Capsule{{-2, -2, 0}, {2, 2, 0}, 0.3f}, Cube({1.25f, -0.25f, 0}, 0.5f),
       false},
      {"thin capsule through a box", Capsule{{-5, 0.2f, 0.3f}, {5, 0.2f, 0.3f}, 0.0f}, Cube({0, 0, 0}, 0.5f), true},
      {"capsule grazing a turned box's corner", Capsule{{-3, 1.5f, 0}, {3, 1.5f, 0}, 0.1f}, Cube({0, 0, 0}, 1, z45),
       true},
      {"capsule above a turned box's corner", Capsule{{-3, 1.6f, 0}, {3, 1.6f, 0}, 0.1f}, Cube({0, 0, 0}, 1, z45),
       false},
      {"short capsule is a sphere", Capsule{{0, 0, 0}, {0, 0, 0}, 1}, Sphere{{2, 0, 0}, 1}, true},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Geometry::Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(Geometry::Overlaps(c.b, c.a), c.overlaps) << "swapped";
  }
}

TEST(CollisionShapeTest, DistanceToABoxHasTheBitsOfTheClampedSumEverywhere) {
  // The distance works abs and max out without branches; it must keep every bit of the plain
  // form (glm's abs and max of the point in the box's axes): on faces and corners, with
  // negative zeros, with zero extents, infinities and NaNs, for turned boxes too.
  const auto reference = [](const Vector3& point, const OrientedBox& box) {
    const Vector3 d = point - box.center;
    const Vector3 local(glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2]));
    const Vector3 excess = glm::max(glm::abs(local) - box.halfExtents, Vector3(0.0f));
    return glm::dot(excess, excess);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const OrientedBox unit{{0, 0, 0}, glm::mat3(1.0f), {1, 1, 1}};
  const OrientedBox flat{{1, -2, 3}, glm::mat3(1.0f), {2, 0, 0.5f}};
  const OrientedBox turned{{0.5f, 0, -1}, glm::mat3_cast(glm::angleAxis(0.7f, Vec3::Normalized({1, 2, 3}))), {1, 0.25f, 3}};
  const struct {
    Vector3 point;
    const OrientedBox* box;
  } cases[] = {
      {{0, 0, 0}, &unit},        {{1, 1, 1}, &unit},         {{-1, 0.5f, 0}, &unit},     {{3, -4, 0.25f}, &unit},
      {{-0.0f, -1, -1}, &unit},  {{-0.0f, -0.0f, -0.0f}, &unit}, {{-1.5f, -2.5f, 7}, &unit}, {{nan, 0, 0}, &unit},
      {{0, -nan, 2}, &unit},     {{infinity, 0, 0}, &unit},  {{0, -infinity, 5}, &unit}, {{1, -2, 3}, &flat},
      {{3, -2, 3.5f}, &flat},    {{1, -2.5f, 3}, &flat},     {{-1, -2, 2.5f}, &flat},    {{0.5f, 0, -1}, &turned},
      {{2, 1, -3}, &turned},     {{-3, 0.1f, 4}, &turned},   {{nan, nan, nan}, &turned},
  };
  for (const auto& c : cases) {
    const float expected = reference(c.point, *c.box);
    const float actual = Geometry::DistanceSquared(c.point, *c.box);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
        << c.point.x << ", " << c.point.y << ", " << c.point.z << ": " << actual << " against " << expected;
  }
}

TEST(CollisionShapeTest, BoundsAndClosestPoints) {
  const OrientedBox turned = Cube({1, 0, 0}, 1, Quat::AngleAxis(45, Vec3::Forward));
  const Bounds bounds = Geometry::BoundsOf(turned);
  EXPECT_NEAR(bounds.extents.x, kRoot2, 1e-5f);
  EXPECT_NEAR(bounds.extents.y, kRoot2, 1e-5f);
  EXPECT_NEAR(bounds.extents.z, 1, 1e-5f);

  const Vector3 inside{1.2f, 0.1f, 0.3f};
  EXPECT_EQ(Geometry::ClosestPoint(turned, inside), inside);
  ExpectNear(Geometry::ClosestPoint(turned, {4, 3, 0}), {1 + 1 / kRoot2, 1 / kRoot2, 0});  // out from a face
  ExpectNear(Geometry::ClosestPoint(turned, {1, 5, 0}), {1, kRoot2, 0});                   // nearest a corner

  ExpectNear(Geometry::ClosestPoint(Sphere{{0, 0, 0}, 2}, {5, 0, 0}), {2, 0, 0});
  ExpectNear(Geometry::ClosestPoint(kUpright, {0, 5, 0}), {0, 2, 0});
  ExpectNear(Geometry::ClosestPoint(kUpright, {3, 1, 0}), {0.5f, 1, 0});
  EXPECT_EQ(Geometry::ClosestPoint(kUpright, {0.1f, 1.9f, 0}), Vector3(0.1f, 1.9f, 0));  // inside the end

  const Bounds capsuleBounds = Geometry::BoundsOf(kUpright);
  EXPECT_EQ(capsuleBounds.min(), Vector3(-0.5f, -2, -0.5f));
  EXPECT_EQ(capsuleBounds.max(), Vector3(0.5f, 2, 0.5f));
}

struct RayCase {
  const char* name;
  Shape shape;
  Vector3 origin;
  Vector3 direction;
  std::optional<float> distance;
  Vector3 normal;
};

TEST(CollisionShapeTest, RaysHitTheNearestSurfaceFromOutsideOnly) {
  const std::vector<RayCase> cases = {
      {"sphere", Sphere{{0, 0, 0}, 1}, {-5, 0, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
      {"sphere missed", Sphere{{0, 0, 0}, 1}, {-5, 1.1f, 0}, {1, 0, 0}, std::nullopt, {}},
      {"sphere behind", Sphere{{0, 0, 0}, 1}, {5, 0, 0}, {1, 0, 0}, std::nullopt, {}},
      {"from inside a sphere", Sphere{{0, 0, 0}, 1}, {0, 0, 0}, {1, 0, 0}, std::nullopt, {}},
      {"box face", Cube({0, 0, 0}, 1), {0, 5, 0}, {0, -1, 0}, 4.0f, {0, 1, 0}},
      {"turned box corner side",
       Cube({0, 0, 0}, 1, Quat::AngleAxis(45, Vec3::Forward)),
       {5, 5, 0},
       Vector3(-1, -1, 0) / kRoot2,
       5 * kRoot2 - 1,
       Vector3(1, 1, 0) / kRoot2},
      {"from inside a box", Cube({0, 0, 0}, 1), {0, 0, 0}, {0, 1, 0}, std::nullopt, {}},
      {"capsule side", kUpright, {5, 1, 0}, {-1, 0, 0}, 4.5f, {1, 0, 0}},
      {"capsule end", kUpright, {0, 5, 0}, {0, -1, 0}, 3.0f, {0, 1, 0}},
      {"capsule missed past its end", kUpright, {5, 2.1f, 0}, {-1, 0, 0}, std::nullopt, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = Geometry::Raycast(c.shape, c.origin, c.direction);
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
    ExpectNear(hit->normal, c.normal);
    ExpectNear(hit->point, c.origin + c.direction * *c.distance);
  }
}

// The ways a broadphase can be made to look: always a grid, always the dense table (four boxes
// at a time, or eight where the processor can), or the default border between them (which the
// kept test's growing and shrinking count crosses).
struct BroadphaseWay {
  const char* name;
  std::size_t denseAtMost;
  bool wideCompares;
};
const BroadphaseWay kBroadphaseWays[] = {
    {"grid", 0, false},
    {"dense by four", 1u << 20, false},
    {"dense by eight", 1u << 20, true},
    {"either", Broadphase::kDenseAtMost, Broadphase::WideComparesAvailable()},
};

TEST(CollisionShapeTest, BroadphaseFindsExactlyTheIntersectingBoxes) {
  // Crowds of small boxes around the origin (negative cells too), some huge zones, points,
  // duplicates, boxes that only touch and boxes that are not finite: every pair must come out
  // once, as a brute force finds, whichever way the broadphase looks.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> position(-30, 30);
  std::uniform_real_distribution<float> extent(0, 2);
  std::vector<Bounds> boxes;
  for (int i = 0; i < 400; ++i)
    boxes.push_back({{position(random), position(random), position(random) * 0.1f},
                     {extent(random), extent(random), extent(random)}});
  boxes.push_back({{0, 0, 0}, {40, 40, 40}});
  boxes.push_back({{10, 0, 0}, {100, 1, 1}});
  boxes.push_back({{3, 3, 0}, {0, 0, 0}});
  boxes.push_back(boxes[5]);
  boxes.push_back({{1, 0, 0}, {0.5f, 0.5f, 0.5f}});
  boxes.push_back({{2, 0, 0}, {0.5f, 0.5f, 0.5f}});  // touches the one before
  boxes.push_back({{1, 1, 0}, {0.5f, 0.5f, 0.5f}});  // touches the one two before, along y
  boxes.push_back({{1, 0, 1}, {0.5f, 0.5f, 0.5f}});  // and along z
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  boxes.push_back({{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 1, 1}});  // touches nothing
  boxes.push_back({{0, 5, 0}, {kInfinity, 1, 1}});  // a slab through the whole level
  boxes.push_back({{kInfinity, 0, 0}, {1, 1, 1}});  // only the slab's infinity reaches it, as NaN

  std::vector<Broadphase::IndexPair> expected;
  for (std::uint32_t i = 0; i < boxes.size(); ++i) {
    for (std::uint32_t j = i + 1; j < boxes.size(); ++j) {
      if (boxes[i].Intersects(boxes[j])) expected.emplace_back(i, j);
    }
  }
  EXPECT_GT(expected.size(), boxes.size());  // the crowd is dense enough to matter
  // With a third of the boxes wanted (huge zones among them and not), exactly the pairs
  // touching a wanted box come out, whatever the order the boxes are filed in.
  std::vector<std::uint8_t> wanted(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) wanted[i] = i % 3 == 0 || i == 401 ? 1 : 0;
  std::vector<Broadphase::IndexPair> expectedWanted;
  std::copy_if(expected.begin(), expected.end(), std::back_inserter(expectedWanted),
               [&](const Broadphase::IndexPair& p) { return wanted[p.first] || wanted[p.second]; });
  EXPECT_LT(expectedWanted.size(), expected.size());

  for (const BroadphaseWay& way : kBroadphaseWays) {
    SCOPED_TRACE(way.name);
    Broadphase broadphase(way.denseAtMost, way.wideCompares);
    std::vector<Broadphase::IndexPair> found;
    broadphase.FindPairs(boxes, found);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    found.clear();
    broadphase.FindPairs(boxes, found, wanted);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expectedWanted);
  }
}

TEST(CollisionShapeTest, BroadphaseKeptBetweenCallsNamesThePairsAroundWhatChanged) {
  // Boxes set, moved, erased and flipped between wanted and not over many rounds, their number
  // growing tenfold and shrinking again, later ones smaller (so the grid is laid out anew on
  // the way), a few huge. A caller keeping the pairs of unchanged boxes and adding those each
  // call names holds exactly the intersecting pairs a brute force finds.
  for (const BroadphaseWay& way : kBroadphaseWays) {
    SCOPED_TRACE(way.name);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> position(-20, 20);
    std::uniform_real_distribution<float> roll(0, 1);
    struct Box {
      Bounds bounds;
      bool wanted;
    };
    std::vector<std::optional<Box>> boxes(300);
    std::set<Broadphase::IndexPair> known;
    std::set<float> cellSizes;
    std::set<bool> waysSeen;
    Broadphase broadphase(way.denseAtMost, way.wideCompares);
    for (int round = 0; round < 40; ++round) {
      const std::size_t count = round < 20 ? 20 + static_cast<std::size_t>(round) * 14 : 300 - (round - 20) * 14;
      const float extent = round < 6 ? 2.0f : 0.4f;
      std::set<std::uint32_t> changed;
      for (std::uint32_t id = 0; id < boxes.size(); ++id) {
        std::optional<Box>& box = boxes[id];
        const float r = roll(random);
        if (id >= count) {
          if (box) {
            broadphase.Erase(id);
            changed.insert(id);
            box.reset();
          }
          continue;
        }
        if (!box) {
          box = Box{{{position(random), position(random), 0}, {extent * roll(random), extent * roll(random), 1}}, r < 0.3f};
        } else if (r < 0.4f) {
          box->bounds.center += Vector3(roll(random) - 0.5f, roll(random) - 0.5f, 0) * 0.3f;
        } else if (r < 0.45f) {
          box->bounds.center = {position(random), position(random), 0};
        } else if (r < 0.5f) {
          box->wanted = !box->wanted;
        } else if (r < 0.51f) {
          box->bounds.extents = Vector3(30);
        } else {
          continue;  // stays as it is
        }
        broadphase.Set(id, box->bounds, box->wanted);
        changed.insert(id);
      }
      std::erase_if(known, [&](const auto& p) { return changed.contains(p.first) || changed.contains(p.second); });
      std::vector<Broadphase::IndexPair> found;
      broadphase.TakeChangedPairs(found);
      if (!broadphase.dense()) cellSizes.insert(broadphase.cellSize());
      waysSeen.insert(broadphase.dense());
      for (const auto& pair : found) EXPECT_TRUE(known.insert(pair).second) << "named twice or kept";

      std::set<Broadphase::IndexPair> expected;
      for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        for (std::uint32_t j = i + 1; j < boxes.size(); ++j) {
          if (boxes[i] && boxes[j] && (boxes[i]->wanted || boxes[j]->wanted) &&
              boxes[i]->bounds.Intersects(boxes[j]->bounds)) {
            expected.insert({i, j});
          }
        }
      }
      ASSERT_EQ(known, expected) << "round " << round;
    }
    if (way.denseAtMost == 0) {
      EXPECT_GT(cellSizes.size(), 2u);  // laid out anew more than once
    }
    // Each way used as asked; the default one took both on the way up and down.
    EXPECT_EQ(waysSeen.size(), way.denseAtMost == Broadphase::kDenseAtMost ? 2u : 1u);
  }
}

TEST(CollisionShapeTest, BroadphaseRefilesABoxNudgedAcrossACellBorderOneFloatAtATime) {
  // Unit boxes make cells of edge 2 from the anchor's corner at the origin, so x = 2 and x = 4
  // are cell borders. The mover, 2 wide, has both ends on those borders when centred at x = 3;
  // it sweeps across them a float step at a time, touching its neighbours exactly there. The
  // dense table must find the same touches at the same float steps.
  for (const BroadphaseWay& way : kBroadphaseWays) {
    SCOPED_TRACE(way.name);
    const auto unit = [](float x) { return Bounds{{x, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}; };
    std::vector<Bounds> still = {unit(0.5f), unit(1.5f), unit(4.5f), unit(8.5f)};
    const std::uint32_t mover = static_cast<std::uint32_t>(still.size());
    Broadphase broadphase(way.denseAtMost, way.wideCompares);
    for (std::uint32_t id = 0; id < mover; ++id) broadphase.Set(id, still[id], true);
    std::set<Broadphase::IndexPair> known;
    const auto sweep = [&](float x) {
      const Bounds moving{{x, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}};
      broadphase.Set(mover, moving, false);
      std::erase_if(known, [&](const auto& p) { return p.second == mover; });
      std::vector<Broadphase::IndexPair> found;
      broadphase.TakeChangedPairs(found);
      known.insert(found.begin(), found.end());
      std::set<Broadphase::IndexPair> expected;
      for (std::uint32_t i = 0; i < mover; ++i) {
        for (std::uint32_t j = i + 1; j <= mover; ++j) {
          const Bounds& a = still[i];
          const Bounds& b = j == mover ? moving : still[j];
          if (a.Intersects(b)) expected.insert({i, j});
        }
      }
      ASSERT_EQ(known, expected) << "mover at " << x;
    };
    float x = 3.0f;
    for (int i = 0; i < 40; ++i) x = std::nextafter(x, 0.0f);
    for (int i = 0; i < 80; ++i, x = std::nextafter(x, 10.0f)) sweep(x);
    for (int i = 0; i < 80; ++i, x = std::nextafter(x, 0.0f)) sweep(x);
    EXPECT_EQ(broadphase.dense(), way.denseAtMost > 0);
    if (!broadphase.dense()) {
      EXPECT_EQ(broadphase.cellSize(), 2.0f);
    }
  }
}

// ---- colliders on objects ---------------------------------------------------------------------------

class ColliderTest : public testing::EngineFixture {
 protected:
  ColliderTest() {
    RegisterPhysicsComponents();
    engine().scenes().CreateScene("Test");
  }
};

TEST_F(ColliderTest, WorldShapesFollowPositionRotationAndLossyScale) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetLocalScale({2, 3, 1});
  parent->transform().SetPosition({10, 0, 0});
  GameObject* child = GameObject::Create("child");
  child->SetParent(parent, false);
  child->transform().SetLocalPosition({1, 0, 0});  // x 12 in the world

  auto* sphere = child->AddComponent<SphereCollider>();
  sphere->center = {0, 1, 0};
  sphere->radius = 1;
  const Sphere s = sphere->WorldSphere();
  EXPECT_EQ(s.center, Vector3(12, 3, 0));
  EXPECT_FLOAT_EQ(s.radius, 3);  // the largest axis

  auto* capsule = child->AddComponent<CapsuleCollider>();
  capsule->direction = CapsuleDirection::X;
  capsule->radius = 0.5f;
  capsule->height = 4;
  const Capsule c = capsule->WorldCapsule();
  EXPECT_FLOAT_EQ(c.radius, 1.5f);                    // 0.5 by the larger of y (3) and z (1)
  EXPECT_NEAR(glm::length(c.b - c.a), 8 - 3, 1e-5f);  // height 8 in the world, less the two ends
  EXPECT_NEAR(c.a.y, 0, 1e-5f);

  GameObject* turned = GameObject::Create("turned");
  turned->transform().SetPosition({0, 5, 0});
  turned->transform().SetRotation(Quat::AngleAxis(90, Vec3::Forward));  // local x is world y
  turned->transform().SetLocalScale({2, 1, 1});
  auto* box = turned->AddComponent<BoxCollider>();
  box->center = {1, 0, 0};
  box->size = {1, 4, 2};
  const Bounds b = box->bounds();
  ExpectNear(b.center, {0, 7, 0});
  ExpectNear(b.extents, {2, 1, 1});
  ExpectNear(box->ClosestPoint({5, 7, 0}), {2, 7, 0});
}

TEST_F(ColliderTest, AShapeReadBeforeAMoveOfTheObjectOrAParentFollowsTheMove) {
  const std::vector<std::pair<const char*, void (*)(GameObject& parent, GameObject& child)>> moves = {
      {"parent moved", [](GameObject& parent, GameObject&) { parent.transform().SetPosition({3, 0, 0}); }},
      {"parent turned",
       [](GameObject& parent, GameObject&) { parent.transform().SetRotation(Quat::AngleAxis(90, Vec3::Up)); }},
      {"parent scaled", [](GameObject& parent, GameObject&) { parent.transform().SetLocalScale({1, 2, 4}); }},
      {"object moved", [](GameObject&, GameObject& child) { child.transform().SetLocalPosition({0, 0, 2}); }},
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->SetParent(parent, false);
    child->transform().SetLocalPosition({1, 0, 0});
    auto* box = child->AddComponent<BoxCollider>();
    box->center = {0, 1, 0};
    box->size = {1, 2, 3};
    const OrientedBox before = box->WorldBox();
    move(*parent, *child);
    auto* fresh = child->AddComponent<BoxCollider>();  // nothing kept from before the move
    fresh->center = box->center;
    fresh->size = box->size;
    const OrientedBox after = box->WorldBox();
    EXPECT_NE(after.center + after.halfExtents, before.center + before.halfExtents);
    EXPECT_EQ(after.center, fresh->WorldBox().center);
    EXPECT_EQ(after.axes, fresh->WorldBox().axes);
    EXPECT_EQ(after.halfExtents, fresh->WorldBox().halfExtents);
  }
}

// A parent's and an object's pose, awkward ones included: turned under a non-uniform scale
// (skewed), mirrored, flattened to zero.
struct PoseCase {
  const char* name;
  Quaternion parentRotation;
  Vector3 parentScale;
  Quaternion rotation;
  Vector3 scale;
  Vector3 center;
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

TEST_F(ColliderTest, ASphereHasTheBitsOfTheBoxAroundItOnTheSameObject) {
  // A cube of edge 2 has the object's scale for half extents, so its centre and largest half
  // extent are what a sphere of radius 1 on the same object must have, to the bit.
  const Quaternion tilted = Quat::Euler({31, -47, 113});
  const std::vector<PoseCase> cases = {
      {"plain", Quat::Identity, Vector3(1), Quat::Identity, Vector3(1), {0, 0, 0}},
      {"turned and scaled", Quat::Identity, Vector3(1), tilted, {0.3f, 1.7f, 2.9f}, {0.1f, -0.7f, 3.3f}},
      {"turned under a turned, non-uniform scale", Quat::Euler({-12, 77, 5}), {3.1f, 0.2f, 1.3f}, tilted,
       {1.1f, 0.9f, 0.7f}, {1.9f, 0.3f, -0.6f}},
      {"mirrored", Quat::Euler({0, 45, 0}), {-1, 1, 1}, tilted, {1, -2.5f, 0.5f}, {-0.4f, 0, 0.8f}},
      {"flattened to zero", Quat::Identity, {1, 0, 1}, tilted, {0, 1, -0.0f}, {0.5f, 0.5f, 0.5f}},
  };
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPositionAndRotation({10.3f, -2.1f, 7.7f}, c.parentRotation);
    parent->transform().SetLocalScale(c.parentScale);
    GameObject* child = GameObject::Create("child");
    child->SetParent(parent, false);
    child->transform().SetLocalPositionAndRotation({1.3f, 0.4f, -2.2f}, c.rotation);
    child->transform().SetLocalScale(c.scale);
    auto* box = child->AddComponent<BoxCollider>();
    box->size = Vector3(2);
    box->center = c.center;
    auto* sphere = child->AddComponent<SphereCollider>();
    sphere->radius = 1;
    sphere->center = c.center;
    const OrientedBox b = box->WorldBox();
    const Sphere s = sphere->WorldSphere();
    for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(SameBits(s.center[axis], b.center[axis])) << axis;
    EXPECT_TRUE(SameBits(s.radius, std::max({b.halfExtents.x, b.halfExtents.y, b.halfExtents.z})))
        << s.radius << " against " << b.halfExtents.x << ", " << b.halfExtents.y << ", " << b.halfExtents.z;
  }
}

TEST_F(ColliderTest, FieldsReadFromContentAndCopiedOnInstantiate) {
  LoadSceneText(R"({"objects": [
    {"name": "pill", "components": [{"type": "CapsuleCollider", "enabled": false, "fields":
      {"isTrigger": true, "center": [1, 2, 3], "radius": 0.25, "height": 3, "direction": "Z"}}]}
  ]})");
  GameObject* pill = engine().scenes().GetActiveScene()->GetRootGameObjects().front();
  GameObject* copy = Instantiate(*pill);
  for (GameObject* o : {pill, copy}) {
    auto* c = o->GetComponent<CapsuleCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(c->isTrigger);
    EXPECT_EQ(c->center, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(c->radius, 0.25f);
    EXPECT_FLOAT_EQ(c->height, 3);
    EXPECT_EQ(c->direction, CapsuleDirection::Z);
  }
  EXPECT_LT(pill->GetComponent<Collider>()->creationOrder(), copy->GetComponent<Collider>()->creationOrder());
}

TEST_F(ColliderTest, QueriesSeeEnabledCollidersOnActiveObjectsInTheMask) {
  const int worker = engine().layers().NameToLayer("Worker");
  auto make = [](const char* name, Vector3 position, int layer) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(position);
    o->SetLayer(layer);
    return o->AddComponent<SphereCollider>();
  };
  SphereCollider* near = make("near", {3, 0, 0}, 0);
  SphereCollider* far = make("far", {6, 0, 0}, 0);
  SphereCollider* onWorker = make("worker", {2, 0, 0}, worker);
  make("hidden", {1, 0, 0}, 0)->gameObject()->SetActive(false);
  make("off", {1.5f, 0, 0}, 0)->SetEnabled(false);
  far->isTrigger = true;  // queries see triggers too

  EXPECT_EQ(Physics::OverlapSphere({4.5f, 0, 0}, 1.0f), (std::vector<Collider*>{near, far}));
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 10.0f, 1u << worker), (std::vector<Collider*>{onWorker}));

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, onWorker);
  EXPECT_FLOAT_EQ(hit.distance, 1.5f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit, 100, ~(1u << worker)));  // direction need not be unit
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.point, Vector3(2.5f, 0, 0));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 1.4f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}));
}

}  // namespace
}  // namespace engine
