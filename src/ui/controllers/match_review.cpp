/*
 * Turns the history of a match into text lines and grades the played moves against engine
 * analyses. The constructor derives the positions, standings, lines and round starts in one pass.
 * Analyses come in later, position by position, and the verdicts, summaries and spoken lines are
 * worked out afresh on each call from those present so far. One index rule ties it all together:
 * history entry k leads from position k to position k + 1, so judging a move needs the analyses of
 * both.
 */
#include "ui/controllers/match_review.h"

#include "engine/ai/master_search.h"
#include "engine/game_engine.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

namespace orvanti {

// Count is no judgement to show, so it drops out of the switch to the empty string at the end.
QString label(MoveJudgement judgement)
{
    switch (judgement) {
    case MoveJudgement::best:
        return QStringLiteral("Best");
    case MoveJudgement::good:
        return QStringLiteral("Good");
    case MoveJudgement::inaccuracy:
        return QStringLiteral("Inaccuracy");
    case MoveJudgement::mistake:
        return QStringLiteral("Mistake");
    case MoveJudgement::blunder:
        return QStringLiteral("Blunder");
    case MoveJudgement::Count:
        break;
    }
    return {};
}

// The limits are inclusive and tested from the smallest up, so they must rise from good to
// mistake. Playing the preferred move counts as best whatever the loss says, and so does a loss of
// zero or less.
MoveJudgement judge(int seedsLost, bool playedTheBest)
{
    if (playedTheBest || seedsLost <= 0)
        return MoveJudgement::best;
    if (seedsLost <= JudgementThresholds::good)
        return MoveJudgement::good;
    if (seedsLost <= JudgementThresholds::inaccuracy)
        return MoveJudgement::inaccuracy;
    if (seedsLost <= JudgementThresholds::mistake)
        return MoveJudgement::mistake;
    return MoveJudgement::blunder;
}

// Builds the numbers from the same thresholds that judge() tests; each range starts one above the
// previous limit, so the legend follows when a threshold changes.
QString judgementLegend()
{
    using T = JudgementThresholds;
    return QStringLiteral("Seeds given away against the best move: Best 0 · Good 1–%1 · Inaccuracy %2–%3 · "
                          "Mistake %4–%5 · Blunder %6+")
        .arg(T::good)
        .arg(T::good + 1)
        .arg(T::inaccuracy)
        .arg(T::inaccuracy + 1)
        .arg(T::mistake)
        .arg(T::mistake + 1);
}

// Counts the player's store plus the pits of their own row, which must lie side by side in the
// array from firstPit() on.
int seedsHeld(const BoardState& state, PlayerIndex player)
{
    const int first = firstPit(player);
    const auto& pits = state.pits();
    return state.stores()[storeIndex(player)] +
           std::accumulate(pits.begin() + first, pits.begin() + first + kPitsPerRow, 0);
}

// Turns a score seen from the side to move into one seen from player 1. For example, a proven
// score of kMatchWon + 500 becomes 500, and then -500 if player 2 is to move.
int scoreForPlayer1(const BoardState& position, int sideToMoveScore)
{
    // A proven result is the match won (or lost) plus its margin: keep the margin, so that a won
    // position and the won match it leads to read the same.
    int score = sideToMoveScore;
    if (score > MasterSearch::kProvenBound)
        score -= MasterSearch::kMatchWon;
    else if (score < -MasterSearch::kProvenBound)
        score += MasterSearch::kMatchWon;
    return position.currentPlayer() == PlayerIndex::player1 ? score : -score;
}

namespace {

QString pitName(int pit)
{
    return QStringLiteral("Pit %1").arg(pit + 1);
}

} // namespace

MatchReview::MatchReview(const std::vector<GameController::HistoryEntry>& history, GameMode mode)
    : _entries(history), _mode(mode)
{
    if (_entries.empty())
        _positions.push_back(BoardState::initial());
    // With n entries this gives n + 1 positions: the board before each entry, then the board after
    // the last. An empty history still has one position, the initial board.
    for (const auto& entry : _entries)
        _positions.push_back(entry.before);
    if (!_entries.empty())
        _positions.push_back(_entries.back().after);
    // One empty slot per position; setAnalysis() fills them, and verdict() relies on there being
    // one more slot than entries.
    _analyses.resize(_positions.size());
    for (const BoardState& position : _positions)
        _standings.push_back(seedsHeld(position, PlayerIndex::player1) -
                             seedsHeld(position, PlayerIndex::player2));

    const auto holdings = [this](const BoardState& s) {
        return QStringLiteral("%1 %2, %3 %4")
            .arg(sideName(PlayerIndex::player1))
            .arg(seedsHeld(s, PlayerIndex::player1))
            .arg(sideName(PlayerIndex::player2))
            .arg(seedsHeld(s, PlayerIndex::player2));
    };
    for (std::size_t k = 0; k < _entries.size(); ++k) {
        const auto& entry = _entries[k];
        ReviewLine line;
        line.entry = k;
        line.position = k;
        line.round = entry.before.roundNumber();
        line.mover = entry.before.currentPlayer();
        line.pit = entry.pit;
        const QString round = QStringLiteral("R%1").arg(line.round);
        if (entry.pit) {
            line.kind = ReviewLine::Kind::move;
            try {
                // The history keeps the pit but the line needs the laps and captures, so the move
                // is replayed from its starting board to read its steps.
                const MoveResult result = GameEngine::executeMove(entry.before, *entry.pit);
                line.laps = 1;
                for (const MoveStep& step : result.steps) {
                    // The first sowing is lap 1 and each chain scoop starts another, so two scoops
                    // make three laps.
                    if (step.type == StepType::chainScoop)
                        ++line.laps;
                    else if (step.type == StepType::capture)
                        line.captured += step.count.value_or(0);
                    else if (step.type == StepType::pasuClaimed)
                        ++line.pasus;
                }
            } catch (const std::exception&) {
                // A history entry is a played move; should one not replay, its line names the pit alone.
            }
            QStringList parts;
            if (line.laps > 1)
                parts << QStringLiteral("%1 laps").arg(line.laps);
            if (line.captured > 0)
                parts << QStringLiteral("captured %1").arg(line.captured);
            if (line.pasus > 0)
                parts << QStringLiteral("Pasu ×%1").arg(line.pasus);
            if (parts.isEmpty())
                parts << QStringLiteral("nothing captured");
            line.text =
                QStringLiteral("%1 · %2 · %3 — %4")
                    .arg(round, sideName(line.mover), pitName(*entry.pit), parts.join(QStringLiteral(", ")));
            _lines.push_back(line);
        } else {
            line.kind = ReviewLine::Kind::earlyClose;
            line.text = QStringLiteral("%1 · Round closed early — %2").arg(round, holdings(entry.after));
            _lines.push_back(line);
        }
        const bool newRound = entry.after.roundNumber() != entry.before.roundNumber();
        // Position k + 1 is the first board of the new round.
        if (newRound)
            _roundStarts.push_back(k + 1);
        // An early close already has its own line, so a new round adds an end line only after a
        // played move. The end of the match gets one in either case.
        if (entry.after.isGameOver() || (newRound && entry.pit)) {
            ReviewLine end;
            end.kind = ReviewLine::Kind::roundEnd;
            end.entry = k;
            // The end line belongs to the board after the move, while its round number is taken
            // from before it, since the board after may already count the next round.
            end.position = k + 1;
            end.round = line.round;
            end.mover = line.mover;
            end.text = entry.after.isGameOver()
                           ? QStringLiteral("%1 · Match over — %2").arg(round, holdings(entry.after))
                           : QStringLiteral("%1 · Round ended — %2").arg(round, holdings(entry.after));
            _lines.push_back(end);
        }
    }
}

QString MatchReview::sideName(PlayerIndex player) const
{
    if (_mode == GameMode::vsAI)
        return player == PlayerIndex::player1 ? QStringLiteral("You") : QStringLiteral("Computer");
    return QString::fromStdString(label(player));
}

// Positions may be filled in any order, and a later result replaces an earlier one. An index past
// the end is ignored.
void MatchReview::setAnalysis(std::size_t position, PositionAnalysis analysis)
{
    if (position < _analyses.size())
        _analyses[position] = analysis;
}

std::size_t MatchReview::analysedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(_analyses.begin(), _analyses.end(), [](const auto& a) { return a.has_value(); }));
}

