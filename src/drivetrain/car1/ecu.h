// Car 1's engine control unit: the one component that turns the player's
// controls into physics. It cranks and starts the engine, keeps it running
// or lets it stall on the crank body's speed, puts the throttle on the crank
// (neutral or clutch open) or on the rear wheels (in gear, clutch closed),
// limits wheel speed per gear with brake torque, brakes and steers, and
// feeds the needles, sounds and exhaust effects. It also keeps the wheel
// models, brake pads, engine parts and steering wheel in step, writes the
// gear label and cycles the cameras.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/drive_state.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace cm {

class clutch;
class hudmanager;
class audiosystem;
class particalsystems;

class ecu : public Component, public DriveStateSource {
 public:
  // Scene data. Wheels 0 and 1 are the steered front wheels, 2 and 3 the
  // driven rear wheels; wheelsmesh, engparts and pads follow that order.
  Array<Ref<PhysicsWheel>> wheels;
  Array<Ref<SceneObject>> wheelsmesh;
  float steeringangle = 0;  // degrees, -35 to 35
  Ref<SceneObject> steering;
  Ref<Rigidbody> m_Rigidbody;  // the car body
  Array<Ref<SceneObject>> cameras;
  float topspeed = 0;  // the limit in gear g is topspeed x g x 0.25 wheel rpm
  int gear = 0;        // -1 reverse, 0 neutral, 1 to 4
  Ref<Rigidbody> cranck;
  Ref<cm::clutch> clutch;
  bool start = false;  // the engine is running
  bool self = false;   // the starter is cranking
  float acceleratevalue = 50;
  Ref<particalsystems> particlescript;
  Array<Ref<SceneObject>> engparts;  // four parts joined to the crank
  Array<Vec3> engpartpos;            // their local positions, captured at start
  Ref<Text> geardisp;
  Array<Ref<Node>> pads;
  float crankspeed = 0;  // rad/s, measured at the start of the current physics step
  Ref<cm::audiosystem> audiosystem;
  Ref<hudmanager> hud;

  // The car body's speed in miles per hour.
  float CurrentSpeed() const;

  // Controls.
  void accelerator(float val);
  void brakes(bool val);
  void left(bool val);
  void right(bool val);
  void startengine(bool val);
  void gearup();
  void geardown();
  void changecamera();

  void onStart() override;
  void onPhysicsStep() override;

  // State the controls set, for readers outside the unit.
  bool steeringLeft() const { return steerleft; }
  bool steeringRight() const { return steerriight; }
  bool braking() const { return brake; }
  bool ignitionOn() const { return ignition; }
  int currentCamera() const { return curentcam; }
  float starterDelay() const { return stardelay; }

  // "N", "D{gear}" or "R{gear}" (the signed gear: reverse reads "R-1").
  static std::string gearLabel(int gear);
  // Below this crank speed (rad/s) the engine stalls.
  static constexpr float kStallSpeed = 6;
  static constexpr float kBackfireSpeed = 110;
  static constexpr float kMaxSteer = 35;  // degrees

  // The inspector's view: gear, clutch, engine and where the throttle goes.
  DriveState driveState() const override;

  static void describe(TypeBuilder<ecu>& t);

 private:
  void conenginedirect();
  void playGearChange();
  void showOilLight(bool on);
  void runOrStall();
  void steer(float dt);
  void updateWheel(int i, float dt);
  void driveWheel(int i);
  void brakeWheel(int i, float dt);
  float gearLimitRpm() const { return topspeed * static_cast<float>(gear) * 0.25f; }

  bool steerleft = false;
  bool steerriight = false;
  bool brake = false;
  int curentcam = 0;
  bool ignition = false;
  float stardelay = 0;  // game time after which the cranking starter makes the engine catch
};

}  // namespace cm
