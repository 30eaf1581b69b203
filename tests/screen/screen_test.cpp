/*
 * Drives a whole GameScreen through real mouse events, direct controller calls and two fake
 * clocks, then checks geometry, texts, pixels, sounds and what is left running. A test acts, lets
 * the scheduler step playback pauses or the frame clock step animations, runs the Qt event loop so
 * queued updates land, and only then reads the controller or the widgets. The fixture gives each
 * test a fresh screen, while the audio service and channel handlers are process-wide and so are
 * set and restored around it. Sounds pile up in one shared list until they are taken, so a test
 * must empty it before the action it wants to hear.
 */
#include "platform/animation.h"
#include "platform/method_channel.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/clickable.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"
#include "ui/models/sowing_pace.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_panel.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/top_bar.h"
#include "ui/services/audio_service.h"
#include "ui/services/audio_service_native.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/ai_attitude_mascot/ai_attitude_mascot.h"
#include "ui/widgets/board_painter/board_painter.h"
#include "ui/widgets/dance_studio_dialog/dance_studio_dialog.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

// GoogleTest finds this printer by argument-dependent lookup, so it has to live in QString's own
// namespace, the global one. Inside orvanti it would not be found that way and failures would
// print the string in GoogleTest's fallback form.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace orvanti {

using namespace kit;
namespace {

// A game screen on fake time and fake frames, listening to the sound channel.
class ScreenTest : public ::testing::Test
{
  protected:
    // The order matters: the shared audio state is put in a known condition and the handler is
    // listening before the first screen exists.
    void SetUp() override
    {
        AudioService::instance().setMuted(false);
        AudioService::instance().setVolume(0.85);
        // The lambda captures `this`, so the registration must not outlive the fixture; TearDown
        // removes it under the same channel name. Calls other than "play" are decoded and dropped.
        ChannelMessenger::setHandler(QString::fromLatin1(kAudioChannelName), &context,
                                     [this](const QByteArray& b) {
                                         const auto call = channel_codec::decodeMethodCall(b);
                                         if (call && call->method == QLatin1String("play"))
                                             sounds.push_back(call->arguments.value("name").toString());
                                     });
        open(QSize(1280, 720));
    }

    void TearDown() override
    {
        // The screen goes first, while the scheduler and the frame clock it was given are still
        // alive. The callbacks it left behind then run with the handler still registered, so the
        // next test starts with no work or registration from this one.
        screen.reset();
        scheduler->runUntilIdle();
        ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        // The audio service is a singleton, so a mute or volume left by one test would carry over
        // into the next.
        AudioService::instance().setMuted(false);
        AudioService::instance().setVolume(0.85);
    }

    // Also called in the middle of tests to start over at another size. The scheduler, the frame
    // clock and the sound list are kept; the screen and its controller are new, so pointers to
    // widgets taken before the call are dangling after it.
    void open(QSize size)
    {
        // Without this reset the assignment below would build the new screen before destroying the
        // old one, and for a moment both would be attached to the same frame clock.
        screen.reset();
        screen = std::make_unique<GameScreen>(scheduler, &frames);
        screen->resize(size);
        screen->show();
        QCoreApplication::processEvents();
        // Throws away whatever was heard up to here, so a test's first takeSounds() holds only its
        // own sounds.
        takeSounds();
    }

    std::vector<QString> takeSounds()
    {
        // Messages may still sit in the event queue, so they are delivered before the list is
        // handed over. The exchange leaves the list empty, which makes two calls in a row report
        // separate spans.
        QCoreApplication::processEvents();
        return std::exchange(sounds, {});
    }

    static void click(QWidget* w)
    {
        // A fatal assertion in a helper leaves only the helper. The calling test records the
        // failure and carries on with its next line.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // Asks the current screen at each call, so it stays right after open() has replaced the
    // screen. It must not be used once the screen has been reset.
    GameController& ctl() { return screen->controller(); }

    // A real tap (press and release) over the centre of `pit`.
    void clickPit(int pit)
    {
        // The target is looked up by position, as the window would do it, so a dance or dialog
        // lying over the pit receives the tap instead of the board.
        const QPoint centre = screen->pitCentreInWindow(pit);
        QWidget* target = screen->childAt(centre);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(screen.get(), centre));
    }

    // Puts player 1 on the move in round 1 of an unfinished match. Listeners are not notified
    // here; tests that read widgets straight after loading call notifyListeners() themselves.
    void load(const BoardState::Pits& pits, const BoardState::Stores& stores)
    {
        ctl().loadStateForTesting(
            BoardState(pits, stores, PlayerIndex::player1, {}, GameConfig{}, 1, false, std::nullopt));
    }

    // Fake time, one deadline at a time, until `done` holds; false when time runs dry first.
    template <typename Pred> bool stepUntil(Pred done)
    {
        // The bound of 5000 steps ends the loop even if playback keeps scheduling new work. Qt
        // events are not run between steps, so `done` should look at controller state and not at
        // something a queued event has yet to update.
        for (int i = 0; i < 5000 && !done(); ++i) {
            if (!scheduler->step())
                break;
        }
        QCoreApplication::processEvents();
        return done();
    }

