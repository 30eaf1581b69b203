// Plays matches between two computer strengths and reports how they compare, seat by seat.
//
// Every distinct position two plies into a match (moves that never end left out) is an opening, for
// each of the four rule sets (5 or 6 seeds, either Pasu rule); each opening is played once with side a
// as player 1 and once as player 2, so no game repeats and the seats are compared on the same starts.
// A position that comes back a third time at the start of a turn ends the game by the rules
// (RepetitionCounter), decided by the seeds each side holds; such games are counted apart from games
// won by the rules' own end (a side that can no longer fill a pit). The ply cap is only a safety net:
// a game still running there is judged by the seeds held and reported. Deterministic when both sides
// search to a fixed depth or node count. Every rate comes with its 95 % interval (Wilson).
//
// Usage: ai_tournament [options]
//   --a STRENGTH, --b STRENGTH     easy | medium | hard | master        (default master, hard)
//   --a-ms N, --b-ms N             master's thinking time in ms (0: none; default 400)
//   --a-nodes N, --b-nodes N       master's node budget (0: none)
//   --a-depth N, --b-depth N       master's depth limit (0: none)
//   --seat S                       1 | 2 | both: the seats side a plays  (default both)
//   --games N                      at most N openings a seat, taken across the rule sets in turn
//                                  (default: every opening)
//   --first-move WHO               player1 | player2 | alternate         (default player1)
//   --ply-cap N                    safety net: judge a game still running after this many plies
//                                  (default 20000)
//   --ladder                       medium-easy, hard-medium, master-hard with the options above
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
#include <set>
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
    // Over the decisions that needed a choice (two or more legal pits): wall time, and the thread's
    // own processor time (what the search spent, whatever the machine's load).
    double totalMs = 0;
    double maxMs = 0;
    double totalCpuMs = 0;
    double maxCpuMs = 0;
    long overBudgetCpu = 0; // decisions that used more processor time than a time budget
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
    int games = 0; // 0: every opening
    int seats = 3; // bit 0: a as player 1, bit 1: a as player 2
    int plyCap = 20000;
    FirstMove firstMove = FirstMove::player1;
    bool ladder = false;
};

constexpr int kRuleSets = 4;

GameConfig ruleSet(int index, FirstMove firstMove)
{
    return {index / 2 ? 6 : 5, index % 2 ? PasuRule::activeMover : PasuRule::pitOwner, firstMove};
}

std::string ruleSetName(int index)
{
    return std::string(index / 2 ? "6 seeds" : "5 seeds") +
           (index % 2 ? ", Pasu to the mover" : ", Pasu to the owner");
}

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
    for (int i = firstPit(p); i < firstPit(p) + kPitsPerRow; ++i) {
        total += s.pits()[static_cast<std::size_t>(i)];
    }
    return total;
}

struct Opening
{
    int ruleSet;
    std::vector<BoardState> line; // the start of the match and the positions after each ply
};

// Every distinct position two plies in, per rule set, in the order the plies are found.
std::vector<Opening> openings(FirstMove firstMove)
{
    std::vector<Opening> out;
    for (int r = 0; r < kRuleSets; ++r) {
        const BoardState start = BoardState::initial(ruleSet(r, firstMove));
        std::set<std::vector<int>> seen;
        for (int first : start.getLegalMoves()) {
            if (GameEngine::isEndlessMove(start, first)) {
                continue;
            }
            const BoardState one = GameEngine::simulateMove(start, first);
            for (int second : one.getLegalMoves()) {
                if (GameEngine::isEndlessMove(one, second)) {
                    continue;
                }
                const BoardState two = GameEngine::simulateMove(one, second);
                std::vector<int> key(two.pits().begin(), two.pits().end());
                key.insert(key.end(), {two.stores()[0], two.stores()[1], two.rubbishMask(),
                                       storeIndex(two.currentPlayer()), two.roundNumber()});
                if (!two.isGameOver() && seen.insert(key).second) {
                    out.push_back({r, {start, one, two}});
                }
            }
        }
    }
    return out;
}

// At most `limit` openings (0: all), taken from the rule sets in turn so that each is represented.
std::vector<Opening> pick(const std::vector<Opening>& all, int limit)
{
    if (limit <= 0 || limit >= static_cast<int>(all.size())) {
        return all;
    }
    std::vector<Opening> out;
    std::size_t taken[kRuleSets] = {};
    while (static_cast<int>(out.size()) < limit) {
        for (int r = 0; r < kRuleSets && static_cast<int>(out.size()) < limit; ++r) {
            std::size_t seenOfRule = 0;
            for (const Opening& o : all) {
                if (o.ruleSet == r && seenOfRule++ == taken[r]) {
                    out.push_back(o);
                    ++taken[r];
                    break;
                }
            }
        }
    }
    return out;
}

enum class End { rules, repetition, cap };

struct GameResult
{
    double scoreA = 0; // 1 win, 0.5 draw, 0 loss
    End end = End::rules;
    int plies = 0;
};