// Gives nothing for an early close, an entry out of range, or a move whose board before or after
// is not analysed yet.
std::optional<MoveVerdict> MatchReview::verdict(std::size_t entry) const
{
    if (entry >= _entries.size() || !_entries[entry].pit || !_analyses[entry] || !_analyses[entry + 1])
        return std::nullopt;
    const PositionAnalysis& before = *_analyses[entry];
    const PositionAnalysis& after = *_analyses[entry + 1];
    const int pit = *_entries[entry].pit;
    // Scores are from player 1's side, in hundredths of a seed, so the sign turns them to the
    // mover's. If player 2 moves and the score goes from -200 to 100, the loss is -1 * (-200 -
    // 100) / 100 = 3 seeds.
    const int sign = _entries[entry].before.currentPlayer() == PlayerIndex::player1 ? 1 : -1;
    // A negative best move means the analysis names none, so there is nothing to hold against the
    // played one.
    const bool playedTheBest = before.bestMove == pit || before.bestMove < 0;
    MoveVerdict v;
    v.bestMove = before.bestMove;
    // Both scores come from searches of the same budget; a played move the search did not prefer can
    // still score higher a ply deeper, which gives nothing away.
    const double lost = sign * (before.score - after.score) / 100.0;
    // Rounding comes before judging: a loss of 40 hundredths becomes 0 and is graded best, while
    // 50 becomes 1.
    v.seedsLost = playedTheBest ? 0 : std::max(0, static_cast<int>(std::lround(lost)));
    v.judgement = judge(v.seedsLost, playedTheBest);
    v.text = label(v.judgement);
    // A loss above zero implies that a best move exists and differs from the played one, so its
    // pit can be named.
    if (v.seedsLost > 0)
        v.text += QStringLiteral(" — %1 was stronger: +%2").arg(pitName(v.bestMove)).arg(v.seedsLost);
    return v;
}

