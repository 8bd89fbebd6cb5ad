// A gearbox on free physics bodies, without a car around it: the engine
// control unit and the differential are present but disabled, so a test sets
// the gear and the differential's speed directly.
#pragma once

#include "drivetrain/car1/clutch.h"
#include "drivetrain/car1/differential.h"
#include "drivetrain/car1/ecu.h"
#include "drivetrain/car1/gearmeshscript.h"
#include "support/headless.h"

namespace cm::test {

struct GearboxRig {
  Headless h;
  ecu* unit = nullptr;
  differential* diff = nullptr;
  GEARMESHSCRIPT* box = nullptr;
  clutch* pedal = nullptr;
  Rigidbody* crank = nullptr;
  SceneObject* plate = nullptr;

  explicit GearboxRig(float plateZ = 0.25f) {
    SceneObject& car = h.object("car");
    unit = &car.addComponent<ecu>();
    diff = &car.addComponent<differential>();
    unit->setEnabled(false);
    diff->setEnabled(false);

    box = &h.object("gearbox").addComponent<GEARMESHSCRIPT>();
    box->ECU = *unit;
    box->diffscript = *diff;
    box->downshaft = body("output shaft");
    box->inputshaft = body("input shaft");
    box->uppershaft = body("upper shaft");
    for (int i = 0; i < 5; ++i) box->upgears.push_back(body("gear " + std::to_string(i)));
    box->dogset1 = h.object("dog set 1", {0, 0, 0.1f});
    box->dogset2 = h.object("dog set 2", {0, 0, 0.2f});
    box->dogset3 = h.object("dog set 3", {0, 0, 0.3f});
    box->idealgear = h.object("idler");
    box->transshaft = h.object("transfer shaft");

    crank = &body("crank");
    plate = &h.object("pressure plate", {0, 0, plateZ});
    pedal = &car.addComponent<clutch>();
    pedal->cranck = *crank;
    pedal->presureplate = *plate;
    pedal->gearscript = *box;
  }

  Rigidbody& body(const std::string& name) {
    auto& b = h.add<Rigidbody>(h.object(name), "Rigidbody");
    b.useGravity = false;
    b.angularDrag = 0;
    return b;
  }
};

}  // namespace cm::test
