// Plays a shipped scenario on the headless engine with the drive probe
// attached, as the program's main job does, for tests that check its report.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/program/program.h"
#include "engine/report/drive_probe.h"
#include "engine/scenario/scenario.h"
#include "support/headless.h"

namespace cm::test {

struct ScenarioDrive {
  Headless h;
  Scenario scenario;
  ScenarioResult result;
  DriveFacts facts;
  std::string problems;

  // Runs content/scenarios/<name>; `problems` holds why it could not start.
  explicit ScenarioDrive(const std::string& name) {
    ProgramOptions options;
    options.settingsPath =
        (std::filesystem::temp_directory_path() / ("carmech-drive-settings-" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove(options.settingsPath);
    setUpEngine(h.engine, options);
    std::string error;
    if (!readScenario(contentDirectory() + "/scenarios/" + name, scenario, error) ||
        !openScenarioScene(h.engine, scenario, error)) {
      problems = error;
      return;
    }
    for (const std::string& p : checkScenario(h.engine, scenario)) problems += p + "\n";
    if (!problems.empty()) return;
    DriveProbe probe;
    probe.attach(h.engine);
    ScenarioHooks hooks;
    hooks.afterFrame = [&](long) { probe.observe(h.engine); };
    result = playScenario(h.engine, scenario, hooks);
    facts = probe.facts();
    std::filesystem::remove(options.settingsPath);
  }

  // Column index by name, -1 when absent.
  int column(const std::string& name) const {
    for (size_t i = 0; i < result.header.size(); ++i)
      if (result.header[i] == name) return static_cast<int>(i);
    return -1;
  }
  const GearFacts* gear(int g) const {
    for (const GearFacts& f : facts.gears)
      if (f.gear == g) return &f;
    return nullptr;
  }
};

}  // namespace cm::test
