// Writes PNGs of every skin, seed look and effect to <build>/tests/board_gallery for review by eye.
#include "board_render.h"

#include "platform/assets.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <string>

namespace orvanti {
namespace {

using namespace orvanti::testing;

// Makes the folder beside the test executable. mkpath also succeeds when the folder is already
// there, so every save can ask for the path without a check of its own.
QString galleryDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/board_gallery";
    QDir().mkpath(dir);
    return dir;
}

// The painter over the board photograph when the skin has one, as the screen layers them.
QImage composed(const BoardPainterInputs& in, QSizeF size = {})
{
    // A default QSizeF is -1 by -1 and so counts as empty, which makes an omitted size fall back
    // to the skin's own.
    if (size.isEmpty())
        size = sizeFor(in.themeData);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x1E, 0x13, 0x0B));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const auto& asset = in.themeData.boardImageAsset()) {
        const QImage photo = loadImageAsset(*asset);
        if (!photo.isNull()) {
            // The photo alone is clipped to rounded corners. The clip is lifted before the painter
            // runs, or marks reaching into the corners would be cut. A photo that fails to load
            // leaves the dark fill.
            QPainterPath clip;
            clip.addRoundedRect(QRectF(QPointF(0, 0), size), 10, 10);
            p.setClipPath(clip);
            p.drawImage(QRectF(QPointF(0, 0), size), photo);
            p.setClipping(false);
        }
    }
    BoardPainter(in).paint(p, size);
    p.end();
    return image;
}

// Returns void because ASSERT_TRUE does a plain return on failure. That leaves only this function,
// so the caller's loop goes on to its next picture.
void save(const QImage& image, const std::string& name)
{
    ASSERT_TRUE(image.save(galleryDir() + "/" + QString::fromStdString(name) + ".png")) << name;
}

// A mid-game position: varied counts, two rubbish pits, full stores.
BoardPainterInputs midGame(ThemeVariant variant, TokenStyle style)
{
    // Pits 2 and 8, the rubbish pits, hold nothing here, while pit 13 holds 20 seeds.
    BoardPainterInputs in = quietInputs(variant, style, 0);
    in.pitCounts = {1, 4, 0, 7, 12, 3, 2, 5, 0, 9, 6, 1, 3, 20};
    in.storeCounts = {23, 17};
    in.rubbishPits = {2, 8};
    in.isInteractive = true;
    return in;
}

TEST(BoardGallery, EverySkinAndSeedLook)
{
    for (const ThemeVariant v : kThemeVariants) {
        for (const TokenStyle s : kTokenStyles) {
            save(composed(midGame(v, s)), toString(v).toStdString() + "-" + toString(s).toStdString());
        }
    }
}

TEST(BoardGallery, Effects)
{
    for (const ThemeVariant v :
         {ThemeVariant::traditional, ThemeVariant::heirloomPhoto, ThemeVariant::granite}) {
        const std::string skin = toString(v).toStdString();
        for (const double t : {0.0, 0.15, 0.4}) {
            BoardPainterInputs in = midGame(v, TokenStyle::choli);
            in.isInteractive = false;
            in.spinValue = t;
            in.highlightPit = 4;
            in.currentStepType = StepType::pickup;
            in.captureTargetPit = 10;
            // The time goes into the name as whole hundredths, so 0.15 is saved as t15.
            save(composed(in), skin + "-wheel-t" + std::to_string(int(t * 100)));
            // The same inputs are reused: what the second picture needs changed is overwritten,
            // and the spin value stays.
            in.highlightPit = 9;
            in.currentPlayer = PlayerIndex::player2;
            in.currentStepType = StepType::drop;
            in.captureTargetPit = 3;
            save(composed(in), skin + "-ripple-p2-t" + std::to_string(int(t * 100)));
        }
        BoardPainterInputs marks = midGame(v, TokenStyle::pebbles);
        marks.isInteractive = false;
        marks.spinValue = 0.2;
        marks.highlightPit = 5;
        marks.currentStepType = StepType::pasuClaimed;
        marks.isPasuClaimActive = true;
        marks.manualTargetPit = 1;
        marks.manualAction = ManualStepAction::drop;
        save(composed(marks), skin + "-pasu-p1-manual-drop");
        // Each action starts from a fresh position, so the Pasu glow and highlight set above do
        // not carry over.
        for (const ManualStepAction a : kManualStepActions) {
            BoardPainterInputs m = midGame(v, TokenStyle::tamarind);
            m.isInteractive = false;
            m.spinValue = 0.1;
            m.manualTargetPit = 3;
            m.manualAction = a;
            save(composed(m), skin + "-manual-" + toString(a).toStdString());
        }
    }
}

TEST(BoardGallery, BlockedPitsUpClose)
{
    BoardPainterInputs in = quietInputs(ThemeVariant::teakwood, TokenStyle::choli, 0);
    in.rubbishPits = {0, 1, 2, 3, 11, 12, 13};
    // One blocked pit holds seeds, to show the cover and tokens together.
    in.pitCounts[11] = 2;
    const QImage board = composed(in, {2560, 1190});
    save(board, "blocked-pits-large");
    const BoardThemeData& theme = in.themeData;
    const double r = BoardLayoutHelper::getPitRadius({2560, 1190}, theme);
    const QPointF left = BoardLayoutHelper::getPitCenterOffset(13, {2560, 1190}, theme);
    // The crop runs from 1.3 pit radii left of and above pit 13's centre to 7 radii right of it
    // and 4.9 below.
    save(board.copy(QRectF(left.x() - 1.3 * r, left.y() - 1.3 * r, 8.3 * r, 6.2 * r).toRect()),
         "blocked-pits-crop");
}

} // namespace
} // namespace orvanti
