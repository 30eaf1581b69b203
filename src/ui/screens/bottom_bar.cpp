#include "ui/screens/bottom_bar.h"
#include "platform/animation.h"
#include "platform/canvas.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/by_layout.h"
#include "ui/kit/clickable.h"
#include "ui/kit/icons.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace orvanti {

using namespace kit;

using kit::colors::amber;
using kit::colors::paleGold;

namespace {
constexpr int kMaxWidth = 800;
constexpr int kLookMs = 200;
// Room inside the bar around the pill for its glow, and the glow's sigma. The bar keeps the
// status line's height, so the pill is as tall as it always was and its glow is kept tight.
constexpr ByLayout<int> pillGlowRoom{3, 5};
constexpr ByLayout<double> pillGlowSigma{1.5, 2.4};
constexpr ByLayout<double> textSize{10.5, 13.5};
} // namespace

bool BottomBar::wantsManualPrompt(const GameController& c)
{
    return c.isManualMode() && c.manualTargetPit().has_value() && c.manualAction().has_value();
}

BottomBar::BottomBar(GameController& controller, FrameClock* clock, QWidget* parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName("bottomBar");
    _pill = new TapTarget(this);
    _pill->setObjectName("manualPromptPill");
    _pill->hide();
    _pillAppear = std::make_unique<AnimationDriver>(kLookMs, clock);
    _pillHover = std::make_unique<AnimationDriver>(kLookMs, clock);
    connect(_pill, &TapTarget::tapped, this, [this] { _controller.proceedManualStep(); });
    connect(_pill, &TapTarget::hoveredChanged, this, [this](bool hovered) {
        if (hovered)
            _pillHover->forward();
        else
            _pillHover->reverse();
    });
    for (AnimationDriver* d : {_pillAppear.get(), _pillHover.get()})
        connect(d, &AnimationDriver::valueChanged, _pill, [this] { _pill->update(); });
}

BottomBar::~BottomBar() = default;

QRectF BottomBar::promptPillRect() const
{
    const int room = pillGlowRoom(_compact);
    return QRectF(_pill->rect()).adjusted(room, room, -room, -room);
}

double BottomBar::promptGlow() const
{
    constexpr double resting = 0.7; // 0.42 of 0.6 at full hover
    return _pillAppear->value() * (resting + (1 - resting) * _pillHover->value());
}

void BottomBar::refresh(bool compact)
{
    const GameController& c = _controller;
    const bool prompt = wantsManualPrompt(c);
    QString text = c.statusMessage();
    QString em = prompt ? emoji(*c.manualAction()) : QString();
    const BoardThemeData theme = c.theme();
    const std::array<QColor, 3> colors{theme.boardTrimColor(), theme.accentColor(), theme.textColor()};
    if (compact == _compact && prompt == _manualPrompt && text == _text && em == _emoji && colors == _colors)
        return;
    // A playback step changes the status text alone: only the stretch of the line that the old
    // and the new text cover is repainted, not the whole bar.
    const bool onlyText =
        compact == _compact && !prompt && !_manualPrompt && em == _emoji && colors == _colors;
    _compact = compact;
    const bool promptShown = _manualPrompt;
    QRect textOnly;
    if (onlyText)
        textOnly = _statusTextRect(_text) | _statusTextRect(text);
    _manualPrompt = prompt;
    _text = std::move(text);
    _emoji = std::move(em);
    _colors = colors;
    // The status bar's name is the line itself: a change is announced as a name change.
    if (accessibleName() != _text)
        setAccessibleName(_text);
    if (_manualPrompt && !promptShown)
        _pillAppear->forward(0);
    else if (!_manualPrompt) {
        _pillAppear->reset();
        _pillHover->reset();
    }
    _pill->setVisible(_manualPrompt);
    if (_manualPrompt) {
        const QString text = _text;
        const QString em = _emoji;
        _pill->setPaint([this, text, em, compact](QPainter& p, const QRectF& r, bool, bool) {
            const QRectF pill = r.adjusted(pillGlowRoom(compact), pillGlowRoom(compact),
                                           -pillGlowRoom(compact), -pillGlowRoom(compact));
            const double radius = pill.height() / 2;
            drawGlow(p, pill, radius, withOpacity(amber, 0.8), pillGlowSigma(compact), promptGlow());
            QLinearGradient g(pill.topLeft(), pill.topRight());
            g.setColorAt(0, argb(0xFF78350F));
            g.setColorAt(1, argb(0xFFB45309));
            drawPill(p, pill, radius, g, paleGold, 1.3);
            Canvas canvas(p);
            const double fs = textSize(compact);
            const double pad = compact ? 8 : 14;
            const TextStyle emojiStyle = textStyle(Qt::white, fs + 1, QFont::Normal);
            const QSizeF es = measureText(em, emojiStyle);
            canvas.drawText(em, QPointF(pill.left() + pad, pill.center().y() - es.height() / 2), emojiStyle);
            // The "TAP PIT" tag at the right end.
            const TextStyle tagStyle = textStyle(argb(0xFF3B1D06), compact ? 8.5 : 10.5, QFont::Black, 0.8);
            const QSizeF tsz = measureText(QStringLiteral("TAP PIT"), tagStyle);
            const double tagH = pill.height() - (compact ? 6 : 12);
            const QRectF tag(pill.right() - pad - tsz.width() - 14, pill.center().y() - tagH / 2,
                             tsz.width() + 14, tagH);
            drawPill(p, tag, tagH / 2, paleGold, Qt::transparent, 0);
            canvas.drawTextCentered(QStringLiteral("TAP PIT"), tag.center(), tagStyle);
            // The status on one line, cut with an ellipsis.
            const TextStyle msgStyle = textStyle(Qt::white, fs, QFont::Bold);
            const double x0 = pill.left() + pad + es.width() + 8;
            const double avail = tag.left() - 8 - x0;
            const QString shown = elided(text, msgStyle.font(), avail);
            const QSizeF ms = measureText(shown, msgStyle);
            canvas.drawText(shown, QPointF(x0, pill.center().y() - ms.height() / 2), msgStyle);
        });
    }
    _place();
    if (onlyText)
        update(textOnly);
    else
        update();
}

