// Camera projections, the main camera lookup, and virtual cameras driven by a brain.
#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/core/Find.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraComponents.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/device/Device.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Compares each component with an absolute tolerance, since the results come out of projection and
// rotation arithmetic and are rarely exact. Tests that need a tighter match, such as a finished
// blend, pass their own.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public testing::EngineFixture {
 protected:
  // Component types are registered before any scene content is read, because the content names
  // them by type.
  CameraTest() {
    RegisterCameraComponents();
    engine().scenes().CreateScene("Test");
  }

  // Gives the object the main camera tag unless told otherwise, so that Camera::main() can find
  // it. Pass another tag to keep a camera out of that lookup.
  static Camera* MakeCamera(const char* name, const char* tag = Camera::kMainCameraTag) {
    GameObject* o = GameObject::Create(name);
    o->SetTag(tag);
    return o->AddComponent<Camera>();
  }
};

// ---- projections ---------------------------------------------------------------------------

TEST_F(CameraTest, ViewportCornersSpanTheFrustumAndMapToScreenCorners) {
  // The camera takes its pixel size from the device, so this fixes the aspect at 1000 / 500 = 2
  // for the numbers below.
  Device::SetScreenSize(1000, 500);
  Camera* camera = MakeCamera("cam");
  EXPECT_EQ(camera->pixelWidth(), 1000);
  EXPECT_EQ(camera->pixelHeight(), 500);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);

  camera->fieldOfView = 90.0f;  // half-height = depth
  const float d = 4.0f;
  // The camera sits at the origin looking along +z. At depth 4 the half-height is 4 * tan(45°) = 4
  // and the half-width is twice that, 8, so viewport (0, 0), the lower left corner, is (-8, -4,
  // 4).
  ExpectNear(camera->ViewportToWorldPoint({0, 0, d}), {-2 * d, -d, d});
  ExpectNear(camera->ViewportToWorldPoint({1, 1, d}), {2 * d, d, d});
  ExpectNear(camera->ViewportToWorldPoint({0.5f, 0.5f, d}), {0, 0, d});
  ExpectNear(camera->WorldToScreenPoint({2 * d, d, d}), {1000, 500, d});
  ExpectNear(camera->WorldToScreenPoint({-2 * d, -d, d}), {0, 0, d});

  camera->orthographic = true;
  // The size is half the view's height, so with aspect 2 the view reaches 3 up and down and 6 to
  // each side. Depth passes through unchanged: 7 stays 7.
  camera->orthographicSize = 3.0f;  // the same view at every depth
  ExpectNear(camera->ViewportToWorldPoint({1, 0, 7}), {6, -3, 7});
  ExpectNear(camera->WorldToViewportPoint({-6, 3, 1}), {0, 1, 1});
}

TEST_F(CameraTest, WorldToScreenToWorldRoundTripsAtTheSameDepth) {
  Camera* camera = MakeCamera("cam");
  // An offset and a turn about all three axes, so that a swapped axis or a wrong multiplication
  // order cannot cancel out as it might with an unrotated camera.
  camera->transform().SetPositionAndRotation({3, 4, -5}, Quat::Euler(20, 35, 10));
  const Vector3 points[] = {{0, 0, 0}, {10, -2, 8}, {-4, 6, 20}, {3.5f, 4, 1}};
  for (bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    for (const Vector3& world : points) {
      SCOPED_TRACE(::testing::Message() << "orthographic=" << orthographic << " point=" << world.x << "," << world.y
                                        << "," << world.z);
      const Vector3 screen = camera->WorldToScreenPoint(world);
      // z is the distance along the camera's forward axis.
      EXPECT_NEAR(screen.z, Vec3::Dot(world - camera->transform().position(), camera->forward()), 1e-4f);
      // The way back works because z carries the depth; x and y alone would only name a line
      // through the scene.
      ExpectNear(camera->ScreenToWorldPoint(screen), world);
      const Vector3 viewport = camera->ScreenToViewportPoint(screen);
      ExpectNear(camera->ViewportToScreenPoint(viewport), screen);
      ExpectNear(camera->ViewportToWorldPoint(viewport), world);
    }
  }
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
  Camera* camera = MakeCamera("cam");
  // Turned to look along +x from the origin, so x = -5 is five units behind the camera and x = 5
  // five units ahead.
  camera->transform().SetForward(Vec3::Right);
  EXPECT_LT(camera->WorldToScreenPoint({-5, 0, 0}).z, 0.0f);
  EXPECT_GT(camera->WorldToScreenPoint({5, 0, 0}).z, 0.0f);
  // This point has depth 0, where a plain perspective division would give infinity or NaN. The
  // projection has to return finite numbers even here.
  const Vector3 onPlane = camera->WorldToViewportPoint({0, 1, 0});  // at the camera: finite
  EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y));
}

