/*
 * Lays out a title above a subtitle and paints the switch by hand in the right margin that the
 * layout leaves free. The painting reads its state from isOn(), so the track and knob follow
 * whatever the owner last set.
 */
#include "ui/kit/switch_row.h"

#include "ui/kit/dialog_frame.h"
#include "ui/kit/palette.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvanti::kit {

namespace {
constexpr int kSwitchW = 40;
constexpr int kSwitchH = 22;
} // namespace

SwitchRow::SwitchRow(const QString& title, QWidget* parent) : Clickable(parent)
{
    setText(title);
    auto* layout = new QVBoxLayout(this);
    // The right margin is 56 px and the track reaches 46 px in from the edge, which leaves 10 px
    // between text and switch.
    layout->setContentsMargins(4, 4, kSwitchW + 16, 4);
    layout->setSpacing(3);
    auto* titleLabel = textLabel(title, colors::gold, 14.5, QFont::Bold);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    _subtitle = textLabel(QString(), QColor(255, 255, 255, 178), 12);
    _subtitle->setObjectName("switchSubtitle");
    _subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(titleLabel);
    layout->addWidget(_subtitle);
    takeHeightFromWidth();
}

void SwitchRow::setSubtitle(const QString& subtitle)
{
    _subtitle->setText(subtitle);
}

QString SwitchRow::subtitle() const
{
    return _subtitle->text();
}

void SwitchRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(width() - kSwitchW - 6, (height() - kSwitchH) / 2.0, kSwitchW, kSwitchH);
    p.setPen(QPen(isOn() ? colors::amber : QColor(255, 255, 255, 90), 1.5));
    p.setBrush(isOn() ? colors::withAlpha(colors::amber, 120) : colors::cardBrown);
    p.drawRoundedRect(track, kSwitchH / 2.0, kSwitchH / 2.0);
    // Half the track height less 4 gives 7, so the knob keeps a 4 px rim inside the track.
    const double r = kSwitchH / 2.0 - 4;
    // Centres the knob on the track's rounded end, 11 px in from the right when on and from the
    // left when off.
    const QPointF knob(isOn() ? track.right() - kSwitchH / 2.0 : track.left() + kSwitchH / 2.0,
                       track.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(isOn() ? colors::amber : QColor(255, 255, 255, 150));
    p.drawEllipse(knob, r, r);
}

} // namespace orvanti::kit
