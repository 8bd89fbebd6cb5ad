/*
 * Plays a scenario by frame number in three stages: open the scene, check the steps and columns
 * against it, then run the timeline. What a step or column does lies behind the step table and the
 * telemetry functions; this code keeps the order, the counts and the errors. The stages must run
 * in that order, since checking and playing both need the opened scene, and runScenario does so
 * and stops at the first stage that fails.
 */
#include "engine/scenario/scenario.h"

#include <algorithm>
#include <cstdio>

#include "engine/files/scene_file.h"
#include "engine/inspector/inspector.h"
#include "engine/scenario/scenario_steps.h"
#include "engine/scenario/scenario_telemetry.h"

namespace cm {

namespace {

std::string atText(float at) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(at));
  return buf;
}

std::string csvCell(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char ch : s) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

}  // namespace

bool openScenarioScene(Engine& engine, const Scenario& s, std::string& error) {
  // Settings go in before loading, so the scene can read them as it loads. They stay set even if
  // loading fails.
  for (const auto& [k, v] : s.settings) engine.settings().setInt(k, v);
  if (!loadSceneFile(engine, s.scene, &error)) return false;
  engine.frame(0);
  return true;
}

// Gathers every problem instead of stopping at the first. Each step's kind must be in the step
// table, since the entry found is used without a null test.
std::vector<std::string> checkScenario(Engine& engine, const Scenario& s) {
  std::vector<std::pair<SourcePos, std::string>> found;
  auto refuse = [&](SourcePos pos, const std::string& what) {
    found.emplace_back(pos, placeText(s.file, pos) + ": " + what);
  };
  for (const ScenarioStep& step : s.steps) {
    const std::string where = step.kind + " step at " + atText(step.at) + " s: ";
    // The timeline ends at s.frames, so a later step would never play; one on the last frame still
    // does. Such a step is reported once, without the check of its control.
    if (step.frame > s.frames) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "comes after the end of the drive (%g s)",
                    static_cast<double>(s.duration));
      refuse(step.pos, where + buf);
      continue;
    }
    const std::string why = findStepKind(step.kind)->check(engine, step);
    if (!why.empty()) refuse(step.pos, where + why);
  }
  for (const TelemetryColumn& col : s.columns) {
    const std::string why = checkColumn(engine, col);
    if (!why.empty()) refuse(col.pos, why);
  }
  // In the order of the file, as a reader goes through it.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // Steps and columns were gathered in separate passes, so the positions are compared by line,
    // then column: 12:5, 12:9, 14:3.
    return a.first.line != b.first.line ? a.first.line < b.first.line : a.first.column < b.first.column;
  });
  std::vector<std::string> problems;
  for (auto& [pos, text] : found) problems.push_back(std::move(text));
  return problems;
}

ScenarioResult playScenario(Engine& engine, const Scenario& s, const ScenarioHooks& hooks) {
  ScenarioResult r;
  r.header = telemetryHeader(s);
  const int errorsBefore = engine.log().count(LogLevel::Error);
  Inspector inspector(engine);
  DriveContext drive{engine, inspector};
  // Rows are counted either way but kept only without a hook, so a long drive that streams its
  // rows does not hold them in memory.
  auto takeRow = [&](long frame) {
    std::vector<std::string> row = telemetryRow(drive, s, frame);
    ++r.rowCount;
    if (hooks.onRow)
      hooks.onRow(row);
    else
      r.rows.push_back(std::move(row));
  };
  size_t next = 0;
  std::vector<const ScenarioStep*> played;  // steps whose effect lasts one frame
  for (long f = 0; f <= s.frames; ++f) {
    // Frame 0 is the scene as opened: its steps and row come before any game time passes.
    if (f > 0) {
      engine.frame(s.dt);
      inspector.update();
      // Runs before this frame's own steps play, so an effect meant for one frame has ended before
      // the next step starts its own.
      for (const ScenarioStep* step : played)
        if (auto after = findStepKind(step->kind)->afterFrame) after(engine, *step);
      played.clear();
      r.frames = f;
      if (hooks.afterFrame) hooks.afterFrame(f);
    }
    // The steps due at this frame play before the next one runs; the row
    // taken now shows what they did at once (a label, an open card).
    for (; next < s.steps.size() && s.steps[next].frame <= f; ++next) {
      const ScenarioStep& step = s.steps[next];
      std::string why;
      // play comes first in the condition so that steps still run after a failure; only the first
      // error is kept.
      if (!findStepKind(step.kind)->play(drive, step, why) && r.ok) {
        r.ok = false;
        r.error =
            placeText(s.file, step.pos) + ": " + step.kind + " step at " + atText(step.at) + " s: " + why;
      }
      played.push_back(&step);
    }
    // rowEvery must be at least 1, or the remainder divides by zero. With 30 and 100 frames, rows
    // fall on 0, 30, 60 and 90.
    if (!s.columns.empty() && f % s.rowEvery == 0) takeRow(f);
  }
  r.errorsLogged = engine.log().count(LogLevel::Error) - errorsBefore;
  return r;
}

ScenarioResult runScenario(Engine& engine, const Scenario& s, const ScenarioHooks& hooks) {
  ScenarioResult r;
  if (!openScenarioScene(engine, s, r.error)) {
    r.ok = false;
    return r;
  }
  const std::vector<std::string> problems = checkScenario(engine, s);
  if (!problems.empty()) {
    r.ok = false;
    // Joins the problems one to a line, with no newline at the end.
    for (const std::string& p : problems) r.error += (r.error.empty() ? "" : "\n") + p;
    return r;
  }
  return playScenario(engine, s, hooks);
}

std::string readTelemetry(Engine& engine, const TelemetryColumn& column) {
  Inspector inspector(engine);
  DriveContext drive{engine, inspector};
  return telemetryCell(drive, column);
}

std::string csvLine(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) out += ',';
    out += csvCell(cells[i]);
  }
  return out + '\n';
}

// Writes only the rows kept in the result; after a drive with an onRow hook that is the header
// alone.
std::string telemetryCsv(const ScenarioResult& r) {
  std::string out = csvLine(r.header);
  for (const auto& row : r.rows) out += csvLine(row);
  return out;
}

}  // namespace cm
