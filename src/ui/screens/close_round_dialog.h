#pragma once

#include "ui/controllers/match_dialog.h"

namespace orvanti {

// Asks before a round is closed early: what each side's stash would become, what the next round
// refills, and the two answers. The figures are taken when it opens.
class CloseRoundDialog
{
  public:
    static kit::ModalOverlay* show(QWidget* anchor, GameController& controller);
};

} // namespace orvanti
