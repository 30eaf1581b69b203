/*
 * Turns the controller's match history into a dialog in which one selected line drives everything
 * shown: the board, the verdict, the graph's marker and the footer buttons. The constructor builds
 * the widgets first, then takes over remembered analyses, starts the analyser on the positions
 * still open and selects the last move. From then on changes come from three sides: the user picks
 * a line through the list, the graph or the keys, analyses arrive and are shown in batches, and a
 * replay steps the board on a timer. Picks meet in selectLine, which stops a running replay before
 * it moves the selection, because the replay reads the selected line at each step.
 */
#include "ui/screens/review_panel.h"

#include "engine/game_engine.h"
#include "platform/canvas.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/controllers/review_analyser.h"
#include "ui/kit/clickable.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/screens/advantage_graph.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/review_board.h"
#include "ui/theme/game_fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace orvanti {

using namespace kit;

namespace {

// Shared by the move list and the verdict label, so a judgement has one colour in both. A good
// move gets nearly the white of a line without a verdict (0.88 against 0.92), so the list draws
// the eye to the other judgements.
QColor judgementColor(MoveJudgement judgement)
{
    switch (judgement) {
    case MoveJudgement::best:
        return colors::emerald;
    case MoveJudgement::good:
        return withOpacity(Qt::white, 0.88);
    case MoveJudgement::inaccuracy:
        return colors::paleGold;
    case MoveJudgement::mistake:
        return colors::amber;
    case MoveJudgement::blunder:
        return colors::rose;
    // Count is not a judgement a move can have; it ends in the plain white below.
    case MoveJudgement::Count:
        break;
    }
    return Qt::white;
}

// A footer button of the panel: filled amber (the main action) or amber text.
TapTarget* panelButton(const QString& text, bool filled, const char* name)
{
    // The button has no paint or size until styleButton runs: _applyCompact does that for Close,
    // _refreshDetails for the two footer buttons. It is made without a parent and gets one from
    // the layout it is added to.
    auto* b = new TapTarget;
    b->setObjectName(name);
    b->setSpokenName(text);
    b->setProperty("filled", filled);
    return b;
}

// Fixes text, colours and enabled state into the button's paint function, so it has to be called
// again whenever one of them changes.
void styleButton(TapTarget* b, const QString& text, bool filled, bool compact, bool enabled)
{
    const TextStyle style = textStyle(filled ? colors::ink : colors::amber, compact ? 11.5 : 13.5,
                                      filled ? QFont::Bold : QFont::DemiBold);
    // The width follows the text: one measured at 40.7 gives a compact button of 40 + 18 = 58 by
    // 24, and a full one of 40 + 26 = 66 by 34.
    b->setPreferredSize(
        QSize(static_cast<int>(measureText(text, style).width()) + (compact ? 18 : 26), compact ? 24 : 34));
    b->setTapEnabled(enabled);
    b->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Captures by value, since the function is kept and run long after this call has returned.
    b->setPaint([text, style, filled, enabled](QPainter& p, const QRectF& r, bool hovered, bool) {
        // Saved and restored so the dimming of a disabled button does not carry over to what is
        // painted next.
        p.save();
        if (!enabled)
            p.setOpacity(0.38);
        if (filled)
            drawPill(p, r, r.height() / 2.6,
                     hovered && enabled ? lerpColor(colors::amber, Qt::white, 0.12) : colors::amber,
                     Qt::transparent, 0);
        else
            drawPill(p, r, r.height() / 2.6, withOpacity(colors::amber, hovered && enabled ? 0.16 : 0.06),
                     withOpacity(colors::amber, 0.6), 1);
        Canvas(p).drawTextCentered(text, r.center(), style);
        p.restore();
    });
    b->update();
}

} // namespace

// Defined here and not in the header, where ReviewAnalyser is only forward declared, although the
// default argument of open() needs the value.
SearchBudget ReviewPanel::defaultReviewBudget()
{
    return ReviewAnalyser::defaultBudget();
}

