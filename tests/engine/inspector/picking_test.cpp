// A tap on a part's centre, as the player sees it through the active camera,
// picks that part: both cars, several cameras, parts behind the transparent
// body and tiny parts under scaled mounts. A tap beside a part picks the one
// nearest the finger within a fingertip's radius.
#include "engine/inspector/picking.h"

#include <gtest/gtest.h>

#include "engine/inspector/inspector.h"
#include "engine/program/program.h"
#include "platform/part_info.h"
#include "platform/shape.h"
#include "support/car1_drive.h"
#include "support/car2_template.h"
#include "support/screen_projection.h"

namespace cm {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Makes the named camera the only active one.
const Camera& useCamera(Engine& engine, const std::string& name) {
  for (const auto& o : engine.scene().objects())
    if (o->findComponent<Camera>()) o->setActive(o->name() == name);
  const Camera* cam = activeCamera(engine.scene());
  if (!cam || cam->object().name() != name) throw std::runtime_error("no camera " + name);
  return *cam;
}

struct Case {
  const char* camera;
  const char* part;
};

void expectPicks(Engine& engine, const std::vector<Case>& cases) {
  Inspector inspector(engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.camera) + " / " + c.part);
    const Camera& cam = useCamera(engine, c.camera);
    const SceneObject& part = engine.find(c.part).get();
    const test::ScreenPoint p = test::project(cam, part.node().position(), kWidth, kHeight);
    ASSERT_TRUE(p.inView);
    EXPECT_TRUE(inspector.tap(p.x, p.y, kWidth, kHeight));
    ASSERT_TRUE(inspector.picked());
    EXPECT_EQ(inspector.picked()->name(), c.part);
    ASSERT_NE(inspector.card(), nullptr);
    EXPECT_FALSE(inspector.card()->title.empty());
  }
}

TEST(Picking, Car1PartsUnderThePointer) {
  test::Car1Drive car;
  car.run(1);
  expectPicks(car.h.engine, {{"chasecamera", "presureplate"},
                             {"chasecamera", "transshaft"},
                             {"chasecamera", "steering"},
                             {"drivetraincamera", "upgear2"},
                             {"drivetraincamera", "dogset2"},
                             {"drivetraincamera", "inputshaft"},
                             {"drivetraincamera", "presureplate"},
                             {"drivetraincamera", "wheelmeshRR"}});
}

TEST(Picking, Car2PartsUnderThePointer) {
  test::Headless h;
  test::Car2 car(h);
  // Straight behind the car and above it, to see between the wheels.
  h.engine.find("camera0")->node().setLocalPosition({0, 2.2f, -6.5f});
  h.engine.find("camera0")->node().setLocalRotation(Quat::euler(15, 0, 0));
  h.seconds(1);
  expectPicks(h.engine, {{"camera0", "propshaft"},
                         {"camera0", "differential"},
                         {"camera0", "padFLo"},
                         {"camera0", "shoeRLa"},
                         {"camera1", "laygear3"},
                         {"camera1", "maingear1"},
                         {"camera1", "idler"},
                         {"camera1", "crank"}});
}

TEST(Picking, ShowcaseSuspensionAndSteeringParts) {
  test::Headless h;
  setUpEngine(h.engine, ProgramOptions{});
  ASSERT_TRUE(loadSceneFile(h.engine, CARMECH_CONTENT_DIR "/scenes/showcase.json"));
  h.seconds(1);
  expectPicks(h.engine, {{"Camera", "Coil spring FR"},
                         {"Camera", "Steering wheel"},
                         {"Camera", "Lower arm FL"},
                         {"Camera", "Upright RR"},
                         {"Camera", "Steering column"}});
}

// The side camera sees the propeller shaft through the ghosted body; with the opaque
// body shown the same tap finds nothing, and a tap on the sky closes the card.
TEST(Picking, TransparentBodyIsLookedThroughAndOpaqueBodyHides) {
  test::Car1Drive car;
  car.run(1);
  Engine& engine = car.h.engine;
  const Camera& cam = useCamera(engine, "drivetraincamera");
  const Vec3 shaft = engine.find("transshaft")->node().position();
  const test::ScreenPoint p = test::project(cam, shaft, kWidth, kHeight);
  const Ray ray = screenRay(viewOf(engine.scene()), p.x, p.y, kWidth, kHeight);
  const Shape& body = *engine.find("bodytrans")->findComponent<Shape>();
  const std::optional<float> bodyHit = hitDistance(ray, body);
  ASSERT_TRUE(bodyHit);
  EXPECT_LT(*bodyHit, (shaft - cam.node().position()).length()) << "the body lies in front of the shaft";

  Inspector inspector(engine);
  EXPECT_TRUE(inspector.tap(p.x, p.y, kWidth, kHeight));
  EXPECT_EQ(inspector.picked()->name(), "transshaft");
  EXPECT_FALSE(inspector.tap(kWidth / 2.0f, 5, kWidth, kHeight)) << "sky";
  EXPECT_EQ(inspector.card(), nullptr);

  car.press("lookbutton");  // transparent -> none
  car.press("lookbutton");  // none -> opaque
  car.run(0.1f);
  ASSERT_TRUE(engine.find("bodyop")->activeInHierarchy());
  EXPECT_FALSE(inspector.tap(p.x, p.y, kWidth, kHeight));
}

