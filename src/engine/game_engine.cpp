/*
 * Carries out moves and round ends by converting a BoardState to a Position, changing that copy in
 * place and converting it back, so the caller's state is left alone. executeMove, simulateMove and
 * isEndlessMove share the playMove template and differ in the step sink they pass and in how they
 * report a failure. playMove itself calls endRound when the next player can't move, so a returned
 * state may already belong to the next round.
 */
#include "engine/game_engine.h"

#include "engine/detail/position.h"

#include <stdexcept>
#include <string>

namespace orvanti {

namespace detail {

Position toPosition(const BoardState& state)
{
    Position pos;
    pos.pits = state.pits();
    pos.stores = state.stores();
    pos.rubbish = state.rubbishMask();
    pos.roundNumber = state.roundNumber();
    pos.initialSeeds = state.config().initialSeeds;
    pos.current = static_cast<std::int8_t>(storeIndex(state.currentPlayer()));
    pos.winner = state.winner() ? static_cast<std::int8_t>(storeIndex(*state.winner())) : std::int8_t{-1};
    pos.over = state.isGameOver();
    pos.pasuToOwner = state.config().pasuRule == PasuRule::pitOwner;
    pos.firstMove = static_cast<std::int8_t>(state.config().firstMove);
    return pos;
}

namespace {

PlayerIndex playerOf(int index)
{
    return index == 0 ? PlayerIndex::player1 : PlayerIndex::player2;
}

} // namespace

BoardState toBoardState(const Position& pos, const BoardState& origin)
{
    BoardStateChanges changes;
    changes.isGameOver = pos.over;
    changes.roundNumber = pos.roundNumber;
    // The set is built only when the mask has changed, which happens at a round end and not during
    // sowing.
    if (pos.rubbish != origin.rubbishMask()) {
        std::set<int> rubbish;
        for (int p = 0; p < kPits; ++p) {
            if ((pos.rubbish >> p) & 1u) {
                rubbish.insert(p);
            }
        }
        changes.rubbishPits = std::move(rubbish);
    }
    changes.winner =
        pos.winner < 0 ? std::optional<PlayerIndex>{} : std::optional<PlayerIndex>{playerOf(pos.winner)};
    return origin.copyWith(playerOf(pos.current), pos.pits, pos.stores, changes);
}

// Each side's row joins its store, which then pays for as many full pits as it can, at most seven;
// the rest become rubbish pits. With 5 seeds per pit, a store of 20 and a row of 13 make 33: six
// pits are filled, 3 seeds stay in the store and the seventh pit is rubbish.
void endRound(Position& pos)
{
    const int s = pos.initialSeeds;
    // Guards the division below and throws before pos is touched.
    if (s < 1) {
        throw std::invalid_argument("initialSeeds must be at least 1");
    }
    std::array<int, 2> stores = pos.stores;
    for (int p = 0; p < kPitsPerRow; ++p) {
        stores[0] += pos.pits[p];
        stores[1] += pos.pits[p + kPitsPerRow];
    }
    // The mask starts empty each time, so a side that can pay again gets its rubbish pits back.
    std::uint16_t rubbish = 0;
    int filled[2];
    for (int player = 0; player < 2; ++player) {
        const int k = stores[player] / s < kPitsPerRow ? stores[player] / s : kPitsPerRow;
        filled[player] = k;
        stores[player] -= s * k;
        const int first = firstPit(player);
        for (int i = 0; i < kPitsPerRow; ++i) {
            if (i < k) {
                pos.pits[first + i] = s;
            } else {
                pos.pits[first + i] = 0;
                rubbish = static_cast<std::uint16_t>(rubbish | (1u << (first + i)));
            }
        }
    }
    // The match goes on only if both sides filled at least one pit. If just one did, it wins. If
    // neither did, the larger leftover store wins, and equal stores leave winner at -1.
    bool over = true;
    std::int8_t winner = -1;
    if (filled[0] > 0 && filled[1] > 0) {
        over = false;
    } else if (filled[0] == 0 && filled[1] > 0) {
        winner = 1;
    } else if (filled[1] == 0 && filled[0] > 0) {
        winner = 0;
    } else if (stores[0] != stores[1]) {
        winner = stores[0] > stores[1] ? 0 : 1;
    }
    pos.stores = stores;
    pos.rubbish = rubbish;
    // The number must rise before starterOf is asked, since with alternating starts an even round
    // belongs to side 1. It rises at the match end too, and chooseMove relies on it to notice a
    // closed round.
    pos.roundNumber += 1;
    pos.current = static_cast<std::int8_t>(starterOf(pos, pos.roundNumber));
    pos.over = over;
    pos.winner = winner;
}

} // namespace detail

namespace {

// Builds the step records of executeMove.
struct StepRecorder
{
    // Refers to the caller's vector, which must outlive the recorder.
    std::vector<MoveStep>& steps;

