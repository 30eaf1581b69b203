// The board's cached layers must give the picture that drawing every shape gives, whatever the
// painter's state, and must stay bounded.
#include "board_render.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvanti {
namespace {

using namespace orvanti::testing;

// Largest difference of any channel (alpha included) between two images of one size.
int maxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst =
                std::max({worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                          std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
        }
    }
    return worst;
}

using Setup = std::function<void(QPainter&)>;

QImage paintWith(const BoardPainterInputs& in, QSize imageSize, const Setup& setup, QColor background)
{
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    if (setup)
        setup(p);
    BoardPainter(in).paint(p, sizeFor(in.themeData));
    p.end();
    return image;
}

// Every shape drawn and every blur computed on the spot.
QImage paintDirect(const BoardPainterInputs& in, QSize imageSize, const Setup& setup, QColor background)
{
    pictures::setEnabled(false);
    QImage image = paintWith(in, imageSize, setup, background);
    pictures::setEnabled(true);
    return image;
}

// Rounding of premultiplied blends differs by a level or two when a layer is composed first.
constexpr int kInvisible = 3;

// Every mark at once, on player 2's move: glows that reach over the neighbouring bowls, the
// wheel, the ripple, rubbish covers with their blocked sign, full pits and stores.
BoardPainterInputs busy(ThemeVariant variant, TokenStyle style)
{
    BoardPainterInputs in = quietInputs(variant, style, 0);
    in.pitCounts = {9, 1, 0, 10, 15, 3, 9, 11, 8, 14, 9, 8, 10, 20};
    in.storeCounts = {30, 7};
    in.rubbishPits = {2, 5, 8, 11};
    in.currentPlayer = PlayerIndex::player2;
    in.highlightPit = 10;
    in.currentStepType = StepType::drop;
    in.manualTargetPit = 4;
    in.manualAction = ManualStepAction::chainScoop;
    in.captureTargetPit = 12;
    in.isPasuClaimActive = true;
    in.spinValue = 0.37;
    return in;
}

struct LookCase
{
    std::string name;
    BoardPainterInputs inputs;
};

std::vector<LookCase> lookCases()
{
    BoardPainterInputs idle = quietInputs(ThemeVariant::traditional, TokenStyle::choli, 4);
    idle.isInteractive = true;
    idle.storeCounts = {12, 0};
    BoardPainterInputs pasu = quietInputs(ThemeVariant::teakwood, TokenStyle::pebbles, 2);
    pasu.highlightPit = 3;
    pasu.currentStepType = StepType::pasuClaimed;
    pasu.isPasuClaimActive = true;
    return {
        {"traditional idle", idle},
        {"teakwood pasu glow", pasu},
        {"granite busy", busy(ThemeVariant::granite, TokenStyle::tamarind)},
        {"brass busy", busy(ThemeVariant::brass, TokenStyle::choli)},
        {"traditional busy", busy(ThemeVariant::traditional, TokenStyle::choli)},
        {"photo busy", busy(ThemeVariant::heirloomPhoto, TokenStyle::choli)},
    };
}

// Cold and warm paints, one look after another at the same size, each against direct drawing:
// a stale picture of another look or count would show here.
// The theme enters a board picture's key whole: no two looks share a picture, one look always
// finds its own.
TEST(BoardLayerCache, EveryLookHasPicturesOfItsOwn)
{
    std::vector<PictureKey> keys;
    for (const ThemeVariant variant : kThemeVariants) {
        for (const TokenStyle style : kTokenStyles) {
            const PictureKey key = pictureKey("seeds", BoardThemeData::of(variant, style), 4);
            EXPECT_EQ(pictureKey("seeds", BoardThemeData::of(variant, style), 4), key);
            for (const PictureKey& other : keys)
                EXPECT_NE(other, key)
                    << toString(variant).toStdString() << " " << toString(style).toStdString();
            keys.push_back(key);
        }
    }
}

TEST(BoardLayerCache, CachedPaintsMatchDirectDrawing)
{
    pictures::clear();
    for (int round = 0; round < 2; ++round) {
        for (const LookCase& c : lookCases()) {
            SCOPED_TRACE(c.name + (round == 0 ? " cold" : " warm"));
            const QSize size = sizeFor(c.inputs.themeData).toSize();
            // Transparent too: the photo board's shadow lies over whatever the screen put below.
            for (const QColor background : {QColor(Qt::black), QColor(Qt::transparent)}) {
                EXPECT_LE(maxDifference(paintWith(c.inputs, size, {}, background),
                                        paintDirect(c.inputs, size, {}, background)),
                          kInvisible);
            }
        }
    }
}

