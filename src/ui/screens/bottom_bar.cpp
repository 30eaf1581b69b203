/*
 * Shows the game's status message as a painted line, or as a tappable pill while a manual step
 * waits for its tap, with a finish button over the right end when a move can be cut short. Data
 * comes in through refresh(), which copies what the bar shows from the controller, returns early
 * if nothing differs, and otherwise places the children and repaints as little as it can. Taps go
 * back to the controller and change nothing here directly. The geometry helpers read _compact and
 * _finishShown, so these must be set before the helpers are asked for a new layout.
 */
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
#include <QRegion>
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

// Manual mode alone is not enough: both a target pit and an action must be present. refresh()
// relies on this when it dereferences manualAction() without a check of its own.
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
    // Both drivers feed one glow value, which promptGlow() works out afresh at paint time. Their
    // ticks therefore only ask the pill to repaint and leave the rest of the bar alone.
    for (AnimationDriver* d : {_pillAppear.get(), _pillHover.get()})
        connect(d, &AnimationDriver::valueChanged, _pill, [this] { _pill->update(); });

    _finish = new TapTarget(this);
    _finish->setObjectName("finishMoveButton");
    _finish->setSpokenName(QStringLiteral("Finish the move"));
    _finish->setToolTip(QStringLiteral("Finish the move at once (F)"));
    _finish->hide();
    connect(_finish, &TapTarget::tapped, this, [this] { _controller.finishMove(); });
    // The closure reads _compact when it paints, so a change of layout needs no new closure.
    // Pressed is tested before hovered because a pressed button is usually hovered as well. In the
    // regular layout the insets put the button 3 px inside the status box at top and bottom.
    _finish->setPaint([this](QPainter& p, const QRectF& r, bool hovered, bool pressed) {
        const QRectF box = r.adjusted(2, _compact ? 3 : 6, -4, _compact ? -3 : -7);
        const double radius = box.height() / 2;
        drawPill(p, box, radius, withOpacity(amber, pressed ? 0.34 : hovered ? 0.24 : 0.14), amber, 1.2);
        const TextStyle style = textStyle(paleGold, textSize(_compact), QFont::Bold);
        Canvas(p).drawTextCentered(finishLabel(_compact), box.center(), style);
    });
}

QString BottomBar::finishLabel(bool compact)
{
    return compact ? QStringLiteral("⏭ Finish") : QStringLiteral("⏭ Finish Move (F)");
}

// The width follows the label, rounded up so that its last glyph is not cut, plus 16 or 28 px of
// padding. The style must match the one the button paints with. A hidden button takes 0.
int BottomBar::_finishWidth() const
{
    if (!_finishShown)
        return 0;
    const TextStyle style = textStyle(paleGold, textSize(_compact), QFont::Bold);
    return static_cast<int>(std::ceil(measureText(finishLabel(_compact), style).width())) +
           (_compact ? 16 : 28);
}

// The line is centred and capped at kMaxWidth, with at least 4 px (compact) or 8 px free on either
// side. A bar 1000 wide gives a line from 100 to 900; a compact bar 600 wide gives one from 4 to
// 596.
QRectF BottomBar::_lineBox() const
{
    const int w = std::min(kMaxWidth, width() - (_compact ? 8 : 16));
    return QRectF((width() - w) / 2.0, 0, w, height());
}

QRect BottomBar::_finishRect() const
{
    if (!_finishShown)
        return {};
    const QRectF line = _lineBox();
    const int w = _finishWidth();
    return QRect(static_cast<int>(line.right()) - w, 0, w, height());
}

BottomBar::~BottomBar() = default;

QRectF BottomBar::promptPillRect() const
{
    const int room = pillGlowRoom(_compact);
    return QRectF(_pill->rect()).adjusted(room, room, -room, -room);
}

