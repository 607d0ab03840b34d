#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "engine/testing/MathAssertions.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

std::vector<Transform*> Children(const Transform& t) {
  std::vector<Transform*> out;
  for (int i = 0; i < t.childCount(); ++i) out.push_back(t.GetChild(i));
  return out;
}

struct Pose {
  Vector3 position, scale;
  Quaternion rotation;
};

Pose WorldPose(const Transform& t) { return {t.position(), t.lossyScale(), t.rotation()}; }

void ExpectSamePose(const Pose& actual, const Pose& expected) {
  EXPECT_TRUE(Near(actual.position, expected.position));
  EXPECT_TRUE(Near(actual.scale, expected.scale));
  EXPECT_TRUE(SameRotation(actual.rotation, expected.rotation));
}

// A parent moved, turned and scaled, with a child and grandchild.
class TransformTree : public ::testing::Test {
 protected:
  TransformTree() {
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale(Vector3(2));
    child.SetParent(&parent, false);
    child.SetLocalPosition({0, 0, 1});
    child.SetLocalEulerAngles({90, 0, 0});
    child.SetLocalScale({1, 3, 1});
    grandchild.SetParent(&child, false);
    grandchild.SetLocalPosition({0, 1, 0});
  }
  Transform parent{nullptr}, child{nullptr}, grandchild{nullptr}, other{nullptr};
};

TEST_F(TransformTree, WorldPoseComposesDownTheHierarchy) {
  // The parent turns +Z into +X and doubles it.
  EXPECT_TRUE(Near(child.position(), {12, 0, 0}));
  EXPECT_TRUE(SameRotation(child.rotation(), Quat::Euler(0, 90, 0) * Quat::Euler(90, 0, 0)));
  EXPECT_TRUE(Near(child.lossyScale(), {2, 6, 2}));
  // The child pitches down, so its local +Y now points along the parent's forward, world +X;
  // one unit of it is 3 (child) * 2 (parent) long.
  EXPECT_TRUE(Near(grandchild.position(), {18, 0, 0}));
  EXPECT_TRUE(Near(grandchild.lossyScale(), {2, 6, 2}));
  EXPECT_TRUE(Near(grandchild.forward(), Vec3::Down));
  EXPECT_TRUE(Near(grandchild.up(), Vec3::Right));
  EXPECT_TRUE(Near(grandchild.right(), Vec3::Back));
}

TEST_F(TransformTree, WorldSettersWorkThroughParents) {
  grandchild.SetPosition({1, 2, 3});
  EXPECT_TRUE(Near(grandchild.position(), {1, 2, 3}));
  grandchild.SetRotation(Quat::Euler(10, 20, 30));
  EXPECT_TRUE(SameRotation(grandchild.rotation(), Quat::Euler(10, 20, 30)));
  EXPECT_TRUE(Near(grandchild.position(), {1, 2, 3}));
  grandchild.SetEulerAngles({0, 45, 0});
  EXPECT_TRUE(Near(grandchild.eulerAngles(), {0, 45, 0}, 1e-3f));
  grandchild.SetPositionAndRotation({-4, 0, 4}, Quat::Identity);
  EXPECT_TRUE(Near(grandchild.position(), {-4, 0, 4}));
  EXPECT_TRUE(SameRotation(grandchild.rotation(), Quat::Identity));

  child.SetLocalEulerAngles({-30, 400, 0});
  EXPECT_TRUE(Near(child.localEulerAngles(), {330, 40, 0}, 1e-3f));
  child.SetLocalPositionAndRotation({1, 1, 1}, Quat::Euler(0, 0, 10));
  EXPECT_EQ(child.localPosition(), Vector3(1, 1, 1));
  EXPECT_TRUE(SameRotation(child.localRotation(), Quat::Euler(0, 0, 10)));
}

TEST_F(TransformTree, PointsAndDirectionsRoundTrip) {
  const Vector3 samples[] = {{0, 0, 0}, {1, 2, 3}, {-5, 0.5f, 7}};
  for (const Vector3& p : samples) {
    SCOPED_TRACE(glm::to_string(p));
    EXPECT_TRUE(Near(grandchild.InverseTransformPoint(grandchild.TransformPoint(p)), p));
    EXPECT_TRUE(Near(grandchild.TransformPoint(grandchild.InverseTransformPoint(p)), p));
    EXPECT_TRUE(Near(grandchild.InverseTransformDirection(grandchild.TransformDirection(p)), p));
    EXPECT_TRUE(Near(grandchild.InverseTransformVector(grandchild.TransformVector(p)), p));
  }
  EXPECT_TRUE(Near(grandchild.TransformPoint(Vec3::Zero), grandchild.position()));
  // Directions ignore scale, vectors do not, neither moves with position.
  EXPECT_TRUE(Near(child.TransformDirection(Vec3::Up), Vec3::Right));
  EXPECT_TRUE(Near(child.TransformVector(Vec3::Up), {6, 0, 0}));
  const glm::mat4 product = grandchild.LocalToWorldMatrix() * grandchild.WorldToLocalMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(product[c][r], c == r ? 1.0f : 0.0f, 1e-4f);
}

// The world matrix worked out from the local values alone, without any cached world value.
glm::mat4 ComposedWorld(const Transform& t) {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                    glm::scale(glm::mat4(1.0f), t.localScale());
  return t.parent() ? ComposedWorld(*t.parent()) * local : local;
}