struct StateCase
{
    std::string name;
    QSize imageSize;
    Setup setup;
};

TEST(BoardLayerCache, FollowsThePaintersState)
{
    const BoardPainterInputs in = busy(ThemeVariant::traditional, TokenStyle::choli);
    const QSize board = sizeFor(in.themeData).toSize();
    const std::vector<StateCase> cases = {
        // The screen paints the board inside a margin, at any sub-pixel offset.
        {"fractional offset", board + QSize(20, 20), [](QPainter& p) { p.translate(10.3, 7.6); }},
        {"high-DPI scale", board * 2, [](QPainter& p) { p.scale(2, 2); }},
        {"odd scale", board * 1.5, [](QPainter& p) { p.scale(1.5, 1.5); }},
        // A partial update: only a pit's neighbourhood is repainted.
        {"clipped update", board, [](QPainter& p) { p.setClipRect(QRect(300, 100, 260, 300)); }},
        // States a cached picture cannot reproduce: drawn shape by shape instead.
        {"rotated", board, [](QPainter& p) { p.rotate(2); }},
        {"half opacity", board, [](QPainter& p) { p.setOpacity(0.5); }},
    };
    for (int round = 0; round < 2; ++round) {
        for (const StateCase& c : cases) {
            SCOPED_TRACE(c.name + (round == 0 ? " cold" : " warm"));
            EXPECT_LE(maxDifference(paintWith(in, c.imageSize, c.setup, Qt::black),
                                    paintDirect(in, c.imageSize, c.setup, Qt::black)),
                      kInvisible);
        }
    }
}

// One paint in a sequence at a device pixel ratio: the caches keep what earlier paints left.
struct RatioStep
{
    std::string name;
    double ratio;
    QSizeF board;
    std::function<void(BoardPainterInputs&)> change; // applied to the inputs, and kept
};

QImage paintAtRatio(const BoardPainterInputs& in, QSizeF board, double ratio)
{
    QImage image((board * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter p(&image);
    BoardPainter(in).paint(p, board);
    p.end();
    return image;
}

// At device pixel ratios 1, 1.5 and 2, with the board resized and a pit's count and highlight
// changing between paints, each paint from the caches (the board's layers and the blur sprites,
// drawn twice so that a blur seen again comes from its sprite) equals drawing every shape.
TEST(BoardLayerCache, CachedPaintsMatchDirectDrawingAtEveryDeviceRatio)
{
    pictures::clear();
    pictures::clear(pictures::Kind::canvas);
    BoardPainterInputs in = busy(ThemeVariant::traditional, TokenStyle::choli);
    const QSizeF wide(1280, 595), narrow(1000, 470);
    const std::vector<RatioStep> steps = {
        {"1x", 1, wide, {}},
        {"2x", 2, wide, {}},
        {"2x a seed more in pit 4", 2, wide, [](BoardPainterInputs& i) { ++i.pitCounts[4]; }},
        {"2x highlight to pit 3", 2, wide, [](BoardPainterInputs& i) { i.highlightPit = 3; }},
        {"1.5x", 1.5, wide, {}},
        {"1.5x resized", 1.5, narrow, {}},
        {"1.5x resized, pit 3 emptied", 1.5, narrow, [](BoardPainterInputs& i) { i.pitCounts[3] = 0; }},
        {"2x resized, capture glow moves", 2, narrow, [](BoardPainterInputs& i) { i.captureTargetPit = 9; }},
        {"1x back to the first size", 1, wide, {}},
        {"2x back, highlight on pit 10 again", 2, wide, [](BoardPainterInputs& i) { i.highlightPit = 10; }},
        // The smallest boards: the tokens keep a size of their own, large beside the pits. (Eight
        // pebbles' shadows piled on a rubbish pit's blocked sign, this small, round one pixel by 4.)
        {"1.5x compact, pebbles", 1.5, QSizeF(420, 195),
         [](BoardPainterInputs& i) {
             i.themeData = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::pebbles);
             i.rubbishPits = {};
         }},
        {"2x compact, tamarind", 2, QSizeF(420, 195),
         [](BoardPainterInputs& i) {
             i.themeData = BoardThemeData::of(ThemeVariant::granite, TokenStyle::tamarind);
         }},
        {"photo 2x", 2, kPhotoSize,
         [](BoardPainterInputs& i) {
             i.rubbishPits = {2, 5, 8, 11};
             i.themeData = BoardThemeData::of(ThemeVariant::heirloomPhoto, TokenStyle::choli);
         }},
        {"photo 1.5x, pit 4 highlighted", 1.5, kPhotoSize, [](BoardPainterInputs& i) { i.highlightPit = 4; }},
    };
    for (const RatioStep& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.change)
            step.change(in);
        pictures::setEnabled(false);
        const QImage direct = paintAtRatio(in, step.board, step.ratio);
        pictures::setEnabled(true);
        for (int paint = 0; paint < 2; ++paint)
            EXPECT_LE(maxDifference(paintAtRatio(in, step.board, step.ratio), direct), kInvisible)
                << "paint " << paint;
    }
    EXPECT_GT(pictures::size(pictures::Kind::canvas), 0u) << "glows seen twice come from sprites";
    EXPECT_LE(pictures::bytes(pictures::Kind::canvas), 24LL * 1024 * 1024);
}