ReviewPanel* ReviewPanel::open(QWidget* anchor, GameController& controller,
                               std::shared_ptr<Scheduler> scheduler, std::shared_ptr<ReviewMemory> memory,
                               SearchBudget budget)
{
    auto* panel = new ReviewPanel(anchor, controller, std::move(scheduler), std::move(memory), budget);
    // The base's open has to be named in full, because the static open of this class hides it. The
    // move list is handed over as it is the widget that takes the review's keys.
    panel->ModalOverlay::open(panel->_list);
    return panel;
}

namespace {

ModalOverlay::Style panelStyle()
{
    ModalOverlay::Style style = gameDialogStyle(1080, 0);
    // The move list has its own scroll bar, and the body stretches to fill the card.
    style.scrollable = false;
    style.cardMargin = 10;
    style.cardPadding = 12;
    return style;
}

} // namespace

// The order matters: _build comes first because the refreshes further down write into its widgets,
// and the memory is read before the analyser starts so that known positions are not searched
// again. Without a memory passed in, a fresh one is used and the results last no longer than this
// panel.
ReviewPanel::ReviewPanel(QWidget* anchor, GameController& controller, std::shared_ptr<Scheduler> scheduler,
                         std::shared_ptr<ReviewMemory> memory, SearchBudget budget)
    : ModalOverlay(anchor, panelStyle()), _controller(&controller),
      _scheduler(scheduler ? std::move(scheduler) : Scheduler::defaultScheduler()),
      _memory(memory ? std::move(memory) : std::make_shared<ReviewMemory>()),
      _review(controller.history(), controller.gameMode())
{
    setObjectName("reviewPanel");
    _build();

    // What an earlier review of this match found still holds for the positions it shares from
    // the start (a judgement depends on the positions before it). The workers finish out of
    // order, so a shared position's analysis is kept even where an earlier one is missing.
    const auto& positions = _review.positions();
    // Ends as the length of the common start. The count stops at the first difference, even if
    // later positions happen to match again.
    std::size_t shared = 0;
    while (shared < positions.size() && shared < _memory->positions.size() &&
           _memory->positions[shared] == positions[shared])
        ++shared;
    for (std::size_t i = 0; i < shared; ++i)
        if (_memory->analyses[i])
            _review.setAnalysis(i, *_memory->analyses[i]);
    // From here the memory describes this review, with one slot in `analyses` for each position.
    _memory->positions = positions;
    // Shrinking first drops what belonged to positions that differ, and growing then adds empty
    // slots. With 40 remembered positions of which 30 are shared and a review of 35, slots 0 to 29
    // stay and 30 to 34 become empty.
    _memory->analyses.resize(shared);
    _memory->analyses.resize(positions.size());

    _analyser = std::make_unique<ReviewAnalyser>(positions, budget);
    // Connected before start() so that no result can arrive unheard.
    connect(_analyser.get(), &ReviewAnalyser::analysed, this, &ReviewPanel::_onAnalysed);
    connect(_analyser.get(), &ReviewAnalyser::finished, this, &ReviewPanel::analysisFinished);
    // Closing stops the analysis at once, not when the panel is deleted later.
    connect(this, &ModalOverlay::closed, this, [this] {
        _stopReplay();
        _analyser->cancel();
    });
    // Without a move there is nothing to judge, so the analyser is not started; _refreshDetails
    // counts that case as complete.
    if (!_review.entries().empty()) {
        std::vector<std::size_t> todo;
        // Lists just the open positions, which may have gaps between them: slots 3 and 7 can be
        // missing while 4 to 6 are known.
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (!_memory->analyses[i])
                todo.push_back(i);
        _analyser->start(std::move(todo));
    }

    // Gives the rows their colours and spoken texts, with the verdicts that remembered analyses
    // already allow.
    for (std::size_t i = 0; i < _review.lines().size(); ++i)
        _refreshLine(i);
    _refreshGraph();
    std::size_t last = 0;
    for (std::size_t i = 0; i < _review.lines().size(); ++i) {
        if (_review.lines()[i].kind == ReviewLine::Kind::move)
            last = i;
    }
    selectLine(last);
    // selectLine returns before its own refresh when there are no lines, so the details are
    // brought up to date here too.
    _refreshDetails();
}

