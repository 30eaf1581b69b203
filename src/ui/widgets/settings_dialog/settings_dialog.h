#pragma once

#include "ui/controllers/match_dialog.h"

namespace orvanti {

// The settings dialog: a pending copy of every setting, taken when it opens and handed to the
// controller together by "Apply & Save". Modal inside the game window; a tap outside closes it.
class SettingsDialog
{
  public:
    // Opens the dialog over the window of `anchor` for `controller`; returns the open overlay.
    static kit::ModalOverlay* show(QWidget* anchor, GameController& controller);
};

} // namespace orvanti
