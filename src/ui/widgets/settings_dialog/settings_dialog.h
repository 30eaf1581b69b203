#pragma once

#include "ui/controllers/match_dialog.h"
#include "ui/kit/confirm_dialog.h"

namespace orvanti {

// The settings dialog: a pending copy of every setting, taken when it opens and handed to the
// controller together by "Apply & Save". Modal inside the game window; a tap outside closes it.
class SettingsDialog
{
  public:
    // Opens the dialog over the window of `anchor` for `controller`; returns the open overlay.
    // Settings that start a new match (mode, rules, first move) ask first once a move has been
    // played; answered no, the other settings still apply and the match goes on.
    static kit::ModalOverlay* show(QWidget* anchor, GameController& controller);
};

// The question asked before a running match is thrown away: "Start a new match? This one will
// be lost."
kit::Confirmation newMatchConfirmation();

} // namespace orvanti