// The panel can be deleted without having been closed, for example along with its parent, so the
// replay and the analysis are stopped here as well.
ReviewPanel::~ReviewPanel()
{
    _stopReplay();
    if (_analyser)
        _analyser->cancel();
}

void ReviewPanel::_build()
{
    // Header: title, progress of the analysis, close.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    _title = textLabel(QStringLiteral("Review"), colors::paleGold, 18, QFont::Bold, false);
    _title->setObjectName("reviewTitle");
    header->addWidget(_title);
    // A TapTarget used for its custom painting, tooltip and spoken name alone: taps, focus and the
    // hand cursor are turned off. _refreshDetails supplies what it paints.
    _progress = new TapTarget;
    _progress->setObjectName("reviewProgress");
    _progress->setTapEnabled(false);
    _progress->setCursor(Qt::ArrowCursor);
    _progress->setFocusPolicy(Qt::NoFocus);
    _progress->setAccessibleRole(QAccessible::ProgressBar);
    _progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->addWidget(_progress);
    header->addStretch(1);
    _closeButton = panelButton(QStringLiteral("Close"), false, "reviewClose");
    header->addWidget(_closeButton);
    headerLayout()->addLayout(header);

    // Body: graph and legend, then the board beside the move list, then the summaries.
    auto* body = new QWidget;
    body->setObjectName("reviewBody");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    _graph = new AdvantageGraph;
    _graph->setDescriber([this](std::size_t position) { return _describePosition(position); });
    column->addWidget(_graph);
    _legend = textLabel(judgementLegend(), withOpacity(Qt::white, 0.6), 11, QFont::Normal, false);
    _legend->setObjectName("reviewLegend");
    _legend->setToolTip(
        QStringLiteral("White: seeds each side holds (store and own row), yours above the line. "
                       "Amber: Master's evaluation."));
    column->addWidget(_legend);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(10);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    _board = new ReviewBoard;
    _board->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    left->addWidget(_board, 1);
    _verdict = textLabel(QString(), colors::paleGold, 13, QFont::DemiBold, true);
    _verdict->setObjectName("reviewVerdict");
    left->addWidget(_verdict);
    // The board's column and the list share the width 3 to 2.
    middle->addLayout(left, 3);
    _list = new QListWidget;
    _list->setObjectName("reviewMoves");
    _list->setAccessibleName(QStringLiteral("Moves"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setTextElideMode(Qt::ElideRight);
    // One line each in one font: the list lays out a long match without measuring every line.
    _list->setUniformItemSizes(true);
    // %1 colours the border, %2 the selected row and %3 the scroll handle. The selected row's text
    // is white whatever its judgement; the verdict label under the board shows that move's colour.
    _list->setStyleSheet(
        QStringLiteral(
            "QListWidget { background: rgba(0,0,0,70); border: 1px solid %1; border-radius: 8px; color: "
            "white; "
            "outline: none; }"
            "QListWidget::item { padding: 2px 6px; }"
            "QListWidget::item:selected { background: %2; color: white; }"
            "QScrollBar:vertical { background: rgba(0,0,0,50); width: 8px; margin: 0; border-radius: 4px; }"
            "QScrollBar::handle:vertical { background: %3; border-radius: 4px; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(colors::css(colors::withAlpha(colors::amber, 90)),
                 colors::css(colors::withAlpha(colors::amber, 80)),
                 colors::css(colors::withAlpha(colors::amber, 150))));
    // On the list the filter handles keys; on the board and the graph it holds back the first
    // paints.
    _list->installEventFilter(this);
    _board->installEventFilter(this);
    _graph->installEventFilter(this);
    middle->addWidget(_list, 2);
    column->addLayout(middle, 1);
    _summary = textLabel(QString(), withOpacity(Qt::white, 0.85), 12, QFont::Normal, true);
    _summary->setObjectName("reviewSummary");
    column->addWidget(_summary);
    contentLayout()->addWidget(body, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    _replayButton = panelButton(QStringLiteral("Replay"), false, "reviewReplay");
    _replayButton->setToolTip(QStringLiteral("Replay the selected move's sowing (Enter)"));
    _playFromHereButton = panelButton(QStringLiteral("Play from here"), true, "reviewPlayFromHere");
    _playFromHereButton->setToolTip(
        QStringLiteral("Take the match back to this position and play on (later moves can be replayed)"));
    footer->addWidget(_replayButton);
    footer->addWidget(_playFromHereButton);
    footerLayout()->addLayout(footer);

    connect(_closeButton, &TapTarget::tapped, this, &ModalOverlay::dismiss);
    connect(_replayButton, &TapTarget::tapped, this, &ReviewPanel::replay);
    connect(_playFromHereButton, &TapTarget::tapped, this, &ReviewPanel::playFromHere);
    // selectLine moves the list's row itself, which comes back here as a signal. By then _selected
    // already equals the row, so the comparison ends the loop. A row of -1 means that the list has
    // no current item.
    connect(_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) != _selected)
            selectLine(static_cast<std::size_t>(row));
    });
    connect(_graph, &AdvantageGraph::positionPicked, this,
            [this](std::size_t position) { selectLine(_review.lineForPosition(position)); });

    // One item per line in the same order, so a row number is also a line index. The row handler,
    // selectLine and _refreshLine all depend on that.
    for (const ReviewLine& line : _review.lines()) {
        auto* item = new QListWidgetItem(line.text, _list);
        item->setData(Qt::AccessibleTextRole, line.text);
    }
    if (_review.lines().empty()) {
        // This row stands for no line, so it can be neither selected nor focused, and code that
        // reads a line checks lines().empty() first.
        auto* item = new QListWidgetItem(QStringLiteral("No moves yet"), _list);
        item->setFlags(Qt::NoItemFlags);
    }
    // Comes last because it sets fonts and sizes on the widgets made above, replacing the ones
    // given there, and fills in the first texts.
    _applyCompact();
}

