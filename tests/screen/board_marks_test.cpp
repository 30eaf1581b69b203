// What a new player needs to follow a move, as the composed window shows it: the pits' numbers,
// the soft rings on the pits that may be played, and end-of-step marks that differ by shape, so
// that they stay apart for a player who does not see every colour.
#include "engine/models/board_state.h"
#include "platform/animation.h"
#include "platform/scheduler.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/board_view.h"
#include "ui/screens/game_screen.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/widgets/board_painter/board_painter.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace orvanti {
namespace {

int channelDistance(const QColor& a, const QColor& b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A colour vision deficiency simulated by a fixed matrix on the sRGB values of grabbed pixels.
struct ColourVision
{
    const char* name;
    std::array<double, 9> m;

    QColor operator()(const QColor& c) const
    {
        auto row = [&](int i) {
            const double v = m[3 * i] * c.red() + m[3 * i + 1] * c.green() + m[3 * i + 2] * c.blue();
            return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
        };
        return QColor(row(0), row(1), row(2));
    }
};

const ColourVision kVisions[] = {
    {"protanopia", {0.567, 0.433, 0, 0.558, 0.442, 0, 0, 0.242, 0.758}},
    {"deuteranopia", {0.625, 0.375, 0, 0.7, 0.3, 0, 0, 0.3, 0.7}},
    {"tritanopia", {0.95, 0.05, 0, 0, 0.433, 0.567, 0, 0.475, 0.525}},
};

class BoardMarksTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        screen = std::make_unique<GameScreen>(scheduler, &frames);
        screen->resize(1280, 720);
        screen->show();
        QCoreApplication::processEvents();
        ctl().setGameMode(GameMode::passAndPlay);
    }

    void TearDown() override
    {
        screen.reset();
        scheduler->runUntilIdle();
    }

    GameController& ctl() { return screen->controller(); }