    // Display frames until the dance on screen has run to its end and reported it.
    void finishDance()
    {
        // The dance's length is asked of the overlay itself. The extra 100 ms carry the frame
        // clock past its end, and the events run afterwards deliver what that end has queued.
        MiniatureDancerOverlay* dancer = screen->dancerOverlay();
        ASSERT_NE(dancer, nullptr);
        frames.advance(dancer->driverDurationMs() + 100, 50);
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the screen, declared last, goes before the frame
    // clock it holds by plain pointer and before the scheduler.
    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock frames;
    QObject context;
    std::vector<QString> sounds;
    std::unique_ptr<GameScreen> screen;
};

// The sum of a pixel's colour channels in the grabbed window.
int brightness(const QImage& image, QPoint p)
{
    // The result runs from 0 for black to 765 for white. A difference of 30, the threshold for a
    // visible glow below, is therefore about 4 percent of the range.
    const QRgb c = image.pixel(p);
    return qRed(c) + qGreen(c) + qBlue(c);
}

// Worked through: 600 wide at aspect 2.15 needs about 279 of height, which fits, so the width
// decides. At 1600 by 300 full width would need about 744, so the height decides: 224 normally,
// which is 76 less than the window, and 242 in compact form, which is 58 less. At a height of 100
// subtracting 76 would leave 24, and the floor of 80 takes over.
TEST(ScreenLayoutTest, BoardSizeFollowsWidthOrHeightLimit)
{
    struct Case
    {
        const char* name;
        double w, h;
        bool compact;
        double aspect;
        double expectW, expectH;
    };
    const Case cases[] = {
        {"narrow drawn board takes full width", 600, 600, false, 2.15, 600, 600 / 2.15},
        {"wide low window is height limited", 1600, 300, false, 2.15, 224 * 2.15, 224},
        {"compact uses H - 58", 1600, 300, true, 2.15, 242 * 2.15, 242},
        {"height limit never below 80", 1600, 100, false, 3.96855, 80 * 3.96855, 80},
        {"photo board full width", 1000, 700, false, 3.96855, 1000, 1000 / 3.96855},
    };
    // Width and height are both checked because the aspect must hold whichever of the two was the
    // limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF s = ScreenLayout::boardSize(c.w, c.h, c.compact, c.aspect);
        EXPECT_NEAR(s.width(), c.expectW, 1e-6);
        EXPECT_NEAR(s.height(), c.expectH, 1e-6);
    }
}

TEST_F(ScreenTest, CompactLayoutBelow520PixelsHigh)
{
    // The heights 519 and 520 sit on either side of the switch, and 500 and 720 show that it holds
    // further away. The two bars take 30 + 22 = 52 pixels in compact form and 44 + 38 = 82
    // otherwise.
    struct Case
    {
        int height;
        bool compact;
        int topBar;
    };
    for (const Case c :
         {Case{500, true, 30}, Case{519, true, 30}, Case{520, false, 44}, Case{720, false, 44}}) {
        SCOPED_TRACE(c.height);
        // The same screen is resized again and again, so this also covers the change from compact
        // to normal while the window is open.
        screen->resize(1100, c.height);
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->currentLayout().compact, c.compact);
        EXPECT_EQ(screen->topBar()->height(), c.topBar);
        EXPECT_EQ(screen->bottomBar()->height(), c.compact ? 22 : 38);
    }
}

// The order checked from top to bottom is top bar, player 2's region, board, side bar, bottom bar.
// The board's aspect depends on the theme, so each variant is crossed with each size, including a
// low one and a square one.
TEST_F(ScreenTest, ColumnNeverRunsIntoTheBars)
{
    const QSize sizes[] = {{1280, 720}, {900, 480}, {1600, 600}, {700, 700}, {1920, 1080}};
    for (const ThemeVariant v : kThemeVariants) {
        ctl().setTheme(v, TokenStyle::choli);
        for (const QSize size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3")
                             .arg(toString(v))
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            screen->resize(size);
            QCoreApplication::processEvents();
            const ScreenLayout& l = screen->currentLayout();
            EXPECT_GE(l.player2Region.top(), l.topBar.bottom());
            EXPECT_LE(l.sideBar.bottom(), l.bottomBar.top());
            EXPECT_LE(l.board.bottom(), l.sideBar.top());
            EXPECT_GE(l.board.top(), l.player2Region.bottom());
        }
    }
}

TEST_F(ScreenTest, BoardRectangleUsesThemeAspectAndSwitchesWithSkin)
{
    const QRect photo = screen->currentLayout().board;
    // The rectangle has whole pixels. With a board about 320 high, one pixel of rounding shifts
    // this ratio by roughly 0.012, which the tolerance has to allow.
    EXPECT_NEAR(double(photo.width()) / photo.height(), 3.96855, 0.03);
    EXPECT_TRUE(screen->boardView()->hasBoardImage());
    ctl().setTheme(ThemeVariant::teakwood, TokenStyle::tamarind);
    // The theme change is followed by a pass of the event loop before the new rectangle is read,
    // so that a queued relayout has happened.
    QCoreApplication::processEvents();
    const QRect drawn = screen->currentLayout().board;
    EXPECT_NEAR(double(drawn.width()) / drawn.height(), 2.15, 0.02);
    EXPECT_FALSE(screen->boardView()->hasBoardImage());
    // The board stays inside the middle area and is centred in it.
    const QRect middle = screen->currentLayout().middle;
    EXPECT_TRUE(middle.contains(drawn)) << "board outside the middle area";
}

TEST_F(ScreenTest, TopBarModeChipAndSoundButton)
{
    TopBar* bar = screen->topBar();
    // The tooltip states the present mode and what a tap would do, so both halves change together
    // with the controller's mode.
    EXPECT_EQ(bar->modeChip()->toolTip(),
              QStringLiteral("Auto Sowing: Active. Tap to switch to Full Manual Mode. (A)"));
    click(bar->modeChip());
    EXPECT_TRUE(ctl().isManualMode());
    EXPECT_EQ(bar->modeChip()->toolTip(),
              QStringLiteral("Full Manual Mode: Active (Tap every move). Tap to switch to Auto. (A)"));

    // Muting plays nothing; unmuting plays exactly one wood tap.
    click(bar->soundButton());
    EXPECT_TRUE(ctl().isMuted());
    EXPECT_EQ(bar->soundButton()->toolTip(), QStringLiteral("Sound Bites: Muted (Tap to Unmute) (M)"));
    // Nothing has been taken since the screen was opened, so an empty list here shows that the
    // earlier tap on the mode chip was silent too.
    EXPECT_TRUE(takeSounds().empty());
    click(bar->soundButton());
    EXPECT_FALSE(ctl().isMuted());
    // The whole list is compared, not just its first entry, so a second sound from the same tap
    // would fail the test.
    EXPECT_EQ(takeSounds(), std::vector<QString>{QStringLiteral("wood_tap")});
    EXPECT_EQ(bar->soundButton()->toolTip(), QStringLiteral("Sound Bites: Active (Tap to Mute) (M)"));
}

TEST_F(ScreenTest, TapOnBoardPlaysMoveAndNewMatchDuringPlaybackStartsAfresh)
{
    // A real tap on pit 2 (a completed press and release over its centre).
    const QPoint centre = screen->pitCentreInWindow(2);
    QWidget* target = screen->childAt(centre);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(screen.get(), centre));
    EXPECT_TRUE(ctl().isAnimating());
    // During the pickup pause the highlight is still on the pit that was tapped, before any seed
    // has been dropped.
    EXPECT_EQ(ctl().highlightPit(), 2);
    EXPECT_TRUE(screen->spinAnimation().isAnimating()) << "the spin runs exactly while a move plays";
    // Only the first sound is compared, since the move may already have asked for more.
    EXPECT_EQ(takeSounds().front(), QStringLiteral("wood_tap"));

    scheduler->step(); // past the pickup pause: the first drop is shown, seeds still in hand
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->boardView()->showsInHandBadge());
    // Drops the sounds of the first seed, so that the next comparison hears the New Match tap
    // alone.
    takeSounds();

    click(screen->topBar()->newMatchButton());
    EXPECT_EQ(takeSounds(), std::vector<QString>{QStringLiteral("wood_tap")});
    EXPECT_FALSE(ctl().isAnimating());
    EXPECT_EQ(ctl().boardState().roundNumber(), 1);
    // A fresh board has 5 seeds in each of 14 pits, 70 in all. The displayed counts are checked
    // because they are what an abandoned playback would have left half changed.
    for (int pit = 0; pit < 14; ++pit)
        EXPECT_EQ(ctl().visualPits()[pit], 5);
    EXPECT_FALSE(screen->spinAnimation().isAnimating());
    // Stopping is not enough: a spin halted halfway would leave the picture turned, so its value
    // has to be back at the start.
    EXPECT_DOUBLE_EQ(screen->spinAnimation().value(), 0.0);
    EXPECT_FALSE(screen->boardView()->showsInHandBadge());
}

