/*
 * Draws the two players' pills, the computer's mascot and the close-round button, and keeps them
 * centred in their rows. A refresh reads the controller, turns its state into a Look, hands that
 * to the panel and ends in _place, which needs the sizes the refresh has just changed. placeRow
 * sets where a row lies and also leads to _place, directly or through a resize or move event. The
 * mascot's tooltip and the close-round button are siblings of the widgets that manage them, so
 * they have to be positioned in the parent's coordinates. Measuring and painting repeat the same
 * paddings and must change together.
 */
#include "engine/ai/orvanti_ai.h"
#include "platform/animation.h"
#include "platform/canvas.h"
#include "platform/layer_paint.h"
#include "platform/picture_key.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/by_layout.h"
#include "ui/kit/clickable.h"
#include "ui/kit/icons.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/screens/close_round_dialog.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_panel.h"
#include "ui/screens/player_side_bar.h"
#include "ui/widgets/ai_attitude_mascot/ai_attitude_mascot.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace orvanti {

using namespace kit;

using kit::colors::amber;
using kit::colors::paleGold;

namespace {
// Room around a pill for its glow: the halo of sigma glowSigma fades out within it, so the
// widget's own edge never cuts it.
constexpr ByLayout<int> glowRoom{7, 10};
// The glow room is 2.5 sigma in both layouts (2.5 × 2.8 = 7, 2.5 × 4 = 10), so a wider glow needs
// a wider room.
constexpr ByLayout<double> glowSigma{2.8, 4.0};
// Shared by both rows and the close-round button, so the pills line up; half of it is the radius
// of their round ends.
constexpr ByLayout<int> pillHeight{24, 32};
// Space seen between two pills of a row (their glow rooms overlap it).
constexpr ByLayout<int> pillGap{16, 18};

constexpr ByLayout<double> panelFont{10.5, 13.5};
constexpr ByLayout<double> stashFont{9.5, 12};

// Measured in sizeHint and drawn in _paintPanel; one source for the text keeps the badge as wide
// as its words.
QString stashText(int n)
{
    return QStringLiteral("Stash: %1").arg(n);
}
} // namespace

// ---- Player panels ------------------------------------------------------------------------------

PlayerPanel::Look PlayerPanel::lookFor(Kind kind, bool active, int stash, const QString& aiDifficultyCaps,
                                       const BoardThemeData& theme)
{
    // The switch sets the colours of the kind; the difficulty text is read for the computer alone,
    // so the other kinds may pass an empty one.
    Look l;
    l.active = active;
    l.stash = stash;
    switch (kind) {
    case Kind::player1:
        l.color = amber;
        l.glyph = icon::person;
        l.name = QStringLiteral("Player 1");
        l.nameColor = active ? theme.textColor() : paleGold;
        l.fill = withOpacity(theme.boardColor(), 0.92);
        l.stashTextColor = paleGold;
        break;
    case Kind::player2Ai:
        l.color = colors::cyan;
        l.glyph = icon::smartToy;
        l.name = QStringLiteral("AI (%1)").arg(aiDifficultyCaps);
        l.nameColor = active ? argb(0xFFE0F7FA) : argb(0xFFB2EBF2);
        l.fill = withOpacity(argb(0xFF003847), 0.92);
        l.stashTextColor = argb(0xFF80D8FF);
        break;
    case Kind::player2Human:
        l.color = colors::emerald;
        l.glyph = icon::personOutline;
        l.name = QStringLiteral("Player 2");
        l.nameColor = active ? QColor(Qt::white) : argb(0xFFB2EBF2);
        l.fill = withOpacity(theme.boardColor(), 0.92);
        l.stashTextColor = argb(0xFF6EE7B7);
        break;
    }
    // After the switch, so it overrides the fill of whichever kind was chosen: the tinted fills
    // show only on the side to move.
    if (!active)
        l.fill = withOpacity(Qt::black, 0.5);
    return l;
}

