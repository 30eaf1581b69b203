#pragma once

#include <functional>

class QWidget;

namespace orvanti {

namespace kit {
class ModalOverlay;
}

// The rules and cultural lore: a scrolling list between a fixed header and a fixed closing button.
class TutorialDialog
{
  public:
    // Opens the dialog over the window of `anchor`; returns the open overlay. With
    // `learnToPlay`, the top offers the tap-along lesson: the dialog closes and it is called.
    static kit::ModalOverlay* show(QWidget* anchor, std::function<void()> learnToPlay = {});
};

} // namespace orvanti
