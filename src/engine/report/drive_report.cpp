/*
 * Renders the facts of a finished drive twice, as an aligned text table and as a JSON document.
 * Both walk the same DriveReport without changing it and treat a negative time as an event that
 * never happened. The text side builds its lines through format and puts a single line in place of
 * the car's when there is no car; the JSON side writes the same keys whatever the drive did,
 * except for not_written.
 */
#include "engine/report/drive_report.h"

#include <cstdarg>
#include <cstdio>

#include "engine/files/json.h"
#include "engine/report/units.h"
#include "platform/value.h"

namespace cm {

namespace {

// vsnprintf stops at the buffer's size and still ends the text with a null, so a result longer
// than 255 characters comes back cut.
std::string format(const char* fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

std::string row(const char* name, const std::string& value) {
  return format("  %-15s %s\n", name, value.c_str());
}

std::string engineStart(const DriveFacts& f) {
  if (f.runningAt < 0)
    return f.crankingAt < 0 ? "never started" : format("cranked from %.2f s, never ran", f.crankingAt);
  if (f.crankingAt < 0 || f.crankingAt > f.runningAt) return format("running at %.2f s", f.runningAt);
  return format("cranked from %.2f s, running at %.2f s (%.2f s)", f.crankingAt, f.runningAt,
                f.runningAt - f.crankingAt);
}

// Stalls as they read best: close ones (a car juddering as it pulls away)
// as one run, "3.55 to 4.15 s (13 times)".
std::string stops(const DriveFacts& f) {
  // The gap is measured between neighbours, not from the first stall, so a run may last far longer
  // than this. A gap of exactly 0.5 s starts a new run.
  constexpr float kSameRun = 0.5f;  // s between stalls of one run
  std::vector<float> t;
  for (const DriveStop& st : f.stops)
    if (st.stall) t.push_back(st.time);
  std::string s = std::to_string(t.size());
  const char* sep = ": ";
  // Each pass takes one run, from i to j, and needs the times in ascending order. Stalls at 1.00,
  // 3.55, 3.85 and 4.15 have gaps of 2.55, 0.30 and 0.30, giving "4: 1.00 s, 3.55 to 4.15 s (3
  // times)".
  for (size_t i = 0; i < t.size();) {
    size_t j = i;
    while (j + 1 < t.size() && t[j + 1] - t[j] < kSameRun) ++j;
    s +=
        sep + (j == i ? format("%.2f s", t[i]) : format("%.2f to %.2f s (%zu times)", t[i], t[j], j - i + 1));
    sep = ", ";
    i = j + 1;
  }
  // Stops without the stall flag are the remainder: 5 stops with 4 stalls add "; switched off 1
  // time".
  const int off = static_cast<int>(f.stops.size() - t.size());
  if (off) s += format("; switched off %d time%s", off, off == 1 ? "" : "s");
  return s;
}

Value num(double d) {
  return Value::number(d);
}

}  // namespace

std::string reportText(const DriveReport& r) {
  const DriveFacts& f = r.facts;
  std::string s =
      format("drive report: %s, %.2f s in %ld frames\n", r.scenario.c_str(), r.duration, r.frames);
  if (f.car.empty()) {
    s += row("car", "none in the scene");
  } else {
    s += row("car", f.car);
    s += row("engine start", engineStart(f));
    if (f.shifts.empty()) s += row("shifts", "none");
    for (const DriveShift& sh : f.shifts)
      s += row("shift", format("at %.2f s  %s -> %s%s", sh.time, gearName(sh.from).c_str(),
                               gearName(sh.to).c_str(), sh.grind ? "  grind" : ""));
    s +=
        row("settled", f.settledAt < 0 ? "never: no speeds measured"
                                       : format("at %.2f s; top speeds and distance from then", f.settledAt));
    // The widths match the rows below: 9 for the time with its unit, 11 for the speed in m/s, and
    // 38 for km/h, mph and rad/s together (12 + 10 + 16), so "top crank" ends above rad/s.
    s += format("  %-15s %9s %11s%38s\n", "gear", "time", "top speed", "top crank");
    for (const GearFacts& g : f.gears)
      s += format("  %-15s %7.2f s %7.2f m/s %6.1f km/h %5.1f mph %9.1f rad/s %5.0f rpm\n",
                  gearName(g.gear).c_str(), g.seconds, g.topSpeed, g.topSpeed * kKmhPerMetrePerSecond,
                  g.topSpeed * kMphPerMetrePerSecond, g.topCrank, g.topCrank * kRpmPerRadPerSecond);
    s += row("stalls", stops(f));
    s += row("distance", format("%.1f m", f.distance));
    s += row("braking", format("%.2f s", f.braking));
    s += row("backfires", std::to_string(f.backfires));
  }
  s += row("errors logged", std::to_string(r.errorsLogged));
  if (!r.ok) s += row("failed", r.error);
  for (const ReportOutput& o : r.outputs) {
    // A reason for not writing takes the place of the detail; with neither, the path stands
    // without brackets.
    const std::string detail = o.notWritten.empty() ? o.detail : "not written: " + o.notWritten;
    s += row(o.what.c_str(), o.path + (detail.empty() ? "" : " (" + detail + ")"));
  }
  return s;
}

std::string reportJson(const DriveReport& r) {
  const DriveFacts& f = r.facts;
  Value doc = Value::object();
  doc.set("scenario", Value::string(r.scenario));
  doc.set("frames", num(static_cast<double>(r.frames)));
  doc.set("duration_s", num(r.duration));
  doc.set("car", Value::string(f.car));
  // A default Value stands in for a time that never came, so that a script does not take the
  // negative marker for a real time.
  doc.set("settled_s", f.settledAt < 0 ? Value() : num(f.settledAt));
  Value engine = Value::object();
  engine.set("cranking_s", f.crankingAt < 0 ? Value() : num(f.crankingAt));
  engine.set("running_s", f.runningAt < 0 ? Value() : num(f.runningAt));
  // Same conditions as in engineStart: without them the difference would be negative or built on a
  // marker.
  engine.set("time_to_start_s", f.runningAt < 0 || f.crankingAt < 0 || f.crankingAt > f.runningAt
                                    ? Value()
                                    : num(f.runningAt - f.crankingAt));
  doc.set("engine", std::move(engine));
  Value shifts = Value::array();
  for (const DriveShift& sh : f.shifts) {
    Value v = Value::object();
    v.set("time_s", num(sh.time));
    v.set("from", num(sh.from));
    v.set("to", num(sh.to));
    v.set("grind", Value::boolean(sh.grind));
    shifts.push(std::move(v));
  }
  doc.set("shifts", std::move(shifts));
  Value gears = Value::array();
  for (const GearFacts& g : f.gears) {
    Value v = Value::object();
    v.set("gear", num(g.gear));
    v.set("label", Value::string(gearName(g.gear)));
    v.set("time_s", num(g.seconds));
    v.set("top_speed_mps", num(g.topSpeed));
    v.set("top_speed_kmh", num(g.topSpeed * kKmhPerMetrePerSecond));
    v.set("top_speed_mph", num(g.topSpeed * kMphPerMetrePerSecond));
    v.set("top_crank_radps", num(g.topCrank));
    v.set("top_crank_rpm", num(g.topCrank * kRpmPerRadPerSecond));
    gears.push(std::move(v));
  }
  doc.set("gears", std::move(gears));
  Value stalls = Value::array(), offs = Value::array();
  for (const DriveStop& st : f.stops) (st.stall ? stalls : offs).push(num(st.time));
  doc.set("stalls_s", std::move(stalls));
  doc.set("switched_off_s", std::move(offs));
  doc.set("distance_m", num(f.distance));
  doc.set("braking_s", num(f.braking));
  doc.set("backfires", num(f.backfires));
  doc.set("errors_logged", num(r.errorsLogged));
  doc.set("ok", Value::boolean(r.ok));
  doc.set("error", Value::string(r.error));
  // The files written, by kind; those that could not be, with the reason.
  Value outputs = Value::object(), notWritten = Value::object();
  for (const ReportOutput& o : r.outputs) {
    if (o.notWritten.empty())
      outputs.set(o.what, Value::string(o.path));
    else
      notWritten.set(o.what, Value::string(o.notWritten));
  }
  doc.set("outputs", std::move(outputs));
  // Left out when every file was written, so the key's presence alone tells a script that
  // something is missing.
  if (!notWritten.members().empty()) doc.set("not_written", std::move(notWritten));
  return writeJson(doc);
}

}  // namespace cm
