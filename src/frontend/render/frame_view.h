// One frame's view of the scene, gathered once and read by every pass: the
// camera, the light and sky colours, and the visible shapes split into
// opaque ones and transparent ones sorted back to front.
#pragma once

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "frontend/render/mat4.h"
#include "frontend/render/materials.h"
#include "platform/ref.h"
#include "platform/shape.h"

namespace cm::frontend {

struct DrawItem {
  const Shape* shape = nullptr;
  Mat4 model;
  float normalMatrix[9];
  MaterialLook look;
  float depth = 0;              // along the view direction, m
  Color highlight{0, 0, 0, 0};  // tint and strength (a picked part, a lit path); alpha 0 none
};

struct Lighting {
  Vec3 toLight;                    // unit vector towards the key light
  Vec3 sun, sky, ground, fog;      // linear light colours
  Vec3 zenith, horizon, belowSky;  // display colours of the sky
  float fogDensity = 0;            // per metre
};

struct FrameView {
  Vec3 cameraPosition;
  Quat cameraRotation;
  float nearClip = 0.05f, farClip = 500;
  Mat4 viewProj;
  Lighting light;
  std::vector<DrawItem> opaque, transparent;
};

// The active camera with the highest depth (a default view when there is
// none) and every visible shape of the scene, each tinted by the colour
// `tintFor` (when set) gives for its object.
FrameView gatherFrame(Engine& engine, float aspect, const std::function<Color(const SceneObject&)>& tintFor);

}  // namespace cm::frontend
