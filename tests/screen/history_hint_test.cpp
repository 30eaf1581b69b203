/*
 * Runs the real game screen on a fake scheduler and a fake frame clock to check the take-back,
 * replay and hint controls, the hint's ring on the board and the fit of the top bar. The fixture
 * gives each test a fresh window; the test then acts through clicks, keys or the controller and
 * reads back controller state, button state or grabbed pixels. Playback and the hint's timeout
 * wait for the scheduler, the pulse waits for the frame clock, and the two are moved separately,
 * so a check can stop halfway through a move or a pulse.
 */
#include "engine/ai/orvanti_ai.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_panel.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/top_bar.h"
#include "ui/services/audio_service.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/board_painter/board_painter.h"
#include "ui/widgets/tutorial_dialog/tutorial_dialog.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvanti {

using namespace kit;
namespace {

// Builds an equal position at each call, so the one loaded, the one given to the AI and the one
// compared at the end of the hint test match without sharing an object.
BoardState midMatch(PlayerIndex toMove = PlayerIndex::player1)
{
    return BoardState({1, 3, 2, 4, 1, 2, 3, 2, 3, 1, 2, 4, 3, 1}, {14, 14}, toMove, {}, GameConfig{}, 2,
                      false, std::nullopt);
}

// Which of the take-back, replay and hint buttons take taps.
struct Enabled
{
    bool takeBack, replay, hint;
    // Lets one EXPECT_EQ compare all three buttons at once, so a failure shows the whole set.
    bool operator==(const Enabled&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Enabled; without it a failure would print the struct as raw bytes.
void PrintTo(const Enabled& e, std::ostream* os)
{
    *os << "{takeBack " << e.takeBack << ", replay " << e.replay << ", hint " << e.hint << "}";
}

// The game screen on fake time and frames, for the take-back, replay and hint controls.
class HistoryHintScreen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The audio service is a single shared instance, so the muting outlasts this fixture
        // unless TearDown undoes it.
        AudioService::instance().setMuted(true);
        open(QSize(1280, 720));
    }
    void TearDown() override
    {
        // The screen goes first, while the scheduler and the frame clock it was given still exist;
        // callbacks left in the queue are then drained before the test ends.
        screen.reset();
        scheduler->runUntilIdle();
        AudioService::instance().setMuted(false);
    }
    void open(QSize size)
    {
        // Without this reset, make_unique would build the new screen while the old one still
        // lived, and both would be on the same fake clocks.
        screen.reset();
        screen = std::make_unique<GameScreen>(scheduler, &frames);
        screen->resize(size);
        screen->show();
        QCoreApplication::processEvents();
    }
    static void click(QWidget* w)
    {
        // A fatal assertion in a helper leaves only the helper: after a null widget the test
        // itself goes on, with a failure recorded.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }
    // Plays back whatever runs, the computer's turn included, until nothing is pending.
    void settle()
    {
        scheduler->runUntilIdle();
        QCoreApplication::processEvents();
    }
    GameController& ctl() { return screen->controller(); }
    TopBar* bar() { return screen->topBar(); }

    Enabled enabled()
    {
        return {bar()->takeBackButton()->tapEnabled(), bar()->replayButton()->tapEnabled(),
                bar()->hintButton()->tapEnabled()};
    }

    // The brightest red of a control as the window shows it.
    int brightestRed(QWidget* w)
    {
        // Grabs the window's area under the control, not the control alone, so the icon is
        // measured blended with what lies behind it.
        const QImage image = screen->grab(QRect(w->mapTo(screen.get(), QPoint(0, 0)), w->size())).toImage();
        int best = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, qRed(image.pixel(x, y)));
        return best;
    }

