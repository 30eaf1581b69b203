#include "ui/screens/game_screen.h"

#include "platform/animation.h"
#include "platform/canvas.h"
#include "platform/layer_paint.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/announcer.h"
#include "ui/kit/clickable.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"
#include "ui/models/lesson.h"
#include "ui/models/sowing_pace.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen_accessibility.h"
#include "ui/screens/lesson_coach.h"
#include "ui/screens/match_cards.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/review_panel.h"
#include "ui/screens/top_bar.h"
#include "ui/services/audio_service.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/board_painter/board_painter.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvanti {

using namespace kit;

namespace {

// One swell and fade of the hint ring.
constexpr int kHintPulseMs = 1000;

// The pulse's value rounded to the pose of its nearest pulse frame (0..1, 1 wrapping to 0).
double pulsePose(double v, int cycleMs)
{
    const double poses = std::max(1.0, std::round(cycleMs / 33.0));
    const double pose = std::round(v * poses) / poses;
    return pose >= 1.0 ? 0.0 : pose;
}

// The frames of what pulses while the game waits (the hint ring, a manual prompt's ring): 30 a
// second are smooth for a swelling ring and cost half of the display's rate.
class PulseFrameClock : public FrameClock
{
  public:
    explicit PulseFrameClock(QObject* parent)
    {
        setParent(parent);
        _elapsed.start();
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(33);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] { deliverFrame(); });
    }
    double nowMs() const override { return static_cast<double>(_elapsed.nsecsElapsed()) / 1e6; }

  protected:
    void startFrames() override { _timer.start(); }
    void stopFrames() override { _timer.stop(); }

  private:
    QTimer _timer;
    QElapsedTimer _elapsed;
};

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

ScreenLayout ScreenLayout::compute(QSize window, const BoardThemeData& theme, int player2RowHeight,
                                   int sideBarRowHeight)
{
    ScreenLayout l;
    l.compact = window.height() < kCompactBelowHeight;
    const int W = window.width();
    const int H = window.height();
    const int top = topBarHeight(l.compact);
    const int bottom = bottomBarHeight(l.compact);
    l.topBar = QRect(0, 0, W, top);
    l.bottomBar = QRect(0, H - bottom, W, bottom);
    l.middle = QRect(0, top, W, std::max(0, H - top - bottom));

    const int mx = l.compact ? 4 : 8;
    const int my = l.compact ? 1 : 2;
    const QRect inner = l.middle.adjusted(mx, my, -mx, -my);
    const int gap = l.compact ? 3 : 6;
    l.heightLimit = std::max(80.0, inner.height() - (l.compact ? 58.0 : 76.0));
    const QSizeF bs = boardSize(inner.width(), inner.height(), l.compact, theme.boardAspectRatio());
    // Rounded, not cut: 1199.7 wide is the 1200 the measures mean, and neither side can pass
    // its limit since both limits are whole.
    const int bw = static_cast<int>(std::lround(bs.width()));
    const int bh = static_cast<int>(std::lround(bs.height()));

    // The column is as tall as its content and centred in the middle area.
    const int columnH = player2RowHeight + gap + bh + gap + sideBarRowHeight;
    int y = inner.top() + (inner.height() - columnH) / 2;
    const int bx = inner.left() + (inner.width() - bw) / 2;
    l.player2Region = QRect(inner.left(), y, inner.width(), player2RowHeight);
    y += player2RowHeight + gap;
    l.board = QRect(bx, y, bw, bh);
    y += bh + gap;
    l.sideBar = QRect(inner.left(), y, inner.width(), sideBarRowHeight);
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
    // Injected frames (tests, the gallery) drive the pulses too; the real display gets its own
    // slower clock for them.
    _pulseClock = clock == nullptr && _clock == FrameClock::shared() ? new PulseFrameClock(this) : _clock;
    _spinOnFrames = std::make_unique<AnimationDriver>(1200, _clock);
    _spinOnPulse = std::make_unique<AnimationDriver>(1200, _pulseClock);
    _spinAnimationController = _spinOnFrames.get();
    _hintPulseAnimation = std::make_unique<AnimationDriver>(kHintPulseMs, _pulseClock);

    _boardView = new BoardView(*_controller, this, scheduler);
    _topBar = new TopBar(*_controller, this);
    _player2Region = new Player2Region(*_controller, _clock, this);
    _sideBar = new PlayerSideBar(*_controller, _clock, this);
    _bottomBar = new BottomBar(*_controller, _clock, this);
    // Inside the status bar: a screen reader reads its sentences without a role name.
    _announcer = new kit::Announcer(_bottomBar);
    connect(_controller.get(), &GameController::announced, _announcer, &kit::Announcer::announce);
    _lessonCoach = new LessonCoach(*_controller, this);
    connect(_lessonCoach, &LessonCoach::left, this, &GameScreen::_onLessonLeft);
    connect(_lessonCoach, &LessonCoach::chapterShown, this, &GameScreen::_placeLessonCoach);
    connect(_topBar, &TopBar::learnToPlayRequested, this, &GameScreen::startLesson);

    connect(_spinOnFrames.get(), &AnimationDriver::valueChanged, this,
            [this](double v) { _boardView->setSpinValue(v); });
    // A waiting pulse shows one of a fixed set of poses (one per pulse frame of its cycle): from
    // its second cycle on, every pose's glow comes from the canvas's sprites instead of a blur.
    connect(_spinOnPulse.get(), &AnimationDriver::valueChanged, this,
            [this](double v) { _boardView->setSpinValue(pulsePose(v, 1200)); });
    connect(_hintPulseAnimation.get(), &AnimationDriver::valueChanged, this,
            [this](double v) { _boardView->setHintPulse(pulsePose(v, kHintPulseMs)); });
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
    // F means nothing else: it finishes the playing move at once, as the bottom bar's button does.
    _addShortcut(QKeySequence(Qt::Key_F), [c] { c->finishMove(); });
    // The whole standing, spoken on demand.
    _addShortcut(QKeySequence(Qt::Key_S), [c] { c->announce(c->standing()); });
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
    _addShortcut(QKeySequence(Qt::Key_L), [this] { startLesson(); });
    _addShortcut(
        QKeySequence(Qt::Key_N), [this] { _lessonCoach->next(); }, When::inLesson);
    _addShortcut(
        QKeySequence(Qt::Key_B), [this] { _lessonCoach->back(); }, When::inLesson);

    // Reading order: the top bar's controls, the close-round button, the board, the prompt.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{
             _topBar->modeChip(), _topBar->paceChip(), _topBar->takeBackButton(), _topBar->replayButton(),
             _topBar->hintButton(), _topBar->reviewButton(), _topBar->rulesButton(),
             _topBar->settingsButton(), _topBar->soundButton(), _topBar->newMatchButton(),
             _sideBar->closeRoundButton(), _boardView, _bottomBar->promptPill(),
             _bottomBar->finishButton()}) {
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

void GameScreen::_addShortcut(const QKeySequence& keys, std::function<void()> command, When when)
{
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, when, command = std::move(command)] {
        const bool inLesson = _lessonCoach && _lessonCoach->isActive();
        if (!_tornDown && !ModalOverlay::topmostIn(this) && inLesson == (when == When::inLesson))
            command();
    });
}

