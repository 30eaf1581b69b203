// What a player sees in the composed window where drawings of different layers meet: the
// grabbed top-level screen, not a widget alone.
#include "engine/models/board_state.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/clickable.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_panel.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/top_bar.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/ai_attitude_mascot/ai_attitude_mascot.h"
#include "ui/widgets/board_painter/board_painter.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvanti {
using kit::TapTarget;
namespace {

// Relative luminance of a colour (sRGB), as used for contrast ratios.
double luminance(const QColor& c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}

double contrastRatio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

class WindowLayersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        screen = std::make_unique<GameScreen>(scheduler, &frames);
        screen->resize(1280, 720);
        screen->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        screen.reset();
        scheduler->runUntilIdle();
    }

    QImage grabWindow()
    {
        QCoreApplication::processEvents();
        return screen->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QRect boardRectInWindow() const
    {
        const QWidget* board = screen->findChild<QWidget*>("boardView");
        const QRect r = board->geometry().marginsRemoved(
            QMargins(BoardView::kMargin, BoardView::kMargin, BoardView::kMargin, BoardView::kMargin));
        return QRect(board->parentWidget()->mapTo(screen->window(), r.topLeft()), r.size());
    }

    GameController& ctl() { return screen->controller(); }

    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock frames;
    std::unique_ptr<GameScreen> screen;
};

// The drawn board takes the room the screen's measures give it: the column's rows are counted at
// the pills' height, so neither the glows nor the mascot shrink it, and both modes get one size.
TEST_F(WindowLayersTest, DrawnBoardTakesItsFullSizeInEveryModeAndWindow)
{
    struct Case
    {
        QSize window;
        QSize board; // from the middle area: H - 76 (compact H - 58) or the width, at 2.15 : 1
    };
    const Case cases[] = {
        {{1280, 720}, {1200, 558}}, {{900, 480}, {791, 368}}, {{900, 520}, {770, 358}},
        {{760, 520}, {744, 346}},   {{640, 360}, {533, 248}},
    };
    ctl().setTheme(ThemeVariant::teakwood, TokenStyle::choli);
    for (const GameMode mode : kGameModes) {
        ctl().setGameMode(mode);
        for (const Case& c : cases) {
            const std::string name = toString(mode).toStdString() + " at " +
                                     std::to_string(c.window.width()) + "x" +
                                     std::to_string(c.window.height());
            SCOPED_TRACE(name);
            screen->resize(c.window);
            QCoreApplication::processEvents();
            const QRect board = boardRectInWindow();
            EXPECT_EQ(board.size(), c.board) << "board " << board.width() << "x" << board.height();
            EXPECT_NEAR(board.left() + board.width() / 2.0, screen->width() / 2.0, 1) << name;
            // The column stays between the bars.
            const ScreenLayout& l = screen->currentLayout();
            EXPECT_GE(l.player2Region.top(), l.topBar.bottom()) << name;
            EXPECT_LE(l.sideBar.bottom(), l.bottomBar.top()) << name;
        }
    }
}

// On the photo board a single cowrie lies right under the count: the cream digit must still
// stand out from whatever is drawn beneath it, at the usual and the compact window size.
TEST_F(WindowLayersTest, SingleSeedCountIsLegibleOnThePhotoBoard)
{
    ASSERT_TRUE(ctl().theme().isPhotoBoard());
    BoardState::Pits pits{};
    pits.fill(3);
    const int lonely[] = {2, 10};
    for (int pit : lonely)
        pits[static_cast<std::size_t>(pit)] = 1;
    ctl().loadStateForTesting(BoardState(pits, {0, 0}, PlayerIndex::player1, {}, GameConfig{}, 1, false, {}));

    for (const QSize size : {QSize(1280, 720), QSize(900, 480)}) {
        screen->resize(size);
        const QImage image = grabWindow();
        for (int pit : lonely) {
            SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()) + ", pit " +
                         std::to_string(pit));
            const QPoint c = screen->pitCentreInWindow(pit);
            // The digit: the brightest pixel of its stem at the centre.
            double text = 0;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    text = std::max(text, luminance(image.pixelColor(c + QPoint(dx, dy))));
            // What lies beneath it: the pixels right beside the stem (the 1's flag points
            // left), their bright quarter.
            std::vector<double> beside;
            for (int dy = -5; dy <= 5; ++dy)
                for (int dx = 2; dx <= 5; ++dx)
                    beside.push_back(luminance(image.pixelColor(c + QPoint(dx, dy))));
            std::sort(beside.begin(), beside.end());
            const double bright = beside[beside.size() * 3 / 4];
            // An 11-pixel digit is small text: it needs 4.5 : 1.
            EXPECT_GE(contrastRatio(text, bright), 4.5) << "digit " << text << " over " << bright;
        }
    }
}

