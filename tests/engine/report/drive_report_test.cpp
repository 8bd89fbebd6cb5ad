// The drive report's table and JSON, and the plot, from facts made by hand.
#include "engine/report/drive_report.h"

#include <gtest/gtest.h>

#include "engine/files/json.h"
#include "engine/report/drive_plot.h"

namespace cm {
namespace {

DriveFacts juddersThenStalls() {
  DriveFacts f;
  f.car = "ecu";
  f.crankingAt = 0.2f;
  f.runningAt = 0.85f;
  f.settledAt = 0.6f;
  f.shifts = {{3.5f, 0, 1, false}, {8.5f, 1, 2, true}};
  f.gears = {{0, 1, 60, 3.5f}, {1, 10, 100, 5}, {2, 13, 85, 5}};
  // A judder as it pulls away, a stall under the brake, then the key.
  f.stops = {{3.55f, true}, {3.6f, true}, {3.7f, true}, {12.0f, true}, {14.0f, false}};
  for (int i = 0; i <= 150; ++i) {
    const float t = i * 0.1f;
    f.trace.push_back(
        {t, t < 12 ? 70.0f : 0.0f, t < 12 ? t : 0.0f, t < 12 ? 0.6f : 0.0f, t >= 11, t < 3.5f ? 0 : 1});
  }
  return f;
}

TEST(DriveReport, TableReadsAtAGlanceAndJsonHoldsTheSameFacts) {
  DriveReport r;
  r.scenario = "drive.json";
  r.frames = 900;
  r.duration = 15;
  r.facts = juddersThenStalls();
  r.outputs = {{"telemetry", "out/d.csv", "31 rows", ""}};
  const std::string text = reportText(r);
  for (const char* line :
       {"cranked from 0.20 s, running at 0.85 s (0.65 s)", "shift           at 3.50 s  N -> D1\n",
        "shift           at 8.50 s  D1 -> D2  grind\n",
        "stalls          4: 3.55 to 3.70 s (3 times), 12.00 s; switched off 1 time\n",
        "settled         at 0.60 s; top speeds and distance from then\n",
        // SI, then the units a driver reads: 10 m/s, 100 rad/s.
        "D1                 5.00 s   10.00 m/s   36.0 km/h  22.4 mph     100.0 rad/s   955 rpm\n",
        "telemetry       out/d.csv (31 rows)"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  const Value json = parseJson(reportJson(r));
  EXPECT_FLOAT_EQ(static_cast<float>(json.find("engine")->find("time_to_start_s")->asNumber()), 0.85f - 0.2f);
  EXPECT_EQ(json.find("shifts")->items()[1].find("grind")->asBool(), true);
  EXPECT_EQ(json.find("stalls_s")->items().size(), 4u);
  EXPECT_EQ(json.find("switched_off_s")->items().size(), 1u);
  EXPECT_EQ(json.find("gears")->items()[2].find("label")->asString(), "D2");
  const Value& first = json.find("gears")->items()[1];
  EXPECT_NEAR(first.find("top_speed_mps")->asNumber(), 10, 1e-6);
  EXPECT_NEAR(first.find("top_speed_kmh")->asNumber(), 36, 1e-4);
  EXPECT_NEAR(first.find("top_speed_mph")->asNumber(), 22.369, 1e-3);
  EXPECT_NEAR(first.find("top_crank_rpm")->asNumber(), 954.93, 1e-2);
  EXPECT_FLOAT_EQ(static_cast<float>(json.find("settled_s")->asNumber()), 0.6f);
  EXPECT_EQ(json.find("outputs")->find("telemetry")->asString(), "out/d.csv");

  // A scene without an engine unit reports what it can and no engine.
  DriveReport none;
  none.scenario = "tour.json";
  EXPECT_NE(reportText(none).find("car             none in the scene"), std::string::npos);
  EXPECT_TRUE(parseJson(reportJson(none)).find("engine")->find("running_s")->isNull());
}

TEST(DrivePlot, DrawsTheDriveAndCopesWithNothingToDraw) {
  const Canvas plot = drawDrivePlot(juddersThenStalls(), "drive.json", 15);
  // Something of every kind is drawn: count the distinct colours in the plot area.
  int coloured = 0;
  for (int y = 50; y < plot.height(); y += 3)
    for (int x = 80; x < plot.width(); x += 3) {
      const Rgb p = plot.pixel(x, y);
      coloured += !(p.r == p.g && p.g == p.b);
    }
  EXPECT_GT(coloured, 500);
  const std::string png = plot.png();
  EXPECT_EQ(png.substr(1, 3), "PNG");

  // Each stall is marked across the crank's panel in its own colour; a drive
  // without stalls has none of it.
  auto stallInk = [](const Canvas& c) {
    int n = 0;
    for (int y = 78; y < 258; ++y)
      for (int x = 80; x < c.width(); ++x) {
        const Rgb p = c.pixel(x, y);
        n += p.r == 130 && p.g == 40 && p.b == 160;
      }
    return n;
  };
  EXPECT_GT(stallInk(plot), 4 * 150);
  DriveFacts calm = juddersThenStalls();
  calm.stops.clear();
  EXPECT_EQ(stallInk(drawDrivePlot(calm, "drive.json", 15)), 0);

  // A long title gives way to the legend at the top right: its start is cut
  // off, and the legend's row right of the title's space stays as it was.
  const Canvas titled = drawDrivePlot(juddersThenStalls(), std::string(200, 'x') + "/drive.json", 15);
  for (int y = 0; y < 40; ++y)
    for (int x = 450; x < plot.width(); ++x) {
      const Rgb a = titled.pixel(x, y), b = plot.pixel(x, y);
      ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
    }

  // No samples, no car, no time: still a picture, nothing divided by zero.
  const Canvas empty = drawDrivePlot(DriveFacts{}, "empty.json", 0);
  EXPECT_EQ(empty.png().substr(1, 3), "PNG");
}

}  // namespace
}  // namespace cm