// Everything a read can give: the world matrix, its inverse and the rotation.
void ExpectCurrentWorld(const Transform& t) {
  const glm::mat4 expected = ComposedWorld(t);
  EXPECT_TRUE(Near(t.position(), Vector3(expected[3])));
  const glm::mat4 world = t.LocalToWorldMatrix();
  const glm::mat4 inverse = t.WorldToLocalMatrix();
  const glm::mat4 product = inverse * expected;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      EXPECT_NEAR(world[c][r], expected[c][r], 1e-4f) << "world [" << c << "][" << r << "]";
      EXPECT_NEAR(product[c][r], c == r ? 1.0f : 0.0f, 1e-4f) << "inverse [" << c << "][" << r << "]";
    }
  }
  Quaternion rotation = Quat::Identity;
  for (const Transform* p = &t; p; p = p->parent()) rotation = p->localRotation() * rotation;
  EXPECT_TRUE(SameRotation(t.rotation(), rotation));
}

// A move marks only the moved transform; whatever lies below sees it at its next read.
TEST_F(TransformTree, DeepChildSeesAParentMovedAfterItsLastRead) {
  ExpectCurrentWorld(grandchild);
  parent.SetLocalPosition({-2, 4, 0});
  ExpectCurrentWorld(grandchild);
  EXPECT_TRUE(Near(grandchild.position(), {6, 4, 0}));
  parent.SetLocalRotation(Quat::Euler(0, 0, 90));
  parent.SetLocalScale({1, 1, 1});
  ExpectCurrentWorld(grandchild);
  // A world setter on the middle one, with the inverse of its parent cached before.
  child.SetPosition({0, 0, 5});
  ExpectCurrentWorld(grandchild);
  EXPECT_TRUE(Near(child.position(), {0, 0, 5}));
}

// A world rotation set below transforms that turned since the last such write takes their new
// rotations, whichever of them turned.
TEST_F(TransformTree, WorldRotationSetAfterSomethingAboveTurned) {
  const Quaternion wanted = Quat::Euler(10, 20, 30);
  grandchild.SetRotation(wanted);
  for (Transform* turned : {&child, &parent, &child}) {
    turned->SetLocalRotation(turned->localRotation() * Quat::Euler(0, 35, 0));
    grandchild.SetRotation(wanted);
    EXPECT_TRUE(SameRotation(grandchild.rotation(), wanted));
  }
}

// Writing back the pose a transform has leaves its cache alone; a write that differs only in the
// sign of a zero is still a write (1 / x tells the two apart).
TEST_F(TransformTree, RewritingTheSamePoseKeepsTheWorldAndSignedZeroesAreWritten) {
  const Pose before = WorldPose(grandchild);
  child.SetLocalPosition(child.localPosition());
  child.SetLocalRotation(child.localRotation());
  child.SetPosition(child.position());
  ExpectSamePose(WorldPose(grandchild), before);
  ExpectCurrentWorld(grandchild);

  other.SetLocalPosition({-0.0f, 1, 0});
  other.SetLocalPosition({0.0f, 1, 0});
  EXPECT_FALSE(std::signbit(other.localPosition().x));
  EXPECT_FALSE(std::signbit(other.position().x));
  other.SetLocalPosition({-0.0f, 1, 0});
  EXPECT_TRUE(std::signbit(other.position().x));
}

// The world version is what callers compare to skip work on a pose that stayed: every change
// that moves the grandchild's world pose gives it a new one, and only those do.
TEST_F(TransformTree, WorldVersionChangesExactlyWhenTheWorldPoseMayHave) {
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool moves;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}, false},
      {"same bits again",
       [this] {
         child.SetLocalPosition(child.localPosition());
         grandchild.SetLocalScale(grandchild.localScale());
       },
       false},
      {"other transform", [this] { other.SetLocalPosition({1, 2, 3}); }, false},
      {"grandparent moved", [this] { parent.SetLocalPosition({0, 7, 0}); }, true},
      {"parent scaled", [this] { child.SetLocalScale({1, 1, 1}); }, true},
      {"itself turned", [this] { grandchild.SetLocalEulerAngles({0, 10, 0}); }, true},
      {"moved, same rotation",
       [this] { grandchild.SetLocalPositionAndRotation({0, 2, 0}, grandchild.localRotation()); },
       true},
      {"re-parented", [this] { grandchild.SetParent(&other, false); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::uint64_t before = grandchild.worldVersion();
    EXPECT_EQ(grandchild.worldVersion(), before);  // reading alone changes nothing
    change.apply();
    EXPECT_EQ(grandchild.worldVersion() != before, change.moves);
    ExpectCurrentWorld(grandchild);
  }
}

// The UI's placement check skips its reads of watched transforms while this count stands: every
// change of a watched transform's own local values or parent must move it, and writing back the
// bits it holds must not (a frame that rewrites an unchanged pose would re-check every rect).
TEST_F(TransformTree, WatchedChangesCountEachChangeOfAWatchedTransform) {
  grandchild.Watch();
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool counts;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}, false},
      {"same bits again",
       [this] {
         grandchild.SetLocalPosition(grandchild.localPosition());
         grandchild.SetLocalRotation(grandchild.localRotation());
         grandchild.SetLocalScale(grandchild.localScale());
       },
       false},
      {"an unwatched transform moved", [this] { other.SetLocalPosition({1, 2, 3}); }, false},
      {"its parent moved", [this] { child.SetLocalPosition({0, 0, 5}); }, false},
      {"moved", [this] { grandchild.SetLocalPosition({0, 2, 0}); }, true},
      {"moved in world space", [this] { grandchild.SetPosition({4, 5, 6}); }, true},
      {"translated", [this] { grandchild.Translate({1, 0, 0}); }, true},
      {"turned", [this] { grandchild.SetLocalEulerAngles({0, 10, 0}); }, true},
      {"scaled", [this] { grandchild.SetLocalScale({2, 2, 2}); }, true},
      {"re-parented keeping its local values", [this] { grandchild.SetParent(&other, false); }, true},
      {"re-parented keeping its world pose", [this] { grandchild.SetParent(&child, true); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const std::uint64_t before = Transform::watchedChanges();
    change.apply();
    EXPECT_EQ(Transform::watchedChanges() != before, change.counts);
  }
}