TEST_F(ScreenTest, TapsOutsidePitsDoNothing)
{
    // The pit geometry is computed in the board's own coordinates, so the points need the board's
    // top left corner added before they can be looked up in the window.
    const QSizeF size = screen->boardView()->boardSize();
    const BoardThemeData theme = ctl().theme();
    const QPoint board = screen->currentLayout().board.topLeft();
    // A store basin, and the middle between four pits of the two rows (2, 3 and 10, 11 above them).
    QPointF between;
    // Starting from (0, 0), each pit adds a quarter of its centre, which gives the average of the
    // four centres.
    for (int pit : {2, 3, 10, 11})
        between += BoardLayoutHelper::getPitCenterOffset(pit, size, theme) / 4;
    const QPointF basin = BoardLayoutHelper::getStoreRect(PlayerIndex::player1, size, theme).center();
    for (const QPointF at : {basin, between}) {
        // Guards the test's own premise: if a theme's pits grew to cover one of these points, the
        // test would stop here and not blame the tap handling.
        ASSERT_FALSE(BoardLayoutHelper::getPitIndexAtOffset(at, size, theme).has_value())
            << "the point is off every pit";
        const QPoint inWindow = board + at.toPoint();
        QWidget* target = screen->childAt(inWindow);
        // The tap has to reach the board view itself. If another widget covered the point, no move
        // would start and the checks below would pass without testing anything.
        ASSERT_EQ(target, screen->boardView());
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(screen.get(), inWindow));
        EXPECT_FALSE(ctl().isAnimating());
        EXPECT_TRUE(takeSounds().empty());
    }
}

TEST_F(ScreenTest, ATapCountsOnlyWhenPressAndReleaseAreOnTheSamePit)
{
    QWidget* board = screen->boardView();
    // Press and release are sent straight to the board view, so the pit centres are converted from
    // window to board coordinates.
    auto local = [&](int pit) { return board->mapFrom(screen.get(), screen->pitCentreInWindow(pit)); };
    // Pressed on pit 2, released on pit 3: no move at all.
    QTest::mousePress(board, Qt::LeftButton, {}, local(2));
    QTest::mouseRelease(board, Qt::LeftButton, {}, local(3));
    EXPECT_FALSE(ctl().isAnimating());
    EXPECT_TRUE(takeSounds().empty());
    // The other button never taps either.
    QTest::mouseClick(board, Qt::RightButton, {}, local(3));
    EXPECT_FALSE(ctl().isAnimating());
    // Pressed and released on pit 3: its move.
    QTest::mousePress(board, Qt::LeftButton, {}, local(3));
    // The release lands 3 pixels right and 2 down of the press. That is still the same pit, so a
    // small slip of the hand counts as a tap.
    QTest::mouseRelease(board, Qt::LeftButton, {}, local(3) + QPoint(3, 2));
    EXPECT_TRUE(ctl().isAnimating());
    EXPECT_EQ(ctl().highlightPit(), 3);
}

TEST_F(ScreenTest, OnlyThePrimaryButtonEndsADance)
{
    // The celebration is raised directly on the controller with no move behind it; the overlay is
    // looked up only after the event loop has run.
    ctl().triggerCelebration(CelebrationEvent(AvatarCharacter::puppy, DanceMove::puppyTailChase, 4,
                                              QStringLiteral("ADORABLE PUPPY CHASING TAIL! 🐕"), 3));
    QCoreApplication::processEvents();
    MiniatureDancerOverlay* dancer = screen->dancerOverlay();
    ASSERT_NE(dancer, nullptr);
    const QPoint middle = dancer->rect().center();
    QTest::mouseClick(dancer, Qt::RightButton, {}, middle);
    QTest::mouseClick(dancer, Qt::MiddleButton, {}, middle);
    QCoreApplication::processEvents();
    // Both other buttons have been tried by now, so one check covers them. The left click that
    // follows hits the same point, which shows that the button made the difference and not the
    // place.
    EXPECT_TRUE(ctl().activeCelebration().has_value()) << "the dance goes on";
    QTest::mouseClick(dancer, Qt::LeftButton, {}, middle);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ctl().activeCelebration().has_value());
}

