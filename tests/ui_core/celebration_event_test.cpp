/*
 * Checks the records that describe a celebration: which dancer, dance and banner autoEvent picks,
 * how loops and dismissal are stored, and how events are stamped. The choice is driven by a table
 * that passes pit, player, preferred dancer, seed count and options through autoEvent and compares
 * the finished event. Timestamps are tested against a replaced clock, which is process-wide state
 * and has to be put back afterwards. The last test covers the printed names and display texts of
 * the related enumerations.
 */
#include "platform/clock.h"
#include "ui/models/ai_attitude.h"
#include "ui/models/celebration_event.h"
#include "ui/models/manual_step_action.h"
#include "ui/models/robot_arm_event.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace orvanti {
namespace {

using C = AvatarCharacter;
using M = DanceMove;
using P = PlayerIndex;

// One call of autoEvent and its expected outcome: the members from pit to options are the
// arguments in call order, and dancer, move and banner are the results.
struct AutoCase
{
    const char* name;
    int pit;
    P player;
    std::optional<C> preferred;
    int seeds;
    // Designated initialisers must keep the declaration order of the options type, so isMatchWin
    // has to be written before isPasu, and isPasu before loopUntilDismissed. Empty braces leave
    // the defaults.
    CelebrationAutoOptions options;
    C dancer;
    M move;
    const char* banner;
};

// Several rows differ in one input so that a single rule is isolated. Three seeds give the kitten
// on pit 4 but veera on pit 1; veera on pit 1 orbits with 7 seeds and squat-kicks with 8; with 5
// seeds on even pit 2 she squat-kicks too. Rows that set both flags fix the order: a match win is
// considered before Pasu. Match win banners carry no seed count, while the others end in or
// contain "+" and the number of seeds.
const AutoCase kAutoCases[] = {
    // Dancer by pit parity and seed count when nobody is preferred.
    {"even pit, 3 seeds: kitten",
     4,
     P::player1,
     std::nullopt,
     3,
     {},
     C::kitten,
     M::catPitJump,
     "PLAYFUL KITTEN JUMPS IN PIT! 🐈 +3"},
    {"odd pit, 3 seeds: veera hops", 1, P::player1, std::nullopt, 3, {}, C::veera, M::pitHop, "+3 SEEDS ✨"},
    {"odd pit, 5 seeds: meena orbits",
     5,
     P::player1,
     std::nullopt,
     5,
     {},
     C::meena,
     M::pitRimInvertedOrbit,
     "PIT RIM INVERTED ORBIT! 🤸 +5"},
    {"even pit, 4 seeds: puppy",
     2,
     P::player1,
     std::nullopt,
     4,
     {},
     C::puppy,
     M::puppyTailChase,
     "ADORABLE PUPPY CHASING TAIL! 🐕 +4"},
    {"even pit, 9 seeds: elephant",
     4,
     P::player1,
     std::nullopt,
     9,
     {},
     C::elephant,
     M::elephantTrumpet,
     "DECORATED ELEPHANT TRUMPET! 🐘 +9"},
    {"odd pit, 6 seeds: cow",
     3,
     P::player1,
     std::nullopt,
     6,
     {},
     C::cow,
     M::cowMoo,
     "SACRED COW JOYFUL MOO & BLESSING! 🐄 +6"},
    {"no preference, Pasu: cow",
     5,
     P::player1,
     std::nullopt,
     4,
     {.isPasu = true},
     C::cow,
     M::cowMoo,
     "PASU CLAIMED! SACRED COW GENTLE MOO! 🐄 +4"},
    {"no preference, match win: elephant",
     3,
     P::player1,
     std::nullopt,
     20,
     {.isMatchWin = true},
     C::elephant,
     M::elephantTrumpet,
     "MATCH VICTORY! ROYAL ELEPHANT TRUMPET! 🐘 👑"},
    {"no preference, match win and Pasu: elephant wins",
     3,
     P::player1,
     std::nullopt,
     4,
     {.isMatchWin = true, .isPasu = true},
     C::elephant,
     M::elephantTrumpet,
     "MATCH VICTORY! ROYAL ELEPHANT TRUMPET! 🐘 👑"},

    // Player 2 always gets the robot, whatever is preferred.
    {"player 2, 9 seeds: pop and lock",
     9,
     P::player2,
     C::kitten,
     9,
     {},
     C::roboChitti,
     M::robotPopLock,
     "ROBO POP & LOCK! 🤖 +9"},
    {"player 2, odd pit, 6 seeds: breakdance",
     9,
     P::player2,
     C::kitten,
     6,
     {},
     C::roboChitti,
     M::robotBreakdance,
     "ROBO RIM BREAKDANCE! ⚙️ +6"},
    {"player 2, 2 seeds: shimmy",
     8,
     P::player2,
     std::nullopt,
     2,
     {},
     C::roboChitti,
     M::robotShimmy,
     "+2 SEEDS ✨"},
    {"player 2, Pasu: breakdance",
     10,
     P::player2,
     C::cow,
     4,
     {.isPasu = true},
     C::roboChitti,
     M::robotBreakdance,
     "PASU CLAIMED! PIT RIM INVERTED ORBIT! 🐄 +4"},
    {"player 2 match win",
     10,
     P::player2,
     C::veera,
     30,
     {.isMatchWin = true},
     C::roboChitti,
     M::cartwheel,
     "AI MATCH VICTORY! CARTWHEEL CELEBRATION! 🏆"},

    // A preferred human dancer picks its dance by occasion, then by seeds and parity.
    {"veera match win",
     3,
     P::player1,
     C::veera,
     20,
     {.isMatchWin = true},
     C::veera,
     M::cartwheel,
     "MATCH VICTORY! GRAND CARTWHEEL ACROSS THE BOARD! 👑"},
    {"meena match win before Pasu",
     3,
     P::player1,
     C::meena,
     4,
     {.isMatchWin = true, .isPasu = true},
     C::meena,
     M::cartwheel,
     "MATCH VICTORY! GRAND CARTWHEEL ACROSS THE BOARD! 👑"},
    {"veera Pasu",
     2,
     P::player1,
     C::veera,
     4,
     {.isPasu = true},
     C::veera,
     M::pitRimInvertedOrbit,
     "PASU CLAIMED! PIT RIM INVERTED ORBIT! 🐄 +4"},
    {"veera odd pit 7 seeds orbits",
     1,
     P::player1,
     C::veera,
     7,
     {},
     C::veera,
     M::pitRimInvertedOrbit,
     "PIT RIM INVERTED ORBIT! 🤸 +7"},
    {"veera odd pit 8 seeds squat-kicks",
     1,
     P::player1,
     C::veera,
     8,
     {},
     C::veera,
     M::zorvask,
     "THEATRICAL SQUAT-KICK! 🕺 +8"},
    {"veera even pit 5 seeds squat-kicks",
     2,
     P::player1,
     C::veera,
     5,
     {},
     C::veera,
     M::zorvask,
     "THEATRICAL SQUAT-KICK! 🕺 +5"},
    {"veera odd pit 4 seeds orbits",
     1,
     P::player1,
     C::veera,
     4,
     {},
     C::veera,
     M::pitRimInvertedOrbit,
     "PIT RIM INVERTED ORBIT! 🤸 +4"},

    // Preferred animals keep their dance; the banner follows the occasion.
    {"preferred cow, capture",
     2,
     P::player1,
     C::cow,
     12,
     {},
     C::cow,
     M::cowMoo,
     "SACRED COW JOYFUL MOO & BLESSING! 🐄 +12"},
    {"preferred cow, match win",
     3,
     P::player1,
     C::cow,
     40,
     {.isMatchWin = true},
     C::cow,
     M::cowMoo,
     "MATCH VICTORY! SACRED COW AUSPICIOUS BLESSING! 🐄 🏆"},
    {"preferred elephant, Pasu",
     6,
     P::player1,
     C::elephant,
     4,
     {.isPasu = true},
     C::elephant,
     M::elephantTrumpet,
     "PASU CLAIMED! ELEPHANT BLESSING! 🐘 🐄 +4"},
    {"preferred puppy, match win before Pasu",
     3,
     P::player1,
     C::puppy,
     4,
     {.isMatchWin = true, .isPasu = true},
     C::puppy,
     M::puppyTailChase,
     "MATCH VICTORY! PLAYFUL PUPPY DANCE! 🐕 🏆"},
    {"preferred kitten, Pasu",
     5,
     P::player1,
     C::kitten,
     4,
     {.isPasu = true},
     C::kitten,
     M::catPitJump,
     "PLAYFUL KITTEN JUMPS IN PIT! 🐈 +4"},
    {"preferred kitten, match win",
     3,
     P::player1,
     C::kitten,
     4,
     {.isMatchWin = true},
     C::kitten,
     M::catPitJump,
     "MATCH VICTORY! KITTEN PIT POUNCE! 🐈 🏆"},
};

TEST(CelebrationAutoEvent, ChoosesDancerDanceAndBanner)
{
    for (const AutoCase& c : kAutoCases) {
        SCOPED_TRACE(c.name);
        const CelebrationEvent e =
            CelebrationEvent::autoEvent(c.pit, c.player, c.preferred, c.seeds, c.options);
        // The streamed names appear only on failure and show the value that was actually chosen.
        EXPECT_EQ(e.character(), c.dancer) << toString(e.character()).toStdString();
        EXPECT_EQ(e.move(), c.move) << toString(e.move()).toStdString();
        // The banners are stored as UTF-8 bytes because they contain emoji; fromUtf8 decodes them
        // before the comparison.
        EXPECT_EQ(e.bannerText(), QString::fromUtf8(c.banner)) << e.bannerText().toStdString();
        EXPECT_EQ(e.pit(), c.pit);
    }
}

TEST(CelebrationAutoEvent, LoopsAndDismissalFollowTheNamedArguments)
{
    // The options argument is left out here, so this checks its defaults: one loop, and an end
    // without dismissal.
    const auto plain = CelebrationEvent::autoEvent(4, P::player1, std::nullopt, 3);
    EXPECT_EQ(plain.totalLoops(), 1);
    EXPECT_FALSE(plain.loopUntilDismissed());

    const auto looped = CelebrationEvent::autoEvent(4, P::player1, C::veera, 3, {.totalLoops = 3});
    EXPECT_EQ(looped.totalLoops(), 3);

    // Looping until dismissed does not alter the loop count, which stays at its default of 1. Code
    // that reads only totalLoops would therefore take this event for a single run.
    const auto prompt =
        CelebrationEvent::autoEvent(9, P::player1, C::cow, 4, {.isPasu = true, .loopUntilDismissed = true});
    EXPECT_TRUE(prompt.loopUntilDismissed());
    EXPECT_EQ(prompt.totalLoops(), 1);
}

TEST(CelebrationEvent, ConstructorKeepsFieldsAndRunsAFiniteDanceAtLeastOnce)
{
    // Each argument has a value that is not its default, so a field that is dropped or swapped
    // shows up below.
    const CelebrationEvent e(C::meena, M::meenaFolkDance, 12, QStringLiteral("Hi"), 4, true);
    EXPECT_EQ(e.character(), C::meena);
    EXPECT_EQ(e.move(), M::meenaFolkDance);
    EXPECT_EQ(e.pit(), 12);
    EXPECT_EQ(e.bannerText(), QStringLiteral("Hi"));
    EXPECT_EQ(e.totalLoops(), 4);
    EXPECT_TRUE(e.loopUntilDismissed());
    // The last argument is omitted here, which must mean that the dance ends by itself.
    EXPECT_FALSE(CelebrationEvent(C::veera, M::pitHop, 0, {}, 2).loopUntilDismissed());

    // Counts below 1 are raised to 1: both 0 and -5 come out as a single run.
    EXPECT_EQ(CelebrationEvent(C::veera, M::pitHop, 0, {}, 0).totalLoops(), 1);
    EXPECT_EQ(CelebrationEvent(C::veera, M::pitHop, 0, {}, -5).totalLoops(), 1);
}

// Restores the system clock after a test that froze it.
class FrozenClock : public ::testing::Test
{
  protected:
    // The installed source refers to a local variable of the test body. GoogleTest calls TearDown
    // even after a failed assertion, so that reference is dropped before a later test can read the
    // clock.
    void TearDown() override { wall_clock::setSource(nullptr); }
};

TEST_F(FrozenClock, EventTimestampsComeFromTheClockAndStayDistinct)
{
    // Far in the future, so the stamps of earlier tests lie below it.
    const std::int64_t t0 = 4'000'000'000'000'000;
    // The source captures this variable by reference, so assigning to it moves the clock without
    // installing a new source.
    std::int64_t now = t0;
    wall_clock::setSource([&] { return now; });

    const CelebrationEvent first(C::veera, M::pitHop, 0, {}, 1);
    EXPECT_EQ(first.timestamp(), t0);
    // Same microsecond again: the screen must still see a new event.
    const CelebrationEvent second(C::veera, M::pitHop, 0, {}, 1);
    // Only the order is checked, not the size of the step: the clock has not moved, so the
    // constructor has to supply a larger stamp itself.
    EXPECT_GT(second.timestamp(), first.timestamp());
    // Apart from the timestamp the two events are built from the same arguments, so equality has
    // to take the stamp into account.
    EXPECT_NE(first, second);

    // The jump has to pass whatever stamp the second event received; otherwise the next one would
    // be moved up as well and would not equal the clock reading.
    now = t0 + 5000;
    EXPECT_EQ(CelebrationEvent::autoEvent(1, P::player1, std::nullopt, 2).timestamp(), t0 + 5000);

    // The arm event keeps time a thousand times coarser than the clock: 4,000,000,000,005,000
    // becomes 4,000,000,000,005.
    EXPECT_EQ(RobotArmEvent(11).timestamp(), (t0 + 5000) / 1000);
    EXPECT_EQ(RobotArmEvent(11).pit(), 11);
}

// Enumerations print as "Type.value"; display texts exist and differ for every value.
TEST(ModelTexts, PrintNamesAndDistinctTexts)
{
    EXPECT_EQ(toString(C::cow), QStringLiteral("AvatarCharacter.cow"));
    EXPECT_EQ(toString(C::roboChitti), QStringLiteral("AvatarCharacter.roboChitti"));
    EXPECT_EQ(toString(M::cartwheel), QStringLiteral("DanceMove.cartwheel"));
    EXPECT_EQ(toString(ManualStepAction::pasuClaim), QStringLiteral("ManualStepAction.pasuClaim"));
    EXPECT_EQ(toString(AiAttitudePhase::transitioningToMove),
              QStringLiteral("AiAttitudePhase.transitioningToMove"));
    EXPECT_EQ(toString(AiAttitudeState::nervousFocus), QStringLiteral("AiAttitudeState.nervousFocus"));

    // All texts go into one set, so a duplicate is noticed even between different enumerations,
    // for example a dance label that equals an attitude line.
    std::set<QString> texts;
    for (C c : kAvatarCharacters)
        texts.insert(label(c));
    for (M m : kDanceMoves) {
        // For dances the description is the label itself, so only one of the two is counted.
        EXPECT_EQ(description(m), label(m));
        texts.insert(label(m));
    }
    for (ManualStepAction a : kManualStepActions) {
        texts.insert(label(a));
        texts.insert(hint(a));
        texts.insert(emoji(a));
    }
    for (AiAttitudeState s : kAiAttitudeStates) {
        texts.insert(label(s));
        texts.insert(idleLine(s));
        texts.insert(moveLine(s));
    }
    // The sum is 40: 7 characters, 12 dances, three texts for each of 4 step actions and three for
    // each of 3 attitudes. Adding an enumerator to one of these lists means changing its term
    // here, and a smaller result means that two texts are equal.
    EXPECT_EQ(texts.size(), 7u + 12u + 4u * 3u + 3u * 3u);
    // A single empty text would still count as one distinct entry, so the size check alone would
    // not notice it.
    EXPECT_FALSE(texts.count(QString()));

    // Emoji survive the source encoding as whole code points.
    EXPECT_TRUE(label(C::cow).endsWith(QString::fromUcs4(U"🐄)")));
    // These emoji lie above U+FFFF and take two UTF-16 units in a QString; fromUcs4 builds that
    // pair from the code point.
    EXPECT_EQ(emoji(ManualStepAction::drop), QString::fromUcs4(U"🐚"));
}

} // namespace
} // namespace orvanti
