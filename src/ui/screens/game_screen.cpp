#include "ui/screens/game_screen.h"

#include "platform/animation.h"
#include "platform/canvas.h"
#include "platform/layer_paint.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/clickable.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"
#include "ui/models/sowing_pace.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen_accessibility.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/review_panel.h"
#include "ui/screens/top_bar.h"
#include "ui/services/audio_service.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/board_painter/board_painter.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace orvanti {

using namespace kit;

namespace {

// One swell and fade of the hint ring.
constexpr int kHintPulseMs = 1000;

// Overlays report their end from inside their own callbacks, and the controller's notification
// then removes them: so they are hidden at once and deleted once control has left them.
template <typename T> void retire(QPointer<T>& overlay)
{
    if (!overlay)
        return;
    overlay->hide();
    overlay->deleteLater();
    overlay = nullptr;
}

} // namespace

QSizeF ScreenLayout::boardSize(double w, double h, bool compact, double aspectRatio)
{
    const double heightLimit = std::max(80.0, h - (compact ? 58.0 : 76.0));
    double bw = std::max(0.0, w);
    double bh = bw / aspectRatio;
    if (bh > heightLimit) {
        bh = heightLimit;
        bw = heightLimit * aspectRatio;
    }
    return {bw, bh};
}

ScreenLayout ScreenLayout::compute(QSize window, const BoardThemeData& theme, bool manualPrompt,
                                   int player2RegionHeight, int sideBarHeight)
{
    ScreenLayout l;
    l.compact = window.height() < kCompactBelowHeight;
    const int W = window.width();
    const int H = window.height();
    const int top = topBarHeight(l.compact);
    const int bottom = bottomBarHeight(l.compact, manualPrompt);
    l.topBar = QRect(0, 0, W, top);
    l.bottomBar = QRect(0, H - bottom, W, bottom);
    l.middle = QRect(0, top, W, std::max(0, H - top - bottom));

    const int mx = l.compact ? 4 : 8;
    const int my = l.compact ? 1 : 2;
    const QRect inner = l.middle.adjusted(mx, my, -mx, -my);
    const int gap = l.compact ? 3 : 6;
    l.heightLimit = std::max(80.0, inner.height() - (l.compact ? 58.0 : 76.0));
    QSizeF bs = boardSize(inner.width(), inner.height(), l.compact, theme.boardAspectRatio());
    // The mascot makes player 2's row taller than the usual allowance; the board then gives
    // way so the panels never run into the bars.
    const double room = inner.height() - player2RegionHeight - sideBarHeight - 2 * gap;
    if (bs.height() > room && room >= 80)
        bs = QSizeF(room * theme.boardAspectRatio(), room);
    const int bw = static_cast<int>(std::floor(bs.width()));
    const int bh = static_cast<int>(std::floor(bs.height()));

    // The column is as tall as its content and centred in the middle area.
    const int columnH = player2RegionHeight + gap + bh + gap + sideBarHeight;
    int y = inner.top() + (inner.height() - columnH) / 2;
    const int bx = inner.left() + (inner.width() - bw) / 2;
    l.player2Region = QRect(inner.left(), y, inner.width(), player2RegionHeight);
    y += player2RegionHeight + gap;
    l.board = QRect(bx, y, bw, bh);
    y += bh + gap;
    l.sideBar = QRect(inner.left(), y, inner.width(), sideBarHeight);
    return l;
}

