// What fingers and keys do to the on-screen controls, without a window: SDL's
// finger and key events built by hand go through the real pointer input into
// the pad's rules, on a scene of real controls bound to a recorder.
#include "frontend/overlay/pad_grips.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontend/input/pointer_input.h"
#include "frontend/input/sdl_events.h"
#include "support/headless.h"

namespace cm::frontend {
namespace {

constexpr int kWidth = 1000, kHeight = 500;

// What the controls' operations were called with.
struct PadRecorder : Component {
  int brakeOn = 0, brakeOff = 0, shifts = 0;
  std::vector<float> throttle;
  void brake(bool on) { ++(on ? brakeOn : brakeOff); }
  void accelerate(float v) { throttle.push_back(v); }
  void gearup() { ++shifts; }
  static void describe(TypeBuilder<PadRecorder>& t) {
    t.op("brake", &PadRecorder::brake);
    t.op("accelerate", &PadRecorder::accelerate);
    t.op("gearup", &PadRecorder::gearup);
  }
};
CM_REGISTER_COMPONENT(PadRecorder)

// Where each control sits on the 1000 x 500 window.
const std::map<std::string, UiRect> kRects = {
    {"Brake", {0, 300, 100, 100}},
    {"Accelerator", {200, 100, 100, 300}},  // upright: 50 at rest, 0 to 500 bottom to top
    {"Gear up", {400, 300, 100, 100}},
    {"Faster", {600, 300, 100, 100}},
};

struct Pad : ::testing::Test {
  test::Headless h;
  PadRecorder* rec = nullptr;
  HoldControl* brake = nullptr;
  Slider* pedal = nullptr;
  KeyControl* faster = nullptr;
  PointerInput pointers;
  PadGrips grips;

  void SetUp() override {
    SceneObject& car = h.object("car");
    rec = &car.addComponent<PadRecorder>();
    auto to = [&](const char* op) { return Binding{Ref<SceneObject>(car), "PadRecorder", op}; };
    brake = &h.object("brake").addComponent<HoldControl>();
    brake->label = "Brake";
    brake->onChange = to("brake");
    brake->layout.keys = "s";
    pedal = &h.object("pedal").addComponent<Slider>();
    pedal->label = "Accelerator";
    pedal->onValueChanged = to("accelerate");
    pedal->minValue = 0;
    pedal->maxValue = 500;
    pedal->value = 50;
    pedal->layout.keys = "w";
    Button& gear = h.object("gear").addComponent<Button>();
    gear.label = "Gear up";
    gear.onClick = to("gearup");
    gear.layout.keys = "e";
    faster = &h.object("faster").addComponent<KeyControl>();
    faster->label = "Faster";
    faster->key = "x";
  }

  // The controls of the scene as it stands, where kRects puts them.
  std::vector<PlacedControl> placed() {
    std::vector<PlacedControl> out;
    for (const SceneControl& c : SceneUi::of(h.engine.scene()).controls)
      out.push_back(PlacedControl{c, c.label, kRects.at(c.label)});
    return out;
  }

  // One frame of the front end: these events, then the pad's rules, as the overlay runs them.
  void frame(const std::vector<SDL_Event>& events, float seconds = 0.1f) {
    Input& in = h.engine.input();
    in.endFrame();
    pointers.beginFrame();
    for (const SDL_Event& e : events) pointers.handle(e, kWidth, kHeight, in);
    const std::vector<PlacedControl> layout = placed();
    grips.handlePointers(pointers.pointers(), layout);
    grips.handleKeys(in, layout, seconds);
    pointers.publish(in, kHeight);
  }
};

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  return test::fingerEvent(type, id, x, y, kWidth, kHeight);
}
SDL_Event down(SDL_FingerID id, float x, float y) {
  return finger(SDL_FINGERDOWN, id, x, y);
}
SDL_Event move(SDL_FingerID id, float x, float y) {
  return finger(SDL_FINGERMOTION, id, x, y);
}
SDL_Event up(SDL_FingerID id, float x, float y) {
  return finger(SDL_FINGERUP, id, x, y);
}
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
  return test::keyEvent(type, k, repeat);
}
SDL_Event mouse(Uint32 type, int x, int y) {
  return test::mouseButtonEvent(type, x, y);
}

// Two fingers on one control and its key: it is pressed once, by the first,
// and released once, when the last of them lets go.
TEST_F(Pad, AHoldControlIsHeldWhileAnyFingerOrKeyHoldsIt) {
  frame({down(1, 50, 350)});
  EXPECT_TRUE(brake->held);
  frame({down(2, 20, 320)});
  frame({up(1, 50, 350)});
  EXPECT_TRUE(brake->held) << "the second finger still holds it";
  frame({key(SDL_KEYDOWN, SDLK_s)});
  frame({up(2, 20, 320)});
  EXPECT_TRUE(brake->held) << "its key still holds it";
  EXPECT_EQ(rec->brakeOff, 0);
  frame({key(SDL_KEYUP, SDLK_s)});
  EXPECT_FALSE(brake->held);
  EXPECT_EQ(rec->brakeOn, 1);
  EXPECT_EQ(rec->brakeOff, 1);
  EXPECT_TRUE(h.engine.input().touches.empty()) << "fingers on controls are the pad's, not the scene's";
}

