// Developer gallery of the real game screen. Renders GameScreen offscreen on fake time, drives its
// controller to named moments and writes one PNG per moment, so a person can review the whole
// screen (layout, bars, board, overlays, dialogs) without playing.
//
//   gallery OUTDIR                 writes OUTDIR/<state>.png for every named state
//   gallery OUTDIR NAME...         only the states whose names start with one of the NAMEs
//   gallery --pit-centres WxH      prints "pit x y" (window-relative pit centres) for a window size
//   gallery --list                 prints the state names
#include "app/orvanti_app.h"
#include "engine/game_engine.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/modal_overlay.h"
#include "ui/models/lesson.h"
#include "ui/models/sowing_pace.h"
#include "ui/screens/game_screen.h"

#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/lesson_coach.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_panel.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/review_panel.h"
#include "ui/screens/top_bar.h"
#include "ui/widgets/dance_studio_dialog/dance_studio_dialog.h"
#include "ui/widgets/settings_dialog/settings_dialog.h"
#include "ui/widgets/tutorial_dialog/tutorial_dialog.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

using namespace orvanti;
using orvanti::kit::ModalOverlay;

namespace {

// Besides being the usual size, this one is compared against when names are made: the review and
// card shots leave off their size suffix for it.
constexpr QSize kDefaultWindow(1280, 720);
constexpr QSize kCompactWindow(900, 480);
constexpr QSize kSmallestWindow(640, 360);

// One game screen on fake time. The frame clock is declared first so it outlives the screen's
// animation drivers.
struct Rig
{
    FakeFrameClock clock;
    // Shared, because the screen and the process-wide default are given this same scheduler.
    // Stepping it here is what moves the game's timed steps on.
    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    std::unique_ptr<GameScreen> screen;

    // The fakes become the defaults before the screen is built, so that code asking for the
    // default clock or scheduler during construction gets these and not real time. The final
    // settle gives the shown window its first layout and frame.
    explicit Rig(QSize size = kDefaultWindow)
    {
        FrameClock::setDefaultClock(&clock);
        Scheduler::setDefaultScheduler(scheduler);
        screen = std::make_unique<GameScreen>(scheduler, &clock);
        screen->setWindowTitle(OrvantiApp::kTitle);
        screen->resize(size);
        screen->show();
        settle();
    }
    // The screen goes first, while its clock and scheduler are still in place; then the defaults
    // are cleared so that none points at a destroyed member. The defaults belong to the whole
    // process, so two rigs must not be alive at once; the scenes here build one after another.
    ~Rig()
    {
        screen.reset();
        Scheduler::setDefaultScheduler(nullptr);
        FrameClock::setDefaultClock(nullptr);
    }

    GameController& c() { return screen->controller(); }

    // Lets posted events (deferred deletions, layout requests) run and delivers one frame.
    void settle()
    {
        // Handling one event can post another, such as a layout request, so the queue is pumped
        // several times before the frame and once more after it for whatever the frame posted. The
        // scheduler is not stepped here.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        clock.tick(16);
        QCoreApplication::processEvents();
    }

    // Frames for `ms` of display time (animations on the fake clock move on).
    void frames(double ms)
    {
        // The settle that follows adds a frame of its own, and save() settles again, so
        // frames(300) and then save() ask the clock for 300 + 16 + 16 = 332 ms in total.
        clock.advance(ms, 16);
        settle();
    }

    // Advances fake time one deadline at a time until `done` holds; false if time runs dry first.
    bool stepUntil(const std::function<bool()>& done, int maxSteps = 20000)
    {
        // The condition is tested before each step, so one that already holds costs no fake time,
        // and going deadline by deadline keeps a short-lived state from being jumped over. The
        // step limit ends the wait when timers keep starting new timers. Nothing is settled in
        // here; callers do that before they grab a picture.
        for (int i = 0; i < maxSteps; ++i) {
            if (done())
                return true;
            if (!scheduler->step())
                return done();
        }
        return done();
    }

    void tap(int pit)
    {
        // Goes straight to the controller instead of sending a mouse event, so no pit coordinates
        // are needed and a tap works the same in each window size.
        c().onPitTapped(pit);
        settle();
    }
};

// A match position with player 1 to move and the pit whose move shows what was searched for.
struct Found
{
    BoardState state;
    int pit = 0;
};

// Breadth-first over real play from the start until a position of player 1 has a move whose
// steps satisfy `want`. Only a few plies deep: every kind of step appears early.
std::optional<Found> findMove(const std::function<bool(const MoveResult&)>& want, int maxStates = 4000)
{
    // Positions leave the queue in order of depth, so the first hit is among those with the fewest
    // plies. Moves of both sides are expanded, but want is asked about player 1's moves alone.
    // Boards reached twice are not filtered: each copy is expanded and counts towards maxStates,
    // as do finished matches.
    std::deque<BoardState> queue{BoardState::initial()};
    int seen = 0;
    while (!queue.empty() && seen < maxStates) {
        const BoardState s = queue.front();
        queue.pop_front();
        ++seen;
        if (s.isGameOver())
            continue;
        for (int pit : s.getLegalMoves()) {
            MoveResult r;
            try {
                // A pit whose move throws is passed over, neither offered to want nor expanded,
                // while the other pits of the same position still get their turn.
                r = GameEngine::executeMove(s, pit);
            } catch (const std::exception&) {
                continue;
            }
            if (s.currentPlayer() == PlayerIndex::player1 && want(r))
                return Found{s, pit};
            queue.push_back(r.newState);
        }
    }
    return std::nullopt;
}

bool hasStep(const MoveResult& r, StepType type, std::optional<PlayerIndex> player = std::nullopt)
{
    // Without a player any step of the type will do. With one, the step must carry that player
    // too, which is how the scenes tell player 1's own Pasu claim from the computer's.
    for (const MoveStep& s : r.steps) {
        if (s.type == type && (!player || s.player == player))
            return true;
    }
    return false;
}

BoardState position(const BoardState::Pits& pits, BoardState::Stores stores, std::set<int> rubbish = {},
                    int round = 1, PlayerIndex toMove = PlayerIndex::player1)
{
    // Uses the default configuration and marks the match as still running. The scenes pass boards
    // of different totals: card_round's holds 1 + 40 + 29 = 70 seeds, dialog_close_round's only 13
    // + 32 = 45.
    return BoardState(pits, stores, toMove, std::move(rubbish), GameConfig{}, round, false, std::nullopt);
}

QString enumName(const QString& printed)
{
    // Drops everything up to the first dot, so "A.b" becomes "b". Without a dot indexOf gives -1,
    // mid starts at 0 and the whole text is kept.
    return printed.mid(printed.indexOf('.') + 1);
}

// Runs the chosen scenes one by one and names their output. A scene receives the gallery, builds
// its own Rig and ends with save() or fail(); both read the name that run() stored in _current, so
// a scene need not know what it is called.
class Gallery
{
  public:
    Gallery(QString dir, QStringList only) : _dir(std::move(dir)), _only(std::move(only)) {}