void BottomBar::resizeEvent(QResizeEvent*)
{
    _place();
}

void BottomBar::_place()
{
    if (!_manualPrompt)
        return;
    const int w = std::min(kMaxWidth, width() - (_compact ? 8 : 16));
    _pill->setPreferredSize(QSize(std::max(60, w), height()));
    _pill->setGeometry((width() - _pill->width()) / 2, 0, _pill->width(), height());
}

BottomBar::StatusLayout BottomBar::_statusLayout() const
{
    StatusLayout l;
    const int w = std::min(kMaxWidth, width() - (_compact ? 8 : 16));
    l.box = QRectF((width() - w) / 2.0, _compact ? 1 : 3, w, height() - (_compact ? 3 : 7));
    l.iconSize = _compact ? 12 : 16;
    l.pad = _compact ? 8 : 12;
    l.textLeft = l.box.left() + l.pad + l.iconSize + 8;
    l.textRight = l.box.right() - l.pad;
    return l;
}

TextStyle BottomBar::_statusStyle() const
{
    return textStyle(_controller.theme().textColor(), textSize(_compact), QFont::Medium);
}

QRect BottomBar::_statusTextRect(const QString& text) const
{
    const StatusLayout l = _statusLayout();
    const TextStyle style = _statusStyle();
    const double w = measureText(elided(text, style.font(), l.textRight - l.textLeft), style).width();
    return QRectF(l.textLeft - 2, l.box.top(), w + 4, l.box.height()).toAlignedRect();
}

void BottomBar::paintEvent(QPaintEvent*)
{
    if (_manualPrompt)
        return; // the pill paints itself
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const BoardThemeData theme = _controller.theme();
    const StatusLayout l = _statusLayout();
    drawPill(p, l.box, _compact ? 7 : 10, withOpacity(Qt::black, 0.45),
             withOpacity(theme.boardTrimColor(), 0.4), 1);
    drawIcon(p, QRectF(l.box.left() + l.pad, l.box.center().y() - l.iconSize / 2, l.iconSize, l.iconSize),
             icon::infoOutline, theme.accentColor(), l.iconSize);
    const TextStyle style = _statusStyle();
    const QString shown = elided(_text, style.font(), l.textRight - l.textLeft);
    const QSizeF s = measureText(shown, style);
    Canvas(p).drawText(shown, QPointF(l.textLeft, l.box.center().y() - s.height() / 2), style);
}

} // namespace orvanti
