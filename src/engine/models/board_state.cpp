/*
 * Builds immutable game positions and answers which pits may be played from them. Both initial()
 * and copyWith() go through the eight-argument constructor, which derives a bit mask from the
 * rubbish set so that the two agree. Move queries read that mask together with the pits and the
 * game-over flag.
 */
#include "engine/models/board_state.h"

#include <ostream>
#include <utility>

namespace orvanti {

namespace {

// Indexes that isPit() rejects leave no bit, though the set itself keeps them. For {2, 9} the
// result is 4 + 512 = 516.
std::uint16_t maskOf(const std::set<int>& pits)
{
    std::uint16_t mask = 0;
    for (int p : pits) {
        if (isPit(p)) {
            mask = static_cast<std::uint16_t>(mask | (1u << p));
        }
    }
    return mask;
}

} // namespace

BoardState::BoardState() : BoardState(initial(GameConfig{})) {}

// The mask is built from the member because the parameter has already been moved from, so
// _rubbishPits must stay declared before _rubbishMask.
BoardState::BoardState(const Pits& pits, const Stores& stores, PlayerIndex currentPlayer,
                       std::set<int> rubbishPits, GameConfig config, int roundNumber, bool isGameOver,
                       std::optional<PlayerIndex> winner)
    : _pits(pits), _stores(stores), _currentPlayer(currentPlayer), _rubbishPits(std::move(rubbishPits)),
      _rubbishMask(maskOf(_rubbishPits)), _config(config), _roundNumber(roundNumber), _isGameOver(isGameOver),
      _winner(winner)
{
}

BoardState BoardState::initial(const GameConfig& config)
{
    Pits pits;
    pits.fill(config.initialSeeds);
    return BoardState(pits, {0, 0}, roundStarter(config, 1), {}, config, 1, false, std::nullopt);
}

// A given false or an empty set counts as a change and replaces the old value; the constructor
// then rebuilds the mask.
BoardState BoardState::copyWith(PlayerIndex currentPlayer, const Pits& pits, const Stores& stores,
                                const BoardStateChanges& changes) const
{
    return BoardState(pits, stores, currentPlayer, changes.rubbishPits ? *changes.rubbishPits : _rubbishPits,
                      _config, changes.roundNumber.value_or(_roundNumber),
                      changes.isGameOver.value_or(_isGameOver), changes.winner ? *changes.winner : _winner);
}

std::vector<int> BoardState::getLegalMoves(std::optional<PlayerIndex> player) const
{
    std::vector<int> moves;
    if (_isGameOver) {
        return moves;
    }
    const int first = firstPit(player.value_or(_currentPlayer));
    for (int p = first; p < first + kPitsPerRow; ++p) {
        if (_pits[p] > 0 && !isRubbishPit(p)) {
            moves.push_back(p);
        }
    }
    return moves;
}

bool BoardState::isLegalMove(int pit) const
{
    // isPit() has to be tested before _pits[pit] so that an index off the board is not used.
    // Unlike getLegalMoves(), this accepts only pits of the player to move.
    if (_isGameOver || !isPit(pit) || isRubbishPit(pit) || _pits[pit] <= 0) {
        return false;
    }
    return ownerOf(pit) == _currentPlayer;
}

bool BoardState::isRubbishPit(int pit) const
{
    // Indexes off the board have no bit in the mask, so they are looked up in the set.
    return isPit(pit) ? (_rubbishMask >> pit) & 1u : _rubbishPits.count(pit) > 0;
}

std::string BoardState::toString() const
{
    std::string rubbish = "{";
    bool first = true;
    for (int p : _rubbishPits) {
        if (!first) {
            rubbish += ", ";
        }
        rubbish += std::to_string(p);
        first = false;
    }
    rubbish += "}";
    return "BoardState(Round " + std::to_string(_roundNumber) + ", Turn: " + label(_currentPlayer) +
           ", P1 Store: " + std::to_string(_stores[0]) + ", P2 Store: " + std::to_string(_stores[1]) +
           ", Rubbish: " + rubbish + ", Over: " + (_isGameOver ? "true" : "false") + ")";
}

// The mask is not compared because equal rubbish sets give equal masks.
bool BoardState::operator==(const BoardState& other) const
{
    return _pits == other._pits && _stores == other._stores && _currentPlayer == other._currentPlayer &&
           _rubbishPits == other._rubbishPits && _config == other._config &&
           _roundNumber == other._roundNumber && _isGameOver == other._isGameOver && _winner == other._winner;
}

std::ostream& operator<<(std::ostream& os, const BoardState& state)
{
    os << state.toString() << " pits [";
    for (int i = 0; i < kPits; ++i) {
        os << (i ? "," : "") << state.pits()[i];
    }
    return os << "]";
}

} // namespace orvanti
