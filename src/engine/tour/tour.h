// Guided tours: a titled list of steps that explain the mechanism while it
// works. Each step may frame parts with the mechanic's camera, set slow
// motion, light parts or the power path and show a caption; then the tour
// does an action itself ("do") or asks the player for one ("ask", with a
// prompt such as "Press the clutch"), and waits until a condition on the
// car holds before it goes on.
//
//   {
//     "title": "Starting the engine",
//     "scene": "../scenes/level.json", "settings": {"selectedcar": 0},
//     "steps": [
//       {"caption": "The starter turns the crank.", "frame": ["crank"], "timeScale": 0.25,
//        "ask": {"press": "Start"}, "prompt": "Hold Start",
//        "until": {"engineRunning": true}, "within": 5},
//       {"caption": "...", "do": {"release": "Start"}, "until": {"time": 2}}
//     ]
//   }
//
// Actions are the scenario steps' kinds without "at" (press, release, click,
// slide, key, axis, pick); "do" and "ask" take one action or a list of them.
// The conditions are one table (tour_conditions.h). "within" is the game
// time a headless run allows the condition; a player is never hurried.
#pragma once

#include <string>
#include <vector>

#include "engine/scenario/scenario.h"

namespace cm {

struct TourCondition {
  std::string kind;  // a row of tourConditions()
  float value = 0;   // the threshold, gear or seconds; 0 or 1 for yes/no conditions
  SourcePos pos;
};

struct TourStep {
  std::string caption;             // one to three sentences
  std::vector<std::string> frame;  // parts (object names) the mechanic's camera frames
  std::vector<std::string> light;  // parts lit while the step shows
  int powerPath = -1;              // -1 leaves the power path as it is, else off (0) or on (1)
  float timeScale = 0;             // 0 leaves the time scale as it is
  std::vector<ScenarioStep> actions;
  bool playerActs = false;  // "ask": the player does the actions (headless: the tour does)
  std::string prompt;       // what the player is asked to do
  TourCondition until;      // empty kind: the step waits for the player's Next only
  float within = 30;        // s of game time a headless run allows
  SourcePos pos;
};

struct Tour {
  std::string file;
  std::string title;
  std::string scene;  // resolved path
  std::vector<std::pair<std::string, int>> settings;
  float dt = 1.0f / 60.0f;  // headless frame duration
  std::vector<TourStep> steps;
};

// Reads a tour file; false with "file:line:col: what" in `error`.
bool readTour(const std::string& path, Tour& out, std::string& error);

// Checks the tour against its opened scene: parts, controls, keys and axes
// exist. Each problem reads "file:line:col: what".
std::vector<std::string> checkTour(Engine& engine, const Tour& tour);

// The tour as a scenario without steps (its scene and settings), for
// openScenarioScene.
Scenario tourScene(const Tour& tour);

// "step 2 of 5 (The clutch)" for messages.
std::string stepName(const Tour& tour, size_t index);

}  // namespace cm
