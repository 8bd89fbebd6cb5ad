/*
 * Turns a finished drive's facts into one chart image. A single pass lays out three stacked panels
 * that share one time axis, then paints back to front: filled bands, grid and scales, curves,
 * event marks, and last the time axis. Everything placed by time goes through the same mapping to
 * pixels, so a shift line, a gear band and a curve point of the same moment line up vertically.
 * Axis tops and tick steps come from one rounding rule, which keeps the labels to round numbers.
 */
#include "engine/report/drive_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/report/units.h"

namespace cm {

namespace {

constexpr int kWidth = 960, kHeight = 600;
// The right margin holds the panels' second and third scales (rpm; km/h and mph).
constexpr int kLeft = 80, kRight = 136, kScaleWidth = 60;
constexpr Rgb kBackground{255, 255, 255}, kInk{40, 40, 40}, kFrame{170, 170, 170}, kGrid{232, 232, 232};
constexpr Rgb kCrank{31, 100, 180}, kRoad{30, 140, 60}, kThrottle{230, 130, 20}, kBrake{250, 200, 200},
    kBrakeInk{200, 40, 40}, kShift{120, 120, 120}, kGrind{210, 30, 30}, kStall{130, 40, 160};

// A value axis in another unit, drawn at the panel's right: value × factor.
struct Scale {
  double factor;
  std::string unit;
};

// Top and bottom are pixel rows, with top the smaller. The maximum must be above zero, since
// values are divided by it and the tick step takes its logarithm.
struct Panel {
  int top, bottom;
  float maxValue;
  std::string label;
  std::vector<Scale> scales;
};

// Six significant digits without trailing zeros, so the rounding drift of repeatedly added steps
// stays out of the labels: 0.30000000000000004 prints as 0.3.
std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A tick step of 1, 2 or 5 times a power of ten giving about `count` ticks up to `max`.
double tickStep(double max, int count) {
  // For max 700 and count 4, raw is 175 and p is 100; 1 × 100 is too small, so the step is 200. A
  // raw of 6 passes all three multiples and gives 10. Max must be positive for the logarithm.
  const double raw = max / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * p) return m * p;
  return 10 * p;
}

// The top of a value axis: the next tick above the largest value.
float axisTop(float max) {
  // Written as a negation so that NaN also gets the fallback. Otherwise 700 rounds up to 800 in
  // steps of 200, while a maximum already on a tick stays as it is.
  if (!(max > 0)) return 1;
  const double step = tickStep(max, 4);
  return static_cast<float>(std::ceil(max / step) * step);
}

Rgb gearColour(int gear) {
  if (gear == 0) return {215, 215, 215};
  if (gear < 0) return {200, 170, 225};
  static const Rgb forward[] = {
      {190, 220, 245}, {160, 200, 240}, {130, 180, 235}, {100, 160, 228}, {75, 140, 220}};
  // Gears above the fifth share its colour.
  return forward[std::min(gear, 5) - 1];
}

class Plot {
 public:
  // Keeps a reference to the facts, which must outlive the plot. A duration of zero or less
  // becomes 1, so mapping time to a column never divides by zero.
  Plot(const DriveFacts& f, float duration)
      : f_(f), canvas_(kWidth, kHeight, kBackground), duration_(duration > 0 ? duration : 1) {}

  Canvas draw(const std::string& title) {
    canvas_.text(kLeft, 10, fitted(title, legendLeft() - 16 - kLeft), kInk);
    float topCrank = 0, topSpeed = 0;
    for (const DriveSample& s : f_.trace)
      topCrank = std::max(topCrank, s.crankSpeed), topSpeed = std::max(topSpeed, s.roadSpeed);
    const Panel crank{78, 258, axisTop(topCrank), "crank speed (rad/s)", {{kRpmPerRadPerSecond, "rpm"}}};
    const Panel road{276,
                     416,
                     axisTop(topSpeed),
                     "road speed (m/s)",
                     {{kKmhPerMetrePerSecond, "km/h"}, {kMphPerMetrePerSecond, "mph"}}};
    const Panel pedals{434, 524, 100, "throttle (%)", {}};
    // The fills go first; painted later, they would cover the grid, curves and marks.
    gearStrip(48, 70);
    brakeBands(pedals);
    for (const Panel* p : {&crank, &road, &pedals}) frame(*p);
    curve(crank, kCrank, [](const DriveSample& s) { return s.crankSpeed; });
    curve(road, kRoad, [](const DriveSample& s) { return s.roadSpeed; });
    curve(pedals, kThrottle, [](const DriveSample& s) { return s.throttle * 100; });
    canvas_.text(kLeft + Canvas::textWidth(pedals.label) + 24, pedals.top + 6, "brake held", kBrakeInk);
    shifts(48, pedals.bottom);
    stalls(crank);
    timeAxis(pedals.bottom);
    return canvas_;
  }

