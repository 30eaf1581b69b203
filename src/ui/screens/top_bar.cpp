/*
 * Lays out a bar with the title and round on the left and chips and icon buttons on the right, and
 * matches it to the controller's state. The tap handlers call the controller or open a dialog and
 * leave the bar's look alone; the new look comes with the next refresh. Refresh compares a
 * snapshot of what the bar shows with the last one, then does nothing, updates the three move
 * buttons, or goes over all controls. That full pass keeps the same widgets and gives them new
 * sizes, texts and paint functions.
 */
#include "ui/screens/top_bar.h"
#include "platform/canvas.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/chip.h"
#include "ui/kit/clickable.h"
#include "ui/kit/icons.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/models/sowing_pace.h"
#include "ui/screens/speed_dialog.h"
#include "ui/services/audio_service.h"
#include "ui/widgets/settings_dialog/settings_dialog.h"
#include "ui/widgets/tutorial_dialog/tutorial_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace orvanti {

using namespace kit;

using kit::colors::amber;
using kit::colors::paleGold;

namespace {

ChipLook modeChipLook(bool manual)
{
    ChipLook c;
    if (manual) {
        c.lead = QStringLiteral("👆");
        c.label = QStringLiteral("Manual");
        c.labelColor = colors::brightGold;
        c.fill = withOpacity(amber, 0.22);
        c.outline = amber;
        c.outlineWidth = 1.5;
        c.weight = QFont::Bold;
    } else {
        // Auto sets no outline width or weight, so ChipLook's defaults hold there.
        c.lead = QStringLiteral("⏩");
        c.label = QStringLiteral("Auto");
        c.labelColor = paleGold;
        c.fill = withOpacity(Qt::black, 0.35);
        c.outline = withOpacity(amber, 0.35);
    }
    c.leadColor = Qt::white;
    return c;
}

ChipLook paceChipLook(int ms)
{
    ChipLook c;
    c.glyph = icon::speed;
    c.leadColor = amber;
    c.label = QStringLiteral("%1ms").arg(ms);
    c.labelColor = paleGold;
    c.fill = withOpacity(Qt::black, 0.35);
    c.outline = withOpacity(amber, 0.7);
    return c;
}

// The button stays bare until setIconButton gives it a size, icon and tooltip.
TapTarget* makeIconButton(QWidget* parent, const char* name)
{
    auto* b = new TapTarget(parent);
    b->setObjectName(name);
    return b;
}

// An icon button; a disabled one is drawn at 35 % opacity, takes no taps and shows no hover.
void setIconButton(TapTarget* b, bool compact, char16_t glyph, QColor color, const QString& tooltip,
                   bool enabled = true)
{
    // Both sizes leave 4 pixels around the icon: (24 - 16) / 2 and (28 - 20) / 2.
    const int area = compact ? 24 : 28;
    const double iconSize = compact ? 16 : 20;
    b->setPreferredSize(QSize(area, area));
    b->setToolTip(tooltip);
    b->setTapEnabled(enabled);
    b->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The function paints from copies, so a change of state shows only after another call to
    // setIconButton.
    b->setPaint([glyph, color, iconSize, enabled](QPainter& p, const QRectF& r, bool hovered, bool pressed) {
        if (!enabled) {
            p.save();
            // Restored afterwards, so anything drawn later with this painter is not faded too.
            p.setOpacity(0.35);
            drawIcon(p, r, glyph, color, iconSize);
            p.restore();
            return;
        }
        if (hovered || pressed)
            drawPill(p, r, r.height() / 2, withOpacity(amber, pressed ? 0.25 : 0.12), Qt::transparent, 0);
        drawIcon(p, r, glyph, color, iconSize);
    });
}

} // namespace

