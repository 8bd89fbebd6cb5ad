/*
 * Turns the state of one picked part into a card. Each change of selection, closing included, goes
 * through pick(), which resets the card and the turn meter and then runs update(); later update()
 * calls rebuild the card from the part's PartInfo, spin and drive state. field() reads what the
 * last update() left. focusOn() works apart from the card, on the scene's cameras.
 */
#include "engine/inspector/inspector.h"

#include <cmath>
#include <cstdio>

#include "engine/inspector/part_spin.h"
#include "engine/inspector/picking.h"
#include "engine/inspector/power_path.h"
#include "platform/drive_state.h"
#include "platform/part_info.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace cm {
namespace {

const char* const kFields[] = {"title", "explanation", "rpm", "torque", "gear", "engaged", "powered"};

std::string gearText(const std::vector<int>& gears) {
  std::string out;
  for (size_t i = 0; i < gears.size(); ++i) {
    // The last separator is " and ": {1, 2, 3} gives "1, 2 and 3", {-1} gives "reverse", and an
    // empty list gives an empty string.
    if (i) out += i + 1 == gears.size() ? " and " : ", ";
    out += gears[i] < 0 ? "reverse" : std::to_string(gears[i]);
  }
  return out;
}

std::string whole(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
  return std::string(buf) == "-0" ? "0" : buf;
}

std::string line(PartInfo::LiveValue v, const PartCard& card, const std::vector<int>& gears) {
  switch (v) {
    case PartInfo::LiveValue::Rpm: return "Speed: " + whole(card.rpm) + " rpm";
    case PartInfo::LiveValue::Torque: return "Torque: " + whole(card.torque) + " N m";
    case PartInfo::LiveValue::Gear: return (gears.size() > 1 ? "Gears: " : "Gear: ") + card.gear;
    case PartInfo::LiveValue::Engaged: return std::string("Engaged: ") + (card.engaged ? "yes" : "no");
  }
  return "";
}

}  // namespace

bool Inspector::tap(float x, float y, int width, int height, float radius) {
  const Scene& scene = engine_.scene();
  pick(pickNear(scene, viewOf(scene), x, y, width, height, radius));
  return static_cast<bool>(picked_);
}

void Inspector::pick(Ref<SceneObject> part) {
  picked_ = part;
  // Without this, measuredRpm() could answer for the new part with the rate cached for the
  // previous one in the same frame.
  haveLastTurn_ = false;
  turnMeter_.reset();
  card_ = PartCard{};
  update();
}

bool Inspector::focus() {
  return focusOn(picked_);
}

bool Inspector::focusOn(Ref<SceneObject> part) {
  if (!part) return false;
  const Scene& scene = engine_.scene();
  auto drawnFocus = [&]() -> PartFocus* {
    const Camera* cam = activeCamera(scene);
    return cam ? cam->object().findComponent<PartFocus>() : nullptr;
  };
  Button* cycle = nullptr;
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* b = o->findComponent<Button>(); b && b->enabled() && b->showsView) cycle = cycle ? cycle : b;
  // Round the cycle once at most: a car without a focusing camera keeps its view.
  const Camera* start = activeCamera(scene);
  // The drawn camera is looked up afresh after each press. The search ends at a PartFocus, back at
  // the starting camera, or after sixteen presses, which bounds it when the start never comes
  // round again.
  for (int presses = 0; !drawnFocus() && cycle && presses < 16; ++presses) {
    cycle->press();
    if (activeCamera(scene) == start) break;
  }
  PartFocus* camera = drawnFocus();
  if (!camera) return false;
  camera->Focus(part);
  return true;
}

float Inspector::measuredRpm() {
  // A second reading in the same frame would find no turn since the first and give 0 rpm, so the
  // frame's value is kept and returned again.
  if (haveLastTurn_ && engine_.time().frameCount == lastFrame_) return lastMeasured_;
  lastFrame_ = engine_.time().frameCount;
  haveLastTurn_ = true;
  // One frame's turn, read against the frame's game time.
  return lastMeasured_ = turnMeter_.read(picked_->node(), engine_.time().deltaTime);
}

void Inspector::update() {
  if (!picked_) return;
  const PartInfo* info = picked_->findComponent<PartInfo>();
  // close() comes back here through pick() with nothing picked, so the nested call returns at the
  // first check.
  if (!info) return close();
  PartCard c;
  c.title = info->title;
  c.explanation = info->explanation;
  c.gear = gearText(info->gears);
  // Read even when knownRpm() has an answer: the meter divides by a single frame's time, so a turn
  // built up over skipped frames would show as too high a speed.
  const float measured = measuredRpm();
  c.rpm = knownRpm(picked_->node()).value_or(measured);
  if (const std::optional<DriveState> drive = driveStateOf(*picked_)) {
    c.powered = carriesTorque(*info, *drive);
    c.engaged = info->gears.empty() ? drive->clutchClosed : belongsToGear(*info, drive->gear);
    // With the clutch open or gear 0, a powered part shows the crank's torque instead of the
    // wheels'; an unpowered one keeps 0.
    const bool coupled = drive->clutchClosed && drive->gear != 0;
    if (c.powered) c.torque = coupled ? drive->wheelTorque : drive->crankTorque;
  }
  for (PartInfo::LiveValue v : info->values) c.lines.push_back(line(v, c, info->gears));
  card_ = std::move(c);
}

bool Inspector::isField(const std::string& name) {
  for (const char* f : kFields)
    if (name == f) return true;
  return false;
}

std::string Inspector::field(const std::string& name) const {
  const PartCard* c = card();
  if (!c) return "";
  char buf[32];
  auto number = [&](float v) {
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return std::string(buf);
  };
  if (name == "title") return c->title;
  if (name == "explanation") return c->explanation;
  if (name == "rpm") return number(c->rpm);
  if (name == "torque") return number(c->torque);
  if (name == "gear") return c->gear;
  if (name == "engaged") return c->engaged ? "true" : "false";
  if (name == "powered") return c->powered ? "true" : "false";
  return "";
}

}  // namespace cm