// Puts the whole panel into its small or full form, measured by the height of the parent and not
// by the card's own.
void ReviewPanel::_applyCompact()
{
    const QWidget* window = parentWidget() ? parentWidget() : this;
    _compact = window->height() < ScreenLayout::kCompactBelowHeight;
    const bool c = _compact;
    _title->setFont(orvantiFont(c ? 14 : 18, QFont::Bold));
    _graph->setFixedHeight(c ? 58 : 120);
    _legend->setFont(orvantiFont(c ? 9 : 11));
    _legend->setVisible(window->width() >= 560);
    _verdict->setFont(orvantiFont(c ? 10.5 : 13, QFont::DemiBold));
    _summary->setFont(orvantiFont(c ? 9.5 : 12));
    _list->setFont(orvantiFont(c ? 10 : 12.5));
    _progress->setPreferredSize(QSize(c ? 190 : 320, c ? 18 : 24));
    // The look of Close depends on the compact form alone. The other two buttons also depend on
    // the selection, so _refreshDetails styles them.
    styleButton(_closeButton, QStringLiteral("Close"), false, c, true);
    _refreshDetails();
    _refreshGraph();
}

void ReviewPanel::resizeEvent(QResizeEvent* event)
{
    ModalOverlay::resizeEvent(event);
    // Fonts and heights change when the window crosses the compact limit; a resize that stays on
    // one side of it keeps them.
    if (_graph) {
        const QWidget* window = parentWidget() ? parentWidget() : this;
        if ((window->height() < ScreenLayout::kCompactBelowHeight) != _compact)
            _applyCompact();
    }
}