GameScreen::GameScreen(std::shared_ptr<Scheduler> scheduler, FrameClock* clock, QWidget* parent)
    : QWidget(parent), _clock(clock ? clock : FrameClock::defaultClock())
{
    setObjectName("gameScreen");
    setAttribute(Qt::WA_OpaquePaintEvent);
    screen_accessibility::install();
    // Screen start, in order: audio, controller, spin animation, listener.
    AudioService::instance().init();
    if (!scheduler)
        scheduler = Scheduler::defaultScheduler();
    _scheduler = scheduler;
    _controller = std::make_unique<GameController>(scheduler);
    _spinAnimationController = std::make_unique<AnimationDriver>(1200, _clock);
    _hintPulseAnimation = std::make_unique<AnimationDriver>(kHintPulseMs, _clock);

    _boardView = new BoardView(*_controller, this, scheduler);
    _topBar = new TopBar(*_controller, this);
    _player2Region = new Player2Region(*_controller, _clock, this);
    _sideBar = new PlayerSideBar(*_controller, _clock, this);
    _bottomBar = new BottomBar(*_controller, _clock, this);

    connect(_spinAnimationController.get(), &AnimationDriver::valueChanged, this,
            [this](double v) { _boardView->setSpinValue(v); });
    connect(_hintPulseAnimation.get(), &AnimationDriver::valueChanged, this,
            [this](double v) { _boardView->setHintPulse(v); });
    connect(_controller.get(), &GameController::changed, this, &GameScreen::_onControllerUpdate);
    connect(_topBar->reviewButton(), &TapTarget::tapped, this, &GameScreen::openReview);

    // A desktop window closes with the usual quit shortcut too. (Only one binding: two
    // shortcuts on the same keys are ambiguous to Qt and neither fires.)
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    GameController* c = _controller.get();
    _addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [c] { c->takeBackMove(); });
    _addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [c] { c->replayMove(); });
    _addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [c] { c->replayMove(); });
    _addShortcut(QKeySequence(Qt::Key_H), [c] { c->showHint(); });
    // The rest stand for a top-bar control and act through it, sounds and all.
    const std::pair<QKeySequence, TapTarget*> controls[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), _topBar->newMatchButton()},
        {QKeySequence(Qt::Key_M), _topBar->soundButton()},
        {QKeySequence(Qt::Key_F1), _topBar->rulesButton()},
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), _topBar->settingsButton()},
        {QKeySequence(Qt::Key_A), _topBar->modeChip()},
        {QKeySequence(Qt::Key_R), _topBar->reviewButton()},
    };
    for (const auto& [keys, control] : controls)
        _addShortcut(keys, [control] { control->activate(); });
    // "+" is Shift+= on most layouts; "=" alone counts too so no Shift is needed.
    _addShortcut(QKeySequence(Qt::Key_Plus), [this] { _stepPace(-1); });
    _addShortcut(QKeySequence(Qt::Key_Equal), [this] { _stepPace(-1); });
    _addShortcut(QKeySequence(Qt::Key_Minus), [this] { _stepPace(1); });

    // Reading order: the top bar's controls, the close-round button, the board, the prompt.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{
             _topBar->modeChip(), _topBar->paceChip(), _topBar->takeBackButton(), _topBar->replayButton(),
             _topBar->hintButton(), _topBar->reviewButton(), _topBar->rulesButton(),
             _topBar->settingsButton(), _topBar->soundButton(), _topBar->newMatchButton(),
             _sideBar->closeRoundButton(), _boardView, _bottomBar->promptPill()}) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }

    // Keys reach the board from the start; its ring shows once the keyboard is used.
    _boardView->setFocus(Qt::OtherFocusReason);
    _rebuildWholeScreen();
}

ReviewPanel* GameScreen::openReview()
{
    if (_tornDown)
        return nullptr;
    if (auto* open = qobject_cast<ReviewPanel*>(ModalOverlay::topmostIn(this)))
        return open;
    if (!_reviewMemory)
        _reviewMemory = std::make_shared<ReviewMemory>();
    return ReviewPanel::open(this, *_controller, _scheduler, _reviewMemory);
}

void GameScreen::_addShortcut(const QKeySequence& keys, std::function<void()> command)
{
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, command = std::move(command)] {
        if (!_tornDown && !ModalOverlay::topmostIn(this))
            command();
    });
}

