// The grip solver of the physics wheels of one body (see wheel_impl.h for the
// model). Runs once per internal step, after forces and gravity are in the
// body's velocity and before Bullet's contact and joint solver.
#pragma once

#include <vector>

namespace cm {

class PhysicsWorld;
class RigidbodyImpl;
class WheelImpl;

// At most `iterations` sweeps; it stops after a sweep in which no impulse
// changed the velocity along its own direction by more than `tolerance` (m/s).
// Returns the sweeps made.
int solveWheels(const PhysicsWorld& world, RigidbodyImpl& body, const std::vector<WheelImpl*>& wheels,
                float h, int iterations, float tolerance);

}  // namespace cm
