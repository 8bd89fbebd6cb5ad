// One frame's view of the scene, gathered once and read by every pass: the
// camera, the light and sky colours, and the visible shapes split into
// opaque ones and transparent ones sorted back to front.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/inspector/power_flow.h"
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
  bool mechanism = false;       // a shape of a part: drawn over glass in its own colours, outlined
  // The power flow's pattern on a lit part: phase, strength, periods (per unit
  // along flowAxis, or round the axis), mode (0 none, 1 along, 2 round).
  float flow[4] = {0, 0, 0, 0};
  Vec3 flowAxis;  // the shape's own axis the work runs along, pointing downstream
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

using TintFor = std::function<Color(const SceneObject&)>;
using FlowFor = std::function<std::optional<PartFlow>(const SceneObject&)>;

// The active camera with the highest depth (a default view when there is
// none) and every visible shape of the scene, each tinted by the colour
// `tintFor` (when set) gives for its object and patterned by the power flow
// `flowFor` (when set) gives for it.
FrameView gatherFrame(Engine& engine, float aspect, const TintFor& tintFor, const FlowFor& flowFor = {});

// The pattern a part's flow puts on one of its shapes (DrawItem::flow and flowAxis).
void flowPattern(const Shape& shape, const PartFlow& flow, DrawItem& item);

}  // namespace cm::frontend
