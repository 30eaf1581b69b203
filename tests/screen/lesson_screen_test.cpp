// The tap-along lesson on the real screen, driven by keys as a keyboard or screen-reader player
// drives it: every chapter played through, the match underneath unchanged afterwards.
#include "screen_fixture.h"

#include "platform/animation.h"
#include "platform/method_channel.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/models/lesson.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/lesson_coach.h"
#include "ui/screens/top_bar.h"
#include "ui/services/audio_service.h"
#include "ui/services/audio_service_native.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands at global scope beside
// QString; inside orvanti it would not be found, and a failed comparison would not print as
// readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace orvanti {
namespace {

class LessonScreen : public ScreenOnFakeTime
{
  protected:
    LessonScreen() : ScreenOnFakeTime(Sound::heard) {}

    LessonCoach& coach() { return *screen->lessonCoach(); }

    // Pits count from 0 and the digit keys from 1: pit 2 is Key_3. It relies on Qt's digit key
    // codes being consecutive.
    static Qt::Key digitFor(int pit) { return static_cast<Qt::Key>(Qt::Key_1 + pit); }

    // A match under way: the player's move by key and the computer's reply.
    void playAMove()
    {
        press(Qt::Key_3);
        // All three must hold at once, so that the next key meets a settled board on player 1's
        // turn. A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(stepUntil([&] {
            return !ctl().isAnimating() && !ctl().isAiThinking() &&
                   ctl().boardState().currentPlayer() == PlayerIndex::player1;
        }));
    }

    // A snapshot to compare before and after the lesson. Of the history it keeps only the length,
    // so equal snapshots do not prove equal entries.
    struct Match
    {
        BoardState board;
        std::size_t history;
        QString status;
        GameSettings settings;
        bool operator==(const Match& o) const
        {
            // Settings are compared field by field: one takes part only if it is named here.
            const GameSettings& a = settings;
            const GameSettings& b = o.settings;
            return board == o.board && history == o.history && status == o.status && a.mode == b.mode &&
                   a.aiDifficulty == b.aiDifficulty && a.pasuRule == b.pasuRule && a.theme == b.theme &&
                   a.isManualMode == b.isManualMode && a.seedDropDelayMs == b.seedDropDelayMs &&
                   a.showPitNumbers == b.showPitNumbers && a.enableCelebrations == b.enableCelebrations;
        }
    };
    Match match()
    {
        return {ctl().boardState(), ctl().history().size(), ctl().statusMessage(), ctl().settings()};
    }
};