TEST_F(ScreenTest, TheWheelOverThePaceSliderScrollsAndNeverChangesThePace)
{
    // The lowest window is there to force a scrollable dialog; at the larger sizes the content may
    // fit and the list then has nowhere to go.
    for (const QSize size : {QSize(1280, 720), QSize(900, 480), QSize(900, 300)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        open(size);
        ModalOverlay* dialog = screen->topBar()->_showSpeedSliderDialog();
        QCoreApplication::processEvents();
        auto* slider = dialog->findChild<QSlider*>("speedSlider");
        ASSERT_NE(slider, nullptr);
        QScrollBar* list = dialog->scrollArea()->verticalScrollBar();
        // A delta of -120 is one notch downwards and 120 one notch up. The upward notch matters
        // because a slider that took wheel events could change the pace in either direction.
        for (const int notch : {-120, -120, -120, 120}) {
            const int before = list->value();
            QWheelEvent wheel(QPointF(slider->rect().center()),
                              QPointF(slider->mapToGlobal(slider->rect().center())), QPoint(),
                              QPoint(0, notch), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(slider, &wheel);
            // 600 ms is the pace a new screen starts with, so it must still stand after each
            // notch.
            EXPECT_EQ(ctl().seedDropDelayMs(), 600);
            // Movement is demanded only where it is possible: the list has a range, the notch goes
            // down and the end has not been reached. Elsewhere only the unchanged pace is checked.
            if (list->maximum() > 0 && notch < 0 && before < list->maximum()) {
                EXPECT_GT(list->value(), before) << "the list scrolls";
            }
        }
        // Makes sure the scrolling condition above is met for at least one size, so that part of
        // the test cannot be skipped silently.
        if (size.height() == 300) {
            EXPECT_GT(list->maximum(), 0) << "a low window makes the dialog scroll";
        }
        dialog->dismiss();
    }
}

TEST_F(ScreenTest, DialogCardsShowNoDarkBoxBehindTheirContent)
{
    using Opener = std::function<ModalOverlay*()>;
    // The openers are stored as functions because each dialog is to be opened only after the
    // previous one has been dismissed.
    const std::pair<const char*, Opener> dialogs[] = {
        {"speed", [this] { return screen->topBar()->_showSpeedSliderDialog(); }},
        {"close round", [this] { return screen->sideBar()->_confirmCloseRound(); }},
    };
    for (const auto& [name, openDialog] : dialogs) {
        SCOPED_TRACE(name);
        ModalOverlay* dialog = openDialog();
        QCoreApplication::processEvents();
        QWidget* content = dialog->findChild<QWidget*>("modalContent");
        ASSERT_NE(content, nullptr);
        // Grabbing the whole screen paints the dialog over what lies behind it, so a content
        // widget with its own background would show up in the pixels.
        const QImage image = screen->grab().toImage();
        // The content's right margin holds nothing of its own; the card's padding beside it.
        const QPoint inContent =
            content->mapTo(screen.get(), QPoint(content->width() - 2, content->height() / 2));
        // Takes the same height as the point in the content, so a vertical shading of the card
        // affects both alike. The allowed difference of 4 is spread over three colour channels.
        const QPoint inPadding =
            dialog->card()->mapTo(screen.get(), QPoint(dialog->card()->width() - 8,
                                                       dialog->card()->mapFrom(screen.get(), inContent).y()));
        EXPECT_NEAR(brightness(image, inContent), brightness(image, inPadding), 4);
        dialog->dismiss();
        QCoreApplication::processEvents();
    }
}

TEST_F(ScreenTest, CloseRoundInfoIconSitsOnItsTextsFirstLine)
{
    ModalOverlay* dialog = screen->sideBar()->_confirmCloseRound();
    QCoreApplication::processEvents();
    auto* icon = dialog->findChild<QLabel*>("closeRoundInfoIcon");
    auto* text = dialog->findChild<QLabel*>("closeRoundInfo");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    const int iconMiddle = icon->mapTo(dialog, icon->rect().center()).y();
    // The first line's middle is taken as the label's top plus half a line height, so a line
    // height of 16 would put it 8 pixels down. Comparing with the label's centre instead would be
    // wrong once the text wraps.
    const int firstLineMiddle =
        text->mapTo(dialog, QPoint(0, 0)).y() + QFontMetrics(text->font()).height() / 2;
    EXPECT_NEAR(iconMiddle, firstLineMiddle, 2);
}

// ---- The composed window ----------------------------------------------------------------------

TEST_F(ScreenTest, GlowsShowInTheComposedWindowAndOnlyInTheirActiveLook)
{
    // The whole window is grabbed, not the single widget, so a glow clipped by its widget or
    // painted over by a neighbour counts as not visible.
    auto composed = [this] {
        QCoreApplication::processEvents();
        return screen->grab().toImage();
    };
    auto inWindow = [this](QWidget* w, QPointF p) { return w->mapTo(screen.get(), p.toPoint()); };
    // Player 1 plays; the computer's turn starts once the move has been played back.
    auto computerThinks = [this] {
        // Stops at the moment the computer starts thinking and runs no further time, so the screen
        // stays in that look while it is grabbed.
        ctl().onPitTapped(2);
        for (int i = 0; i < 5000 && !ctl().isAiThinking(); ++i) {
            if (!scheduler->step())
                break;
        }
        ASSERT_TRUE(ctl().isAiThinking());
    };
    // Pass and play keeps the computer out of it, and manual mode halts playback at the first
    // drop. The ten steps are a ceiling; the loop ends as soon as a step is pending.
    auto manualPrompt = [this] {
        ctl().setGameMode(GameMode::passAndPlay);
        ctl().setManualMode(true);
        ctl().onPitTapped(3);
        // The pickup pause, then the first drop waits for its tap.
        for (int i = 0; i < 10 && !ctl().hasPendingManualStep(); ++i)
            scheduler->step();
        ASSERT_TRUE(ctl().hasPendingManualStep());
    };
    auto playing = [this] { ctl().onPitTapped(2); };
    auto nothing = [] {};
    // Looked up at each use, because open() replaces the screen between the two looks and a stored
    // panel pointer would be left dangling.
    auto p1 = [this] { return screen->sideBar()->panel(); };
    auto p2 = [this] { return screen->player2Region()->panel(); };

    // A glow is judged as a difference between two points of the same image, so the thresholds
    // need no fixed background colour and hold on light and dark parts alike.
    struct Probe
    {
        QPoint probe;     // a few pixels outside the element's outline
        QPoint reference; // plain background (or fill) beside it, beyond any glow
    };
    // `on` brings a fresh screen into the look that should glow and `off` into the one that should
    // not. Either may do nothing, when the starting position already has that look.
    struct Case
    {
        const char* name;
        std::function<void()> on, off;
        std::function<Probe()> where; // read in each look (the elements move as they change)
        bool sameSpotWhenOff = false; // the element is gone in the inactive look: keep the spot
    };
    // The lambdas hold references to the helpers above, so the table is usable only inside this
    // function.
    const Case cases[] = {
        {"active player 1 panel", nothing, computerThinks,
         [&] {
             const QRectF pill = p1()->pillRect();
             return Probe{inWindow(p1(), {pill.center().x(), pill.bottom() + 3}),
                          inWindow(p1(), {pill.left() - 30, pill.bottom() + 3})};
         }},
        {"player 1's dot", nothing, computerThinks,
         [&] {
             // The dot lies inside the pill, so its reference is the pill's own fill near the left
             // end and not the background outside.
             const QRectF pill = p1()->pillRect();
             return Probe{inWindow(p1(), p1()->nameEnd() + QPointF(3, 0)),
                          inWindow(p1(), {pill.left() + 5, pill.center().y()})};
         }},
        {"active computer panel", computerThinks, nothing,
         [&] {
             const QRectF pill = p2()->pillRect();
             return Probe{inWindow(p2(), {pill.center().x(), pill.top() - 3}),
                          inWindow(p2(), {pill.left() - 30, pill.top() - 3})};
         }},
        {"close-round button enabled", nothing, playing,
         [&] {
             // At the start of a round the button is enabled; a move being played back disables
             // it, which is the inactive look compared here.
             TapTarget* b = screen->sideBar()->closeRoundButton();
             const QRectF pill = screen->sideBar()->closeRoundPillRect();
             return Probe{inWindow(b, {pill.center().x(), pill.bottom() + 3}),
                          inWindow(b, {pill.right() + 30, pill.bottom() + 3})};
         }},
        {"manual prompt pill", manualPrompt,
         [this] {
             // Manual mode alone raises no prompt, since no step is pending. The pill is then
             // absent and its rectangle tells nothing, so the spot measured in the active look is
             // used again.
             ctl().setGameMode(GameMode::passAndPlay);
             ctl().setManualMode(true);
         },
         [&] {
             // Beside the pill's end: the bar keeps the status line's height, so the glow has
             // its room at the sides.
             TapTarget* pill = screen->bottomBar()->promptPill();
             const QRectF r = screen->bottomBar()->promptPillRect();
             return Probe{inWindow(pill, {r.left() - 1, r.center().y()}),
                          inWindow(pill, {r.left() - 14, r.center().y()})};
         },
         true},
        {"mascot thinking", computerThinks, nothing,
         [&] {
             AiAttitudeMascot* m = screen->player2Region()->mascot();
             // Beside the frame: below it the glow falls on the board's bright edge.
             const QRectF f = m->frameRect();
             return Probe{inWindow(m, {f.right() + 3, f.center().y()}),
                          inWindow(m, {f.right() + 40, f.center().y()})};
         }},
    };
    for (const QSize size : {QSize(1280, 720), QSize(900, 480)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(
                QStringLiteral("%1 at %2x%3").arg(c.name).arg(size.width()).arg(size.height()).toStdString());
            // Each look starts from a new screen, so no turn, mode or half-run animation from the
            // other look can colour the result.
            open(size);
            c.on();
            // The close-round button takes 200 ms to change its look, so 300 ms bring it to its
            // final state before the grab.
            frames.advance(300); // looks that animate have arrived
            const Probe at = c.where();
            const QImage on = composed();
            open(size);
            c.off();
            frames.advance(300);
            const Probe atOff = c.sameSpotWhenOff ? at : c.where();
            const QImage off = composed();
            // The difference is signed, so the probe must be brighter and not merely different.
            // Eleven steps more in each of the three channels give 33 and pass; the inactive look
            // may reach at most 7.
            EXPECT_GT(brightness(on, at.probe) - brightness(on, at.reference), 30)
                << "no glow in the active look";
            EXPECT_LT(brightness(off, atOff.probe) - brightness(off, atOff.reference), 8)
                << "a glow in the inactive look";
        }
    }
}

TEST(PaceDialogRules, ChipSelectionAndPaceNames)
{
    // A chip counts as selected up to and including 30 ms from its value: 630 still belongs to
    // 600, while 631 does not.
    EXPECT_TRUE(isPaceChipSelected(600, 600));
    EXPECT_TRUE(isPaceChipSelected(600, 630));
    EXPECT_FALSE(isPaceChipSelected(600, 631));
    EXPECT_TRUE(isPaceChipSelected(400, 400));
    EXPECT_FALSE(isPaceChipSelected(250, 400));
    struct Case
    {
        int ms;
        const char* name;
    };
    // The values sit on both sides of each border. A name starts at its lower limit, so 350, 550,
    // 750 and 1000 already carry the next name.
    for (const Case c :
         {Case{349, "Fast"}, Case{350, "Moderate"}, Case{549, "Moderate"},
          Case{550, "Clear & Observable (Default)"}, Case{749, "Clear & Observable (Default)"},
          Case{750, "Slow & Relaxed"}, Case{999, "Slow & Relaxed"}, Case{1000, "Detailed Study"}}) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(paceName(c.ms, PaceWording::brief), QString::fromUtf8(c.name));
    }
}

TEST_F(ScreenTest, SpeedDialogChipsAndSliderDriveThePace)
{
    click(screen->topBar()->paceChip());
    auto* dialog = ModalOverlay::topmostIn(screen.get());
    ASSERT_NE(dialog, nullptr);
    auto* chip800 = dialog->findChild<TapTarget*>("paceChip800");
    click(chip800);
    EXPECT_EQ(ctl().seedDropDelayMs(), 800);
    // The tap must do three things at once: set the pace, mark this chip and clear the mark on the
    // former one. The readout and the top bar's tooltip are then checked because they show the
    // same value elsewhere.
    EXPECT_TRUE(chip800->property("selected").toBool());
    EXPECT_FALSE(dialog->findChild<TapTarget*>("paceChip600")->property("selected").toBool());
    EXPECT_EQ(dialog->findChild<QLabel*>("speedReadout")->text(), QStringLiteral("800ms per pit"));
    EXPECT_EQ(screen->topBar()->paceChip()->toolTip(),
              QStringLiteral("Choli Sowing Pace: 800ms per pit (+ faster, − slower)"));

    auto* slider = dialog->findChild<QSlider*>("speedSlider");
    ASSERT_NE(slider, nullptr);
    // 610 / 50 is 12.2, which rounds to 12 divisions and so to 600 ms. The chip for 600 becomes
    // selected again, which shows that slider and chips follow one value.
    slider->setValue(610); // snaps to the 50 ms divisions
    EXPECT_EQ(ctl().seedDropDelayMs(), 600);
    EXPECT_TRUE(dialog->findChild<TapTarget*>("paceChip600")->property("selected").toBool());
    EXPECT_EQ(dialog->findChild<TapTarget*>("paceChip600")->property("label").toString(),
              QStringLiteral("600 ms (Default)"));

    // A tap outside the card closes it and keeps the pace.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    QCoreApplication::processEvents();
    // The dialog is looked for only after the event loop has run, which lets a deferred removal
    // take place.
    EXPECT_EQ(ModalOverlay::topmostIn(screen.get()), nullptr);
    EXPECT_EQ(ctl().seedDropDelayMs(), 600);
}

TEST_F(ScreenTest, PlayerPanelsByModeAndTurn)
{
    PlayerPanel* p1 = screen->sideBar()->panel();
    PlayerPanel* p2 = screen->player2Region()->panel();
    // The looks are read directly after each controller call, with no event loop in between, so
    // the panels have to follow the controller's changes at once.
    EXPECT_TRUE(p1->look().active);
    EXPECT_FALSE(p2->look().active);
    EXPECT_EQ(p2->look().name, QStringLiteral("AI (MEDIUM)"));
    EXPECT_EQ(p2->look().color, QColor::fromRgba(0xFF00E5FF));
    ctl().setAIDifficulty(AIDifficulty::master);
    EXPECT_EQ(p2->look().name, QStringLiteral("AI (MASTER)"));
    ctl().setAIDifficulty(AIDifficulty::medium);
    // The mascot belongs to the game against the computer; in pass and play the region returns
    // null for it, so callers have to check the mode or the pointer.
    EXPECT_NE(screen->player2Region()->mascot(), nullptr);

    ctl().setGameMode(GameMode::passAndPlay);
    EXPECT_EQ(p2->look().name, QStringLiteral("Player 2"));
    EXPECT_EQ(p2->look().color, QColor::fromRgba(0xFF10B981));
    EXPECT_EQ(screen->player2Region()->mascot(), nullptr);

    // After the match end neither panel is active and the close-round button is gone.
    BoardState over(BoardState::Pits{5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}, BoardState::Stores{31, 4},
                    PlayerIndex::player1, {7, 8, 9, 10, 11, 12, 13}, GameConfig{}, 3, true,
                    PlayerIndex::player1);
    ctl().loadStateForTesting(over);
    // The loaded state is announced by hand before the panels are read. The match is over with 35
    // seeds in pits 0 to 6 and 31 + 4 in the stores, again 70.
    ctl().notifyListeners();
    EXPECT_FALSE(p1->look().active);
    EXPECT_FALSE(p2->look().active);
    EXPECT_FALSE(screen->sideBar()->closeRoundButton()->isVisible());
}

TEST_F(ScreenTest, CloseRoundButtonRefusesWhileDisabledAndDialogFreezesFigures)
{
    TapTarget* button = screen->sideBar()->closeRoundButton();
    // 9 in pits 0-6, 12 in player 1's store, 4 in pits 7-13, 20 in player 2's store (70 seeds).
    BoardState s(BoardState::Pits{4, 5, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0}, BoardState::Stores{12, 20},
                 PlayerIndex::player1, {}, GameConfig{}, 3, false, std::nullopt);
    // Seeds need not add up here: the dialog only reads the displayed counts.
    ctl().loadStateForTesting(s);
    ctl().notifyListeners();
    // The 9 is player 1's side, 4 + 5. The tooltip already carries the live count, before the
    // dialog is opened.
    EXPECT_EQ(button->toolTip(),
              QStringLiteral(
                  "Claim your side's cholis (9) and close Round 3 early to replenish for the next round."));

    click(button);
    auto* dialog = ModalOverlay::topmostIn(screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("closeRoundTitle")->text(), QStringLiteral("Close Round 3 Early?"));
    EXPECT_TRUE(dialog->findChild<QLabel*>("closeRoundBody")->text().contains(QStringLiteral("Round 4.")));
    // The left figure is what the side holds and the right one the store after claiming it: 12 + 9
    // = 21 for player 1 and 20 + 4 = 24 for player 2.
    EXPECT_EQ(dialog->findChild<QLabel*>("closeRoundP1")->text(), QStringLiteral("+9 🐚  →  21"));
    EXPECT_EQ(dialog->findChild<QLabel*>("closeRoundP2")->text(), QStringLiteral("+4 🐚  →  24"));
    // The keyboard starts on Continue Playing. A reader entering a dialog through a control says
    // its texts and not its description, so the question's body stays among the texts it reads.
    EXPECT_EQ(QApplication::focusWidget(), dialog->findChild<TapTarget*>("continuePlaying"));
    // A hidden body text would leave a screen reader user without the question, as the focus
    // starts on a button.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(dialog->findChild<QLabel*>("closeRoundBody"))
                     ->state()
                     .invisible);

    // The figures stay as they were taken, even when the board changes behind the dialog.
    ctl().loadStateForTesting(BoardState::initial(GameConfig{}));
    // Listeners are told on purpose: a dialog that followed the controller would now count 35
    // seeds on player 1's side and change its label.
    ctl().notifyListeners();
    EXPECT_EQ(dialog->findChild<QLabel*>("closeRoundP1")->text(), QStringLiteral("+9 🐚  →  21"));

    click(dialog->findChild<TapTarget*>("continuePlaying"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ctl().isAnimating());

    // During a playback the button is disabled and a tap opens nothing.
    ctl().onPitTapped(1);
    ASSERT_TRUE(ctl().isAnimating());
    EXPECT_FALSE(ctl().canCloseRound());
    EXPECT_FALSE(button->tapEnabled());
    // The click is sent straight to the button, so the refusal is the button's own and does not
    // depend on something lying over it.
    click(button);
    EXPECT_EQ(ModalOverlay::topmostIn(screen.get()), nullptr);
}

// In pass and play "your side" is the side of the player holding the device.
TEST_F(ScreenTest, CloseRoundDialogNamesTheSideOfThePlayerToMove)
{
    // The wording depends on the mode and on whose turn it is: in pass and play "Your Side" moves
    // with the turn, and against the computer the other side is named as the opponent.
    struct Case
    {
        GameMode mode;
        PlayerIndex toMove;
        QString p1, p2;
    };
    const Case cases[] = {
        {GameMode::passAndPlay, PlayerIndex::player1, "Player 1 (Your Side):", "Player 2:"},
        {GameMode::passAndPlay, PlayerIndex::player2, "Player 1:", "Player 2 (Your Side):"},
        {GameMode::vsAI, PlayerIndex::player1, "Player 1 (Your Side):", "Opponent AI:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.mode).toStdString() + (c.toMove == PlayerIndex::player1 ? ", P1" : ", P2"));
        ctl().setGameMode(c.mode);
        ctl().loadStateForTesting(BoardState(BoardState::Pits{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
                                             BoardState::Stores{0, 0}, c.toMove, {}, GameConfig{}, 1, false,
                                             std::nullopt));
        // Mode and state are both set before the listeners are told, so the button and the dialog
        // see one consistent position.
        ctl().notifyListeners();
        click(screen->sideBar()->closeRoundButton());
        auto* dialog = ModalOverlay::topmostIn(screen.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>("closeRoundP1Label")->text(), c.p1);
        EXPECT_EQ(dialog->findChild<QLabel*>("closeRoundP2Label")->text(), c.p2);
        dialog->dismiss();
        // Lets the dismissed dialog go before the next case, whose topmost lookup must find the
        // new one.
        QCoreApplication::processEvents();
    }
}

TEST_F(ScreenTest, ConfirmingClosesTheRoundEarly)
{
    click(screen->sideBar()->closeRoundButton());
    auto* dialog = ModalOverlay::topmostIn(screen.get());
    ASSERT_NE(dialog, nullptr);
    click(dialog->findChild<TapTarget*>("confirmCloseRound"));
    // Confirming starts a playback and does not change the round at once. The round number is 2
    // only after the scheduler has run dry. Each side claims 7 pits of 5 seeds, 35.
    EXPECT_TRUE(ctl().isAnimating());
    EXPECT_EQ(ctl().statusMessage(),
              QStringLiteral("Closing round! P1 claims 35 cholis, AI claims 35 cholis."));
    scheduler->runUntilIdle();
    EXPECT_EQ(ctl().boardState().roundNumber(), 2);
}

TEST_F(ScreenTest, BottomBarShowsManualPromptOnlyWithPendingStep)
{
    ctl().setGameMode(GameMode::passAndPlay);
    ctl().setManualMode(true);
    EXPECT_FALSE(screen->bottomBar()->showsManualPrompt()) << "manual mode with no pending step: status line";
    QCoreApplication::processEvents();
    // Taken after the mode changes have been laid out, so a later difference can only come from
    // the prompt appearing.
    const QRect boardBefore = screen->currentLayout().board;
    ctl().onPitTapped(3);
    scheduler->step(); // pickup pause; the first drop waits for its tap
    QCoreApplication::processEvents();
    ASSERT_TRUE(ctl().manualTargetPit().has_value());
    EXPECT_TRUE(screen->bottomBar()->showsManualPrompt());
    // The bar keeps its height, so nothing above it moves when the prompt comes.
    EXPECT_EQ(screen->bottomBar()->height(), 38);
    EXPECT_EQ(screen->currentLayout().board, boardBefore);
    // Pit 3 is sown towards higher numbers, so the first seed goes to pit 4 and its count is the
    // one that must grow by exactly one.
    const int seedsBefore = ctl().visualPits()[4];
    click(screen->bottomBar()->promptPill()); // performs the pending drop
    // The tap only releases the step; the drop itself is run by the scheduler at the same fake
    // time, which is why no time needs to pass.
    scheduler->advance(0);
    EXPECT_EQ(ctl().visualPits()[4], seedsBefore + 1);
}

TEST_F(ScreenTest, TapOnPromptDanceAnswersTheManualStepOnce)
{
    ctl().setGameMode(GameMode::passAndPlay);
    ctl().setManualMode(true);
    // Pit 0 holds one seed: it drops into pit 1, pit 2 is empty, so pit 3's five seeds are captured.
    ctl().loadStateForTesting(BoardState(BoardState::Pits{1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 19},
                                         BoardState::Stores{0, 0}, PlayerIndex::player1, {}, GameConfig{}, 1,
                                         false, std::nullopt));
    ctl().notifyListeners();
    ctl().onPitTapped(0);
    scheduler->step(); // pickup pause; the drop waits for its tap
    // The first step is answered through the controller, so that the tap under test is the first
    // one the screen receives.
    ctl().proceedManualStep();
    scheduler->advance(0); // the released drop
    // One more deadline is enough: the pause after the drop ends, and playback stops at the
    // capture because manual mode asks for a tap.
    scheduler->step();     // drop pause; the capture prompt dances until tapped
    QCoreApplication::processEvents();
    ASSERT_EQ(ctl().manualAction(), ManualStepAction::capture);
    MiniatureDancerOverlay* dancer = screen->dancerOverlay();
    ASSERT_NE(dancer, nullptr);
    EXPECT_TRUE(dancer->event().loopUntilDismissed());
    takeSounds();

    // A tap anywhere on the board (here far from the captured pit) lands on the dance.
    const QPoint somewhere = screen->pitCentreInWindow(6);
    // Confirms by lookup that the dance covers the board at this pit, so the tap below goes where
    // a real one would.
    EXPECT_EQ(screen->childAt(somewhere), dancer);
    QTest::mouseClick(dancer, Qt::LeftButton, {}, dancer->mapFrom(screen.get(), somewhere));
    QCoreApplication::processEvents();
    scheduler->advance(0);
    EXPECT_FALSE(ctl().activeCelebration().has_value());
    // Pit 3's five seeds are in the store. A tap answered twice could move playback past this
    // step, so the count is read before the rest of the move is run.
    EXPECT_EQ(ctl().visualStores()[0], 5) << "the capture is performed exactly once";
    const auto heard = takeSounds();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), QStringLiteral("invalid_move")), 0)
        << "no pit tap reached the board";
    scheduler->runUntilIdle();
    // The displayed store followed the playback; this checks the game state once everything has
    // run, so both have to agree.
    EXPECT_EQ(ctl().boardState().stores()[0], 5);
}

