#pragma once

#include "ui/theme/game_theme.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeySequence;

namespace orvanti {

class AnimationDriver;
class BoardView;
class BottomBar;
class FrameClock;
class GameController;
class LessonCoach;
class Player2Region;
class ReviewPanel;
struct ReviewMemory;
class PlayerSideBar;
class Scheduler;
class TopBar;
namespace kit {
class ModalOverlay;
class Announcer;
} // namespace kit

// Where the regions of the screen lie for a window size (logical pixels). Derived at every
// layout pass from the window size and the board theme; nothing of it is stored.
struct ScreenLayout
{
    bool compact = false;
    QRect topBar;
    QRect middle;        // the middle area (before its inner margin)
    QRect player2Region; // above the board
    QRect board;         // the board rectangle
    QRect sideBar;       // below the board
    QRect bottomBar;
    double heightLimit = 0;

    static constexpr int kCompactBelowHeight = 520;
    static int topBarHeight(bool compact) { return compact ? 30 : 44; }
    // One height for both of the bottom bar's forms (status line and manual prompt), so that
    // nothing above it moves when a prompt comes or goes.
    static int bottomBarHeight(bool compact) { return compact ? 22 : 38; }
    // The rows are counted at their pills' height: glows and the mascot reach beyond their row
    // as paint that takes no room.
    static ScreenLayout compute(QSize window, const BoardThemeData& theme, int player2RowHeight,
                                int sideBarRowHeight);
    // The board's size in a middle area offering width w and height h to its content.
    static QSizeF boardSize(double w, double h, bool compact, double aspectRatio);
};

// The one screen of the game. Owns the game controller and the spin animation; lays out the
// top bar, player 2's region, the board stack, the player side bar and the bottom bar; shows
// the dancer and robot-arm overlays while the controller announces them. Regions follow the
// controller's change notifications; the whole screen is rebuilt only when the board skin or
// seed look changes.
class GameScreen : public QWidget
{
    Q_OBJECT

  public:
    // scheduler/clock: injected time for tests and the gallery (nullptr: the real ones).
    explicit GameScreen(std::shared_ptr<Scheduler> scheduler = nullptr, FrameClock* clock = nullptr,
                        QWidget* parent = nullptr);
    ~GameScreen() override;

    GameController& controller() { return *_controller; }
    const ScreenLayout& currentLayout() const { return _layout; }
    AnimationDriver& spinAnimation() { return *_spinAnimationController; }
    // The hint ring's pulse: repeating exactly while the controller shows a hint.
    AnimationDriver& hintPulseAnimation() { return *_hintPulseAnimation; }
    BoardView* boardView() const { return _boardView; }
    TopBar* topBar() const { return _topBar; }
    Player2Region* player2Region() const { return _player2Region; }
    PlayerSideBar* sideBar() const { return _sideBar; }
    BottomBar* bottomBar() const { return _bottomBar; }
    MiniatureDancerOverlay* dancerOverlay() const { return _dancerOverlay; }
    // Says a sentence to the player's screen reader (see kit::Announcer).
    kit::Announcer* announcer() const { return _announcer; }
    LessonCoach* lessonCoach() const { return _lessonCoach; }
    // Opens the tap-along lesson over the match (not while a move plays back or a dialog is open).
    void startLesson();

    // Window-relative centre of a pit on the current layout (for tests and tools).
    QPoint pitCentreInWindow(int pit) const;

  public slots:
    // Opens the review of the match so far (the top bar's button, the R key, the end of a match).
    ReviewPanel* openReview();

  public:
  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void _onControllerUpdate();
    void _rebuildWholeScreen();
    void _relayout();
    void _refreshRegions();
    void _syncOverlays();
    // What the robot arm's turret and tag must leave uncovered, in the board's coordinates.
    std::vector<QRectF> _armKeepOut() const;
    // The round card while the controller has a round summary; the match card once per end,
    // after the last move and its dance.
    void _syncCards();
    void _teardown();
    // Keyboard commands act only while no dialog is open, and, unless `inLesson`, outside the lesson.
    enum class When { playing, inLesson };
    void _addShortcut(const QKeySequence& keys, std::function<void()> command, When when = When::playing);
    // The lesson holds the match still: the bars' controls wait until it is left.
    void _onLessonLeft();
    void _placeLessonCoach();
    // One step of the pace slider: negative is faster.
    void _stepPace(int steps);

    std::shared_ptr<Scheduler> _scheduler;
    // What the reviews of this match have analysed so far (checked position by position).
    std::shared_ptr<ReviewMemory> _reviewMemory;
    std::unique_ptr<GameController> _controller;
    // The spin runs on the display's frames while a move plays, and on the slower frames of a
    // pulse while the board waits for a manual tap; `_spinAnimationController` is the one in use.
    std::unique_ptr<AnimationDriver> _spinOnFrames;
    std::unique_ptr<AnimationDriver> _spinOnPulse;
    AnimationDriver* _spinAnimationController = nullptr;
    std::unique_ptr<AnimationDriver> _hintPulseAnimation;
    FrameClock* _clock = nullptr;
    FrameClock* _pulseClock = nullptr; // 30 frames a second for what pulses while the game waits
    std::optional<ThemeVariant> _lastThemeVariant;
    std::optional<TokenStyle> _lastTokenStyle;
    BoardThemeData _theme;
    ScreenLayout _layout;
    bool _tornDown = false;

    TopBar* _topBar = nullptr;
    Player2Region* _player2Region = nullptr;
    BoardView* _boardView = nullptr;
    PlayerSideBar* _sideBar = nullptr;
    BottomBar* _bottomBar = nullptr;
    kit::Announcer* _announcer = nullptr;
    LessonCoach* _lessonCoach = nullptr;
    QPointer<MiniatureDancerOverlay> _dancerOverlay;
    QPointer<RobotArmOverlay> _robotArmOverlay;
    QPointer<kit::ModalOverlay> _roundCard;
    QPointer<kit::ModalOverlay> _matchCard;
    bool _matchCardDue = true; // the match card has not been shown for the current end
    QImage _background;        // the radial gradient, redrawn on resize and skin change
};

} // namespace orvanti