void ReviewPanel::selectLine(std::size_t line)
{
    if (_review.lines().empty()) {
        // Nothing to select: the board shows where the match starts.
        _showSelectedPosition();
        return;
    }
    // A line past the end selects the last one: 99 in a list of 40 becomes 39.
    line = std::min(line, _review.lines().size() - 1);
    // Has to come before _selected changes: the steps of a running replay belong to the old line,
    // and its next step would look up the new one.
    _stopReplay();
    // Set before the list's row, so that the row's signal finds nothing left to do.
    _selected = line;
    if (_list->currentRow() != static_cast<int>(line))
        _list->setCurrentRow(static_cast<int>(line));
    _showSelectedPosition();
    _refreshGraph();
    _refreshDetails();
}

// Shows the position a move was played from, with its path drawn on top, and so also puts the
// board back after a replay. Position 0 is used when there is no line, so the review must hold a
// position even for an empty match.
void ReviewPanel::_showSelectedPosition()
{
    const bool any = !_review.lines().empty() && _controller;
    const ReviewLine* line = any ? &_review.lines()[_selected] : nullptr;
    const BoardState& position = _review.positions()[line ? line->position : 0];
    // Theme and pit numbers come from the game while its controller lives; after that the board
    // falls back to a default theme without numbers.
    BoardPainterInputs in = _controller
                                ? restingInputs(position, _controller->theme(), _controller->showPitNumbers())
                                : restingInputs(position, BoardThemeData{}, false);
    std::optional<SowingPath> path;
    if (line && line->kind == ReviewLine::Kind::move && line->pit)
        path = SowingPath::of(position, *line->pit);
    _board->show(in, std::move(path));
}

void ReviewPanel::_onAnalysed(std::size_t position, PositionAnalysis analysis)
{
    // Stored twice: in the review for this panel, and in the shared memory for the next one.
    _review.setAnalysis(position, analysis);
    if (position < _memory->analyses.size())
        _memory->analyses[position] = analysis;
    // A move is judged from the positions before and after it, so a result for position 7 can
    // settle the moves with entries 6 and 7. A line may be noted twice within one batch, which
    // merely refreshes it twice.
    for (std::size_t i = 0; i < _review.lines().size(); ++i) {
        const ReviewLine& line = _review.lines()[i];
        if (line.kind == ReviewLine::Kind::move && (line.entry == position || line.entry + 1 == position))
            _dirtyLines.push_back(i);
    }
    const std::size_t done = _review.analysedCount(), total = _review.positions().size();
    // The panel shows the results a few times a second, not one frame each: a result comes every
    // ~150 ms, and each shown batch repaints the graph, the lines and the figures. The last result
    // is shown at once. No timer: a batch goes out with the result that finds it due.
    const auto now = std::chrono::steady_clock::now();
    // With kShowEveryMs at 300 and a batch shown at 0 ms, a result at 150 ms waits and one at 310
    // ms brings out both.
    if (done >= total || now - _lastShown >= std::chrono::milliseconds(kShowEveryMs))
        _showResults(now);
    // Sent for each result, also for one whose repaint is still waiting.
    emit analysisProgressed(done, total);
}

void ReviewPanel::_showResults(std::chrono::steady_clock::time_point now)
{
    _lastShown = now;
    for (std::size_t i : _dirtyLines)
        _refreshLine(i);
    _dirtyLines.clear();
    _refreshGraph();
    _refreshDetails();
}

void ReviewPanel::_refreshLine(std::size_t i)
{
    QListWidgetItem* item = _list->item(static_cast<int>(i));
    if (!item)
        return;
    const ReviewLine& line = _review.lines()[i];
    // Starts again from the line's own text, so a second refresh does not append the judgement
    // twice.
    QString text = line.text;
    QColor color = withOpacity(Qt::white, line.kind == ReviewLine::Kind::move ? 0.92 : 0.6);
    if (line.kind == ReviewLine::Kind::move) {
        if (const auto v = _review.verdict(line.entry)) {
            text += QStringLiteral(" · ") + label(v->judgement);
            color = judgementColor(v->judgement);
        }
    } else {
        color = colors::paleGold;
    }
    item->setText(text);
    item->setForeground(color);
    // Replaces the plain text set in _build, so that the judgement is also spoken.
    item->setData(Qt::AccessibleTextRole, _review.spokenLine(i));
    item->setToolTip(_review.spokenLine(i));
}