    static PlayerIndex player(int index) { return index == 0 ? PlayerIndex::player1 : PlayerIndex::player2; }

    void pickup(int pit, int mover, int count)
    {
        steps.push_back(MoveStep::pickup(pit, player(mover), count));
    }
    void drop(int pit, int hand) { steps.push_back(MoveStep::drop(pit, hand)); }
    void pasu(int pit, int claimant) { steps.push_back(MoveStep::pasuClaimed(pit, player(claimant))); }
    void chain(int pit, int count) { steps.push_back(MoveStep::chainScoop(pit, count)); }
    void capture(int n, int t, int e, int mover)
    {
        steps.push_back(MoveStep::capture(n, t, e, player(mover)));
    }
    void emptyEnd(int n, int t) { steps.push_back(MoveStep::emptyTurnEnd(n, t)); }
    void turnSwitched(int next) { steps.push_back(MoveStep::turnSwitched(player(next))); }
    void roundEnded() { steps.push_back(MoveStep::roundEnded()); }
};

std::string dropLimitMessage(const char* what)
{
    return std::string(what) + " exceeded maximum sowing steps (" + std::to_string(detail::kMaxDrops) +
           "); aborting to avoid infinite loop.";
}

} // namespace

MoveResult GameEngine::executeMove(const BoardState& state, int pit)
{
    if (!state.isLegalMove(pit)) {
        throw std::invalid_argument("Illegal move: pit " + std::to_string(pit) + " is not a valid move for " +
                                    label(state.currentPlayer()));
    }
    detail::Position pos = detail::toPosition(state);
    std::vector<MoveStep> steps;
    StepRecorder recorder{steps};
    if (!detail::playMove(pos, pit, recorder))
        throw DropLimitError(dropLimitMessage("Move"));
    // playMove records either turnSwitched or roundEnded as its last step, so the final entry
    // tells which happened. It has to be read before steps is moved into the result.
    const bool roundEnded = steps.back().type == StepType::roundEnded;
    return MoveResult{detail::toBoardState(pos, state), std::move(steps), roundEnded};
}

// An empty pit is accepted: playMove then starts with no seeds in hand, goes straight to the check
// for a chain or capture, and still passes the turn.
BoardState GameEngine::simulateMove(const BoardState& state, int pit)
{
    detail::Position pos = detail::toPosition(state);
    detail::NoSteps none;
    if (pit < 0 || pit >= kPits || !detail::playMove(pos, pit, none)) {
        if (pit < 0 || pit >= kPits) {
            // No legality check here, but an index outside the board must not touch memory.
            throw std::invalid_argument("Illegal move: pit " + std::to_string(pit) +
                                        " is not a valid move for " + label(state.currentPlayer()));
        }
        throw DropLimitError(dropLimitMessage("Simulation"));
    }
    return detail::toBoardState(pos, state);
}

bool GameEngine::isRoundFinished(const BoardState& state)
{
    return state.isGameOver() || state.getLegalMoves().empty();
}

// Does not check that the round is finished: one still in play is swept and refilled as well.
// Calling this on a result whose round has already ended would end another round.
BoardState GameEngine::endRoundAndReplenish(const BoardState& state)
{
    detail::Position pos = detail::toPosition(state);
    detail::endRound(pos);
    return detail::toBoardState(pos, state);
}

// Stores alone don't decide: 12 in the store and 8 in the row tie with 15 and 5, so there is no
// winner.
BoardState GameEngine::endByRepetition(const BoardState& state)
{
    const auto held = [&state](PlayerIndex player) {
        const int first = firstPit(player);
        int total = state.stores()[static_cast<std::size_t>(storeIndex(player))];
        for (int p = first; p < first + kPitsPerRow; ++p) {
            total += state.pits()[static_cast<std::size_t>(p)];
        }
        return total;
    };
    const int one = held(PlayerIndex::player1);
    const int two = held(PlayerIndex::player2);
    BoardStateChanges changes;
    changes.isGameOver = true;
    changes.winner = one == two  ? std::optional<PlayerIndex>{}
                     : one > two ? std::optional<PlayerIndex>{PlayerIndex::player1}
                                 : std::optional<PlayerIndex>{PlayerIndex::player2};
    return state.copyWith(state.currentPlayer(), state.pits(), state.stores(), changes);
}

// A false result doesn't prove the pit playable, as illegal pits give false too. The partial
// position left by an endless move is local and simply dropped.
bool GameEngine::isEndlessMove(const BoardState& state, int pit)
{
    if (!state.isLegalMove(pit)) {
        return false;
    }
    detail::Position pos = detail::toPosition(state);
    detail::NoSteps none;
    return !detail::playMove(pos, pit, none);
}

} // namespace orvanti
