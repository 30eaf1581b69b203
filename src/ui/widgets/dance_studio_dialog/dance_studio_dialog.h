#pragma once

#include "ui/controllers/match_dialog.h"

namespace orvanti {

// The dance studio: every celebration dance grouped by character; choosing one closes the
// studio and raises that celebration on the board through the controller.
class DanceStudioDialog
{
  public:
    // Opens the studio over the window of `anchor`; returns the open overlay.
    static kit::ModalOverlay* show(QWidget* anchor, GameController& controller);
};

} // namespace orvanti