void ReviewPanel::_refreshGraph()
{
    AdvantageGraphInputs in;
    in.standings = _review.standings();
    // An open position gets an empty entry instead of being left out, which keeps the index in
    // `evaluation` equal to the position.
    for (std::size_t i = 0; i < _review.positions().size(); ++i) {
        const auto& a = _review.analysis(i);
        in.evaluation.push_back(a ? std::optional<int>(a->score) : std::nullopt);
    }
    in.roundStarts = _review.roundStarts();
    if (!_review.lines().empty())
        in.selected = _review.lines()[_selected].position;
    in.compact = _compact;
    _graph->setInputs(std::move(in));
}

void ReviewPanel::_refreshDetails()
{
    const std::size_t total = _review.positions().size();
    const std::size_t done = _review.analysedCount();
    const bool complete = _review.entries().empty() || done >= total;
    const QString progressText =
        complete ? QStringLiteral("Master's analysis complete")
                 : QStringLiteral("Master analysing %1 of %2 positions").arg(done).arg(total);
    const double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const bool c = _compact;
    _progress->setSpokenName(progressText);
    _progress->setToolTip(progressText);
    // The function keeps its own copies of the text and the fraction, so the bar changes when a
    // new one is set here.
    _progress->setPaint([progressText, fraction, c](QPainter& p, const QRectF& r, bool, bool) {
        drawPill(p, r, r.height() / 2, withOpacity(Qt::black, 0.35), withOpacity(colors::amber, 0.5), 1);
        QRectF fill = r.adjusted(2, 2, -2, -2);
        // The fill covers the inside of a 2 pixel margin: at 12 of 48 positions a bar 320 wide has
        // 316 inside and fills 79 of them.
        fill.setWidth(fill.width() * fraction);
        if (fill.width() > 1)
            drawPill(p, fill, fill.height() / 2, withOpacity(colors::amber, 0.55), Qt::transparent, 0);
        const TextStyle style = textStyle(Qt::white, c ? 9.5 : 11.5, QFont::DemiBold);
        Canvas(p).drawTextCentered(
            elided(progressText, orvantiFont(style.size, style.weight), r.width() - 12), r.center(), style);
    });
    _progress->update();

    QString verdict;
    QColor verdictColor = colors::paleGold;
    if (!_review.lines().empty()) {
        const ReviewLine& line = _review.lines()[_selected];
        if (line.kind == ReviewLine::Kind::move) {
            const auto v = _review.verdict(line.entry);
            verdict = v ? v->text : QStringLiteral("Master is still looking at this move…");
            verdictColor = v ? judgementColor(v->judgement) : withOpacity(Qt::white, 0.6);
        } else {
            verdict = line.text;
        }
    }
    // A style sheet set again restyles and repaints the label: only a new colour is set.
    if (verdictColor != _verdictColor) {
        // _verdictColor starts as an invalid colour, so the first call does set the style sheet.
        _verdictColor = verdictColor;
        _verdict->setStyleSheet(colorStyle(verdictColor));
    }
    _verdict->setText(verdict);
    // Setting the name notifies screen readers even if the text is the same, and this runs with
    // each batch of results.
    if (_verdict->accessibleName() != verdict)
        _verdict->setAccessibleName(verdict);
    // The compact form has no height to spare for two rows, so both summaries stand side by side.
    const QString separator = c ? QStringLiteral("   ") : QStringLiteral("\n");
    _summary->setText(_review.summaryText(PlayerIndex::player1) + separator +
                      _review.summaryText(PlayerIndex::player2));

    const bool isMove = !_review.lines().empty() && _review.lines()[_selected].kind == ReviewLine::Kind::move;
    // _buttons is empty until the first call, so the buttons get their first look here. Later
    // batches of results leave them alone unless one of the three values changes.
    const Buttons buttons{c, isMove, canPlayFromHere()};
    if (_buttons != buttons) {
        _buttons = buttons;
        styleButton(_replayButton, QStringLiteral("Replay"), false, c, buttons.replay);
        styleButton(_playFromHereButton, QStringLiteral("Play from here"), true, c, buttons.playFromHere);
    }
}