// With several cameras about, a tap looks through the one the scene is drawn
// from: the active, enabled camera of highest depth, wherever it is listed.
// Each camera looks straight at a part of its own, so the tap on the
// screen's centre names the camera it went through.
TEST(Picking, ATapLooksThroughTheActiveEnabledCameraOfHighestDepth) {
  test::Headless h;
  struct Eye {
    const char* part;
    int depth;
    bool enabled = true, active = true;
  };
  const Eye eyes[] = {
      {"low", 2}, {"high", 5}, {"lowest", 1}, {"disabled", 9, false}, {"inactive", 8, true, false}};
  std::vector<SceneObject*> cameras;
  float x = 0;
  for (const Eye& e : eyes) {
    SceneObject& part = h.object(e.part, {x, 0, 10});
    part.addComponent<Shape>().size = {1, 1, 1};
    part.addComponent<PartInfo>().title = e.part;
    SceneObject& eye = h.object(std::string("camera ") + e.part, {x, 0, 0});
    Camera& cam = eye.addComponent<Camera>();
    cam.depth = e.depth;
    cam.setEnabled(e.enabled);
    eye.setActive(e.active);
    cameras.push_back(&eye);
    x += 10;
  }
  h.frames(1);
  Inspector inspector(h.engine);
  auto tappedPart = [&] {
    return inspector.tap(kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight) ? inspector.picked()->name() : "";
  };
  EXPECT_EQ(tappedPart(), "high");
  cameras[1]->setActive(false);
  EXPECT_EQ(tappedPart(), "low");
  cameras[0]->findComponent<Camera>()->setEnabled(false);
  EXPECT_EQ(tappedPart(), "lowest");
}

// The ray through a pixel, on screens of every shape: a portrait screen keeps
// the sides a 4:3 one shows (its vertical field widens), and a camera's
// uprightLift moves the picture's centre up by that fraction of the height on
// a phone held upright, by part of it on a squarer portrait screen, not at all
// in landscape. Renderer and picking share this framing.
TEST(Picking, ScreenRaysKeepThePortraitSidesAndFollowTheUprightLift) {
  const float side43 = std::atan(std::tan(30 * kDeg2Rad) * 4 / 3) / kDeg2Rad;  // 37.6 degrees
  struct Case {
    int width, height;
    float lift, x, y;
    float degreesRight;  // the ray's angle from straight ahead, towards +x
  };
  const Case cases[] = {
      {1280, 720, 0.1f, 640, 360, 0},                      // landscape: no lift
      {400, 800, 0.1f, 200, 400 - 80, 0},                  // 9:16 and narrower: all of it
      {600, 800, 0.1f, 300, 400 - 0.1f * 800 * 4 / 7, 0},  // 3:4 lies 4/7 of the way from square to 9:16
      {960, 720, 0, 0, 360, -side43},
      {400, 800, 0, 0, 400, -side43},  // the same sides as 4:3
      {400, 800, 0, 400, 400, side43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.width << "x" << c.height << " lift " << c.lift << " at " << c.x << "," << c.y);
    Camera camera;
    camera.fieldOfView = 60;
    camera.uprightLift = c.lift;
    View view;
    view.position = {};
    view.rotation = Quat::identity();
    view.camera = &camera;
    const Vec3 d = screenRay(view, c.x, c.y, c.width, c.height).direction;
    EXPECT_NEAR(d.y, 0, 1e-4f) << "level with the camera";
    EXPECT_NEAR(std::atan2(d.x, d.z) / kDeg2Rad, c.degreesRight, 0.01f);
  }
}

// A framed camera's lens, shifted off its axis, is what a tap goes through:
// the screen's centre looks where the lens's centre does, and its edge
// half a height (times the aspect) further.
TEST(Picking, ScreenRaysGoThroughAFramedLens) {
  Camera camera;
  camera.framedLens = Lens{0.25f, 0.3f, -0.1f};
  View view;
  view.position = {};
  view.rotation = Quat::identity();
  view.camera = &camera;
  const Vec3 centre = screenRay(view, 400, 300, 800, 600).direction;
  EXPECT_NEAR(centre.x / centre.z, 0.3f, 1e-5f);
  EXPECT_NEAR(centre.y / centre.z, -0.1f, 1e-5f);
  const Vec3 topRight = screenRay(view, 800, 0, 800, 600).direction;
  EXPECT_NEAR(topRight.x / topRight.z, 0.3f + 0.25f * 800 / 600, 1e-5f);
  EXPECT_NEAR(topRight.y / topRight.z, -0.1f + 0.25f, 1e-5f);
}