// A child's world position is kept between reads: after any change it must be the very bits its
// parent's matrix gives for its local position now, also where the new parent's world values are
// older than the child's (a re-parent) or the parent was recomputed twice between two reads.
TEST_F(TransformTree, KeptWorldPositionIsTheParentsPointForTheLocalOne) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"itself moved", [this] { grandchild.SetLocalPosition({0, 2, 0}); }},
      {"itself turned", [this] { grandchild.SetLocalEulerAngles({0, 10, 0}); }},
      {"parent moved", [this] { child.SetLocalPosition({1, 0, 1}); }},
      {"parent scaled", [this] { child.SetLocalScale({2, 1, 1}); }},
      {"grandparent turned", [this] { parent.SetLocalEulerAngles({0, 30, 0}); }},
      {"parent recomputed twice",
       [this] {
         child.SetLocalPosition({0, 3, 0});
         (void)child.position();
         child.SetLocalPosition({0, 4, 0});
         (void)child.LocalToWorldMatrix();
       }},
      {"world position set", [this] { grandchild.SetPosition({5, 6, 7}); }},
      {"under an older parent, local values kept",
       [this] {
         other.SetLocalPositionAndRotation({-7, 1, 2}, Quat::Euler(0, 0, 45));
         (void)other.LocalToWorldMatrix();
         (void)grandchild.position();  // newer than other's world values now
         grandchild.SetParent(&other, false);
       }},
      {"back under the old parent, world pose kept", [this] { grandchild.SetParent(&child, true); }},
      {"made a root", [this] { grandchild.SetParent(nullptr, true); }},
      {"a child again, local values kept", [this] { grandchild.SetParent(&child, false); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    (void)grandchild.position();
    change.apply();
    const Vector3 kept = grandchild.position();
    const Vector3 expected =
        grandchild.parent() ? grandchild.parent()->TransformPoint(grandchild.localPosition()) : grandchild.localPosition();
    EXPECT_EQ(std::memcmp(&kept, &expected, sizeof(Vector3)), 0) << glm::to_string(kept) << " " << glm::to_string(expected);
    ExpectCurrentWorld(grandchild);
  }
}

// Rotations and versions are brought up to date without the matrices, which follow when asked
// for: a matrix asked for only after a chain of such reads, at any depth, is the current one.
TEST_F(TransformTree, MatricesAskedForAfterOnlyRotationsWereReadAreCurrent) {
  const auto expectMatrix = [](const Transform& t) {
    const glm::mat4 expected = ComposedWorld(t);
    const glm::mat4 world = t.LocalToWorldMatrix();
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(world[c][r], expected[c][r], 1e-4f) << "[" << c << "][" << r << "]";
  };
  ExpectCurrentWorld(grandchild);
  parent.SetLocalPosition({-3, 2, 0});
  (void)grandchild.rotation();  // the whole chain's rotations, no matrix
  child.SetLocalEulerAngles({0, 0, 30});
  (void)grandchild.worldVersion();
  expectMatrix(grandchild);  // the parents' matrices are built on the way
  parent.SetLocalScale({1, 2, 1});
  (void)child.rotation();
  expectMatrix(child);
  expectMatrix(grandchild);
  // A position read goes through the parent's matrix, also when only its rotation was read.
  child.SetLocalPosition({0, 4, 0});
  (void)child.rotation();
  EXPECT_TRUE(Near(grandchild.position(), Vector3(ComposedWorld(grandchild)[3])));
  ExpectCurrentWorld(grandchild);
}

TEST_F(TransformTree, GrandparentMovedWhileOnlyTheMiddleOneIsRead) {
  ExpectCurrentWorld(grandchild);
  parent.SetLocalPosition({0, 7, 0});
  ExpectCurrentWorld(child);  // brings the middle one up to date first
  ExpectCurrentWorld(grandchild);
  parent.Translate({1, 0, 0}, Space::World);
  child.SetLocalScale({1, 1, 1});
  ExpectCurrentWorld(child);
  ExpectCurrentWorld(grandchild);
}

TEST_F(TransformTree, ReparentedSubtreeFollowsItsNewParent) {
  other.SetLocalPosition({0, -6, 0});
  other.SetLocalEulerAngles({0, 0, 45});
  ExpectCurrentWorld(grandchild);
  ASSERT_TRUE(child.SetParent(&other, false));
  ExpectCurrentWorld(grandchild);
  other.SetLocalPosition({3, 3, 3});
  ExpectCurrentWorld(grandchild);
  // Back under the old parent, which moved meanwhile: the pose kept is the one of just before.
  const Pose before = WorldPose(grandchild);
  parent.SetLocalPosition({50, 0, 0});
  ASSERT_TRUE(child.SetParent(&parent, true));
  ExpectSamePose(WorldPose(grandchild), before);
  ExpectCurrentWorld(grandchild);
  parent.SetLocalPosition({60, 0, 0});
  ExpectCurrentWorld(grandchild);
}

