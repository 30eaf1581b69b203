// The picture store: keys digested from whole values, one budget per kind, the pictures of
// sizes no longer shown dropped, and the paint turn every use of the store is checked against.
#include "platform/layer_paint.h"
#include "platform/pictures.h"

#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvanti {
namespace {

struct Glow
{
    QColor colour = Qt::cyan;
    double sigma = 4;
    std::optional<QPointF> centre;
    std::vector<int> pits;
};

TEST(PictureKeys, EveryFieldOfTheValueEntersTheKey)
{
    const Glow base{Qt::cyan, 4, QPointF(1, 2), {3, 4}};
    struct Case
    {
        const char* name;
        std::function<void(Glow&)> change;
    };
    const Case cases[] = {
        {"colour", [](Glow& g) { g.colour = Qt::magenta; }},
        {"sigma", [](Glow& g) { g.sigma = 4.0000001; }},
        {"centre absent", [](Glow& g) { g.centre.reset(); }},
        {"centre moved", [](Glow& g) { g.centre = QPointF(2, 1); }},
        {"one pit more", [](Glow& g) { g.pits.push_back(0); }},
        {"pits reordered",
         [](Glow& g) {
             g.pits = {4, 3};
         }},
    };
    const PictureKey key = pictureKey(base);
    EXPECT_EQ(pictureKey(Glow(base)), key) << "the same value, the same key";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glow changed = base;
        c.change(changed);
        EXPECT_NE(pictureKey(changed), key);
    }
    // Values that run together must not read as one another.
    EXPECT_NE(pictureKey(QString("ab"), QString("c")), pictureKey(QString("a"), QString("bc")));
    EXPECT_NE(pictureKey("seeds", 1, 2), pictureKey("seeds", 2, 1));
    EXPECT_EQ(pictureKey(0.0), pictureKey(-0.0)) << "0 and -0 draw alike";
}

QImage imageOf(int width, int height = 1)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

class PictureStore : public ::testing::Test
{
  protected:
    void SetUp() override { pictures::clear(); }
    void TearDown() override { pictures::clear(); }
};

TEST_F(PictureStore, EachKindKeepsItsLeastRecentlyUsedOutWithinItsBudget)
{
    constexpr auto kind = pictures::Kind::tag;
    const pictures::Budget& budget = pictures::budget(kind);
    pictures::insert(pictures::Kind::sprite, pictureKey("other kind"), {imageOf(4), {}});
    for (std::size_t i = 0; i < budget.entries; ++i)
        pictures::insert(kind, pictureKey(i), {imageOf(4), {}});
    // The first one used again, then one more: the second is the least recently used.
    ASSERT_NE(pictures::find(kind, pictureKey(std::size_t{0})), nullptr);
    pictures::insert(kind, pictureKey("one more"), {imageOf(4), {}});
    EXPECT_EQ(pictures::size(kind), budget.entries);
    EXPECT_NE(pictures::find(kind, pictureKey(std::size_t{0})), nullptr);
    EXPECT_EQ(pictures::find(kind, pictureKey(std::size_t{1})), nullptr);
    EXPECT_NE(pictures::find(pictures::Kind::sprite, pictureKey("other kind")), nullptr)
        << "a kind's budget evicts none of another kind";

    // Bytes: one picture over the whole budget stays alone (it is being drawn), and the others go.
    const int width = static_cast<int>(pictures::budgetBytes(kind) / 4 / 16) + 1;
    const pictures::Picture& huge = pictures::insert(kind, pictureKey("huge"), {imageOf(width, 16), {}});
    EXPECT_EQ(huge.image.width(), width);
    EXPECT_EQ(pictures::size(kind), 1u);
    EXPECT_EQ(pictures::bytes(kind), huge.image.sizeInBytes());
    EXPECT_EQ(pictures::bytes(), pictures::bytes(kind) + pictures::bytes(pictures::Kind::sprite));
}

TEST_F(PictureStore, AResizeKeepsTheCurrentAndThePreviousSizesPictures)
{
    constexpr auto kind = pictures::Kind::canvas;
    pictures::keepOnly(QSize(100, 50));
    pictures::insert(kind, pictureKey("first"), {imageOf(2), {}});
    pictures::keepOnly(QSize(200, 100));
    pictures::insert(kind, pictureKey("second"), {imageOf(2), {}});
    pictures::keepOnly(QSize(100, 50)); // back: both sizes are still the two in use
    EXPECT_EQ(pictures::size(kind), 2u);
    pictures::keepOnly(QSize(300, 150));
    EXPECT_NE(pictures::find(kind, pictureKey("first")), nullptr) << "used at the size before";
    EXPECT_EQ(pictures::find(kind, pictureKey("second")), nullptr) << "last used two sizes ago";
    // Found again, a picture is marked with the current size: two resizes without use, and it goes.
    pictures::keepOnly(QSize(400, 200));
    pictures::keepOnly(QSize(500, 250));
    EXPECT_EQ(pictures::size(kind), 0u);
}