TEST_F(ScreenTest, APasuDanceThenACaptureDanceEachHoldThePlaybackOnce)
{
    // Player 1's single seed makes pit 1 a Pasu; the empty pit 2 then captures pit 3's five.
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "a preview raised during the Pasu dance" : "the Pasu dance runs to its end");
        open(QSize(1280, 720));
        // Set after open(), because the new screen brings a new controller with its own settings.
        ctl().setCelebrationSettings(true, true, 1, std::nullopt, 600, 0.6, 1.0);
        // The sum is 59 in the pits and 11 in the store, 70. The seed from pit 0 lifts pit 1 from
        // 3 to 4, and those 4 take the store from 11 to 15; the capture of five then makes 20.
        load({1, 3, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {11, 0});
        clickPit(0);
        ASSERT_TRUE(stepUntil([&] { return ctl().activeCelebration().has_value(); }));
        ASSERT_EQ(ctl().activeCelebration()->pit(), 1) << "the Pasu's dance";
        QPointer<MiniatureDancerOverlay> pasuDance = screen->dancerOverlay();
        ASSERT_FALSE(pasuDance.isNull());

        // Choosing a preview in the studio replaces the dance that playback is waiting for.
        // Playback must take that as the end of its dance, or the move would hang.
        if (preview) {
            DanceStudioDialog::show(screen.get(), ctl());
            auto* dialog = ModalOverlay::topmostIn(screen.get());
            ASSERT_NE(dialog, nullptr);
            click(dialog->findChild<QAbstractButton*>("danceTile_kitten_catPitJump"));
            QCoreApplication::processEvents();
            ASSERT_EQ(ctl().activeCelebration()->character(), AvatarCharacter::kitten);
        } else {
            finishDance();
            EXPECT_FALSE(ctl().activeCelebration().has_value());
        }
        // The store still shows 15, so the capture does not happen inside the call that ended the
        // dance. It is scheduled and runs with the advance by zero below.
        EXPECT_EQ(ctl().visualStores()[0], 15) << "the capture waits for the command to return";
        scheduler->advance(0);
        QCoreApplication::processEvents();

        // The capture raises its own dance, started from its beginning, and the move waits for it.
        ASSERT_TRUE(ctl().activeCelebration().has_value());
        EXPECT_EQ(ctl().activeCelebration()->pit(), 3) << "the capture's dance";
        EXPECT_EQ(ctl().visualStores()[0], 20);
        MiniatureDancerOverlay* captureDance = screen->dancerOverlay();
        ASSERT_NE(captureDance, nullptr);
        // Compares the whole event, so an overlay still showing the former dance would fail even
        // if the controller had already moved on. A progress of 0.0 shows that it did not inherit
        // the old position.
        EXPECT_EQ(captureDance->event(), *ctl().activeCelebration());
        EXPECT_DOUBLE_EQ(captureDance->progress(), 0.0);
        EXPECT_TRUE(ctl().isAnimating());
        // A full minute passes on the scheduler while no display frame does. Only the dance's own
        // end may release the move.
        scheduler->advance(60000); // no pause stands in for the dance
        EXPECT_TRUE(ctl().isAnimating());

        finishDance();
        EXPECT_FALSE(ctl().activeCelebration().has_value());
        EXPECT_TRUE(stepUntil([&] { return !ctl().isAnimating(); }))
            << "the move ends after the capture's dance";
        EXPECT_EQ(screen->dancerOverlay(), nullptr);
        EXPECT_EQ(ctl().boardState().stores()[0], 20) << "each step played once";
        EXPECT_EQ(ctl().boardState().currentPlayer(), PlayerIndex::player2);
        EXPECT_EQ(ctl().aiAttitudePhase(), AiAttitudePhase::transitioningToMove)
            << "the computer's turn follows";
    }
}

