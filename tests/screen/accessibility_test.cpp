/*
 * Reads the real game screen through Qt's accessibility interfaces and checks that roles, names,
 * states and actions agree with the controller and the widgets. The fixture builds the screen on a
 * fake scheduler and a fake frame clock, and the tests play a move by advancing that scheduler.
 * They act through key presses, accessible actions or controller calls, usually let the event loop
 * take a turn, and then query the interfaces again. Names read during a move still describe the
 * position before it, so a test that wants the result must run the scheduler until it is idle.
 */
#include "platform/animation.h"
#include "platform/method_channel.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/chip.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/radio_row.h"
#include "ui/kit/switch_row.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_panel.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/top_bar.h"
#include "ui/services/audio_service.h"
#include "ui/services/audio_service_native.h"

#include <QAccessible>
#include <QApplication>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

#include <functional>
#include <memory>

// Google Test finds this overload through the namespace of its argument, so it stands in the
// global one beside QString. With it a failed comparison shows readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace orvanti {

using namespace kit;
namespace {

// The real screen as assistive technology sees it, through Qt's accessibility interfaces.
// (Events reach a reader only through a platform bridge; the AT-SPI test hears them.)
class AccessibleScreen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Sounds go to a listener that drops them, so the sound button starts as "Mute sound".
        AudioService::instance().setMuted(false);
        ChannelMessenger::setHandler(QString::fromLatin1(kAudioChannelName), &context,
                                     [](const QByteArray&) {});
        screen = std::make_unique<GameScreen>(scheduler, &frames);
        screen->controller().setGameMode(GameMode::passAndPlay);
        // A fixed size gives the same layout on each run. Showing the screen and processing events
        // settles geometry and visibility before a test reads them.
        screen->resize(1280, 720);
        screen->show();
        QCoreApplication::processEvents();
    }
    // The screen goes first, then the scheduler drains what is still queued while the sound
    // handler is in place. The mute flag belongs to a shared service and one test toggles it, so
    // it is set back for the next.
    void TearDown() override
    {
        screen.reset();
        scheduler->runUntilIdle();
        ChannelMessenger::removeHandler(QString::fromLatin1(kAudioChannelName));
        AudioService::instance().setMuted(false);
    }
    // Qt owns the returned interface and drops it with its widget, so callers must not delete it
    // or keep it past the widget's life.
    static QAccessibleInterface* of(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }
    QAccessibleInterface* board() { return of(screen->boardView()); }
    // The index in the result is the child index on the board: 0 to 13 are the pits, 14 and 15 the
    // two stores.
    std::vector<QString> childNames()
    {
        std::vector<QString> names;
        for (int i = 0; i < board()->childCount(); ++i)
            names.push_back(board()->child(i)->text(QAccessible::Name));
        return names;
    }
    // The key goes to whichever widget has the focus, so a test must give the focus to its target
    // first.
    void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    }
    GameController& ctl() { return screen->controller(); }

    // Members are destroyed in reverse order, so the screen, declared last, goes before the frame
    // clock it holds by plain pointer, even if TearDown() has not reset it.
    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock frames;
    QObject context;
    std::unique_ptr<GameScreen> screen;
};