PlayerPanel::PlayerPanel(QWidget* parent) : QWidget(parent)
{
    // The widget is larger than its pill by the glow room, and taps on that margin have to reach
    // what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlayerPanel::setLook(const Look& look, bool compact)
{
    // Compared before _look is overwritten. A new field that affects the drawing belongs here too,
    // or the kept picture would stay as it was. stashTextColor needs no test for looks made by
    // lookFor, where it changes only together with the name.
    const bool same = look.color == _look.color && look.name == _look.name &&
                      look.nameColor == _look.nameColor && look.fill == _look.fill &&
                      look.active == _look.active && look.stash == _look.stash && look.glyph == _look.glyph &&
                      compact == _compact;
    _look = look;
    _compact = compact;
    // With one seed and the turn this reads "Player 1, 1 seed stashed, to move"; with none,
    // "Player 1, 0 seeds stashed".
    const QString spoken = QStringLiteral("%1, %2 %3 stashed%4")
                               .arg(look.name)
                               .arg(look.stash)
                               .arg(look.stash == 1 ? QStringLiteral("seed") : QStringLiteral("seeds"))
                               .arg(look.active ? QStringLiteral(", to move") : QString());
    // Setting a name notifies assistive tools, so a refresh that changes nothing stays silent.
    if (accessibleName() != spoken)
        setAccessibleName(spoken);
    if (!same) {
        // The counter is the key of the kept picture, so raising it is what gets the panel drawn
        // anew. The width depends on the name, its weight, the dot and the stash, hence the new
        // fixed size.
        ++_lookChanges;
        setFixedSize(sizeHint());
        update();
    }
}

QSize PlayerPanel::sizeHint() const
{
    // Adds up the pill from left to right as _paintPanel draws it. Besides the two texts a compact
    // pill takes 8 + 13 + 6 + 8 + 12 + 8 = 55, and 12 more for the dot when active; the large one
    // takes 73, and 14 more when active.
    const double h = pillHeight(_compact);
    const double pad = _compact ? 8 : 12;
    const double iconSize = _compact ? 13 : 17;
    // The active name is bold and so wider. The weight must match the one painted, or the badge
    // would run past the pill; the colour does not matter for measuring.
    const TextStyle nameStyle =
        textStyle(Qt::white, panelFont(_compact), _look.active ? QFont::Bold : QFont::DemiBold);
    const TextStyle stashStyle = textStyle(Qt::white, stashFont(_compact), QFont::Bold);
    const double dot = _compact ? 6 : 8;
    const double w = pad + iconSize + 6 + measureText(_look.name, nameStyle).width() +
                     (_look.active ? 6 + dot : 0) + 8 +
                     measureText(stashText(_look.stash), stashStyle).width() + (_compact ? 12 : 18) + pad;
    // Rounded up so a fraction of a pixel is not cut from the text; the glow room is added on all
    // four sides.
    const int room = glowRoom(_compact);
    return QSize(static_cast<int>(std::ceil(w)) + 2 * room, static_cast<int>(h) + 2 * room);
}

QRectF PlayerPanel::pillRect() const
{
    // Takes off again the room that sizeHint added.
    const int room = glowRoom(_compact);
    return QRectF(rect()).adjusted(room, room, -room, -room);
}

QPointF PlayerPanel::nameEnd() const
{
    const QRectF pill = pillRect();
    const double pad = _compact ? 8 : 12;
    const double iconSize = _compact ? 13 : 17;
    const TextStyle nameStyle =
        textStyle(_look.nameColor, panelFont(_compact), _look.active ? QFont::Bold : QFont::DemiBold);
    // The same steps as x takes in _paintPanel up to the end of the name; a change to the padding
    // or icon size there has to be made here as well.
    return {pill.left() + pad + iconSize + 6 + measureText(_look.name, nameStyle).width(), pill.center().y()};
}

void PlayerPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A repaint caused by something beneath the panel keeps the same key and can reuse the
    // picture. Whatever _paintPanel reads must therefore raise _lookChanges in setLook when it
    // changes.
    _picture.draw(painter, event->region(), rect(), pictureKey(_lookChanges),
                  [this](QPainter& p) { _paintPanel(p); });
}