// A chain deeper than the depths a change stamps apart, with a leaf beside every link: a read
// skips its parents while nothing at their depth changed, so each change, at any depth, must still
// reach every transform below it and leave those beside it current.
class DeepChain : public ::testing::Test {
 protected:
  static constexpr int kLinks = 20;
  DeepChain() {
    for (int i = 0; i < kLinks; ++i) {
      links.push_back(std::make_unique<Transform>(nullptr));
      leaves.push_back(std::make_unique<Transform>(nullptr));
      Transform* parent = i == 0 ? nullptr : links[static_cast<size_t>(i - 1)].get();
      links.back()->SetParent(parent, false);
      leaves.back()->SetParent(parent, false);
      links.back()->SetLocalPositionAndRotation({0.5f, 0.0f, 0.25f}, Quat::Euler(0, 10.0f + i, 5));
      leaves.back()->SetLocalPosition({0, 0.5f, 0});
    }
  }
  std::vector<Transform*> All() const {
    std::vector<Transform*> all;
    for (int i = 0; i < kLinks; ++i) {
      all.push_back(links[static_cast<size_t>(i)].get());
      all.push_back(leaves[static_cast<size_t>(i)].get());
    }
    for (const auto& t : island) all.push_back(t.get());
    return all;
  }
  // Reads `read`, changes `changed`, reads `read` again: both reads must give the current world.
  static ::testing::AssertionResult SeesChange(Transform& changed, const Transform& read, float turn) {
    for (int pass = 0; pass < 2; ++pass) {
      const glm::mat4 expected = ComposedWorld(read);
      const glm::mat4 world = read.LocalToWorldMatrix();
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          if (std::abs(world[c][r] - expected[c][r]) > 1e-3f)
            return ::testing::AssertionFailure() << "stale world [" << c << "][" << r << "] on pass " << pass;
      if (!Near(read.position(), Vector3(expected[3]), 1e-3f)) return ::testing::AssertionFailure() << "stale position";
      changed.SetLocalPositionAndRotation(changed.localPosition() + Vector3(0.0f, 0.125f, 0.0f),
                                          changed.localRotation() * Quat::Euler(0, turn, 0));
    }
    return ::testing::AssertionSuccess();
  }
  // Every transform changed, every transform read after it.
  void ExpectEveryChangeSeen() {
    const std::vector<Transform*> all = All();
    float turn = 1.0f;
    for (size_t c = 0; c < all.size(); ++c)
      for (size_t r = 0; r < all.size(); ++r) {
        turn = turn > 20.0f ? 1.0f : turn + 0.5f;
        ASSERT_TRUE(SeesChange(*all[c], *all[r], turn)) << "changed #" << c << ", read #" << r;
      }
  }
  std::vector<std::unique_ptr<Transform>> links, leaves;
  std::vector<std::unique_ptr<Transform>> island;  // another tree, where a test makes one
};

TEST_F(DeepChain, EveryChangeReachesEveryTransformBelowIt) { ExpectEveryChangeSeen(); }

// A subtree moved deeper or shallower counts its new depths: changes above it reach it there.
TEST_F(DeepChain, MovedSubtreesSeeChangesAtTheirNewDepths) {
  Transform& fromTheMiddle = *links[10];
  ASSERT_TRUE(fromTheMiddle.SetParent(leaves[10].get(), true));  // one deeper, past the stamped depths
  ExpectEveryChangeSeen();
  ASSERT_TRUE(fromTheMiddle.SetParent(nullptr, false));  // a root
  ExpectEveryChangeSeen();
  ASSERT_TRUE(fromTheMiddle.SetParent(leaves[3].get(), true));
  ExpectEveryChangeSeen();
}

// Each branch (a child of a root and all below it) keeps its own stamps: a subtree moved into
// another tree or branch, a whole tree put under another, a root getting its first child or a
// child becoming a root must all hear of the changes above them where they are now.
TEST_F(DeepChain, SubtreesMovedBetweenTreesAndBranchesSeeChangesAboveThem) {
  for (int i = 0; i < 3; ++i) {
    island.push_back(std::make_unique<Transform>(nullptr));
    if (i > 0) island.back()->SetParent(island[static_cast<size_t>(i - 1)].get(), false);
    island.back()->SetLocalPositionAndRotation({0.25f, 0.5f, 0.0f}, Quat::Euler(5, 20.0f * i, 0));
  }
  ExpectEveryChangeSeen();
  ASSERT_TRUE(links[10]->SetParent(island[1].get(), true));  // half the chain into the island
  ExpectEveryChangeSeen();
  ASSERT_TRUE(links[10]->SetParent(leaves[4].get(), true));  // and back, elsewhere
  ExpectEveryChangeSeen();
  ASSERT_TRUE(island[0]->SetParent(links[15].get(), true));  // the whole island into the chain
  ExpectEveryChangeSeen();
  ASSERT_TRUE(island[0]->SetParent(nullptr, true));  // a tree of its own again
  ExpectEveryChangeSeen();
  ASSERT_TRUE(links[3]->SetParent(nullptr, true));  // the chain split in two trees
  ExpectEveryChangeSeen();
  island[2]->DetachChildren();
  ASSERT_TRUE(links[0]->SetParent(island[2].get(), true));  // a leaf root's first child
  ExpectEveryChangeSeen();
}

TEST(Transform, ZeroScaleKeepsInverseFinite) {
  Transform t(nullptr);
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalScale({0, 1, 1});
  const Vector3 local = t.InverseTransformPoint({5, 5, 5});
  EXPECT_FALSE(glm::any(glm::isnan(local)) || glm::any(glm::isinf(local)));
  EXPECT_TRUE(Near(local, {0, 3, 2}));
}

