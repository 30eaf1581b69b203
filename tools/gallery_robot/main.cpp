// Renders the robot arm at five moments of its snatch and the mascot's three scenes in both
// poses into PNG files, so a person can look at them. Usage: gallery_robot [output-dir]
#include "platform/canvas.h"
#include "ui/theme/board_layout_helper.h"
#include "ui/theme/game_fonts.h"
#include "ui/widgets/ai_attitude_mascot/ai_attitude_mascot.h"
#include "ui/widgets/robot_arm_overlay/robot_arm_overlay.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace orvanti;

namespace {

// A plain stand-in for the board so the arm can be judged against pits.
void paintPlainBoard(QPainter& p, QSizeF size, const BoardThemeData& theme)
{
    p.fillRect(QRectF(QPointF(0, 0), size), theme.boardColor());
    p.setRenderHint(QPainter::Antialiasing);
    const double r = BoardLayoutHelper::getPitRadius(size, theme);
    for (int i = 0; i < kPits; ++i) {
        const QPointF c = BoardLayoutHelper::getPitCenterOffset(i, size, theme);
        p.setPen(QPen(theme.boardTrimColor(), 2));
        p.setBrush(theme.pitDeepColor());
        p.drawEllipse(c, r, r);
    }
}

// Paints one moment t of the arm's snatch at the given pit and returns whether the PNG was saved.
bool writeArm(const QString& dir, const QString& name, double t, int pit, const BoardThemeData& theme,
              QSizeF board)
{
    const QMargins m = RobotArmOverlay::overflowMargins();
    // The image is larger than the board by the overlay's margins, so parts of the arm that reach
    // past the board edge are not cut off. Fractions of a board size are dropped by the int casts.
    QImage image(QSize(int(board.width()) + m.left() + m.right(), int(board.height()) + m.top() + m.bottom()),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(theme.backgroundColor());
    QPainter p(&image);
    // Shifts the origin so that board and arm both draw in board coordinates, with (0, 0) at the
    // board's corner rather than the image's.
    p.translate(m.left(), m.top());
    paintPlainBoard(p, board, theme);
    RobotArmPainter(t, RobotArmEvent(pit, 1), theme).paint(p, board);
    // Painting is ended before the image is saved, since the painter still holds the image until
    // then.
    p.end();
    return image.save(dir + "/" + name);
}

// Writes 3 attitudes * 2 poses * 2 sizes = 12 images and returns true only if all were saved. A
// failed save does not stop the rest.
bool writeMascots(const QString& dir)
{
    // Paired by index with the names below, which go into the file names; keep both in the same
    // order and length.
    const AiAttitudeState attitudes[] = {AiAttitudeState::casualBalanced, AiAttitudeState::nervousFocus,
                                         AiAttitudeState::beachRelaxed};
    const char* names[] = {"casual", "nervous", "beach"};
    bool ok = true;
    for (int a = 0; a < 3; ++a) {
        for (bool active : {false, true}) {
            for (bool compact : {false, true}) {
                AiMascotInputs in;
                in.attitude = attitudes[a];
                // The pose is set through two inputs that change together: active means moving
                // towards a move and thinking, resting means executing a move and not thinking.
                in.phase = active ? AiAttitudePhase::transitioningToMove : AiAttitudePhase::executingMove;
                in.isAiThinking = active;
                in.compact = compact;
                in.expanded = !compact;
                const int scale = 4;
                // The glow reaches outside the frame, so each cell gets this margin on all sides
                // to keep neighbouring moments from overlapping.
                const int margin = AiAttitudeMascot::glowMargin(compact);
                const QSize frame = AiAttitudeMascot::frameSize(compact);
                // Four moments of the cycle side by side.
                const double moments[] = {0.25, 0.4, 0.6, 0.85};
                const int cellW = frame.width() + 2 * margin;
                const int cellH = frame.height() + 2 * margin;
                // Image and painter are enlarged by the same factor, so layout stays in unscaled
                // units. With a frame 100 wide and a margin of 10, a cell is 120 and the image 120
                // * 4 * 4 = 1920 pixels wide.
                QImage image(QSize(cellW * 4, cellH) * scale, QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(0x1E, 0x13, 0x0B));
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(scale, scale);
                for (int k = 0; k < 4; ++k)
                    AiAttitudeMascot::paintFramed(
                        p, QRectF(QPointF(k * cellW + margin, margin), QSizeF(frame)), in, moments[k]);
                p.end();
                // The save stands left of the && so that it still runs after an earlier failure;
                // swapping the operands would skip it.
                ok = image.save(
                         QStringLiteral("%1/mascot_%2_%3%4.png")
                             .arg(dir, names[a], active ? "active" : "resting", compact ? "_compact" : "")) &&
                     ok;
            }
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useGameFonts();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery_robot");
    QDir().mkpath(dir);
    bool ok = true;
    const BoardThemeData drawn = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::choli);
    const BoardThemeData photo = BoardThemeData::of(ThemeVariant::heirloomPhoto, TokenStyle::choli);
    const QSizeF board(1280, 595);
    const double moments[] = {0.15, 0.36, 0.40, 0.55, 0.85};
    for (double t : moments) {
        // The moment becomes a zero-padded whole percentage, so 0.15 gives arm_pit9_t015.png.
        // Moments less than 0.01 apart could share a name and overwrite each other.
        ok = writeArm(dir, QStringLiteral("arm_pit9_t%1.png").arg(int(t * 100), 3, 10, QChar('0')), t, 9,
                      drawn, board) &&
             ok;
        ok = writeArm(dir, QStringLiteral("arm_pit2_t%1.png").arg(int(t * 100), 3, 10, QChar('0')), t, 2,
                      drawn, board) &&
             ok;
    }
    // The photo theme gets a board of its own proportions, with the height worked out from the
    // 1280 width.
    ok = writeArm(dir, "arm_photo_pit4_t050.png", 0.5, 4, photo,
                  QSizeF(1280, 1280 / kPhotoBoardAspectRatio)) &&
         ok;
    ok = writeMascots(dir) && ok;
    std::printf("%s\n", ok ? "gallery written" : "some images could not be written");
    // The exit code is 1 if even one image failed, so a calling script can detect it.
    return ok ? 0 : 1;
}