QString ReviewPanel::_describePosition(std::size_t position) const
{
    if (position >= _review.positions().size())
        return {};
    const int held = _review.standings()[position];
    QString text;
    // A position below entries().size() has a move played from it and is described by that line;
    // the one after the last move has none.
    if (position < _review.entries().size())
        text = _review.spokenLine(_review.lineForPosition(position)) + QLatin1Char('\n');
    else
        text = QStringLiteral("End of the match so far\n");
    // Negative numbers bring their own sign, so just the plus is added: 3 reads "+3", -2 reads
    // "-2" and 0 stays bare.
    text += QStringLiteral("Held: %1%2").arg(held > 0 ? QStringLiteral("+") : QString()).arg(held);
    if (const auto& a = _review.analysis(position))
        text += QStringLiteral(" · Master: %1%2")
                    .arg(a->score > 0 ? QStringLiteral("+") : QString())
                    .arg(a->score / 100.0, 0, 'f', 1);
    return text;
}

const ReviewAnalyser& ReviewPanel::analyser() const
{
    return *_analyser;
}

bool ReviewPanel::isAnalysing() const
{
    return _analyser && _analyser->isRunning();
}

// Checks the selection against the match as it stands now, since the controller's history may no
// longer be the one this review was built from.
bool ReviewPanel::canPlayFromHere() const
{
    if (!_controller || _review.lines().empty())
        return false;
    const std::size_t position = _review.lines()[_selected].position;
    const auto& history = _controller->history();
    // At the end of the history there is nothing to take back. That is accepted when the review
    // ends there too, when no move has been played, or when the last move led to this very
    // position.
    if (position == history.size())
        return position + 1 == _review.positions().size() || history.empty() ||
               history.back().after == _review.positions()[position];
    // Position p is the one before move p, so position 5 is compared with `before` of history[5],
    // the sixth move. canTakeBackTo is asked first, ahead of the indexing.
    return _controller->canTakeBackTo(position) && history[position].before == _review.positions()[position];
}

// Tests again instead of relying on the button's state, which dates from the last refresh of the
// details.
void ReviewPanel::playFromHere()
{
    if (!canPlayFromHere())
        return;
    const std::size_t position = _review.lines()[_selected].position;
    // When the selected position is where the match stands, closing the panel is all that is
    // needed.
    if (position < _controller->history().size())
        _controller->takeBackTo(position);
    dismiss();
}

// A replay counts as running while a next step is scheduled; after its last step there is no
// timer.
bool ReviewPanel::isReplaying() const
{
    return _replayTimer != nullptr;
}

void ReviewPanel::replay()
{
    if (_review.lines().empty() || !_controller)
        return;
    const ReviewLine& line = _review.lines()[_selected];
    if (line.kind != ReviewLine::Kind::move || !line.pit)
        return;
    // Replaying during a replay starts the move again from its first step.
    _stopReplay();
    const BoardState& before = _review.positions()[line.position];
    // The engine throws for a move it will not play; the board then stays as it is and no timer is
    // started.
    try {
        _replaySteps = GameEngine::executeMove(before, *line.pit).steps;
    } catch (const std::exception&) {
        return;
    }
    _replayIndex = 0;
    // The steps are applied to these working counts, starting from the board before the move,
    // while the review's positions stay untouched.
    _replayPits = before.pits();
    _replayStores = before.stores();
    _replayStep();
}