void PlayerPanel::_paintPanel(QPainter& p) const
{
    const QRectF pill = pillRect();
    const double radius = pill.height() / 2;
    // The glow goes first so that the pill covers its middle and only the halo shows around the
    // edge.
    if (_look.active)
        drawGlow(p, pill, radius, withOpacity(_look.color, 0.7), glowSigma(_compact));
    drawPill(p, pill, radius, _look.fill, _look.active ? _look.color : withOpacity(_look.color, 0.35),
             _look.active ? 1.6 : 1.0);

    const double pad = _compact ? 8 : 12;
    const double iconSize = _compact ? 13 : 17;
    // From here x moves right by the same amounts sizeHint adds up, so the badge ends one pad
    // before the pill's right edge.
    double x = pill.left() + pad;
    drawIcon(p, QRectF(x, pill.center().y() - iconSize / 2, iconSize, iconSize), _look.glyph,
             _look.active ? _look.color : withOpacity(_look.color, 0.7), iconSize);
    x += iconSize + 6;
    Canvas canvas(p);
    const TextStyle nameStyle =
        textStyle(_look.nameColor, panelFont(_compact), _look.active ? QFont::Bold : QFont::DemiBold);
    const QSizeF ns = measureText(_look.name, nameStyle);
    canvas.drawText(_look.name, QPointF(x, pill.center().y() - ns.height() / 2), nameStyle);
    x += ns.width();
    // The dot takes up width only when active, so the badge sits further left on an idle pill;
    // sizeHint makes the same distinction.
    if (_look.active) {
        const double dot = _compact ? 6 : 8;
        x += 6;
        canvas.drawCircle(QPointF(x + dot / 2, pill.center().y()), dot / 2, Paint::fill(_look.color).glow(3));
        x += dot;
    }
    x += 8;
    const TextStyle stashStyle = textStyle(_look.stashTextColor, stashFont(_compact), QFont::Bold);
    const QSizeF ss = measureText(stashText(_look.stash), stashStyle);
    // Leaves 3 clear above and below the badge when compact, 5 otherwise.
    const double bh = pill.height() - (_compact ? 6 : 10);
    const QRectF badge(x, pill.center().y() - bh / 2, ss.width() + (_compact ? 12 : 18), bh);
    drawPill(p, badge, bh / 2, withOpacity(Qt::black, 0.35), withOpacity(_look.color, 0.8), 1);
    // The badge is 12 or 18 wider than its text, so centring leaves 6 or 9 at either side.
    canvas.drawText(
        stashText(_look.stash),
        QPointF(badge.left() + (badge.width() - ss.width()) / 2, badge.center().y() - ss.height() / 2),
        stashStyle);
}

// ---- Player 2's region ----------------------------------------------------------------------

Player2Region::Player2Region(GameController& controller, FrameClock* clock, QWidget* parent)
    : QWidget(parent), _controller(controller), _clock(clock)
{
    setObjectName("player2Region");
    // The region reaches over the board's edge and the top bar with its glows and the mascot:
    // it only draws, so taps there reach whatever lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _panel = new PlayerPanel(this);
    _panel->setObjectName("player2Panel");
    // The mascot's tooltip, over its frame alone.
    _mascotTip = new QWidget(parent);
    // A widget transparent to the mouse shuts out its children as well, so a tooltip inside the
    // region would get no hover. That is why this one hangs in the parent, where _place has to
    // move it along.
    _mascotTip->setObjectName("aiMascotTip");
    // It paints nothing, so the mascot stays visible through it.
    _mascotTip->setAttribute(Qt::WA_NoSystemBackground);
    // Stays hidden until _place finds a mascot to cover.
    _mascotTip->hide();
}

int Player2Region::rowHeight(bool compact)
{
    return pillHeight(compact);
}