TEST_F(TransformTree, ReparentKeepingWorldPose) {
  other.SetLocalPosition({-3, 5, 1});
  other.SetLocalEulerAngles({20, -70, 15});
  other.SetLocalScale({0.5f, 0.5f, 0.5f});
  const Pose before = WorldPose(grandchild);
  ASSERT_TRUE(grandchild.SetParent(&other));
  EXPECT_EQ(grandchild.parent(), &other);
  ExpectSamePose(WorldPose(grandchild), before);
  ASSERT_TRUE(grandchild.SetParent(nullptr));
  EXPECT_EQ(grandchild.parent(), nullptr);
  ExpectSamePose(WorldPose(grandchild), before);
  EXPECT_TRUE(Near(grandchild.localPosition(), before.position));
  EXPECT_TRUE(Near(grandchild.localScale(), before.scale));
}

TEST(Transform, ReparentKeepsNonUniformAndMirroredScale) {
  Transform stretched(nullptr), mirrored(nullptr), turned(nullptr), t(nullptr);
  stretched.SetLocalScale({2, 3, 4});
  mirrored.SetLocalScale({-1, 1, 1});
  turned.SetLocalEulerAngles({0, 30, 0});
  turned.SetLocalScale(Vector3(0.5f));
  t.SetParent(&stretched, false);
  t.SetLocalPosition({1, 1, 1});
  const Pose before = WorldPose(t);
  EXPECT_TRUE(Near(before.scale, {2, 3, 4}));
  t.SetParent(&mirrored);
  ExpectSamePose(WorldPose(t), before);
  EXPECT_TRUE(Near(t.localScale(), {-2, 3, 4}));
  t.SetParent(&turned);
  ExpectSamePose(WorldPose(t), before);
  t.SetParent(nullptr);
  ExpectSamePose(WorldPose(t), before);
  EXPECT_TRUE(Near(t.localScale(), {2, 3, 4}));
}

TEST_F(TransformTree, ReparentKeepingLocalValues) {
  other.SetLocalPosition({-3, 5, 1});
  const Vector3 localPosition = grandchild.localPosition();
  const Quaternion localRotation = grandchild.localRotation();
  ASSERT_TRUE(grandchild.SetParent(&other, false));
  EXPECT_EQ(grandchild.localPosition(), localPosition);
  EXPECT_EQ(grandchild.localRotation(), localRotation);
  EXPECT_TRUE(Near(grandchild.position(), {-3, 6, 1}));
}

// Records every parent-changed notification; restores the hook when done.
class WatchedTree : public TransformTree {
 protected:
  WatchedTree() {
    changed.clear();
    Transform::onParentChanged = [](Transform& t) { changed.push_back(&t); };
  }
  ~WatchedTree() override { Transform::onParentChanged = nullptr; }
  static inline std::vector<Transform*> changed;
};

TEST_F(WatchedTree, RefusesToBecomeItsOwnAncestor) {
  const Vector3 before = parent.position();
  EXPECT_FALSE(parent.SetParent(&parent));
  EXPECT_FALSE(parent.SetParent(&grandchild));
  EXPECT_FALSE(child.SetParent(&grandchild, false));
  EXPECT_EQ(parent.parent(), nullptr);
  EXPECT_EQ(child.parent(), &parent);
  EXPECT_EQ(Children(parent), std::vector<Transform*>{&child});
  EXPECT_EQ(Children(grandchild), std::vector<Transform*>{});
  EXPECT_EQ(parent.position(), before);
  EXPECT_EQ(changed, std::vector<Transform*>{});
}

TEST_F(TransformTree, AncestryQueries) {
  EXPECT_TRUE(grandchild.IsChildOf(grandchild));
  EXPECT_TRUE(grandchild.IsChildOf(parent));
  EXPECT_FALSE(parent.IsChildOf(grandchild));
  EXPECT_FALSE(grandchild.IsChildOf(other));
  EXPECT_EQ(&grandchild.root(), &parent);
  EXPECT_EQ(&parent.root(), &parent);
  EXPECT_EQ(&std::as_const(grandchild).root(), &parent);
}

TEST(Transform, SiblingOrder) {
  Transform parent(nullptr), a(nullptr), b(nullptr), c(nullptr), d(nullptr);
  for (Transform* t : {&a, &b, &c, &d}) t->SetParent(&parent);
  using List = std::vector<Transform*>;
  EXPECT_EQ(Children(parent), (List{&a, &b, &c, &d}));
  EXPECT_EQ(c.GetSiblingIndex(), 2);

  a.SetSiblingIndex(2);
  EXPECT_EQ(Children(parent), (List{&b, &c, &a, &d}));
  d.SetSiblingIndex(1);
  EXPECT_EQ(Children(parent), (List{&b, &d, &c, &a}));
  b.SetSiblingIndex(99);
  EXPECT_EQ(Children(parent), (List{&d, &c, &a, &b}));
  a.SetSiblingIndex(-5);
  EXPECT_EQ(Children(parent), (List{&a, &d, &c, &b}));
  c.SetAsFirstSibling();
  EXPECT_EQ(Children(parent), (List{&c, &a, &d, &b}));
  c.SetAsLastSibling();
  EXPECT_EQ(Children(parent), (List{&a, &d, &b, &c}));
  EXPECT_EQ(b.GetSiblingIndex(), 2);
  EXPECT_EQ(parent.GetChild(4), nullptr);
  EXPECT_EQ(parent.GetChild(-1), nullptr);

  // Re-parenting appends; leaving closes the gap.
  Transform other(nullptr), e(nullptr);
  e.SetParent(&other);
  d.SetParent(&other);
  EXPECT_EQ(Children(other), (List{&e, &d}));
  EXPECT_EQ(Children(parent), (List{&a, &b, &c}));

  // Roots are ordered by the scene, not here.
  EXPECT_EQ(parent.GetSiblingIndex(), 0);
  parent.SetSiblingIndex(3);
  parent.SetAsLastSibling();
  EXPECT_EQ(parent.GetSiblingIndex(), 0);
}

