#pragma once

// Lean, allocation-free form of a BoardState used inside the engine and the search. Not part of the
// engine's public interface.

#include "engine/models/board_geometry.h"
#include "engine/models/board_state.h"

#include <array>
#include <cstdint>

namespace orvanti::detail {

inline constexpr int kMaxDrops = 10000;

struct Position
{
    std::array<int, kPits> pits;
    std::array<int, 2> stores;
    std::uint16_t rubbish; // bit p: pit p is a rubbish pit
    int roundNumber;
    int initialSeeds;
    std::int8_t current; // 0: player 1, 1: player 2
    std::int8_t winner;  // -1: none
    bool over;
    bool pasuToOwner;
    std::int8_t firstMove; // FirstMove as its underlying value
};

// The side (0 or 1) that moves first in round `roundNumber`; the lean twin of roundStarter.
inline int starterOf(const Position& pos, int roundNumber)
{
    switch (static_cast<FirstMove>(pos.firstMove)) {
    case FirstMove::player1:
        return 0;
    case FirstMove::player2:
        return 1;
    case FirstMove::alternate:
        break;
    }
    return roundNumber % 2 == 0 ? 1 : 0;
}

Position toPosition(const BoardState& state);
// Config comes from `origin` (it never changes within a match).
BoardState toBoardState(const Position& pos, const BoardState& origin);

inline int nextPit(int p, std::uint16_t rubbish)
{
    int c = p + 1 == kPits ? 0 : p + 1;
    // A blocked pit is passed over; at most one full lap of skipping.
    for (int skipped = 0; skipped < kPits && ((rubbish >> c) & 1u); ++skipped) {
        c = c + 1 == kPits ? 0 : c + 1;
    }
    return c;
}

// Legal pits of `player` in ascending order; returns how many were written.
inline int legalMoves(const Position& pos, int player, int* out)
{
    if (pos.over) {
        return 0;
    }
    int n = 0;
    const int first = firstPit(player);
    for (int p = first; p < first + kPitsPerRow; ++p) {
        if (pos.pits[p] > 0 && !((pos.rubbish >> p) & 1u)) {
            out[n++] = p;
        }
    }
    return n;
}

inline bool hasLegalMove(const Position& pos, int player)
{
    if (pos.over) {
        return false;
    }
    const int first = firstPit(player);
    for (int p = first; p < first + kPitsPerRow; ++p) {
        if (pos.pits[p] > 0 && !((pos.rubbish >> p) & 1u)) {
            return true;
        }
    }
    return false;
}

inline bool isRoundFinished(const Position& pos)
{
    return pos.over || !hasLegalMove(pos, pos.current);
}

// Sweep, refill, rubbish pits, match end. Throws std::invalid_argument when initialSeeds < 1.
void endRound(Position& pos);

// Step sink that records nothing; the search's sowing compiles down to plain array work.
struct NoSteps
{
    void pickup(int, int, int) {}
    void drop(int, int) {}
    void pasu(int, int) {}
    void chain(int, int) {}
    void capture(int, int, int, int) {}
    void emptyEnd(int, int) {}
    void turnSwitched(int) {}
    void roundEnded() {}
};

// Plays `pit` on `pos` in place, including the turn pass and a round end. Returns false when the drop
// limit is reached (then `pos` holds a partial move and must be discarded).
template <class Steps> bool playMove(Position& pos, int pit, Steps& steps)
{
    const int mover = pos.current;
    int hand = pos.pits[pit];
    pos.pits[pit] = 0;
    steps.pickup(pit, mover, hand);
    int current = pit;
    int drops = 0;
    for (;;) {
        while (hand > 0) {
            if (drops >= kMaxDrops) {
                return false;
            }
            const int q = nextPit(current, pos.rubbish);
            ++pos.pits[q];
            --hand;
            steps.drop(q, hand);
            if (pos.pits[q] == kPasuSize) {
                const int claimant = pos.pasuToOwner ? rowOf(q) : mover;
                pos.pits[q] = 0;
                pos.stores[claimant] += kPasuSize;
                steps.pasu(q, claimant);
            }
            ++drops;
            current = q;
        }
        const int n = nextPit(current, pos.rubbish);
        if (pos.pits[n] > 0) {
            hand = pos.pits[n];
            pos.pits[n] = 0;
            steps.chain(n, hand);
            current = n;
            continue;
        }
        const int t = nextPit(n, pos.rubbish);
        if (pos.pits[t] > 0) {
            const int e = pos.pits[t];
            pos.pits[t] = 0;
            pos.stores[mover] += e;
            steps.capture(n, t, e, mover);
        } else {
            steps.emptyEnd(n, t);
        }
        break;
    }
    pos.current = static_cast<std::int8_t>(1 - mover);
    if (isRoundFinished(pos)) {
        steps.roundEnded();
        endRound(pos);
    } else {
        steps.turnSwitched(pos.current);
    }
    return true;
}

} // namespace orvanti::detail