GameResult playGame(Side& a, Side& b, const Opening& opening, bool aIsPlayer1, const Options& o)
{
    // Every position at the start of a turn since the match began, oldest first: what the
    // repetition rule counts and what Master's search is told.
    std::vector<BoardState> history(opening.line.begin(), opening.line.end() - 1);
    BoardState s = opening.line.back();
    RepetitionCounter seen;
    for (const BoardState& earlier : opening.line) {
        seen.record(earlier);
    }
    GameResult result;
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
            break; // only endless moves left: judged below
        }
        const double cpu = threadCpuMs() - cpuStart;
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (choice) {
            side.totalMs += took.count();
            side.maxMs = std::max(side.maxMs, took.count());
            side.totalCpuMs += cpu;
            side.maxCpuMs = std::max(side.maxCpuMs, cpu);
            side.overBudgetCpu += side.budget.timeMs > 0 && cpu > side.budget.timeMs;
            ++side.decisions;
        }
        history.push_back(s);
        s = GameEngine::simulateMove(s, pit);
        if (!s.isGameOver() && seen.record(s) >= RepetitionCounter::kLimit) {
            s = GameEngine::endByRepetition(s);
            result.end = End::repetition;
        }
    }

    const int pa = aIsPlayer1 ? 0 : 1;
    if (s.isGameOver()) {
        result.scoreA = !s.winner() ? 0.5 : storeIndex(*s.winner()) == pa ? 1.0 : 0.0;
    } else {
        result.end = End::cap;
        const int mine = held(s, pa);
        const int theirs = held(s, 1 - pa);
        result.scoreA = mine > theirs ? 1.0 : mine < theirs ? 0.0 : 0.5;
    }
    return result;
}

// Wilson's 95 % interval of `k` successes in `n`.
std::pair<double, double> wilson(double k, int n)
{
    if (n == 0) {
        return {0, 0};
    }
    const double z = 1.96;
    const double p = k / n;
    const double d = 1 + z * z / n;
    const double centre = (p + z * z / (2 * n)) / d;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / d;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

struct Tally
{
    int games = 0;
    int wonByRules = 0;
    int wonByRepetition = 0;
    int draws = 0;
    int lostByRepetition = 0;
    int lostByRules = 0;
    int capped = 0;
    double score = 0;
    long plies = 0;

    void add(const GameResult& r)
    {
        ++games;
        score += r.scoreA;
        plies += r.plies;
        capped += r.end == End::cap;
        if (r.scoreA == 0.5) {
            ++draws;
        } else if (r.scoreA == 1.0) {
            ++(r.end == End::rules ? wonByRules : wonByRepetition);
        } else {
            ++(r.end == End::rules ? lostByRules : lostByRepetition);
        }
    }

    std::string line() const
    {
        const auto [wlo, whi] = wilson(wonByRules, games);
        const auto [slo, shi] = wilson(score, games);
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "%3d games  won to the end %5.1f%% [%5.1f, %5.1f]  score %5.1f%% [%5.1f, %5.1f]  "
                      "W %d+%d rep  D %d  L %d+%d rep",
                      games, games ? 100.0 * wonByRules / games : 0.0, 100 * wlo, 100 * whi,
                      games ? 100.0 * score / games : 0.0, 100 * slo, 100 * shi, wonByRules, wonByRepetition,
                      draws, lostByRules, lostByRepetition);
        std::string out = buf;
        if (capped) {
            std::snprintf(buf, sizeof buf, "  JUDGED AT THE CAP: %d", capped);
            out += buf;
        }
        return out;
    }
};

void match(Side& a, Side& b, const Options& o)
{
    const std::vector<Opening> chosen = pick(openings(o.firstMove), o.games);
    Tally bySeat[2];
    Tally byCell[2][kRuleSets];
    for (int seat = 0; seat < 2; ++seat) {
        if (!((o.seats >> seat) & 1)) {
            continue;
        }
        for (const Opening& opening : chosen) {
            const GameResult r = playGame(a, b, opening, seat == 0, o);
            bySeat[seat].add(r);
            byCell[seat][opening.ruleSet].add(r);
        }
    }
    std::printf("%s vs %s, first move %s, %zu openings a seat\n", a.name().c_str(), b.name().c_str(),
                label(o.firstMove).c_str(), chosen.size());
    for (int seat = 0; seat < 2; ++seat) {
        if (!bySeat[seat].games) {
            continue;
        }
        std::printf("  %s as player %d: %s  mean plies %.0f\n", a.name().c_str(), seat + 1,
                    bySeat[seat].line().c_str(),
                    static_cast<double>(bySeat[seat].plies) / bySeat[seat].games);
        for (int r = 0; r < kRuleSets; ++r) {
            std::printf("    %-26s %s\n", ruleSetName(r).c_str(), byCell[seat][r].line().c_str());
        }
    }
    for (const Side* s : {&a, &b}) {
        const double n = s->decisions ? static_cast<double>(s->decisions) : 1.0;
        std::printf(
            "  %-26s processor time mean %7.2f ms max %7.2f ms; wall time mean %7.2f ms max %7.2f ms; "
            "%ld decisions",
            s->name().c_str(), s->totalCpuMs / n, s->maxCpuMs, s->totalMs / n, s->maxMs, s->decisions);
        if (s->budget.timeMs > 0 && s->difficulty == AIDifficulty::master) {
            std::printf(", %ld over the %d ms budget", s->overBudgetCpu, s->budget.timeMs);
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
        } else if (arg == "--seat") {
            if (value != "1" && value != "2" && value != "both") {
                return false;
            }
            o.seats = value == "1" ? 1 : value == "2" ? 2 : 3;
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