TEST(Transform, TranslateInSelfOrWorldSpace) {
  Transform holder(nullptr), t(nullptr);
  holder.SetLocalEulerAngles({0, 90, 0});
  t.SetParent(&holder);
  t.SetLocalScale(Vector3(5));  // scale must not stretch a Self translation
  t.SetLocalEulerAngles({0, 90, 0});
  // t faces world -Z: two quarter turns about Y.
  t.Translate(Vec3::Forward);
  EXPECT_TRUE(Near(t.position(), {0, 0, -1}));
  t.Translate(Vec3::Forward, Space::World);
  EXPECT_TRUE(Near(t.position(), {0, 0, 0}));
  t.Translate({1, 2, 0}, Space::Self);
  EXPECT_TRUE(Near(t.position(), {-1, 2, 0}));
}

TEST(Transform, RotateInSelfOrWorldSpace) {
  struct Case {
    Space space;
    Vector3 forward, up;
  };
  // Starting yawed 90 (facing +X, right is -Z), pitch 90 about X.
  const Case cases[] = {
      {Space::Self, Vec3::Down, Vec3::Right},    // about its own right: nose down
      {Space::World, Vec3::Right, Vec3::Forward},  // about world X: rolls about its nose
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space == Space::Self ? "Self" : "World");
    Transform euler(nullptr), axis(nullptr);
    euler.SetEulerAngles({0, 90, 0});
    axis.SetEulerAngles({0, 90, 0});
    euler.Rotate({90, 0, 0}, c.space);
    axis.Rotate(Vec3::Right, 90.0f, c.space);
    for (const Transform* t : {&euler, &axis}) {
      EXPECT_TRUE(Near(t->forward(), c.forward));
      EXPECT_TRUE(Near(t->up(), c.up));
    }
  }
}

TEST(Transform, RotateAroundMovesAndTurns) {
  Transform t(nullptr);
  t.SetPosition({1, 0, 1});
  t.RotateAround({1, 0, 0}, Vec3::Up, 90.0f);
  EXPECT_TRUE(Near(t.position(), {2, 0, 0}));
  EXPECT_TRUE(Near(t.forward(), Vec3::Right));
}

TEST(Transform, LookAt) {
  Transform holder(nullptr), t(nullptr), target(nullptr);
  holder.SetLocalEulerAngles({0, 45, 30});
  holder.SetLocalPosition({1, 1, 1});
  t.SetParent(&holder);
  t.SetPosition(Vec3::Zero);

  const Vector3 points[] = {{0, 0, -5}, {3, 0, 4}, {0, 7, 0}, {0, -2, 0}, {-1, 2, -3}};
  for (const Vector3& p : points) {
    SCOPED_TRACE(glm::to_string(p));
    t.LookAt(p);
    EXPECT_TRUE(Near(t.forward(), Vec3::Normalized(p)));
    EXPECT_GE(t.up().y, -1e-5f);
  }
  t.LookAt(Vec3::Forward, Vec3::Right);
  EXPECT_TRUE(Near(t.up(), Vec3::Right));

  // Looking at itself changes nothing.
  const Quaternion before = t.rotation();
  t.LookAt(t.position());
  EXPECT_EQ(t.rotation(), before);

  target.SetPosition({0, 0, 9});
  t.LookAt(target);
  EXPECT_TRUE(Near(t.forward(), Vec3::Forward));
  t.SetForward({-1, 0, 0});
  EXPECT_TRUE(Near(t.forward(), Vec3::Left));
}

TEST_F(TransformTree, DetachChildrenKeepsWorldPose) {
  Transform second(nullptr);
  second.SetParent(&child, false);
  second.SetLocalPosition({0, 0, 2});
  const Pose grandchildBefore = WorldPose(grandchild);
  const Pose secondBefore = WorldPose(second);
  child.DetachChildren();
  EXPECT_EQ(child.childCount(), 0);
  EXPECT_EQ(grandchild.parent(), nullptr);
  EXPECT_EQ(second.parent(), nullptr);
  ExpectSamePose(WorldPose(grandchild), grandchildBefore);
  ExpectSamePose(WorldPose(second), secondBefore);
}

TEST_F(WatchedTree, HookCalledOnlyWhenTheParentChanges) {
  using List = std::vector<Transform*>;
  EXPECT_TRUE(grandchild.SetParent(&child));  // already there
  EXPECT_TRUE(grandchild.SetParent(&child, false));
  EXPECT_FALSE(parent.SetParent(&grandchild));
  grandchild.SetSiblingIndex(0);
  grandchild.SetPosition({1, 1, 1});
  EXPECT_EQ(changed, List{});

  EXPECT_TRUE(grandchild.SetParent(&other));
  EXPECT_EQ(changed, List{&grandchild});
  EXPECT_EQ(changed.back()->parent(), &other);  // called after the change took effect

  changed.clear();
  grandchild.SetParent(nullptr, false);
  EXPECT_EQ(changed, List{&grandchild});

  changed.clear();
  grandchild.SetParent(&parent);
  other.SetParent(&parent);
  parent.DetachChildren();
  EXPECT_EQ(changed, (List{&grandchild, &other, &child, &grandchild, &other}));
}

