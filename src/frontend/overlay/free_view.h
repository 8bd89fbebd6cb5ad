// The free 3D view: the largest rectangle of the window that no control,
// instrument panel, banner or inspector window covers. The front end hands
// it to the engine every frame (Screen::freeView), and cameras that frame the
// mechanism fit it in there; the layout report gives it as "view", with the
// mechanism's box on screen as "drivetrain", so that tests can check both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "frontend/overlay/ui_layout.h"
#include "platform/screen.h"

namespace cm::frontend {

// The free rectangles of `area` that meet none of `blocks`, every largest one
// among them, of those at least minWidth × minHeight.
std::vector<UiRect> freeRects(const UiRect& area, const std::vector<UiRect>& blocks, float minWidth = 0,
                              float minHeight = 0);

// The free rectangle of a width × height window (one that overlaps none of
// `covered`) that holds the largest picture `shape` times as wide as it is
// tall; of those that hold the same, the largest. A car's mechanism seen from
// the side is about twice as long as it is tall: a thin band the whole width
// of the screen would show it smaller than a squarer area beside it.
UiRect largestFreeRect(const std::vector<UiRect>& covered, float width, float height, float shape = 2);

// The rectangle as fractions of the window, as Screen::freeView takes it.
ScreenArea asScreenArea(const UiRect& r, float width, float height);

// The screen box of world points seen through the drawn camera's lens on a
// width × height window; none when no point lies in front of it.
std::optional<UiRect> onScreen(const Scene& scene, const std::vector<Vec3>& points, float width,
                               float height);

// Where the parts with a part description of the car seen through the drawn
// camera (its topmost ancestor) lie on a width × height window, through the
// camera's lens; none without such a camera or parts in front of it.
std::optional<UiRect> mechanismOnScreen(const Scene& scene, float width, float height);

// Where the drawn camera's eye is, for the layout report: its view's name,
// its height above the floor of the car it belongs to (the lowest point of
// the car's mechanism, where the tyres meet the ground) and the title of a
// part whose bounds hold it ("" for none). None for a camera of no car.
struct EyePlace {
  std::string view;
  float aboveFloor = 0;
  std::string insidePart;
};
std::optional<EyePlace> eyePlace(const Scene& scene);

}  // namespace cm::frontend