TEST_F(AccessibleScreen, ControlsHaveRolesNamesAndStates)
{
    TopBar* bar = screen->topBar();
    struct Case
    {
        // Only labels a failure, through SCOPED_TRACE; it is not compared with anything.
        const char* what;
        QWidget* widget;
        QAccessible::Role role;
        QString name;
        bool disabled;
    };
    // The state before the first move: there is nothing to take back or replay, so those two read
    // as disabled. The close-round state and the status text come from the controller, so this
    // table does not repeat the rules behind them.
    const Case cases[] = {
        {"mode chip", bar->modeChip(), QAccessible::Button, "Sowing mode: Auto", false},
        {"pace chip", bar->paceChip(), QAccessible::Button, "Sowing pace: 600 ms", false},
        {"rules", bar->rulesButton(), QAccessible::Button, "Rules and lore", false},
        {"settings", bar->settingsButton(), QAccessible::Button, "Settings", false},
        {"sound", bar->soundButton(), QAccessible::Button, "Mute sound", false},
        {"new match", bar->newMatchButton(), QAccessible::Button, "New match", false},
        {"take back", bar->takeBackButton(), QAccessible::Button, "Take back move", true},
        {"replay", bar->replayButton(), QAccessible::Button, "Replay move", true},
        {"hint", bar->hintButton(), QAccessible::Button, "Hint", false},
        {"player 1", screen->sideBar()->panel(), QAccessible::StaticText,
         "Player 1, 0 seeds stashed, to move", false},
        {"player 2", screen->player2Region()->panel(), QAccessible::StaticText, "Player 2, 0 seeds stashed",
         false},
        {"close round", screen->sideBar()->closeRoundButton(), QAccessible::Button, "Close Round +35",
         !ctl().canCloseRound()},
        {"status", screen->bottomBar(), QAccessible::StatusBar, ctl().statusMessage(), false},
        {"board", screen->boardView(), QAccessible::List, "Board", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QAccessibleInterface* iface = of(c.widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->state().disabled, c.disabled);
    }

    // Names follow the state, and a press acts like a tap.
    QAccessibleActionInterface* action = of(bar->soundButton())->actionInterface();
    ASSERT_NE(action, nullptr);
    // A reader presses a control by this route. Checking the controller as well as the new name
    // shows that the action reached the game state and not just the label.
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(ctl().isMuted());
    EXPECT_EQ(of(bar->soundButton())->text(QAccessible::Name), QStringLiteral("Unmute sound"));
    of(bar->modeChip())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(of(bar->modeChip())->text(QAccessible::Name), QStringLiteral("Sowing mode: Manual"));
    // Set through the controller without touching the chip, and no events are processed before the
    // next read, so the name must follow the state at once.
    ctl().setSeedDropDelay(800);
    EXPECT_EQ(of(bar->paceChip())->text(QAccessible::Name), QStringLiteral("Sowing pace: 800 ms"));
}

TEST_F(AccessibleScreen, DialogOptionsReadWithTheirState)
{
    screen->topBar()->settingsButton()->activate();
    QCoreApplication::processEvents();
    // The search goes through the whole window at any depth and finds hidden options too, which is
    // why a row is tested for visibility before it is pressed below.
    const auto rows = screen->window()->findChildren<kit::RadioRow*>();
    const auto chips = screen->window()->findChildren<kit::ChipButton*>();
    const auto switches = screen->window()->findChildren<kit::SwitchRow*>();
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_FALSE(chips.isEmpty());
    ASSERT_FALSE(switches.isEmpty());

    // A failed ASSERT returns from this lambda only: the test is marked as failed, but the
    // remaining options are still checked.
    const auto check = [](QAbstractButton* b, QAccessible::Role role, bool chosen) {
        SCOPED_TRACE(b->text().toStdString());
        QAccessibleInterface* iface = of(b);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), role);
        EXPECT_EQ(iface->text(QAccessible::Name), b->text());
        EXPECT_TRUE(iface->state().checkable);
        EXPECT_EQ(iface->state().checked, chosen);
    };
    int chosenRows = 0;
    for (auto* row : rows) {
        check(row, QAccessible::RadioButton, row->isSelected());
        chosenRows += row->isSelected() ? 1 : 0;
    }
    EXPECT_GT(chosenRows, 0) << "the current choices read as checked";
    // A chip in the dialog is a choice that can be on or off, so it reads as a radio button,
    // unlike the mode and pace chips of the top bar, which read as plain buttons.
    for (auto* chip : chips)
        check(chip, QAccessible::RadioButton, chip->isSelected());
    for (auto* row : switches)
        check(row, QAccessible::CheckBox, row->isOn());

    // Pressing an unchosen option through the reader chooses it, as a click does.
    kit::RadioRow* unchosen = nullptr;
    for (auto* row : rows) {
        // A row already selected would prove nothing when pressed, and a hidden one is not
        // something a user could reach.
        if (!row->isSelected() && row->isVisible()) {
            unchosen = row;
            break;
        }
    }
    ASSERT_NE(unchosen, nullptr);
    of(unchosen)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(of(unchosen)->state().checked);
}

