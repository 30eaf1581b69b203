// The board view repaints only the regions a playback step changes. What the window shows after
// those partial repaints (the window's backing store, as the screen shows it) must be what a
// full repaint shows: a region drawn too small leaves a stale glow or count behind.
#include "engine/models/board_state.h"
#include "platform/animation.h"
#include "platform/canvas.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/player_side_bar.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvanti {
namespace {

struct Difference
{
    int worst = 0;
    QPoint at;
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const int diff =
                std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                          std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (diff > d.worst)
                d = {diff, QPoint(x, y)};
        }
    }
    return d;
}

class PartialRepaintTest : public ::testing::TestWithParam<ThemeVariant>
{
  protected:
    void SetUp() override { makeScreen(false); }

    // The screen, shown and painted; with `rehearses` its board rehearses as the game's does.
    void makeScreen(bool rehearses)
    {
        screen.reset();
        BoardView::setRehearsesByDefault(rehearses);
        screen = std::make_unique<GameScreen>(scheduler, &frames);
        BoardView::setRehearsesByDefault(false);
        screen->resize(1280, 720);
        screen->show();
        ctl().setGameMode(GameMode::passAndPlay);
        ctl().setTheme(GetParam(), TokenStyle::choli);
        QCoreApplication::processEvents();
    }

    BoardView& board() { return *screen->findChild<BoardView*>("boardView"); }

    void playFrame()
    {
        scheduler->advance(16);
        frames.tick(16);
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        screen.reset();
        scheduler->runUntilIdle();
    }

    GameController& ctl() { return screen->controller(); }