 private:
  float x(float t) const { return kLeft + (kWidth - kLeft - kRight) * std::clamp(t / duration_, 0.0f, 1.0f); }
  // Rows grow downwards, so larger values subtract from the bottom: in a panel from 78 to 258 with
  // maximum 800, 200 lands on row 213. Values out of range stick to the panel's edge.
  static float y(const Panel& p, float v) {
    return static_cast<float>(p.bottom) - (p.bottom - p.top) * std::clamp(v / p.maxValue, 0.0f, 1.0f);
  }

  void frame(const Panel& p) {
    const double step = tickStep(p.maxValue, 4);
    // The hundredth of a step keeps the top tick when repeated addition overshoots the maximum
    // slightly.
    for (double v = 0; v <= p.maxValue + step * 0.01; v += step) {
      const float yy = y(p, static_cast<float>(v));
      canvas_.line(kLeft, yy, kWidth - kRight, yy, kGrid);
      const std::string s = shortNumber(v);
      canvas_.text(kLeft - 8 - Canvas::textWidth(s), static_cast<int>(yy) - 7, s, kInk);
    }
    canvas_.line(kLeft, p.top, kLeft, p.bottom, kFrame);
    canvas_.line(kLeft, p.bottom, kWidth - kRight, p.bottom, kFrame);
    canvas_.text(kLeft + 8, p.top + 6, p.label, kInk);
    for (size_t i = 0; i < p.scales.size(); ++i) scale(p, p.scales[i], kWidth - kRight + 8 + kScaleWidth * i);
  }

  // Round values of the other unit in a column at `left`, its unit's name at the top.
  void scale(const Panel& p, const Scale& sc, int left) {
    // Ticks are chosen round in the other unit, then divided back to find their row, so they need
    // not meet the grid lines. With a maximum of 40 and a factor of 3.6, the labels are 0, 50 and
    // 100.
    const double max = p.maxValue * sc.factor, step = tickStep(max, 4);
    for (double v = 0; v <= max + step * 0.01; v += step) {
      const float yy = y(p, static_cast<float>(v / sc.factor));
      if (yy < p.top + Canvas::textHeight()) break;  // the unit's name stands there
      canvas_.text(left, static_cast<int>(yy) - 7, shortNumber(v), kInk);
    }
    canvas_.text(left, p.top - 7, sc.unit, kInk);
  }

  void curve(const Panel& p, Rgb c, const std::function<float(const DriveSample&)>& value) {
    for (size_t i = 1; i < f_.trace.size(); ++i)
      canvas_.line(x(f_.trace[i - 1].time), y(p, value(f_.trace[i - 1])), x(f_.trace[i].time),
                   y(p, value(f_.trace[i])), c, 2);
  }

  // Runs of samples that share a gear (or the brake state): [from, to) in time.
  template <class Same, class Draw>
  void runs(Same same, Draw draw) {
    // A run ends where the next begins, leaving no gap; the last ends at its own final sample.
    // Gears 0, 0, 1 at 0, 1 and 2 s give one run from 0 to 2 and one of no length at 2. An empty
    // trace draws nothing.
    size_t begin = 0;
    for (size_t i = 1; i <= f_.trace.size(); ++i)
      if (i == f_.trace.size() || !same(f_.trace[begin], f_.trace[i])) {
        const float end = i == f_.trace.size() ? f_.trace[i - 1].time : f_.trace[i].time;
        draw(f_.trace[begin], x(f_.trace[begin].time), x(end));
        begin = i;
      }
  }

