#pragma once

#include "engine/models/board_state.h"
#include "ui/controllers/game_controller.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace orvanti {

// How a move compares with the best move of its position, by the seeds it gave away.
enum class MoveJudgement { best, good, inaccuracy, mistake, blunder, Count };

inline constexpr auto kMoveJudgements =
    std::to_array({MoveJudgement::best, MoveJudgement::good, MoveJudgement::inaccuracy,
                   MoveJudgement::mistake, MoveJudgement::blunder});
static_assert(kMoveJudgements.size() == static_cast<std::size_t>(MoveJudgement::Count));

// "Best", "Good", "Inaccuracy", "Mistake", "Blunder".
QString label(MoveJudgement judgement);

// The most seeds a move may give away and still be judged good, an inaccuracy, a mistake; more than
// the last is a blunder. A move that gives nothing away is as good as the best.
struct JudgementThresholds
{
    static constexpr int good = 2;
    static constexpr int inaccuracy = 5;
    static constexpr int mistake = 10;
};

// The judgement for a move that gave `seedsLost` away (the engine's own choice counts as best).
MoveJudgement judge(int seedsLost, bool playedTheBest);
// The thresholds as the legend says them.
QString judgementLegend();

// What Master found for one position of the match: its choice and its evaluation, in hundredths
// of a seed from player 1's side (a proven result counts its final margin).
struct PositionAnalysis
{
    int bestMove = -1; // -1: nothing to play (a finished match)
    int score = 0;
    bool operator==(const PositionAnalysis&) const = default;
};

// Master's score of a position for its side to move, turned into hundredths of a seed for player 1.
int scoreForPlayer1(const BoardState& position, int sideToMoveScore);

// One line of the review's move list.
struct ReviewLine
{
    enum class Kind { move, roundEnd, earlyClose };
    Kind kind = Kind::move;
    std::size_t entry = 0;    // the history entry it belongs to
    std::size_t position = 0; // the position the board shows for it (index into positions())
    int round = 1;
    PlayerIndex mover = PlayerIndex::player1;
    std::optional<int> pit;
    int laps = 0;
    int captured = 0;
    int pasus = 0;
    QString text;
};

// How one move of the match was judged, once both positions around it are analysed.
struct MoveVerdict
{
    MoveJudgement judgement = MoveJudgement::best;
    int seedsLost = 0;
    int bestMove = -1;
    // "Best" / "Mistake — Pit 2 was stronger: +6".
    QString text;
};

// One side's summary of the judged moves.
struct SideSummary
{
    int judged = 0;
    int best = 0;
    int mistakes = 0; // mistakes and blunders
    int biggestSwing = 0;
    std::optional<std::size_t> biggestSwingEntry;
};

// The review of one match, from the controller's history: the positions in order, one line per
// move and per round end or early close, the seeds each side holds at every position, and the
// judgements as the analyses arrive. A value without widgets or threads; the panel shows it.
class MatchReview
{
  public:
    MatchReview(const std::vector<GameController::HistoryEntry>& history, GameMode mode);

    // The position before every entry, then the position after the last (one more than entries).
    const std::vector<BoardState>& positions() const { return _positions; }
    const std::vector<GameController::HistoryEntry>& entries() const { return _entries; }
    const std::vector<ReviewLine>& lines() const { return _lines; }
    // The seeds player 1 holds (store and own row) less player 2's, for every position.
    const std::vector<int>& standings() const { return _standings; }
    // The positions at which a new round begins (an x on the graph).
    const std::vector<std::size_t>& roundStarts() const { return _roundStarts; }

    // "You" / "Computer" against the computer; "Player 1" / "Player 2" in pass-and-play.
    QString sideName(PlayerIndex player) const;

    void setAnalysis(std::size_t position, PositionAnalysis analysis);
    const std::optional<PositionAnalysis>& analysis(std::size_t position) const
    {
        return _analyses[position];
    }
    std::size_t analysedCount() const;
    // The verdict on the move of `entry`, once the positions before and after it are analysed.
    std::optional<MoveVerdict> verdict(std::size_t entry) const;
    SideSummary summary(PlayerIndex side) const;
    // "You: 12 best · 3 mistakes · biggest swing −9 (R2 · Pit 4)".
    QString summaryText(PlayerIndex side) const;
    // The line's text and, once known, its verdict: what a screen reader says for it.
    QString spokenLine(std::size_t line) const;
    // The line whose position is `position`'s move (or the nearest line at or after it).
    std::size_t lineForPosition(std::size_t position) const;

  private:
    std::vector<GameController::HistoryEntry> _entries;
    GameMode _mode;
    std::vector<BoardState> _positions;
    std::vector<ReviewLine> _lines;
    std::vector<int> _standings;
    std::vector<std::size_t> _roundStarts;
    std::vector<std::optional<PositionAnalysis>> _analyses;
};

// The seeds `player` holds: store and own row.
int seedsHeld(const BoardState& state, PlayerIndex player);

} // namespace orvanti
