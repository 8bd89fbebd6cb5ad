#include "app/FPS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless.h"

namespace cm {
namespace {

struct FpsTest : testing::Test {
  test::Headless h;
  Text& label = h.object("label").addComponent<Text>();
  FPS& fps = h.object("fps").addComponent<FPS>();

  void SetUp() override {
    label.text = "FPS";
    fps.fpsdisp = label;
  }
  struct Update {
    float realTime;
    std::string text;
  };
  // Runs frames of `dt` real seconds and records each frame that ends a period.
  std::vector<Update> run(int frames, float dt) {
    std::vector<Update> updates;
    for (int i = 0; i < frames; ++i) {
      h.frames(1, dt);
      if (fps.m_FpsAccumulator == 0) updates.push_back({h.engine.time().realtimeSinceStartup, label.text});
    }
    return updates;
  }
};

TEST_F(FpsTest, SteadySixtyShowsAboutSixtyEveryHalfSecond) {
  auto updates = run(5 * 60, 1.0f / 60);
  EXPECT_EQ(h.engine.time().targetFrameRate, 60);
  ASSERT_GE(updates.size(), 9u);
  for (size_t i = 0; i < updates.size(); ++i) {
    SCOPED_TRACE(i);
    const int shown = std::stoi(updates[i].text);
    EXPECT_GE(shown, 58);
    EXPECT_LE(shown, 62);
    EXPECT_EQ(updates[i].text, std::to_string(shown));  // a plain integer, nothing else
    if (i > 0) {
      EXPECT_NEAR(updates[i].realTime - updates[i - 1].realTime, 0.5f, 1.0f / 60 + 1e-4f);
    }
  }
  EXPECT_NEAR(updates.front().realTime, 0.5f, 2.0f / 60);
}

TEST_F(FpsTest, BeforeTheFirstPeriodEndsTheLabelKeepsItsSceneText) {
  h.frames(25, 1.0f / 60);
  EXPECT_EQ(label.text, "FPS");
  EXPECT_EQ(fps.m_CurrentFps, 0);
}

TEST_F(FpsTest, AfterAStallThePeriodEndLagsAndCatchesUp) {
  run(60, 1.0f / 60);
  // One frame of 2 s real time ends a period; the period end is then about
  // four periods behind, so the next frames each end a one-frame period.
  h.frames(1, 2.0f);
  auto after = run(120, 1.0f / 60);
  ASSERT_GE(after.size(), 4u);
  int lagging = 0;
  while (lagging < static_cast<int>(after.size()) && after[lagging].text == "2") ++lagging;
  EXPECT_GE(lagging, 3);
  EXPECT_LE(lagging, 4);
  for (int i = 1; i < lagging; ++i)  // on consecutive frames
    EXPECT_NEAR(after[i].realTime - after[i - 1].realTime, 1.0f / 60, 1e-4f);
  // Caught up: the last update reads a steady rate again.
  const int last = std::stoi(after.back().text);
  EXPECT_GE(last, 58);
  EXPECT_LE(last, 62);
}

TEST_F(FpsTest, TimeScaleDoesNotChangeTheCount) {
  auto normal = run(3 * 60, 1.0f / 60);
  for (float scale : {0.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    test::Headless other;
    Text& otherLabel = other.object("label").addComponent<Text>();
    FPS& otherFps = other.object("fps").addComponent<FPS>();
    otherFps.fpsdisp = otherLabel;
    other.engine.time().timeScale = scale;
    std::vector<std::string> texts;
    for (int i = 0; i < 3 * 60; ++i) {
      other.frames(1, 1.0f / 60);
      if (otherFps.m_FpsAccumulator == 0) texts.push_back(otherLabel.text);
    }
    ASSERT_EQ(texts.size(), normal.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], normal[i].text);
  }
}

TEST_F(FpsTest, MissingLabelLogsAndKeepsCounting) {
  fps.fpsdisp = nullptr;
  auto updates = run(2 * 60, 1.0f / 60);
  EXPECT_EQ(h.errors(), static_cast<int>(updates.size()));
  EXPECT_NE(h.allLog().find("fpsdisp"), std::string::npos) << h.allLog();
  EXPECT_GE(fps.m_CurrentFps, 58);
}

}  // namespace
}  // namespace cm