    // What the window shows now: its backing store, with only the regions invalidated so far
    // repainted.
    QImage shown()
    {
        QCoreApplication::processEvents();
        return screen->windowHandle()
            ->screen()
            ->grabWindow(screen->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The same window repainted whole.
    QImage repaintedWhole()
    {
        screen->repaint();
        return shown();
    }

    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock frames;
    std::unique_ptr<GameScreen> screen;
};

// Every frame of a move with laps, captures and the highlight walking from pit to pit: after each
// frame that changed a count, the partially repainted window equals the whole repaint.
TEST_P(PartialRepaintTest, PlaybackStepsLeaveTheSamePictureAsAFullRepaint)
{
    // Pit 3's seeds run past a near-empty pit (a capture) and into player 2's row and store.
    ctl().loadStateForTesting(BoardState(BoardState::Pits{4, 4, 4, 6, 4, 1, 0, 4, 4, 4, 4, 4, 4, 4},
                                         BoardState::Stores{0, 0}, PlayerIndex::player1, {}, GameConfig{}, 1,
                                         false, std::nullopt));
    ctl().notifyListeners();
    ASSERT_EQ(compare(shown(), repaintedWhole()).worst, 0) << "the grab shows the window as painted";

    ctl().onPitTapped(3);
    int compared = 0;
    for (int frame = 0; frame < 3000 && (frame == 0 || ctl().isAnimating()); ++frame) {
        const auto pits = ctl().visualPits();
        const auto stores = ctl().visualStores();
        const auto highlight = ctl().highlightPit();
        scheduler->advance(16);
        frames.tick(16);
        QCoreApplication::processEvents();
        // The tap's frame is a step too: the waiting board's rings go.
        if (frame > 0 && ctl().visualPits() == pits && ctl().visualStores() == stores &&
            ctl().highlightPit() == highlight)
            continue;
        // A few more frames of the wheel and ripple first, so that marks move over what the step
        // left behind.
        for (int i = 0; i < 3; ++i) {
            scheduler->advance(16);
            frames.tick(16);
        }
        SCOPED_TRACE("frame " + std::to_string(frame));
        const QImage partial = shown();
        const Difference d = compare(partial, repaintedWhole());
        EXPECT_LE(d.worst, 3) << "at " << d.at.x() << ", " << d.at.y();
        if (d.worst > 3) {
            partial.save(QStringLiteral("partial_repaint_failure.png"));
            break;
        }
        ++compared;
    }
    EXPECT_GE(compared, 5) << "the move had steps to compare";
    EXPECT_FALSE(ctl().isAnimating());
    // The move's end (the turn passing, the board waiting for a tap) is a step too.
    const Difference end = compare(shown(), repaintedWhole());
    EXPECT_LE(end.worst, 3) << "at " << end.at.x() << ", " << end.at.y();
}

// While a hint or a manual prompt waits, each frame repaints the ring's square alone, from its
// pose's picture once that pose has been shown. Over two cycles of the pulse, and again after
// the keyboard's ring changes what the square holds, every frame shows what a whole repaint
// shows.
TEST_P(PartialRepaintTest, WaitingPulsesShowWhatAWholeRepaintShows)
{
    auto pulseFrames = [&](const char* what, int count) {
        SCOPED_TRACE(what);
        for (int frame = 0; frame < count; ++frame) {
            // The pulse's own frames only: the hint's three seconds stay on the scheduler.
            frames.tick(16);
            if (frame % 5 != 0)
                continue;
            const QImage partial = shown();
            const Difference d = compare(partial, repaintedWhole());
            EXPECT_LE(d.worst, 3) << "frame " << frame << " at " << d.at.x() << ", " << d.at.y();
            if (d.worst > 3) {
                partial.save(QStringLiteral("pulse_repaint_failure.png"));
                return;
            }
        }
    };
    const auto load = [&](const BoardState::Pits& pits) {
        ctl().loadStateForTesting(BoardState(pits, BoardState::Stores{0, 0}, PlayerIndex::player1, {},
                                             GameConfig{}, 1, false, std::nullopt));
        ctl().notifyListeners();
        QCoreApplication::processEvents();
    };
    load({4, 4, 4, 6, 4, 1, 0, 4, 4, 4, 4, 4, 4, 4});
    ctl().showHint();
    ASSERT_TRUE(ctl().hintPit().has_value());
    QCoreApplication::processEvents();
    pulseFrames("a hint, two cycles", 130);
    EXPECT_GT(pictures::size(pictures::Kind::pulse), 0u) << "the hint's frames were copied from kept poses";

    // A manual prompt: player 1 drops each seed. The keyboard's ring comes onto the awaited pit
    // halfway, and the poses shown before it must not come back without it.
    ctl().setManualMode(true);
    load({1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 19});
    ctl().onPitTapped(0);
    for (int i = 0; i < 50 && !ctl().hasPendingManualStep(); ++i) {
        scheduler->step();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(ctl().hasPendingManualStep() && ctl().manualTargetPit());
    pulseFrames("a manual prompt, two cycles", 160);
    screen->activateWindow();
    board().setFocus(Qt::TabFocusReason);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&board(), &key);
    ASSERT_TRUE(board().showsFocusRing());
    pulseFrames("the prompt with the keyboard's ring", 160);
}

// The pictures a step shows (a pit's seeds at a new count, the pit the highlight leaves, a basin
// that fills) are made in a frame before the step (one of the wheel's or the ripple's), so a
// step's own frame renders no new picture: drops, chain scoops and captures alike.
TEST_P(PartialRepaintTest, StepsFindTheirPicturesReady)
{
    struct Move
    {
        const char* name;
        BoardState::Pits pits;
        int pit;
        int captures; // at least this many steps fill a basin
    };
    const Move moves[] = {
        {"a short sowing", {4, 4, 4, 6, 4, 1, 0, 4, 4, 4, 4, 4, 4, 4}, 3, 0},
        {"an opening move with chain scoops and captures", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 3, 1},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        pictures::clear();
        ctl().loadStateForTesting(BoardState(move.pits, BoardState::Stores{0, 0}, PlayerIndex::player1, {},
                                             GameConfig{}, 1, false, std::nullopt));
        ctl().notifyListeners();
        QCoreApplication::processEvents();
        ctl().onPitTapped(move.pit);
        int steps = 0, captures = 0, cold = 0;
        for (int frame = 0; frame < 5000 && (frame == 0 || ctl().isAnimating()); ++frame) {
            const auto pits = ctl().visualPits();
            const auto stores = ctl().visualStores();
            const std::size_t rendered = pictures::made(pictures::Kind::sprite);
            playFrame();
            // The tap's own frame has nothing before it.
            if (frame == 0 || (ctl().visualPits() == pits && ctl().visualStores() == stores))
                continue;
            ++steps;
            captures += ctl().visualStores() != stores;
            cold += pictures::made(pictures::Kind::sprite) != rendered;
        }
        ASSERT_GE(steps, 6) << "the move sowed into pits";
        ASSERT_GE(captures, move.captures) << "the move filled a basin";
        EXPECT_EQ(cold, 0) << "steps that rendered a picture in their own frame, of " << steps;
    }
}

// While the board waits, it rehearses the first moments of a sowing offscreen: the tap's frame
// and the wheel's turn then find every picture ready, and they match what direct drawing shows.
// Then nothing is left to run. A resize rehearses anew once the size has settled; a move that
// comes first interrupts it, and the next waiting board finishes it.
TEST_P(PartialRepaintTest, TheRehearsalReadiesTheTapAndTheWheel)
{
    pictures::clear();
    pictures::clear(pictures::Kind::canvas);
    makeScreen(true);
    ASSERT_FALSE(board().hasRehearsed());
    const QImage before = repaintedWhole();
    scheduler->runUntilIdle();
    ASSERT_TRUE(board().hasRehearsed());
    EXPECT_EQ(scheduler->pendingCount(), 0) << "idle once rehearsed";
    // Repainted whole, now in the layer memory the rehearsal reserved, the window is the same.
    const Difference same = compare(repaintedWhole(), before);
    EXPECT_LE(same.worst, 3) << "at " << same.at.x() << ", " << same.at.y();

    const std::size_t pictures = pictures::made(pictures::Kind::sprite);
    ctl().onPitTapped(3);
    playFrame();
    EXPECT_EQ(pictures::made(pictures::Kind::sprite), pictures) << "the tap's frame made a picture";
    int wheelFrames = 0, madePoses = 0;
    for (; ctl().currentStepType() == StepType::pickup && wheelFrames < 200; ++wheelFrames) {
        const std::size_t before = pictures::made(pictures::Kind::pose);
        playFrame();
        if (ctl().currentStepType() == StepType::pickup)
            madePoses += pictures::made(pictures::Kind::pose) != before;
    }
    EXPECT_GE(wheelFrames, 20);
    EXPECT_EQ(madePoses, 0) << "frames of the wheel that made its pose, of " << wheelFrames;

    // What the rehearsed pictures show is what drawing every shape shows.
    const QImage cached = repaintedWhole();
    pictures::setEnabled(false);
    const QImage direct = repaintedWhole();
    pictures::setEnabled(true);
    const Difference d = compare(cached, direct);
    EXPECT_LE(d.worst, 3) << "at " << d.at.x() << ", " << d.at.y();

    // Interrupted: the move is playing, and the rest waits for the board to wait again.
    screen->resize(1100, 640);
    QCoreApplication::processEvents();
    for (int i = 0; i < 40; ++i)
        playFrame();
    EXPECT_FALSE(board().hasRehearsed()) << "rehearsed while a move played";
    for (int frame = 0; frame < 5000 && ctl().isAnimating(); ++frame)
        playFrame();
    ASSERT_FALSE(ctl().isAnimating());
    QCoreApplication::processEvents(); // the waiting board's paint
    scheduler->runUntilIdle();
    EXPECT_TRUE(board().hasRehearsed()) << "the waiting board at its new size rehearsed";
    EXPECT_EQ(scheduler->pendingCount(), 0);
}

// Counts the paint events the window's widgets receive, by the region of the screen they
// belong to.
class PaintCounter : public QObject
{
  public:
    explicit PaintCounter(QWidget* window) : _window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Paints of `name`'d widgets and of everything inside them since the last call.
    int take(const char* name) { return std::exchange(_counts[name], 0); }
    // The widest rectangle a paint of `name`'d widget itself was asked to cover.
    int widest(const char* name) const
    {
        const auto it = _widest.find(name);
        return it == _widest.end() ? 0 : it->second;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            for (QObject* o = watched; o && o != _window; o = o->parent())
                ++_counts[o->objectName().toStdString()];
            int& widest = _widest[watched->objectName().toStdString()];
            // Each separate stretch of the region counts alone: a short text at the left and a
            // button at the right are two small repaints, not the line between them.
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                widest = std::max(widest, r.width());
        }
        return false;
    }

  private:
    QWidget* _window;
    std::map<std::string, int> _counts;
    std::map<std::string, int> _widest;
};

// A step of a move changes pits, a basin and marks. The top bar shows nothing that changes with
// them, so its move buttons repaint when the move starts or ends, nothing of it per step; the close-round
// button only when its count of player 1's seeds changes (or its look fades as the move starts).
TEST_P(PartialRepaintTest, PlaybackStepsRepaintNoBar)
{
    ctl().loadStateForTesting(BoardState(BoardState::Pits{4, 4, 4, 6, 4, 1, 0, 4, 4, 4, 4, 4, 4, 4},
                                         BoardState::Stores{0, 0}, PlayerIndex::player1, {}, GameConfig{}, 1,
                                         false, std::nullopt));
    ctl().notifyListeners();
    QCoreApplication::processEvents();
    PaintCounter counter(screen.get());
    ctl().onPitTapped(3);
    int steps = 0, boardFrames = 0, topBarFrames = 0, staleButtonFrames = 0;
    for (int frame = 0; frame < 3000 && (frame == 0 || ctl().isAnimating()); ++frame) {
        const auto pits = ctl().visualPits();
        const int sideSeeds = ctl().player1SideSeedCount();
        const double look = screen->sideBar()->closeRoundLook();
        const bool canClose = ctl().canCloseRound();
        const QRect placed = screen->sideBar()->closeRoundButton()->geometry();
        scheduler->advance(16);
        frames.tick(16);
        QCoreApplication::processEvents();
        steps += ctl().visualPits() != pits;
        boardFrames += counter.take("boardView") > 0;
        topBarFrames += counter.take("topBar") > 0;
        // Its look fades over 200 ms as the move starts and ends, and it moves when player 1's
        // panel changes width as the turn passes; the photo board's marks reach
        // under the button, which then repaints with them.
        const bool buttonPainted = counter.take("closeRoundButton") > 0;
        staleButtonFrames += buttonPainted && ctl().player1SideSeedCount() == sideSeeds &&
                             screen->sideBar()->closeRoundLook() == look &&
                             ctl().canCloseRound() == canClose &&
                             screen->sideBar()->closeRoundButton()->geometry() == placed &&
                             GetParam() != ThemeVariant::heirloomPhoto;
    }
    ASSERT_GE(steps, 8) << "the move had steps";
    EXPECT_GE(boardFrames, steps) << "the board repaints every step";
    EXPECT_LE(topBarFrames, 2) << "the top bar repainted in " << topBarFrames << " frames of " << steps
                               << " steps";
    EXPECT_EQ(staleButtonFrames, 0) << "the close-round button repainted with nothing changed";
    // The status line's text changes with every step; the bar repaints only where it lies (two
    // claims in quick succession share the line, which then spans more than half the bar).
    EXPECT_LT(counter.widest("bottomBar"), screen->bottomBar()->width() * 3 / 4);
    // As the move starts and ends only the move buttons (take back, replay, hint) turn on or
    // off; the bar's other controls look the same and do not repaint.
    playFrame();
    for (const char* same : {"titleBlock", "modeChip", "paceChip", "rulesButton", "settingsButton",
                             "soundButton", "newMatchButton"})
        EXPECT_EQ(counter.take(same), 0) << same << " repainted";
    EXPECT_LT(counter.widest("topBar"), screen->findChild<QWidget*>("topBar")->width() / 4);
}

// The board view keeps what no step changes (the photo board's shadow and photo, the board's
// surface) as one picture at the device's resolution and copies it under every repaint. Through
// resizes, skin changes, device ratios and sub-pixel offsets it must show what drawing every
// shape shows.
struct BaseStep
{
    std::string name;
    ThemeVariant variant;
    QSize window;
    double ratio;
    QPoint offset; // where the view lands on the image, in logical pixels
};

QImage renderBoard(BoardView& view, double ratio, QPoint offset)
{
    QImage image(((view.size() + QSize(4, 4)) * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    view.render(&image, offset, QRegion(), QWidget::RenderFlags());
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(BoardViewBase, RepaintsFromTheBaseMatchDrawingEveryShape)
{
    auto scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock frames;
    GameScreen screen(scheduler, &frames);
    screen.resize(1280, 720);
    screen.show();
    screen.controller().setGameMode(GameMode::passAndPlay);
    QCoreApplication::processEvents();
    const std::vector<BaseStep> steps = {
        {"drawn 1x", ThemeVariant::traditional, {1280, 720}, 1, {0, 0}},
        {"drawn 2x", ThemeVariant::traditional, {1280, 720}, 2, {0, 0}},
        {"drawn 1.5x, half a device pixel in", ThemeVariant::traditional, {1280, 720}, 1.5, {1, 1}},
        {"photo 2x", ThemeVariant::heirloomPhoto, {1280, 720}, 2, {0, 0}},
        {"photo 1.5x, half a device pixel in", ThemeVariant::heirloomPhoto, {1280, 720}, 1.5, {1, 3}},
        {"photo 2x resized", ThemeVariant::heirloomPhoto, {1000, 640}, 2, {0, 0}},
        {"photo 1x resized", ThemeVariant::heirloomPhoto, {1000, 640}, 1, {2, 0}},
        {"brass 2x resized", ThemeVariant::brass, {1000, 640}, 2, {0, 0}},
        {"drawn 1.5x back to the first size", ThemeVariant::traditional, {1280, 720}, 1.5, {0, 0}},
    };
    for (const BaseStep& step : steps) {
        SCOPED_TRACE(step.name);
        screen.resize(step.window);
        screen.controller().setTheme(step.variant, TokenStyle::choli);
        QCoreApplication::processEvents();
        BoardView& view = *screen.boardView();
        pictures::setEnabled(false);
        const QImage direct = renderBoard(view, step.ratio, step.offset);
        pictures::setEnabled(true);
        for (int paint = 0; paint < 2; ++paint) {
            const Difference d = compare(renderBoard(view, step.ratio, step.offset), direct);
            EXPECT_LE(d.worst, 3) << "paint " << paint << " at " << d.at.x() << ", " << d.at.y();
        }
    }
    screen.close();
    scheduler->runUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Skins, PartialRepaintTest,
                         ::testing::Values(ThemeVariant::heirloomPhoto, ThemeVariant::traditional),
                         [](const ::testing::TestParamInfo<ThemeVariant>& info) {
                             return info.param == ThemeVariant::heirloomPhoto ? std::string("photo")
                                                                              : std::string("drawn");
                         });

} // namespace
} // namespace orvanti
