// The headless program: a scripted drive with its report, telemetry, plot
// and sound, or a scene run for a number of frames.
#include <cstdio>
#include <memory>
#include <ostream>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "engine/files/scene_file.h"
#include "engine/files/settings_file.h"
#include "engine/output/output_file.h"
#include "engine/output/progress_line.h"
#include "engine/output/terminal_log.h"
#include "engine/program/program.h"
#include "engine/report/drive_plot.h"
#include "engine/report/drive_probe.h"
#include "engine/report/drive_report.h"
#include "engine/scenario/scenario.h"
#include "engine/scenario/scenario_telemetry.h"
#include "engine/tour/tour_run.h"

namespace cm {

namespace {

// "2.4 MB", "4.0 GB", "3.1 TB".
std::string sizeText(uint64_t bytes) {
  // Units are decimal, so a megabyte is 1,000,000 bytes. The unit is picked before rounding:
  // 2,400,000 bytes give "2.4 MB", while 999,999,999 are still below 1e9 and print as "1000.0 MB".
  const double b = static_cast<double>(bytes);
  char buf[32];
  if (b < 1e9)
    std::snprintf(buf, sizeof buf, "%.1f MB", b / 1e6);
  else if (b < 1e12)
    std::snprintf(buf, sizeof buf, "%.1f GB", b / 1e9);
  else
    std::snprintf(buf, sizeof buf, "%.1f TB", b / 1e12);
  return buf;
}

// The files a scripted drive writes, opened before the first frame so that a
// path that cannot be written is refused before any work is done.
struct DriveOutputs {
  OutputFile telemetry, report, plot;
  WavStream sound;