// The settings read as one dialog (its title, then its first text), its options in groups named
// by their headings, each heading read once, and the pace slider's value in milliseconds.
TEST_F(AccessibleScreen, SettingsReadAsOneDialogOfNamedGroups)
{
    // Set before the dialog opens, so the slider is known to start at 600 whatever the default is.
    ctl().setSeedDropDelay(600);
    screen->topBar()->settingsButton()->activate();
    QCoreApplication::processEvents();
    kit::ModalOverlay* overlay = kit::ModalOverlay::topmostIn(screen.get());
    ASSERT_NE(overlay, nullptr);
    QAccessibleInterface* dialog = of(overlay);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Game Settings & Rules"));
    EXPECT_EQ(dialog->text(QAccessible::Description), QStringLiteral("Game Mode"));
    EXPECT_TRUE(dialog->state().modal);

    // Nothing inside is a dialog again; every showing label is read once (a group's heading is its
    // name, not loose text beside it).
    QStringList groups;
    QStringList looseTexts;
    // A std::function can call itself through the captured reference, which a plain lambda
    // variable declared with auto cannot. A failed ASSERT leaves only the current level, so the
    // walk goes on in the levels above it.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            ASSERT_NE(child, nullptr);
            EXPECT_NE(child->role(), QAccessible::Dialog);
            // Groups are collected even when hidden, while loose text counts only when it is
            // showing.
            if (child->role() == QAccessible::Grouping)
                groups << child->text(QAccessible::Name);
            if (child->role() == QAccessible::StaticText && !child->state().invisible)
                looseTexts << child->text(QAccessible::Name);
            walk(child);
        }
    };
    walk(dialog);
    for (const char* heading : {"Game Mode", "AI Opponent Difficulty", "Initial Seeds Per Pit", "First Move"})
        EXPECT_TRUE(groups.contains(QString::fromUtf8(heading))) << heading;
    // The loop above has already required four headings, so an empty list cannot slip through
    // here.
    for (const QString& group : groups)
        EXPECT_FALSE(looseTexts.contains(group)) << group.toStdString();

    // An option's group is named as the focus enters it.
    kit::RadioRow* passAndPlay = nullptr;
    for (auto* row : overlay->findChildren<kit::RadioRow*>())
        if (row->text().contains(QStringLiteral("Pass & Play")))
            passAndPlay = row;
    ASSERT_NE(passAndPlay, nullptr);
    // The group must be the option's direct accessible parent, although the widget tree may hold
    // other containers in between.
    QAccessibleInterface* group = of(passAndPlay)->parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Game Mode"));

    // Found by its object name, so renaming the slider object breaks this lookup.
    auto* pace = overlay->findChild<QSlider*>(QStringLiteral("paceSlider"));
    ASSERT_NE(pace, nullptr);
    QAccessibleValueInterface* value = of(pace)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(of(pace)->text(QAccessible::Name), QStringLiteral("Sowing pace, milliseconds per pit"));
    EXPECT_EQ(value->currentValue().toInt(), 600);
    EXPECT_EQ(value->minimumValue().toInt(), 150);
    EXPECT_EQ(value->maximumValue().toInt(), 1200);
    EXPECT_EQ(value->minimumStepSize().toInt(), 50);
    // The slider counts in steps of 50 while its accessible value is in milliseconds: 850 must
    // leave the widget at 17, since 17 * 50 = 850. In the same way the limits 150 and 1200 are
    // steps 3 and 24.
    value->setCurrentValue(850);
    EXPECT_EQ(pace->value() * 50, 850);
    EXPECT_EQ(value->currentValue().toInt(), 850);
    // Closes the dialog so that the fixture does not tear down the screen with it still open.
    overlay->dismiss();
}

