#pragma once

#include "ui/kit/icons.h"

#include <QString>

#include <functional>

class QWidget;

namespace orvanti::kit {

class ModalOverlay;

// What a confirmation asks and its two answers. The question is also its spoken name.
struct Confirmation
{
    QString question;
    QString detail; // optional line under the question
    QString cancelText;
    QString confirmText;
    char16_t glyph = icon::infoOutline;
};

// A small question over the window in the look of the game's dialogs: the question, an optional
// detail, "cancel" as a text button and "confirm" as the filled one, which has the keyboard.
// Enter confirms, Escape or a press outside the card cancels. `onConfirm` or `onCancel` runs
// once, after the dialog has closed.
ModalOverlay* showConfirmation(QWidget* anchor, const Confirmation& confirmation,
                               std::function<void()> onConfirm, std::function<void()> onCancel = {});

} // namespace orvanti::kit
