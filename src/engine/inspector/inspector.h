// The mechanic's inspector: a tap on the 3D view picks the part under it and
// opens its card (title, explanation, live values); a tap on empty space or
// close() shuts it. The card's values are refreshed once per frame. The
// window front end and scripted drives share it, so picking is testable
// without a window.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/inspector/part_spin.h"
#include "engine/inspector/picking.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace cm {

struct PartCard {
  std::string title;
  std::string explanation;
  std::vector<std::string> lines;  // the live values the part asks for, as shown
  float rpm = 0;                   // about the part's own spin, relative to its car
  float torque = 0;                // N·m carried along the power path now
  std::string gear;                // the gears the part belongs to: "3", "1 and 2", "reverse"
  bool engaged = false;            // its gear is in (or, without gears, the clutch is closed)
  bool powered = false;            // on the power path now
};

class Inspector {
 public:
  explicit Inspector(Engine& engine) : engine_(engine) {}

  // A tap at pixel (x, y) of a width × height view of the scene, picking the
  // part nearest it within `radius` pixels (a fingertip's, by default at
  // density 1). Returns whether a part was picked; a tap that finds none
  // closes the card.
  bool tap(float x, float y, int width, int height, float radius = fingerRadius(1));
  void pick(Ref<SceneObject> part);
  void close() { pick({}); }
  // Sends a camera to frame the picked part: the camera the scene is drawn
  // from when it can (a PartFocus), else the scene's camera button (the
  // Button that shows the view) is pressed round the car's camera cycle
  // until such a camera is drawn. Whether one took the part.
  bool focus();
  // The same for any part, picked or not (a tour's step framing its parts).
  bool focusOn(Ref<SceneObject> part);
  // Refreshes the card's live values from the scene; once after every frame.
  void update();

  Ref<SceneObject> picked() const { return picked_; }
  // The open card, or null while none is open (or the part has gone).
  const PartCard* card() const { return picked_ ? &card_ : nullptr; }

  // Whether the power path is lit; the front end draws powerPath(scene).
  bool showPowerPath = false;

  // A card field by name, as telemetry reads it (title, explanation, rpm,
  // torque, gear, engaged, powered); empty while no card is open.
  std::string field(const std::string& name) const;
  static bool isField(const std::string& name);

 private:
  float measuredRpm();

  Engine& engine_;
  Ref<SceneObject> picked_;
  PartCard card_;
  // The part's turn relative to its car, for parts that nothing spins at a
  // known rate (rotors turned frame by frame).
  TurnMeter turnMeter_;
  bool haveLastTurn_ = false;
  long lastFrame_ = -1;
  float lastMeasured_ = 0;
};

}  // namespace cm