TEST(Transform, DestructionUnlinksFromParentAndOrphansChildren) {
  Transform parent(nullptr);
  parent.SetLocalPosition({5, 0, 0});
  auto middle = std::make_unique<Transform>(nullptr);
  auto leaf = std::make_unique<Transform>(nullptr);
  auto sibling = std::make_unique<Transform>(nullptr);
  middle->SetParent(&parent, false);
  sibling->SetParent(&parent, false);
  leaf->SetParent(middle.get(), false);
  leaf->SetLocalPosition({0, 1, 0});

  // Children destroyed first: the parent's list closes up.
  sibling.reset();
  EXPECT_EQ(Children(parent), std::vector<Transform*>{middle.get()});

  // A parent destroyed with a child still attached leaves it a root where it stood.
  middle.reset();
  EXPECT_EQ(parent.childCount(), 0);
  EXPECT_EQ(leaf->parent(), nullptr);
  EXPECT_TRUE(Near(leaf->position(), {5, 1, 0}));
}

// ---- Children of a bare-translation parent ----
// Such a child keeps its parent's translations; whatever changes above it, its values must stay
// those worked out from the local values up the hierarchy, to the bit.

float ReferenceReciprocal(float x) { return x == 0.0f ? 0.0f : 1.0f / x; }

glm::mat4 ReferenceLocal(const Transform& t) {
  glm::mat4 m(glm::mat3_cast(t.localRotation()));
  m[0] *= t.localScale().x;
  m[1] *= t.localScale().y;
  m[2] *= t.localScale().z;
  m[3] = Vector4(t.localPosition(), 1.0f);
  return m;
}

glm::mat4 ReferenceInverseLocal(const Transform& t) {
  glm::mat3 rs = glm::transpose(glm::mat3_cast(t.localRotation()));
  const Vector3 inv(ReferenceReciprocal(t.localScale().x), ReferenceReciprocal(t.localScale().y),
                    ReferenceReciprocal(t.localScale().z));
  for (int col = 0; col < 3; ++col) rs[col] *= inv;
  glm::mat4 m(rs);
  m[3] = Vector4(-(rs * t.localPosition()), 1.0f);
  return m;
}

glm::mat4 ReferenceToWorld(const Transform& t) {
  return t.parent() ? ReferenceToWorld(*t.parent()) * ReferenceLocal(t) : ReferenceLocal(t);
}

glm::mat4 ReferenceToLocal(const Transform& t) {
  return t.parent() ? ReferenceInverseLocal(t) * ReferenceToLocal(*t.parent()) : ReferenceInverseLocal(t);
}