TopBar::TopBar(GameController& controller, QWidget* parent) : QWidget(parent), _controller(controller)
{
    setObjectName("topBar");
    _row = new QHBoxLayout(this);
    _titleBlock = new TapTarget(this);
    _titleBlock->setObjectName("titleBlock");
    // The title uses a tap target for its paint function only, so taps, the hand cursor and focus
    // are all taken away.
    static_cast<TapTarget*>(_titleBlock)->setTapEnabled(false);
    _titleBlock->setCursor(Qt::ArrowCursor);
    _titleBlock->setFocusPolicy(Qt::NoFocus);
    _modeChip = new TapTarget(this);
    _modeChip->setObjectName("modeChip");
    _paceChip = new TapTarget(this);
    _paceChip->setObjectName("paceChip");
    _rulesButton = makeIconButton(this, "rulesButton");
    _settingsButton = makeIconButton(this, "settingsButton");
    _soundButton = makeIconButton(this, "soundButton");
    _newMatchButton = makeIconButton(this, "newMatchButton");
    _takeBackButton = makeIconButton(this, "takeBackButton");
    _replayButton = makeIconButton(this, "replayButton");
    _hintButton = makeIconButton(this, "hintButton");
    _reviewButton = makeIconButton(this, "reviewButton");

    _row->addWidget(_titleBlock);
    _row->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{_modeChip, _paceChip, _takeBackButton, _replayButton,
                                                      _hintButton, _reviewButton, _rulesButton,
                                                      _settingsButton, _soundButton, _newMatchButton})
        _row->addWidget(w, 0, Qt::AlignVCenter);

    // The mode is read after the toggle, so the announcement names the new one.
    connect(_modeChip, &TapTarget::tapped, this, [this] {
        _controller.toggleManualMode();
        _controller.announce(_controller.isManualMode() ? QStringLiteral("Manual sowing: you drop each seed.")
                                                        : QStringLiteral("Automatic sowing."));
    });
    connect(_paceChip, &TapTarget::tapped, this, [this] { _showSpeedSliderDialog(); });
    connect(_rulesButton, &TapTarget::tapped, this, [this] {
        // The callback may run after the bar is gone; the guarded pointer is then null and nothing
        // is emitted.
        TutorialDialog::show(this, [bar = QPointer<TopBar>(this)] {
            if (bar)
                emit bar->learnToPlayRequested();
        });
    });
    connect(_settingsButton, &TapTarget::tapped, this, [this] { SettingsDialog::show(this, _controller); });
    connect(_soundButton, &TapTarget::tapped, this, [this] {
        _controller.toggleSoundMute();
        // The tap sounds only when the toggle has turned the sound on; on muting it is left out.
        if (!_controller.isMuted())
            AudioService::instance().playWoodTap();
        _controller.announce(_controller.isMuted() ? QStringLiteral("Sound off.")
                                                   : QStringLiteral("Sound on."));
    });
    connect(_newMatchButton, &TapTarget::tapped, this, [this] {
        AudioService::instance().playWoodTap();
        // With no progress to lose the game restarts at once; otherwise only the confirmation's
        // callback resets it, after checking that the controller still exists.
        if (!_controller.hasMatchProgress()) {
            _controller.resetGame();
            return;
        }
        QPointer<GameController> controller = &_controller;
        kit::showConfirmation(this, newMatchConfirmation(), [controller] {
            if (controller)
                controller->resetGame();
        });
    });
    // The controller refuses these itself when they do not apply.
    connect(_takeBackButton, &TapTarget::tapped, this, [this] { _controller.takeBackMove(); });
    connect(_replayButton, &TapTarget::tapped, this, [this] { _controller.replayMove(); });
    connect(_hintButton, &TapTarget::tapped, this, [this] { _controller.showHint(); });
    // Comes last because it touches the row and every child; with no snapshot yet it takes the
    // full path.
    refresh(false);
}

