// Plays matches between two computer strengths and reports how they compare.
//
// Games alternate who starts and run over 5 and 6 seeds and both Pasu rules; each pair of games (one
// with each side starting) opens with the same two random plies, drawn from the rng seed, so games
// differ. A position that comes back a third time at the start of a turn ends the game by the rules
// (RepetitionCounter), decided by the seeds each side holds. The ply cap is only a safety net: a game
// still running there is judged by the seeds held and reported. Deterministic for a given seed when
// both sides search to a fixed depth or node count. Besides the totals it prints side a's score as player 1
// and as player 2 (the round's first mover has an advantage that decides most games), split by seeds and
// Pasu rule.
//
// Usage: ai_tournament [options]
//   --a STRENGTH, --b STRENGTH     easy | medium | hard | master        (default master, hard)
//   --a-ms N, --b-ms N             master's thinking time in ms (0: none; default 400)
//   --a-nodes N, --b-nodes N       master's node budget (0: none)
//   --a-depth N, --b-depth N       master's depth limit (0: none)
//   --games N                      games to play (default 40)
//   --seed N                       rng seed of the openings (default 1)
//   --ply-cap N                    safety net: judge a game still running after this many plies
//                                  (default 20000)
//   --first-move WHO               player1 | player2 | alternate         (default player1)
//   --ladder                       easy-medium, medium-hard, hard-master with the options above
// Setting a node or depth budget without --a-ms/--b-ms switches that side's time limit off.

#include "engine/ai/master_search.h"
#include "engine/ai/orvanti_ai.h"
#include "engine/game_engine.h"
#include "engine/repetition.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <time.h>
#include <vector>

using namespace orvanti;

namespace {

struct Side
{
    AIDifficulty difficulty = AIDifficulty::master;
    SearchBudget budget;
    bool timeGiven = false;
    std::unique_ptr<MasterSearch> search = std::make_unique<MasterSearch>();
    // Decision times in ms, over the decisions that needed a choice (two or more legal pits).
    double totalMs = 0;
    double maxMs = 0;
    // The thread's own processor time: what the search spent, whatever the machine's load.
    double maxCpuMs = 0;
    long late = 0; // decisions that ran more than 20 ms past a time budget
    long decisions = 0;