    QImage grabWindow()
    {
        QCoreApplication::processEvents();
        return screen->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QRect boardRectInWindow() const
    {
        const QWidget* board = screen->boardView();
        const QRect r = board->geometry().marginsRemoved(
            QMargins(BoardView::kMargin, BoardView::kMargin, BoardView::kMargin, BoardView::kMargin));
        return QRect(board->parentWidget()->mapTo(screen->window(), r.topLeft()), r.size());
    }

    double pitRadius()
    {
        return BoardLayoutHelper::getPitRadius(QSizeF(boardRectInWindow().size()), ctl().theme());
    }

    QPointF pitCentre(int pit)
    {
        const QRect board = boardRectInWindow();
        return QPointF(board.topLeft()) +
               BoardLayoutHelper::getPitCenterOffset(pit, QSizeF(board.size()), ctl().theme());
    }

    void load(const BoardState::Pits& pits)
    {
        ctl().loadStateForTesting(
            BoardState(pits, {0, 0}, PlayerIndex::player1, {}, GameConfig{}, 1, false, {}));
    }

    // Fake time, one deadline at a time, until `done` holds.
    template <typename Pred> bool stepUntil(Pred done)
    {
        for (int i = 0; i < 5000 && !done(); ++i) {
            if (!scheduler->step())
                break;
        }
        QCoreApplication::processEvents();
        return done();
    }

    std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
    FakeFrameClock frames;
    std::unique_ptr<GameScreen> screen;
};

std::string where(ThemeVariant v, QSize size)
{
    return toString(v).toStdString() + " at " + std::to_string(size.width()) + "x" +
           std::to_string(size.height());
}

// Every pit's number stands beside it in every skin, at the usual and the compact size, and the
// setting takes it away.
TEST_F(BoardMarksTest, PitNumbersShowOnEverySkinAtTwoSizesUntilSwitchedOff)
{
    EXPECT_TRUE(ctl().showPitNumbers());
    BoardState::Pits pits{};
    pits.fill(3);
    load(pits);
    for (const ThemeVariant v : kThemeVariants) {
        ctl().setTheme(v, TokenStyle::choli);
        for (const QSize size : {QSize(1280, 720), QSize(900, 480)}) {
            SCOPED_TRACE(where(v, size));
            screen->resize(size);
            ctl().setShowPitNumbers(true);
            const QImage numbered = grabWindow();
            ctl().setShowPitNumbers(false);
            const QImage plain = grabWindow();
            const double r = pitRadius();
            const double textSize = BoardPainter::pitNumberSize(r);
            for (int pit = 0; pit < 14; ++pit) {
                const QPointF at = BoardPainter::pitNumberCentre(pitCentre(pit), pit, r);
                int ink = 0;
                int brightest = 0;
                for (int y = int(at.y() - textSize); y <= int(at.y() + textSize); ++y)
                    for (int x = int(at.x() - 1.5 * textSize); x <= int(at.x() + 1.5 * textSize); ++x) {
                        const QColor shown = numbered.pixelColor(x, y);
                        if (channelDistance(shown, plain.pixelColor(x, y)) > 90) {
                            ++ink;
                            brightest = std::max(brightest, shown.value());
                        }
                    }
                EXPECT_GE(ink, 6) << "pit " << pit;
                EXPECT_GE(brightest, 190) << "pit " << pit;
            }
        }
    }
}

// While the board waits, the mover's pits that hold seeds wear a soft ring on every skin, the
// photo board included; an empty pit does not.
TEST_F(BoardMarksTest, PlayablePitsAreRingedOnEverySkinAtTwoSizes)
{
    BoardState::Pits filled{};
    filled.fill(3);
    BoardState::Pits emptied = filled;
    emptied[2] = 0;
    for (const ThemeVariant v : kThemeVariants) {
        ctl().setTheme(v, TokenStyle::choli);
        for (const QSize size : {QSize(1280, 720), QSize(900, 480)}) {
            SCOPED_TRACE(where(v, size));
            screen->resize(size);
            load(filled);
            const QImage ringed = grabWindow();
            load(emptied);
            const QImage bare = grabWindow();
            const QPointF c = pitCentre(2);
            const double r = pitRadius();
            int changed = 0;
            int total = 0;
            for (int k = 0; k < 72; ++k) {
                const double a = k * 2 * std::numbers::pi / 72;
                const QPoint p = (c + QPointF(std::cos(a), std::sin(a)) * (r + 1.5)).toPoint();
                ++total;
                if (channelDistance(ringed.pixelColor(p), bare.pixelColor(p)) > 12)
                    ++changed;
            }
            EXPECT_GE(changed, total / 2);
        }
    }
}

// A capture, a Pasu and a turn that ends on two empty pits, each held on screen at its step: the
// marks on the pit they name differ in shape, and still do once the colours are seen as a
// player with protanopia, deuteranopia or tritanopia sees them.
TEST_F(BoardMarksTest, EndOfStepMarksDifferInShapeUnderColourBlindness)
{
    struct Mark
    {
        const char* name;
        BoardState::Pits pits;
        StepType step;
        int markedPit;
    };
    const Mark marks[] = {
        {"capture", {1, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, StepType::capture, 3},
        {"Pasu", {1, 3, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, StepType::pasuClaimed, 1},
        {"empty end", {1, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, StepType::emptyTurnEnd, 3},
    };
    for (const ThemeVariant v :
         {ThemeVariant::heirloomPhoto, ThemeVariant::teakwood, ThemeVariant::granite}) {
        ctl().setTheme(v, TokenStyle::choli);
        const double r = pitRadius();
        const int half = static_cast<int>(std::ceil(r + 16));
        struct Shot
        {
            QImage before, during;
            QPoint centre;
        };
        std::vector<Shot> shots;
        for (const Mark& m : marks) {
            SCOPED_TRACE(where(v, screen->size()) + " " + m.name);
            load(m.pits);
            const QImage before = grabWindow();
            ctl().onPitTapped(0);
            ASSERT_TRUE(stepUntil([&] { return ctl().currentStepType() == m.step; }));
            shots.push_back({before, grabWindow(), pitCentre(m.markedPit).toPoint()});
            scheduler->runUntilIdle();
        }
        for (const ColourVision& vision : kVisions) {
            // Where each mark shows, around its pit and outside its bowl (the seeds inside change).
            std::vector<std::vector<bool>> masks;
            for (const Shot& s : shots) {
                std::vector<bool> mask;
                for (int dy = -half; dy <= half; ++dy)
                    for (int dx = -half; dx <= half; ++dx) {
                        const double d = std::hypot(dx, dy);
                        const QPoint p = s.centre + QPoint(dx, dy);
                        mask.push_back(d > r + 0.5 && channelDistance(vision(s.during.pixelColor(p)),
                                                                      vision(s.before.pixelColor(p))) > 60);
                    }
                masks.push_back(mask);
            }
            for (std::size_t a = 0; a < masks.size(); ++a) {
                const auto shown = std::count(masks[a].begin(), masks[a].end(), true);
                EXPECT_GE(shown, 40) << vision.name << ": " << marks[a].name << " on "
                                     << toString(v).toStdString();
                for (std::size_t b = a + 1; b < masks.size(); ++b) {
                    int both = 0, either = 0;
                    for (std::size_t i = 0; i < masks[a].size(); ++i) {
                        both += masks[a][i] && masks[b][i];
                        either += masks[a][i] || masks[b][i];
                    }
                    EXPECT_LE(both, 0.6 * either) << vision.name << ": " << marks[a].name << " vs "
                                                  << marks[b].name << " on " << toString(v).toStdString();
                }
            }
        }
    }
}

} // namespace
} // namespace orvanti
