/*
 * Builds a two-button question on a modal overlay and turns every way of closing it into one of
 * two callbacks. The buttons never run a callback themselves: both dismiss the overlay, and the
 * confirm button first sets a shared flag. The handler of closed() reads that flag to pick the
 * answer, so it has to be connected before the dialog opens.
 */
#include "ui/kit/confirm_dialog.h"

#include "ui/kit/dialog_frame.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <memory>

namespace orvanti::kit {

ModalOverlay* showConfirmation(QWidget* anchor, const Confirmation& c, std::function<void()> onConfirm,
                               std::function<void()> onCancel)
{
    ModalOverlay::Style style;
    style.maxCardWidth = 400;
    // A question and two answers: nothing to scroll, and no empty room where a list would be.
    style.scrollable = false;
    auto* dialog = new ModalOverlay(anchor, style);
    dialog->setObjectName("confirmDialog");
    dialog->setAccessibleName(c.question);
    dialog->setAccessibleDescription(c.detail);

    auto* titleRow = new QHBoxLayout;
    auto* badge = iconLabel(c.glyph, 20, colors::amber);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    // The 18px radius is half the fixed 36 pixel side, which makes the badge a circle; change the
    // two together.
    badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 18px;")
            .arg(colors::css(colors::amber), colors::css(colors::withAlpha(colors::amber, 45))));
    auto* title = dialogTitle(c.question);
    title->setObjectName("confirmQuestion");
    title->setWordWrap(true);
    titleRow->addWidget(badge, 0, Qt::AlignTop);
    titleRow->addSpacing(6);
    titleRow->addWidget(title, 1);
    dialog->headerLayout()->addLayout(titleRow);
    if (!c.detail.isEmpty()) {
        auto* detail = textLabel(c.detail, QColor(255, 255, 255, 209), 13);
        detail->setObjectName("confirmDetail");
        dialog->contentLayout()->addWidget(detail);
    }

    auto* cancel = new DialogButton(c.cancelText, DialogButton::Kind::text, colors::amber);
    cancel->setObjectName("confirmCancel");
    auto* confirm = new DialogButton(c.confirmText, DialogButton::Kind::filled, colors::amber);
    confirm->setObjectName("confirmAccept");
    // A filled DialogButton expands by default; fixed, it keeps its own width and the stretch
    // pushes both buttons to the right.
    confirm->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Enter confirms wherever the keyboard is, except on the cancel button itself.
    dialog->setDefaultButton(confirm);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    dialog->footerLayout()->addLayout(actions);

    // Shared by two lambdas that outlive this function. It starts false, so any closing without
    // the confirm button counts as cancel.
    auto confirmed = std::make_shared<bool>(false);
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &ModalOverlay::dismiss);
    // The flag is set before dismiss(), or a closed() emitted from inside that call would choose
    // the cancel answer.
    QObject::connect(confirm, &QAbstractButton::clicked, dialog, [dialog, confirmed] {
        *confirmed = true;
        dialog->dismiss();
    });
    // Whichever way it closed (a button, Escape, a press outside), the answer runs once.
    QObject::connect(dialog, &ModalOverlay::closed, dialog,
                     [confirmed, onConfirm = std::move(onConfirm), onCancel = std::move(onCancel)] {
                         const auto& answer = *confirmed ? onConfirm : onCancel;
                         // Calling an empty std::function throws, and onCancel is empty by
                         // default.
                         if (answer)
                             answer();
                     });
    dialog->open(confirm);
    return dialog;
}

} // namespace orvanti::kit