void TopBar::refresh(bool compact)
{
    const GameController& c = _controller;
    const BoardThemeData theme = c.theme();
    const int available = parentWidget() ? parentWidget()->width() : width();
    // Holds the values the bar's look depends on. Anything new that the bar shows must be added
    // here, or its change would be taken for no change. The width is included so that a resize
    // leads to a new choice of metrics.
    const Shown shown{compact,
                      available,
                      c.boardState().roundNumber(),
                      theme.textColor(),
                      theme.secondaryAccentColor(),
                      theme.boardTrimColor(),
                      c.isManualMode(),
                      c.seedDropDelayMs(),
                      c.isMuted() || AudioService::instance().muted(),
                      c.canTakeBackMove(),
                      c.canReplayMove(),
                      c.canShowHint()};
    if (_shown == shown)
        return;
    // A move's start and end turn only the move buttons on or off: only they repaint, not the
    // whole bar under them (eleven controls at a device scale of 2 cost a frame some 4 ms).
    if (_shown) {
        // The new snapshot is given the old three flags; if it then equals the old one, nothing
        // else has changed. When take back turns on and the round stays 3, this short path runs;
        // if the round also goes to 4, the full one does.
        Shown sameButtons = shown;
        sameButtons.canTakeBack = _shown->canTakeBack;
        sameButtons.canReplay = _shown->canReplay;
        sameButtons.canHint = _shown->canHint;
        if (sameButtons == *_shown) {
            // Copied before _shown is overwritten: a pointer into _shown would compare the new
            // flags with themselves and update no button.
            const Shown before = *_shown;
            _shown = shown;
            _applyMoveButtons(&before);
            return;
        }
    }
    _shown = shown;
    // _compact keeps what the caller asked for, _small what was applied; they differ when a narrow
    // window forces the small metrics.
    _compact = compact;
    _applyMetrics(compact);
    // The bar spans the window; a window too narrow for the regular metrics gets the small ones,
    // so nothing overlaps or is cut.
    _row->invalidate();
    // The regular metrics are tried first and then measured, which works because the layout's
    // cached hint was just dropped. A bar needing 900 pixels in a window of 800 is done again
    // small; the next full refresh that asks for regular metrics tries them anew, so a widened
    // window gets them back.
    if (!compact && _row->sizeHint().width() > available)
        _applyMetrics(true);
    update();
}

void TopBar::_applyMetrics(bool compact)
{
    // Set first, because _applyMoveButtons reads it, both below and on later short refreshes.
    _small = compact;
    const GameController& c = _controller;
    const BoardThemeData theme = c.theme();
    _row->setContentsMargins(compact ? 6 : 12, 0, compact ? 4 : 8, 0);
    _row->setSpacing(compact ? 4 : 8);

    // Title and round badge.
    const QString round = QStringLiteral("Round %1").arg(c.boardState().roundNumber());
    const TextStyle titleStyle =
        textStyle(theme.textColor(), compact ? 14.0 : 20.0, QFont::Black, compact ? 2.5 : 4.0);
    const TextStyle roundStyle = textStyle(theme.secondaryAccentColor(), compact ? 10.0 : 12.5, QFont::Bold);
    // The measured sizes serve twice, for the block's width and for the positions in the paint
    // function, so both must use the same styles, gap and padding.
    const QSizeF ts = measureText(QStringLiteral("ORVANTI"), titleStyle);
    const QSizeF rs = measureText(round, roundStyle);
    const double gap = compact ? 8 : 12;
    const double padX = compact ? 6 : 10;
    const double badgeH = compact ? 18 : 24;
    auto* title = static_cast<TapTarget*>(_titleBlock);
    title->setAccessibleRole(QAccessible::StaticText);
    title->setSpokenName(QStringLiteral("ORVANTI, %1").arg(round));
    // Rounded up with 2 to spare: a title of 130.4, gap 12, round text 58.2 and padding 20 make
    // 220.6, so the block is 223 wide.
    title->setPreferredSize(
        QSize(static_cast<int>(std::ceil(ts.width() + gap + rs.width() + 2 * padX)) + 2, compact ? 30 : 44));
    title->setPaint([=](QPainter& p, const QRectF& r, bool, bool) {
        Canvas canvas(p);
        canvas.drawText(QStringLiteral("ORVANTI"), QPointF(r.left(), r.center().y() - ts.height() / 2),
                        titleStyle);
        const QRectF badge(r.left() + ts.width() + gap, r.center().y() - badgeH / 2, rs.width() + 2 * padX,
                           badgeH);
        drawPill(p, badge, compact ? 6 : 8, withOpacity(Qt::black, 0.4),
                 withOpacity(theme.boardTrimColor(), 0.45), 1);
        canvas.drawText(round, QPointF(badge.left() + padX, badge.center().y() - rs.height() / 2),
                        roundStyle);
    });

    const bool manual = c.isManualMode();
    // One look feeds both chipSize and paintChip, so the size fits what is drawn.
    const ChipLook mode = modeChipLook(manual);
    _modeChip->setPreferredSize(chipSize(mode, compact));
    _modeChip->setSpokenName(manual ? QStringLiteral("Sowing mode: Manual")
                                    : QStringLiteral("Sowing mode: Auto"));
    _modeChip->setToolTip(
        manual ? QStringLiteral("Full Manual Mode: Active (Tap every move). Tap to switch to Auto. (A)")
               : QStringLiteral("Auto Sowing: Active. Tap to switch to Full Manual Mode. (A)"));
    _modeChip->setPaint(
        [mode, compact](QPainter& p, const QRectF& r, bool h, bool) { paintChip(p, r, mode, compact, h); });

    const int ms = c.seedDropDelayMs();
    const ChipLook pace = paceChipLook(ms);
    _paceChip->setPreferredSize(chipSize(pace, compact));
    _paceChip->setSpokenName(QStringLiteral("Sowing pace: %1 ms").arg(ms));
    _paceChip->setToolTip(QStringLiteral("Choli Sowing Pace: %1ms per pit (+ faster, − slower)").arg(ms));
    _paceChip->setPaint(
        [pace, compact](QPainter& p, const QRectF& r, bool h, bool) { paintChip(p, r, pace, compact, h); });

    setIconButton(_rulesButton, compact, icon::menuBook, amber, QStringLiteral("Rules & Cultural Lore (F1)"));
    setIconButton(_settingsButton, compact, icon::settings, amber,
                  QStringLiteral("Settings & Theme (Ctrl+,)"));
    // Either mute is enough to show the muted icon. The same test stands in refresh's snapshot and
    // in the spoken name below; the three must agree, or the button would show one state and speak
    // another.
    if (c.isMuted() || AudioService::instance().muted())
        setIconButton(_soundButton, compact, icon::volumeOff, withOpacity(Qt::white, 0.38),
                      QStringLiteral("Sound Bites: Muted (Tap to Unmute) (M)"));
    else
        setIconButton(_soundButton, compact, icon::volumeUp, amber,
                      QStringLiteral("Sound Bites: Active (Tap to Mute) (M)"));
    setIconButton(_newMatchButton, compact, icon::refresh, withOpacity(Qt::white, 0.7),
                  QStringLiteral("New Match (Ctrl+N)"));
    _applyMoveButtons(nullptr);

    _rulesButton->setSpokenName(QStringLiteral("Rules and lore"));
    _settingsButton->setSpokenName(QStringLiteral("Settings"));
    // The name says what a tap is for, so it is the reverse of the state shown.
    _soundButton->setSpokenName(c.isMuted() || AudioService::instance().muted()
                                    ? QStringLiteral("Unmute sound")
                                    : QStringLiteral("Mute sound"));
    setIconButton(_reviewButton, compact, icon::showChart, amber, QStringLiteral("Review the Match (R)"));
    _newMatchButton->setSpokenName(QStringLiteral("New match"));
    _reviewButton->setSpokenName(QStringLiteral("Review the match"));
    _takeBackButton->setSpokenName(QStringLiteral("Take back move"));
    _replayButton->setSpokenName(QStringLiteral("Replay move"));
    _hintButton->setSpokenName(QStringLiteral("Hint"));
}

