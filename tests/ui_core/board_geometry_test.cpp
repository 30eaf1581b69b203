/*
 * Checks how BoardLayoutHelper turns a board area into pit radii, pit centres and store
 * rectangles, and how it turns a point back into a pit index. Expected values are spelled out as
 * fractions of width and height, separately for a photo skin and a drawn skin, whose proportions
 * differ. The hit tests feed computed centres and tolerances back into getPitIndexAtOffset, so a
 * wrong centre or radius can surface there as well. Pits 0 to 6 run left to right in the lower row
 * and 7 to 13 right to left in the upper one.
 */
#include "ui/theme/board_layout_helper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvanti {
namespace {

// The case tables below hold references to these two records, so they must outlive every test
// body; namespace scope guarantees that.
const BoardThemeData kPhoto = BoardThemeData::of(ThemeVariant::heirloomPhoto, TokenStyle::choli);
const BoardThemeData kDrawn = BoardThemeData::of(ThemeVariant::granite, TokenStyle::pebbles);

// Board areas at each skin's own aspect ratio.
const QSizeF kPhotoSize(1190.565, 300.0);
// 860 / 400 is 2.15 and 1190.565 / 300 is 3.96855, so neither board is stretched at these sizes.
const QSizeF kDrawnSize(860.0, 400.0);

// A failure is reported at the lines inside this helper, so callers need a SCOPED_TRACE to show
// which case failed.
void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

TEST(BoardGeometry, PitRadius)
{
    struct Case
    {
        const char* name;
        const BoardThemeData& theme;
        QSizeF size;
        double radius;
    };
    // A drawn pit takes the smaller of 0.44 column steps and 0.18 of the height. At 860 x 400 that
    // is 36.76 against 72, so the width decides; at 1000 x 200 it is 42.74 against 36, so the
    // height does; at 800 x 200 it is 34.19 against 36, just on the width side of the switch.
    const Case cases[] = {
        {"photo: a fraction of the width", kPhoto, kPhotoSize, 0.0427 * 1190.565},
        // 2.15:1 — the column spacing rules (about 0.04274 w against 0.0837 w).
        {"drawn at 2.15", kDrawn, kDrawnSize, 0.44 * 0.68 * 860.0 / 7.0},
        // More than about 4.21:1 — the row height rules.
        {"drawn at 5:1", kDrawn, QSizeF(1000, 200), 0.18 * 200},
        {"drawn at 4:1 still width", kDrawn, QSizeF(800, 200), 0.44 * 0.68 * 800.0 / 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(BoardLayoutHelper::getPitRadius(c.size, c.theme), c.radius, 1e-9);
    }
}

TEST(BoardGeometry, PitCentres)
{
    const double pw = kPhotoSize.width(), ph = kPhotoSize.height();
    const double dw = kDrawnSize.width(), dh = kDrawnSize.height();
    // Seven columns share 68 % of the drawn board's width, starting at 0.16 of it. At width 860 a
    // step is 83.54, and a centre sits half a step into its column, so pit 0 has x = 137.6 + 41.77
    // = 179.37.
    const double step = 0.68 * dw / 7.0;
    struct Case
    {
        const char* name;
        const BoardThemeData& theme;
        QSizeF size;
        int pit;
        QPointF centre;
    };
    // An upper pit p stands in column 13 - p. Pit 12 is therefore in column 1, at 1.5 steps, and
    // photo pit 10 is in column 3, three spacings right of the first centre: x = (0.2203 + 3 *
    // 0.09377) w = 0.50161 w.
    const Case cases[] = {
        {"photo pit 0 lower left", kPhoto, kPhotoSize, 0, {0.2203 * pw, 0.7201 * ph}},
        {"photo pit 6 lower right", kPhoto, kPhotoSize, 6, {0.2203 * pw + 6 * 0.09377 * pw, 0.7201 * ph}},
        {"photo pit 7 upper right", kPhoto, kPhotoSize, 7, {0.2203 * pw + 6 * 0.09377 * pw, 0.2956 * ph}},
        {"photo pit 10 upper middle", kPhoto, kPhotoSize, 10, {0.2203 * pw + 3 * 0.09377 * pw, 0.2956 * ph}},
        {"photo pit 13 upper left", kPhoto, kPhotoSize, 13, {0.2203 * pw, 0.2956 * ph}},
        {"drawn pit 0", kDrawn, kDrawnSize, 0, {0.16 * dw + 0.5 * step, 0.71 * dh}},
        {"drawn pit 3", kDrawn, kDrawnSize, 3, {0.16 * dw + 3.5 * step, 0.71 * dh}},
        {"drawn pit 6", kDrawn, kDrawnSize, 6, {0.16 * dw + 6.5 * step, 0.71 * dh}},
        {"drawn pit 7", kDrawn, kDrawnSize, 7, {0.16 * dw + 6.5 * step, 0.29 * dh}},
        {"drawn pit 12", kDrawn, kDrawnSize, 12, {0.16 * dw + 1.5 * step, 0.29 * dh}},
        {"drawn pit 13", kDrawn, kDrawnSize, 13, {0.16 * dw + 0.5 * step, 0.29 * dh}},
        // Out-of-range indices land on the nearest real pit instead of off the board.
        {"drawn pit -3 clamps to 0", kDrawn, kDrawnSize, -3, {0.16 * dw + 0.5 * step, 0.71 * dh}},
        {"drawn pit 20 clamps to 13", kDrawn, kDrawnSize, 20, {0.16 * dw + 0.5 * step, 0.29 * dh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(BoardLayoutHelper::getPitCenterOffset(c.pit, c.size, c.theme), c.centre);
    }
}

// Sowing runs counter-clockwise: pit 13 above pit 0, pit 7 above pit 6.
TEST(BoardGeometry, RowsFaceEachOtherColumnByColumn)
{
    for (const auto* theme : {&kPhoto, &kDrawn}) {
        const QSizeF size = theme->isPhotoBoard() ? kPhotoSize : kDrawnSize;
        for (int c = 0; c < 7; ++c) {
            const QPointF lower = BoardLayoutHelper::getPitCenterOffset(c, size, *theme);
            const QPointF upper = BoardLayoutHelper::getPitCenterOffset(13 - c, size, *theme);
            EXPECT_DOUBLE_EQ(lower.x(), upper.x());
            EXPECT_LT(upper.y(), lower.y());
            EXPECT_EQ(BoardLayoutHelper::columnOf(c), c);
            EXPECT_EQ(BoardLayoutHelper::columnOf(13 - c), c);
            // Column 0 has no left neighbour: index -1 would clamp to pit 0 itself, and the strict
            // comparison would fail.
            if (c > 0) {
                EXPECT_GT(lower.x(), BoardLayoutHelper::getPitCenterOffset(c - 1, size, *theme).x());
            }
        }
    }
}

TEST(BoardGeometry, EveryPitCentreHitsItsPit)
{
    // The round trip needs each centre to lie outside the circles tried before its own. The
    // tightest pairing is the photo skin at 1000 x 200: the rows are 84.9 apart and the tolerance
    // is 1.35 * 42.7 = 57.6, so a lower centre still misses the upper circle.
    for (const auto* theme : {&kPhoto, &kDrawn}) {
        for (QSizeF size : {kPhotoSize, kDrawnSize, QSizeF(1000, 200), QSizeF(333.3, 97.1)}) {
            for (int pit = 0; pit < 14; ++pit) {
                SCOPED_TRACE(testing::Message()
                             << theme->isPhotoBoard() << " " << size.width() << " pit " << pit);
                EXPECT_EQ(BoardLayoutHelper::getPitIndexAtOffset(
                              BoardLayoutHelper::getPitCenterOffset(pit, size, *theme), size, *theme),
                          pit);
            }
        }
    }
}

TEST(BoardGeometry, ToleranceCircleIsInclusive)
{
    struct Case
    {
        const char* name;
        const BoardThemeData& theme;
        QSizeF size;
        double factor;
    };
    const Case cases[] = {
        {"photo", kPhoto, kPhotoSize, 1.35},
        {"drawn", kDrawn, kDrawnSize, 1.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is a multiple of the pit radius: 1.35 * 50.84 = 68.63 on the photo board
        // and 1.15 * 36.76 = 42.27 on the drawn one.
        const double t = BoardLayoutHelper::getHitTolerance(c.size, c.theme);
        EXPECT_NEAR(t, c.factor * BoardLayoutHelper::getPitRadius(c.size, c.theme), 1e-9);
        // Straight up from an upper pit and straight down from a lower pit nothing else lies.
        for (int pit : {10, 3}) {
            const QPointF centre = BoardLayoutHelper::getPitCenterOffset(pit, c.size, c.theme);
            // y grows downwards, so -1 moves up from pit 10 and +1 moves down from pit 3. Probing
            // towards the other row would not work on the photo board: 68.64 below pit 10 is only
            // 58.7 from pit 3, which would be a hit.
            const double away = pit >= 7 ? -1.0 : 1.0;
            EXPECT_EQ(BoardLayoutHelper::getPitIndexAtOffset(centre + QPointF(0, away * t), c.size, c.theme),
                      pit);
            // One hundredth of a unit past the edge must already miss, which pins the tolerance
            // from the outside as the exact edge does from the inside.
            EXPECT_EQ(BoardLayoutHelper::getPitIndexAtOffset(centre + QPointF(0, away * (t + 0.01)), c.size,
                                                             c.theme),
                      std::nullopt);
            // On a diagonal too.
            const QPointF diagonal(t / std::sqrt(2.0), away * t / std::sqrt(2.0));
            EXPECT_EQ(BoardLayoutHelper::getPitIndexAtOffset(centre + diagonal, c.size, c.theme), pit);
        }
    }
}

// Between neighbours of one row, inside both circles, the left column wins.
TEST(BoardGeometry, OverlapGoesToTheLeftColumn)
{
    struct Case
    {
        int left, right, expected;
    };
    // The winner has the higher index in the upper row and the lower index in the lower row, so a
    // search in plain index order would fail one half of these cases.
    const Case cases[] = {{13, 12, 13}, {8, 7, 8}, {0, 1, 0}, {5, 6, 5}};
    for (const auto* theme : {&kPhoto, &kDrawn}) {
        const QSizeF size = theme->isPhotoBoard() ? kPhotoSize : kDrawnSize;
        const double t = BoardLayoutHelper::getHitTolerance(size, *theme);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << theme->isPhotoBoard() << " " << c.left << "|" << c.right);
            const QPointF a = BoardLayoutHelper::getPitCenterOffset(c.left, size, *theme);
            const QPointF b = BoardLayoutHelper::getPitCenterOffset(c.right, size, *theme);
            const QPointF mid = (a + b) / 2;
            // Without an overlap the case would prove nothing, so the test stops here. On the
            // drawn board the margin is thin: half a step is 41.77 and the tolerance 42.27. A
            // slightly smaller factor or wider column spacing would end the overlap.
            ASSERT_LT(std::hypot(mid.x() - b.x(), mid.y() - b.y()), t); // inside both
            EXPECT_EQ(BoardLayoutHelper::getPitIndexAtOffset(mid, size, *theme), c.expected);
            // Slightly right of the middle still in the left circle: still the left pit.
            EXPECT_EQ(BoardLayoutHelper::getPitIndexAtOffset(mid + QPointF(0.005 * t, 0), size, *theme),
                      c.expected);
        }
    }
}

TEST(BoardGeometry, StoresFrameAndGapBetweenRowsHitNothing)
{
    for (const auto* theme : {&kPhoto, &kDrawn}) {
        const QSizeF size = theme->isPhotoBoard() ? kPhotoSize : kDrawnSize;
        SCOPED_TRACE(theme->isPhotoBoard() ? "photo" : "drawn");
        // Pits 3 and 9 are in neighbouring columns, so their midpoint is half a column and half a
        // row gap from both. On the photo board that is about 84.7 against a tolerance of 68.6.
        // Pits 3 and 10 would not serve here, because their midpoint is a hit on that board. The
        // negative and NaN points check that unusable input also ends in no pit.
        const QPointF probes[] = {
            BoardLayoutHelper::getLeftStoreRect(size, *theme).center(),
            BoardLayoutHelper::getRightStoreRect(size, *theme).center(),
            {2, 2},
            {size.width() - 2, size.height() - 2},
            // Between the rows, halfway between two columns.
            (BoardLayoutHelper::getPitCenterOffset(3, size, *theme) +
             BoardLayoutHelper::getPitCenterOffset(9, size, *theme)) /
                2,
            {-50, -50},
            {std::nan(""), 10},
        };
        for (QPointF p : probes)
            EXPECT_EQ(BoardLayoutHelper::getPitIndexAtOffset(p, size, *theme), std::nullopt)
                << p.x() << "," << p.y();
    }
}

// Within a column the upper pit is tried first. On the photo board the two rows' circles
// overlap (half the row gap is 0.212 h, the tolerance 0.229 h), so the middle of a column
// goes to the upper pit; on the drawn board the middle lies outside both.
TEST(BoardGeometry, MiddleOfAColumnBetweenTheRows)
{
    struct Case
    {
        const char* name;
        const BoardThemeData& theme;
        QSizeF size;
        // An empty value means that no pit is hit. On the drawn board half the row gap is 84 and
        // the tolerance 42.27, so the middle is far outside both circles.
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"photo", kPhoto, kPhotoSize, 10},
        {"drawn", kDrawn, kDrawnSize, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF mid = (BoardLayoutHelper::getPitCenterOffset(3, c.size, c.theme) +
                             BoardLayoutHelper::getPitCenterOffset(10, c.size, c.theme)) /
                            2;
        EXPECT_EQ(BoardLayoutHelper::getPitIndexAtOffset(mid, c.size, c.theme), c.expected);
    }
}

TEST(BoardGeometry, StoreBasins)
{
    const double w = 1000, h = 400;
    // The ratio 2.5 belongs to neither skin, so the basins must follow width and height
    // separately.
    const QSizeF size(w, h);
    struct Case
    {
        const char* name;
        const BoardThemeData& theme;
        QRectF left, right;
    };
    // Each rectangle is built from its top left and bottom right corners, not from a corner and a
    // size.
    const Case cases[] = {
        {"photo", kPhoto, QRectF(QPointF(0.0304 * w, 0.06 * h), QPointF(0.1285 * w, 0.94 * h)),
         QRectF(QPointF(0.8699 * w, 0.06 * h), QPointF(0.9681 * w, 0.94 * h))},
        {"drawn", kDrawn, QRectF(QPointF(0.025 * w, 0.12 * h), QPointF(0.135 * w, 0.88 * h)),
         QRectF(QPointF(0.865 * w, 0.12 * h), QPointF(0.975 * w, 0.88 * h))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QRectF compares approximately, so tiny rounding differences between the two calculations
        // do not fail these checks.
        EXPECT_EQ(BoardLayoutHelper::getLeftStoreRect(size, c.theme), c.left);
        EXPECT_EQ(BoardLayoutHelper::getRightStoreRect(size, c.theme), c.right);
        // Player 2's store stands on the left, player 1's on the right.
        EXPECT_EQ(BoardLayoutHelper::getStoreRect(PlayerIndex::player2, size, c.theme), c.left);
        EXPECT_EQ(BoardLayoutHelper::getStoreRect(PlayerIndex::player1, size, c.theme), c.right);
    }
    // Sizes are checked apart from the corners: 0.135 - 0.025 gives 0.11 of the width, or 110, and
    // 0.88 - 0.12 gives 0.76 of the height, or 304.
    const QRectF drawnLeft = BoardLayoutHelper::getLeftStoreRect(size, kDrawn);
    EXPECT_NEAR(drawnLeft.width(), 0.11 * w, 1e-9);
    EXPECT_NEAR(drawnLeft.height(), 0.76 * h, 1e-9);
}

} // namespace
} // namespace orvanti
