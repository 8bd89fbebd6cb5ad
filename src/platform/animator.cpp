/*
 * Registers Animator as a component type; its behaviour is all inline.
 */
#include "platform/animator.h"

namespace cm {
CM_REGISTER_COMPONENT(Animator)
}