void GameScreen::_stepPace(int steps)
{
    // The pace slider's divisions: 150–1200 ms in steps of 50.
    const int d = _controller->seedDropDelayMs();
    const int snapped = 150 + static_cast<int>(std::lround((d - 150) / 50.0)) * 50;
    _controller->setSeedDropDelay(std::clamp(snapped + steps * 50, 150, 1200));
}

void GameScreen::keyPressEvent(QKeyEvent* event)
{
    // Enter, Space or Escape end a dance as a tap on it would.
    const int key = event->key();
    if (_dancerOverlay && !ModalOverlay::topmostIn(this) &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Escape)) {
        event->accept();
        _dancerOverlay->stopDance();
        return;
    }
    QWidget::keyPressEvent(event);
}

GameScreen::~GameScreen()
{
    _teardown();
}

void GameScreen::_teardown()
{
    if (_tornDown)
        return;
    _tornDown = true;
    // At the end: stop listening, dispose the spin animation, then the controller.
    disconnect(_controller.get(), nullptr, this, nullptr);
    delete _dancerOverlay.data();
    delete _robotArmOverlay.data();
    if (_spinAnimationController) {
        _spinAnimationController->stop();
        _spinAnimationController.reset();
    }
    if (_hintPulseAnimation) {
        _hintPulseAnimation->stop();
        _hintPulseAnimation.reset();
    }
    _controller->dispose();
}

void GameScreen::_onControllerUpdate()
{
    if (_tornDown)
        return;
    GameController& c = *_controller;
    if (c.themeVariant() != _lastThemeVariant || c.tokenStyle() != _lastTokenStyle) {
        _rebuildWholeScreen();
    } else {
        _refreshRegions();
    }
    if (c.isAnimating() && !_spinAnimationController->isAnimating()) {
        _spinAnimationController->repeat();
    } else if (!c.isAnimating() && _spinAnimationController->isAnimating()) {
        _spinAnimationController->stop();
        _spinAnimationController->reset();
        _boardView->setSpinValue(0);
    }
    if (c.hintPit() && !_hintPulseAnimation->isAnimating()) {
        _hintPulseAnimation->reset();
        _hintPulseAnimation->repeat();
    } else if (!c.hintPit() && _hintPulseAnimation->isAnimating()) {
        _hintPulseAnimation->stop();
        _hintPulseAnimation->reset();
        _boardView->setHintPulse(0);
    }
}

void GameScreen::_rebuildWholeScreen()
{
    _lastThemeVariant = _controller->themeVariant();
    _lastTokenStyle = _controller->tokenStyle();
    _theme = _controller->theme();
    _boardView->setTheme(_theme);
    _background = QImage();
    _refreshRegions();
    update();
}

void GameScreen::_refreshRegions()
{
    const bool compact = height() < ScreenLayout::kCompactBelowHeight;
    _topBar->refresh(compact);
    _player2Region->refresh(compact);
    _sideBar->refresh(compact);
    _bottomBar->refresh(compact);
    _relayout();
    _boardView->refresh();
    _syncOverlays();
}

void GameScreen::_relayout()
{
    const bool compact = height() < ScreenLayout::kCompactBelowHeight;
    const ScreenLayout l =
        ScreenLayout::compute(size(), _theme, BottomBar::wantsManualPrompt(*_controller),
                              _player2Region->preferredHeight(compact), _sideBar->preferredHeight(compact));
    const bool boardMoved = l.board != _layout.board || l.compact != _layout.compact;
    _layout = l;
    _topBar->setGeometry(l.topBar);
    _bottomBar->setGeometry(l.bottomBar);
    _player2Region->setGeometry(l.player2Region);
    _sideBar->setGeometry(l.sideBar);
    if (boardMoved) {
        _boardView->setBoardRect(l.board, l.compact);
        if (_dancerOverlay)
            _dancerOverlay->setGeometry(l.board);
        if (_robotArmOverlay)
            _robotArmOverlay->placeOver(l.board);
    }
    // Regions above the board view, so its shadow margin never takes their taps.
    _boardView->lower();
}

