/*
 * At the start the code creates the car picked by the stored setting and keeps references to it,
 * which Reset and home rely on. home starts the background load and sets loading; from then on
 * onFrame turns the needle by the load's progress and logs it.
 */
#include "app/levlemanager.h"

#include <sstream>

#include "platform/log.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace cm {

void levlemanager::describe(TypeBuilder<levlemanager>& t) {
  t.field("cars", &levlemanager::cars);
  t.field("spawnpoint", &levlemanager::spawnpoint);
  t.field("mainmenueobjects", &levlemanager::mainmenueobjects);
  t.field("loadingobjects", &levlemanager::loadingobjects);
  t.field("niddel", &levlemanager::niddel);
  t.op("Reset", &levlemanager::Reset);
  t.op("home", &levlemanager::home);
}
CM_REGISTER_COMPONENT(levlemanager)

void levlemanager::onStart() {
  spawnedcar.setFieldName("spawnedcar");
  carmanager.setFieldName("carmanager");
  const int index = world().settings().getInt("selectedcar", 0);
  const Prefab& car = cars[index];
  spawnedcar = world().instantiate(car, spawnpoint->position(), spawnpoint->rotation());
  carmanager = spawnedcar->getComponent<cm::carmanager>();
  carmanager->disables->setActive(true);
  mainmenueobjects = carmanager->disables;
}

void levlemanager::Reset() {
  Node& car = spawnedcar->node();
  const Vec3 p = car.position();
  // Lifts the car by 5 where it stands; the identity rotation also drops its heading.
  car.setPosition({p.x, p.y + 5.0f, p.z});
  car.setRotation(Quat::identity());
}

void levlemanager::home() {
  loadingOperation = world().sceneLoading().loadSceneAsync(0);
  loadingobjects->setActive(true);
  mainmenueobjects->setActive(false);
  loading = true;
}

void levlemanager::onFrame() {
  // loadingOperation is assigned in home, so it must not be read before loading is true.
  if (!loading) return;
  const float progress = loadingOperation->progress;
  // Progress 0.5 puts the needle at -125 about z.
  niddel->node().setEulerAngles({0, 0, -250.0f * progress});
  std::ostringstream line;
  line << progress;
  log().log(line.str());
}

}  // namespace cm