    // Members are destroyed in reverse order, so the screen, declared last, goes before the clock
    // it points to.
    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock frames;
    std::unique_ptr<GameScreen> screen;
};

TEST_F(HistoryHintScreen, ButtonsFollowTheMatch)
{
    EXPECT_EQ(bar()->takeBackButton()->toolTip(), QStringLiteral("Take Back Move (Ctrl+Z)"));
    EXPECT_EQ(bar()->replayButton()->toolTip(), QStringLiteral("Replay Move (Ctrl+Shift+Z or Ctrl+Y)"));
    EXPECT_EQ(bar()->hintButton()->toolTip(), QStringLiteral("Hint: Strongest Pit (H)"));
    EXPECT_EQ(enabled(), (Enabled{false, false, true})) << "start";
    // Both samples are taken at the start, where take-back is disabled and hint is enabled; they
    // serve as the dim and bright references further down.
    const int dim = brightestRed(bar()->takeBackButton());
    const int lit = brightestRed(bar()->hintButton());

    ctl().onPitTapped(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), (Enabled{false, false, false})) << "while the move plays back";
    // Stops as soon as the player's own move has played. settle() would run on through the
    // computer's reply and miss the state in between.
    while (ctl().isAnimating() && scheduler->step()) {
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(ctl().isAiThinking());
    EXPECT_EQ(enabled(), (Enabled{true, false, false})) << "the computer's reaction delay";
    settle();
    EXPECT_EQ(enabled(), (Enabled{true, false, true})) << "after the computer's reply";

    click(bar()->takeBackButton());
    EXPECT_EQ(ctl().statusMessage(), QStringLiteral("Move taken back."));
    // One take-back undoes the computer's reply together with the player's move, hence the initial
    // board and no further take-back.
    EXPECT_EQ(ctl().boardState(), BoardState::initial());
    EXPECT_EQ(enabled(), (Enabled{false, true, true})) << "taken back to the start";
    // 35 % opacity: the disabled icon is far dimmer than an enabled one in the same colour.
    EXPECT_LT(dim, lit * 6 / 10);
    EXPECT_GT(brightestRed(bar()->replayButton()), lit * 9 / 10);

    click(bar()->replayButton());
    EXPECT_EQ(ctl().statusMessage(), QStringLiteral("Move replayed."));
    EXPECT_EQ(enabled(), (Enabled{true, false, true}));

    // The match's last move: no one is to move, but it can be taken back into play.
    ctl().loadStateForTesting(BoardState({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {68, 1},
                                         PlayerIndex::player1, {}, GameConfig{}, 1, false, std::nullopt));
    // The only seed left on the board is in pit 0, with 68 and 1 in the stores, so this move ends
    // the match.
    ctl().onPitTapped(0);
    settle();
    ASSERT_TRUE(ctl().boardState().isGameOver());
    EXPECT_EQ(enabled(), (Enabled{true, false, false})) << "match over";
}

TEST_F(HistoryHintScreen, ShortcutsActOnlyWithoutADialog)
{
    screen->activateWindow();
    // Activation comes from the window system, not from the fake scheduler, so this wait runs in
    // real time.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    ctl().onPitTapped(2);
    settle();
    const BoardState played = ctl().boardState();

    QTest::keyClick(screen.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ctl().boardState(), BoardState::initial());
    QTest::keyClick(screen.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ctl().boardState(), played);
    ctl().takeBackMove();
    QTest::keyClick(screen.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ctl().boardState(), played);
    QTest::keyClick(screen.get(), Qt::Key_H);
    EXPECT_TRUE(ctl().hintPit().has_value());
    // Lets the hint run out, so that the check after the dialog has opened can only fail because
    // of a new hint from the H key.
    scheduler->runUntilIdle();

    TutorialDialog::show(screen.get());
    QCoreApplication::processEvents();
    ASSERT_NE(ModalOverlay::topmostIn(screen.get()), nullptr);
    for (const QKeyCombination keys : {Qt::ControlModifier | Qt::Key_Z, QKeyCombination(Qt::Key_H)})
        QTest::keyClick(screen.get(), keys.key(), keys.keyboardModifiers());
    EXPECT_EQ(ctl().boardState(), played);
    EXPECT_FALSE(ctl().hintPit().has_value());
}

TEST_F(HistoryHintScreen, HintRingMarksTheHardChoiceUntilThreeSecondsOrATap)
{
    ctl().setTheme(ThemeVariant::teakwood, TokenStyle::choli);
    ctl().loadStateForTesting(midMatch());
    QCoreApplication::processEvents();
    // The expected pit comes from the AI itself at its hard level, so the test holds when the AI's
    // choice for this position changes.
    const int best = OrvantiAI::chooseMove(midMatch(), AIDifficulty::hard);
    const QPoint centre = screen->pitCentreInWindow(best);
    const double r =
        BoardLayoutHelper::getPitRadius(QSizeF(screen->currentLayout().board.size()), ctl().theme());
    // A point straight above the pit's centre, 3 pixels beyond its radius: bare board without a
    // hint, ring with one.
    const QPoint rim = centre + QPoint(0, -qRound(r + 3));
    const QColor before = screen->grab().toImage().pixelColor(rim);

    // The second round compares with the same `before` pixel, so the first has to leave the board
    // and the picture as it found them.
    for (const bool byTap : {false, true}) {
        SCOPED_TRACE(byTap ? "ended by a tap" : "ended by time");
        click(bar()->hintButton());
        EXPECT_EQ(ctl().hintPit(), best);
        EXPECT_EQ(ctl().statusMessage(), QStringLiteral("Hint: pit %1 looks strongest.").arg(best + 1));
        QCoreApplication::processEvents();
        const QColor marked = screen->grab().toImage().pixelColor(rim);
        EXPECT_NE(marked, before) << "the board marks the hinted pit at once";
        frames.advance(250);
        QCoreApplication::processEvents();
        // The ring in the accent colour just outside the rim, where the bare board showed before.
        const QColor ring = screen->grab().toImage().pixelColor(rim);
        EXPECT_NE(ring, marked) << "the ring pulses";
        const QColor accent = ctl().theme().accentColor();
        EXPECT_LT(std::abs(ring.hue() - accent.hue()), 20) << ring.name().toStdString();
        EXPECT_GT(ring.value(), before.value() + 40);
        frames.advance(1000);
        EXPECT_TRUE(screen->hintPulseAnimation().isAnimating()) << "the pulse repeats while the hint shows";

        if (byTap) {
            ctl().onPitTapped(9); // the other side: refused, but it ends the hint
        } else {
            // The 1250 ms of frames above do not count here, as the hint's timeout runs on the
            // scheduler: it still shows one millisecond before the limit and is gone at the limit.
            scheduler->advance(GameController::hintDurationMs - 1);
            EXPECT_EQ(ctl().hintPit(), best);
            scheduler->advance(1);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(ctl().hintPit(), std::nullopt);
        EXPECT_EQ(screen->grab().toImage().pixelColor(rim), before) << "the ring is gone";
        // Idle is idle: no frames are asked for once the hint is gone.
        EXPECT_FALSE(frames.isRunning());
        EXPECT_EQ(ctl().boardState(), midMatch()) << "a hint never plays the move";
    }
}

TEST_F(HistoryHintScreen, TopBarFitsDownToTheSmallestWindow)
{
    // 519 and 520 lie on either side of the height at which the small metrics are demanded below.
    const QSize sizes[] = {{640, 360}, {640, 519}, {640, 520}, {640, 720},
                           {720, 520}, {900, 480}, {1280, 720}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        open(size);
        // The widest texts the chips can show.
        ctl().setManualMode(true);
        ctl().setSeedDropDelay(1500);
        ctl().loadStateForTesting(BoardState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0},
                                             PlayerIndex::player1, {}, GameConfig{}, 88, false,
                                             std::nullopt));
        QCoreApplication::processEvents();
        const QRect barRect = bar()->rect();
        // Direct children only, so that parts nested inside a control are not taken for controls
        // that overlap it.
        const QList<QWidget*> controls = bar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(controls.size(), 11);
        for (int i = 0; i < controls.size(); ++i) {
            const QRect a = controls[i]->geometry();
            EXPECT_TRUE(barRect.contains(a)) << controls[i]->objectName().toStdString() << " is cut";
            EXPECT_GE(a.width(), controls[i]->sizeHint().width()) << controls[i]->objectName().toStdString();
            // Starting at i + 1 tests each pair once, 55 pairs for 11 controls.
            for (int j = i + 1; j < controls.size(); ++j) {
                EXPECT_FALSE(a.intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " overlaps "
                    << controls[j]->objectName().toStdString();
            }
        }
        // The regular metrics give way only where they do not fit.
        if (size.width() == 640 || size.height() < 520) {
            // Small metrics are required at width 640 or below height 520, and regular ones at
            // 1280x720; 720x520 meets neither condition, so the bar may choose there.
            EXPECT_TRUE(bar()->usesSmallMetrics());
        }
        if (size == QSize(1280, 720)) {
            EXPECT_FALSE(bar()->usesSmallMetrics());
        }
    }
}

} // namespace
} // namespace orvanti
