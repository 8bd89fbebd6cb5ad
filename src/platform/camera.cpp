/*
 * Registers Camera as a component type; its framing helpers are inline.
 */
#include "platform/camera.h"

namespace cm {
CM_REGISTER_COMPONENT(Camera)
}
