#pragma once

#include "engine/models/board_geometry.h"

#include <QString>

namespace orvanti {

class GameController;

// What a screen reader finds on the screen: the painted controls as buttons, the panels as
// text, the bottom bar as the status bar and the board as a list of 14 pits and 2 stores.
namespace screen_accessibility {

// Registers the accessibility factory for the screen's own widgets (once per process).
void install();

// "Player 1, pit 3: 5 seeds", "Player 2's store: 12 seeds", "Pit 9: blocked".
QString boardChildName(const GameController& controller, int child);

} // namespace screen_accessibility
} // namespace orvanti
