#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui.h"
#include "support/headless.h"

namespace cm {
namespace {

struct HoldTarget : Component {
  std::vector<std::string> calls;
  void flag(bool v) { calls.push_back(std::string("flag ") + (v ? "true" : "false")); }
  void amount(float v) { calls.push_back("amount " + std::to_string(static_cast<int>(v))); }
  void other(float v) { calls.push_back("other " + std::to_string(static_cast<int>(v))); }
  void count(int v) { calls.push_back("count " + std::to_string(v)); }
  static void describe(TypeBuilder<HoldTarget>& t) {
    t.op("count", &HoldTarget::count);
    t.op("flag", &HoldTarget::flag);
    t.op("amount", &HoldTarget::amount);
    t.op("other", &HoldTarget::other);
  }
};
CM_REGISTER_COMPONENT(HoldTarget)

// A control on its own object bound to a HoldTarget on "target".
template <class Control>
struct Bench {
  test::Headless h;
  SceneObject& object = h.object("target");
  HoldTarget& target = object.addComponent<HoldTarget>();
  Control& control = h.object("control").addComponent<Control>();
  Binding to(const char* op) { return {Ref<SceneObject>(object), "HoldTarget", op}; }
};

TEST(HoldControl, SendsPressAndReleaseValuesInTheOperationsKind) {
  struct Case {
    const char* op;
    float pressValue, releaseValue;
    const char* releaseOp;
    bool callOnRelease;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"flag", 1, 0, "", true, {"flag true", "flag false"}},       // the plain hold
      {"flag", 0, 1, "", true, {"flag false", "flag true"}},       // a pedal that disengages while pressed
      {"amount", 3000, 0, "", true, {"amount 3000", "amount 0"}},  // numbers pass unchanged
      {"amount", 3000, 0, "other", true, {"amount 3000", "other 0"}},
      {"flag", 1, 0, "", false, {"flag true"}},  // press-only key
      // An int operation gets the value truncated, held to the int range.
      {"count", -2.9f, 1e20f, "", true, {"count -2", "count 2147483647"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    Bench<HoldControl> b;
    HoldControl& hold = b.control;
    hold.onChange = b.to(c.op);
    if (*c.releaseOp) hold.onRelease = b.to(c.releaseOp);
    hold.pressValue = c.pressValue;
    hold.releaseValue = c.releaseValue;
    hold.callOnRelease = c.callOnRelease;
    hold.press();
    EXPECT_TRUE(hold.held);
    hold.release();
    EXPECT_FALSE(hold.held);
    EXPECT_EQ(b.target.calls, c.expected);
    EXPECT_EQ(b.h.errors(), 0) << b.h.allLog();
  }
}

TEST(Slider, SendsItsRestingValueAtStartOnlyWhenAsked) {
  for (bool notify : {false, true}) {
    Bench<Slider> b;
    Slider& slider = b.control;
    slider.onValueChanged = b.to("amount");
    slider.minValue = 1;
    slider.maxValue = 20;
    slider.value = 1;
    slider.notifyOnStart = notify;
    b.h.frames(3);
    EXPECT_EQ(b.target.calls, notify ? std::vector<std::string>{"amount 1"} : std::vector<std::string>{});
  }
}

// A binding that reaches nothing (no target object, a type the target does
// not have, an operation its type does not have) is reported once per press and
// calls nothing.
TEST(Button, ABrokenBindingIsReportedAndCallsNothing) {
  struct Case {
    const char* what;
    bool target;
    const char* component;
    const char* operation;
  };
  const Case cases[] = {{"no target", false, "HoldTarget", "flag"},
                        {"type not on the target", true, "Text", "flag"},
                        {"unknown operation", true, "HoldTarget", "flagg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench<Button> b;
    b.control.onClick = {c.target ? Ref<SceneObject>(b.object) : Ref<SceneObject>(), c.component,
                         c.operation};
    b.control.press();
    EXPECT_TRUE(b.target.calls.empty());
    EXPECT_EQ(b.h.log().countContaining(std::string("cannot call ") + c.component + "." + c.operation), 1)
        << b.h.allLog();
  }
}

// A value outside the slider's range (a drag past its end, a scripted step) is held to the range.
// A key worked from the screen is down for the frame of the press and held
// until the finger lifts, or until its control goes away: a pad destroyed
// while held (its scene replaced) must not leave the throttle stuck open.
TEST(KeyControl, HoldsItsKeyUntilReleasedOrDestroyed) {
  test::Headless h;
  SceneObject& o = h.object("pad");
  KeyControl& pad = o.addComponent<KeyControl>();
  pad.key = "w";
  h.frames(1);
  const Input& in = h.engine.input();
  pad.press();
  EXPECT_TRUE(in.getKeyDown("w") && in.getKey("w"));
  h.frames(1);
  EXPECT_FALSE(in.getKeyDown("w"));
  EXPECT_TRUE(in.getKey("w"));
  pad.release();
  EXPECT_FALSE(in.getKey("w"));
  pad.press();
  h.engine.destroy(o);
  EXPECT_FALSE(in.getKey("w"));
}

TEST(Slider, HoldsAValueToItsRangeBeforeSendingIt) {
  Bench<Slider> b;
  Slider& slider = b.control;
  slider.onValueChanged = b.to("amount");
  slider.minValue = 1;
  slider.maxValue = 20;
  for (float v : {25.0f, -3.0f, 7.0f}) slider.setValue(v);
  EXPECT_EQ(b.target.calls, (std::vector<std::string>{"amount 20", "amount 1", "amount 7"}));
  EXPECT_EQ(slider.value, 7);
}

}  // namespace
}  // namespace cm