// The drop label bobs over its pit on every frame; its two blurred shadows keep their sprites
// at every height instead of being blurred again for each frame.
TEST(BoardLayerCache, TheBobbingDropLabelsShadowsKeepTheirSprites)
{
    BoardPainterInputs in = quietInputs(ThemeVariant::traditional, TokenStyle::choli, 3);
    in.currentStepType = StepType::drop;
    in.highlightPit = 4;
    const QSizeF board(1280, 595);
    for (const double ratio : {1.5, 2.0}) {
        SCOPED_TRACE(::testing::Message() << "ratio " << ratio);
        pictures::clear(pictures::Kind::canvas);
        in.spinValue = 0.02;
        paintAtRatio(in, board, ratio);
        paintAtRatio(in, board, ratio);
        const std::size_t settled = pictures::size(pictures::Kind::canvas);
        for (const double t : {0.06, 0.11, 0.17, 0.23}) {
            in.spinValue = t;
            paintAtRatio(in, board, ratio);
            paintAtRatio(in, board, ratio);
            EXPECT_EQ(pictures::size(pictures::Kind::canvas), settled) << "at t = " << t;
        }
    }
}

void paintAt(const BoardPainterInputs& in, QSizeF size)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    BoardPainter(in).paint(p, size);
}

qint64 cachedBytes()
{
    return pictures::bytes(pictures::Kind::surface) + pictures::bytes(pictures::Kind::sprite) +
           pictures::bytes(pictures::Kind::pose);
}

// The rainbow wheel's blurred shadows and glows, and the picture of its spokes, hub and sparks,
// are the same at every pit it spins at: once a pose has been seen at one pit, it costs no new
// sprite or picture at another, in either row. Poses half a turn apart (of one tilt, their spokes
// a whole number of spokes apart) share their ground shadows.
TEST(BoardLayerCache, TheWheelsPosesKeepTheirSpritesFromPitToPit)
{
    // Empty pits: the seeds' own shadows differ from pit to pit (their pictures are the board's).
    BoardPainterInputs in = quietInputs(ThemeVariant::traditional, TokenStyle::choli, 0);
    in.currentStepType = StepType::pickup;
    const QSizeF board(1280, 595);
    for (const double ratio : {1.5, 2.0}) {
        SCOPED_TRACE(::testing::Message() << "ratio " << ratio);
        pictures::clear(pictures::Kind::canvas);
        auto spin = [&](int pit) {
            in.highlightPit = pit;
            for (const double t : {0.0, 0.25, 0.5, 0.75}) {
                in.spinValue = t;
                paintAtRatio(in, board, ratio);
            }
        };
        pictures::clear();
        spin(3);
        const std::size_t seen = pictures::size(pictures::Kind::canvas);
        // Two glows a pose; the cast shadow and the spokes' shadow once for 0 and 1/2, once for
        // 1/4 and 3/4.
        EXPECT_EQ(seen, 4u * 2 + 2 * 2);
        EXPECT_EQ(pictures::size(pictures::Kind::pose), 4u) << "a picture a pose";
        for (const int pit : {4, 1, 10, 12}) {
            spin(pit);
            EXPECT_EQ(pictures::size(pictures::Kind::canvas), seen) << "at pit " << pit;
            EXPECT_EQ(pictures::size(pictures::Kind::pose), 4u) << "at pit " << pit;
        }
    }
}

