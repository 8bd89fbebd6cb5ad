/*
 * Finds the part of the window left free by the overlay, and where the active camera's car appears
 * in that window. For the first, freeRects lists the candidates, largestFreeRect picks one and
 * asScreenArea turns it into fractions. For the second, the car is the topmost ancestor of the
 * camera's node, and the corners of its part boxes are projected through the lens. Without an
 * active camera the scene queries return nothing.
 */
#include "frontend/overlay/free_view.h"

#include <algorithm>

#include "engine/inspector/picking.h"
#include "platform/framing.h"
#include "platform/part_bounds.h"
#include "platform/part_info.h"
#include "platform/scene_object.h"

namespace cm::frontend {

std::vector<UiRect> freeRects(const UiRect& area, const std::vector<UiRect>& blocks, float minWidth,
                              float minHeight) {
  // A largest free rectangle has its left side on the area's edge or a
  // block's right side and its right side on the area's edge or a block's
  // left side: for each such pair of sides, the gaps between the blocks that
  // cross the column between them. A wider column from the same left side
  // meets those blocks and more: once no gap is tall enough, none further is.
  std::vector<float> xs{area.x, area.right()};
  // Clamping folds a block that lies outside the area onto its edge, where the duplicate sides are
  // then removed.
  for (const UiRect& b : blocks) {
    xs.push_back(std::clamp(b.x, area.x, area.right()));
    xs.push_back(std::clamp(b.right(), area.x, area.right()));
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<UiRect> out;
  std::vector<std::pair<float, float>> spans;
  for (size_t i = 0; i < xs.size(); ++i)
    for (size_t j = i + 1; j < xs.size(); ++j) {
      const float x0 = xs[i], x1 = xs[j];
      spans.clear();
      // The strict comparisons let a block that only touches the column's side leave the column
      // free.
      for (const UiRect& b : blocks)
        if (b.w > 0 && b.h > 0 && b.x < x1 && b.right() > x0) spans.push_back({b.y, b.bottom()});
      std::sort(spans.begin(), spans.end());
      // The lowest point covered so far. In an area from 0 to 100 with spans 10-60, 20-30 and
      // 80-90, the gaps are 0-10, 60-80 and 90-100; taking the max below keeps the nested 20-30
      // from pulling y back up.
      float y = area.y;
      bool tallEnough = false;
      auto gap = [&](float until) {
        if (until <= y || until - y < minHeight) return;
        // Set before the width test: a column still too narrow must not end the search, since a
        // wider one may pass.
        tallEnough = true;
        if (x1 - x0 >= minWidth) out.push_back({x0, y, x1 - x0, until - y});
      };
      for (const auto& span : spans) {
        gap(std::min(span.first, area.bottom()));
        y = std::max(y, span.second);
      }
      gap(area.bottom());
      if (!tallEnough) break;
    }
  return out;
}

UiRect largestFreeRect(const std::vector<UiRect>& covered, float width, float height, float shape) {
  UiRect best{0, 0, 0, 0};
  float bestPicture = 0;
  for (const UiRect& r : freeRects(UiRect{0, 0, width, height}, covered)) {
    // The height of the picture that fits. At shape 2 a 1000 × 100 band holds one 100 tall, a 600
    // × 300 area one 300 tall.
    const float picture = std::min(r.w / shape, r.h);
    if (picture > bestPicture || (picture == bestPicture && r.w * r.h > best.w * best.h)) {
      best = r;
      bestPicture = picture;
    }
  }
  return best;
}

ScreenArea asScreenArea(const UiRect& r, float width, float height) {
  if (width <= 0 || height <= 0 || r.w <= 0 || r.h <= 0) return {};
  return {r.x / width, r.y / height, r.right() / width, r.bottom() / height};
}

namespace {

const SceneObject& carOf(const Camera& cam) {
  const Node* top = &cam.node();
  while (top->parent()) top = top->parent();
  return top->object();
}

}  // namespace

std::optional<EyePlace> eyePlace(const Scene& scene) {
  const Camera* cam = activeCamera(scene);
  if (!cam) return std::nullopt;
  const SceneObject& car = carOf(*cam);
  const std::vector<PartBox> boxes = partBoxes(car);
  if (boxes.empty()) return std::nullopt;
  const Vec3 eye = cam->node().position();
  EyePlace e;
  e.view = cam->viewName;
  float floor = 1e30f;
  // Measured in the car's own frame, so a tilted car does not change the height.
  for (Vec3 c : cornersOf(boxes)) floor = std::min(floor, car.node().inverseTransformPoint(c).y);
  e.aboveFloor = car.node().inverseTransformPoint(eye).y - floor;
  for (const PartBox& b : boxes)
    if (b.contains(eye, 0)) {
      e.insidePart = b.part->findComponent<PartInfo>()->title;
      break;
    }
  return e;
}

std::optional<UiRect> onScreen(const Scene& scene, const std::vector<Vec3>& points, float width,
                               float height) {
  const Camera* cam = activeCamera(scene);
  if (!cam || width <= 0 || height <= 0) return std::nullopt;
  const float aspect = width / height;
  const Lens lens = lensOf(cam, aspect);
  // Turns world offsets into the camera's axes, where z is the depth tested against the near clip.
  // Points nearer than that are skipped, as projecting a point behind the eye would mirror it.
  const Quat back = cam->node().rotation().inverse();
  const Vec3 eye = cam->node().position();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec3 w : points) {
    const Vec3 p = back * (w - eye);
    if (p.z < cam->nearClip) continue;
    // Maps -1..1 to pixels and flips y: ndcX 0.5 on a width of 800 gives 600. Nothing is clipped,
    // so the box can reach past the window.
    const float x = (lens.ndcX(p, aspect) + 1) / 2 * width, y = (1 - lens.ndcY(p)) / 2 * height;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  // The starting extremes are still crossed only when every point was skipped.
  if (x0 > x1) return std::nullopt;
  return UiRect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<UiRect> mechanismOnScreen(const Scene& scene, float width, float height) {
  const Camera* cam = activeCamera(scene);
  if (!cam) return std::nullopt;
  return onScreen(scene, cornersOf(partBoxes(carOf(*cam))), width, height);
}

}  // namespace cm::frontend
