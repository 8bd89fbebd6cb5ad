#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    test::Headless h;
    SceneObject& o = h.object("target");
    auto& target = o.addComponent<HoldTarget>();
    auto& hold = h.object("control").addComponent<HoldControl>();
    hold.onChange = {Ref<SceneObject>(o), "HoldTarget", c.op};
    if (*c.releaseOp) hold.onRelease = {Ref<SceneObject>(o), "HoldTarget", c.releaseOp};
    hold.pressValue = c.pressValue;
    hold.releaseValue = c.releaseValue;
    hold.callOnRelease = c.callOnRelease;
    hold.press();
    EXPECT_TRUE(hold.held);
    hold.release();
    EXPECT_FALSE(hold.held);
    EXPECT_EQ(target.calls, c.expected);
    EXPECT_EQ(h.errors(), 0) << h.allLog();
  }
}

TEST(Slider, SendsItsRestingValueAtStartOnlyWhenAsked) {
  for (bool notify : {false, true}) {
    test::Headless h;
    SceneObject& o = h.object("target");
    auto& target = o.addComponent<HoldTarget>();
    auto& slider = h.object("throttle").addComponent<Slider>();
    slider.onValueChanged = {Ref<SceneObject>(o), "HoldTarget", "amount"};
    slider.minValue = 1;
    slider.maxValue = 20;
    slider.value = 1;
    slider.notifyOnStart = notify;
    h.frames(3);
    EXPECT_EQ(target.calls, notify ? std::vector<std::string>{"amount 1"} : std::vector<std::string>{});
  }
}

// A value outside the slider's range (a drag past its end, a scripted step) is held to the range.
TEST(Slider, HoldsAValueToItsRangeBeforeSendingIt) {
  test::Headless h;
  SceneObject& o = h.object("target");
  auto& target = o.addComponent<HoldTarget>();
  auto& slider = h.object("throttle").addComponent<Slider>();
  slider.onValueChanged = {Ref<SceneObject>(o), "HoldTarget", "amount"};
  slider.minValue = 1;
  slider.maxValue = 20;
  for (float v : {25.0f, -3.0f, 7.0f}) slider.setValue(v);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"amount 20", "amount 1", "amount 7"}));
  EXPECT_EQ(slider.value, 7);
}

}  // namespace
}  // namespace cm