// The turning marks' poses, in both rows, from their pictures and sprites look as drawn shape by
// shape: a picture cut too small would lose a spark, a spoke's end or a ripple's ring at some
// pose. The wheel has a picture for each of 96 poses, the drop ripple (which repeats every half
// cycle) for each of 48, in each player's colours.
TEST(BoardLayerCache, TurningMarksPicturesMatchDirectDrawingAtEveryPose)
{
    struct Case
    {
        const char* name;
        StepType step;
        PlayerIndex mover;
        double ratio;
        int pit;
        int every;        // pose
        int cycle;        // poses
        std::size_t kept; // pictures after the cycle
    };
    const std::vector<Case> cases = {
        {"wheel", StepType::pickup, PlayerIndex::player1, 2, 10, 1, 96, 96},
        {"wheel", StepType::pickup, PlayerIndex::player1, 1.5, 3, 3, 96, 32},
        {"ripple", StepType::drop, PlayerIndex::player1, 2, 4, 1, 96, 48},
        {"ripple, player 2", StepType::drop, PlayerIndex::player2, 1.5, 9, 2, 96, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " at pit " << c.pit << ", ratio " << c.ratio);
        BoardPainterInputs in = quietInputs(ThemeVariant::traditional, TokenStyle::choli, 4);
        in.currentStepType = c.step;
        in.currentPlayer = c.mover;
        in.highlightPit = c.pit;
        const double half = BoardPainter::markReach(pitRadius(in.themeData)) + 4;
        pictures::clear();
        pictures::clear(pictures::Kind::canvas);
        int worst = 0;
        for (int pose = 0; pose < c.cycle; pose += c.every) {
            in.spinValue = pose / 96.0;
            pictures::setEnabled(false);
            const QImage direct = paintAroundPit(in, c.pit, half, c.ratio);
            pictures::setEnabled(true);
            for (int again = 0; again < 2; ++again)
                worst = std::max(worst, maxDifference(paintAroundPit(in, c.pit, half, c.ratio), direct));
        }
        EXPECT_LE(worst, kInvisible);
        EXPECT_EQ(pictures::size(pictures::Kind::pose), c.kept);
    }
    pictures::clear();
}

// A window dragged through many sizes keeps the pictures of the last two only: no more than
// those two sizes take when each is painted alone.
TEST(BoardLayerCache, KeepsOnlyTheCurrentAndPreviousSizes)
{
    const BoardPainterInputs in = quietInputs(ThemeVariant::traditional, TokenStyle::choli, 3);
    std::vector<QSizeF> sizes;
    for (int i = 0; i < 12; ++i)
        sizes.emplace_back(400 + 40 * i, 200 + 17 * i);

    qint64 lastTwoAlone = 0;
    for (std::size_t i = sizes.size() - 2; i < sizes.size(); ++i) {
        pictures::clear();
        paintAt(in, sizes[i]);
        lastTwoAlone += cachedBytes();
    }
    ASSERT_GT(lastTwoAlone, 0);

    pictures::clear();
    for (const QSizeF& size : sizes)
        paintAt(in, size);
    EXPECT_LE(cachedBytes(), lastTwoAlone);
    EXPECT_LE(pictures::size(pictures::Kind::surface), 2u);
    EXPECT_GE(pictures::size(pictures::Kind::surface), 1u);

    // Back to the previous size: its pictures are still there, nothing is drawn afresh.
    const std::size_t before = pictures::size(pictures::Kind::sprite);
    const qint64 bytesBefore = cachedBytes();
    paintAt(in, sizes[sizes.size() - 2]);
    EXPECT_EQ(pictures::size(pictures::Kind::sprite), before);
    EXPECT_EQ(cachedBytes(), bytesBefore);
    pictures::clear();
}

} // namespace
} // namespace orvanti