TEST_F(CameraTest, RayThroughTheScreenCentreGoesAlongForwardFromTheNearPlane) {
  Camera* camera = MakeCamera("cam");
  camera->transform().SetPositionAndRotation({1, 2, 3}, Quat::Euler(30, -60, 0));
  // Halved as floats, so that an odd screen size keeps its half pixel.
  const Vector2 centre(static_cast<float>(camera->pixelWidth()) / 2, static_cast<float>(camera->pixelHeight()) / 2);
  for (bool orthographic : {false, true}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    camera->orthographic = orthographic;
    const Ray ray = camera->ScreenPointToRay(centre);
    ExpectNear(ray.direction, camera->forward(), 1e-5f);
    // In both projections the ray starts on the near plane, not at the camera's position.
    ExpectNear(ray.origin, camera->transform().position() + camera->forward() * camera->nearClipPlane);
  }

  // Off centre, a perspective ray passes through the screen point at every depth.
  camera->orthographic = false;
  const Vector3 corner(20, 30, 0);
  const Ray ray = camera->ScreenPointToRay(corner);
  // The same pixel, taken 50 units deep; it has to lie on the ray.
  const Vector3 far = camera->ScreenToWorldPoint({corner.x, corner.y, 50});
  // With a direction of length 1, the length of this cross product is the point's distance from
  // the ray's line. The dot product below then tells ahead from behind, which the distance cannot.
  EXPECT_NEAR(Vec3::Magnitude(Vec3::Cross(far - ray.origin, ray.direction)), 0.0f, 1e-3f);
  EXPECT_GT(Vec3::Dot(far - ray.origin, ray.direction), 0.0f);

  // At near distance 0 the point on the near plane is the camera's own position, so a direction
  // taken between the two would have no length. The ray must still get a unit direction.
  camera->nearClipPlane = 0.0f;  // still a direction
  EXPECT_NEAR(Vec3::Magnitude(camera->ScreenPointToRay(corner).direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, SizeFollowsTheDeviceScreen) {
  Camera* camera = MakeCamera("cam");
  EXPECT_EQ(camera->pixelWidth(), 1080);
  EXPECT_EQ(camera->pixelHeight(), 1920);
  EXPECT_FLOAT_EQ(camera->aspect(), 1080.0f / 1920.0f);
  // The size is read from the device on each call: turning it swaps 1080 x 1920 for 1920 x 1080 on
  // a camera that already exists.
  Device::SetOrientation(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(camera->pixelWidth(), 1920);
  EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);
}

// ---- main camera ---------------------------------------------------------------------------

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveTaggedObject) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Each of these three cameras fails exactly one condition: the tag, the enabled flag, or the
  // active object. None of them may be returned.
  Camera* untagged = MakeCamera("untagged", "Untagged");
  Camera* disabled = MakeCamera("disabled");
  disabled->SetEnabled(false);
  Camera* hidden = MakeCamera("hidden");
  hidden->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  Camera* first = MakeCamera("first");
  Camera* second = MakeCamera("second");
  EXPECT_EQ(Camera::main(), first);

  // The cached camera is dropped once it no longer qualifies, or dies.
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), second);  // still qualifies: stays cached
  // Losing the tag disqualifies the cached camera, so the lookup searches again and finds first,
  // which was enabled again above.
  second->gameObject()->SetTag("Untagged");
  EXPECT_EQ(Camera::main(), first);
  Destroy(first->gameObject());
  // A frame passes between the Destroy and the lookup. Nothing qualifies afterwards: second has
  // lost its tag, disabled is still off and hidden is inactive.
  Step();
  EXPECT_EQ(Camera::main(), nullptr);
  disabled->SetEnabled(true);
  EXPECT_EQ(Camera::main(), disabled);

  // Every enabled camera on an active object, tagged or not, by depth then hierarchy order.
  second->depth = -1.0f;
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{second, untagged, disabled}));
}

// ---- virtual cameras -----------------------------------------------------------------------

