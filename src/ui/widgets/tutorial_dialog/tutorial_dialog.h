#pragma once

class QWidget;

namespace orvanti {

namespace kit {
class ModalOverlay;
}

// The rules and cultural lore: a scrolling list between a fixed header and a fixed closing button.
class TutorialDialog
{
  public:
    // Opens the dialog over the window of `anchor`; returns the open overlay.
    static kit::ModalOverlay* show(QWidget* anchor);
};

} // namespace orvanti
