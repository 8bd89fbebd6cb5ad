// The headless program: a scripted drive with its report, telemetry, plot
// and sound, or a scene run for a number of frames.
#include <cstdio>
#include <memory>
#include <ostream>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "engine/files/scene_file.h"
#include "engine/output/output_file.h"
#include "engine/output/progress_line.h"
#include "engine/output/terminal_log.h"
#include "engine/program.h"
#include "engine/report/drive_plot.h"
#include "engine/report/drive_probe.h"
#include "engine/report/drive_report.h"
#include "engine/scenario.h"
#include "engine/scenario_telemetry.h"
#include "engine/tour/tour_run.h"

namespace cm {

namespace {

// Counts in decimal megabytes, so 2,500,000 bytes reads "2.5 MB"; dividing by 1048576 would give a
// smaller figure.
std::string megabytes(uint64_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return buf;
}

// The files a scripted drive writes, opened before the first frame so that a
// path that cannot be written is refused before any work is done.
struct DriveOutputs {
  OutputFile telemetry, report, plot;
  WavStream sound;

  // Tries every path even after one fails, so a single run names all the unwritable ones. An empty
  // path means that output was not asked for and is no problem. `error` is overwritten by the next
  // failure, hence the copy into `problems` each time.
  bool open(const ProgramOptions& o, std::vector<std::string>& problems) {
    std::string error;
    auto openOne = [&](OutputFile& f, const std::string& path) {
      if (!path.empty() && !f.open(path, error)) problems.push_back(error);
    };
    openOne(telemetry, o.telemetryPath);
    openOne(report, o.reportPath);
    openOne(plot, o.plotPath);
    if (!o.wavPath.empty() && !sound.open(o.wavPath, AudioMixer::kSampleRate, error))
      problems.push_back(error);
    return problems.empty();
  }
};

void printProblems(std::ostream& err, const std::vector<std::string>& problems, const char* what) {
  for (const std::string& p : problems) err << "carmech: " << p << '\n';
  err << "carmech: " << what << '\n';
}

// Checks come in order of cost: the scenario is read, the outputs opened, the scene opened, then
// the scenario checked against it. Each failure returns 1 before playScenario, so no frame of the
// drive is played and no output is committed.
int runScenarioJob(Engine& engine, const ProgramOptions& o, TerminalLog& log, std::ostream& out,
                   std::ostream& err) {
  Scenario scenario;
  std::string error;
  if (!readScenario(o.scenario, scenario, error)) {
    err << "carmech: " << error << '\n';
    return 1;
  }
  DriveOutputs files;
  std::vector<std::string> problems;
  if (!files.open(o, problems)) {
    printProblems(err, problems, "nothing was run");
    return 1;
  }
  if (!openScenarioScene(engine, scenario, error)) {
    err << "carmech: " << error << '\n';
    return 1;
  }
  problems = checkScenario(engine, scenario);
  if (!problems.empty()) {
    log.finish();
    printProblems(err, problems, "the scenario does not fit its scene; nothing was run");
    return 1;
  }

  DriveProbe probe;
  probe.attach(engine);
  const bool recording = !o.wavPath.empty();
  // Built even when no sound is wanted, which is harmless because captureFrame is called only when
  // `recording` holds. The lambda refers to `files`, so `files` has to outlive the recorder.
  SoundRecorder recorder([&](const float* s, size_t n) { files.sound.append(s, n); });
  ProgressLine progress(err, ProgressLine::stderrIsTerminal(), scenario.duration);
  ScenarioHooks hooks;
  // The hooks hold references to locals of this function, so they may not be kept beyond it.
  hooks.afterFrame = [&](long frame) {
    probe.observe(engine);
    if (recording) recorder.captureFrame(engine);
    progress.update(engine.time().time, frame);
  };
  // The header has to be written before playScenario starts sending rows. Without a telemetry path
  // onRow stays unset.
  if (!o.telemetryPath.empty()) {
    files.telemetry.write(csvLine(telemetryHeader(scenario)));
    hooks.onRow = [&](const std::vector<std::string>& row) { files.telemetry.write(csvLine(row)); };
  }
  const ScenarioResult r = playScenario(engine, scenario, hooks);
  progress.finish();
  log.finish();

  DriveReport report;
  report.scenario = o.scenario;
  report.frames = r.frames;
  report.duration = engine.time().time;
  report.errorsLogged = engine.log().count(LogLevel::Error);
  report.ok = r.ok;
  report.error = r.error;
  report.facts = probe.facts();
  if (!o.telemetryPath.empty())
    report.outputs.push_back({"telemetry", o.telemetryPath, std::to_string(r.rowCount) + " rows"});
  if (!o.reportPath.empty()) report.outputs.push_back({"report", o.reportPath, ""});
  if (!o.plotPath.empty()) report.outputs.push_back({"plot", o.plotPath, ""});
  if (recording) {
    char detail[64];
    // The size is worked out as two bytes for each 16-bit sample plus the 44-byte WAV header:
    // 1,000,000 samples make 2,000,044 bytes, shown as "2.0 MB".
    std::snprintf(detail, sizeof detail, "%.1f s, %s%s",
                  static_cast<double>(files.sound.samplesWritten()) / AudioMixer::kSampleRate,
                  megabytes(files.sound.samplesWritten() * 2 + 44).c_str(),
                  files.sound.truncated() ? ", cut at the 4 GB limit of the format" : "");
    report.outputs.push_back({"sound", o.wavPath, detail});
  }

  // A drive that failed still has its outputs committed, so what was recorded up to the failure
  // can be looked at; only the exit code tells the two apart for a calling script.
  bool ok = r.ok;
  if (!r.ok) err << "carmech: " << r.error << '\n';
  // Finishes one output if it was asked for. A failure is printed and turns the exit code to 1,
  // but the outputs after it are still tried.
  auto commit = [&](bool wanted, auto&& finish) {
    if (wanted && !finish(error)) {
      err << "carmech: " << error << '\n';
      ok = false;
    }
  };
  commit(!o.telemetryPath.empty(), [&](std::string& e) { return files.telemetry.commit(e); });
  // The plot is drawn inside the callback, so a run without a plot path never pays for it.
  commit(!o.plotPath.empty(), [&](std::string& e) {
    files.plot.write(drawDrivePlot(report.facts, o.scenario, report.duration).png());
    return files.plot.commit(e);
  });
  commit(recording, [&](std::string& e) { return files.sound.finish(e); });
  commit(!o.reportPath.empty(), [&](std::string& e) {
    files.report.write(reportJson(report));
    return files.report.commit(e);
  });
  out << reportText(report);
  return ok ? 0 : 1;
}

// Opens the sound file before the scene, so a bad path is refused before anything is loaded.
int runSceneJob(Engine& engine, const ProgramOptions& o, TerminalLog& log, std::ostream& out,
                std::ostream& err) {
  std::string error;
  WavStream sound;
  if (!o.wavPath.empty() && !sound.open(o.wavPath, AudioMixer::kSampleRate, error)) {
    printProblems(err, {error}, "nothing was run");
    return 1;
  }
  if (!openFirstScene(engine, o, error)) {
    err << "carmech: " << error << '\n';
    return 1;
  }
  SoundRecorder recorder([&](const float* s, size_t n) { sound.append(s, n); });
  ProgressLine progress(err, ProgressLine::stderrIsTerminal(), 0);
  // Sound is captured after each frame, and progress gets i + 1, the number of frames done. A
  // count of zero or less runs none and still reaches the summary.
  for (int i = 0; i < o.frames; ++i) {
    engine.frame(o.dt);
    if (!o.wavPath.empty()) recorder.captureFrame(engine);
    progress.update(engine.time().time, i + 1);
  }
  progress.finish();
  log.finish();
  if (!o.wavPath.empty() && !sound.finish(error)) {
    err << "carmech: " << error << '\n';
    return 1;
  }
  // Logged errors are only counted here; they leave the exit code at 0.
  out << "ran " << o.frames << " frames, " << engine.time().time << " s of game time, "
      << engine.log().count(LogLevel::Error) << " errors\n";
  return 0;
}

}  // namespace

int runHeadless(const ProgramOptions& o, std::ostream& out, std::ostream& err) {
  Engine engine;
  TerminalLog log(out, o.verbose);
  // Set before setUpEngine so that messages logged during set-up reach the terminal too. Each
  // entry is stamped with the game time at which it arrives.
  engine.log().setSink([&](const LogEntry& e) { log.add(e, engine.time().time); });
  setUpEngine(engine, o);
  // A tour wins over a scenario, and a scenario over a plain scene run, when several are given.
  const int code = !o.tour.empty()      ? runTourJob(engine, o.tour, log, out, err)
                   : !o.scenario.empty() ? runScenarioJob(engine, o, log, out, err)
                                         : runSceneJob(engine, o, log, out, err);
  // Covers the early returns that skip it, such as an unreadable scenario; after a full run this
  // is a second call.
  log.finish();
  return code;
}

}  // namespace cm
