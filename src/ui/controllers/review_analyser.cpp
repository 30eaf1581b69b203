#include "ui/controllers/review_analyser.h"

#include "engine/game_engine.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace orvanti {

SearchBudget ReviewAnalyser::defaultBudget()
{
    SearchBudget budget;
    budget.timeMs = 1000;
    budget.maxNodes = 400'000;
    // The nodes of a depth the count ends part way through are not spent for nothing.
    budget.keepPartialDepth = true;
    return budget;
}

ReviewAnalyser::ReviewAnalyser(std::vector<BoardState> positions, SearchBudget budget, QObject* parent)
    : QObject(parent), _positions(std::move(positions)), _budget(budget)
{
    _pool.setMaxThreadCount(1);
    // A worker that never retires: the search's table is allocated once per run anyway.
    _pool.setExpiryTimeout(-1);
}

ReviewAnalyser::~ReviewAnalyser()
{
    cancel();
}

PositionAnalysis ReviewAnalyser::analyse(MasterSearch& search, const BoardState& position,
                                         const std::vector<BoardState>& earlier, const SearchBudget& budget)
{
    if (position.isGameOver())
        return {-1, scoreForPlayer1(position, MasterSearch::evaluate(position))};
    SearchReport report = search.run(position, budget, earlier);
    const int choice = report.move;
    if (report.depth > 0 || choice < 0)
        return {choice, scoreForPlayer1(position, report.value)};
    // A lone playable pit comes back unsearched: the position is worth what its forced move leads
    // to. A chain of forced moves is followed a few plies; beyond them, or when the search completed
    // no depth at all, the static score stands in.
    BoardState line = position;
    std::vector<BoardState> path = earlier;
    for (int forced = 0; forced < 8 && report.depth == 0 && report.move >= 0; ++forced) {
        path.push_back(line);
        line = GameEngine::simulateMove(line, report.move);
        if (line.isGameOver())
            break;
        report = search.run(line, budget, path);
    }
    if (line.isGameOver() || report.depth == 0)
        return {choice, scoreForPlayer1(line, MasterSearch::evaluate(line))};
    return {choice, scoreForPlayer1(line, report.value)};
}

void ReviewAnalyser::start(std::size_t first)
{
    if (_started || first >= _positions.size())
        return;
    _started = true;
    _done = first;
    _work = QtConcurrent::run(&_pool, [this, positions = _positions, budget = _budget, stop = _stop, first] {
        MasterSearch search;
        SearchBudget limits = budget;
        limits.stop = stop.get();
        std::vector<BoardState> earlier(positions.begin(),
                                        positions.begin() + static_cast<std::ptrdiff_t>(first));
        for (std::size_t i = first; i < positions.size() && !stop->load(); ++i) {
            limits.askedAt = {};
            const PositionAnalysis result = analyse(search, positions[i], earlier, limits);
            earlier.push_back(positions[i]);
            if (stop->load())
                return;
            // Posted while the analyser waits in cancel() at the latest; Qt drops what its end leaves
            // undelivered.
            QMetaObject::invokeMethod(
                this,
                [this, i, result, last = i + 1 == positions.size()] {
                    _done = i + 1;
                    emit analysed(i, result);
                    if (last)
                        emit finished();
                },
                Qt::QueuedConnection);
        }
    });
}

void ReviewAnalyser::cancel()
{
    _stop->store(true);
    _work.waitForFinished();
}

bool ReviewAnalyser::isRunning() const
{
    // Results still to come: the worker's future may finish a moment after its last result arrives.
    return _started && !_stop->load() && _done < _positions.size();
}

} // namespace orvanti
