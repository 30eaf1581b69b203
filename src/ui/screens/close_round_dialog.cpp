/*
 * Builds and opens the question asked before a round is closed early, with a preview of what each
 * side would gain. All figures and labels are worked out first from the controller, then the
 * header, body, preview, note and buttons are filled in from top to bottom. The controller is
 * changed only by the confirm button's handler; the other button just dismisses the dialog. That
 * handler keeps a reference to the controller, which must therefore outlive the dialog.
 */
#include "ui/screens/close_round_dialog.h"

#include "platform/canvas.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/clickable.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/icons.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/theme/game_fonts.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace orvanti {

using namespace kit;

ModalOverlay* CloseRoundDialog::show(QWidget* anchor, GameController& controller)
{
    const GameController& c = controller;
    // The figures are taken once, now, and shown unchanged while the dialog is open.
    const int p1 = c.player1SideSeedCount();
    // Each total is the side's seeds plus what its store shows. With 12 seeds on a side and 20 in
    // its store, the row reads "+12" and then 32.
    const int p2 = c.player2SideSeedCount();
    const int t1 = p1 + c.visualStores()[0];
    const int t2 = p2 + c.visualStores()[1];
    const bool vsAI = c.gameMode() == GameMode::vsAI;
    const QString opponent = vsAI ? QStringLiteral("Opponent AI") : QStringLiteral("Player 2");
    // Pass and play: "your side" is the side of whoever holds the device now.
    const bool player2Holds = !vsAI && c.boardState().currentPlayer() == PlayerIndex::player2;
    // The marker goes to exactly one of the two rows. Against the AI that is always Player 1. In
    // pass and play with player 2 to move, the labels are "Player 1:" and "Player 2 (Your Side):".
    const QString yourSide = QStringLiteral(" (Your Side)");
    const QString player1Label = QStringLiteral("Player 1%1:").arg(player2Holds ? QString() : yourSide);
    const QString player2Label = QStringLiteral("%1%2:").arg(opponent, player2Holds ? yourSide : QString());
    const char16_t opponentGlyph = vsAI ? icon::smartToy : icon::personOutline;
    const int seeds = c.boardState().config().initialSeeds;
    const int r = c.boardState().roundNumber();

    ModalOverlay::Style style;
    style.maxCardWidth = 420;
    auto* dialog = new ModalOverlay(anchor, style);
    dialog->setObjectName("closeRoundDialog");

    auto* titleRow = new QHBoxLayout;
    auto* badge = iconLabel(icon::archive, 20, colors::amber);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    // The radius is half of the fixed 36 px size, which makes the badge a circle. Changing one
    // means changing the other.
    badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 18px;")
            .arg(colors::css(colors::amber), colors::css(colors::withAlpha(colors::amber, 45))));
    auto* title = dialogTitle(QStringLiteral("Close Round %1 Early?").arg(r));
    title->setObjectName("closeRoundTitle");
    title->setWordWrap(true);
    titleRow->addWidget(badge);
    titleRow->addSpacing(6);
    titleRow->addWidget(title, 1);
    dialog->headerLayout()->addLayout(titleRow);

    // The number named here is that of the following round: closing round 3 announces the refill
    // for Round 4, while the title still says 3.
    auto* body =
        new QLabel(QStringLiteral("Closing the round now will sweep all remaining cholis from each side "
                                  "directly into player stashes, then replenish pits for Round %1.")
                       .arg(r + 1));
    body->setObjectName("closeRoundBody");
    body->setWordWrap(true);
    body->setFont(orvantiFont(13));
    body->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.82);"));
    dialog->contentLayout()->addWidget(body);

    auto* preview = new QWidget;
    preview->setObjectName("closeRoundPreview");
    // A plain widget needs this attribute to paint its style sheet's background and border. The
    // sheet selects by object name, since a bare rule would pass on to the labels inside and frame
    // each of them too.
    preview->setAttribute(Qt::WA_StyledBackground);
    preview->setStyleSheet(QStringLiteral("#closeRoundPreview { background: rgba(0,0,0,0.32); border: 1px "
                                          "solid %1; border-radius: 12px; }")
                               .arg(colors::css(colors::withAlpha(colors::amber, 89))));
    auto* pv = new QVBoxLayout(preview);
    pv->setContentsMargins(12, 8, 12, 8);
    // Adds one row to the preview, so the order of the calls is the order on screen. `name`
    // becomes the object name of the figures, and with "Label" appended that of the caption, such
    // as closeRoundP1 and closeRoundP1Label. The caption takes the stretch, which pushes the
    // figures to the right edge.
    auto addRow = [&](char16_t glyph, const QString& who, const QString& figures, const QColor& color,
                      const char* name) {
        auto* row = new QHBoxLayout;
        auto* ic = iconLabel(glyph, 18, color);
        auto* label = new QLabel(who);
        label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
        label->setFont(orvantiFont(13, QFont::DemiBold));
        label->setStyleSheet(QStringLiteral("color: white;"));
        auto* fig = new QLabel(figures);
        fig->setObjectName(name);
        fig->setFont(orvantiFont(14, QFont::Bold));
        fig->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
        row->addWidget(ic);
        row->addWidget(label, 1);
        row->addWidget(fig);
        pv->addLayout(row);
    };
    addRow(icon::person, player1Label, QStringLiteral("+%1 🐚  →  %2").arg(p1).arg(t1), colors::gold,
           "closeRoundP1");
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.15);"));
    pv->addWidget(divider);
    addRow(opponentGlyph, player2Label, QStringLiteral("+%1 🐚  →  %2").arg(p2).arg(t2), colors::skyBlue,
           "closeRoundP2");
    dialog->contentLayout()->addWidget(preview);

    auto* infoRow = new QHBoxLayout;
    auto* infoIcon = iconLabel(icon::infoOutline, 16, colors::amber);
    infoIcon->setObjectName("closeRoundInfoIcon");
    // The number is the configured seeds per pit, not a forecast from the current stores, so the
    // note does not say whether or how many pits will be blocked.
    auto* info =
        new QLabel(QStringLiteral("Next round will refill each pit with %1 cholis. Any pit that cannot be "
                                  "filled becomes a Kasavu Kuzhi (blocked pit).")
                       .arg(seeds));
    info->setObjectName("closeRoundInfo");
    info->setWordWrap(true);
    info->setFont(orvantiFont(12));
    info->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7);"));
    // Without margins the text begins at the label's very top, which the alignment with the icon
    // beside it depends on.
    info->setContentsMargins(0, 0, 0, 0);
    // The icon stands centred on the text's first line, however many lines the text wraps to.
    infoIcon->setFixedHeight(static_cast<int>(std::ceil(QFontMetricsF(info->font()).height())));
    infoIcon->setAlignment(Qt::AlignCenter);
    infoRow->addWidget(infoIcon, 0, Qt::AlignTop);
    infoRow->addWidget(info, 1, Qt::AlignTop);
    dialog->contentLayout()->addLayout(infoRow);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cont = new TapTarget;
    cont->setObjectName("continuePlaying");
    cont->setSpokenName(QStringLiteral("Continue Playing"));
    const TextStyle contStyle = textStyle(colors::amber, 13.5, QFont::DemiBold);
    // The width is the measured text plus 12 px on either side. Text and style here must match
    // those in the paint closure, or the label no longer fits its button.
    cont->setPreferredSize(
        QSize(static_cast<int>(measureText("Continue Playing", contStyle).width()) + 24, 36));
    // The style is copied into the closure, so painting does not depend on a local of this
    // function.
    cont->setPaint([contStyle](QPainter& p, const QRectF& rr, bool h, bool) {
        if (h)
            drawPill(p, rr, 10, withOpacity(colors::amber, 0.14), Qt::transparent, 0);
        Canvas(p).drawTextCentered(QStringLiteral("Continue Playing"), rr.center(), contStyle);
    });
    auto* confirm = new TapTarget;
    confirm->setObjectName("confirmCloseRound");
    confirm->setSpokenName(QStringLiteral("Confirm & Close Round"));
    const TextStyle confStyle = textStyle(colors::screenBackground, 13.5, QFont::Bold);
    // Beyond the 24 px of padding, 22 px are kept for the check mark: 18 for the icon and 4 for
    // the gap to the text.
    confirm->setPreferredSize(
        QSize(static_cast<int>(measureText("Confirm & Close Round", confStyle).width()) + 24 + 22, 36));
    confirm->setPaint([confStyle](QPainter& p, const QRectF& rr, bool h, bool) {
        drawGlow(p, rr.adjusted(2, 2, -2, -2), 10, withOpacity(Qt::black, 0.5), 2);
        drawPill(p, rr, 10, h ? lerpColor(colors::amber, Qt::white, 0.12) : colors::amber, Qt::transparent,
                 0);
        const QSizeF s = measureText(QStringLiteral("Confirm & Close Round"), confStyle);
        // Icon and text are centred as one group. For a text 150 wide the button is 196 wide, so
        // the icon starts at 98 - 86 = 12 and the text at 34, ending at 184 with 12 px left over.
        const double x = rr.center().x() - (s.width() + 22) / 2;
        drawIcon(p, QRectF(x, rr.center().y() - 9, 18, 18), icon::check, confStyle.color, 18);
        Canvas(p).drawText(QStringLiteral("Confirm & Close Round"),
                           QPointF(x + 22, rr.center().y() - s.height() / 2), confStyle);
    });
    actions->addWidget(cont);
    actions->addWidget(confirm);
    dialog->footerLayout()->addLayout(actions);

    QObject::connect(cont, &TapTarget::tapped, dialog, &ModalOverlay::dismiss);
    // The dialog is dismissed before the round is closed, so whatever the controller's change sets
    // off finds the question already answered. Having the dialog as the context object drops the
    // connection when the dialog is destroyed.
    QObject::connect(confirm, &TapTarget::tapped, dialog, [&controller, dialog] {
        dialog->dismiss();
        controller.closeRoundEarly();
    });
    // The spoken texts are read back from the labels, so they cannot drift from what is shown.
    // They are set before the dialog opens, so they are in place by the time it appears.
    dialog->setSpokenTitle(title->text(), body->text());
    dialog->open();
    return dialog;
}

} // namespace orvanti