int Player2Region::overhang(bool compact)
{
    // As far as the panel's glow or the mascot's frame with its glow reach past the row.
    const int mascot = (AiAttitudeMascot::frameSize(compact).height() +
                        2 * AiAttitudeMascot::glowMargin(compact) - pillHeight(compact) + 1) /
                       2;
    // The + 1 rounds an odd excess up: 15 past the row gives 8, not 7. The mascot counts even when
    // none is shown, so the reach is the same in either mode.
    return std::max(glowRoom(compact), mascot);
}

void Player2Region::placeRow(const QRect& row, const QRect& bounds)
{
    // Into the region's own coordinates: a row at y 60 within bounds that start at y 40 is kept at
    // y 20.
    _row = row.translated(-bounds.topLeft());
    // New bounds lead to _place through the resize or move event. Equal bounds raise no event, yet
    // the row within them may have moved, so _place is called directly.
    if (geometry() == bounds)
        _place();
    else
        setGeometry(bounds);
}

QRect Player2Region::mascotFrameInParent() const
{
    // _place passes this empty rectangle to the tooltip, which it hides in the same step.
    if (!_mascot)
        return {};
    // From the mascot's coordinates to the region's by its own position, then to the parent's by
    // the region's; fractions are rounded outwards so the whole frame is covered.
    return _mascot->frameRect().translated(QPointF(_mascot->pos() + pos())).toAlignedRect();
}

void Player2Region::refresh(bool compact)
{
    // Set first, because _place at the end reads it for the glow room, the spacing and the
    // mascot's frame.
    _compact = compact;
    const GameController& c = _controller;
    const bool vsAI = c.gameMode() == GameMode::vsAI;
    const BoardState& s = c.boardState();
    // Nobody is active once the game is over, whoever the board still names as the current player.
    const bool active = s.currentPlayer() == PlayerIndex::player2 && !s.isGameOver();
    const QString caps = QString::fromStdString(shortLabel(c.aiDifficulty())).toUpper();
    // The stash comes from visualStores, not from the board state: index 1 here, index 0 for
    // player 1.
    _panel->setLook(
        PlayerPanel::lookFor(vsAI ? PlayerPanel::Kind::player2Ai : PlayerPanel::Kind::player2Human, active,
                             c.visualStores()[1], caps, c.theme()),
        compact);
    if (vsAI) {
        AiMascotInputs in;
        in.attitude = c.aiAttitudeState();
        in.phase = c.aiAttitudePhase();
        in.isAiThinking = c.isAiThinking();
        in.compact = compact;
        in.expanded = !compact;
        // Made at the first refresh against the computer and kept after that; later refreshes only
        // pass new inputs.
        if (!_mascot) {
            _mascot = new AiAttitudeMascot(in, this, _clock);
            _mascot->setObjectName("aiMascot");
            _mascot->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            _mascot->show();
        } else {
            _mascot->setInputs(in);
        }
        // The mascot takes no mouse events, so its text is copied to the widget that does.
        if (_mascotTip->toolTip() != _mascot->toolTip())
            _mascotTip->setToolTip(_mascot->toolTip());
    } else if (_mascot) {
        // The pointer must be cleared too: _place and mascotFrameInParent test it to tell whether
        // there is a mascot.
        delete _mascot;
        _mascot = nullptr;
    }
    // The name, stash or mascot may have changed the total width without the region being resized.
    _place();
}

void Player2Region::resizeEvent(QResizeEvent*)
{
    _place();
}

