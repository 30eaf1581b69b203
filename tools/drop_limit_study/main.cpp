// Plays seeded random matches from the start for every seed count and Pasu rule and reports
//  - positions with a legal pit whose sowing never ends (it hits the 10000-drop limit),
//  - positions where every legal pit is endless (the player would be stuck),
//  - matches that never end because a round starts again from a position it started from before.
// Usage: drop_limit_study [games per configuration = 200] [first rng seed = 1]

#include "engine/game_engine.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace orvanti;

namespace {

// The board without the round number, so that a round starting again from the same board is recognised.
std::string key(const BoardState& s)
{
    // Each field is closed off by a colon or comma, so neighbouring numbers cannot run together:
    // stores 1 and 12 give 1:12 and stores 11 and 2 give 11:2, where bare digits would read 112
    // for both.
    std::string k = std::to_string(storeIndex(s.currentPlayer())) + ':' + std::to_string(s.rubbishMask()) +
                    ':' + std::to_string(s.stores()[0]) + ':' + std::to_string(s.stores()[1]);
    for (int p : s.pits()) {
        k += ',';
        k += std::to_string(p);
    }
    return k;
}

std::string pitsText(const BoardState& s)
{
    std::string t = "[";
    for (int i = 0; i < kPits; ++i) {
        if (i > 0) {
            t += ',';
        }
        t += std::to_string(s.pits()[i]);
    }
    t += ']';
    return t;
}

struct Totals
{
    long matches = 0, positions = 0, endlessPositions = 0, stuckPositions = 0, cycledMatches = 0,
         repeatedMatches = 0;
    long maxDropsSeen = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // atoi turns text that is no number into 0, and with 0 games the rows below are still printed,
    // with zero counts.
    const int games = argc > 1 ? std::atoi(argv[1]) : 200;
    const unsigned firstSeed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    constexpr int kMaxPlies = 20000;
    std::printf(
        "seeds rule         matches positions endless-pos stuck-pos repeated-round unended(%d plies)\n",
        kMaxPlies);
    for (int seeds = 1; seeds <= 12; ++seeds) {
        for (PasuRule rule : {PasuRule::pitOwner, PasuRule::activeMover}) {
            Totals t;
            std::string firstEndless, firstCycle;
            for (int g = 0; g < games; ++g) {
                // Game g uses the same generator seed in every row, so the printed rng number,
                // together with the row's seed count and rule, is enough to play that match again.
                const unsigned rngSeed = firstSeed + static_cast<unsigned>(g);
                std::mt19937 rng(rngSeed);
                BoardState s = BoardState::initial({seeds, rule});
                // The opening board counts as a round start too, so a later round that opens on it
                // is noticed as well.
                std::set<std::string> roundStarts{key(s)};
                bool repeated = false;
                ++t.matches;
                for (int ply = 0; ply < kMaxPlies && !s.isGameOver(); ++ply) {
                    ++t.positions;
                    std::vector<int> playable;
                    std::vector<int> endless;
                    // Endless pits are sorted out before the draw, so executeMove below is handed
                    // a pit whose sowing ends.
                    for (int m : s.getLegalMoves()) {
                        (GameEngine::isEndlessMove(s, m) ? endless : playable).push_back(m);
                    }
                    if (!endless.empty()) {
                        ++t.endlessPositions;
                        if (firstEndless.empty()) {
                            firstEndless = "rng " + std::to_string(rngSeed) + " ply " + std::to_string(ply) +
                                           " pit " + std::to_string(endless.front()) + " " + s.toString() +
                                           " " + pitsText(s);
                        }
                    }
                    // The break leaves the match not over, so a stuck match is also counted among
                    // the unended ones after the loop.
                    if (playable.empty()) {
                        ++t.stuckPositions;
                        break;
                    }
                    const int pit = playable[rng() % playable.size()];
                    const MoveResult r = GameEngine::executeMove(s, pit);
                    long drops = 0;
                    for (const MoveStep& step : r.steps) {
                        drops += step.type == StepType::drop;
                    }
                    t.maxDropsSeen = std::max(t.maxDropsSeen, drops);
                    s = r.newState;
                    // The new state is in s by now, so its key is the opening of the new round.
                    // insert reports false in second when that key was already there; the match
                    // plays on, since the random draw can still lead elsewhere.
                    if (r.roundEnded && !s.isGameOver() && !roundStarts.insert(key(s)).second) {
                        repeated = true;
                    }
                }
                t.repeatedMatches += repeated;
                // Takes in each match that did not reach its end, by the ply cap or by a stuck
                // position, whether or not a round was repeated.
                if (!s.isGameOver()) {
                    ++t.cycledMatches;
                    if (firstCycle.empty()) {
                        firstCycle =
                            "rng " + std::to_string(rngSeed) + " " + s.toString() + " " + pitsText(s);
                    }
                }
            }
            // The +9 steps over nine characters of the printed rule, the length of the prefix
            // "PasuRule.", to leave the bare name for the column.
            std::printf("%5d %-12s %7ld %9ld %11ld %9ld %14ld %8ld   max drops/move %ld\n", seeds,
                        toString(rule).c_str() + 9, t.matches, t.positions, t.endlessPositions,
                        t.stuckPositions, t.repeatedMatches, t.cycledMatches, t.maxDropsSeen);
            if (!firstEndless.empty()) {
                std::printf("      first endless: %s\n", firstEndless.c_str());
            }
            if (!firstCycle.empty()) {
                std::printf("      unending match: %s\n", firstCycle.c_str());
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
