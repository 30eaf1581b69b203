#pragma once

#include "engine/ai/master_search.h"
#include "engine/models/board_state.h"
#include "ui/controllers/match_review.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvanti {

// Master's look at every position of a match, in the background: one search of a fixed budget a
// position, on threads of its own (never the GUI thread, nor Qt's shared pool, which paints the
// board), one per core: each takes the next position not yet taken, so results arrive roughly in
// order, not strictly. Each result arrives on the owner's thread through analysed(); cancel() or
// destruction stops the searches at their next check and waits for the workers, so nothing arrives
// afterwards and no thread outlives the analyser.
class ReviewAnalyser : public QObject
{
    Q_OBJECT

  public:
    // A node count binds, so a position is judged the same however loaded the machine is (about
    // 110 ms a position on one free core here); the time limit is only a ceiling for a machine that
    // leaves the worker almost no core.
    static SearchBudget defaultBudget();

    // One worker a core, at most four (each search keeps a 16 MB table).
    static int defaultWorkers();

    ReviewAnalyser(std::vector<BoardState> positions, SearchBudget budget, int workers = defaultWorkers(),
                   QObject* parent = nullptr);
    ~ReviewAnalyser() override;

    // Analyses every position, or only those `todo` lists (the others count as done; every
    // position before one analysed is still its match's earlier history).
    void start();
    void start(std::vector<std::size_t> todo);
    void cancel();
    bool isRunning() const;
    std::size_t total() const { return _positions.size(); }
    std::size_t done() const { return _done; }
    int workers() const { return _workers; }
    // Positions the searches visited so far, over all workers.
    std::int64_t nodes() const { return _nodes->load(); }

    // What Master makes of `position` given the match's earlier positions (used by the worker; a
    // finished match is scored by its result, without a search).
    static PositionAnalysis analyse(MasterSearch& search, const BoardState& position,
                                    const std::vector<BoardState>& earlier, const SearchBudget& budget,
                                    std::int64_t* nodes = nullptr);

  signals:
    void analysed(std::size_t position, orvanti::PositionAnalysis analysis);
    void finished();

  private:
    std::vector<BoardState> _positions;
    SearchBudget _budget;
    int _workers;
    std::shared_ptr<std::atomic<bool>> _stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<std::int64_t>> _nodes = std::make_shared<std::atomic<std::int64_t>>(0);
    QThreadPool _pool;
    std::vector<QFuture<void>> _work;
    bool _started = false;
    std::size_t _done = 0;
};

} // namespace orvanti