void Player2Region::_place()
{
    // The pill and the mascot's frame are centred together; the widgets around them carry
    // their glow rooms.
    const QSize ps = _panel->sizeHint();
    // Centring counts the visible pill, not its widget. In a region 400 wide with room 10, a pill
    // of 150, spacing 8 and a frame of 40 total 198: the pill starts at 101, its widget at 91 and
    // the frame at 259.
    const int room = glowRoom(_compact);
    const int pillW = ps.width() - 2 * room;
    const int spacing = _compact ? 4 : 8;
    const int frameW = AiAttitudeMascot::frameSize(_compact).width();
    const int total = pillW + (_mascot ? spacing + frameW : 0);
    const int left = (width() - total) / 2;
    // Until placeRow has given a row, the whole region serves as one.
    const QRect row = _row.isEmpty() ? rect() : _row;
    const int middle = row.top() + row.height() / 2;
    _panel->setGeometry(left - room, middle - ps.height() / 2, ps.width(), ps.height());
    if (_mascot) {
        const QSize ms = _mascot->sizeHint();
        const int margin = AiAttitudeMascot::glowMargin(_compact);
        // Centred on the row, but never cut off at the region's top: then it hangs lower.
        const int frameH = AiAttitudeMascot::frameSize(_compact).height();
        // With the middle at 10 and a frame 40 high the top would be -10; it becomes 0, and only
        // the glow margin can reach above the region.
        const int frameTop = std::max(0, middle - frameH / 2);
        _mascot->setGeometry(left + pillW + spacing - margin, frameTop - margin, ms.width(), ms.height());
    }
    _mascotTip->setGeometry(mascotFrameInParent());
    _mascotTip->setVisible(_mascot != nullptr);
}

void Player2Region::moveEvent(QMoveEvent*)
{
    // The panel and mascot move with the region, but the tooltip belongs to the parent and would
    // be left behind.
    _place();
}

// ---- Player 1's side bar and the close-round button ---------------------------------------------

PlayerSideBar::PlayerSideBar(GameController& controller, FrameClock* clock, QWidget* parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName("playerSideBar");
    // The bar reaches over the board's edge and the bottom bar with its glows: it only draws,
    // and the close-round button stands beside it in the screen, as large as its pill.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _panel = new PlayerPanel(this);
    _panel->setObjectName("player1Panel");
    _closeRound = new TapTarget(parent);
    _closeRound->setObjectName("closeRoundButton");
    _lookAnimation = std::make_unique<AnimationDriver>(200, clock);
    // Starts at the look that fits the current state, so nothing animates when the bar first
    // appears.
    _lookAnimation->setValue(controller.canCloseRound() ? 1.0 : 0.0);
    _enabled = controller.canCloseRound();
    // One step of the animation touches two widgets: the button paints its pill, the bar paints
    // the glow around it.
    connect(_lookAnimation.get(), &AnimationDriver::valueChanged, _closeRound, [this] {
        _closeRound->update();
        update(_closeRoundGlowRect());
    });
    // Asked again at the tap, since the enabled state is only as recent as the last refresh.
    connect(_closeRound, &TapTarget::tapped, this, [this] {
        if (_controller.canCloseRound())
            _confirmCloseRound();
    });
}

double PlayerSideBar::closeRoundLook() const
{
    return _lookAnimation->value();
}

QRectF PlayerSideBar::closeRoundPillRect() const
{
    return QRectF(_closeRound->rect());
}

int PlayerSideBar::rowHeight(bool compact)
{
    return pillHeight(compact);
}

int PlayerSideBar::overhang(bool compact)
{
    return glowRoom(compact);
}

void PlayerSideBar::placeRow(const QRect& row, const QRect& bounds)
{
    _row = row.translated(-bounds.topLeft());
    // As in Player2Region: unchanged bounds raise no event, so a row that moved within them is
    // laid out here.
    if (geometry() == bounds)
        _place();
    else
        setGeometry(bounds);
}

QRect PlayerSideBar::_closeRoundGlowRect() const
{
    const int room = glowRoom(_compact);
    // The button's position is in the parent's coordinates; taking off the bar's own gives the
    // place to paint in the bar.
    return QRect(_closeRound->pos() - pos(), _closeRound->size()).adjusted(-room, -room, room, room);
}

