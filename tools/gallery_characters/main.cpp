/*
 * Renders dance figures and complete celebration overlays to PNG files without opening a window,
 * printing each path. One table drives the close-up sheets, where a figure is painted directly at
 * four phases; a second list, local to main, drives overlay frames, where the overlay painter runs
 * over a freshly drawn board at one chosen progress value. Both lists carry a name that becomes
 * part of the file name, so names must stay unique within a list or a later image replaces an
 * earlier one. The application object has to exist before fonts are set up and text is drawn.
 */
#include "platform/canvas.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/theme/game_fonts.h"
#include "ui/widgets/miniature_dancer_overlay/dancer_figures.h"
#include "ui/widgets/miniature_dancer_overlay/miniature_dancer_overlay.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

using namespace orvanti;

namespace {

struct Row
{
    AvatarCharacter character;
    DanceMove move;
    const char* name;
};

const std::vector<Row> kRows = {
    {AvatarCharacter::meena, DanceMove::meenaFolkDance, "meena_default"},
    {AvatarCharacter::meena, DanceMove::zorvask, "meena_zorvask"},
    {AvatarCharacter::meena, DanceMove::pitRimInvertedOrbit, "meena_orbit"},
    {AvatarCharacter::veera, DanceMove::pitHop, "veera_default"},
    {AvatarCharacter::veera, DanceMove::zorvask, "veera_zorvask"},
    {AvatarCharacter::veera, DanceMove::pitRimInvertedOrbit, "veera_orbit"},
    {AvatarCharacter::roboChitti, DanceMove::robotShimmy, "robo_default"},
    {AvatarCharacter::roboChitti, DanceMove::robotPopLock, "robo_poplock"},
    {AvatarCharacter::roboChitti, DanceMove::robotBreakdance, "robo_breakdance"},
    {AvatarCharacter::kitten, DanceMove::catPitJump, "kitten"},
    {AvatarCharacter::puppy, DanceMove::puppyTailChase, "puppy"},
    {AvatarCharacter::cow, DanceMove::cowMoo, "cow"},
    {AvatarCharacter::elephant, DanceMove::elephantTrumpet, "elephant"},
};

// The drawing loop and the sheet width both assume exactly four entries, so adding a phase here
// also means changing the two 4s in figureSheet.
const double kPhases[] = {0.0, 0.25, 0.5, 0.75};

// One row of a figure at the four phases, drawn large on a dark wood-like background.
QImage figureSheet(const Row& row)
{
    const int cell = 300;
    QImage img(cell * 4, cell, QImage::Format_ARGB32_Premultiplied);
    img.fill(argb(0xFF2A170B));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Each pass moves the origin to the middle of its own cell: for i = 2 that is x = 300 * 2 +
    // 150 = 750, y = 150. Save and restore keep the shift and scale from piling up across cells.
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(cell * i + cell / 2.0, cell / 2.0);
        p.setPen(QPen(argb(0x55FFFFFF), 1));
        // The cross marks the figure's origin. It is drawn before scaling, so it stays 16 pixels
        // wide, and before the figure, so the figure covers it.
        p.drawLine(QPointF(-8, 0), QPointF(8, 0));
        p.drawLine(QPointF(0, -8), QPointF(0, 8));
        p.scale(2.6, 2.6);
        dancer_figures::paintFigure(p, row.character, kPhases[i], row.move);
        p.restore();
        p.setPen(argb(0xFFFFFFFF));
        // After the restore, coordinates are sheet pixels again, so the caption is not magnified;
        // in cell 1 it starts at x = 308.
        p.drawText(QPointF(cell * i + 8, 18), QStringLiteral("%1  t=%2").arg(row.name).arg(kPhases[i]));
    }
    return img;
}

// A whole overlay frame on a plain drawn board with its pits, at a 1280 × 595 board.
QImage overlayFrame(const CelebrationEvent& event, double progress)
{
    const QSizeF size(1280, 595);
    const BoardThemeData theme = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::choli);
    QImage img(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(theme.boardColor());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Radius and centres come from the same size and theme that the overlay painter receives
    // below, so both work from one board geometry.
    const double r = BoardLayoutHelper::getPitRadius(size, theme);
    for (int i = 0; i < kPits; ++i) {
        p.setPen(QPen(theme.boardTrimColor(), 3));
        p.setBrush(theme.pitDeepColor());
        p.drawEllipse(BoardLayoutHelper::getPitCenterOffset(i, size, theme), r, r);
    }
    auto badges = std::make_shared<const std::vector<DancerBadgeText>>(makeDancerBadgeTexts(event, 1.0));
    MiniatureDancerPainter painter(progress, event.totalLoops(), event, size, theme, 0.6, badges);
    painter.paint(p, size);
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must be
    // set first. It lets the tool run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    useGameFonts();
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_characters");
    QDir().mkpath(outDir);

    for (const Row& row : kRows) {
        const QString path = outDir + QStringLiteral("/figure_%1.png").arg(row.name);
        figureSheet(row).save(path);
        std::printf("%s\n", qPrintable(path));
    }

    struct Frame
    {
        CelebrationEvent event;
        double progress;
        const char* name;
    };
    // Each entry freezes one event at one progress value. The cartwheel appears only here, as the
    // figure table has no row for it.
    const std::vector<Frame> frames = {
        {CelebrationEvent(AvatarCharacter::meena, DanceMove::pitRimInvertedOrbit, 5,
                          "PIT RIM INVERTED ORBIT! 🤸 +5", 3),
         0.1, "overlay_meena_orbit"},
        {CelebrationEvent(AvatarCharacter::kitten, DanceMove::catPitJump, 4,
                          "PLAYFUL KITTEN JUMPS IN PIT! 🐈 +3", 1),
         0.3, "overlay_kitten_leap"},
        {CelebrationEvent(AvatarCharacter::roboChitti, DanceMove::robotBreakdance, 9,
                          "ROBO RIM BREAKDANCE! ⚙️ +6", 2),
         0.2, "overlay_robo_breakdance"},
        {CelebrationEvent(AvatarCharacter::elephant, DanceMove::elephantTrumpet, 2,
                          "DECORATED ELEPHANT TRUMPET! 🐘 +9", 1, true),
         0.5, "overlay_elephant_claim"},
        {CelebrationEvent(AvatarCharacter::veera, DanceMove::cartwheel, 3,
                          "MATCH VICTORY! GRAND CARTWHEEL ACROSS THE BOARD! 👑", 2),
         0.3, "overlay_veera_cartwheel"},
        {CelebrationEvent(AvatarCharacter::cow, DanceMove::cowMoo, 11,
                          "PASU CLAIMED! SACRED COW GENTLE MOO! 🐄 +4", 1),
         0.2, "overlay_cow_top"},
    };
    for (const Frame& f : frames) {
        const QString path = outDir + QStringLiteral("/%1.png").arg(f.name);
        overlayFrame(f.event, f.progress).save(path);
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