class VirtualCameraTest : public CameraTest {
 protected:
  // The brain sits on the same object as the real camera. It picks a virtual camera and writes
  // that shot's pose and lens to the camera beside it, so tests read results from camera_ and not
  // from the shots.
  VirtualCameraTest() {
    camera_ = MakeCamera("Main Camera");
    brain_ = camera_->gameObject()->AddComponent<CameraBrain>();
  }

  // A shot made with enabled = false is complete but not a candidate until the test enables it,
  // which lets the test choose the frame of the switch.
  static VirtualCamera* MakeShot(const char* name, int priority, const Vector3& position, bool enabled = true) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(position);
    auto* shot = o->AddComponent<VirtualCamera>();
    shot->priority = priority;
    shot->SetEnabled(enabled);
    return shot;
  }

  Vector3 CameraPosition() const { return camera_->transform().position(); }

  // Plain pointers to components the engine owns. They stay valid because no test destroys the
  // Main Camera object.
  Camera* camera_ = nullptr;
  CameraBrain* brain_ = nullptr;
};

TEST_F(VirtualCameraTest, HigherPriorityTakesOverWithAnEasedBlend) {
  VirtualCamera* wide = MakeShot("wide", 10, {0, 0, -10});
  VirtualCamera* close = MakeShot("close", 20, {10, 0, -10}, false);
  // Only this shot changes its field of view. The other keeps the default of 60, which the
  // half-way value of 45 below depends on: (60 + 30) / 2.
  close->fieldOfView = 30.0f;
  Step();
  EXPECT_EQ(brain_->liveCamera(), wide);
  EXPECT_FALSE(brain_->IsBlending());  // the first live camera cuts
  ExpectNear(CameraPosition(), {0, 0, -10});

  close->SetEnabled(true);
  Step();
  EXPECT_EQ(brain_->liveCamera(), close);
  EXPECT_TRUE(brain_->IsBlending());
  ExpectNear(CameraPosition(), {0, 0, -10});  // the switch frame still shows the old shot

  Step(60);  // half of the 2 s blend; an in-out ease is half way at half time
  EXPECT_TRUE(brain_->IsBlending());
  ExpectNear(CameraPosition(), {5, 0, -10});
  EXPECT_NEAR(camera_->fieldOfView, 45.0f, 1e-2f);

  // With the 60 before, 125 frames have passed since the switch. The 2 s blend needs 120 at 60
  // frames a second, so it is over with a few to spare.
  Step(65);
  EXPECT_FALSE(brain_->IsBlending());
  ExpectNear(CameraPosition(), {10, 0, -10}, 1e-5f);
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 30.0f);

  // Dropping the live camera blends back to the next in line.
  close->SetEnabled(false);
  Step();
  EXPECT_EQ(brain_->liveCamera(), wide);
  EXPECT_TRUE(brain_->IsBlending());
  Step(125);
  ExpectNear(CameraPosition(), {0, 0, -10}, 1e-5f);
}

TEST_F(VirtualCameraTest, EqualPrioritiesGoToTheMostRecentlyActivated) {
  VirtualCamera* a = MakeShot("a", 10, {1, 0, 0});
  VirtualCamera* b = MakeShot("b", 10, {2, 0, 0});
  // A blend time of 0 turns each switch into a cut, so one step is enough to see the new position.
  brain_->defaultBlendTime = 0.0f;  // cuts
  Step();
  EXPECT_EQ(brain_->liveCamera(), b);
  // Switching the object off and on counts as a new activation, which makes a more recent than b
  // and wins it the tie.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(brain_->liveCamera(), a);
  EXPECT_FALSE(brain_->IsBlending());
  ExpectNear(CameraPosition(), {1, 0, 0});

  Destroy(a->gameObject());
  Step(2);
  EXPECT_EQ(brain_->liveCamera(), b);
  Destroy(b->gameObject());
  // With no shot left there is no live camera, and the brain stops moving the real one, which
  // stays at b's position.
  Step(2);
  EXPECT_EQ(brain_->liveCamera(), nullptr);
  ExpectNear(CameraPosition(), {2, 0, 0});  // left where it was
}