// A finger that slides off a control lets it go: off a hold control, off a
// key pad (its key is let go), off a pedal's side. Along a pedal's travel,
// past its top, the finger keeps it floored.
TEST_F(Pad, AFingerSlidingOffLetsGoButAPedalStaysFlooredPastItsTop) {
  struct Case {
    const char* control;
    float x, y;      // where the finger lands
    float toX, toY;  // where it slides
    bool stillHeld;
  };
  const Case cases[] = {
      {"Brake", 50, 350, 150, 350, false},
      {"Faster", 650, 350, 650, 250, false},
      {"Accelerator", 250, 200, 330, 200, false},
      {"Accelerator", 250, 200, 250, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " to " + std::to_string(c.toX) + "," + std::to_string(c.toY));
    frame({down(1, c.x, c.y)});
    const Component* control = brake;
    if (std::string(c.control) == "Faster") control = faster;
    if (std::string(c.control) == "Accelerator") control = pedal;
    EXPECT_TRUE(grips.held(control));
    frame({move(1, c.toX, c.toY)});
    EXPECT_EQ(grips.held(control), c.stillHeld);
    EXPECT_EQ(brake->held || faster->held, c.stillHeld && control != pedal);
    EXPECT_EQ(h.engine.input().keysHeld.count("x"), 0u);
    EXPECT_EQ(pedal->value, c.stillHeld ? 500 : 50) << "floored while held, else at rest";
    frame({up(1, c.toX, c.toY)});
    frame({});
  }
}

// The pedal returns to where it rested (and its operation hears so) however
// it is let go: the finger or mouse button lifted, the finger slid off, its
// key released, its pad gone from the screen, or everything let go for an
// advert.
TEST_F(Pad, APedalReturnsToRestHoweverItIsLetGo) {
  enum class By { Finger, Mouse, Key };
  struct Case {
    const char* how;
    By by;
    std::function<void(Pad&)> letGo;
  };
  const Case cases[] = {
      {"finger lifted", By::Finger, [](Pad& p) { p.frame({up(1, 250, 160)}); }},
      {"mouse button let go", By::Mouse, [](Pad& p) { p.frame({mouse(SDL_MOUSEBUTTONUP, 250, 160)}); }},
      {"finger slid off", By::Finger, [](Pad& p) { p.frame({move(1, 150, 160)}); }},
      {"key released", By::Key, [](Pad& p) { p.frame({key(SDL_KEYUP, SDLK_w)}); }},
      {"pad hidden", By::Finger,
       [](Pad& p) {
         p.pedal->object().setActive(false);
         p.frame({});
         p.pedal->object().setActive(true);
       }},
      {"advert", By::Key, [](Pad& p) { p.grips.releaseAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    rec->throttle.clear();
    if (c.by == By::Key) {
      frame({key(SDL_KEYDOWN, SDLK_w)}, 0.5f);  // half a push: 50 + 250
      EXPECT_EQ(pedal->value, 300);
    } else {
      // Four fifths up the bar.
      frame({c.by == By::Finger ? down(1, 250, 160) : mouse(SDL_MOUSEBUTTONDOWN, 250, 160)});
      EXPECT_EQ(pedal->value, 400);
    }
    EXPECT_TRUE(grips.held(pedal));
    c.letGo(*this);
    EXPECT_FALSE(grips.held(pedal));
    EXPECT_EQ(pedal->value, 50);
    ASSERT_FALSE(rec->throttle.empty());
    EXPECT_EQ(rec->throttle.back(), 50);
    frame({up(1, 150, 160), mouse(SDL_MOUSEBUTTONUP, 150, 160), key(SDL_KEYUP, SDLK_w)});
    frame({});
    EXPECT_EQ(pedal->value, 50) << "nothing more once let go";
  }
}

// A held control that leaves the screen in a re-layout (its object hidden)
// is released, and stays released when it comes back under a finger that
// never lifted.
TEST_F(Pad, AHeldControlThatLeavesTheScreenIsReleased) {
  frame({down(1, 50, 350), down(2, 650, 350)});
  ASSERT_TRUE(brake->held && faster->held);
  brake->object().setActive(false);
  faster->object().setActive(false);
  frame({});
  EXPECT_FALSE(brake->held);
  EXPECT_EQ(rec->brakeOff, 1);
  EXPECT_FALSE(faster->held);
  EXPECT_EQ(h.engine.input().keysHeld.count("x"), 0u) << "the key pad let its key go";
  brake->object().setActive(true);
  frame({move(1, 55, 350)});
  EXPECT_FALSE(brake->held) << "a finger that did not land on it does not hold it";
  EXPECT_EQ(rec->brakeOn, 1);
}

// Holding a gear key shifts once: the key's auto-repeat is no fresh press.
TEST_F(Pad, AHeldGearKeyShiftsOnce) {
  frame({key(SDL_KEYDOWN, SDLK_e)});
  for (int i = 0; i < 5; ++i) frame({key(SDL_KEYDOWN, SDLK_e, true)});
  EXPECT_EQ(rec->shifts, 1);
  frame({key(SDL_KEYUP, SDLK_e)});
  frame({key(SDL_KEYDOWN, SDLK_e)});
  EXPECT_EQ(rec->shifts, 2) << "a fresh press";
}

}  // namespace
}  // namespace cm::frontend