void GameScreen::_syncOverlays()
{
    GameController& c = *_controller;
    const QRect board = _layout.board;

    // Layer 4: the dancer, keyed by the event's time stamp.
    const auto& celebration = c.activeCelebration();
    if (!celebration) {
        retire(_dancerOverlay);
    } else {
        const bool same = _dancerOverlay && _dancerOverlay->event().timestamp() == celebration->timestamp();
        auto onComplete = [this] {
            GameController& ctl = *_controller;
            ctl.clearCelebration();
            if (ctl.isManualMode())
                ctl.proceedManualStep();
        };
        if (!same) {
            retire(_dancerOverlay);
            _dancerOverlay =
                new MiniatureDancerOverlay(*celebration, QSizeF(board.size()), _theme, c.celebrationSpeed(),
                                           c.figurineScaleFactor(), onComplete, this, _clock);
            _dancerOverlay->setGeometry(board);
            _dancerOverlay->show();
        } else {
            _dancerOverlay->setInputs(*celebration, QSizeF(board.size()), _theme, c.celebrationSpeed(),
                                      c.figurineScaleFactor(), onComplete);
        }
        _dancerOverlay->raise();
    }

    // Layer 5: the robot arm, keyed by the event's time stamp; it lets taps through.
    const auto& arm = c.activeRobotArmEvent();
    if (!arm) {
        retire(_robotArmOverlay);
    } else if (!_robotArmOverlay || _robotArmOverlay->event().timestamp() != arm->timestamp()) {
        retire(_robotArmOverlay);
        _robotArmOverlay = new RobotArmOverlay(
            *arm, QSizeF(board.size()), _theme, [this] { _controller->onRobotArmSnatchMoment(); },
            [this] { _controller->completeRobotArmSnatch(); }, this, _clock);
        _robotArmOverlay->placeOver(board);
        _robotArmOverlay->show();
        // The turret hangs above the board's top edge, into player 2's row: the arm comes out
        // from behind the computer's panel rather than hiding its name.
        _robotArmOverlay->stackUnder(_player2Region);
    }

    // Open dialogs stay above everything.
    if (auto* overlay = ModalOverlay::topmostIn(this))
        overlay->raise();
}

void GameScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _background = QImage();
    _refreshRegions();
}

void GameScreen::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    if (_background.isNull() || _background.size() != size() * dpr) {
        // Centred radial gradient: the board colour at 35 % in the middle to the background
        // colour at the rim, over 1.2 times the shorter side.
        // Opaque: the engine copies its rows straight over instead of blending them.
        _background = QImage(size() * dpr, QImage::Format_RGB32);
        _background.setDevicePixelRatio(dpr);
        QPainter bp(&_background);
        bp.fillRect(rect(), _theme.backgroundColor());
        const double radius = 1.2 * std::min(width(), height());
        QRadialGradient g(QPointF(width() / 2.0, height() / 2.0), radius);
        g.setColorAt(0, withOpacity(_theme.boardColor(), 0.35));
        g.setColorAt(1, _theme.backgroundColor());
        bp.fillRect(rect(), g);
    }
    // Only the invalidated rectangles, pixel for pixel: a playback step's few small ones, not the
    // rectangle around them all.
    const QTransform toDevice = p.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) {
        p.drawImage(QPointF(0, 0), _background);
        return;
    }
    QRegion device;
    for (const QRect& r : event->region())
        device += toDevice.mapRect(QRectF(r)).toAlignedRect();
    drawDevicePixels(p, device, _background, toDevice.map(QPointF(0, 0)).toPoint());
}

QPoint GameScreen::pitCentreInWindow(int pit) const
{
    const QPointF c = BoardLayoutHelper::getPitCenterOffset(pit, QSizeF(_layout.board.size()), _theme);
    return mapTo(window(), _layout.board.topLeft() + c.toPoint());
}

} // namespace orvanti