// Moves without a verdict are left out, so the figures grow as analyses arrive. Good moves and
// inaccuracies count as judged but neither as best nor as mistakes.
SideSummary MatchReview::summary(PlayerIndex side) const
{
    SideSummary s;
    for (std::size_t k = 0; k < _entries.size(); ++k) {
        if (_entries[k].before.currentPlayer() != side)
            continue;
        const auto v = verdict(k);
        if (!v)
            continue;
        ++s.judged;
        if (v->judgement == MoveJudgement::best)
            ++s.best;
        if (v->judgement == MoveJudgement::mistake || v->judgement == MoveJudgement::blunder)
            ++s.mistakes;
        // The strict comparison keeps the earliest of equally large swings.
        if (v->seedsLost > s.biggestSwing) {
            s.biggestSwing = v->seedsLost;
            s.biggestSwingEntry = k;
        }
    }
    return s;
}

QString MatchReview::summaryText(PlayerIndex side) const
{
    const SideSummary s = summary(side);
    QString text = QStringLiteral("%1: %2 best · %3 %4")
                       .arg(sideName(side))
                       .arg(s.best)
                       .arg(s.mistakes)
                       .arg(s.mistakes == 1 ? QStringLiteral("mistake") : QStringLiteral("mistakes"));
    // The swing entry comes from a move with a verdict, which always has a pit, so the fallback of
    // 0 below is not reached.
    if (s.biggestSwingEntry) {
        const auto& entry = _entries[*s.biggestSwingEntry];
        text += QStringLiteral(" · biggest swing −%1 (R%2 · %3)")
                    .arg(s.biggestSwing)
                    .arg(entry.before.roundNumber())
                    .arg(pitName(entry.pit.value_or(0)));
    }
    return text;
}

// Adds the verdict to a move's text once both of its analyses are there; until then, and for other
// kinds of line, the text stands alone.
QString MatchReview::spokenLine(std::size_t line) const
{
    if (line >= _lines.size())
        return {};
    const ReviewLine& l = _lines[line];
    if (l.kind != ReviewLine::Kind::move)
        return l.text;
    const auto v = verdict(l.entry);
    return v ? QStringLiteral("%1. %2").arg(l.text, v->text) : l.text;
}

// Relies on the lines being in rising order of position. Where a round ended, its end line and the
// next move share a position, and the end line is found first. A last position without a line of
// its own falls back to the last line; with no lines the result is 0, which is not a valid index.
std::size_t MatchReview::lineForPosition(std::size_t position) const
{
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (_lines[i].position >= position)
            return i;
    }
    return _lines.empty() ? 0 : _lines.size() - 1;
}

} // namespace orvanti