// Relies on the handle giving up its pending call when it is destroyed. The board keeps the last
// step shown until something draws it anew, as selectLine does.
void ReviewPanel::_stopReplay()
{
    _replayTimer.reset();
}

void ReviewPanel::_replayStep()
{
    // Cleared on entry, so that isReplaying turns false if this step schedules no other.
    _replayTimer.reset();
    if (!_controller || _replayIndex >= _replaySteps.size())
        return;
    const ReviewLine& line = _review.lines()[_selected];
    const BoardState& before = _review.positions()[line.position];
    const MoveStep step = _replaySteps[_replayIndex++];
    // Starts from what the board shows now, which keeps the theme and the pit numbers; the marks
    // of the step before are cleared so they do not pile up.
    BoardPainterInputs in = _board->inputs();
    in.highlightPit.reset();
    in.captureTargetPit.reset();
    in.isPasuClaimActive = false;
    in.currentStepType = step.type;
    const int pit = step.pit.value_or(0);
    const int mover = storeIndex(before.currentPlayer());
    bool last = false;
    switch (step.type) {
    case StepType::pickup:
    case StepType::chainScoop:
        // The seeds are now in the hand, which is not counted anywhere: a pit of 5 goes to 0 and
        // comes back as five drops of 1 each.
        _replayPits[pit] = 0;
        in.highlightPit = pit;
        break;
    case StepType::drop:
        ++_replayPits[pit];
        in.highlightPit = pit;
        break;
    case StepType::pasuClaimed:
        _replayPits[pit] = 0;
        // Credited to the player named in the step, who need not be the one moving; the mover is
        // the fallback.
        _replayStores[storeIndex(step.player.value_or(before.currentPlayer()))] += kPasuSize;
        in.highlightPit = pit;
        in.isPasuClaimActive = true;
        break;
    case StepType::capture:
        // The target pit is emptied and its count goes to the mover's store, while the highlight
        // stays on the pit the capture was made from.
        _replayPits[step.targetPit.value_or(0)] = 0;
        _replayStores[mover] += step.count.value_or(0);
        in.highlightPit = pit;
        in.captureTargetPit = step.targetPit;
        break;
    case StepType::emptyTurnEnd:
        in.highlightPit = pit;
        break;
    // Either of these ends the replay, and any steps after it are not shown.
    case StepType::turnSwitched:
    case StepType::roundEnded:
        last = true;
        break;
    }
    if (last) {
        // The move's result as the match went on: the next position (refilled after a round end).
        const BoardState& after = _review.positions()[line.position + 1];
        _replayPits = after.pits();
        _replayStores = after.stores();
        in.rubbishPits = after.rubbishPits();
        in.currentStepType.reset();
    }
    in.pitCounts = _replayPits;
    in.storeCounts = _replayStores;
    _board->show(in, _board->path());
    // The delay is asked for at each step, so a changed sowing pace takes effect from the next
    // one.
    if (!last && _replayIndex < _replaySteps.size())
        _replayTimer = _scheduler->singleShot(_controller->seedDropDelayMs(), [this] { _replayStep(); });
}

bool ReviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (_partsHeld && event->type() == QEvent::Paint && (watched == _board || watched == _graph)) {
        // Posted from the opening frame's paint, so it runs in a later turn of the event loop,
        // once that frame is out.
        if (!_partsDue) {
            _partsDue = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    _partsHeld = false;
                    _board->update();
                    _graph->update();
                },
                Qt::QueuedConnection);
        }
        // Swallows the paint, so neither widget draws until the posted call has run.
        return true;
    }
    if (watched == _list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const std::size_t n = _review.lines().size();
            if (n > 0)
                selectLine(key == Qt::Key_Left ? (_selected == 0 ? 0 : _selected - 1)
                                               : std::min(n - 1, _selected + 1));
            // Taken even when there are no lines, so the list does not act on the key itself.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            replay();
            return true;
        }
    }
    return ModalOverlay::eventFilter(watched, event);
}

} // namespace orvanti