// Nothing of the robot arm's turret or tag covers a panel, the mascot, the close-round button or
// the in-hand badge, at any moment of a snatch, on any pit, small window or large.
TEST_F(WindowLayersTest, RobotArmTurretAndTagLeaveThePanelsAndTheBadgeUncovered)
{
    auto inWindow = [this](const QWidget* w, const QRectF& r) {
        return r.translated(QPointF(w->mapTo(screen->window(), QPoint(0, 0))));
    };
    for (const QSize size : {QSize(1280, 720), QSize(900, 480), QSize(640, 360)}) {
        screen->resize(size);
        QCoreApplication::processEvents();
        const QRect board = boardRectInWindow();
        PlayerPanel* p2 = screen->player2Region()->panel();
        PlayerPanel* p1 = screen->sideBar()->panel();
        TapTarget* closeRound = screen->sideBar()->closeRoundButton();
        const auto* mascot = screen->player2Region()->mascot();
        ASSERT_NE(mascot, nullptr);
        const std::pair<const char*, QRectF> kept[] = {
            {"the computer's panel", inWindow(p2, p2->pillRect())},
            {"the mascot", inWindow(mascot, mascot->frameRect())},
            {"player 1's panel", inWindow(p1, p1->pillRect())},
            {"the close-round button", inWindow(closeRound, screen->sideBar()->closeRoundPillRect())},
            {"the in-hand badge", screen->boardView()->inHandBadgeRect(15).translated(board.topLeft())},
        };
        for (int pit = 0; pit < 14; ++pit) {
            ctl().triggerRobotArmSnatch(pit);
            QCoreApplication::processEvents();
            // This snatch's overlay (the last one's may still await its deletion).
            RobotArmOverlay* overlay = nullptr;
            for (auto* candidate : screen->findChildren<RobotArmOverlay*>()) {
                if (!candidate->isCompleted() && candidate->event().pit() == pit)
                    overlay = candidate;
            }
            ASSERT_NE(overlay, nullptr) << "pit " << pit;
            ASSERT_EQ(overlay->progress(), 0.0);
            double lastT = -1;
            while (overlay && !overlay->isCompleted() && overlay->progress() > lastT) {
                lastT = overlay->progress();
                const auto painter = overlay->currentPainter();
                const auto pose = painter.pose(overlay->boardSize());
                std::vector<std::pair<const char*, QRectF>> arm = {
                    {"turret", RobotArmPainter::turretRect(pose.mount).translated(board.topLeft())}};
                if (pose.tagOpacity > 0)
                    arm.push_back(
                        {"tag", RobotArmPainter::tagRect(pose.tagCentre).translated(board.topLeft())});
                for (const auto& [part, r] : arm) {
                    for (const auto& [what, k] : kept) {
                        EXPECT_FALSE(r.intersects(k))
                            << "the " << part << " covers " << what << " at " << size.width() << "x"
                            << size.height() << ", pit " << pit << ", t = " << lastT;
                    }
                }
                frames.tick(16);
            }
            EXPECT_TRUE(overlay->isCompleted()) << "every frame of the snatch was checked";
            scheduler->runUntilIdle();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (HasFailure())
                return;
        }
    }
}

// The glows and the mascot reach over the board's edge, but a tap there still reaches the board,
// and the close-round button answers only on its own pill.
TEST_F(WindowLayersTest, GlowsOverTheBoardTakeNoTaps)
{
    for (const QSize size : {QSize(1280, 720), QSize(900, 480)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        screen->resize(size);
        QCoreApplication::processEvents();
        const QRect board = boardRectInWindow();
        const auto* mascot = screen->player2Region()->mascot();
        ASSERT_NE(mascot, nullptr);
        const QRect frame = mascot->frameRect()
                                .translated(QPointF(mascot->mapTo(screen.get(), QPoint(0, 0))))
                                .toAlignedRect();
        const QPoint points[] = {
            {board.center().x(), board.top() + 2},
            {board.center().x(), board.bottom() - 2},
            {frame.center().x(), std::max(frame.bottom() + 4, board.top() + 2)},
        };
        for (const QPoint at : points)
            EXPECT_EQ(screen->childAt(at), screen->boardView()) << at.x() << "," << at.y();
        TapTarget* closeRound = screen->sideBar()->closeRoundButton();
        const QRect pill(closeRound->mapTo(screen.get(), QPoint(0, 0)), closeRound->size());
        EXPECT_EQ(screen->childAt(pill.center()), closeRound);
        EXPECT_NE(screen->childAt(QPoint(pill.center().x(), pill.top() - 4)), closeRound);
        EXPECT_NE(screen->childAt(QPoint(pill.center().x(), pill.bottom() + 4)), closeRound);
    }
}

} // namespace
} // namespace orvanti