TEST_F(ScreenTest, ManualModeSwitchedOnDuringADanceWaitsForTheNextTap)
{
    // Pit 0's two seeds: the first makes pit 1 a Pasu, the second is the drop into pit 2.
    ctl().setCelebrationSettings(true, true, 1, std::nullopt, 600, 0.6, 1.0);
    // The sum is 55 in the pits and 15 in the store, 70. The first seed makes pit 1 hold 4 and
    // raises the dance, leaving one seed in hand for pit 2.
    load({2, 3, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {15, 0});
    clickPit(0);
    ASSERT_TRUE(stepUntil([&] { return ctl().activeCelebration().has_value(); }));
    ASSERT_EQ(ctl().activeCelebration()->pit(), 1) << "the Pasu's dance";
    // The mode changes while playback is held by the dance, so no manual step is pending yet at
    // this moment.
    click(screen->topBar()->modeChip());
    ASSERT_TRUE(ctl().isManualMode());

    finishDance(); // the dance's end clears it and answers a pending step, if any
    scheduler->advance(0);
    QCoreApplication::processEvents();
    // The dance's end must not count as the player's answer to a step that arises only afterwards;
    // otherwise pit 2 would already hold the seed.
    ASSERT_TRUE(ctl().hasPendingManualStep()) << "the drop waits for the player";
    EXPECT_EQ(ctl().manualTargetPit(), 2);
    EXPECT_EQ(ctl().visualPits()[2], 0);
    EXPECT_TRUE(screen->bottomBar()->showsManualPrompt());

    // A tap on the target pit answers the step, just as the prompt pill does. The seed appears
    // after the scheduler has run its zero-delay work.
    clickPit(2);
    scheduler->advance(0);
    EXPECT_EQ(ctl().visualPits()[2], 1);
    EXPECT_FALSE(ctl().hasPendingManualStep());
}

TEST_F(ScreenTest, NothingAnimatesOnceTheComputerHasPlayed)
{
    // Player 1's one seed into pit 1 ends the turn on two empty pits: the computer answers.
    const BoardState::Pits quiet{1, 0, 0, 0, 5, 5, 5, 1, 1, 1, 1, 1, 1, 1};
    // The cases differ in how the computer's turn ends: by an ordinary move, by a move that ends
    // the match, or by a round close that interrupts its thinking.
    struct Case
    {
        const char* name;
        BoardState::Pits pits;
        BoardState::Stores stores;
        int pit;
        bool closeRound; // closes the round while the computer is thinking
        bool matchOver;
    };
    const Case cases[] = {
        {"after the computer's move", quiet, {20, 27}, 0, false, false},
        // The computer's only seed ends the round; player 1 cannot refill a single pit.
        {"after a match-ending move", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {3, 66}, 6, false, true},
        {"after a round close", quiet, {20, 27}, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(QSize(1280, 720));
        AiAttitudeMascot* mascot = screen->player2Region()->mascot();
        ASSERT_NE(mascot, nullptr);
        // Checked before any move, so a frame driver found running at the end must have been
        // started by the turn just played.
        EXPECT_FALSE(frames.isRunning()) << "idle at the start";
        load(c.pits, c.stores);
        clickPit(c.pit);
        ASSERT_TRUE(stepUntil([&] { return ctl().isAiThinking(); }));
        EXPECT_TRUE(mascot->isAnimating()) << "the robot moves during the computer's turn";
        if (c.closeRound) {
            click(screen->sideBar()->closeRoundButton());
            auto* dialog = ModalOverlay::topmostIn(screen.get());
            ASSERT_NE(dialog, nullptr);
            click(dialog->findChild<TapTarget*>("confirmCloseRound"));
        }
        // Runs the computer's move, or the round close, to its end. This would not return if some
        // pause kept scheduling itself anew.
        scheduler->runUntilIdle();
        // Finite transitions (the close-round button's 200 ms change of look) run out on a few
        // frames; nothing repeating may be left.
        frames.advance(1000, 50);
        QCoreApplication::processEvents();

        EXPECT_EQ(ctl().boardState().isGameOver(), c.matchOver);
        EXPECT_FALSE(ctl().isAnimating());
        EXPECT_EQ(ctl().aiAttitudePhase(), AiAttitudePhase::idleWatching);
        EXPECT_FALSE(ctl().isAiThinking());
        EXPECT_FALSE(mascot->isAnimating()) << "the robot freezes";
        EXPECT_FALSE(screen->spinAnimation().isAnimating());
        EXPECT_EQ(screen->dancerOverlay(), nullptr);
        // The clock runs only while a driver wants frames, so one animation that repeats for ever
        // would keep it going; the count helps to find it.
        EXPECT_FALSE(frames.isRunning()) << frames.activeDriverCount() << " drivers still take frames";
        EXPECT_EQ(scheduler->pendingCount(), 0);
    }
}

TEST_F(ScreenTest, ClosingDuringPlaybackLeavesNothingRunning)
{
    // The move is started on the controller and no time is stepped, so the screen is destroyed
    // while the pickup pause is still waiting.
    ctl().onPitTapped(2);
    ASSERT_TRUE(ctl().isAnimating());
    screen.reset();
    // Pauses the playback was waiting on may still fire; nothing may touch the gone screen.
    takeSounds();
    // Time is run on both clocks, because a pause callback and a frame driver are separate ways of
    // reaching a destroyed screen.
    scheduler->runUntilIdle();
    frames.advance(500);
    EXPECT_TRUE(takeSounds().empty()) << "the abandoned playback played on";
    EXPECT_FALSE(frames.isRunning()) << "an animation still asks for frames";
    EXPECT_EQ(frames.activeDriverCount(), 0);
}

} // namespace
} // namespace orvanti
