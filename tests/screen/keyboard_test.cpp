/*
 * Sends key events to the real game screen on fake time and checks that the keyboard can do what
 * taps do: pick and sow pits, answer manual steps, work the shortcuts, and walk the controls and
 * dialogs. Most tests put the focus on the board or a control, press keys, step the scheduler as
 * far as needed and compare controller state, focus and the sounds heard. takeSounds() hands over
 * the sounds since its last call, so tests call it once to discard earlier ones before the action
 * they judge. The later tests grab pictures to judge the focus ring: where it shows, how it
 * contrasts and when it stays hidden.
 */
#include "screen_fixture.h"

#include "platform/animation.h"
#include "platform/method_channel.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/clickable.h"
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
#include "ui/services/audio_service_native.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <tuple>

namespace orvanti {

using namespace kit;
namespace {

// The real game screen on fake time, driven by key events, listening to the sound channel.
class KeyboardScreen : public ScreenOnFakeTime
{
  protected:
    // Asks the base fixture for audible sound, since the tests compare the names of the sounds
    // played.
    KeyboardScreen() : ScreenOnFakeTime(Sound::heard) {}
    void SetUp() override
    {
        ScreenOnFakeTime::SetUp();
        // Drops whatever was played while the screen was set up, so a test starts with an empty
        // list.
        takeSounds();
    }

    // Gives Tab as the reason, as for a player who arrives by keyboard; a plain setFocus() would
    // carry a different one.
    void focusBoard() { board()->setFocus(Qt::TabFocusReason); }
    // Starts from empty stores with player 1 to move. The mode is set first and the position last,
    // so the position is what the test begins with.
    void load(const BoardState::Pits& pits, GameMode mode = GameMode::vsAI)
    {
        ctl().setGameMode(mode);
        ctl().loadStateForTesting(BoardState(pits, BoardState::Stores{0, 0}, PlayerIndex::player1, {},
                                             GameConfig{}, 1, false, std::nullopt));
        ctl().notifyListeners();
        QCoreApplication::processEvents();
    }
    // The capture position: pit 0's one seed drops into pit 1, pit 2 is empty, pit 3 is taken.
    void loadCapture() { load({1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 19}, GameMode::passAndPlay); }