TEST_F(LessonScreen, PlayedThroughByKeysLeavesTheMatchAsItWas)
{
    playAMove();
    const Match before = match();
    // One entry for the player's move and one for the computer's reply.
    ASSERT_EQ(before.history, 2u);

    press(Qt::Key_L);
    ASSERT_TRUE(coach().isActive());
    EXPECT_TRUE(coach().isVisible());
    EXPECT_FALSE(screen->topBar()->isEnabled());
    // The match's own keys wait: H would ask for a hint, Ctrl+N start a new match.
    press(Qt::Key_H);
    EXPECT_FALSE(ctl().hintPit());

    const auto& chapters = lessonChapters();
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const LessonChapter& ch = chapters[i];
        SCOPED_TRACE(ch.title.toStdString());
        ASSERT_EQ(coach().chapter(), static_cast<int>(i));
        QAccessibleInterface* bubble = QAccessible::queryAccessibleInterface(&coach());
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(bubble->text(QAccessible::Name).contains(ch.title));
        QString spoken = ch.intro;
        // The intro may hold line breaks, while the spoken description and the status line carry
        // it as one line.
        spoken.replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(bubble->text(QAccessible::Description), spoken);
        EXPECT_EQ(ctl().statusMessage(), spoken);
        EXPECT_EQ(ctl().lessonPit(), ch.pit);

        // Another pit: a gentle word, not the refusal sound.
        takeSounds();
        // For pits 0 to 6 this stays on the player's row and never gives the chapter's own pit: 2
        // gives 5, and 5 gives 1.
        press(digitFor((ch.pit + 3) % 7));
        EXPECT_EQ(ctl().statusMessage(), ch.wrongPit);
        // The sounds taken before the key were dropped, so an empty list speaks for the wrong pit
        // alone.
        EXPECT_TRUE(takeSounds().empty());
        EXPECT_FALSE(ctl().isAnimating());

        press(digitFor(ch.pit));
        EXPECT_TRUE(ctl().isAnimating());
        ASSERT_TRUE(stepUntil([&] { return coach().moveDone(); }));
        // The closing words depend on the pasu rule in force, so they are asked for with the
        // board's own.
        const QString after = ch.after(ctl().boardState().config().pasuRule);
        EXPECT_EQ(ctl().statusMessage(), after);
        EXPECT_TRUE(bubble->text(QAccessible::Description).endsWith(after));
        const std::vector<QString> heard = takeSounds();
        EXPECT_EQ(heard.front(), QStringLiteral("wood_tap"));
        EXPECT_EQ(std::count(heard.begin(), heard.end(), QStringLiteral("invalid_move")), 0);

        // Back once on the way, then on again.
        if (i == 2) {
            // B goes from index 2 to 1 and N returns to 2, so the N below moves on with the loop
            // index still in step.
            press(Qt::Key_B);
            EXPECT_EQ(coach().chapter(), 1);
            press(Qt::Key_N);
        }
        // On the last chapter the same key ends the lesson, as the checks after the loop expect.
        press(Qt::Key_N);
    }

    EXPECT_FALSE(coach().isActive());
    EXPECT_FALSE(coach().isVisible());
    EXPECT_TRUE(screen->topBar()->isEnabled());
    EXPECT_TRUE(match() == before);
    // The snapshot holds no history entries, so the last one's resulting board is checked by
    // itself.
    EXPECT_EQ(ctl().history().back().after, before.board);
    // Play goes on from where it was.
    playAMove();
    EXPECT_EQ(ctl().history().size(), before.history + 2);
}

// Escape leaves in the middle of a chapter's move; the computer's pending turn comes back too.
TEST_F(LessonScreen, EscapeLeavesAtAnyTimeAndTheComputersTurnResumes)
{
    press(Qt::Key_3);
    // Stops between the two turns: the player's seeds have landed and the computer has yet to
    // move.
    ASSERT_TRUE(stepUntil([&] { return !ctl().isAnimating() && ctl().isAiThinking(); }));
    const Match before = match();

    press(Qt::Key_L);
    ASSERT_TRUE(coach().isActive());
    // N passes the first chapter without its move being played, so the digit below is for index 1.
    press(Qt::Key_N);
    press(digitFor(lessonChapters()[1].pit));
    // Escape must come while seeds are moving, or the test would not cover leaving in mid-move.
    ASSERT_TRUE(ctl().isAnimating());
    press(Qt::Key_Escape);
    EXPECT_FALSE(coach().isActive());
    EXPECT_EQ(ctl().boardState(), before.board);
    EXPECT_EQ(ctl().history().size(), before.history);
    EXPECT_TRUE(ctl().isAiThinking());
    ASSERT_TRUE(stepUntil([&] { return ctl().boardState().currentPlayer() == PlayerIndex::player1; }));
    // Exactly one more entry: the interrupted turn is played once, neither lost nor doubled.
    EXPECT_EQ(ctl().history().size(), before.history + 1);
}

// The rules dialog's top offers the lesson.
TEST_F(LessonScreen, TheRulesDialogOpensIt)
{
    press(Qt::Key_F1);
    auto* learn = screen->window()->findChild<QAbstractButton*>("learnToPlayButton");
    ASSERT_NE(learn, nullptr);
    learn->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(coach().isActive());
    EXPECT_EQ(coach().chapter(), 0);
}

} // namespace
} // namespace orvanti
