#pragma once

#include "ui/controllers/match_dialog.h"

namespace orvanti {

// The pace dialog: slider 150–1200 in steps of 50, read-out, pace name and preset chips. It
// keeps no copy of the pace: every change goes to the controller and is read back from it.
class SpeedDialog
{
  public:
    static kit::ModalOverlay* show(QWidget* anchor, GameController& controller);
};

} // namespace orvanti