void PlayerSideBar::paintEvent(QPaintEvent* event)
{
    // The close-round button's glow, under the button and over the board's edge.
    if (_closeRound->isHidden() || !event->rect().intersects(_closeRoundGlowRect()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(QPointF(_closeRound->pos() - pos()), QSizeF(_closeRound->size()));
    const double t = _lookAnimation->value();
    const bool compact = _compact;
    // As far as the glow could reach, whatever the region asks for.
    const int room = glowRoom(compact);
    // The key holds all that the drawing reads, so the glow is drawn anew at each step of the
    // animation and can be reused once t rests.
    _closeRoundGlow.draw(painter, event->region(), _closeRoundGlowRect().adjusted(-room, -room, room, room),
                         pictureKey(t, pill, compact), [=](QPainter& p) {
                             drawGlow(p, pill, pill.height() / 2, withOpacity(amber, 0.7), glowSigma(compact),
                                      t);
                         });
}

void PlayerSideBar::moveEvent(QMoveEvent*)
{
    // The button is a sibling and does not follow the bar by itself.
    _place();
}

void PlayerSideBar::refresh(bool compact)
{
    _compact = compact;
    const GameController& c = _controller;
    const BoardState& s = c.boardState();
    const bool active = s.currentPlayer() == PlayerIndex::player1 && !s.isGameOver();
    _panel->setLook(
        PlayerPanel::lookFor(PlayerPanel::Kind::player1, active, c.visualStores()[0], {}, c.theme()),
        compact);

    // Hidden with the bar (while the lesson's coach stands there).
    _closeRound->setVisible(!s.isGameOver() && !isHidden());
    const bool enabled = c.canCloseRound();
    // Only a change starts the animation; otherwise each refresh would set it going again.
    if (enabled != _enabled) {
        _enabled = enabled;
        // Animate between the two looks, either way, from wherever the look stands now.
        if (enabled)
            _lookAnimation->forward();
        else
            _lookAnimation->reverse();
    }
    _closeRound->setTapEnabled(enabled);
    _closeRound->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);

    const int n = c.player1SideSeedCount();
    // Named at rest, not at every seed of a playback (each new name is queued by a screen reader).
    if (!c.isAnimating())
        _closeRound->setSpokenName(QStringLiteral("Close Round +%1").arg(n));
    // The values the button's texts, sizes and tooltip are built from. The enabled look is not
    // among them, because the paint function reads it live.
    const std::array<int, 4> shown{compact ? 1 : 0, n, s.roundNumber(), s.isGameOver() ? 0 : 1};
    if (_buttonShown == shown) {
        // The button is unchanged, but the panel's width may not be, and both are centred
        // together.
        _place();
        return;
    }
    _buttonShown = shown;
    _closeRound->setToolTip(
        QStringLiteral(
            "Claim your side's cholis (%1) and close Round %2 early to replenish for the next round.")
            .arg(n)
            .arg(s.roundNumber()));
    const double fs = compact ? 10.5 : 13;
    const TextStyle labelStyle = textStyle(Qt::white, fs, QFont::Bold);
    // The trailing space belongs to the count, so its measured width is exactly where the shell
    // begins.
    const QString badgeCount = QStringLiteral("+%1 ").arg(n);
    const QString badgeText = badgeCount + QStringLiteral("🐚");
    const TextStyle badgeStyle = textStyle(paleGold, compact ? 9.5 : 11.5, QFont::Bold);
    const QSizeF ls = measureText(QStringLiteral("Close Round"), labelStyle);
    const QSizeF bs = measureText(badgeText, badgeStyle);
    const double countWidth = measureText(badgeCount, badgeStyle).width();
    const double iconSize = compact ? 13 : 17;
    const double pad = compact ? 8 : 12;
    const int h = pillHeight(compact);
    // No glow room is added, since the bar paints the glow: besides the texts, 55 when compact and
    // 67 otherwise. The paint function below takes the same steps.
    _closeRound->setPreferredSize(
        QSize(static_cast<int>(std::ceil(pad + iconSize + 6 + ls.width() + 8 + bs.width() + 12 + pad)), h));
    // The pointer is captured, not the value, so the same paint function shows each step of the
    // animation.
    AnimationDriver* look = _lookAnimation.get();
    _closeRound->setPaint([=](QPainter& p, const QRectF& r, bool hovered, bool) {
        const double t = look->value(); // 0 disabled look, 1 enabled look
        const QRectF pill = r;
        const double radius = pill.height() / 2;
        QLinearGradient warm(pill.topLeft(), pill.bottomRight());
        warm.setColorAt(0, lerpColor(withOpacity(Qt::black, 0.5), argb(0xFF78350F), t));
        warm.setColorAt(1, lerpColor(withOpacity(Qt::black, 0.5), argb(0xFF92400E), t));
        drawPill(p, pill, radius, warm, lerpColor(withOpacity(Qt::gray, 0.35), colors::gold, t), 1.4);
        // The hover sheen waits until the look is more than halfway to enabled, so a disabled
        // button does not seem to respond.
        if (hovered && t > 0.5)
            drawPill(p, pill, radius, withOpacity(Qt::white, 0.06), Qt::transparent, 0);
        const QColor grey = withOpacity(Qt::gray, 0.9);
        double x = pill.left() + pad;
        drawIcon(p, QRectF(x, pill.center().y() - iconSize / 2, iconSize, iconSize), icon::archive,
                 lerpColor(grey, paleGold, t), iconSize);
        x += iconSize + 6;
        Canvas canvas(p);
        TextStyle lsT = labelStyle;
        lsT.color = lerpColor(grey, Qt::white, t);
        canvas.drawText(QStringLiteral("Close Round"), QPointF(x, pill.center().y() - ls.height() / 2), lsT);
        x += ls.width() + 8;
        const double bh = pill.height() - (compact ? 6 : 10);
        const QRectF badge(x, pill.center().y() - bh / 2, bs.width() + 12, bh);
        drawPill(p, badge, bh / 2, withOpacity(Qt::black, 0.3), lerpColor(grey, paleGold, t), 1);
        TextStyle bsT = badgeStyle;
        bsT.color = lerpColor(grey, paleGold, t);
        // The shell is a colour glyph, the same in either look: drawn in one colour throughout,
        // it comes from one sprite while the look changes.
        const QPointF badgeAt(badge.left() + 6, badge.center().y() - bs.height() / 2);
        canvas.drawText(badgeCount, badgeAt, bsT);
        canvas.drawText(QStringLiteral("🐚"), badgeAt + QPointF(countWidth, 0), badgeStyle);
    });
    _place();
}

void PlayerSideBar::resizeEvent(QResizeEvent*)
{
    _place();
}

void PlayerSideBar::_place()
{
    const QSize ps = _panel->sizeHint();
    const QSize bs = _closeRound->sizeHint();
    // Goes by the game's state, not by the button's visibility, so a button hidden along with the
    // bar still keeps its place.
    const bool showButton = !_controller.boardState().isGameOver();
    // The pills are centred together; their widgets' glow rooms overlap the gap between them.
    const int room = glowRoom(_compact);
    const int panelW = ps.width() - 2 * room;
    const int total = panelW + (showButton ? pillGap(_compact) + bs.width() : 0);
    const int left = (width() - total) / 2;
    const QRect row = _row.isEmpty() ? rect() : _row;
    const int middle = row.top() + row.height() / 2;
    _panel->setGeometry(left - room, middle - ps.height() / 2, ps.width(), ps.height());
    const QRect button(left + panelW + pillGap(_compact), middle - bs.height() / 2, bs.width(), bs.height());
    const QRect inParent = button.translated(pos());
    // The glow is painted by the bar, so both its old and its new place need a repaint: the first
    // update must come before the move, the second after it.
    if (_closeRound->geometry() != inParent) {
        update(_closeRoundGlowRect());
        _closeRound->setGeometry(inParent);
        update(_closeRoundGlowRect());
    }
    // Keeps the button above the bar, which paints the glow that belongs under it.
    _closeRound->raise();
}

ModalOverlay* PlayerSideBar::_confirmCloseRound()
{
    return CloseRoundDialog::show(this, _controller);
}

} // namespace orvanti
