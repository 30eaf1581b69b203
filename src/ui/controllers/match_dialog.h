#pragma once

// The names every dialog over a match opens with: each has a static
// `show(QWidget* anchor, GameController& controller)` that covers the window of `anchor`, reads
// and changes the match through `controller`, and returns the open overlay.
class QWidget;

namespace orvanti {

class GameController;
namespace kit {
class ModalOverlay;
}

} // namespace orvanti
