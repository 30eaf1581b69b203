// What a player sees in the composed window where drawings of different layers meet: the
// grabbed top-level screen, not a widget alone.
#include "engine/models/board_state.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/board_view.h"
#include "ui/screens/bottom_bar.h"
#include "ui/screens/game_screen.h"
#include "ui/screens/player2_region.h"
#include "ui/screens/player_panel.h"
#include "ui/screens/player_side_bar.h"
#include "ui/screens/top_bar.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/board_painter/board_painter.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvanti {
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

int channelDistance(const QColor& a, const QColor& b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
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

// The robot arm's turret hangs above the board's top edge, where the computer's panel stands:
// the panel's texts stay whole while the arm works.
TEST_F(WindowLayersTest, RobotArmTurretLeavesThePanelTextWhole)
{
    // In the compact layout the panel's row is lowest, so its text comes within the turret's reach.
    screen->resize(900, 480);
    QCoreApplication::processEvents();
    auto* panel = screen->findChild<QWidget*>("player2Panel");
    ASSERT_NE(panel, nullptr);
    const QImage before = grabWindow();
    const QRect pill =
        QRect(panel->mapTo(screen->window(), QPoint(0, 0)), panel->size()).adjusted(8, 8, -8, -8);
    const QRect board = boardRectInWindow();
    const QSizeF boardSize(board.size());

    // The panel's text pixels (bright on its dark pill) that a turret could cover.
    auto textPixelsUnder = [&](const QRect& area) {
        std::vector<QPoint> points;
        const QRect r = area.intersected(pill);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (before.pixelColor(x, y).lightness() > 150)
                    points.push_back({x, y});
        return points;
    };
    auto turretAt = [&](int pit) {
        const QPointF p = BoardLayoutHelper::getPitCenterOffset(pit, boardSize, ctl().theme());
        const QPointF m(0.125 * boardSize.width() + 0.75 * p.x(), -14);
        return QRectF(board.topLeft() + m - QPointF(23, 9), QSizeF(46, 18)).toAlignedRect();
    };
    int pit = 0;
    std::size_t most = 0;
    for (int candidate = 0; candidate < 14; ++candidate) {
        const std::size_t n = textPixelsUnder(turretAt(candidate)).size();
        if (n > most) {
            most = n;
            pit = candidate;
        }
    }
    const std::vector<QPoint> text = textPixelsUnder(turretAt(pit));
    ASSERT_GE(text.size(), 10u) << "no turret position reaches the panel's text";

    ctl().triggerRobotArmSnatch(pit);
    QCoreApplication::processEvents();
    ASSERT_NE(screen->findChild<RobotArmOverlay*>(), nullptr);
    for (double t : {0.05, 0.5}) {
        SCOPED_TRACE("t = " + std::to_string(t));
        const double at = t * RobotArmPainter::kDurationMs;
        frames.advance(at - frames.nowMs());
        const QImage during = grabWindow();
        int covered = 0;
        for (const QPoint& q : text)
            if (channelDistance(during.pixelColor(q), before.pixelColor(q)) > 40)
                ++covered;
        EXPECT_EQ(covered, 0) << "of " << text.size() << " text pixels under the turret of pit " << pit;
    }
}

} // namespace
} // namespace orvanti