TEST_F(AccessibleScreen, BoardChildrenNameOwnerNumberAndContents)
{
    // One position covers each wording: several seeds, a single seed, an empty pit and a blocked
    // one. Pits are indexed from 0 but read from 1, so the blocked index 8 is read as pit 9, and
    // it is named without an owner.
    ctl().loadStateForTesting(BoardState(BoardState::Pits{5, 1, 0, 5, 5, 5, 5, 5, 0, 5, 5, 5, 5, 5},
                                         BoardState::Stores{12, 3}, PlayerIndex::player1, {8}, GameConfig{},
                                         2, false, std::nullopt));
    ctl().notifyListeners();
    QCoreApplication::processEvents();
    // 14 pits and 2 stores. An ASSERT, because the checks below index up to 15.
    ASSERT_EQ(board()->childCount(), 16);
    const std::vector<QString> names = childNames();
    EXPECT_EQ(names[0], QStringLiteral("Player 1, pit 1: 5 seeds"));
    EXPECT_EQ(names[1], QStringLiteral("Player 1, pit 2: 1 seed"));
    EXPECT_EQ(names[2], QStringLiteral("Player 1, pit 3: 0 seeds"));
    EXPECT_EQ(names[8], QStringLiteral("Pit 9: blocked"));
    EXPECT_EQ(names[13], QStringLiteral("Player 2, pit 14: 5 seeds"));
    EXPECT_EQ(names[14], QStringLiteral("Player 1's store: 12 seeds"));
    EXPECT_EQ(names[15], QStringLiteral("Player 2's store: 3 seeds"));
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(board()->indexOfChild(board()->child(i)), i);
        EXPECT_EQ(board()->child(i)->parent(), board());
        // Qt gives rect() and expects the point for childAt() in screen coordinates, so the centre
        // can be passed on without mapping. A wrong offset in either one would make the hit test
        // return another child or none.
        const QRect r = board()->child(i)->rect();
        EXPECT_FALSE(r.isEmpty());
        EXPECT_EQ(board()->childAt(r.center().x(), r.center().y()), board()->child(i)) << "where it is drawn";
    }
}

TEST_F(AccessibleScreen, AMoveChangesTheCountsThatAreRead)
{
    const std::vector<QString> before = childNames();
    // press() needs the board to have the focus. Digit keys count from 1 like the spoken names, so
    // key 3 plays index 2, read as "pit 3".
    screen->boardView()->setFocus(Qt::TabFocusReason);
    const QString statusBefore = of(screen->bottomBar())->text(QAccessible::Name);
    press(Qt::Key_3); // pit 2 sows its five seeds
    scheduler->runUntilIdle();
    QCoreApplication::processEvents();
    // Names lag behind the visual pits during playback, so comparing them before the move is at
    // rest would fail for the wrong reason.
    ASSERT_FALSE(ctl().isAnimating());
    const std::vector<QString> after = childNames();
    // Index 6 reads as "Player 1, pit 7" and index 7 as "Player 2, pit 8". The pattern has no
    // wording for a blocked pit, so it holds only while the move leaves none.
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i], QStringLiteral("Player %1, pit %2: %3 seed%4")
                                .arg(i < 7 ? 1 : 2)
                                .arg(i + 1)
                                .arg(ctl().visualPits()[i])
                                .arg(ctl().visualPits()[i] == 1 ? "" : "s"));
    }
    // The loop would also pass if the key had done nothing; this shows that the counts really
    // changed.
    EXPECT_NE(before, after);

    // The status line is the status bar's name.
    EXPECT_EQ(of(screen->bottomBar())->text(QAccessible::Name), ctl().statusMessage());
    EXPECT_NE(of(screen->bottomBar())->text(QAccessible::Name), statusBefore);
}

