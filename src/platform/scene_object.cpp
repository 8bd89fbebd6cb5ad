/*
 * Keeps each object's cached active state in step with its own flag and its ancestors, and tells
 * the world which components are affected. setActive and onHierarchyChanged both end in
 * refreshActive, which works down the subtree from the object it is called on. Structural changes
 * also raise one counter, so that results derived from a hierarchy can be recognised as stale.
 */
#include "platform/scene_object.h"

#include "platform/structure_stamp.h"
#include "platform/world.h"

namespace cm {

namespace {
std::uint64_t stamp = 0;
}  // namespace

std::uint64_t structureStamp() { return stamp; }
void structureChanged() { ++stamp; }

Node& Component::node() const { return object_->node(); }
World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  structureChanged();
  // A component not yet added to an object has no world to tell, so only its flag and the stamp
  // change.
  if (object_) object_->world().activeStateChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && alive();
}

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() { node_.detachAll(); }

Component& SceneObject::addComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // Set before componentAdded, because node() and world() reach through this pointer.
  c->object_ = this;
  structureChanged();
  components_.push_back(std::move(c));
  world_->componentAdded(ref);
  return ref;
}

void SceneObject::setActive(bool on) {
  if (on == activeSelf_) return;
  activeSelf_ = on;
  refreshActive(true);
}

void SceneObject::onHierarchyChanged() {
  structureChanged();
  refreshActive(true);
}

void SceneObject::refreshActive(bool notify) {
  Node* p = node_.parent();
  // Reads the parent's cached flag, so a parent must be refreshed before its children.
  bool now = activeSelf_ && (p == nullptr || p->object().activeInHierarchy());
  bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  if (changed) structureChanged();
  // Goes by index because a hook may add components, and a growing vector would invalidate
  // iterators.
  if (changed && notify)
    for (size_t i = 0; i < components_.size(); ++i) world_->activeStateChanged(*components_[i]);
  // A copy: enable and disable hooks below may re-parent the children.
  const std::vector<Node*> children = node_.children();
  for (Node* ch : children) ch->object().refreshActive(notify);
}

void SceneObject::markDestroyed() {
  structureChanged();
  for (auto& c : components_) LifecycleAccess::kill(*c);
  endLife();
}

}  // namespace cm

#include "platform/reflect.h"
#include "platform/time.h"

namespace cm {

const Time& Component::time() const { return world().time(); }
Log& Component::log() const { return world().log(); }

std::string Component::typeName() const {
  if (type_) return type_->name;
  return demangledTypeName(typeid(*this));
}

}  // namespace cm

#include "platform/physics.h"

namespace cm {
const std::string& Collider::colliderTag() const { return object().tag(); }
}  // namespace cm
