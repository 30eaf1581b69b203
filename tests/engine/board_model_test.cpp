/*
 * Fixes the behaviour of the plain values that the engine passes around: the board state, the
 * steps that describe a move, and the texts of the enums. States are built directly with
 * makeState, so a single field can be varied without playing up to it. A state is changed by
 * deriving a new one with copyWith, and the tests check which fields carry over. Texts are
 * compared in full, so any change of wording or punctuation has to be made here as well.
 */
#include "engine/models/board_state.h"
#include "engine/models/move_step.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orvanti {
namespace {

using testing::makeState;

// label() gives the text meant for reading, while toString() gives the type and value name.
// Swapping the two would still compile, hence the check of both.
TEST(PlayerIndexTest, StoresLabelsOpponentsAndTextForms)
{
    // The index is the player's place in the stores pair, so player 1's seeds are in stores()[0].
    EXPECT_EQ(storeIndex(PlayerIndex::player1), 0);
    EXPECT_EQ(storeIndex(PlayerIndex::player2), 1);
    EXPECT_EQ(label(PlayerIndex::player1), "Player 1");
    EXPECT_EQ(label(PlayerIndex::player2), "Player 2");
    EXPECT_EQ(opponent(PlayerIndex::player1), PlayerIndex::player2);
    EXPECT_EQ(opponent(PlayerIndex::player2), PlayerIndex::player1);
    EXPECT_EQ(toString(PlayerIndex::player2), "PlayerIndex.player2");
    EXPECT_EQ(toString(PasuRule::pitOwner), "PasuRule.pitOwner");
    EXPECT_EQ(toString(PasuRule::activeMover), "PasuRule.activeMover");
    EXPECT_EQ(label(FirstMove::player1), "Player 1");
    EXPECT_EQ(label(FirstMove::player2), "Player 2");
    EXPECT_EQ(label(FirstMove::alternate), "Alternate");
    EXPECT_EQ(toString(FirstMove::player1), "FirstMove.player1");
    EXPECT_EQ(toString(FirstMove::player2), "FirstMove.player2");
    EXPECT_EQ(toString(FirstMove::alternate), "FirstMove.alternate");
    EXPECT_EQ(toString(StepType::pickup), "StepType.pickup");
    EXPECT_EQ(toString(StepType::emptyTurnEnd), "StepType.emptyTurnEnd");
    EXPECT_EQ(toString(StepType::roundEnded), "StepType.roundEnded");
}

TEST(BoardStateTest, InitialStateWithSixSeeds)
{
    // Both settings are given explicitly, so the check of config() below shows that the state
    // keeps what it was given.
    const BoardState s = BoardState::initial({6, PasuRule::activeMover});
    for (int p : s.pits()) {
        EXPECT_EQ(p, 6);
    }
    EXPECT_EQ(s.stores(), (BoardState::Stores{0, 0}));
    EXPECT_EQ(s.roundNumber(), 1);
    EXPECT_EQ(s.currentPlayer(), PlayerIndex::player1);
    EXPECT_TRUE(s.rubbishPits().empty());
    EXPECT_FALSE(s.isGameOver());
    EXPECT_EQ(s.winner(), std::nullopt);
    EXPECT_EQ(s.config(), (GameConfig{6, PasuRule::activeMover}));
    // A default-constructed state is a playable opening with the default rules, not an empty
    // board.
    EXPECT_EQ(BoardState(), BoardState::initial(GameConfig{}));
}

TEST(BoardStateTest, LegalMoves)
{
    // Pit 1 empty, pit 5 blocked, player 1 to move.
    const BoardState s =
        makeState({5, 0, 5, 5, 5, 0, 5, 5, 5, 0, 5, 5, 5, 0}, {0, 0}, PlayerIndex::player1, {5});
    // Pits come in ascending order and from the mover's own row, with empty and rubbish pits left
    // out.
    EXPECT_EQ(s.getLegalMoves(), (std::vector<int>{0, 2, 3, 4, 6}));
    // Naming a player asks for that player's row even when the other one is to move. Pits 9 and 13
    // are missing because they are empty.
    EXPECT_EQ(s.getLegalMoves(PlayerIndex::player2), (std::vector<int>{7, 8, 10, 11, 12}));

    struct Case
    {
        const char* name;
        int pit;
        bool legal;
    };
    // Numbers off the board are answered with false rather than an error, so callers need no range
    // check of their own.
    const Case cases[] = {
        {"below the board", -1, false}, {"past the board", 14, false}, {"empty pit", 1, false},
        {"rubbish pit", 5, false},      {"opponent's pit", 7, false},  {"own pit", 0, true},
        {"last own pit", 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.isLegalMove(c.pit), c.legal);
    }
    EXPECT_TRUE(s.isRubbishPit(5));
    EXPECT_FALSE(s.isRubbishPit(4));
    // A negative number is no rubbish pit either; the lookup has to cope with it without reading
    // outside the board.
    EXPECT_FALSE(s.isRubbishPit(-3));
}

TEST(BoardStateTest, NothingIsLegalOnceTheMatchIsOver)
{
    // Every pit is filled, so the finished match is the only thing that can rule out a move.
    const BoardState s = makeState({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, PlayerIndex::player1,
                                   {}, {}, 3, true, PlayerIndex::player1);
    EXPECT_TRUE(s.getLegalMoves().empty());
    EXPECT_TRUE(s.getLegalMoves(PlayerIndex::player2).empty());
    for (int p = 0; p < 14; ++p) {
        EXPECT_FALSE(s.isLegalMove(p)) << p;
    }
}

TEST(BoardStateTest, CopyWithKeepsSetsOrClearsFields)
{
    // Every optional field gets a value that differs from a fresh board's, so a field that
    // copyWith lost would show.
    const BoardState won =
        makeState({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}, {3, 4}, PlayerIndex::player2, {13},
                  {6, PasuRule::activeMover}, 7, true, PlayerIndex::player2);
    const BoardState::Pits pits{};
    // Player, pits and stores are always passed; without a set of changes the other fields carry
    // over, even the winner and the finished flag.
    const BoardState kept = won.copyWith(PlayerIndex::player1, pits, {9, 9});
    EXPECT_EQ(kept.currentPlayer(), PlayerIndex::player1);
    EXPECT_EQ(kept.pits(), pits);
    EXPECT_EQ(kept.stores(), (BoardState::Stores{9, 9}));
    EXPECT_EQ(kept.winner(), PlayerIndex::player2);
    EXPECT_TRUE(kept.isGameOver());
    EXPECT_EQ(kept.roundNumber(), 7);
    EXPECT_EQ(kept.rubbishPits(), (std::set<int>{13}));
    EXPECT_TRUE(kept.isRubbishPit(13));
    EXPECT_EQ(kept.config(), won.config());

    BoardStateChanges clear;
    // A change that is set but holds an empty optional clears the winner, while a change left
    // unset keeps it. Mixing up the two would carry an old winner into the next round.
    clear.winner = std::optional<PlayerIndex>{};
    clear.isGameOver = false;
    clear.roundNumber = 8;
    std::set<int> rubbish{2, 3};
    clear.rubbishPits = rubbish;
    const BoardState cleared = won.copyWith(PlayerIndex::player1, pits, {0, 0}, clear);
    rubbish.insert(4); // the state owns its copy
    EXPECT_EQ(cleared.winner(), std::nullopt);
    EXPECT_FALSE(cleared.isGameOver());
    EXPECT_EQ(cleared.roundNumber(), 8);
    EXPECT_EQ(cleared.rubbishPits(), (std::set<int>{2, 3}));
    EXPECT_TRUE(cleared.isRubbishPit(3));
    // The given set replaces the old one and is not merged with it, so pit 13 is playable ground
    // again.
    EXPECT_FALSE(cleared.isRubbishPit(13));

    BoardStateChanges give;
    // The third case besides keeping and clearing: a winner is set on a state that had none.
    give.winner = PlayerIndex::player1;
    EXPECT_EQ(cleared.copyWith(PlayerIndex::player1, pits, {0, 0}, give).winner(), PlayerIndex::player1);
}

TEST(BoardStateTest, TextForm)
{
    EXPECT_EQ(BoardState::initial().toString(),
              "BoardState(Round 1, Turn: Player 1, P1 Store: 0, P2 Store: 0, Rubbish: {}, Over: false)");
    // The rubbish pits are given as 13, 5, 6 and printed in ascending order, because they are held
    // in a std::set. The seeds in the pits are not part of the text.
    const BoardState s = makeState({}, {12, 30}, PlayerIndex::player2, {13, 5, 6}, {}, 3, true);
    EXPECT_EQ(
        s.toString(),
        "BoardState(Round 3, Turn: Player 2, P1 Store: 12, P2 Store: 30, Rubbish: {5, 6, 13}, Over: true)");
}

// Fields that a kind of step doesn't use must stay empty, so each case lists all of them and not
// only those the factory takes.
TEST(MoveStepTest, FactoriesSetTheirFieldsAndDescriptions)
{
    struct Case
    {
        MoveStep step;
        StepType type;
        std::optional<int> pit, targetPit, count;
        std::optional<PlayerIndex> player;
        const char* description;
    };
    const auto p1 = PlayerIndex::player1;
    const auto p2 = PlayerIndex::player2;
    // Pits are numbered 0 to 13 here, also in the descriptions, so the empty pits 13 and 0 are
    // neighbours. For a drop, count is the number of seeds left in hand, not the one dropped.
    // pasuClaimed takes no count and sets 4 itself. For a capture, pit is the empty one and
    // targetPit the one that is emptied.
    const Case cases[] = {
        {MoveStep::pickup(3, p1, 5), StepType::pickup, 3, {}, 5, p1, "Player 1 picked up 5 seeds from pit 3"},
        {MoveStep::drop(9, 2), StepType::drop, 9, {}, 2, {}, "Dropped 1 seed into pit 9 (2 left in hand)"},
        {MoveStep::pasuClaimed(8, p2),
         StepType::pasuClaimed,
         8,
         {},
         4,
         p2,
         "Pasu! 4 seeds claimed from pit 8 by Player 2"},
        {MoveStep::chainScoop(0, 7),
         StepType::chainScoop,
         0,
         {},
         7,
         {},
         "Chaining! Scooped 7 seeds from pit 0"},
        {MoveStep::capture(12, 13, 6, p2), StepType::capture, 12, 13, 6, p2,
         "Player 2 captured 6 seeds from pit 13 after empty pit 12"},
        {MoveStep::emptyTurnEnd(13, 0),
         StepType::emptyTurnEnd,
         13,
         0,
         {},
         {},
         "Turn ended with no capture: consecutive empty pits 13 and 0"},
        {MoveStep::turnSwitched(p2), StepType::turnSwitched, {}, {}, {}, p2, "Turn switched to Player 2"},
        {MoveStep::roundEnded(),
         StepType::roundEnded,
         {},
         {},
         {},
         {},
         "Round ended: One or both players have no remaining playable seeds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.step.type, c.type);
        EXPECT_EQ(c.step.pit, c.pit);
        EXPECT_EQ(c.step.targetPit, c.targetPit);
        EXPECT_EQ(c.step.count, c.count);
        EXPECT_EQ(c.step.player, c.player);
        EXPECT_EQ(c.step.description, c.description);
    }
}

TEST(MoveStepTest, TextForm)
{
    // The text form shows the pit and the count, and null where one is empty.
    EXPECT_EQ(
        MoveStep::drop(3, 2).toString(),
        "MoveStep(StepType.drop, pit: 3, count: 2, desc: \"Dropped 1 seed into pit 3 (2 left in hand)\")");
    EXPECT_EQ(
        MoveStep::roundEnded().toString(),
        "MoveStep(StepType.roundEnded, pit: null, count: null, desc: \"Round ended: One or both players "
        "have no remaining playable seeds\")");
    // Streaming a step must give the same form as toString(). The player has no field of its own
    // in it and shows up only through the description.
    std::ostringstream os;
    os << MoveStep::turnSwitched(PlayerIndex::player1);
    EXPECT_EQ(os.str(),
              "MoveStep(StepType.turnSwitched, pit: null, count: null, desc: \"Turn switched to Player 1\")");
}

} // namespace
} // namespace orvanti