    // make returns true when its picture was written. False means that the state was not reached
    // or the file could not be saved, and run() counts either as a failure.
    struct Shot
    {
        QString name;
        std::function<bool(Gallery&)> make;
    };

    // A failed scene does not stop the ones after it; the returned count decides the exit code in
    // main(). When no name fits the given prefixes nothing runs and the count is 0.
    int run(const std::vector<Shot>& shots)
    {
        int failed = 0;
        for (const Shot& shot : shots) {
            if (!wanted(shot.name))
                continue;
            // Must be set before make is called, since save() and fail() take the file name and
            // the message prefix from it.
            _current = shot.name;
            if (!shot.make(*this)) {
                std::fprintf(stderr, "FAILED %s\n", qPrintable(shot.name));
                ++failed;
            }
        }
        return failed;
    }

    // Grabs the window of `rig` into <dir>/<current name>[suffix].png.
    bool save(Rig& rig, const QString& suffix = {})
    {
        // Settles once more so that changes made just before the call are laid out and drawn
        // before the grab.
        rig.settle();
        const QImage image = rig.screen->grab().toImage();
        // The three texts are put in by one arg call, so a percent sign followed by a digit in the
        // directory name is not taken for a placeholder, as it could be with chained calls.
        const QString path = QStringLiteral("%1/%2%3.png").arg(_dir, _current, suffix);
        const bool ok = image.save(path);
        std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
        return ok;
    }

    // Reports a state that could not be reached instead of writing a misleading picture.
    bool fail(const char* why)
    {
        // Returns false so that a scene can report and leave in one statement. run() then adds its
        // own FAILED line, which makes two lines on stderr for a state that was not reached.
        std::fprintf(stderr, "%s: %s\n", qPrintable(_current), why);
        return false;
    }

  private:
    bool wanted(const QString& name) const
    {
        // No prefixes means every scene. A prefix can pick several: "review" selects review and
        // review_small, and "dialog_settings" also brings the compact, middle and bottom pictures.
        // Upper and lower case count as different.
        if (_only.isEmpty())
            return true;
        for (const QString& prefix : _only) {
            if (name.startsWith(prefix))
                return true;
        }
        return false;
    }

