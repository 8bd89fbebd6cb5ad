// Conversions between the platform's math types and Bullet's.
#pragma once

#include <LinearMath/btTransform.h>

#include "platform/math.h"

namespace cm {

inline btVector3 toBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 toVec3(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(Vec3 p, const Quat& q) {
  return btTransform(toBt(q), toBt(p));
}

}  // namespace cm