// Touches only the buttons whose flag differs from `before`. If just replay went from false to
// true, only its button is set again. Null sets all three, which a full pass needs because their
// sizes follow the metrics too.
void TopBar::_applyMoveButtons(const Shown* before)
{
    const GameController& c = _controller;
    const bool takeBack = c.canTakeBackMove(), replay = c.canReplayMove(), hint = c.canShowHint();
    if (!before || before->canTakeBack != takeBack)
        setIconButton(_takeBackButton, _small, icon::undo, amber, QStringLiteral("Take Back Move (Ctrl+Z)"),
                      takeBack);
    if (!before || before->canReplay != replay)
        setIconButton(_replayButton, _small, icon::redo, amber,
                      QStringLiteral("Replay Move (Ctrl+Shift+Z or Ctrl+Y)"), replay);
    if (!before || before->canHint != hint)
        setIconButton(_hintButton, _small, icon::lightbulb, amber, QStringLiteral("Hint: Strongest Pit (H)"),
                      hint);
}

void TopBar::paintEvent(QPaintEvent*)
{
    // A thin dark band with a faint amber rule under it.
    QPainter p(this);
    p.fillRect(rect(), withOpacity(Qt::black, 0.28));
    // The rule is the last pixel row: at a height of 56 it covers 55 to 56.
    p.fillRect(QRectF(0, height() - 1, width(), 1), withOpacity(amber, 0.18));
}

ModalOverlay* TopBar::_showSpeedSliderDialog()
{
    return SpeedDialog::show(this, _controller);
}

} // namespace orvanti