    BoardView* board() { return screen->boardView(); }
};

TEST_F(KeyboardScreen, KeysPickAndSowTheMoversPit)
{
    struct Case
    {
        const char* name;
        std::vector<Qt::Key> keys;
        int sown;
    };
    const Case cases[] = {
        {"Right twice and Enter", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, 2},
        {"digit 3 is the third pit in sowing order", {Qt::Key_3}, 2},
        {"End and Space", {Qt::Key_End, Qt::Key_Space}, 6},
        {"Left stops at the row's end", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Enter}, 0},
        {"Right stops at the row's end", {Qt::Key_End, Qt::Key_Right, Qt::Key_Return}, 6},
        {"Home after moving", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Home, Qt::Key_Return}, 0},
        {"digit 7", {Qt::Key_7}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the match afresh and drains the queue, so that playback from the case before
        // cannot reach into this one.
        ctl().resetGame();
        scheduler->runUntilIdle();
        focusBoard();
        // The board's focus may still be where the last case left it; Home brings it to pit 0,
        // from which the arrow cases count: Right twice gives pit 2.
        press(Qt::Key_Home);
        takeSounds();
        for (Qt::Key key : c.keys)
            press(key);
        // The scheduler has not been stepped yet, so the move has only just begun and the
        // highlight is still on the pit picked, not on one along the sowing.
        EXPECT_TRUE(ctl().isAnimating());
        EXPECT_EQ(ctl().highlightPit(), c.sown);
        const auto heard = takeSounds();
        ASSERT_FALSE(heard.empty());
        // Only the first sound is compared, because the move that follows may add its own.
        EXPECT_EQ(heard.front(), QStringLiteral("wood_tap")) << "the sound of a tap";
    }
}

TEST_F(KeyboardScreen, RefusalsAreThoseOfATap)
{
    struct Case
    {
        const char* name;
        BoardState::Pits pits;
        std::set<int> blocked;
        Qt::Key key;
        const char* status;
    };
    // Digits and messages count from 1, pits from 0: key 2 means pit index 1, which is empty, and
    // key 4 means index 3, which is in the blocked set.
    const Case cases[] = {
        {"empty pit",
         {5, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
         {},
         Qt::Key_2,
         "Cannot select pit 2. Pick a pit with seeds on your side!"},
        {"blocked pit",
         {5, 5, 5, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
         {3},
         Qt::Key_4,
         "Cannot select pit 4. Pick a pit with seeds on your side!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctl().setGameMode(GameMode::vsAI);
        ctl().loadStateForTesting(BoardState(c.pits, BoardState::Stores{0, 0}, PlayerIndex::player1,
                                             c.blocked, GameConfig{}, 2, false, std::nullopt));
        ctl().notifyListeners();
        focusBoard();
        takeSounds();
        press(c.key);
        EXPECT_FALSE(ctl().isAnimating());
        // Comparing the whole list shows that a refusal plays this one sound and no wood tap
        // before it.
        EXPECT_EQ(takeSounds(), std::vector<QString>{QStringLiteral("invalid_move")});
        EXPECT_EQ(ctl().statusMessage(), QString::fromUtf8(c.status));
        // The bar's accessible name carries the same text, so a screen reader is given the reason
        // for the refusal too.
        EXPECT_EQ(screen->bottomBar()->accessibleName(), QString::fromUtf8(c.status));
    }
}

TEST_F(KeyboardScreen, PlayerTwosRowRunsAsTheScreenShowsIt)
{
    load({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, GameMode::passAndPlay);
    // load() puts player 1 on the move, so it serves here for the mode only, and the position is
    // loaded again with player 2 to move.
    ctl().loadStateForTesting(BoardState(BoardState::Pits{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
                                         BoardState::Stores{0, 0}, PlayerIndex::player2, {}, GameConfig{}, 1,
                                         false, std::nullopt));
    ctl().notifyListeners();
    focusBoard();
    const std::vector<int> row = board()->moverRowOnScreen();
    ASSERT_EQ(row.size(), 7u);
    // Each pit has to lie to the right of the one before it in the window, which is what lets Home
    // and Right follow the eye, whatever the pits' indices.
    for (size_t i = 1; i < row.size(); ++i)
        EXPECT_LT(screen->pitCentreInWindow(row[i - 1]).x(), screen->pitCentreInWindow(row[i]).x());
    for (int pit : row)
        EXPECT_GE(pit, 7);
    press(Qt::Key_Home);
    EXPECT_EQ(board()->focusedPit(), row.front());
    press(Qt::Key_Right);
    EXPECT_EQ(board()->focusedPit(), row[1]);
    press(Qt::Key_1);
    // Arrows follow the screen and digits follow the sowing order, so key 1 picks pit 7 even
    // though the focus has just been moved to the row's second pit.
    EXPECT_EQ(ctl().highlightPit(), 7) << "digits count in sowing order: pit 7 is player 2's first";
}

TEST_F(KeyboardScreen, AWholeManualMoveWithEnterOnly)
{
    ctl().setManualMode(true);
    loadCapture();
    focusBoard();
    press(Qt::Key_Home);
    takeSounds();
    press(Qt::Key_Return); // pit 0
    ASSERT_TRUE(ctl().isAnimating());
    int answered = 0;
    // The cap of 20 answers ends the loop should each Enter only lead to another prompt.
    while (ctl().isAnimating() && answered < 20) {
        // One step at a time, so that the loop meets each prompt as it is raised.
        scheduler->step();
        QCoreApplication::processEvents();
        // Playback can wait in two ways, on a celebration dance or on a manual step, and the same
        // Enter has to answer either.
        if (ctl().activeCelebration() || ctl().hasPendingManualStep()) {
            if (!ctl().activeCelebration() && ctl().manualTargetPit()) {
                // Checked only when no dance is showing, since the next Enter then goes to the
                // awaited pit itself.
                EXPECT_EQ(board()->focusedPit(), *ctl().manualTargetPit())
                    << "the ring jumps to the awaited pit";
            }
            press(Qt::Key_Return);
            ++answered;
        }
    }
    EXPECT_GE(answered, 2) << "at least the drop and the capture were answered";
    EXPECT_FALSE(ctl().isAnimating());
    // Pit 0's seed drops into pit 1, pit 2 is empty and the five seeds of pit 3 are taken; a
    // capture played twice would not leave 5.
    EXPECT_EQ(ctl().boardState().stores()[0], 5) << "pit 3's seeds captured once";
    const auto heard = takeSounds();
    // An Enter that reached the wrong pit or came at the wrong time would have been refused with
    // this sound.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), QStringLiteral("invalid_move")), 0);
}

TEST_F(KeyboardScreen, EscapeEndsThePromptDanceOnce)
{
    ctl().setManualMode(true);
    loadCapture();
    ctl().onPitTapped(0);
    // Runs the playback to its first wait, the drop of pit 0's only seed, which the next line then
    // releases.
    scheduler->step();
    ctl().proceedManualStep();
    // The released playback resumes after the command, then raises the capture's dance.
    for (int i = 0; i < 10 && !ctl().activeCelebration(); ++i)
        scheduler->step();
    // Lets the widgets catch up with the controller, so that the dance's overlay exists before it
    // is looked up.
    QCoreApplication::processEvents();
    ASSERT_NE(screen->dancerOverlay(), nullptr);
    focusBoard();
    takeSounds();
    press(Qt::Key_Escape);
    EXPECT_FALSE(ctl().activeCelebration().has_value());
    // Advancing by 0 runs what is due now without moving the time, so the capture must follow
    // Escape at once and not after a delay.
    scheduler->advance(0); // the released playback plays the capture
    EXPECT_EQ(ctl().visualStores()[0], 5);
    const auto heard = takeSounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), QStringLiteral("invalid_move")), 0);
}

TEST_F(KeyboardScreen, ShortcutsActLikeTheirControls)
{
    focusBoard();
    // Ctrl+N: a new match after a move, with the button's wood tap.
    press(Qt::Key_3);
    // One step only, so that Ctrl+N arrives in the middle of the move and has to stop it.
    scheduler->step();
    takeSounds();
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(takeSounds(), std::vector<QString>{QStringLiteral("wood_tap")});
    EXPECT_FALSE(ctl().isAnimating());
    // Pit 2 was emptied by the move; its 5 seeds show that the pits on screen were reset as well.
    EXPECT_EQ(ctl().visualPits()[2], 5);

    // M: muting is silent, unmuting plays one wood tap.
    press(Qt::Key_M);
    EXPECT_TRUE(ctl().isMuted());
    EXPECT_TRUE(takeSounds().empty());
    press(Qt::Key_M);
    EXPECT_FALSE(ctl().isMuted());
    EXPECT_EQ(takeSounds(), std::vector<QString>{QStringLiteral("wood_tap")});

    // A: Auto and Manual.
    press(Qt::Key_A);
    EXPECT_TRUE(ctl().isManualMode());
    press(Qt::Key_A);
    EXPECT_FALSE(ctl().isManualMode());

    // + and −: one slider division, held inside the slider's range.
    ctl().setSeedDropDelay(600);
    // Plus means faster, so it shortens the delay: one division is 50 ms, from 600 to 550.
    press(Qt::Key_Plus);
    EXPECT_EQ(ctl().seedDropDelayMs(), 550);
    // The equals key counts as plus, since on many keyboards plus is the same key with Shift.
    press(Qt::Key_Equal);
    EXPECT_EQ(ctl().seedDropDelayMs(), 500);
    press(Qt::Key_Minus);
    EXPECT_EQ(ctl().seedDropDelayMs(), 550);
    // 1200 is the slow end of the range and 150 the fast end; a key that would go past either
    // leaves the value alone.
    ctl().setSeedDropDelay(1200);
    press(Qt::Key_Minus);
    EXPECT_EQ(ctl().seedDropDelayMs(), 1200);
    ctl().setSeedDropDelay(150);
    press(Qt::Key_Plus);
    EXPECT_EQ(ctl().seedDropDelayMs(), 150);

    // F1 and Ctrl+, open their dialogs; Escape closes them.
    for (const auto& [key, mods, name] :
         {std::tuple{Qt::Key_F1, Qt::KeyboardModifiers(Qt::NoModifier), "tutorial"},
          std::tuple{Qt::Key_Comma, Qt::KeyboardModifiers(Qt::ControlModifier), "settings"}}) {
        SCOPED_TRACE(name);
        // Each dialog is closed again before the next key, so the second one opens over a bare
        // screen.
        press(key, mods);
        ModalOverlay* dialog = ModalOverlay::topmostIn(screen.get());
        ASSERT_NE(dialog, nullptr);
        press(Qt::Key_Escape);
        EXPECT_EQ(ModalOverlay::topmostIn(screen.get()), nullptr);
    }
}

TEST_F(KeyboardScreen, ShortcutsAndBoardKeysDoNothingWhileADialogIsOpen)
{
    focusBoard();
    press(Qt::Key_F1);
    ModalOverlay* dialog = ModalOverlay::topmostIn(screen.get());
    ASSERT_NE(dialog, nullptr);
    takeSounds();
    // Remembers the pace, because the plus key is among those pressed below and must not change
    // it.
    const int pace = ctl().seedDropDelayMs();
    // Each of these would act on the bare board: a new match, sound, mode, pace, a second dialog,
    // or a pit sown by digit or Enter.
    for (const auto& [key, mods] : {std::pair{Qt::Key_N, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                    std::pair{Qt::Key_M, Qt::KeyboardModifiers(Qt::NoModifier)},
                                    std::pair{Qt::Key_A, Qt::KeyboardModifiers(Qt::NoModifier)},
                                    std::pair{Qt::Key_Plus, Qt::KeyboardModifiers(Qt::NoModifier)},
                                    std::pair{Qt::Key_Comma, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                    std::pair{Qt::Key_3, Qt::KeyboardModifiers(Qt::NoModifier)},
                                    std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
        press(key, mods);
    }
    EXPECT_FALSE(ctl().isMuted());
    EXPECT_FALSE(ctl().isManualMode());
    EXPECT_EQ(ctl().seedDropDelayMs(), pace);
    EXPECT_FALSE(ctl().isAnimating());
    EXPECT_TRUE(takeSounds().empty());
    // The same object must still be on top: a new dialog above it, or one put in its place, would
    // both fail here.
    EXPECT_EQ(ModalOverlay::topmostIn(screen.get()), dialog) << "no second dialog";
    press(Qt::Key_Escape);
    EXPECT_EQ(ModalOverlay::topmostIn(screen.get()), nullptr);
}

// The keyboard's ring is white, the hint's amber: on neighbouring pits the two never look alike.
TEST_F(KeyboardScreen, FocusRingIsWhiteOnTheFocusedPitAndStill)
{
    // Counts the nearly white pixels in a square of 141 by 141 around a pit's centre, reaching 70
    // pixels each way. It is only useful as a difference, as the square may hold white of its own.
    auto whiteNear = [this](int pit) {
        const QImage image = screen->grab().toImage();
        const QPoint c = screen->pitCentreInWindow(pit);
        const int r = 70;
        int n = 0;
        for (int y = c.y() - r; y <= c.y() + r; ++y)
            for (int x = c.x() - r; x <= c.x() + r; ++x) {
                const QColor px = image.pixelColor(x, y);
                if (px.red() > 235 && px.green() > 235 && px.blue() > 235)
                    ++n;
            }
        return n;
    };
    // Taken before the board has the focus, so the count leaves out the ring.
    const int before = whiteNear(2);
    focusBoard();
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    ASSERT_TRUE(board()->showsFocusRing());
    EXPECT_EQ(board()->focusedPit(), 2);
    // The margin of 100 pixels keeps small changes in the picture from passing for a ring.
    EXPECT_GT(whiteNear(2), before + 100) << "the ring is drawn around pit 2";
    EXPECT_EQ(frames.activeDriverCount(), 0) << "a still ring starts no frames";

    // A click on the board puts the pointer back in charge and hides the ring.
    QTest::mousePress(board(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(board(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(board()->showsFocusRing());
}

} // namespace
} // namespace orvanti

namespace orvanti {
namespace {

TEST_F(KeyboardScreen, TabWalksTheControlsInReadingOrderAndEachShowsItsRing)
{
    focusBoard();
    std::vector<QString> walked;
    // There are ten stops, so the eleventh Tab has to arrive at the mode chip again, which shows
    // that the walk closes.
    for (int i = 0; i < 11; ++i) {
        press(Qt::Key_Tab);
        // An empty name stands for no focus at all, so a lost focus shows up in the comparison
        // instead of crashing the test.
        walked.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    // Before the first move take-back and replay can do nothing: Tab passes them by.
    const std::vector<QString> expected = {
        "modeChip",    "paceChip",       "hintButton",       "reviewButton", "rulesButton", "settingsButton",
        "soundButton", "newMatchButton", "closeRoundButton", "boardView",    "modeChip"};
    EXPECT_EQ(walked, expected);
    // Two steps back from the mode chip, past the board, lead to the close-round button, so the
    // walk also wraps in reverse.
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), screen->sideBar()->closeRoundButton());

    // A focused control shows its ring and answers Space and Enter like a tap.
    TapTarget* mode = screen->topBar()->modeChip();
    const QImage plain = mode->grab().toImage();
    mode->setFocus(Qt::TabFocusReason);
    const QImage ringed = mode->grab().toImage();
    EXPECT_NE(plain, ringed);
    auto whitePixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The control is grabbed on its own, so its corners may be transparent; the alpha
                // test leaves such pixels out.
                n += c.alpha() > 200 && c.red() > 235 && c.green() > 235 && c.blue() > 235;
            }
        return n;
    };
    // Twice the width is about what the top and bottom edges need at one pixel thick; a mark on
    // one side only would fall short.
    EXPECT_GT(whitePixels(ringed), whitePixels(plain) + 2 * ringed.width()) << "a white outline all round";
    press(Qt::Key_Space);
    EXPECT_TRUE(ctl().isManualMode());
    press(Qt::Key_Return);
    EXPECT_FALSE(ctl().isManualMode());
}

TEST_F(KeyboardScreen, DialogsKeepTabInsideMoveSlidersByDivisionsAndGiveFocusBack)
{
    TapTarget* pace = screen->topBar()->paceChip();
    pace->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ModalOverlay* dialog = ModalOverlay::topmostIn(screen.get());
    ASSERT_NE(dialog, nullptr);
    QSlider* slider = dialog->findChild<QSlider*>("speedSlider");
    ASSERT_NE(slider, nullptr);
    // The slider's place in the tab order is not fixed here: Tab is pressed until it has the
    // focus, at most 20 times, and must not leave the dialog on the way.
    for (int i = 0; i < 20 && QApplication::focusWidget() != slider; ++i) {
        press(Qt::Key_Tab);
        ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << "Tab left the dialog";
    }
    ASSERT_EQ(QApplication::focusWidget(), slider);
    // The ring is recognised by its behaviour: a visible direct child of the dialog that lets the
    // mouse through to the control beneath it.
    QWidget* ring = nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->testAttribute(Qt::WA_TransparentForMouseEvents))
            ring = w;
    ASSERT_NE(ring, nullptr) << "a visible focus ring";
    // The slider's rectangle is mapped to the dialog first, because the ring's geometry is in the
    // dialog's coordinates.
    EXPECT_TRUE(ring->geometry().contains(QRect(slider->mapTo(dialog, QPoint(0, 0)), slider->size())));

    ctl().setSeedDropDelay(600);
    press(Qt::Key_Right);
    // Right moves the slider towards a longer delay, 600 to 650, the opposite direction to the
    // plus key. The two Left presses then give 550.
    EXPECT_EQ(ctl().seedDropDelayMs(), 650);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(ctl().seedDropDelayMs(), 550);

    // Every option of the dialog is reached, and the walk wraps without leaving it.
    std::set<QWidget*> seen;
    // Thirty presses go round the seven stops more than four times, so a walk that leaks out or
    // skips a control has several chances to show it.
    for (int i = 0; i < 30; ++i) {
        press(Qt::Key_Tab);
        ASSERT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
        seen.insert(QApplication::focusWidget());
    }
    EXPECT_EQ(seen.size(), 7u) << "slider, five preset chips and Done (the list itself is no stop)";
    EXPECT_TRUE(seen.count(dialog->findChild<TapTarget*>("speedDone")));

    press(Qt::Key_Escape);
    EXPECT_EQ(ModalOverlay::topmostIn(screen.get()), nullptr);
    // Closing has to return the focus to the chip that opened the dialog, or the next Tab would
    // start from somewhere else.
    EXPECT_EQ(QApplication::focusWidget(), pace) << "the keyboard is back where it was";
}

} // namespace
} // namespace orvanti

namespace orvanti {
namespace {

// Relative luminance as WCAG defines it: each channel is first made linear, then weighted, giving
// 0 for black and 1 for white.
double luminanceOf(const QColor& c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}

// The WCAG contrast ratio. The lighter colour goes on top, so the order of the arguments does not
// matter: equal colours give 1, black and white 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminanceOf(a), lb = luminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// On every control of the bars, the amber chips and the close-round pill included, the keyboard's
// ring stands out from what it is drawn over (3 : 1 or more, all along the outline) and keeps to
// the control's own outline.
TEST_F(KeyboardScreen, FocusRingContrastsWithEachControlAndKeepsToItsOutline)
{
    ctl().setManualMode(true); // the mode chip in its amber look
    QCoreApplication::processEvents();
    const std::vector<TapTarget*> controls = {
        screen->topBar()->modeChip(),       screen->topBar()->paceChip(),
        screen->topBar()->hintButton(),     screen->topBar()->rulesButton(),
        screen->topBar()->settingsButton(), screen->topBar()->soundButton(),
        screen->topBar()->newMatchButton(), screen->sideBar()->closeRoundButton()};
    for (TapTarget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_TRUE(control->tapEnabled());
        QCoreApplication::processEvents();
        // The whole screen is grabbed, not the control alone, so the ring is compared with the
        // background it is really drawn over.
        const QImage plain = screen->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage ringed = screen->grab().toImage();
        // The ring is what changed; it must stay on the control's own outline (a pill).
        const QRect own(control->mapTo(screen.get(), QPoint(0, 0)), control->size());
        QRect changed;
        int standingOut = 0;
        // Looks 12 pixels beyond the control on each side, so that a ring reaching outside it is
        // seen and not cropped away.
        for (int y = own.top() - 12; y <= own.bottom() + 12; ++y)
            for (int x = own.left() - 12; x <= own.right() + 12; ++x) {
                const QColor a = plain.pixelColor(x, y), b = ringed.pixelColor(x, y);
                if (a == b)
                    continue;
                // Grows the rectangle to take in each changed pixel, ending as the bounds of all
                // that the focus changed.
                changed |= QRect(x, y, 1, 1);
                if (contrast(a, b) >= 3.0)
                    ++standingOut;
            }
        // QRect::contains() is false for a null rectangle, so a control that shows no change at
        // all fails here too.
        EXPECT_TRUE(own.contains(changed)) << "ring reaches " << changed.x() << "," << changed.y() << " "
                                           << changed.width() << "x" << changed.height();
        // A line along the whole outline stands out (at least its two long sides).
        EXPECT_GE(standingOut, 2 * own.width());
        // Takes the ring away again, or it would be in the next control's plain picture.
        control->clearFocus();
    }
}

// Only sends the click; callers process the events themselves before they look for the dialog.
void clickCentre(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A dialog opens with the keyboard on its first control, never on the dialog itself: a screen
// reader left on a dialog takes the control a quick Tab reaches for one it already read. Opened by a
// click, it shows no ring yet.
TEST_F(KeyboardScreen, ADialogOpensOnItsFirstControl)
{
    const std::pair<const char*, QWidget*> openers[] = {
        {"settings", screen->topBar()->settingsButton()},
        {"rules", screen->topBar()->rulesButton()},
        {"pace", screen->topBar()->paceChip()},
    };
    for (const auto& [name, opener] : openers) {
        SCOPED_TRACE(name);
        clickCentre(opener);
        QCoreApplication::processEvents();
        ModalOverlay* dialog = ModalOverlay::topmostIn(screen.get());
        ASSERT_NE(dialog, nullptr);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // The focus must be on something inside the dialog, as isAncestorOf() is false for the
        // dialog itself.
        EXPECT_TRUE(dialog->isAncestorOf(focused))
            << "the keyboard is on " << focused->objectName().toStdString();
        EXPECT_NE(QAccessible::queryAccessibleInterface(focused)->role(), QAccessible::Dialog);
        // The ring widget exists from the start but stays hidden, since this dialog was opened
        // with the mouse.
        EXPECT_FALSE(dialog->findChild<QWidget*>("focusRing")->isVisible());
        // Closed by call and not by Escape, so that no key event comes between the clicks.
        dialog->dismiss();
        QCoreApplication::processEvents();
    }
}

// A click in a dialog shows no focus frame anywhere (not around the scrolling list, not around the
// clicked control); the keyboard brings the ring back, around a control, not around the list.
TEST_F(KeyboardScreen, NoFocusFrameAfterAClickInADialog)
{
    using Opener = std::function<void()>;
    const std::pair<const char*, Opener> dialogs[] = {
        // Opened by a click: one opened from the keyboard shows its ring from the start.
        {"settings", [this] { clickCentre(screen->topBar()->settingsButton()); }},
        {"rules", [this] { clickCentre(screen->topBar()->rulesButton()); }},
    };
    for (const auto& [name, openDialog] : dialogs) {
        SCOPED_TRACE(name);
        openDialog();
        QCoreApplication::processEvents();
        ModalOverlay* dialog = ModalOverlay::topmostIn(screen.get());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QAbstractScrollArea*>("modalScroll");
        ASSERT_NE(list, nullptr);
        // A click on the list's text, then one on a control in it.
        const QImage before = screen->grab().toImage();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 12));
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), list);
        // Compares the full picture, so a frame drawn by the style around the list would be caught
        // as well as the dialog's own ring.
        EXPECT_EQ(screen->grab().toImage(), before) << "the click on the text changed the picture";
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
            // Takes the first visible button inside the scrolling list and then stops; buttons
            // outside it, which might close the dialog, are passed over.
            if (!b->isVisible() || !list->isAncestorOf(b))
                continue;
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            QCoreApplication::processEvents();
            break;
        }
        auto* ring = dialog->findChild<QWidget*>("focusRing");
        ASSERT_NE(ring, nullptr);
        EXPECT_FALSE(ring->isVisible()) << "a ring after a click";
        // Tab: the ring comes, around a control.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_TRUE(ring->isVisible());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(focused, list);
        // The ring may be less than 12 pixels wider than the focused control, which ties its size
        // to that control and not to the list.
        EXPECT_LT(ring->width(), focused->width() + 12);
        dialog->dismiss();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace orvanti