TEST_F(VirtualCameraTest, SwitchingMidBlendStartsFromWhereTheCameraIs) {
  MakeShot("a", 10, {0, 0, 0});
  VirtualCamera* b = MakeShot("b", 20, {10, 0, 0}, false);
  VirtualCamera* c = MakeShot("c", 30, {0, 10, 0}, false);
  Step();
  b->SetEnabled(true);
  // Forty frames are about 0.67 s, a third of the 2 s blend, so the camera is somewhere between a
  // and b.
  Step(40);
  const Vector3 before = CameraPosition();
  c->SetEnabled(true);
  Step();
  EXPECT_EQ(brain_->liveCamera(), c);
  // The new blend starts from the pose the camera had reached, not from b's own position; starting
  // from b would make the picture jump on the switch frame.
  ExpectNear(CameraPosition(), before, 1e-5f);
  Step(200);
  ExpectNear(CameraPosition(), {0, 10, 0}, 1e-5f);
}

TEST_F(VirtualCameraTest, BlendRunsOnScaledTimeUnlessTheBrainIgnoresTheTimeScale) {
  for (bool ignoreTimeScale : {false, true}) {
    SCOPED_TRACE(ignoreTimeScale ? "unscaled" : "scaled");
    brain_->ignoreTimeScale = ignoreTimeScale;
    // Each pass makes its own pair and destroys it at the end, since shots left over with the same
    // priorities would compete with the new ones.
    VirtualCamera* a = MakeShot("a", 10, {0, 0, 0});
    VirtualCamera* b = MakeShot("b", 20, {10, 0, 0}, false);
    // The pass before left the time scale at 0, so it is set back before the first shot goes live.
    Time::SetTimeScale(1);
    Step();
    b->SetEnabled(true);
    Time::SetTimeScale(0);
    // At 60 frames a second these are about 3.3 s of real time, enough to finish a 2 s blend. On
    // scaled time no time passes at all, and the blend is still open.
    Step(200);
    EXPECT_EQ(brain_->IsBlending(), !ignoreTimeScale);
    Destroy(a->gameObject());
    Destroy(b->gameObject());
    Step();
  }
}

TEST_F(VirtualCameraTest, FollowKeepsTheOffsetInWorldOrTargetAxes) {
  GameObject* ant = GameObject::Create("ant");
  ant->transform().SetPosition({5, 0, 3});
  VirtualCamera* shot = MakeShot("follow", 10, {0, 0, 0});
  shot->follow = Handle<GameObject>(ant);
  shot->followOffset = {0, 2, -10};
  Step();
  // Target plus offset: (5, 0, 3) + (0, 2, -10) = (5, 2, -7).
  ExpectNear(CameraPosition(), {5, 2, -7});
  ant->transform().SetPosition({6, 1, 3});
  Step();
  ExpectNear(CameraPosition(), {6, 3, -7});

  ant->transform().SetRotation(Quat::Euler(0, 90, 0));  // its forward is world right
  Step();
  ExpectNear(CameraPosition(), {6, 3, -7});  // world offset ignores the turn
  shot->followSpace = FollowSpace::Target;
  Step();
  // The offset now turns with the target. A yaw of 90 degrees takes 10 behind along z to 10 behind
  // along x, so (6, 1, 3) + (-10, 2, 0) = (-4, 3, 3).
  ExpectNear(CameraPosition(), {-4, 3, 3});
}

TEST_F(VirtualCameraTest, FramingPutsTheTargetAtTheScreenPointAndTheDeadZoneAbsorbsSmallMoves) {
  GameObject* ant = GameObject::Create("ant");
  VirtualCamera* shot = MakeShot("follow", 10, {0, 0, 0});
  shot->follow = Handle<GameObject>(ant);
  shot->followOffset = {0, 0, -10};
  shot->screenX = 0.75f;
  shot->screenY = 0.4f;
  Step();
  // The camera is shifted sideways and vertically, not turned, until the target shows at the
  // wanted point; the offset's z still sets the distance of 10.
  Vector3 seen = camera_->WorldToViewportPoint(ant->transform().position());
  EXPECT_NEAR(seen.x, 0.75f, 1e-4f);
  EXPECT_NEAR(seen.y, 0.4f, 1e-4f);
  EXPECT_NEAR(seen.z, 10.0f, 1e-4f);

  // A dead zone 0.2 wide around the screen point: the target may drift to 0.65..0.85.
  shot->deadZoneWidth = 0.2f;
  // The width of the view at the target's depth. Moving the target by a fraction of it moves its
  // picture by the same fraction of the screen.
  const float viewWidth = camera_->FrustumHeightAt(10) * camera_->aspect();
  // Shows at 0.75 + 0.05 = 0.80, inside the zone's edge of 0.85, so the camera must not move.
  ant->transform().SetPosition({0.05f * viewWidth, 0, 0});
  const Vector3 still = CameraPosition();
  Step();
  ExpectNear(CameraPosition(), still, 1e-5f);
  EXPECT_NEAR(camera_->WorldToViewportPoint(ant->transform().position()).x, 0.80f, 1e-4f);
  ant->transform().SetPosition({0.25f * viewWidth, 0, 0});  // would show at 1.0: pulled to the edge
  // The camera makes up only the excess, 1.0 - 0.85 = 0.15 of the width, and does not bring the
  // target back to 0.75.
  Step();
  EXPECT_NEAR(camera_->WorldToViewportPoint(ant->transform().position()).x, 0.85f, 1e-4f);
}