// Small balls seen through a camera straight down +z from 10 m, each the same
// few pixels across wherever it stands, placed by their offset on screen.
struct FingerScene {
  test::Headless h;
  FingerScene() {
    SceneObject& cam = h.object("camera", {0, 0, -10});
    cam.addComponent<Camera>();
  }
  // A ball whose centre shows `dx` pixels right of the screen's middle, `depth` m from the camera.
  void ball(const std::string& name, float dx, float depth) {
    const float perPixel = std::tan(30 * kDeg2Rad) * depth / (kHeight / 2.0f);
    SceneObject& o = h.object(name, {dx * perPixel, 0, depth - 10});
    Shape& s = o.addComponent<Shape>();
    s.mesh = Shape::Mesh::Sphere;
    s.radius = 4 * perPixel;
    o.addComponent<PartInfo>().title = name;
  }
  std::string tapAt(float dx, float radius = fingerRadius(1)) {
    Inspector inspector(h.engine);
    inspector.tap(kWidth / 2.0f + dx, kHeight / 2.0f, kWidth, kHeight, radius);
    return inspector.picked() ? inspector.picked()->name() : "";
  }
};

TEST(Picking, ATapPicksThePartNearestTheFingerWithinItsReach) {
  {
    FingerScene s;
    s.ball("gear", 0, 10);
    EXPECT_EQ(s.tapAt(0), "gear");
    EXPECT_EQ(s.tapAt(-36), "gear") << "beside it, within 44 px";
    EXPECT_EQ(s.tapAt(60), "") << "beyond a fingertip at density 1";
    EXPECT_EQ(s.tapAt(60, fingerRadius(2)), "gear") << "within it at density 2";
    EXPECT_EQ(s.tapAt(30, 0), "") << "with no reach only the exact ray counts";
  }
  // Two balls either side of the tap, one near the camera and one far: the
  // nearer the finger wins, the front one when they are as near.
  struct Case {
    float frontDx, backDx;
    const char* picked;
  };
  for (const Case& c :
       {Case{-18, 18, "front"}, Case{18, -18, "front"}, Case{-30, 10, "back"}, Case{10, -30, "front"}}) {
    SCOPED_TRACE(std::to_string(c.frontDx) + " / " + std::to_string(c.backDx));
    FingerScene s;
    s.ball("front", c.frontDx, 5);
    s.ball("back", c.backDx, 15);
    EXPECT_EQ(s.tapAt(0), c.picked);
  }
}

// Rays against each kind of bounds, in a scaled and turned frame.
TEST(Picking, ShapeBoundsInTheirOwnFrame) {
  test::Headless h;
  SceneObject& o = h.object("o", {1, 2, 3});
  o.node().setLocalRotation(Quat::euler(0, 90, 0));  // local z along world +x
  o.node().setLocalScale({2, 2, 2});
  Shape& s = o.addComponent<Shape>();
  struct Bounds {
    Shape::Mesh mesh;
    float expected;  // distance from the origin below, along -x, to the surface
  };
  s.radius = 0.5f;
  s.length = 1;
  s.size = {1, 1, 4};
  // Along world -x the ray runs down the local z axis: half the length (or the
  // box's z half extent, or the radius) scaled by 2.
  for (const Bounds& b : {Bounds{Shape::Mesh::Box, 10 - 4}, Bounds{Shape::Mesh::Cylinder, 10 - 1},
                          Bounds{Shape::Mesh::GearWheel, 10 - 1}, Bounds{Shape::Mesh::Sphere, 10 - 1}}) {
    s.mesh = b.mesh;
    const std::optional<float> t = hitDistance(Ray{{11, 2, 3}, {-1, 0, 0}}, s);
    ASSERT_TRUE(t) << static_cast<int>(b.mesh);
    EXPECT_NEAR(*t, b.expected, 1e-4f);
  }
  s.mesh = Shape::Mesh::Cylinder;
  EXPECT_FALSE(hitDistance(Ray{{11, 3.1f, 3}, {-1, 0, 0}}, s)) << "passes beyond the scaled radius 1";
  EXPECT_TRUE(hitDistance(Ray{{11, 2.9f, 3}, {-1, 0, 0}}, s));
  EXPECT_FALSE(hitDistance(Ray{{11, 2, 3}, {1, 0, 0}}, s)) << "behind the ray";
  EXPECT_EQ(hitDistance(Ray{{1, 2, 3}, {1, 0, 0}}, s), 0.0f) << "starts inside";
}

}  // namespace
}  // namespace cm