void GameScreen::startLesson()
{
    if (_tornDown || ModalOverlay::topmostIn(this) || !_lessonCoach->start())
        return;
    // Nothing of the match may change while it is set aside.
    _topBar->setEnabled(false);
    _sideBar->setEnabled(false);
    // The coach's bubble stands where the side bar's pills do; they can do nothing meanwhile.
    _sideBar->hide();
    _sideBar->closeRoundButton()->hide();
    _placeLessonCoach();
    _boardView->setFocus(Qt::OtherFocusReason);
}

void GameScreen::_onLessonLeft()
{
    _topBar->setEnabled(true);
    _sideBar->setEnabled(true);
    _sideBar->show();
    _sideBar->closeRoundButton()->setVisible(!_controller->boardState().isGameOver());
    _boardView->setFocus(Qt::OtherFocusReason);
}

void GameScreen::_placeLessonCoach()
{
    if (!_lessonCoach->isActive())
        return;
    const int pit = _controller->lessonPit().value_or(
        lessonChapters()[static_cast<std::size_t>(_lessonCoach->chapter())].pit);
    const QSizeF board(_layout.board.size());
    const QPointF centre =
        QPointF(_layout.board.topLeft()) + BoardLayoutHelper::getPitCenterOffset(pit, board, _theme);
    _lessonCoach->placeNear(centre, _layout.board, rect());
    _lessonCoach->raise();
}