// A screen reader queues every name change it is sent, and one that falls behind drops what it
// queued, the move's spoken summary with it: a move renames the status bar, the close-round
// button and the pits once, at rest, not at every seed.
TEST_F(AccessibleScreen, AMoveRenamesWhatIsReadOnceAtRest)
{
    // Each name read after each step of the playback (a name change is what a reader is sent).
    QWidget* const renamed[] = {screen->bottomBar(), screen->sideBar()->closeRoundButton()};
    // For each widget, its names in the order they were heard. A name is added when it differs
    // from the last one, so going back to an earlier name counts as another change.
    std::map<QWidget*, std::vector<QString>> names;
    const auto read = [&] {
        for (QWidget* w : renamed) {
            const QString name = of(w)->text(QAccessible::Name);
            if (names[w].empty() || names[w].back() != name)
                names[w].push_back(name);
        }
    };
    // Records the starting names, so a list of two entries later means exactly one rename.
    read();
    // The pits read as the move found them until it rests: the pit the digit sows is not read
    // as emptied before the move's summary.
    const std::vector<QString> resting = childNames();
    int stepsRead = 0;
    screen->boardView()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_3);
    // The first reading comes right after the key press, before time moves. Steps of 20 ms are
    // fine enough to catch a rename at a single seed: at 600 ms per pit there are 30 readings for
    // each.
    do {
        read();
        if (ctl().isAnimating()) {
            ++stepsRead;
            EXPECT_EQ(childNames(), resting) << "at step " << stepsRead;
        }
        scheduler->advance(20);
        QCoreApplication::processEvents();
    } while (ctl().isAnimating());
    // Shows that the loop really sampled the move; had it ended at once, the comparisons inside
    // would have checked next to nothing.
    EXPECT_GT(stepsRead, 3);
    EXPECT_NE(childNames(), resting);
    // Drains work still queued after the animation flag has dropped, so that a late rename is also
    // caught by the last read().
    scheduler->runUntilIdle();
    QCoreApplication::processEvents();
    read();

    const std::vector<QString>& status = names[screen->bottomBar()];
    // Exactly two names: the one before the move and the one at rest. The button below may have
    // one or two, since a move need not change its text.
    ASSERT_EQ(status.size(), 2u) << status.back().toStdString();
    EXPECT_EQ(status.back(), ctl().statusMessage());
    EXPECT_LE(names[screen->sideBar()->closeRoundButton()].size(), 2u);
}

// A reader that waits for a move to end needs the board to say it is busy while the seeds move.
TEST_F(AccessibleScreen, TheBoardIsBusyWhileAMovePlays)
{
    screen->boardView()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(board()->state().busy) << "at rest before the move";
    press(Qt::Key_3);
    // Far enough to be inside the move but short of its end. The ASSERT confirms that before the
    // busy flag is judged.
    scheduler->advance(50);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ctl().isAnimating());
    EXPECT_TRUE(board()->state().busy) << "while the seeds move";
    scheduler->runUntilIdle();
    QCoreApplication::processEvents();
    ASSERT_FALSE(ctl().isAnimating());
    EXPECT_FALSE(board()->state().busy) << "at rest after the move";
}

TEST_F(AccessibleScreen, TheFocusedChildFollowsTheRing)
{
    // Puts the focus on another widget first, so the board has none and must report no focused
    // child.
    screen->topBar()->modeChip()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(board()->focusChild(), nullptr) << "no focus, no focused pit";
    screen->boardView()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // Home puts the ring on child 0 wherever it was when the focus arrived, so two steps to the
    // right must end on child 2.
    press(Qt::Key_Home);
    EXPECT_EQ(board()->focusChild(), board()->child(0));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(board()->focusChild(), board()->child(2));
    // Checks both ends of the move: the flag has to leave the old child as well as reach the new
    // one, or a reader would find two focused pits.
    EXPECT_TRUE(board()->child(2)->state().focused);
    EXPECT_FALSE(board()->child(0)->state().focused);
}

} // namespace
} // namespace orvanti
