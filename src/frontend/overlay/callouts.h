// Name callouts for the parts on screen: each part's title in a finger-sized
// box joined to the part by a leader line. Boxes are placed greedily, the
// most important part first, at the first of a ring of spots around the part
// where the box stays on the free 3D view (clear of the controls, the
// cluster, the banner and the inspector) and clear of the boxes already
// placed, off the points of the parts already named and with no leader line
// across a box; a part with no such spot, or under a blocked area, goes without a name.
#pragma once

#include <string>
#include <vector>

#include "frontend/overlay/ui_layout.h"

namespace cm::frontend {

struct CalloutWanted {
  std::string title;
  float x = 0, y = 0;  // the part's point on screen
  float w = 0, h = 0;  // the box the title needs
};

struct Callout {
  std::string title;
  float x = 0, y = 0;  // where the leader line meets the part
  UiRect box;
};

// `wanted` in order of importance; `screen` the window; `blocked` what the
// boxes must keep clear of; `spacing` the least room between two boxes; at most `most` of them.
std::vector<Callout> placeCallouts(const std::vector<CalloutWanted>& wanted, const UiRect& screen,
                                   const std::vector<UiRect>& blocked, float spacing, size_t most = 1000);

}  // namespace cm::frontend
