// Car 2's engine control unit. It turns the on-screen controls into an
// engine state (off, cranking, running), a gear, a steer angle and a motor
// torque for the wheel drive. The engine is a crankshaft body that is
// torqued only while it is uncoupled from the wheels (neutral, or clutch
// pressed); in gear with the clutch engaged the visible crank is spun from
// the driven wheel's rpm instead. Every frame it feeds the needles, the sound
// board, the exhaust effects, the gearbox display and the wheel drive, and
// poses the radiator fan and the steering linkage.
#pragma once

#include "drivetrain/car2/carcontoller.h"
#include "drivetrain/car2/clutchmove.h"
#include "drivetrain/car2/gearboxscript.h"
#include "feedback/audiosystem.h"
#include "feedback/hudmanager.h"
#include "feedback/particalsystems.h"
#include "platform/component.h"
#include "platform/drive_state.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "rig/SetRotationByRPM.h"

namespace cm {

class ecut2 : public Component, public DriveStateSource {
 public:
  Ref<::cm::audiosystem> audiosystem;
  float topspeed = 0;      // rpm limit scale handed to the wheel drive at start
  float torquemultip = 0;  // motor torque per unit of accelerator, in gear
  Ref<SetRotationByRPM> cranckscript;
  int gear = 1;  // -1 reverse, 0 neutral, 1.. forward
  Ref<PhysicsWheel> leftwheel, rightwheel;
  Ref<PhysicsWheel> outputcollider;  // the driven wheel standing for the gearbox output
  bool clutchingaged = false;        // clutch engaged: engine and gearbox coupled
  Ref<Rigidbody> cranckshaft;
  float accelerator = 0;
  Ref<gearboxscript> gearbox;
  Vec3 gearuptemppos;        // local Euler angles of the upper shaft at start
  Vec3 ideltemppos;          // ... of the idler gear at start
  Vec3 reversetemppos;       // ... of the reverse gear at start
  Array<Vec3> gearstemppos;  // ... of each lay gear at start
  float enginefactor = 0;    // crank torque per unit of accelerator, uncoupled
  Ref<carcontoller> carwheels;
  bool steerleft = false, steerriight = false;
  float steeringangle = 0;  // degrees, -30 to 30
  Ref<clutchmove> clutch;
  Ref<Rigidbody> m_Rigidbody;  // the car body
  Ref<SceneObject> fan;
  Ref<Text> geardisp;
  bool start = false;  // engine running
  bool self = false;   // starter engaged
  bool ignition = false;
  float stardelay = 0;  // game time after which the starter forces the engine to run
  Ref<SceneObject> steering, steering1, steering2;
  float crankspeed = 0;  // engine-sound reading while the engine is off
  float sval = 0;        // smoothed engine reading while a gear drives the wheels
  Ref<particalsystems> particlescript;
  Array<Ref<SceneObject>> cameras;
  int curentcam = 0;
  Ref<hudmanager> hud;

  // Car body speed in miles per hour.
  float CurrentSpeed() const;

  void startengine(bool val);
  void accelorate(float val);
  void brakeson(float val);
  void brakesoff(float val);
  void left(bool val);
  void right(bool val);
  void gearup();
  void geardown();
  void clutchcon(bool val);
  void changecamera();

  void onStart() override;
  void onFrame() override;

  // The inspector's view: gear, clutch, engine and where the throttle goes.
  DriveState driveState() const override;

  static void describe(TypeBuilder<ecut2>& t);

 private:
  void directcon();
  void contowheel();
  // Length of the crank body's angular velocity, rad/s, read afresh.
  float crankOmega() const;
  // The crank body's local Euler z angle, degrees.
  float crankZ() const;
  // Shift sound, and the grind of a shift made with the clutch engaged while running.
  void shifted();
  void writeGearLabel();
};

}  // namespace cm