Quaternion ReferenceRotation(const Transform& t) {
  return t.parent() ? glm::normalize(ReferenceRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// What one frame does to an ant: it is moved and turned, its world values are read, and its
// avatar (a child) is put where it stands. Every result is checked against the reference.
void MoveLikeAnAnt(Transform& ant, Transform& avatar, const Vector3& to, const Quaternion& turn) {
  const Transform* parent = ant.parent();
  const Vector3 expectedLocal = parent ? Vector3(ReferenceToLocal(*parent) * Vector4(to, 1.0f)) : to;
  const Quaternion expectedTurn =
      glm::normalize(parent ? glm::inverse(ReferenceRotation(*parent)) * turn : turn);
  ant.SetPosition(to);
  EXPECT_TRUE(SameBits(ant.localPosition(), expectedLocal)) << glm::to_string(ant.localPosition());
  ant.SetRotation(turn);
  EXPECT_TRUE(SameBits(ant.localRotation(), expectedTurn)) << glm::to_string(ant.localRotation());

  const Vector3 expectedPosition =
      parent ? Vector3(ReferenceToWorld(*parent) * Vector4(ant.localPosition(), 1.0f)) : ant.localPosition();
  EXPECT_TRUE(SameBits(ant.position(), expectedPosition)) << glm::to_string(ant.position());
  EXPECT_TRUE(Near(ant.position(), to));
  EXPECT_TRUE(SameBits(ant.rotation(), ReferenceRotation(ant)));
  EXPECT_TRUE(SameBits(ant.LocalToWorldMatrix(), ReferenceToWorld(ant)));
  EXPECT_TRUE(SameBits(ant.WorldToLocalMatrix(), ReferenceToLocal(ant)));

  avatar.SetPosition(ant.position());
  EXPECT_TRUE(SameBits(avatar.position(), Vector3(ReferenceToWorld(ant) * Vector4(avatar.localPosition(), 1.0f))));
  EXPECT_TRUE(SameBits(avatar.LocalToWorldMatrix(), ReferenceToWorld(avatar)));
}

// The scene's shape: a moved root, a folder, slots that never move, an ant in each and its avatar.
struct SlotTree {
  SlotTree() {
    root->SetLocalPosition({0, 0, 24});
    folder->SetParent(root.get(), false);
    slot->SetParent(folder.get(), false);
    slot->SetLocalPosition({-12.4f, 0, 1.0f});
    otherSlot->SetParent(folder.get(), false);
    otherSlot->SetLocalPosition({-10.8f, 0, 2.6f});
    ant->SetParent(slot.get(), false);
    idle->SetParent(slot.get(), false);
    idle->SetLocalPosition({0, 0, 0.8f});
    avatar->SetParent(ant.get(), false);
    otherRoot->SetLocalPosition({3, 0, -7});
  }
  std::unique_ptr<Transform> root = std::make_unique<Transform>(nullptr), folder = std::make_unique<Transform>(nullptr),
                             slot = std::make_unique<Transform>(nullptr), otherSlot = std::make_unique<Transform>(nullptr),
                             ant = std::make_unique<Transform>(nullptr), idle = std::make_unique<Transform>(nullptr),
                             avatar = std::make_unique<Transform>(nullptr), otherRoot = std::make_unique<Transform>(nullptr);
};

TEST(Transform, ChildOfABareTranslationFollowsEveryChangeAboveIt) {
  struct Case {
    const char* name;
    std::function<void(SlotTree&)> change;
  };
  const Case cases[] = {
      {"nothing", [](SlotTree&) {}},
      {"parent moves", [](SlotTree& t) { t.slot->SetLocalPosition({-9.2f, 0.5f, 1.0f}); }},
      {"parent moves to signed zeros", [](SlotTree& t) { t.slot->SetLocalPosition({-0.0f, -0.0f, -24.0f}); }},
      {"parent turns", [](SlotTree& t) { t.slot->SetLocalEulerAngles({0, 90, 0}); }},
      {"parent turns and back", [](SlotTree& t) {
         t.slot->SetLocalEulerAngles({0, 30, 0});
         (void)t.ant->position();
         t.slot->SetLocalRotation(Quat::Identity);
       }},
      {"parent scales", [](SlotTree& t) { t.slot->SetLocalScale({2, 1, 0.5f}); }},
      {"parent scaled to zero", [](SlotTree& t) { t.slot->SetLocalScale({1, 0, 1}); }},
      {"grandparent moves", [](SlotTree& t) { t.folder->SetLocalPosition({1, 2, 3}); }},
      {"grandparent turns", [](SlotTree& t) { t.folder->SetLocalEulerAngles({10, 0, 0}); }},
      {"root moves", [](SlotTree& t) { t.root->SetLocalPosition({0, 0, 30}); }},
      {"root turns", [](SlotTree& t) { t.root->SetLocalEulerAngles({0, -45, 0}); }},
      {"parent's sibling moves", [](SlotTree& t) { t.otherSlot->SetLocalPosition({5, 0, 5}); }},
      {"own sibling moves", [](SlotTree& t) { t.idle->SetLocalPosition({1, 0, 0}); }},
      {"re-parented, keeping the world pose", [](SlotTree& t) { t.ant->SetParent(t.otherSlot.get(), true); }},
      {"re-parented, keeping local values", [](SlotTree& t) { t.ant->SetParent(t.otherSlot.get(), false); }},
      {"made a root", [](SlotTree& t) { t.ant->SetParent(nullptr, true); }},
      {"re-parented to another tree", [](SlotTree& t) { t.ant->SetParent(t.otherRoot.get(), false); }},
      {"parent moved to another tree", [](SlotTree& t) { t.slot->SetParent(t.otherRoot.get(), false); }},
      {"parent made a root", [](SlotTree& t) { t.slot->SetParent(nullptr, false); }},
      {"parent destroyed", [](SlotTree& t) { t.slot.reset(); }},
      {"grandparent destroyed", [](SlotTree& t) { t.folder.reset(); }},
  };
  const Quaternion turns[] = {Quat::Euler(0, 20, 0), Quat::Euler(0, -135, 0), Quat::Identity};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlotTree tree;
    // Two frames first, so whatever is kept of the parent has been kept.
    MoveLikeAnAnt(*tree.ant, *tree.avatar, {-12.0f, 0.0f, 25.5f}, turns[0]);
    MoveLikeAnAnt(*tree.ant, *tree.avatar, {-11.9f, 0.0f, 25.6f}, turns[1]);
    c.change(tree);
    MoveLikeAnAnt(*tree.ant, *tree.avatar, {-11.8f, 0.0f, 25.7f}, turns[2]);
    MoveLikeAnAnt(*tree.ant, *tree.avatar, {-0.0f, 0.0f, 0.0f}, turns[0]);
  }
}

TEST(Transform, DeepChildOfABareTranslationFollowsChangesAtEveryDepth) {
  // Deeper than the stamped depths: the last ones share a stamp.
  constexpr int kDepth = 11;
  for (int changed = 0; changed < kDepth; ++changed) {
    SCOPED_TRACE(changed);
    std::vector<std::unique_ptr<Transform>> chain;
    for (int i = 0; i < kDepth; ++i) {
      chain.push_back(std::make_unique<Transform>(nullptr));
      chain.back()->SetLocalPosition({static_cast<float>(i), 0.25f, -0.5f});
      if (i > 0) chain.back()->SetParent(chain[static_cast<size_t>(i - 1)].get(), false);
    }
    Transform& ant = *chain[kDepth - 2];
    Transform& avatar = *chain[kDepth - 1];
    MoveLikeAnAnt(ant, avatar, {1, 2, 3}, Quat::Euler(0, 10, 0));
    MoveLikeAnAnt(ant, avatar, {1, 2, 4}, Quat::Euler(0, 20, 0));
    Transform& moved = *chain[static_cast<size_t>(changed)];
    moved.SetLocalPosition(moved.localPosition() + Vector3(0.5f, 0, 0));
    MoveLikeAnAnt(ant, avatar, {1, 2, 5}, Quat::Euler(0, 30, 0));
    moved.SetLocalEulerAngles({0, 0, 15});
    MoveLikeAnAnt(ant, avatar, {1, 2, 6}, Quat::Euler(0, 40, 0));
  }
}

}  // namespace
}  // namespace engine
