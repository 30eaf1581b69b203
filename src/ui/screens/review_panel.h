#pragma once

#include "engine/ai/master_search.h"
#include "ui/controllers/match_review.h"
#include "ui/kit/modal_overlay.h"

#include <QColor>
#include <QPointer>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;

namespace orvanti {

class AdvantageGraph;
class GameController;
class ReviewAnalyser;
class ReviewBoard;
class Scheduler;
class TimerHandle;
namespace kit {
class TapTarget;
} // namespace kit

// What the analyses of earlier reviews of this match found, so a review opened again goes on where
// the last one stopped. Valid for a position while every position before it is the same.
struct ReviewMemory
{
    std::vector<BoardState> positions;
    std::vector<std::optional<PositionAnalysis>> analyses;
};

// The review of the match so far, in the game's dialog frame: the advantage graph, the board at the
// selected position with the selected move's sowing drawn on it, the move list with each move's
// judgement, each side's summary, and Replay / Play from here. Master analyses every position in
// the background while it is open (progress in the header); closing it cancels the analysis.
// Keys: Up/Left and Down/Right step through the lines, Home/End, Enter replays, Escape closes.
class ReviewPanel : public kit::ModalOverlay
{
    Q_OBJECT

  public:
    static ReviewPanel* open(QWidget* anchor, GameController& controller,
                             std::shared_ptr<Scheduler> scheduler,
                             std::shared_ptr<ReviewMemory> memory = nullptr,
                             SearchBudget budget = defaultReviewBudget());
    static SearchBudget defaultReviewBudget();
    ~ReviewPanel() override;

    const MatchReview& review() const { return _review; }
    std::size_t selectedLine() const { return _selected; }
    void selectLine(std::size_t line);
    // Plays the selected move's steps again on the review's board at the game's sowing pace.
    void replay();
    bool isReplaying() const;
    // Goes back to the selected position in the match (a take back to it) and closes.
    void playFromHere();
    bool canPlayFromHere() const;
    bool isAnalysing() const;
    // True in the opening frame, while the board and the graph are held back (see _partsHeld).
    bool holdsParts() const { return _partsHeld; }
    const ReviewAnalyser& analyser() const;

    QListWidget* moveList() const { return _list; }
    AdvantageGraph* graph() const { return _graph; }
    ReviewBoard* board() const { return _board; }

  signals:
    // A position's analysis arrived (and the lines, graph and summaries show it).
    void analysisProgressed(std::size_t analysed, std::size_t total);
    void analysisFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    ReviewPanel(QWidget* anchor, GameController& controller, std::shared_ptr<Scheduler> scheduler,
                std::shared_ptr<ReviewMemory> memory, SearchBudget budget);
    void _build();
    void _applyCompact();
    void _onAnalysed(std::size_t position, PositionAnalysis analysis);
    void _showResults(std::chrono::steady_clock::time_point now);
    void _refreshLine(std::size_t line);
    void _refreshGraph();
    void _refreshDetails();
    void _showSelectedPosition();
    void _stopReplay();
    void _replayStep();
    QString _describePosition(std::size_t position) const;

    QPointer<GameController> _controller;
    std::shared_ptr<Scheduler> _scheduler;
    std::shared_ptr<ReviewMemory> _memory;
    MatchReview _review;
    std::unique_ptr<ReviewAnalyser> _analyser;
    std::size_t _selected = 0;
    bool _compact = false;
    static constexpr int kShowEveryMs = 300;
    // Lines whose judgement arrived but is not shown yet, and when results were last shown.
    std::vector<std::size_t> _dirtyLines;
    std::chrono::steady_clock::time_point _lastShown{};
    // What the footer buttons and the verdict show, so they repaint only when it changes.
    struct Buttons
    {
        bool compact = false;
        bool replay = false;
        bool playFromHere = false;
        bool operator==(const Buttons&) const = default;
    };
    std::optional<Buttons> _buttons;
    QColor _verdictColor;
    // The board and the graph are drawn a frame after the rest of the panel: the board's pictures
    // at the review's size and the graph's long paths would make the opening frame too long. Until
    // then the card shows through where they stand.
    bool _partsHeld = true;
    bool _partsDue = false;

    AdvantageGraph* _graph = nullptr;
    ReviewBoard* _board = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _title = nullptr;
    QLabel* _verdict = nullptr;
    QLabel* _summary = nullptr;
    QLabel* _legend = nullptr;
    kit::TapTarget* _progress = nullptr;
    kit::TapTarget* _replayButton = nullptr;
    kit::TapTarget* _playFromHereButton = nullptr;
    kit::TapTarget* _closeButton = nullptr;

    // The replay: the move's steps, the next one to show, and the board as shown so far.
    std::vector<MoveStep> _replaySteps;
    std::size_t _replayIndex = 0;
    BoardState::Pits _replayPits{};
    BoardState::Stores _replayStores{};
    std::unique_ptr<TimerHandle> _replayTimer;
};

} // namespace orvanti