  void gearStrip(int top, int bottom) {
    // Without a car the samples keep gear 0, which would show as a long neutral band.
    if (f_.car.empty()) return;
    runs([](const DriveSample& a, const DriveSample& b) { return a.gear == b.gear; },
         [&](const DriveSample& s, float x0, float x1) {
           // The fill leaves out its right edge; the extra pixel keeps even a run of no length
           // visible.
           canvas_.fill(static_cast<int>(x0), top, static_cast<int>(x1) + 1, bottom, gearColour(s.gear));
           const std::string name = gearName(s.gear);
           if (x1 - x0 > Canvas::textWidth(name) + 6)
             canvas_.text(static_cast<int>((x0 + x1) / 2) - Canvas::textWidth(name) / 2, top + 4, name, kInk);
         });
    canvas_.text(kLeft - 8 - Canvas::textWidth("gear"), top + 4, "gear", kInk);
  }

  void brakeBands(const Panel& p) {
    runs([](const DriveSample& a, const DriveSample& b) { return a.braking == b.braking; },
         [&](const DriveSample& s, float x0, float x1) {
           if (s.braking)
             canvas_.fill(static_cast<int>(x0), p.top, static_cast<int>(x1) + 1, p.bottom, kBrake);
         });
  }

  void shifts(int top, int bottom) {
    for (const DriveShift& s : f_.shifts)
      canvas_.line(x(s.time), top, x(s.time), bottom, s.grind ? kGrind : kShift, s.grind ? 2 : 1, 4);
    // The offsets below measure the text before each entry, spaces included, so these strings must
    // match the full one in legendLeft().
    const int legend = legendLeft();
    canvas_.text(legend, 10, "| shift", kShift);
    canvas_.text(legend + Canvas::textWidth("| shift   "), 10, "| shift with grind", kGrind);
    canvas_.text(legend + Canvas::textWidth("| shift   | shift with grind   "), 10, "| stall", kStall);
  }

  static int legendLeft() {
    return kWidth - kRight - Canvas::textWidth("| shift   | shift with grind   | stall");
  }

  // The title, its start cut off ("...scenarios/drive_car1.json") where it
  // would run into the legend.
  static std::string fitted(const std::string& title, int width) {
    if (Canvas::textWidth(title) <= width) return title;
    // Drops one more leading character each time until the rest fits, keeping at least the last
    // one; if even that is too wide, the title is left out.
    for (size_t cut = 1; cut < title.size(); ++cut) {
      const std::string s = "..." + title.substr(cut);
      if (Canvas::textWidth(s) <= width) return s;
    }
    return "";
  }

  // Where the engine stalled: a mark across the crank's panel, labelled.
  void stalls(const Panel& p) {
    for (const DriveStop& st : f_.stops) {
      // A stop with the ignition off is a normal switch-off and gets no mark.
      if (!st.stall) continue;
      const float xx = x(st.time);
      canvas_.line(xx, p.top, xx, p.bottom, kStall, 2);
      canvas_.text(static_cast<int>(xx) + 4, p.top + 24, "stall", kStall);
    }
  }

  void timeAxis(int top) {
    // The duration is not rounded up as the value axes are, so the last label can fall short of
    // the edge: 13 s gives steps of 2, ending at 12.
    const double step = tickStep(duration_, 10);
    for (double t = 0; t <= duration_ + step * 0.01; t += step) {
      const float xx = x(static_cast<float>(t));
      canvas_.line(xx, top, xx, top + 5, kFrame);
      const std::string s = shortNumber(t);
      canvas_.text(static_cast<int>(xx) - Canvas::textWidth(s) / 2, top + 10, s, kInk);
    }
    const std::string label = "game time (s)";
    canvas_.text(kLeft + (kWidth - kLeft - kRight) / 2 - Canvas::textWidth(label) / 2, top + 40, label, kInk);
  }

  const DriveFacts& f_;
  Canvas canvas_;
  float duration_;
};

}  // namespace

Canvas drawDrivePlot(const DriveFacts& facts, const std::string& title, float duration) {
  return Plot(facts, duration).draw(title);
}

}  // namespace cm
