#include "engine/physics/wheel_solver.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_impl.h"
#include "engine/physics/wheel_impl.h"

namespace cm {

namespace {

// Friction curve value at |slip|: zero tangent at both knots (smoothstep), flat beyond.
float curveValue(const FrictionCurve& c, float slip) {
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float s = std::fabs(slip);
  float v;
  if (c.extremumSlip <= 0 || s >= c.asymptoteSlip) {
    v = s >= c.asymptoteSlip ? c.asymptoteValue : c.extremumValue;
  } else if (s <= c.extremumSlip) {
    v = c.extremumValue * smooth(s / c.extremumSlip);
  } else {
    float t = (s - c.extremumSlip) / std::max(c.asymptoteSlip - c.extremumSlip, 1e-6f);
    v = c.extremumValue + (c.asymptoteValue - c.extremumValue) * smooth(t);
  }
  return std::max(v * c.stiffness, 0.0f);
}

// The grip available to the velocity constraint: the peak while the tyre holds,
// the curve's value once it slides.
float gripCap(const FrictionCurve& c, float lastSlip) {
  if (std::fabs(lastSlip) <= c.extremumSlip) return std::max(c.extremumValue * c.stiffness, 0.0f);
  return curveValue(c, lastSlip);
}

// One direction of the body's motion at the contact point: the velocity along
// `dir` is dir·v + ang·ω, and an impulse λ along it changes v by dir·λ/m and
// ω by angInv·λ.
struct Row {
  btVector3 dir, ang, angInv;
  float inv = 0;     // inverse effective mass along dir
  float ground = 0;  // the ground's own velocity along dir
  void set(const btVector3& d, const btVector3& rel, const btVector3& groundVel, float invM,
           const btMatrix3x3& invI) {
    dir = d;
    ang = rel.cross(d);
    angInv = invI * ang;
    inv = invM + ang.dot(angInv);
    ground = groundVel.dot(d);
  }
  float velocity(const btVector3& v, const btVector3& w) const { return dir.dot(v) + ang.dot(w) - ground; }
  void apply(btVector3& v, btVector3& w, float invM, float impulse) const {
    v += dir * (impulse * invM);
    w += angInv * impulse;
  }
};

// Room for one entry per wheel, on the stack for up to eight.
template <class T>
class PerWheel {
 public:
  explicit PerWheel(size_t n) {
    if (n > small_.size()) large_.resize(n);
  }
  T* data() { return large_.empty() ? small_.data() : large_.data(); }
  T& operator[](size_t i) { return data()[i]; }