    QString _dir;
    QStringList _only;
    QString _current;
};

// ---- States -------------------------------------------------------------------------------------

// Plays the found move automatically until `reached` holds, then lets the spin run `spinMs`.
bool autoMoveUntil(Gallery& g, const std::function<bool(const MoveResult&)>& want,
                   const std::function<bool(GameController&)>& reached, double spinMs,
                   QSize size = kDefaultWindow, const std::function<void(GameController&)>& setup = {})
{
    // want looks at the whole move as the engine worked it out, reached at the controller during
    // playback. The first picks a move that contains the wanted kind of step, the second stops the
    // playback on it. The search comes before the Rig, so a failed search opens no window.
    const auto found = findMove(want);
    if (!found)
        return g.fail("no position found");
    Rig rig(size);
    if (setup)
        setup(rig.c());
    rig.c().loadStateForTesting(found->state);
    rig.settle();
    rig.tap(found->pit);
    if (!rig.stepUntil([&] { return reached(rig.c()); }))
        return g.fail("state not reached");
    // Moves the frame clock and leaves the scheduler alone, so the playback rests on the step just
    // reached while its animation runs on for the picture.
    rig.frames(spinMs);
    return g.save(rig);
}

// Manual mode: plays the found move, answering every earlier prompt, until `action` is pending.
bool manualPrompt(Gallery& g, ManualStepAction action, const std::function<bool(const MoveResult&)>& want,
                  double framesMs)
{
    const auto found = findMove(want);
    if (!found)
        return g.fail("no position found");
    Rig rig;
    GameController& c = rig.c();
    c.loadStateForTesting(found->state);
    c.setManualMode(true);
    // The tap starts the move; from here it goes on through answered prompts and scheduler steps,
    // taken in turn by the loop below.
    rig.tap(found->pit);
    // Each pass does one of three things: takes the picture if the wanted prompt is waiting,
    // answers a different prompt, or, with no prompt waiting, runs the next deadline. The wanted
    // prompt is tested first, or it would be answered like the rest and missed. The guard bounds
    // the loop.
    for (int guard = 0; guard < 2000; ++guard) {
        if (c.manualAction() == action && c.hasPendingManualStep()) {
            rig.frames(framesMs);
            return g.save(rig);
        }
        if (c.hasPendingManualStep()) {
            c.proceedManualStep();
            rig.settle();
        } else if (!rig.scheduler->step()) {
            // Neither a prompt nor a deadline is left, so the move cannot go any further and the
            // scene fails below.
            break;
        }
    }
    return g.fail("prompt not reached");
}

// A seeded match against the computer, 30 moves of the player's and the replies, reviewed with
// a small fixed budget (the same picture every run), the move of the most laps selected.
bool reviewShot(Gallery& g, QSize size)
{
    Rig rig(size);
    // A fixed generator seed makes the same draws in each run, so the match only depends on the
    // engine and the computer's replies.
    std::mt19937 rng(4);
    for (int i = 0; i < 30 && !rig.c().boardState().isGameOver(); ++i) {
        const BoardState s = rig.c().boardState();
        std::vector<int> playable;
        // Endless pits are left out, so that the tapped move is one whose playback comes to an end
        // and runUntilIdle below can return.
        for (int pit : s.getLegalMoves())
            if (!GameEngine::isEndlessMove(s, pit))
                playable.push_back(pit);
        if (playable.empty())
            break;
        rig.c().onPitTapped(playable[rng() % playable.size()]);
        // Plays the tapped move and what follows from it, the computer's reply included, until
        // nothing is scheduled; the next pass then reads the board as it stands after both.
        rig.scheduler->runUntilIdle();
    }
    rig.settle();
    auto* panel =
        ReviewPanel::open(rig.screen.get(), rig.c(), rig.scheduler, nullptr, SearchBudget::nodes(20000));
    QEventLoop loop;
    // The analysis needs a real event loop to report back, as fake time does not drive it. The
    // loop is entered only while the analysis is still running: had it finished already, no
    // further signal would come and exec() would not return.
    QObject::connect(panel, &ReviewPanel::analysisFinished, &loop, &QEventLoop::quit);
    if (panel->isAnalysing())
        loop.exec();
    std::size_t longest = 0;
    for (std::size_t i = 0; i < panel->review().lines().size(); ++i) {
        const auto& line = panel->review().lines()[i];
        const auto& best = panel->review().lines()[longest];
        // Laps decide and captured seeds break ties, as long as fewer than 100 are captured: 3
        // laps with 5 seeds score 305 and beat 2 laps with 60 seeds at 260. With equal scores the
        // earlier line stays selected, because the comparison is strict.
        if (line.laps * 100 + line.captured > best.laps * 100 + best.captured)
            longest = i;
    }
    panel->selectLine(longest);
    return g.save(rig);
}

bool startLook(Gallery& g, ThemeVariant variant, TokenStyle style)
{
    Rig rig;
    rig.c().setTheme(variant, style);
    return g.save(rig);
}

// Weighs the board from the computer's side: its store and pits count for it, player 1's against
// it. Both limits are inclusive, so a lead of 4 is relaxed, 3 is still balanced and -4 is nervous.
// This is the search's own estimate; mascot() compares the controller's answer before it saves.
AiAttitudeState attitudeOf(const BoardState& s)
{
    int lead = s.stores()[1] - s.stores()[0];
    for (int pit = 0; pit < kPits; ++pit)
        lead += ownerOf(pit) == PlayerIndex::player1 ? -s.pits()[pit] : s.pits()[pit];
    if (lead >= 4)
        return AiAttitudeState::beachRelaxed;
    if (lead <= -4)
        return AiAttitudeState::nervousFocus;
    return AiAttitudeState::casualBalanced;
}

// A mid-match position and a move of player 1 after which the computer, with the wanted attitude,
// is to move in the same round.
std::optional<Found> attitudeMove(AiAttitudeState attitude)
{
    // The stores do most of the work: 4 against 24 starts the computer's lead at 20, 24 against 4
    // at -20 and 14 against 14 at 0. The pits of the patterns then shift that value a little.
    const BoardState::Stores stores = attitude == AiAttitudeState::beachRelaxed ? BoardState::Stores{4, 24}
                                      : attitude == AiAttitudeState::nervousFocus
                                          ? BoardState::Stores{24, 4}
                                          : BoardState::Stores{14, 14};
    const BoardState::Pits patterns[] = {{1, 3, 2, 4, 1, 2, 3, 2, 3, 1, 2, 4, 3, 1},
                                         {2, 1, 1, 3, 2, 4, 1, 3, 2, 2, 1, 3, 4, 2},
                                         {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
                                         {1, 1, 2, 2, 3, 3, 1, 2, 2, 3, 3, 1, 1, 2}};
    for (const auto& pits : patterns) {
        const BoardState s = position(pits, stores, {}, 2);
        for (int pit : s.getLegalMoves()) {
            const MoveResult r = GameEngine::executeMove(s, pit);
            // The attitude must fit both before and after the move, because one result serves two
            // pictures: the resting one shows s itself, the active one the board after the move.
            // The round has to go on with player 2 to move, or the computer would have no turn to
            // think about.
            if (!r.roundEnded && !r.newState.isGameOver() &&
                r.newState.currentPlayer() == PlayerIndex::player2 && attitudeOf(r.newState) == attitude &&
                attitudeOf(s) == attitude)
                return Found{s, pit};
        }
    }
    return std::nullopt;
}

bool mascot(Gallery& g, AiAttitudeState attitude, bool active, QSize size)
{
    const auto found = attitudeMove(attitude);
    if (!found)
        return g.fail("no position found");
    Rig rig(size);
    GameController& c = rig.c();
    c.loadStateForTesting(found->state);
    rig.settle();
    // The resting picture needs no move, since the loaded board already has player 1 to move and
    // the wanted attitude.
    if (active) {
        // Player 1 plays; the computer's turn starts when the move has been played back.
        rig.tap(found->pit);
        if (!rig.stepUntil([&] { return c.isAiThinking(); })) {
            std::fprintf(stderr, "  status: %s; %s\n", qPrintable(c.statusMessage()),
                         c.boardState().toString().c_str());
            return g.fail("computer's turn did not start");
        }
        // The scheduler is not stepped any more, so the computer's thinking stays open while the
        // mascot's animation runs.
        rig.frames(700);
    }
    // The last check for resting and active pictures alike: if the controller judges the board
    // differently from attitudeOf(), the scene fails instead of saving the wrong mood under this
    // name.
    if (c.aiAttitudeState() != attitude)
        return g.fail("attitude differs from the wanted one");
    return g.save(rig);
}

// The computer's own move on a drawn board, stopped where `reached` holds during its playback.
// Tries positions after each first move of player 1 (breadth first) until one gets there.
bool computerMove(Gallery& g, const std::function<bool(GameController&)>& reached, double spinMs,
                  QSize size = kDefaultWindow)
{
    // Which move the computer answers with is not known beforehand, so each candidate is really
    // played in a screen of its own and watched. That is slow compared with findMove(), hence the
    // low limit on attempts.
    std::deque<BoardState> queue{BoardState::initial()};
    int tried = 0;
    // tried counts moves played in a rig, not positions taken from the queue. It is tested once
    // per position, so the last position may carry the count beyond 40.
    while (!queue.empty() && tried < 40) {
        const BoardState s = queue.front();
        queue.pop_front();
        if (s.isGameOver() || s.currentPlayer() != PlayerIndex::player1)
            continue;
        for (int pit : s.getLegalMoves()) {
            MoveResult r;
            try {
                r = GameEngine::executeMove(s, pit);
            } catch (const std::exception&) {
                continue;
            }
            // Moves that end the round or leave the turn with someone other than player 2 give no
            // computer reply to watch. Skipped here, they are not expanded either.
            if (r.roundEnded || r.newState.currentPlayer() != PlayerIndex::player2)
                continue;
            ++tried;
            Rig rig(size);
            GameController& c = rig.c();
            c.setTheme(ThemeVariant::teakwood, TokenStyle::choli);
            c.loadStateForTesting(s);
            rig.tap(pit);
            // True during the playback of the computer's move alone: the turn test rules out
            // player 1's playback and the last test rules out the time spent thinking.
            auto computerPlaying = [&] {
                return c.isAnimating() && c.boardState().currentPlayer() == PlayerIndex::player2 &&
                       !c.isAiThinking();
            };
            bool computerStarted = false;
            const bool got = rig.stepUntil([&] {
                // Remembers that the computer's playback has begun. Before that, a moment without
                // animation means its turn is still to come; afterwards it means its move is over,
                // and the wait can stop.
                computerStarted = computerStarted || computerPlaying();
                if (computerStarted && !c.isAnimating())
                    return true; // its move ended without the wanted moment
                return computerPlaying() && reached(c);
            });
            // stepUntil also gives true when the move ended without the wanted moment, so the
            // moment itself is tested again before the picture is taken.
            if (got && computerPlaying() && reached(c)) {
                rig.frames(spinMs);
                return g.save(rig);
            }
            // For the next positions every legal reply of player 2 is worked out by the engine,
            // not just the one the computer chose above. The queue thus moves on two plies at a
            // time, and boards where player 1 is not to move are dropped when they are taken out.
            for (int p2 : r.newState.getLegalMoves()) {
                try {
                    queue.push_back(GameEngine::executeMove(r.newState, p2).newState);
                } catch (const std::exception&) {
                }
            }
        }
    }
    return g.fail("no computer move reached the wanted moment");
}

// Collects the scenes without running them; a screen is built only when a scene's make is called,
// so listing the names is cheap. The order here is the order in which they are listed and drawn.
std::vector<Gallery::Shot> shots()
{
    std::vector<Gallery::Shot> list;

    // Start of a match in every skin and seed look.
    for (ThemeVariant v : kThemeVariants) {
        // The lambda copies v and t because it runs long after both loops have ended. The two
        // short names form the file name, start_ followed by variant and style.
        for (TokenStyle t : kTokenStyles) {
            list.push_back({QStringLiteral("start_%1_%2").arg(enumName(toString(v)), enumName(toString(t))),
                            [v, t](Gallery& g) { return startLook(g, v, t); }});
        }
    }

    list.push_back({"start_pass_and_play", [](Gallery& g) {
                        Rig rig;
                        rig.c().setGameMode(GameMode::passAndPlay);
                        return g.save(rig);
                    }});

    // Mid-move: the rainbow wheel on the scooped pit (pickup and chained scoop) and the drop ripple.
    list.push_back({"move_pickup_wheel", [](Gallery& g) {
                        // Any move has a pickup, so want accepts everything and the search returns
                        // the first legal pit of the opening board.
                        return autoMoveUntil(
                            g, [](const MoveResult&) { return true; },
                            [](GameController& c) { return c.currentStepType() == StepType::pickup; }, 300);
                    }});
    list.push_back({"move_chain_scoop_wheel", [](Gallery& g) {
                        return autoMoveUntil(
                            g, [](const MoveResult& r) { return hasStep(r, StepType::chainScoop); },
                            [](GameController& c) { return c.currentStepType() == StepType::chainScoop; },
                            450);
                    }});
    list.push_back({"move_drop_ripple", [](Gallery& g) {
                        // A move has several drops, and reached on the step type alone would stop
                        // at the first of them. Asking for two seeds in hand pins the picture to
                        // one later drop.
                        return autoMoveUntil(
                            g, [](const MoveResult&) { return true; },
                            [](GameController& c) {
                                return c.currentStepType() == StepType::drop && c.seedsInHand() == 2;
                            },
                            200);
                    }});
    list.push_back({"move_capture", [](Gallery& g) {
                        return autoMoveUntil(
                            g, [](const MoveResult& r) { return hasStep(r, StepType::capture); },
                            [](GameController& c) { return c.currentStepType() == StepType::capture; }, 200);
                    }});
    list.push_back({"move_capture_dance", [](Gallery& g) {
                        return autoMoveUntil(
                            g, [](const MoveResult& r) { return hasStep(r, StepType::capture); },
                            [](GameController& c) { return c.activeCelebration().has_value(); }, 900,
                            kDefaultWindow,
                            [](GameController& c) {
                                // All settings are set in one call, so the last three arguments
                                // hand back the controller's current values and only the first
                                // four are chosen here. It runs as the setup step, before the
                                // board is loaded and the move tapped.
                                c.setCelebrationSettings(true, true, 1, std::nullopt, c.seedDropDelayMs(),
                                                         c.figurineScaleFactor(), c.celebrationSpeed());
                            });
                    }});
    list.push_back({"move_empty_turn_end", [](Gallery& g) {
                        // The step type occurs in some moves only, so it is asked for twice: in
                        // the search, to get a move that has it, and in the playback, to stop
                        // there.
                        return autoMoveUntil(
                            g, [](const MoveResult& r) { return hasStep(r, StepType::emptyTurnEnd); },
                            [](GameController& c) { return c.currentStepType() == StepType::emptyTurnEnd; },
                            200);
                    }});
    list.push_back({"move_pasu", [](Gallery& g) {
                        return autoMoveUntil(
                            g, [](const MoveResult& r) { return hasStep(r, StepType::pasuClaimed); },
                            [](GameController& c) { return c.isPasuClaimActive(); }, 200);
                    }});

    // Full manual mode: each kind of prompt, with the target rings and the bottom bar's pill.
    list.push_back({"manual_drop", [](Gallery& g) {
                        return manualPrompt(
                            g, ManualStepAction::drop, [](const MoveResult&) { return true; }, 300);
                    }});
    list.push_back({"manual_chain_scoop", [](Gallery& g) {
                        return manualPrompt(
                            g, ManualStepAction::chainScoop,
                            [](const MoveResult& r) { return hasStep(r, StepType::chainScoop); }, 300);
                    }});
    list.push_back(
        {"manual_pasu_claim", [](Gallery& g) {
             // The claim has to be player 1's own. One that falls to the computer during the same
             // kind of move is the subject of manual_robot_arm below.
             return manualPrompt(
                 g, ManualStepAction::pasuClaim,
                 [](const MoveResult& r) { return hasStep(r, StepType::pasuClaimed, PlayerIndex::player1); },
                 900);
         }});
    list.push_back({"manual_capture", [](Gallery& g) {
                        return manualPrompt(
                            g, ManualStepAction::capture,
                            [](const MoveResult& r) { return hasStep(r, StepType::capture); }, 900);
                    }});
    // The computer's Pasu during the player's manual move: the robot arm takes it.
    list.push_back({"manual_robot_arm", [](Gallery& g) {
                        // Follows the same pattern as manualPrompt(), but waits for an event
                        // instead of a prompt, so every prompt on the way is answered and none
                        // ends the loop.
                        const auto found = findMove([](const MoveResult& r) {
                            return hasStep(r, StepType::pasuClaimed, PlayerIndex::player2);
                        });
                        if (!found)
                            return g.fail("no position found");
                        Rig rig;
                        GameController& c = rig.c();
                        c.loadStateForTesting(found->state);
                        c.setManualMode(true);
                        rig.tap(found->pit);
                        for (int guard = 0; guard < 2000 && !c.activeRobotArmEvent(); ++guard) {
                            if (c.hasPendingManualStep()) {
                                c.proceedManualStep();
                                rig.settle();
                            } else if (!rig.scheduler->step()) {
                                break;
                            }
                        }
                        // The loop can also end through its guard or because nothing was left to
                        // run, so the event is looked for again.
                        if (!c.activeRobotArmEvent())
                            return g.fail("robot arm not shown");
                        rig.frames(1200);
                        return g.save(rig);
                    }});

    // Rubbish pits of a later round, each blocked with its plain sign.
    list.push_back({"rubbish_pits", [](Gallery& g) {
                        Rig rig;
                        // The rubbish indices 4, 5, 6 and 13 are the four empty pits of the list,
                        // and the other ten hold 5 seeds each. Change the two lists together.
                        rig.c().loadStateForTesting(
                            position({5, 5, 5, 5, 0, 0, 0, 5, 5, 5, 5, 5, 5, 0}, {0, 0}, {4, 5, 6, 13}, 3));
                        return g.save(rig);
                    }});
    list.push_back({"rubbish_pits_compact", [](Gallery& g) {
                        Rig rig(kCompactWindow);
                        rig.c().setTheme(ThemeVariant::teakwood, TokenStyle::pebbles);
                        rig.c().loadStateForTesting(
                            position({5, 5, 5, 5, 0, 0, 0, 5, 5, 5, 5, 5, 5, 0}, {0, 0}, {4, 5, 6, 13}, 3));
                        return g.save(rig);
                    }});

    // The end of a match reached by play: player 1's last move leaves the computer nothing to sow,
    // and its store cannot fill a single pit.
    list.push_back(
        {"game_over", [](Gallery& g) {
             Rig rig;
             GameController& c = rig.c();
             // The seeds add up to 2 + 65 + 3 = 70, which is fourteen pits of 5. The computer's 3
             // seeds are short of the 5 that one pit takes.
             c.loadStateForTesting(position({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {65, 3}, {}, 4));
             rig.tap(0);
             // The result is not needed here: whether the wait succeeded shows in the game-over
             // test that follows.
             rig.stepUntil([&] { return !c.isAnimating(); });
             if (!c.boardState().isGameOver())
                 return g.fail("the match did not end");
             return g.save(rig);
         }});

    // The compact layout at 900 x 480: the start and a move with the in-hand badge.
    list.push_back({"compact_start", [](Gallery& g) {
                        Rig rig(kCompactWindow);
                        return g.save(rig);
                    }});
    list.push_back({"compact_drawn_board_move", [](Gallery& g) {
                        return autoMoveUntil(
                            g, [](const MoveResult&) { return true; },
                            [](GameController& c) {
                                return c.currentStepType() == StepType::drop && c.seedsInHand() == 3;
                            },
                            250, kCompactWindow,
                            [](GameController& c) { c.setTheme(ThemeVariant::brass, TokenStyle::tamarind); });
                    }});
    list.push_back({"compact_manual_drop", [](Gallery& g) {
                        Rig rig(kCompactWindow);
                        GameController& c = rig.c();
                        c.setManualMode(true);
                        // No board is loaded, so this is pit 2 of a fresh match, and the first
                        // drop prompt comes up without any earlier prompt to answer.
                        rig.tap(2);
                        if (!rig.stepUntil([&] { return c.manualAction() == ManualStepAction::drop; }))
                            return g.fail("prompt not reached");
                        rig.frames(300);
                        return g.save(rig);
                    }});

    // Take back, replay and hint. A move and the computer's reply, then taken back: both history
    // buttons lit. The hint ring mid-pulse, for player 1 and (pass-and-play) for player 2.
    list.push_back({"history_taken_back", [](Gallery& g) {
                        Rig rig;
                        GameController& c = rig.c();
                        rig.tap(2);
                        // Waits for the whole exchange, player 1's move and the computer's reply.
                        // The condition is tested before the first step, so it relies on the tap
                        // having started the playback already; otherwise it would hold at once.
                        rig.stepUntil([&] {
                            return !c.isAnimating() && !c.isAiThinking() &&
                                   c.boardState().currentPlayer() == PlayerIndex::player1;
                        });
                        rig.tap(4);
                        rig.stepUntil([&] {
                            return !c.isAnimating() && !c.isAiThinking() &&
                                   c.boardState().currentPlayer() == PlayerIndex::player1;
                        });
                        // Two exchanges were played so that taking one back leaves something on
                        // both sides: the first can still be taken back and the second can be
                        // replayed. With a single exchange nothing would be left to take back.
                        c.takeBackMove();
                        if (!c.canTakeBackMove() || !c.canReplayMove())
                            return g.fail("history buttons not both enabled");
                        rig.frames(300); // the close-round button's look settles
                        return g.save(rig);
                    }});
    for (const bool compact : {false, true}) {
        list.push_back({compact ? "hint_ring_compact" : "hint_ring", [compact](Gallery& g) {
                            Rig rig(compact ? kCompactWindow : kDefaultWindow);
                            rig.c().setTheme(compact ? ThemeVariant::teakwood : ThemeVariant::heirloomPhoto,
                                             TokenStyle::choli);
                            rig.c().loadStateForTesting(
                                position({1, 3, 2, 4, 1, 2, 3, 2, 3, 1, 2, 4, 3, 1}, {14, 14}, {}, 2));
                            rig.c().showHint();
                            // No fake time is stepped between the request and this test, so the
                            // hint has to be there at once. The frames afterwards only move its
                            // ring along.
                            if (!rig.c().hintPit())
                                return g.fail("no hint shown");
                            rig.frames(500);
                            return g.save(rig);
                        }});
    }
    list.push_back({"hint_ring_player2", [](Gallery& g) {
                        Rig rig;
                        rig.c().setGameMode(GameMode::passAndPlay);
                        rig.c().setTheme(ThemeVariant::brass, TokenStyle::pebbles);
                        // Here player 2 is to move. Pass-and-play, set before the board is loaded,
                        // makes that a person's turn, so a hint can be asked for.
                        rig.c().loadStateForTesting(position({1, 3, 2, 4, 1, 2, 3, 2, 3, 1, 2, 4, 3, 1},
                                                             {14, 14}, {}, 2, PlayerIndex::player2));
                        rig.c().showHint();
                        if (!rig.c().hintPit())
                            return g.fail("no hint shown");
                        rig.frames(300);
                        return g.save(rig);
                    }});
    // The top bar at the narrowest window, in the compact and the regular height: nothing overlaps.
    for (const QSize size : {QSize(640, 360), QSize(640, 520), QSize(640, 720), QSize(760, 520)}) {
        list.push_back(
            {QStringLiteral("top_bar_%1x%2").arg(size.width()).arg(size.height()), [size](Gallery& g) {
                 Rig rig(size);
                 GameController& c = rig.c();
                 c.setManualMode(true); // the wider mode chip
                 c.setSeedDropDelay(1500);
                 c.loadStateForTesting(position({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 0}, {}, 12));
                 return g.save(rig);
             }});
    }

    // The mascot: three attitudes, resting (player 1's turn) and active (the computer's turn),
    // in the regular and the compact frame.
    for (AiAttitudeState a : kAiAttitudeStates) {
        for (bool active : {false, true}) {
            // Three attitudes, two activities and two window sizes give 3 x 2 x 2 = 12 pictures,
            // named for instance mascot_casualBalanced_active_compact.
            for (bool compact : {false, true}) {
                const QString name =
                    QStringLiteral("mascot_%1_%2%3")
                        .arg(enumName(toString(a)), active ? "active" : "resting", compact ? "_compact" : "");
                list.push_back({name, [a, active, compact](Gallery& g) {
                                    return mascot(g, a, active, compact ? kCompactWindow : kDefaultWindow);
                                }});
            }
        }
    }

    // Dialogs of the screen.
    list.push_back({"dialog_speed", [](Gallery& g) {
                        Rig rig;
                        // Opens the dialog through the bar's own method instead of a click. The
                        // call returns with the dialog open inside the screen, so grabbing the
                        // screen takes the dialog with it; the other dialog scenes work the same
                        // way.
                        rig.screen->topBar()->_showSpeedSliderDialog();
                        return g.save(rig);
                    }});
    list.push_back({"dialog_speed_compact", [](Gallery& g) {
                        Rig rig(kCompactWindow);
                        rig.c().setSeedDropDelay(1000);
                        rig.screen->topBar()->_showSpeedSliderDialog();
                        return g.save(rig);
                    }});
    list.push_back({"dialog_close_round", [](Gallery& g) {
                        Rig rig;
                        rig.c().loadStateForTesting(
                            position({2, 1, 0, 3, 1, 2, 0, 0, 1, 0, 2, 0, 1, 0}, {12, 20}, {}, 3));
                        rig.screen->sideBar()->_confirmCloseRound();
                        return g.save(rig);
                    }});
    list.push_back({"dialog_close_round_compact", [](Gallery& g) {
                        Rig rig(kCompactWindow);
                        rig.screen->sideBar()->_confirmCloseRound();
                        return g.save(rig);
                    }});
    list.push_back({"dialog_settings", [](Gallery& g) {
                        Rig rig;
                        SettingsDialog::show(rig.screen.get(), rig.c());
                        return g.save(rig);
                    }});
    list.push_back({"dialog_settings_compact", [](Gallery& g) {
                        Rig rig(kCompactWindow);
                        SettingsDialog::show(rig.screen.get(), rig.c());
                        return g.save(rig);
                    }});
    list.push_back({"dialog_rules", [](Gallery& g) {
                        Rig rig;
                        TutorialDialog::show(rig.screen.get());
                        return g.save(rig);
                    }});
    list.push_back({"dialog_rules_compact", [](Gallery& g) {
                        Rig rig(kCompactWindow);
                        TutorialDialog::show(rig.screen.get());
                        return g.save(rig);
                    }});
    list.push_back({"dialog_dance_studio", [](Gallery& g) {
                        Rig rig;
                        DanceStudioDialog::show(rig.screen.get(), rig.c());
                        return g.save(rig);
                    }});

    // The review of a match against the computer, the longest chain of the match selected.
    for (const QSize size : {kDefaultWindow, QSize(640, 360)}) {
        // The name is made from the size now, while the lambda keeps a copy of the size for later.
        const QString name =
            size == kDefaultWindow ? QStringLiteral("review") : QStringLiteral("review_small");
        list.push_back({name, [size](Gallery& g) { return reviewShot(g, size); }});
    }

    // The computer's move on a drawn board: its drop ripple, its highlighted pit with ticks, a
    // capture and a Pasu in its own colours.
    list.push_back({"computer_move_drop", [](Gallery& g) {
                        return computerMove(
                            g, [](GameController& c) { return c.currentStepType() == StepType::drop; }, 200);
                    }});
    list.push_back({"computer_move_capture", [](Gallery& g) {
                        return computerMove(
                            g, [](GameController& c) { return c.currentStepType() == StepType::capture; },
                            200);
                    }});
    list.push_back({"computer_move_pasu", [](Gallery& g) {
                        return computerMove(
                            g, [](GameController& c) { return c.isPasuClaimActive(); }, 200);
                    }});

    // Manual mode: a tap on another pit than the prompt's names the right one.
    list.push_back({"manual_wrong_pit", [](Gallery& g) {
                        Rig rig;
                        GameController& c = rig.c();
                        c.setManualMode(true);
                        rig.tap(2);
                        // Waits for a target pit, not for a certain kind of prompt, because the
                        // next tap is worked out from that pit.
                        if (!rig.stepUntil([&] { return c.manualTargetPit().has_value(); }))
                            return g.fail("prompt not reached");
                        // Gives a pit from 0 to 6 that differs from the target: target 3 leads to
                        // pit 5, and target 5 to (5 + 2) % 7 = 0. A shift of 2 cannot come round
                        // to the same pit in a row of seven.
                        rig.tap((*c.manualTargetPit() + 2) % 7);
                        rig.frames(300);
                        return g.save(rig);
                    }});

    // A round that ends by play (the match goes on): the status names the round's end.
    list.push_back({"round_end_status", [](Gallery& g) {
                        // The end of a round lies deeper than a single kind of step, so the limit
                        // is raised from 4000 to 20000 positions. Moves that end the whole match
                        // are refused, since the status of a following round is wanted.
                        const auto found = findMove(
                            [](const MoveResult& r) { return r.roundEnded && !r.newState.isGameOver(); },
                            20000);
                        if (!found)
                            return g.fail("no position found");
                        Rig rig;
                        GameController& c = rig.c();
                        c.setGameMode(GameMode::passAndPlay);
                        c.loadStateForTesting(found->state);
                        rig.tap(found->pit);
                        rig.stepUntil([&] { return !c.isAnimating(); });
                        if (c.boardState().roundNumber() < 2)
                            return g.fail("the round did not end");
                        return g.save(rig);
                    }});

    // The round card over the board after a round ends (two of the computer's pits now blocked),
    // and the match card: a match played out by both sides sowing their lowest pit (it ends when
    // its rounds repeat), and a match the player wins against the computer. The question before a
    // running match is thrown away. Each plays its scene on a fresh rig and returns why it failed,
    // or nothing once the picture is ready.
    struct CardShot
    {
        const char* name;
        std::function<const char*(Rig&)> play;
    };
    // Each play function gets a fresh rig and gives back nullptr for success or the text that
    // fail() prints. They take no size, so the same five scenes serve both windows in the loop
    // below.
    const std::vector<CardShot> cardShots = {
        {"card_round",
         [](Rig& rig) -> const char* {
             GameController& c = rig.c();
             // Whatever this last seed does, the computer has 29 seeds to refill from: five pits
             // take 25, the 4 left over are too few for a sixth, and two of its seven pits stay
             // blocked. Player 1's 40 are enough for all seven, which need 35.
             c.loadStateForTesting(position({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {40, 29}));
             rig.tap(0);
             return rig.stepUntil([&] { return c.roundSummary().has_value(); }) ? nullptr
                                                                                : "the round did not end";
         }},
        {"card_match_repeat",
         [](Rig& rig) -> const char* {
             GameController& c = rig.c();
             c.setGameMode(GameMode::passAndPlay);
             c.setSeedDropDelay(kPaceMinMs);
             // One pass is one move, by whichever side is on turn. The card of a finished round is
             // dismissed before the tap, and the playback is run to its end before the next pass
             // reads the legal moves. The 3000 passes bound the scene if the match should not end.
             for (int i = 0; i < 3000 && !c.boardState().isGameOver(); ++i) {
                 c.dismissRoundSummary();
                 c.onPitTapped(c.boardState().getLegalMoves().front());
                 rig.stepUntil([&] { return !c.isAnimating(); });
             }
             rig.settle();
             return c.boardState().isGameOver() ? nullptr : "the match did not end";
         }},
        {"card_match_won",
         [](Rig& rig) -> const char* {
             GameController& c = rig.c();
             // The computer cannot refill a single pit from 4 seeds.
             c.loadStateForTesting(position({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {65, 4}));
             rig.tap(0);
             // Asks for the end of the playback as well as the end of the match, so the picture is
             // not taken while seeds are still moving.
             return rig.stepUntil([&] { return !c.isAnimating() && c.boardState().isGameOver(); })
                        ? nullptr
                        : "the match did not end";
         }},
        {"move_finish_button",
         [](Rig& rig) -> const char* {
             rig.tap(2);
             // Runs 700 ms of scheduled steps instead of waiting for a condition, to stop inside
             // the move. The test below confirms that a move is still playing, as the button is
             // offered only then.
             rig.scheduler->advance(700);
             rig.settle();
             return rig.c().canFinishMove() ? nullptr : "no move plays";
         }},
        {"dialog_new_match",
         [](Rig& rig) -> const char* {
             // One move is played to its end first, so there is a match under way to ask about,
             // and pass-and-play keeps the computer from moving next. The button is then pressed
             // from code.
             GameController& c = rig.c();
             c.setGameMode(GameMode::passAndPlay);
             rig.tap(2);
             rig.stepUntil([&] { return !c.isAnimating(); });
             rig.screen->topBar()->newMatchButton()->activate();
             return nullptr;
         }},
    };
    // Five scenes in two windows make ten pictures; those of the small window end in _640x360.
    for (QSize size : {kDefaultWindow, kSmallestWindow}) {
        const QString suffix = size == kDefaultWindow ? QString() : QStringLiteral("_640x360");
        // The lambda takes its own copy of play, because cardShots no longer exists when the
        // returned list is run.
        for (const CardShot& shot : cardShots)
            list.push_back({shot.name + suffix, [size, play = shot.play](Gallery& g) {
                                Rig rig(size);
                                if (const char* why = play(rig))
                                    return g.fail(why);
                                return g.save(rig);
                            }});
    }

    // The lesson: each chapter as it asks for its move, and once the move has been played.
    for (std::size_t i = 0; i < lessonChapters().size(); ++i) {
        for (const bool done : {false, true}) {
            // Names count chapters from 1, the code from 0: lesson_3 is index 2.
            const QString name = QStringLiteral("lesson_%1%2").arg(i + 1).arg(done ? "_done" : "");
            list.push_back({name, [i, done](Gallery& g) {
                                Rig rig;
                                LessonCoach* coach = rig.screen->lessonCoach();
                                rig.screen->startLesson();
                                // The lesson opens on chapter 0, so i calls of next() lead to
                                // chapter i: two calls for index 2. The test after the settle
                                // makes sure that the coach has followed and is still active.
                                for (std::size_t k = 0; k < i; ++k)
                                    coach->next();
                                rig.settle();
                                if (!coach->isActive() || coach->chapter() != static_cast<int>(i))
                                    return g.fail("chapter not reached");
                                if (done) {
                                    // Taps the pit that the chapter itself asks for, then waits
                                    // for the coach, not the controller, to say that the move is
                                    // done, since it is the coach's text that the picture shows.
                                    rig.tap(lessonChapters()[i].pit);
                                    if (!rig.stepUntil([&] { return coach->moveDone(); }))
                                        return g.fail("the move did not finish");
                                    rig.frames(100);
                                }
                                return g.save(rig);
                            }});
        }
    }

    // The dance studio in the low window, and scrolled to its robot and elephant sections.
    list.push_back({"dialog_dance_studio_compact", [](Gallery& g) {
                        Rig rig(kCompactWindow);
                        DanceStudioDialog::show(rig.screen.get(), rig.c());
                        return g.save(rig);
                    }});
    for (bool compact : {false, true}) {
        list.push_back({compact ? "dialog_dance_studio_compact_robot" : "dialog_dance_studio_robot",
                        [compact](Gallery& g) {
                            Rig rig(compact ? kCompactWindow : kDefaultWindow);
                            ModalOverlay* overlay = DanceStudioDialog::show(rig.screen.get(), rig.c());
                            // Lets the layout run first; scrolling to a tile needs the position
                            // that the layout gives it.
                            QCoreApplication::processEvents();
                            // Both tiles are looked up by object name, so renaming them in the
                            // dialog makes this scene fail with the message below.
                            auto* robot =
                                overlay->findChild<QWidget*>("danceTile_roboChitti_robotBreakdance");
                            auto* elephant =
                                overlay->findChild<QWidget*>("danceTile_elephant_elephantTrumpet");
                            if (!robot || !elephant || !overlay->scrollArea())
                                return g.fail("robot or elephant tile missing");
                            // The last call wins: the robot tile is certain to be in view, and the
                            // elephant stays in view too where both fit.
                            overlay->scrollArea()->ensureWidgetVisible(elephant);
                            overlay->scrollArea()->ensureWidgetVisible(robot);
                            return g.save(rig);
                        }});
    }

    // The scrolling dialogs once more, scrolled to their middle (the settings: Pasu rule, skin,
    // seed look and the sound row).
    using MiddleOpener = ModalOverlay* (*)(Rig&);
    // The openers capture nothing, so they convert to plain function pointers. These can be copied
    // into the scenes and stay valid after this array is gone.
    const std::pair<const char*, MiddleOpener> middles[] = {
        {"dialog_settings", [](Rig& r) { return SettingsDialog::show(r.screen.get(), r.c()); }},
        {"dialog_rules", [](Rig& r) { return TutorialDialog::show(r.screen.get()); }},
    };
    for (const auto& [base, open] : middles) {
        for (bool compact : {false, true}) {
            const QString name =
                QStringLiteral("%1%2_middle").arg(QLatin1String(base), compact ? "_compact" : "");
            // Takes the opener and the window choice by copy; the base text is already part of the
            // name and is not needed later.
            list.push_back({name, [open, compact](Gallery& g) {
                                Rig rig(compact ? kCompactWindow : kDefaultWindow);
                                ModalOverlay* overlay = open(rig);
                                QCoreApplication::processEvents();
                                // The range of the scroll bar comes from the layout, so events are
                                // processed before it is read. A dialog without a scroll area is
                                // saved as it opened.
                                if (overlay && overlay->scrollArea()) {
                                    QScrollBar* bar = overlay->scrollArea()->verticalScrollBar();
                                    // With a range up to 300 this scrolls to 150. A dialog that
                                    // fits its window has a maximum of 0 and stays at the top.
                                    bar->setValue(bar->maximum() / 2);
                                }
                                return g.save(rig);
                            }});
        }
    }

    // The scrolling dialogs once more, scrolled to their end.
    using Opener = ModalOverlay* (*)(Rig&);
    // The same scheme with the dance studio added, which has no middle picture. The names end in
    // _bottom, so they do not clash with the earlier ones.
    const std::pair<const char*, Opener> scrolling[] = {
        {"dialog_settings", [](Rig& r) { return SettingsDialog::show(r.screen.get(), r.c()); }},
        {"dialog_rules", [](Rig& r) { return TutorialDialog::show(r.screen.get()); }},
        {"dialog_dance_studio", [](Rig& r) { return DanceStudioDialog::show(r.screen.get(), r.c()); }},
    };
    for (const auto& [base, open] : scrolling) {
        for (bool compact : {false, true}) {
            const QString name =
                QStringLiteral("%1%2_bottom").arg(QLatin1String(base), compact ? "_compact" : "");
            list.push_back({name, [open, compact](Gallery& g) {
                                Rig rig(compact ? kCompactWindow : kDefaultWindow);
                                ModalOverlay* overlay = open(rig);
                                QCoreApplication::processEvents();
                                if (overlay && overlay->scrollArea()) {
                                    QScrollBar* bar = overlay->scrollArea()->verticalScrollBar();
                                    // The maximum is the scroll position at which the last part of
                                    // the content is in view, not the height of the content.
                                    bar->setValue(bar->maximum());
                                }
                                return g.save(rig);
                            }});
        }
    }
    return list;
}

// "1280x720" -> size; an invalid text gives an empty size.
QSize parseSize(const QString& text)
{
    // Lower case first, so "1280X720" is accepted as well. "1280x720x2" splits into three parts
    // and is refused.
    const QStringList parts = text.toLower().split('x');
    if (parts.size() != 2)
        return {};
    bool okW = false;
    bool okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    // Both sides may be 100 to 10000, limits included. The returned default QSize is -1 by -1,
    // which isEmpty() reports as empty, and main() answers that with the usage text.
    if (!okW || !okH || w < 100 || h < 100 || w > 10000 || h > 10000)
        return {};
    return {w, h};
}

// Builds a real screen of that size, because the centres come from its layout. The Rig has settled
// by the time its constructor returns, so the positions can be read at once.
int printPitCentres(QSize size)
{
    Rig rig(size);
    for (int pit = 0; pit < kPits; ++pit) {
        const QPoint p = rig.screen->pitCentreInWindow(pit);
        std::printf("%d %d %d\n", pit, p.x(), p.y());
    }
    return 0;
}

// Returns 2 so that main() can return it directly; a wrong call thus differs from exit code 1,
// which stands for a directory that could not be made or for failed pictures.
int usage()
{
    std::fprintf(stderr, "usage: gallery OUTDIR [NAME-PREFIX...]\n"
                         "       gallery --pit-centres WIDTHxHEIGHT\n"
                         "       gallery --list\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // A developer tool that never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable while the application object is built, so it has to be set
    // above this line. A value that is already set is kept, which allows a run on a visible
    // display.
    QApplication app(argc, argv);
    // Applied before any screen is built, so that the widgets start out with the app's look.
    OrvantiApp::applyLook(app);

    // Taken from the application, not from argv, so that options Qt handles itself are already
    // removed; mid(1) drops the program name.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    if (args[0] == "--pit-centres") {
        // A missing size or an extra argument gives the empty default size and so ends in the
        // usage text, just like a size that cannot be read.
        const QSize size = args.size() == 2 ? parseSize(args[1]) : QSize();
        if (size.isEmpty())
            return usage();
        return printPitCentres(size);
    }
    if (args[0] == "--list") {
        for (const auto& shot : shots())
            std::printf("%s\n", qPrintable(shot.name));
        return 0;
    }
    // An unknown option is refused here; otherwise it would be taken for the output directory and
    // created.
    if (args[0].startsWith("--"))
        return usage();

    const QString dir = args[0];
    // mkpath also creates missing parent directories and succeeds if the directory is already
    // there, so a repeated run can write to the same place.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    Gallery gallery(dir, args.mid(1));
    const int failed = gallery.run(shots());
    // The code is 0 when no wanted scene failed, which includes the case that the prefixes matched
    // none.
    return failed == 0 ? 0 : 1;
}