void GameScreen::_stepPace(int steps)
{
    // From the pace slider's division nearest the pace, `steps` divisions on.
    _controller->setSeedDropDelay(
        snappedPace(snappedPace(_controller->seedDropDelayMs()) + steps * kPaceStepMs));
    _controller->announce(QStringLiteral("Sowing pace: %1 ms per pit.").arg(_controller->seedDropDelayMs()));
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
    // Escape leaves the lesson.
    if (key == Qt::Key_Escape && _lessonCoach->isActive() && !ModalOverlay::topmostIn(this)) {
        event->accept();
        _lessonCoach->leave();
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
        _spinOnFrames->stop();
        _spinOnPulse->stop();
        _spinAnimationController = nullptr;
        _spinOnFrames.reset();
        _spinOnPulse.reset();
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
    // While a manual prompt waits, only its ring moves: the spin goes on at the pulse's rate.
    AnimationDriver* spin = c.hasPendingManualStep() ? _spinOnPulse.get() : _spinOnFrames.get();
    if (spin != _spinAnimationController) {
        const bool running = _spinAnimationController->isAnimating();
        _spinAnimationController->stop();
        spin->setValue(_spinAnimationController->value());
        _spinAnimationController = spin;
        if (running)
            spin->repeat();
    }
    _syncCards();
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
    const ScreenLayout l = ScreenLayout::compute(size(), _theme, Player2Region::rowHeight(compact),
                                                 PlayerSideBar::rowHeight(compact));
    const bool boardMoved = l.board != _layout.board || l.compact != _layout.compact;
    _layout = l;
    _topBar->setGeometry(l.topBar);
    _bottomBar->setGeometry(l.bottomBar);
    // The rows' widgets reach past their rows over the board's edge by their glows (and the
    // mascot); they take no input there, so the board keeps its taps. They stop at the bars, so a
    // panel's change never repaints a bar.
    QRect p2 =
        l.player2Region.adjusted(0, -Player2Region::overhang(compact), 0, Player2Region::overhang(compact));
    p2.setTop(std::max(p2.top(), l.middle.top()));
    _player2Region->placeRow(l.player2Region, p2);
    QRect sb = l.sideBar.adjusted(0, -PlayerSideBar::overhang(compact), 0, PlayerSideBar::overhang(compact));
    sb.setBottom(std::min(sb.bottom(), l.middle.bottom()));
    _sideBar->placeRow(l.sideBar, sb);
    if (boardMoved) {
        _boardView->setBoardRect(l.board, l.compact);
        if (_dancerOverlay)
            _dancerOverlay->setGeometry(l.board);
        if (_robotArmOverlay)
            _robotArmOverlay->placeOver(l.board);
    }
    if (_robotArmOverlay)
        _robotArmOverlay->setKeepOut(_armKeepOut());
    // Regions above the board view, so its shadow margin never takes their taps.
    _boardView->lower();
    if (boardMoved)
        _placeLessonCoach();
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
        _robotArmOverlay->setKeepOut(_armKeepOut());
        _robotArmOverlay->show();
        // The turret hangs above the board's top edge, into player 2's row: the arm comes out
        // from behind the computer's panel rather than hiding its name.
        _robotArmOverlay->stackUnder(_player2Region);
    }

    // Open dialogs stay above everything.
    if (auto* overlay = ModalOverlay::topmostIn(this))
        overlay->raise();
}

std::vector<QRectF> GameScreen::_armKeepOut() const
{
    const QPointF origin = _layout.board.topLeft();
    std::vector<QRectF> out;
    auto add = [&](const QRectF& inScreen) {
        if (!inScreen.isEmpty())
            out.push_back(inScreen.translated(-origin).adjusted(-2, -2, 2, 2));
    };
    auto pillOf = [this](const PlayerPanel* panel) {
        return panel->pillRect().translated(QPointF(panel->mapTo(this, QPoint(0, 0))));
    };
    add(QRectF(_layout.topBar));
    add(QRectF(_layout.bottomBar));
    add(pillOf(_player2Region->panel()));
    add(QRectF(_player2Region->mascotFrameInParent()));
    add(pillOf(_sideBar->panel()));
    if (!_sideBar->closeRoundButton()->isHidden())
        add(QRectF(_sideBar->closeRoundButton()->geometry()));
    // The badge at its widest, shown or not: the arm keeps one path for the whole snatch.
    add(_boardView->inHandBadgeRect(88).translated(origin));
    return out;
}

void GameScreen::_syncCards()
{
    GameController& c = *_controller;
    const auto open = [](const QPointer<ModalOverlay>& card) { return card && !card->isDismissed(); };
    if (c.isInLesson()) {
        // The coach speaks of the lesson's round and match ends itself; a card would take its keys.
        for (QPointer<ModalOverlay>* card : {&_roundCard, &_matchCard}) {
            if (open(*card))
                (*card)->dismiss();
            *card = nullptr;
        }
        return;
    }
    if (c.roundSummary() && !open(_roundCard)) {
        _roundCard = RoundCard::show(this, c);
    } else if (!c.roundSummary() && open(_roundCard)) {
        _roundCard->dismiss();
        _roundCard = nullptr;
    }
    if (!c.boardState().isGameOver()) {
        // A take back across the end, or a new match: the next end shows its card again.
        _matchCardDue = true;
        if (open(_matchCard))
            _matchCard->dismiss();
        _matchCard = nullptr;
    } else if (_matchCardDue && !c.isAnimating() && !c.activeCelebration()) {
        _matchCardDue = false;
        _matchCard = MatchCard::show(this, c, [this] { openReview(); });
    }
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