    std::string name() const
    {
        std::string n = toString(difficulty).substr(std::strlen("AIDifficulty."));
        if (difficulty != AIDifficulty::master) {
            return n;
        }
        std::string limits;
        const auto add = [&](const char* what, long long v) {
            if (v > 0) {
                if (!limits.empty()) {
                    limits += ',';
                }
                limits.append(what).append(std::to_string(v));
            }
        };
        add("ms=", budget.timeMs);
        add("nodes=", budget.maxNodes);
        add("depth=", budget.maxDepth);
        n.append("(").append(limits).append(")");
        return n;
    }
};

struct Options
{
    int games = 40;
    unsigned seed = 1;
    int plyCap = 20000;
    FirstMove firstMove = FirstMove::player1;
    bool ladder = false;
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::optional<AIDifficulty> parseDifficulty(const std::string& s)
{
    for (AIDifficulty d : kAIDifficulties) {
        if (toString(d) == "AIDifficulty." + s) {
            return d;
        }
    }
    return std::nullopt;
}

std::optional<FirstMove> parseFirstMove(const std::string& s)
{
    for (FirstMove f : {FirstMove::player1, FirstMove::player2, FirstMove::alternate}) {
        if (toString(f) == "FirstMove." + s) {
            return f;
        }
    }
    return std::nullopt;
}

// Seeds player `p` holds: its store and its own row.
int held(const BoardState& s, int p)
{
    int total = s.stores()[static_cast<std::size_t>(p)];
    for (int i = p * 7; i < p * 7 + 7; ++i) {
        total += s.pits()[static_cast<std::size_t>(i)];
    }
    return total;
}

struct GameResult
{
    double scoreA = 0;     // 1 win, 0.5 draw, 0 loss
    bool repeated = false; // ended by the third occurrence of a position
    // Still running at the ply cap (or left only moves that never end): judged by the seeds held.
    bool judged = false;
    int plies = 0;
};

GameResult playGame(Side& a, Side& b, int index, const Options& o)
{
    const GameConfig config{(index / 2) % 2 ? 6 : 5,
                            (index / 4) % 2 ? PasuRule::activeMover : PasuRule::pitOwner, o.firstMove};
    const bool aIsPlayer1 = index % 2 == 0;
    BoardState s = BoardState::initial(config);

    // Both games of a pair share their opening.
    std::mt19937 rng(o.seed * 1000003u + static_cast<unsigned>(index / 2));
    for (int ply = 0; ply < 2 && !s.isGameOver(); ++ply) {
        std::vector<int> playable;
        for (int m : s.getLegalMoves()) {
            if (!GameEngine::isEndlessMove(s, m)) {
                playable.push_back(m);
            }
        }
        if (playable.empty()) {
            break;
        }
        s = GameEngine::simulateMove(s, playable[rng() % playable.size()]);
    }

    std::vector<BoardState> history;
    GameResult result;
    RepetitionCounter seen;
    seen.record(s);
    for (; !s.isGameOver() && result.plies < o.plyCap; ++result.plies) {
        const bool player1 = s.currentPlayer() == PlayerIndex::player1;
        Side& side = player1 == aIsPlayer1 ? a : b;
        const bool choice = s.getLegalMoves().size() > 1;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        int pit = -1;
        try {
            pit = OrvantiAI::chooseMove(s, side.difficulty, side.budget, history, side.search.get());
        } catch (const StateError&) {
            break; // only endless moves left: adjudicated below
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (choice) {
            side.totalMs += took.count();
            side.maxMs = std::max(side.maxMs, took.count());
            side.maxCpuMs = std::max(side.maxCpuMs, threadCpuMs() - cpuStart);
            side.late += side.budget.timeMs > 0 && took.count() > side.budget.timeMs + 20;
            ++side.decisions;
        }
        // The search picks out the positions that can come back: those of the same round with the
        // same stores, and round starts.
        history.push_back(s);
        s = GameEngine::simulateMove(s, pit);
        if (!s.isGameOver() && seen.record(s) >= RepetitionCounter::kLimit) {
            s = GameEngine::endByRepetition(s);
            result.repeated = true;
        }
    }

    const int pa = aIsPlayer1 ? 0 : 1;
    if (s.isGameOver()) {
        if (!s.winner()) {
            result.scoreA = 0.5;
        } else {
            result.scoreA = storeIndex(*s.winner()) == pa ? 1.0 : 0.0;
        }
    } else {
        result.judged = true;
        const int mine = held(s, pa);
        const int theirs = held(s, 1 - pa);
        result.scoreA = mine > theirs ? 1.0 : mine < theirs ? 0.0 : 0.5;
    }
    return result;
}

double elo(double score)
{
    const double clamped = std::clamp(score, 1e-4, 1 - 1e-4);
    return -400.0 * std::log10(1.0 / clamped - 1.0);
}

void match(Side& a, Side& b, const Options& o)
{
    int wins = 0;
    int draws = 0;
    int losses = 0;
    int repeated = 0;
    int judged = 0;
    long plies = 0;
    std::vector<double> scores;
    double seatScore[8] = {};
    int seatGames[8] = {};
    for (int i = 0; i < o.games; ++i) {
        const GameResult r = playGame(a, b, i, o);
        scores.push_back(r.scoreA);
        wins += r.scoreA == 1.0;
        draws += r.scoreA == 0.5;
        losses += r.scoreA == 0.0;
        repeated += r.repeated;
        judged += r.judged;
        plies += r.plies;
        // The first mover has an advantage that weighs heavily: the score is split by seat and rules.
        const int cell = (i % 2) * 4 + ((i / 2) % 2) * 2 + (i / 4) % 2;
        seatScore[cell] += r.scoreA;
        ++seatGames[cell];
    }
    const double n = static_cast<double>(scores.size());
    double mean = 0;
    for (double x : scores) {
        mean += x;
    }
    mean /= n;
    double var = 0;
    for (double x : scores) {
        var += (x - mean) * (x - mean);
    }
    var = n > 1 ? var / (n - 1) : 0;
    const double half = 1.96 * std::sqrt(var / n);
    const double lo = std::max(0.0, mean - half);
    const double hi = std::min(1.0, mean + half);

    std::printf(
        "%s vs %s: %d games  +%d =%d -%d  score %.1f%% (95%%: %.1f%% .. %.1f%%)  Elo %+.0f [%+.0f, %+.0f]  "
        "ended by repetition %d, judged at the safety cap %d  mean plies %.0f\n",
        a.name().c_str(), b.name().c_str(), o.games, wins, draws, losses, 100 * mean, 100 * lo, 100 * hi,
        elo(mean), elo(lo), elo(hi), repeated, judged, static_cast<double>(plies) / n);
    for (int seat = 0; seat < 2; ++seat) {
        double seatTotal = 0;
        int seatCount = 0;
        std::string cells;
        for (int c = seat * 4; c < seat * 4 + 4; ++c) {
            seatTotal += seatScore[c];
            seatCount += seatGames[c];
            char buf[64];
            std::snprintf(buf, sizeof buf, "  %d seeds %s %.1f%% of %d", (c / 2) % 2 ? 6 : 5,
                          c % 2 ? "mover" : "owner", seatGames[c] ? 100 * seatScore[c] / seatGames[c] : 0.0,
                          seatGames[c]);
            cells += buf;
        }
        std::printf("  %s as player %d: %.1f%% of %d;%s\n", a.name().c_str(), seat + 1,
                    seatCount ? 100 * seatTotal / seatCount : 0.0, seatCount, cells.c_str());
    }
    for (const Side* s : {&a, &b}) {
        std::printf("  decision time %-28s mean %8.3f ms  max %8.3f ms (processor time at most %.3f ms)  "
                    "over %ld decisions",
                    s->name().c_str(), s->decisions ? s->totalMs / static_cast<double>(s->decisions) : 0.0,
                    s->maxMs, s->maxCpuMs, s->decisions);
        if (s->budget.timeMs > 0 && s->difficulty == AIDifficulty::master) {
            std::printf(", %ld more than 20 ms past the budget", s->late);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

bool parse(int argc, char** argv, Side& a, Side& b, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ladder") {
            o.ladder = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        const long long number = std::strtoll(value.c_str(), &end, 10);
        const bool isNumber = end && *end == '\0' && number >= 0;
        Side* side = arg.rfind("--a", 0) == 0 ? &a : arg.rfind("--b", 0) == 0 ? &b : nullptr;
        const std::string what = side ? arg.substr(3) : arg;
        if (side && what.empty()) {
            const auto d = parseDifficulty(value);
            if (!d) {
                return false;
            }
            side->difficulty = *d;
        } else if (arg == "--first-move") {
            const auto f = parseFirstMove(value);
            if (!f) {
                return false;
            }
            o.firstMove = *f;
        } else if (!isNumber) {
            return false;
        } else if (side && what == "-ms") {
            side->budget.timeMs = static_cast<int>(number);
            side->timeGiven = true;
        } else if (side && what == "-nodes") {
            side->budget.maxNodes = number;
        } else if (side && what == "-depth") {
            side->budget.maxDepth = static_cast<int>(number);
        } else if (arg == "--games" && number > 0) {
            o.games = static_cast<int>(number);
        } else if (arg == "--seed") {
            o.seed = static_cast<unsigned>(number);
        } else if (arg == "--ply-cap" && number > 0) {
            o.plyCap = static_cast<int>(number);
        } else {
            return false;
        }
    }
    for (Side* s : {&a, &b}) {
        if (!s->timeGiven && (s->budget.maxNodes > 0 || s->budget.maxDepth > 0)) {
            s->budget.timeMs = 0;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Side a;
    Side b;
    b.difficulty = AIDifficulty::hard;
    Options o;
    if (!parse(argc, argv, a, b, o)) {
        std::fprintf(stderr, "usage: see the comment at the top of tools/ai_tournament/main.cpp\n");
        return 2;
    }
    if (!o.ladder) {
        match(a, b, o);
        return 0;
    }
    // Each rung: the stronger side first. Master keeps the budget given for side a.
    const AIDifficulty rungs[][2] = {{AIDifficulty::medium, AIDifficulty::easy},
                                     {AIDifficulty::hard, AIDifficulty::medium},
                                     {AIDifficulty::master, AIDifficulty::hard}};
    for (const auto& rung : rungs) {
        Side strong;
        Side weak;
        strong.difficulty = rung[0];
        weak.difficulty = rung[1];
        strong.budget = a.budget;
        match(strong, weak, o);
    }
    return 0;
}