  // Tries each wanted output even after one has failed, so the user sees all the bad paths at
  // once. The result is taken from the whole list, so the caller must pass in an empty one.
  bool open(const ProgramOptions& o, std::vector<std::string>& problems) {
    std::string error;
    auto openOne = [&](OutputFile& f, const std::string& path) {
      // An empty path means the output was not asked for, which is no problem.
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

// Returns 0 only if the drive succeeded and each wanted output was committed. The scene must be
// open before checkScenario, which compares the scenario with what is in the engine.
int runScenarioJob(Engine& engine, const Scenario& scenario, const ProgramOptions& o, TerminalLog& log,
                   std::ostream& out, std::ostream& err) {
  std::string error;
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

  // Attached once the scene is loaded and before the first frame, so that the facts cover the
  // whole drive.
  DriveProbe probe;
  probe.attach(engine);
  const bool recording = !o.wavPath.empty();
  // The recorder hands its samples straight to files.sound, held by reference, so files has to
  // outlive it.
  SoundRecorder recorder([&](const float* s, size_t n) { files.sound.append(s, n); });
  ProgressLine progress(err, ProgressLine::stderrIsTerminal(), scenario.duration);
  ScenarioHooks hooks;
  hooks.afterFrame = [&](long frame) {
    probe.observe(engine);
    if (recording) recorder.captureFrame(engine);
    progress.update(engine.time().time, frame);
  };
  // Rows go to the file as they come, and nowhere without one; text cells
  // longer than the estimate allowed for cut them at the limit.
  bool telemetryCut = false;
  // Keeps the hook callable when no telemetry is wanted.
  hooks.onRow = [&](const std::vector<std::string>&) {};
  if (!o.telemetryPath.empty()) {
    files.telemetry.write(csvLine(telemetryHeader(scenario)));
    hooks.onRow = [&](const std::vector<std::string>& row) {
      const std::string line = csvLine(row);
      // The cut is latched: with 100 bytes left, a row of 120 sets it, and a following row of 80
      // is dropped too. The file is therefore an unbroken run of rows from the start, never one
      // with a gap.
      telemetryCut = telemetryCut || files.telemetry.size() + line.size() > kMaxTelemetryBytes;
      if (!telemetryCut) files.telemetry.write(line);
    };
  }
  const ScenarioResult r = playScenario(engine, scenario, hooks);
  progress.finish();
  log.finish();

  DriveReport report;
  report.scenario = o.scenario;
  report.frames = r.frames;
  // The game time reached, not the scenario's planned duration, so a drive that ends early reports
  // how far it got.
  report.duration = engine.time().time;
  report.errorsLogged = engine.log().count(LogLevel::Error);
  report.ok = r.ok;
  report.error = r.error;
  report.facts = probe.facts();
  // Each wanted output is listed before it is committed, because commit looks its entry up by this
  // first text to mark a failure. The names here and in the commit calls must match.
  if (!o.telemetryPath.empty())
    report.outputs.push_back(
        {"telemetry", o.telemetryPath,
         std::to_string(r.rowCount) + " rows" +
             (telemetryCut ? ", cut at the " + sizeText(kMaxTelemetryBytes) + " limit" : ""),
         ""});
  if (!o.reportPath.empty()) report.outputs.push_back({"report", o.reportPath, "", ""});
  if (!o.plotPath.empty()) report.outputs.push_back({"plot", o.plotPath, "", ""});
  if (recording) {
    char detail[64];
    // Each sample takes 2 bytes and the WAV header 44: 480,000 samples make 960,044 bytes, shown
    // as "1.0 MB".
    std::snprintf(detail, sizeof detail, "%.1f s, %s%s",
                  static_cast<double>(files.sound.samplesWritten()) / AudioMixer::kSampleRate,
                  sizeText(files.sound.samplesWritten() * 2 + 44).c_str(),
                  files.sound.truncated() ? ", cut at the 4 GB limit of the format" : "");
    report.outputs.push_back({"sound", o.wavPath, detail, ""});
  }

  // A failed drive does not return here: its outputs are still committed and its report printed,
  // and only the exit code tells.
  bool ok = r.ok;
  if (!r.ok) err << "carmech: " << r.error << '\n';
  // An output that could not be written says so in the report, in place of its detail.
  auto commit = [&](bool wanted, const char* what, auto&& finish) {
    // An unwanted output never reaches its finish function, so the plot is drawn only when asked
    // for. A failure is noted and the remaining outputs still get their turn.
    if (!wanted || finish(error)) return;
    err << "carmech: " << error << '\n';
    ok = false;
    for (ReportOutput& out : report.outputs) {
      if (out.what != what) continue;
      const std::string named = out.path + ": ";
      // The report already shows the path, so a leading "path: " is dropped: for drive.csv,
      // "drive.csv: disk full" becomes "disk full". An error that starts otherwise is kept whole.
      out.notWritten = error.compare(0, named.size(), named) == 0 ? error.substr(named.size()) : error;
    }
  };
  commit(!o.telemetryPath.empty(), "telemetry", [&](std::string& e) { return files.telemetry.commit(e); });
  commit(!o.plotPath.empty(), "plot", [&](std::string& e) {
    files.plot.write(drawDrivePlot(report.facts, o.scenario, report.duration).png());
    return files.plot.commit(e);
  });
  commit(recording, "sound", [&](std::string& e) { return files.sound.finish(e); });
  // The report goes last because its JSON includes the notWritten texts that the commits above may
  // have set. Its own failure can appear only in the text report below.
  commit(!o.reportPath.empty(), "report", [&](std::string& e) {
    files.report.write(reportJson(report));
    return files.report.commit(e);
  });
  out << reportText(report);
  return ok ? 0 : 1;
}

// Runs exactly o.frames frames of o.dt seconds. The sound file is opened before the scene is
// loaded, so a bad path costs no work.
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
  for (int i = 0; i < o.frames; ++i) {
    engine.frame(o.dt);
    if (!o.wavPath.empty()) recorder.captureFrame(engine);
    progress.update(engine.time().time, i + 1);
  }
  progress.finish();
  log.finish();
  // Without a complete sound file the run counts as failed, and the summary line is not printed.
  if (!o.wavPath.empty() && !sound.finish(error)) {
    err << "carmech: " << error << '\n';
    return 1;
  }
  // Errors logged by the engine are counted in this line but do not change the exit code.
  out << "ran " << o.frames << " frames, " << engine.time().time << " s of game time, "
      << engine.log().count(LogLevel::Error) << " errors\n";
  return 0;
}

// Refusals before any work: outputs that would destroy a file the user has
// (output_plan.h), and telemetry too large to be written.
std::vector<std::string> checkRun(const ProgramOptions& o, const Scenario* scenario) {
  OutputPlan plan = outputPlan(o);
  // The scene's path comes from inside the scenario file, so outputPlan, which sees only the
  // options, cannot add it.
  if (scenario) plan.input("the scenario's scene", scenario->scene);
  std::vector<std::string> problems = plan.problems();
  if (scenario && !o.telemetryPath.empty()) {
    const TelemetrySize size = telemetrySize(*scenario);
    // The size is an estimate made from the scenario alone; the row hook in runScenarioJob
    // enforces the same limit on the bytes really written.
    if (size.bytes > kMaxTelemetryBytes)
      problems.push_back("--telemetry " + o.telemetryPath + ": the drive would write about " +
                         sizeText(size.bytes) + " of telemetry (" + std::to_string(size.rows) + " rows of " +
                         std::to_string(size.columns) + " columns), over the limit of " +
                         sizeText(kMaxTelemetryBytes) + "; take rows less often or drive for less time");
  }
  return problems;
}

}  // namespace

int runHeadless(const ProgramOptions& o, std::ostream& out, std::ostream& err) {
  // The log outlives the engine: the settings, saved again as the engine
  // shuts down, may still write to it.
  TerminalLog log(out, o.verbose);
  // Read before the engine exists, since checkRun needs its scene path and its telemetry size.
  Scenario scenario;
  std::string error;
  if (!o.scenario.empty() && !readScenario(o.scenario, scenario, error)) {
    err << "carmech: " << error << '\n';
    return 1;
  }
  // A null pointer marks a run without a scenario, so that the default-constructed one is not
  // checked as if it were real.
  const std::vector<std::string> problems = checkRun(o, o.scenario.empty() ? nullptr : &scenario);
  if (!problems.empty()) {
    printProblems(err, problems, "nothing was run");
    return 1;
  }
  Engine engine;
  // Set before setUpEngine, so that a scene index that fails to load there is logged to the
  // terminal.
  engine.log().setSink([&](const LogEntry& e) { log.add(e, engine.time().time); });
  setUpEngine(engine, o);
  int code = !o.tour.empty()       ? runTourJob(engine, o.tour, log, out, err)
             : !o.scenario.empty() ? runScenarioJob(engine, scenario, o, log, out, err)
                                   : runSceneJob(engine, o, log, out, err);
  // Saved here rather than at shutdown, so that a failure is shown and counts.
  const bool saved = engine.settings().save();
  // Called here as well because a job may have returned early without it, and saving may have
  // logged more.
  log.finish();
  if (!saved) {
    // Only FileSettings can tell why saving failed; for other settings the cast gives null and a
    // general text is used.
    const auto* file = dynamic_cast<const FileSettings*>(&engine.settings());
    err << "carmech: " << (file ? file->saveError() : "the settings could not be saved") << '\n';
    // A failure code from the job itself is kept.
    if (code == 0) code = 1;
  }
  return code;
}

}  // namespace cm