 private:
  std::array<T, 8> small_{};
  std::vector<T> large_;
};

struct Contact {
  WheelImpl* w;
  btVector3 rel;     // application point from the centre of mass
  Row n, fwd, side;  // ground normal, rolling and sideways directions on the ground
  RigidbodyImpl* groundBody = nullptr;
  float softMass = 0, softBias = 0, gamma = 0;
  float stopBias = 0;
  bool stop = false;
  float lamN = 0, lamStop = 0, lamF = 0, lamS = 0, lamB = 0;
  float muF, muS;
  float invI, R, brakeMax;
};

}  // namespace

int solveWheels(const PhysicsWorld& world, RigidbodyImpl& car, const std::vector<WheelImpl*>& wheels, float h,
                int iterations, float tolerance) {
  btRigidBody& rb = *car.body;
  btVector3 v = rb.getLinearVelocity();
  btVector3 w = rb.getAngularVelocity();
  const float invM = rb.getInvMass();
  const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
  const btVector3 com = rb.getWorldTransform().getOrigin();
  const btTransform carNode = car.nodePose();

  // Each wheel's ray, from the top of its strut down over travel and radius;
  // one broadphase query serves all of them.
  const size_t n = wheels.size();
  PerWheel<Contact> contacts(n);
  PerWheel<btMatrix3x3> basis(n);
  PerWheel<btVector3> from(n), to(n);
  PerWheel<RayHit> hits(n);
  for (size_t i = 0; i < n; ++i) {
    const WheelImpl* wh = wheels[i];
    const float R = std::max(wh->radius, 1e-3f);
    const float s = std::max(wh->suspensionDistance, 0.0f);
    const btTransform mount = carNode * wh->mountInBody;
    basis[i] = mount.getBasis();
    from[i] = mount * toBt(wh->center);
    to[i] = from[i] - basis[i].getColumn(1) * (s + R);
  }
  world.raycasts(from.data(), to.data(), static_cast<int>(n), car.assembly, hits.data());
  int count = 0;

  for (size_t i = 0; i < n; ++i) {
    WheelImpl* wh = wheels[i];
    const float R = std::max(wh->radius, 1e-3f);
    const float s = std::max(wh->suspensionDistance, 0.0f);
    const float I = std::max(wh->inertia(), 1e-4f);
    const btMatrix3x3& B = basis[i];
    const btVector3 up = B.getColumn(1);
    const btVector3 fwd0 = B.getColumn(2);
    // Steer turns forward about up towards right (right = up × forward).
    const float steer = wh->steerAngle * kDeg2Rad;
    const btVector3 fwd = fwd0 * std::cos(steer) + B.getColumn(0) * std::sin(steer);

    wh->omega += wh->motorTorque * h / I;
    const float brakeMax = std::max(wh->brakeTorque, 0.0f) * h;

    const RayHit& ray = hits[i];
    if (!ray.object) {
      // In the air: the wheel spins under its torques alone; the brake stops it but never reverses it.
      const float dw = brakeMax / I;
      wh->omega = std::fabs(wh->omega) <= dw ? 0.0f : wh->omega - std::copysign(dw, wh->omega);
      wh->grounded = false;
      wh->length = s;
      wh->hit = WheelHit{};
      wh->suspensionImpulse = wh->stopImpulse = wh->forwardImpulse = wh->sideImpulse = wh->brakeImpulse = 0;
      continue;
    }

    Contact& c = contacts[count++];
    c = Contact{};
    c.w = wh;
    c.R = R;
    c.invI = 1.0f / I;
    c.brakeMax = brakeMax;
    const float L = ray.distance - R;
    const float pen = std::max(-L, 0.0f);
    wh->length = std::clamp(L, 0.0f, s);
    const float compression = s - wh->length;
    const btVector3 n = toBt(ray.normal);
    btVector3 fg = fwd - n * fwd.dot(n);
    if (fg.length2() < 1e-8f) fg = n.cross(B.getColumn(0)) * -1.0f;
    fg.normalize();
    const btVector3 point = toBt(ray.point) + up * wh->forceAppPointDistance;
    c.rel = point - com;

    // The ground may be a moving body (a dynamic one takes the reaction).
    btVector3 groundVel(0, 0, 0);
    if (ray.collider && ray.collider->owner) {
      groundVel = ray.collider->owner->pointVelocity(point);
      if (ray.collider->owner->dynamic()) c.groundBody = ray.collider->owner;
    }
    c.n.set(n, c.rel, groundVel, invM, invI);
    c.fwd.set(fg, c.rel, groundVel, invM, invI);
    c.side.set(n.cross(fg), c.rel, groundVel, invM, invI);

    // Spring and damper as a soft constraint: implicit in both, so stable at any step.
    const float k = std::max(wh->spring, 0.0f), d = std::max(wh->damper, 0.0f);
    const float kd = d + h * k;
    const float C = -(compression - std::clamp(wh->targetPosition, 0.0f, 1.0f) * s);
    if (kd > 0) {
      c.gamma = 1.0f / (h * kd);
      c.softBias = (h * k / kd) / h * C;
      c.softMass = 1.0f / (c.n.inv + c.gamma);
    }
    if (pen > 0 || compression >= s) {
      c.stop = true;
      c.stopBias = -0.2f * pen / h;
    }
    c.muF = gripCap(wh->forwardFriction, wh->hit.forwardSlip);
    c.muS = gripCap(wh->sidewaysFriction, wh->hit.sidewaysSlip);

    // Warm start from the last step's impulses.
    const float scale = wh->lastStep > 0 ? h / wh->lastStep : 0.0f;
    c.lamN = wh->suspensionImpulse * scale;
    c.lamStop = c.stop ? wh->stopImpulse * scale : 0.0f;
    const float capN = c.lamN + c.lamStop;
    c.lamF = std::clamp(wh->forwardImpulse * scale, -c.muF * capN, c.muF * capN);
    c.lamS = std::clamp(wh->sideImpulse * scale, -c.muS * capN, c.muS * capN);
    c.lamB = std::clamp(wh->brakeImpulse * scale, -brakeMax, brakeMax);
    c.n.apply(v, w, invM, capN);
    c.fwd.apply(v, w, invM, c.lamF);
    c.side.apply(v, w, invM, c.lamS);
    wh->omega += (c.lamB - c.lamF * R) * c.invI;

    wh->hit.point = ray.point;
    wh->hit.normal = ray.normal;
    wh->hit.collider = Ref<Collider>(ray.collider);
    wh->ground = ray.object;
  }

  // Gauss-Seidel sweeps until no impulse changes its row's velocity by more
  // than the tolerance, or the iterations run out.
  int sweeps = 0;
  while (count > 0 && sweeps < iterations) {
    ++sweeps;
    float change = 0;  // the largest velocity change an impulse made in this sweep, m/s
    for (int i = 0; i < count; ++i) {
      Contact& c = contacts[i];
      WheelImpl& wh = *c.w;
      if (c.gamma > 0) {
        float nl = std::max(c.lamN - c.softMass * (c.n.velocity(v, w) + c.softBias + c.gamma * c.lamN), 0.0f);
        c.n.apply(v, w, invM, nl - c.lamN);
        change = std::max(change, std::fabs(nl - c.lamN) * c.n.inv);
        c.lamN = nl;
      }
      if (c.stop && c.n.inv > 0) {
        float nl = std::max(c.lamStop - (c.n.velocity(v, w) + c.stopBias) / c.n.inv, 0.0f);
        c.n.apply(v, w, invM, nl - c.lamStop);
        change = std::max(change, std::fabs(nl - c.lamStop) * c.n.inv);
        c.lamStop = nl;
      }
      const float capN = c.lamN + c.lamStop;
      {
        float cdot = c.fwd.velocity(v, w) - wh.omega * c.R;
        const float inv = c.fwd.inv + c.R * c.R * c.invI;
        float nl = std::clamp(c.lamF - cdot / inv, -c.muF * capN, c.muF * capN);
        c.fwd.apply(v, w, invM, nl - c.lamF);
        wh.omega -= (nl - c.lamF) * c.R * c.invI;
        change = std::max(change, std::fabs(nl - c.lamF) * inv);
        c.lamF = nl;
      }
      if (c.side.inv > 0) {
        float nl = std::clamp(c.lamS - c.side.velocity(v, w) / c.side.inv, -c.muS * capN, c.muS * capN);
        c.side.apply(v, w, invM, nl - c.lamS);
        change = std::max(change, std::fabs(nl - c.lamS) * c.side.inv);
        c.lamS = nl;
      }
      // Combined grip: the two impulses share one friction ellipse, so a
      // sliding (locked or spinning) tyre loses its side grip.
      if (c.muF > 0 && c.muS > 0 && capN > 0) {
        const float ef = c.lamF / (c.muF * capN), es = c.lamS / (c.muS * capN);
        const float e = ef * ef + es * es;
        if (e > 1) {
          const float k = 1.0f / std::sqrt(e);
          const float nf = c.lamF * k, ns = c.lamS * k;
          c.fwd.apply(v, w, invM, nf - c.lamF);
          c.side.apply(v, w, invM, ns - c.lamS);
          wh.omega -= (nf - c.lamF) * c.R * c.invI;
          change = std::max(
              change, std::max(std::fabs(nf - c.lamF) * c.fwd.inv, std::fabs(ns - c.lamS) * c.side.inv));
          c.lamF = nf;
          c.lamS = ns;
        }
      }
      // Brake last, so that a held wheel ends each step at exactly 0: it
      // drives the spin towards 0 with at most brakeTorque·h.
      {
        const float hold = c.lamB - wh.omega / c.invI;
        const float before = c.lamB;
        if (hold >= -c.brakeMax && hold <= c.brakeMax) {
          wh.omega = 0;
          c.lamB = hold;
        } else {
          float nl = std::clamp(hold, -c.brakeMax, c.brakeMax);
          wh.omega += (nl - c.lamB) * c.invI;
          c.lamB = nl;
        }
        change = std::max(change, std::fabs(c.lamB - before) * c.invI * c.R);  // at the tread
      }
    }
    if (change <= tolerance) break;
  }

  rb.setLinearVelocity(v);
  rb.setAngularVelocity(w);

  for (int i = 0; i < count; ++i) {
    Contact& c = contacts[i];
    WheelImpl& wh = *c.w;
    wh.grounded = true;
    wh.hit.forwardDir = toVec3(c.fwd.dir);
    wh.hit.sidewaysDir = toVec3(c.side.dir);
    wh.hit.force = (c.lamN + c.lamStop) / h;
    wh.hit.forwardSlip = wh.omega * c.R - c.fwd.velocity(v, w);
    wh.hit.sidewaysSlip = c.side.velocity(v, w);
    wh.suspensionImpulse = c.lamN;
    wh.stopImpulse = c.lamStop;
    wh.forwardImpulse = c.lamF;
    wh.sideImpulse = c.lamS;
    wh.brakeImpulse = c.lamB;
    if (c.groundBody) {
      btVector3 impulse = c.n.dir * (c.lamN + c.lamStop) + c.fwd.dir * c.lamF + c.side.dir * c.lamS;
      btRigidBody& g = *c.groundBody->body;
      g.applyImpulse(-impulse, com + c.rel - g.getWorldTransform().getOrigin());
    }
  }
  for (WheelImpl* wh : wheels) {
    wh->spinAngle = std::remainder(wh->spinAngle + wh->omega * h, 2 * kPi);
    wh->lastStep = h;
  }
  return sweeps;
}

}  // namespace cm