// The two animations multiply, so hovering cannot light a pill that has not appeared yet. Fully
// appeared, the glow is 0.7 without hover, 0.85 halfway through the hover and 1 at its end.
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
    const bool finish = c.canFinishMove();
    // The status bar's name is the line at rest (or the prompt a manual move waits on): a change is
    // announced as a name change. The line a playback shows at every seed is not: a screen reader
    // queues each change, and one that falls behind drops the queued move summary with them.
    if ((!c.isAnimating() || prompt) && accessibleName() != text)
        setAccessibleName(text);
    // The accessible name is dealt with before this return on purpose: a playback can end without
    // changing the text, and the name must still catch up then.
    if (compact == _compact && prompt == _manualPrompt && text == _text && em == _emoji &&
        colors == _colors && finish == _finishShown)
        return;
    // A playback step changes the status text alone: only the stretch of the line that the old
    // and the new text cover is repainted, not the whole bar.
    // The finish button comes and goes over the line's right end: its place is repainted too.
    const bool onlyText =
        compact == _compact && !prompt && !_manualPrompt && em == _emoji && colors == _colors;
    _compact = compact;
    const bool promptShown = _manualPrompt;
    QRegion textOnly;
    // The old stretch is measured here, while _finishShown still holds its old value, and the new
    // one after it has changed. Both helpers depend on that flag: if the button appears, the old
    // text may reach under it and the new text is elided earlier. Measuring both on the same side
    // of the assignment would leave stale pixels behind.
    if (onlyText)
        textOnly = QRegion(_statusTextRect(_text)) + _finishRect();
    _manualPrompt = prompt;
    _finishShown = finish;
    if (onlyText)
        textOnly += QRegion(_statusTextRect(text)) + _finishRect();
    _text = std::move(text);
    _emoji = std::move(em);
    _colors = colors;
    // The appearance runs only on the change from no prompt to prompt. A new text or emoji in a
    // prompt that is already up leaves the glow where it is. Without a prompt both drivers are
    // reset, so the next pill does not start with leftover hover.
    if (_manualPrompt && !promptShown)
        _pillAppear->forward(0);
    else if (!_manualPrompt) {
        _pillAppear->reset();
        _pillHover->reset();
    }
    _pill->setVisible(_manualPrompt);
    if (_manualPrompt) {
        // The closure keeps its own copies of text, emoji and layout, so it has to be set again
        // whenever one of them changes; any such change gets past the early return above. Only the
        // glow is read live, through `this`.
        const QString text = _text;
        const QString em = _emoji;
        _pill->setPaint([this, text, em, compact](QPainter& p, const QRectF& r, bool, bool) {
            // This inset must stay the same as the one in promptPillRect(), which tells others
            // where the visible pill lies.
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
            // The tag is placed from the right edge inwards, with 7 px of padding on either side
            // of its text. It is laid out before the message, which gets what remains between the
            // emoji and the tag, less a gap of 8 px at both ends.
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
    // Placement comes after the new state is stored, since the finish button's width and the
    // pill's room are derived from it.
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

// Runs after a refresh that changed something and after each resize, because both children are
// positioned by hand. A hidden pill is left where it was and gets its place with the next prompt.
void BottomBar::_place()
{
    const QRectF line = _lineBox();
    // Over the status line's right end; beside the prompt pill, which gives way for it.
    if (_finishShown) {
        const QRect at = _finishRect();
        _finish->setPreferredSize(at.size());
        _finish->setGeometry(at);
        _finish->raise();
    }
    _finish->setVisible(_finishShown);
    if (!_manualPrompt)
        return;
    // The pill gives up the button's width plus a small gap. In the regular layout, a line of 800
    // and a button of 150 leave it 800 - 158 = 642 px; it never gets narrower than 60.
    const int room = _finishShown ? _finishWidth() + (_compact ? 4 : 8) : 0;
    const int w = std::max(60, static_cast<int>(line.width()) - room);
    _pill->setPreferredSize(QSize(w, height()));
    _pill->setGeometry(static_cast<int>(line.left()), 0, w, height());
}

// The one source of the line's measures, shared by paintEvent() and _statusTextRect(), so that the
// repainted stretch and the drawn text agree. In the regular layout, a line from 100 to 900 has
// its text from 136 to 888, or to 738 beside a button of 150.
BottomBar::StatusLayout BottomBar::_statusLayout() const
{
    StatusLayout l;
    const QRectF line = _lineBox();
    l.box = QRectF(line.left(), _compact ? 1 : 3, line.width(), height() - (_compact ? 3 : 7));
    l.iconSize = _compact ? 12 : 16;
    l.pad = _compact ? 8 : 12;
    l.textLeft = l.box.left() + l.pad + l.iconSize + 8;
    l.textRight = l.box.right() - l.pad - (_finishShown ? _finishWidth() : 0);
    return l;
}

TextStyle BottomBar::_statusStyle() const
{
    return textStyle(_controller.theme().textColor(), textSize(_compact), QFont::Medium);
}

// Measures the elided text, as that is what gets drawn. It adds 2 px on both sides, takes the
// box's full height and rounds outwards to whole pixels.
QRect BottomBar::_statusTextRect(const QString& text) const
{
    const StatusLayout l = _statusLayout();
    const TextStyle style = _statusStyle();
    const double w = measureText(elided(text, style.font(), l.textRight - l.textLeft), style).width();
    return QRectF(l.textLeft - 2, l.box.top(), w + 4, l.box.height()).toAlignedRect();
}

void BottomBar::paintEvent(QPaintEvent*)
{
    // With a prompt up, the status line must not be drawn, or it would show around the pill and
    // through its glow.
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
