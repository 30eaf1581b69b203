#include "ui/controllers/review_analyser.h"

#include "engine/game_engine.h"

#include <QMetaObject>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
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

int ReviewAnalyser::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

ReviewAnalyser::ReviewAnalyser(std::vector<BoardState> positions, SearchBudget budget, int workers,
                               QObject* parent)
    : QObject(parent), _positions(std::move(positions)), _budget(budget), _workers(std::max(1, workers))
{
    _pool.setMaxThreadCount(_workers);
    // Workers that never retire: each search's table is allocated once per run anyway.
    _pool.setExpiryTimeout(-1);
}

ReviewAnalyser::~ReviewAnalyser()
{
    cancel();
}

PositionAnalysis ReviewAnalyser::analyse(MasterSearch& search, const BoardState& position,
                                         const std::vector<BoardState>& earlier, const SearchBudget& budget,
                                         std::int64_t* nodes)
{
    if (position.isGameOver())
        return {-1, scoreForPlayer1(position, MasterSearch::evaluate(position))};
    SearchReport report = search.run(position, budget, earlier);
    if (nodes)
        *nodes += report.nodes;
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
        if (nodes)
            *nodes += report.nodes;
    }
    if (line.isGameOver() || report.depth == 0)
        return {choice, scoreForPlayer1(line, MasterSearch::evaluate(line))};
    return {choice, scoreForPlayer1(line, report.value)};
}

void ReviewAnalyser::start()
{
    std::vector<std::size_t> all(_positions.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    start(std::move(all));
}

void ReviewAnalyser::start(std::vector<std::size_t> todo)
{
    std::erase_if(todo, [this](std::size_t i) { return i >= _positions.size(); });
    if (_started || todo.empty())
        return;
    _started = true;
    _done = _positions.size() - todo.size();
    // The next entry of the list no worker has taken, shared by the workers.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    const auto order = std::make_shared<const std::vector<std::size_t>>(std::move(todo));
    const auto positions = std::make_shared<const std::vector<BoardState>>(_positions);
    const std::size_t workers = std::min(static_cast<std::size_t>(_workers), order->size());
    for (std::size_t w = 0; w < workers; ++w) {
        _work.push_back(QtConcurrent::run(&_pool, [this, positions, order, next, budget = _budget,
                                                   stop = _stop, nodes = _nodes] {
            MasterSearch search;
            SearchBudget limits = budget;
            limits.stop = stop.get();
            std::vector<BoardState> earlier;
            for (std::size_t taken = next->fetch_add(1); taken < order->size() && !stop->load();
                 taken = next->fetch_add(1)) {
                const std::size_t i = (*order)[taken];
                limits.askedAt = {};
                earlier.assign(positions->begin(), positions->begin() + static_cast<std::ptrdiff_t>(i));
                std::int64_t visited = 0;
                const PositionAnalysis result = analyse(search, (*positions)[i], earlier, limits, &visited);
                nodes->fetch_add(visited);
                if (stop->load())
                    return;
                // Posted while the analyser waits in cancel() at the latest; Qt drops what its end
                // leaves undelivered.
                QMetaObject::invokeMethod(
                    this,
                    [this, i, result] {
                        ++_done;
                        emit analysed(i, result);
                        if (_done == _positions.size())
                            emit finished();
                    },
                    Qt::QueuedConnection);
            }
        }));
    }
}

void ReviewAnalyser::cancel()
{
    _stop->store(true);
    for (QFuture<void>& work : _work)
        work.waitForFinished();
}

bool ReviewAnalyser::isRunning() const
{
    // Results still to come: a worker's future may finish a moment after its last result arrives.
    return _started && !_stop->load() && _done < _positions.size();
}

} // namespace orvanti
