// One frame's view of the scene, gathered once and read by every pass: the
// camera, the light and sky colours, and the visible shapes split into
// opaque ones and transparent ones sorted back to front.
#pragma once

#include <vector>

#include "desktop/render/mat4.h"
#include "desktop/render/materials.h"
#include "engine/engine.h"
#include "platform/ref.h"
#include "platform/shape.h"

namespace cm::desktop {

struct DrawItem {
  const Shape* shape = nullptr;
  Mat4 model;
  float normalMatrix[9];
  MaterialLook look;
  float depth = 0;         // along the view direction, m
  bool highlight = false;  // the picked object or one of its children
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
  Color highlightTint;
};

// The active camera with the highest depth (a default view when there is
// none) and every visible shape of the scene. `highlight` names an object
// whose shapes, its children's included, are drawn tinted.
FrameView gatherFrame(Engine& engine, float aspect, const Ref<SceneObject>& highlight, Color highlightTint);

}  // namespace cm::desktop