TEST_F(PictureStore, ASmallerBoardKeepsAsManyPicturesInFewerBytes)
{
    constexpr auto kind = pictures::Kind::pose;
    const qint64 full = pictures::budget(kind).bytes;
    struct Case
    {
        QSize board;
        qint64 budget;
    };
    const Case cases[] = {
        {pictures::kReferenceBoard, full},
        {QSize(1280, 595), full / 4},                        // the same window at ratio 1
        {QSize(5120, 2380), full},                           // never above the table
        {QSize(100, 50), full / 4},                          // nor below a quarter
        {QSize(pictures::kReferenceBoard.width(), 0), full}, // no board: the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.board.width() << "x" << c.board.height());
        pictures::clear(); // no size before this one
        pictures::keepOnly(c.board);
        EXPECT_EQ(pictures::budgetBytes(kind), c.budget);
    }
    // Shrinking the board drops what no longer fits as soon as the larger size is two sizes back.
    pictures::clear();
    pictures::keepOnly(pictures::kReferenceBoard);
    const int rows = static_cast<int>(full / 4 / 4096 / 8);
    for (int i = 0; i < 8; ++i)
        pictures::insert(kind, pictureKey(i), {imageOf(4096, rows), {}});
    EXPECT_EQ(pictures::size(kind), 8u);
    pictures::keepOnly(QSize(1280, 595));
    EXPECT_EQ(pictures::budgetBytes(kind), full) << "the size before is the larger";
    EXPECT_EQ(pictures::size(kind), 8u);
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(pictures::find(kind, pictureKey(i)), nullptr); // used at this size
    pictures::keepOnly(QSize(1280, 594));
    EXPECT_LE(pictures::bytes(kind), pictures::budgetBytes(kind));
    EXPECT_EQ(pictures::size(kind), 2u);
}

TEST_F(PictureStore, AFirstSightingIsRecordedOnce)
{
    EXPECT_FALSE(pictures::seenBefore(pictures::Kind::canvas, pictureKey("ripple", 1)));
    EXPECT_TRUE(pictures::seenBefore(pictures::Kind::canvas, pictureKey("ripple", 1)));
    EXPECT_FALSE(pictures::seenBefore(pictures::Kind::pose, pictureKey("ripple", 1))) << "kinds apart";
}

TEST_F(PictureStore, AKeptAreaIsPaintedOncePerKeyAndDeviceScaleAndCopiedWhereAsked)
{
    constexpr auto kind = pictures::Kind::pulse;
    const QRect area(10, 10, 20, 20);
    int paints = 0;
    const auto paint = [&paints](QPainter& p) {
        ++paints;
        p.fillRect(QRectF(12.5, 12.5, 15, 15), Qt::blue);
    };
    // Draws `region` of the kept area onto a fresh 40 x 40 image at `scale`, `key` 1 unless given.
    const auto drawKept = [&](double scale, const QRegion& region, PictureKey key = pictureKey(1)) {
        QImage target(QSize(40, 40) * scale, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        QPainter p(&target);
        p.scale(scale, scale);
        EXPECT_TRUE(pictures::keep(p, kind, key, region, area, paint));
        return target;
    };
    const QImage first = drawKept(1, QRegion(area));
    QImage direct(40, 40, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        paint(p);
    }
    EXPECT_EQ(first, direct) << "the kept picture looks as the area painted directly";
    EXPECT_EQ(paints, 2); // the kept picture's and the direct one

    EXPECT_EQ(drawKept(1, QRegion(area)), direct) << "copied again without painting";
    EXPECT_EQ(paints, 2);
    const QImage part = drawKept(1, QRegion(20, 20, 10, 10));
    EXPECT_EQ(part.pixelColor(15, 15), QColor(Qt::white)) << "outside the region asked for";
    EXPECT_EQ(part.pixelColor(25, 25), QColor(Qt::blue));
    EXPECT_EQ(paints, 2);

    drawKept(2, QRegion(area));
    EXPECT_EQ(paints, 3) << "another device scale, another picture";
    drawKept(1, QRegion(area), pictureKey(2));
    EXPECT_EQ(paints, 4) << "another key, another picture";
    EXPECT_EQ(pictures::size(kind), 3u);

    // A rotated painter maps no picture pixel for pixel: the caller paints.
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter rotated(&target);
    rotated.rotate(10);
    EXPECT_FALSE(pictures::keep(rotated, kind, pictureKey(1), QRegion(area), area, paint));
    EXPECT_EQ(paints, 4);
}

TEST(PaintTurn, OnlyTheGuiThreadOrAThreadItLendsItsTurnToMayPaint)
{
    ASSERT_TRUE(PaintTurn::isMine()) << "the GUI thread holds the turn when nobody took it";
    bool strayHolds = true;
    std::thread stray([&] { strayHolds = PaintTurn::isMine(); });
    stray.join();
    EXPECT_FALSE(strayHolds) << "a thread nobody lent the turn to";

    bool helperHolds = false, guiHoldsMeanwhile = true;
    {
        const PaintTurn turn;
        const PaintTurn::Lend lend;
        std::atomic<bool> taken{false}, release{false};
        std::thread helper([&] {
            const PaintTurn borrowed;
            helperHolds = PaintTurn::isMine();
            taken = true;
            while (!release)
                std::this_thread::yield();
        });
        while (!taken)
            std::this_thread::yield();
        guiHoldsMeanwhile = PaintTurn::isMine();
        release = true;
        helper.join();
        EXPECT_TRUE(PaintTurn::isMine()) << "given back as the helper's turn ends";
    }
    EXPECT_TRUE(helperHolds);
    EXPECT_FALSE(guiHoldsMeanwhile) << "the lender waits: the turn is the helper's alone";
    EXPECT_TRUE(PaintTurn::isMine());

    // The pool thread painting for the GUI thread holds it, whichever thread ends up painting.
    bool poolHolds = false;
    paintOnPoolThread([&] { poolHolds = PaintTurn::isMine(); });
    EXPECT_TRUE(poolHolds);
}

} // namespace
} // namespace orvanti
