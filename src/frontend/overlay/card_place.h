// Where a part's card goes on the screen: clear of the controls, the cluster
// and the other windows, and never over the part it describes, so that the
// player reads about the part while seeing it. The card takes the free room
// farthest from the part; where no room holds the whole card it is cut
// short (its text scrolls), and where none holds even that it docks as its
// title bar alone.
#pragma once

#include <optional>
#include <vector>

#include "frontend/overlay/ui_layout.h"

namespace cm::frontend {

struct CardWish {
  float width = 400;                      // the card at its full width...
  float height = 300;                     // ...is this tall
  float minWidth = 200, minHeight = 150;  // the least a cut-short card may be
  float titleHeight = 52;                 // the card docked: its title bar
  float spacing = 8;                      // from the screen's edges and everything it keeps clear of
};

struct CardPlace {
  UiRect rect;
  bool docked = false;  // only the title bar shows
};

// The card's place on a `screen` where `taken` (controls, cluster, windows)
// must stay uncovered and `part` (w <= 0: none on screen) should. `last` is
// where the card was in the frame before: it stays there while that place
// still holds it whole and clear, so that the card does not jump about as the
// camera moves. Without a part the card goes as near the top right as it can.
CardPlace placeCard(const UiRect& screen, const CardWish& wish, const UiRect& part,
                    const std::vector<UiRect>& taken, const std::optional<CardPlace>& last = std::nullopt);

}  // namespace cm::frontend