TEST_F(VirtualCameraTest, DampingApproachesGraduallyAndGoingLiveSnaps) {
  GameObject* ant = GameObject::Create("ant");
  // Placed far from the target, so that a damped first frame would be plain to see.
  VirtualCamera* shot = MakeShot("follow", 10, {100, 100, 100});
  shot->follow = Handle<GameObject>(ant);
  shot->followOffset = {0, 0, -10};
  shot->damping = 0.5f;
  Step();
  ExpectNear(CameraPosition(), {0, 0, -10});  // no damping on the first live frame

  ant->transform().SetPosition({10, 0, 0});
  Step();
  // One damped frame covers some of the 10 units but less than a tenth. The bounds are loose on
  // purpose, so the test does not fix the exact curve.
  const float firstStep = CameraPosition().x;
  EXPECT_GT(firstStep, 0.0f);
  EXPECT_LT(firstStep, 1.0f);
  // Ten seconds of frames, enough for the remaining gap to shrink below the tolerance.
  Step(600);
  ExpectNear(CameraPosition(), {10, 0, -10}, 1e-3f);
}

TEST_F(VirtualCameraTest, LookAtAimsTheCamera) {
  GameObject* nest = GameObject::Create("nest");
  nest->transform().SetPosition({0, 0, 0});
  VirtualCamera* shot = MakeShot("orbit", 10, {10, 10, 0});
  shot->lookAt = Handle<GameObject>(nest);
  Step();
  ExpectNear(camera_->forward(), Vec3::Normalized({-10, -10, 0}), 1e-4f);
  // What the camera aims at shows in the middle of the view, at (0.5, 0.5).
  const Vector3 seen = camera_->WorldToViewportPoint({0, 0, 0});
  EXPECT_NEAR(seen.x, 0.5f, 1e-4f);
  EXPECT_NEAR(seen.y, 0.5f, 1e-4f);
}

TEST_F(CameraTest, CameraRigReadsFromContent) {
  // Runs on the plain CameraTest fixture, because the other one already makes a tagged camera with
  // a brain, which would compete with the one loaded here. The shot names its follow target by
  // object name.
  LoadSceneText(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "fields": {"fieldOfView": 40, "orthographic": true, "orthographicSize": 8}},
      {"type": "CameraBrain", "fields": {"defaultBlendTime": 0.5, "blendEase": "Linear", "ignoreTimeScale": true}}]},
    {"name": "Queen"},
    {"name": "Shot", "components": [{"type": "VirtualCamera", "fields": {
      "priority": 3, "follow": "Queen", "followOffset": [0, 5, -5], "followSpace": "Target",
      "screenX": 0.3, "deadZoneHeight": 0.1, "damping": 0.25, "orthographicSize": 6}}]}
  ]})");
  Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->orthographic);
  auto* brain = main->GetComponent<CameraBrain>();
  ASSERT_NE(brain, nullptr);
  EXPECT_EQ(brain->blendEase, Ease::Linear);
  EXPECT_FLOAT_EQ(brain->defaultBlendTime, 0.5f);
  auto* shot = FindObjectOfType<VirtualCamera>();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->follow->name(), "Queen");
  EXPECT_EQ(shot->followSpace, FollowSpace::Target);
  // One step is enough despite the blend time of 0.5, because the first live camera cuts. The size
  // goes from the camera's own 8 straight to the shot's 6.
  Step();
  EXPECT_EQ(brain->liveCamera(), shot);
  EXPECT_FLOAT_EQ(main->orthographicSize, 6.0f);

  // An unknown ease name is an error in the content and stops the load; it does not fall back to a
  // default.
  EXPECT_THROW(LoadSceneText(R"({"objects": [{"name": "c", "components": [
                   {"type": "CameraBrain", "fields": {"blendEase": "Wobbly"}}]}]})"),
               ContentError);
}

}  // namespace
}  // namespace engine
