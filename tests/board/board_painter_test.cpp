/*
 * Draws boards through BoardPainter and checks single pixels, rings or whole areas at places
 * worked out from the pit centres and radius. A typical test takes quiet inputs, copies them,
 * changes one thing and compares the two pictures, so that whatever differs belongs to that
 * change. Two groups work otherwise: the token limits are found by counting paint engine calls,
 * and the repaint rules by comparing inputs without drawing. The picture cache is shared by the
 * whole process, so the call counter switches it off and must switch it on again before other
 * tests draw.
 */
#include "board_render.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvanti {
namespace {

using namespace orvanti::testing;

// Hue (degrees) of what a mark added to a pixel: the change from the unmarked picture, negative
// channels dropped. Marks are probed by their hue because their alpha blends with the surface.
int addedHue(const QColor& marked, const QColor& plain)
{
    // A change from (100, 80, 60) to (100, 140, 150) leaves (0, 60, 90), hue 200. When nothing was
    // added the result is black, whose hue is -1; that lies more than ten degrees from each colour
    // expected below, so a missing mark fails.
    const int r = std::max(0, marked.red() - plain.red());
    const int g = std::max(0, marked.green() - plain.green());
    const int b = std::max(0, marked.blue() - plain.blue());
    return QColor(r, g, b).hsvHue();
}

// Hues lie on a circle, so the shorter way round counts: 350 and 10 differ by 340 one way and 20
// the other, and the result is 20.
int hueDistance(int a, int b)
{
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// ---------------------------------------------------------------------------------------------

struct HintCase
{
    std::string name;
    ThemeVariant variant;
    PlayerIndex mover;
    // These pits are set to zero; the others keep three seeds.
    std::vector<int> emptyPits;
    std::set<int> rubbish;
    // The exact set of pits to be ringed. A ring too many fails as surely as one missing.
    std::set<int> expected;
};

// The two pictures differ only in isInteractive, so a change just outside a bowl can only be its
// hint ring. In the first case pit 2 is empty and pit 4 is rubbish, which leaves 0, 1, 3, 5 and 6
// of player 1's row.
TEST(BoardPainterChoiceHints, RingOnlyTheMoversFilledOpenPitsOnEverySkin)
{
    const std::vector<HintCase> cases = {
        {"player 1 on a carved board",
         ThemeVariant::traditional,
         PlayerIndex::player1,
         {2},
         {4},
         {0, 1, 3, 5, 6}},
        {"player 2 on granite", ThemeVariant::granite, PlayerIndex::player2, {9}, {12}, {7, 8, 10, 11, 13}},
        {"player 2 on brass, player 1's side ignored",
         ThemeVariant::brass,
         PlayerIndex::player2,
         {},
         {},
         {7, 8, 9, 10, 11, 12, 13}},
        {"photo board too", ThemeVariant::heirloomPhoto, PlayerIndex::player1, {5}, {}, {0, 1, 2, 3, 4, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardPainterInputs in = quietInputs(c.variant, TokenStyle::choli, 3);
        for (const int p : c.emptyPits)
            in.pitCounts[p] = 0;
        in.rubbishPits = c.rubbish;
        in.currentPlayer = c.mover;
        // Copied after the counts, rubbish and mover are set but before the board becomes
        // interactive. An earlier copy would let other differences pass for rings.
        BoardPainterInputs idle = in;
        in.isInteractive = true;
        const QImage hinted = render(in);
        const QImage plain = render(idle);
        const double r = pitRadius(in.themeData);
        std::set<int> ringed;
        // All fourteen pits are probed, not just the mover's seven, so a ring on the opponent's
        // side would be found too.
        for (int pit = 0; pit < 14; ++pit) {
            if (annulusDiffers(hinted, plain, pitCentre(pit, in.themeData), r + 0.6, r + 2.4))
                ringed.insert(pit);
        }
        EXPECT_EQ(ringed, c.expected);
    }
}

// ---------------------------------------------------------------------------------------------

struct MarkCase
{
    std::string name;
    ThemeVariant variant;
    PlayerIndex mover;
    // Used for highlights only; empty means a highlight without a step.
    std::optional<StepType> step;
    bool pasuActive;
    // Takes precedence over asChoice. With both false the pit is highlighted instead.
    bool asCaptureTarget;
    bool asChoice;
    double probeRadius; // in pit radii plus pixels: r + probeRadius
    // Given as ARGB, but only its hue is compared.
    std::uint32_t expectedColor;
};

// Each case draws one mark and checks the hue it adds at one point just outside the bowl. The
// thickness and strength of the mark are left open.
TEST(BoardPainterMarks, ColourFollowsTheMover)
{
    const std::vector<MarkCase> cases = {
        {"drop ripple, player 2: cyan on wood", ThemeVariant::teakwood, PlayerIndex::player2, StepType::drop,
         false, false, false, 1.5, 0xFF00E5FF},
        {"drop ripple, player 1: amber on granite", ThemeVariant::granite, PlayerIndex::player1,
         StepType::drop, false, false, false, 1.5, 0xFFF59E0B},
        {"drop ripple, player 2: cyan on the photo", ThemeVariant::heirloomPhoto, PlayerIndex::player2,
         StepType::drop, false, false, false, 1.5, 0xFF00E5FF},
        {"drop ripple, player 1: amber on the photo", ThemeVariant::heirloomPhoto, PlayerIndex::player1,
         StepType::drop, false, false, false, 1.5, 0xFFF59E0B},
        {"highlight, player 2", ThemeVariant::traditional, PlayerIndex::player2, StepType::turnSwitched,
         false, false, false, 3, 0xFF00E5FF},
        {"highlight, player 2 claiming a Pasu", ThemeVariant::traditional, PlayerIndex::player2,
         StepType::pasuClaimed, true, false, false, 3, 0xFF00FFCC},
        {"highlight, player 1 claiming a Pasu", ThemeVariant::traditional, PlayerIndex::player1,
         StepType::pasuClaimed, true, false, false, 2.5, 0xFF00E676},
        {"highlight, player 1 on granite: accent", ThemeVariant::granite, PlayerIndex::player1, std::nullopt,
         false, false, false, 2.5, 0xFF38BDF8},
        {"capture target, player 2", ThemeVariant::brass, PlayerIndex::player2, std::nullopt, false, true,
         false, 2.5, 0xFFFF007F},
        {"capture target, player 1: accent", ThemeVariant::teakwood, PlayerIndex::player1, std::nullopt,
         false, true, false, 2, 0xFFF59E0B},
        {"choice hint, player 2", ThemeVariant::teakwood, PlayerIndex::player2, std::nullopt, false, false,
         true, 1.5, 0xFF00E5FF},
        {"choice hint, player 1 on granite: accent", ThemeVariant::granite, PlayerIndex::player1,
         std::nullopt, false, false, true, 1.5, 0xFF38BDF8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pit must lie in the mover's own row, since choice hints ring no others: pits 0 to 6
        // are player 1's and 7 to 13 player 2's.
        const int pit = c.mover == PlayerIndex::player2 ? 10 : 3;
        // The seeds matter to the choice cases, because an empty pit gets no hint. They stand in
        // both pictures and so cancel out.
        BoardPainterInputs plain = quietInputs(c.variant, TokenStyle::choli, 2);
        plain.currentPlayer = c.mover;
        BoardPainterInputs marked = plain;
        if (c.asCaptureTarget) {
            marked.captureTargetPit = pit;
        } else if (c.asChoice) {
            // No pit is named here: the painter rings each pit open to the mover, and the probed
            // one is among them.
            marked.isInteractive = true;
        } else {
            marked.highlightPit = pit;
            marked.currentStepType = c.step;
            marked.isPasuClaimActive = c.pasuActive;
        }
        const QImage a = render(marked);
        const QImage b = render(plain);
        const double r = pitRadius(plain.themeData);
        // 45° down-right: clear of the ticks and the badge; a capture's arrowheads sit on the
        // diagonals, so its ring is probed to the right.
        const double angle = c.asCaptureTarget ? 0 : std::numbers::pi / 4;
        // The y axis points down, so a positive angle turns clockwise on screen. With a radius of
        // 40 and a probeRadius of 1.5, the point lies 41.5 from the centre, about 29.3 right and
        // 29.3 down.
        const QPointF probe = polar(pitCentre(pit, plain.themeData), r + c.probeRadius, angle);
        const int hue = addedHue(pixelAt(a, probe), pixelAt(b, probe));
        EXPECT_LE(hueDistance(hue, argb(c.expectedColor).hsvHue()), 10) << "hue " << hue;
    }
}

// The board view repaints a square of BoardPainter::markReach around a pit whose count or mark
// changes. Every mark, over its whole animation, for either mover, on either board shape, must
// leave the board unchanged outside that square (a stale ring or label would stay on screen).
struct ReachCase
{
    std::string name;
    // The number of moments drawn; mark is called with poses 0 up to one less than this.
    int poses;
    // Sets the mark on a copy of the quiet inputs, so nothing stays from one pose to the next.
    std::function<void(BoardPainterInputs&, int pit, int pose)> mark;
};

// If a mark grows beyond markReach, this fails; markReach must then grow with it, since the
// partial repaint relies on that distance.
TEST(BoardPainterMarks, EveryMarkStaysWithinItsPitsReach)
{
    const std::vector<ReachCase> cases = {
        {"drop ripple and its label", 24,
         [](BoardPainterInputs& in, int pit, int pose) {
             in.highlightPit = pit;
             in.currentStepType = StepType::drop;
             // Runs from 0 to 23/24, a whole turn in even steps.
             in.spinValue = pose / 24.0;
         }},
        {"rainbow wheel", 24,
         [](BoardPainterInputs& in, int pit, int pose) {
             in.highlightPit = pit;
             in.currentStepType = StepType::pickup;
             in.spinValue = pose / 24.0;
         }},
        {"manual target", 24,
         [](BoardPainterInputs& in, int pit, int pose) {
             in.manualTargetPit = pit;
             // The action changes with each pose while the spin moves on, so each of the four is
             // seen at six different moments. Pose 5, for example, shows the action at index 1
             // with a spin of 5/24.
             in.manualAction = kManualStepActions[static_cast<std::size_t>(pose % 4)];
             in.spinValue = pose / 24.0;
         }},
        {"hint ring", 6,
         [](BoardPainterInputs& in, int pit, int pose) {
             in.hintPit = pit;
             // Six poses give 0, 0.2 and so on up to 1, so both ends of the pulse are drawn.
             in.hintPulse = pose / 5.0;
         }},
        {"highlight glows", 4,
         [](BoardPainterInputs& in, int pit, int pose) {
             in.highlightPit = pit;
             // The four poses cover each pairing: even ones claim a Pasu and odd ones capture,
             // with the claim flag off for poses 0 and 1 and on for 2 and 3.
             in.currentStepType = pose % 2 ? StepType::capture : StepType::pasuClaimed;
             in.isPasuClaimActive = pose / 2 == 1;
         }},
        {"capture target", 1, [](BoardPainterInputs& in, int pit, int) { in.captureTargetPit = pit; }},
        {"count", 12, [](BoardPainterInputs& in, int pit, int pose) { in.pitCounts[pit] = 3 * pose; }},
    };
    constexpr double kRatio = 2;
    for (const ThemeVariant variant : {ThemeVariant::traditional, ThemeVariant::heirloomPhoto}) {
        for (const PlayerIndex mover : {PlayerIndex::player1, PlayerIndex::player2}) {
            for (const int pit : {3, 10}) {
                BoardPainterInputs quiet = quietInputs(variant, TokenStyle::choli, 0);
                quiet.currentPlayer = mover;
                // Taken afresh for each board, as the reach depends on the pit radius and the two
                // skins differ in shape.
                const double reach = BoardPainter::markReach(pitRadius(quiet.themeData));
                // The pit's square and a band of 24 around it, at ratio 2.
                const double half = reach + 24;
                auto paint = [&](const BoardPainterInputs& in) {
                    return paintAroundPit(in, pit, half, kRatio);
                };
                const QImage before = paint(quiet);
                // In the coordinates of the cut-out picture, whose middle is the pit's centre. The
                // picture reaches 24 further on each side, and that band is where a stray pixel
                // would show.
                const QRectF inside = QRectF(half - reach, half - reach, 2 * reach, 2 * reach);
                for (const ReachCase& c : cases) {
                    SCOPED_TRACE(c.name + " at pit " + std::to_string(pit) +
                                 (variant == ThemeVariant::heirloomPhoto ? " (photo)" : " (drawn)") +
                                 (mover == PlayerIndex::player1 ? ", player 1" : ", player 2"));
                    int outside = 0;
                    // Stops after the first pose that spills over, so the number reported belongs
                    // to that single pose.
                    for (int pose = 0; pose < c.poses && outside == 0; ++pose) {
                        BoardPainterInputs in = quiet;
                        c.mark(in, pit, pose);
                        const QImage after = paint(in);
                        for (int y = 0; y < after.height(); ++y) {
                            for (int x = 0; x < after.width(); ++x) {
                                // The middle of the pixel in board units: at ratio 2, pixels 0 and
                                // 1 lie at 0.25 and 0.75.
                                const QPointF at((x + 0.5) / kRatio, (y + 0.5) / kRatio);
                                // Compared exactly, without tolerance, because even a faint trace
                                // outside the square would stay on screen after a partial repaint.
                                if (!inside.contains(at) && after.pixel(x, y) != before.pixel(x, y))
                                    ++outside;
                            }
                        }
                    }
                    EXPECT_EQ(outside, 0) << "pixels changed outside the pit's reach";
                }
            }
        }
    }
}

// A pit can be both the manual target and the highlighted one. The target's mark must win, or two
// marks would be drawn over each other.
TEST(BoardPainterMarks, ManualTargetThatIsAlsoHighlightedShowsOnlyTheTargetMark)
{
    BoardPainterInputs target = quietInputs(ThemeVariant::traditional, TokenStyle::choli, 4);
    target.manualTargetPit = 5;
    target.manualAction = ManualStepAction::drop;
    target.spinValue = 0.3;
    BoardPainterInputs both = target;
    both.highlightPit = 5;
    both.currentStepType = StepType::pickup; // would be the rainbow wheel
    // The control picture: the same highlight without the manual target. It must differ from the
    // others, which proves that the ring compared below is where a wheel would show.
    BoardPainterInputs wheelOnly = both;
    wheelOnly.manualTargetPit.reset();
    wheelOnly.manualAction.reset();

    const QPointF c = pitCentre(5, target.themeData);
    const double r = pitRadius(target.themeData);
    // Outside the badge (whose ring follows the highlight) the pictures must agree.
    const QImage withBoth = render(both);
    // The ring starts 15 from the centre to leave out the badge and ends 20 beyond the bowl, so it
    // takes in the mark's outer parts.
    EXPECT_FALSE(annulusDiffers(withBoth, render(target), c, 15, r + 20));
    EXPECT_TRUE(annulusDiffers(withBoth, render(wheelOnly), c, 15, r + 20));
}

// Two routes lead to the wheel: a manual chain scoop and a highlighted chain-scoop step. Both must
// draw the same picture outside the badge.
TEST(BoardPainterMarks, ManualChainScoopTargetIsTheRainbowWheel)
{
    BoardPainterInputs manual = quietInputs(ThemeVariant::granite, TokenStyle::pebbles, 3);
    manual.spinValue = 0.2;
    manual.manualTargetPit = 2;
    manual.manualAction = ManualStepAction::chainScoop;
    // Copied after the spin value is set, so both wheels stand at the same angle; at different
    // angles they could not match.
    BoardPainterInputs wheel = manual;
    wheel.manualTargetPit.reset();
    wheel.manualAction.reset();
    wheel.highlightPit = 2;
    wheel.currentStepType = StepType::chainScoop;
    const QPointF c = pitCentre(2, manual.themeData);
    const double r = pitRadius(manual.themeData);
    EXPECT_FALSE(annulusDiffers(render(manual), render(wheel), c, 15, r + 20));
}

// The mark that names the pit to act on lies over that pit's seeds and badge, not under them.
TEST(BoardPainterMarks, TargetMarksStayAboveTheSeedsAndBadge)
{
    struct Case
    {
        std::string name;
        ThemeVariant variant;
        std::optional<ManualStepAction> manual; // else the highlighted chain scoop
        int seeds;
    };
    const Case cases[] = {
        {"manual drop arrow, drawn board", ThemeVariant::teakwood, ManualStepAction::drop, 5},
        {"manual drop arrow, photo board", ThemeVariant::heirloomPhoto, ManualStepAction::drop, 5},
        {"manual chain-scoop wheel", ThemeVariant::traditional, ManualStepAction::chainScoop, 6},
        {"highlighted chain-scoop wheel", ThemeVariant::brass, std::nullopt, 6},
    };
    const int pit = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardPainterInputs in = quietInputs(c.variant, TokenStyle::choli, c.seeds);
        // The probes below are fixed points on the mark, so it has to stand still at a known pose.
        in.spinValue = 0; // the arrow at its rest height, the wheel at tilt 0.97 without bob
        if (c.manual) {
            in.manualTargetPit = pit;
            in.manualAction = c.manual;
        } else {
            in.highlightPit = pit;
            in.currentStepType = StepType::chainScoop;
        }
        const QImage image = render(in);
        const QPointF centre = pitCentre(pit, in.themeData);
        const double r = pitRadius(in.themeData);

        std::vector<std::pair<QPointF, std::uint32_t>> probes;
        // An empty optional never equals a value, so the highlighted wheel goes to the other
        // branch together with the manual chain scoop.
        if (c.manual == ManualStepAction::drop) {
            // The arrowhead's inner part, from its base down to its tip over the badge.
            const double y0 = centre.y() - 0.45 * r;
            // Walks down the arrowhead as it narrows, keeping 1.5 inside each slanted edge to
            // avoid blended pixels. At dy = 1 the half-width is 30/7, about 4.29, and dx runs from
            // -2.79 in steps of one, giving six points. At dy = 5 the margin exceeds the
            // half-width and no point is taken.
            for (double dy = 1; dy <= 5; dy += 1)
                for (double dx = -(6 - dy) * 6 / 7 + 1.5; dx <= (6 - dy) * 6 / 7 - 1.5; dx += 1)
                    probes.push_back({QPointF(centre.x() + dx, y0 + dy), 0xFFFFF176});
        } else {
            // The hub's red ring, right where the badge's digit sits.
            const double h = 0.2 * 0.94 * r;
            // One point on each side of the centre. With a pit radius of 40, h is 7.52 and the
            // points lie about 2.6 to the left and right.
            for (const double side : {-1.0, 1.0})
                probes.push_back({centre + QPointF(side * 0.34 * h, 0), 0xFFDC2626});
        }
        // Without points the loop below would pass having checked nothing.
        ASSERT_FALSE(probes.empty());
        // The tolerance leaves room for blending, but not for a seed or badge lying over the mark.
        for (const auto& [p, color] : probes)
            EXPECT_LE(channelDistance(pixelAt(image, p), argb(color)), 40)
                << "at " << p.x() - centre.x() << ", " << p.y() - centre.y();
    }
}

// ---------------------------------------------------------------------------------------------

// A blocked pit wears a dark cover and a plain barred circle in quiet grey: no figure, nothing
// colourful that could pass for a celebration, and no badge.
TEST(BoardPainterRubbishPits, CoverAndAPlainBlockedSignOnEverySkinAndNoBadge)
{
    // Each pit is blocked alone and compared with the same skin's open board, so the limits hold
    // for pale and dark skins alike.
    for (const ThemeVariant variant : kThemeVariants) {
        const BoardPainterInputs open = quietInputs(variant, TokenStyle::pebbles, 0);
        const QImage openImage = render(open);
        const double r = pitRadius(open.themeData);
        for (int pit = 0; pit < 14; ++pit) {
            SCOPED_TRACE(toString(variant).toStdString() + " pit " + std::to_string(pit));
            BoardPainterInputs in = open;
            in.rubbishPits = {pit};
            const QImage image = render(in);
            const QPointF c = pitCentre(pit, in.themeData);

            // The bar crosses the centre; the circle passes through the free diagonal.
            for (const QPointF p : {c, polar(c, 0.42 * r, 3 * std::numbers::pi / 4)}) {
                const QColor sign = pixelAt(image, p);
                // Light enough to be seen on the dark cover yet nearly without colour, which makes
                // it grey. The check after these two rules out a skin whose bare bowl would
                // already pass as such a sign.
                EXPECT_GE(sign.value(), 120);
                EXPECT_LE(sign.hsvSaturation(), 60);
                EXPECT_GT(channelDistance(sign, pixelAt(openImage, p)), 40);
            }
            int colourful = 0;
            // Looks at the square around the pit but counts only pixels whose middle lies within
            // 0.85 of the radius, which keeps the bowl's rim out. A pixel counts only when it is
            // both saturated and bright, so dark brown wood does not.
            for (int y = int(c.y() - 0.85 * r); y <= int(c.y() + 0.85 * r); ++y)
                for (int x = int(c.x() - 0.85 * r); x <= int(c.x() + 0.85 * r); ++x) {
                    const QColor px = image.pixelColor(x, y);
                    if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) < 0.85 * r && px.hsvSaturation() > 120 &&
                        px.value() > 150)
                        ++colourful;
                }
            EXPECT_EQ(colourful, 0);

            // About 0.81 of the radius from the centre, so still inside the bowl.
            const QPointF bare = c + QPointF(-0.6 * r, 0.55 * r); // beside the sign, under the cover
            // The cover must take away at least about two fifths of the light: an open bowl of
            // lightness 50 has to fall below 31. The added 1 lets an already black bowl pass, as 0
            // is not below 0.
            EXPECT_LT(pixelAt(image, bare).lightness(), 0.6 * pixelAt(openImage, bare).lightness() + 1);
        }
    }
}

// Both pictures have the cover and the sign and differ only in pit 6's count. The ring from 0.4 to
// 0.65 of the radius takes in the circle on which several seeds lie, and leaves out the badge's
// place.
TEST(BoardPainterRubbishPits, StillShowTheirTokens)
{
    BoardPainterInputs empty = quietInputs(ThemeVariant::teakwood, TokenStyle::choli, 0);
    empty.rubbishPits = {6};
    BoardPainterInputs filled = empty;
    filled.pitCounts[6] = 3;
    const QPointF c = pitCentre(6, empty.themeData);
    const double r = pitRadius(empty.themeData);
    EXPECT_TRUE(annulusDiffers(render(empty), render(filled), c, 0.4 * r, 0.65 * r));
}

// ---------------------------------------------------------------------------------------------

TEST(BoardPainterBadges, PhotoBoardHidesEmptyPitBadgesButNeverStoreBadges)
{
    // One skin of each kind, with opposite expectations for an empty pit and the same ones for
    // filled pits and stores.
    for (const ThemeVariant variant : {ThemeVariant::heirloomPhoto, ThemeVariant::teakwood}) {
        const bool photo = variant == ThemeVariant::heirloomPhoto;
        SCOPED_TRACE(photo ? "photo board" : "drawn board");
        BoardPainterInputs in = quietInputs(variant, TokenStyle::choli, 0);
        in.pitCounts[4] = 2;
        // A middle grey leaves room for lighter and for darker changes, so a badge of either kind
        // stands out where the background shows through.
        const QColor grey(128, 128, 128);
        const QImage image = render(in, {}, grey);
        // Compare against bare board between the rows, where nothing but the shadow lies.
        const QSizeF size = sizeFor(in.themeData);
        const QColor bare = pixelAt(image, {0.5 * size.width(), 0.5 * size.height()});
        const QPointF emptyPit = pitCentre(3, in.themeData);
        const QColor emptyCentre = pixelAt(image, emptyPit + QPointF(0, 6));
        // Two levels allow for rounding only; even a faint badge would exceed them.
        if (photo)
            EXPECT_LE(channelDistance(emptyCentre, bare), 2) << "an empty pit shows a badge";
        else
            EXPECT_GT(channelDistance(emptyCentre, bare), 10) << "a drawn board shows every badge";
        const QPointF filledPit = pitCentre(4, in.themeData);
        EXPECT_GT(channelDistance(pixelAt(image, filledPit + QPointF(0, 6)), bare), 8);

        const QRectF store = BoardLayoutHelper::getRightStoreRect(size, in.themeData);
        // The badge sits 20 above the store's lower edge on the photo board and 24 on a drawn one.
        // The probe is 6 below its centre, as for the pits, so it lies 14 or 18 above the edge.
        const QPointF storeBadge(store.center().x(), store.bottom() - (photo ? 20 : 24) + 6);
        EXPECT_GT(channelDistance(pixelAt(image, storeBadge), bare), 8) << "an empty store shows its badge";
    }
}

// ---------------------------------------------------------------------------------------------

// Counts what the painter hands to the paint engine, without rasterising anything.
class CountingEngine : public QPaintEngine
{
  public:
    // Claims every feature, so that QPainter hands shapes over as they are and does not emulate
    // what an engine lacks, which would distort the count.
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Must report success, or the painter would not become active and nothing would be counted.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // QPaintEngine requires this method. Pens, brushes and transforms can be ignored because
    // nothing is drawn.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++calls; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        ++calls;
    }
    void drawPath(const QPainterPath&) override { ++calls; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++calls; }
    void drawEllipse(const QRectF&) override { ++calls; }
    // Counts rectangles rather than calls, so a batch of three weighs the same as three single
    // ones; lines are treated alike. The integer versions arrive here too, through QPaintEngine's
    // own conversions.
    void drawRects(const QRectF*, int n) override { calls += n; }
    void drawLines(const QLineF*, int n) override { calls += n; }
    void drawTextItem(const QPointF&, const QTextItem&) override { ++calls; }
    Type type() const override { return QPaintEngine::User; }
    int calls = 0;
};

// The smallest device a QPainter can work on: it owns the counting engine and answers the
// questions about size and resolution.
class CountingDevice : public QPaintDevice
{
  public:
    explicit CountingDevice(QSize size) : _size(size) {}
    QPaintEngine* paintEngine() const override { return &_engine; }
    int calls() const { return _engine.calls; }

  protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return _size.width();
        case PdmHeight:
            return _size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        // Qt divides this value by the same scale to get the ratio as a fraction, so the scale
        // itself means exactly 1. A plain 1 would be read as a tiny ratio.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        default:
            return QPaintDevice::metric(m);
        }
    }

  private:
    QSize _size;
    // Mutable because paintEngine is const but has to hand out a pointer through which the painter
    // changes the engine.
    mutable CountingEngine _engine;
};

// The result is only good for comparing boards with each other; the number itself also contains
// the board, the badges and whatever else is drawn.
int drawCalls(const BoardPainterInputs& in)
{
    // Counted shape by shape: a cached picture would be a single call.
    pictures::setEnabled(false);
    // Switches the cache on again however the function is left, so later tests do not run without
    // it. It sets it to on, not to what it was before.
    struct Restore
    {
        ~Restore() { pictures::setEnabled(true); }
    } restore;
    const QSizeF size = sizeFor(in.themeData);
    CountingDevice device(size.toSize());
    QPainter p(&device);
    BoardPainter(in).paint(p, size);
    p.end();
    return device.calls();
}

// The limit is read from the call counts: the eighth seed still adds calls, but going from 8 to 20
// adds none. The equality also needs a badge of two digits to cost as many calls as one of a
// single digit.
TEST(BoardPainterTokens, AtMostEightInAPitAndSixteenInAStore)
{
    for (const TokenStyle style : kTokenStyles) {
        SCOPED_TRACE(toString(style).toStdString());
        auto pit = [&](int n) {
            BoardPainterInputs in = quietInputs(ThemeVariant::granite, style, 0);
            in.pitCounts[5] = n;
            return drawCalls(in);
        };
        // The same reasoning with a limit of sixteen: 15 and 16 must differ, 16 and 40 must not.
        auto store = [&](int n) {
            BoardPainterInputs in = quietInputs(ThemeVariant::heirloomPhoto, style, 0);
            in.storeCounts[1] = n;
            return drawCalls(in);
        };
        EXPECT_LT(pit(7), pit(8));
        EXPECT_EQ(pit(8), pit(20));
        EXPECT_LT(store(15), store(16));
        EXPECT_EQ(store(16), store(40));
    }
}

// Searches a square, not a disc: radius 3 means 49 points. Taking the lightest one finds a pale
// shell even if the exact centre falls on a darker detail.
int maxLightness(const QImage& image, QPointF centre, int radius)
{
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            best = std::max(best, pixelAt(image, centre + QPointF(dx, dy)).lightness());
    return best;
}

// Averages over a disc to even out highlights and grain. The centre point always counts, so n is
// at least 1 for a radius of zero or more. The means are cut down to whole numbers.
QColor meanColor(const QImage& image, QPointF centre, double radius)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int dy = -int(radius); dy <= int(radius); ++dy)
        for (int dx = -int(radius); dx <= int(radius); ++dx) {
            if (dx * dx + dy * dy > radius * radius)
                continue;
            const QColor c = pixelAt(image, centre + QPointF(dx, dy));
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    return QColor(int(r / n), int(g / n), int(b / n));
}

TEST(BoardPainterTokens, TwentySeedsShowEightShellsOnTheRing)
{
    BoardPainterInputs in = quietInputs(ThemeVariant::traditional, TokenStyle::choli, 0);
    in.pitCounts[9] = 20;
    const QImage image = render(in);
    const QPointF c = pitCentre(9, in.themeData);
    const double r = pitRadius(in.themeData);
    for (int i = 0; i < 8; ++i) {
        // Eight shells stand 45 degrees apart, and the ring is turned by 0.22 radians for each
        // seed in the pit. The full count of 20 sets the turn, not the eight drawn: 4.4 radians,
        // so the first shell lies at about 252 degrees.
        const double theta = i * std::numbers::pi / 4 + 0.22 * 20;
        EXPECT_GT(maxLightness(image, polar(c, 0.52 * r, theta), 3), 150) << "no shell " << i;
        // Halfway between two neighbours, 22.5 degrees on, the bowl must be dark. A ninth shell or
        // a ring turned differently would show there.
        EXPECT_LT(maxLightness(image, polar(c, 0.52 * r, theta + std::numbers::pi / 8), 1), 100)
            << "extra shell " << i;
    }
}

TEST(BoardPainterTokens, OneSeedSitsAtTheCentreUnderTheBadge)
{
    BoardPainterInputs none = quietInputs(ThemeVariant::brass, TokenStyle::choli, 0);
    BoardPainterInputs one = none;
    one.pitCounts[0] = 1;
    const QImage a = render(one), b = render(none);
    const QPointF c = pitCentre(0, one.themeData);
    const double r = pitRadius(one.themeData);
    // The count changes from 0 to 1, so the digit differs as well. The ring from 7 to 12 lies
    // around the digit, where only a shell can make the difference.
    EXPECT_TRUE(annulusDiffers(a, b, c, 7, 12)) << "no shell around the badge's digit";
    // Shells of fuller pits lie at 0.52 of the radius, within this ring. A lone seed placed on
    // that circle would fail here.
    EXPECT_FALSE(annulusDiffers(a, b, c, 0.35 * r, 0.9 * r)) << "a shell off the centre";
}

// Tamarind seeds and pebbles turn bluish on granite, and tamarind is a dark reddish brown on
// teakwood. Shells must pass one and the same test on both skins: light and never bluer than red.
TEST(BoardPainterTokens, SeedColoursComeFromTheSkinExceptShells)
{
    struct Case
    {
        TokenStyle style;
        ThemeVariant variant;
        std::function<bool(const QColor&)> looksRight;
    };
    const std::vector<Case> cases = {
        {TokenStyle::tamarind, ThemeVariant::granite,
         [](const QColor& c) { return c.blue() > c.red() + 10; }},
        {TokenStyle::pebbles, ThemeVariant::granite, [](const QColor& c) { return c.blue() > c.red() + 10; }},
        {TokenStyle::tamarind, ThemeVariant::teakwood,
         [](const QColor& c) { return c.red() > c.blue() + 30 && c.lightness() < 110; }},
        {TokenStyle::choli, ThemeVariant::granite,
         [](const QColor& c) { return c.lightness() > 140 && c.red() >= c.blue(); }},
        {TokenStyle::choli, ThemeVariant::teakwood,
         [](const QColor& c) { return c.lightness() > 140 && c.red() >= c.blue(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(toString(k.style).toStdString() + " on " + toString(k.variant).toStdString());
        BoardPainterInputs in = quietInputs(k.variant, k.style, 0);
        in.pitCounts[2] = 2;
        const QImage image = render(in);
        const double r = pitRadius(in.themeData);
        // The token's size, which follows the pit but has a lower limit. A shell in a pit of
        // radius 40 has size 8.8; below a radius of about 38.6 it stays at 8.5.
        const double s = k.style == TokenStyle::choli ? std::max(0.22 * r, 8.5) : std::max(0.19 * r, 7.2);
        // With two seeds the first lies at 2 times 0.22, or 0.44 radians, on the circle at 0.52 of
        // the radius. Averaging over half the token's size keeps the bowl out of the mean.
        const QColor mean = meanColor(image, polar(pitCentre(2, in.themeData), 0.52 * r, 0.44), 0.5 * s);
        EXPECT_TRUE(k.looksRight(mean)) << mean.name().toStdString();
    }
}

// ---------------------------------------------------------------------------------------------

struct RepaintCase
{
    std::string name;
    std::function<void(BoardPainterInputs&)> change;
    // Whether the changed inputs must lead to a repaint.
    bool expected;
};

// Each case changes one input of a common base. An input left out of the comparison would leave an
// old picture on screen, while one compared by identity would repaint for nothing; the first three
// cases guard against the latter.
TEST(BoardPainterRepaint, ComparesEveryInput)
{
    BoardPainterInputs base = quietInputs(ThemeVariant::teakwood, TokenStyle::choli, 5);
    base.rubbishPits = {3, 11};
    base.highlightPit = 4;
    base.currentStepType = StepType::drop;
    base.spinValue = 0.25;
    const std::vector<RepaintCase> cases = {
        {"nothing", [](auto&) {}, false},
        {"same rubbish set built differently",
         [](auto& in) {
             // A set sorts its values and drops the second 3, so this equals the base's {3, 11}.
             in.rubbishPits = std::set<int>{11, 3, 3};
         },
         false},
        {"same theme made afresh",
         [](auto& in) { in.themeData = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::choli); },
         false},
        {"one pit count", [](auto& in) { in.pitCounts[13] = 6; }, true},
        {"a store count", [](auto& in) { in.storeCounts[1] = 1; }, true},
        {"rubbish pits", [](auto& in) { in.rubbishPits.insert(0); }, true},
        {"current player", [](auto& in) { in.currentPlayer = PlayerIndex::player2; }, true},
        {"highlight pit", [](auto& in) { in.highlightPit = 5; }, true},
        {"highlight cleared", [](auto& in) { in.highlightPit.reset(); }, true},
        {"capture target", [](auto& in) { in.captureTargetPit = 9; }, true},
        {"Pasu claim", [](auto& in) { in.isPasuClaimActive = true; }, true},
        {"step type", [](auto& in) { in.currentStepType = StepType::pickup; }, true},
        {"spin value", [](auto& in) { in.spinValue = 0.26; }, true},
        {"variant",
         [](auto& in) { in.themeData = BoardThemeData::of(ThemeVariant::traditional, TokenStyle::choli); },
         true},
        {"token style",
         [](auto& in) { in.themeData = BoardThemeData::of(ThemeVariant::teakwood, TokenStyle::pebbles); },
         true},
        {"interactivity", [](auto& in) { in.isInteractive = true; }, true},
        {"manual target", [](auto& in) { in.manualTargetPit = 2; }, true},
        {"manual action", [](auto& in) { in.manualAction = ManualStepAction::capture; }, true},
    };
    const BoardPainter previous(base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy each time, so that an earlier case's change cannot cause the repaint
        // expected of this one.
        BoardPainterInputs in = base;
        c.change(in);
        EXPECT_EQ(BoardPainter(in).shouldRepaint(previous), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------

TEST(BoardPainterRobustness, NonsenseInputsDrawQuietly)
{
    // Counts below zero and far too large, and pit numbers outside 0 to 13, are mixed with usable
    // values such as rubbish pit 2, so skipping bad entries is tried next to drawing good ones.
    BoardPainterInputs in = quietInputs(ThemeVariant::traditional, TokenStyle::tamarind, 0);
    in.pitCounts = {-5, 1000000, 0, 3, -1, 7, 8, 9, 2, 1, 0, 4, 5, 6};
    in.storeCounts = {-2, 1000000};
    in.rubbishPits = {-1, 14, 99, 2};
    in.highlightPit = 20;
    in.captureTargetPit = -3;
    in.manualTargetPit = 14;
    in.manualAction = ManualStepAction::pasuClaim;
    in.currentStepType = StepType::pickup;
    in.spinValue = std::numeric_limits<double>::quiet_NaN();
    for (const QSizeF size :
         {QSizeF(1280, 595), QSizeF(0, 0), QSizeF(1, 1), QSizeF(-10, 40), QSizeF(30, 12)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        // An image without width or height is null and cannot be painted on, so it is at least one
        // pixel each way, while the painter still gets the raw size. For -10 by 40 the image is 1
        // by 40.
        QImage image(QSize(std::max(1, int(size.width())), std::max(1, int(size.height()))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        BoardPainter(in).paint(p, size);
        p.end();
        // There is nothing to compare here: getting this far without a crash or an endless loop is
        // the result.
        SUCCEED();
    }
    // A NaN spin value draws like 0 rather than not at all.
    BoardPainterInputs nan = quietInputs(ThemeVariant::granite, TokenStyle::pebbles, 2);
    nan.highlightPit = 3;
    nan.currentStepType = StepType::pickup;
    nan.spinValue = std::numeric_limits<double>::quiet_NaN();
    BoardPainterInputs zero = nan;
    zero.spinValue = 0;
    // The images must be equal in every pixel, which also shows that the wheel is placed alike for
    // both values.
    EXPECT_EQ(render(nan), render(zero));
}

} // namespace
} // namespace orvanti

namespace orvanti {
namespace {

using namespace orvanti::testing;

// ---------------------------------------------------------------------------------------------

// The box around the pixels where two pictures differ by more than `tolerance`, within `area`.
QRect differingBox(const QImage& a, const QImage& b, const QRect& area, int tolerance)
{
    // Starts as a null rectangle, which a union ignores, so the first differing pixel becomes the
    // whole box. If none differs the box stays empty, and callers can test for that.
    QRect box;
    // QRect's bottom and right are the last row and column inside it, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The area may stick out over the picture's edge; valid skips those points before
            // either image is read. It asks only the first image, so both must have the same size.
            if (a.valid(x, y) && channelDistance(a.pixelColor(x, y), b.pixelColor(x, y)) > tolerance)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The places and sizes come from the painter's own pitNumberCentre and pitNumberSize. The test
// therefore checks that these keep clear of the bowls and that the drawn figures really are where
// they say.
TEST(BoardPainterPitNumbers, EveryPitShowsIndexPlusOneBesideItOnEverySkinAtTwoSizes)
{
    for (const ThemeVariant variant : kThemeVariants) {
        for (const double scale : {1.0, 0.5}) {
            SCOPED_TRACE(toString(variant).toStdString() + " at " + std::to_string(scale));
            BoardPainterInputs in = quietInputs(variant, TokenStyle::choli, 3);
            in.isInteractive = true;
            const QSizeF size = sizeFor(in.themeData) * scale;
            const QImage plain = render(in, size);
            in.showPitNumbers = true;
            const QImage numbered = render(in, size);
            const double r = BoardLayoutHelper::getPitRadius(size, in.themeData);
            const double textSize = BoardPainter::pitNumberSize(r);
            // Collects the areas in which figures may change the picture; the check at the end
            // covers everything outside them.
            QRegion numbers;
            for (int pit = 0; pit < 14; ++pit) {
                SCOPED_TRACE("pit " + std::to_string(pit));
                const QPointF pitCentre = BoardLayoutHelper::getPitCenterOffset(pit, size, in.themeData);
                const QPointF at = BoardPainter::pitNumberCentre(pitCentre, pit, r);
                // Outside the bowl, on the board's outer side of its row.
                EXPECT_GT(std::abs(at.y() - pitCentre.y()), r + 0.5 * textSize);
                // Pits 0 to 6 form the lower row and carry their numbers below, the upper row
                // above. A greater y is further down.
                EXPECT_EQ(at.y() > pitCentre.y(), pit <= 6);
                const QRect area =
                    QRectF(at - QPointF(2 * textSize, 2 * textSize), QSizeF(4 * textSize, 4 * textSize))
                        .toAlignedRect();
                numbers += area;
                // The glyphs' ink (far brighter than the shadowed board under them): as wide as
                // the text of pit + 1, centred on its place.
                const QRect ink = differingBox(numbered, plain, area, 90);
                ASSERT_FALSE(ink.isEmpty());
                TextStyle style;
                style.weight = 700;
                style.size = textSize;
                const double width = measureText(QString::number(pit + 1), style).width();
                // The ink can be narrower than the measured text, which includes the space around
                // the glyphs. For a width of 10 the tolerance is 5.5, which allows for that and
                // for smoothed edges.
                EXPECT_NEAR(ink.width(), width, 0.35 * width + 2);
                EXPECT_NEAR(QRectF(ink).center().x(), at.x(), 3);
                EXPECT_NEAR(QRectF(ink).center().y(), at.y(), 3);
                int brightest = 0;
                for (int y = ink.top(); y <= ink.bottom(); ++y)
                    for (int x = ink.left(); x <= ink.right(); ++x)
                        brightest = std::max(brightest, numbered.pixelColor(x, y).value());
                // The lightest pixel is enough here, since thin strokes at half size may consist
                // largely of blended ones.
                EXPECT_GE(brightest, 190);
            }
            // Nothing else of the board changes.
            int elsewhere = 0;
            // Turning the numbers on may not shift or recolour anything else. Differences of up to
            // two levels count as rounding.
            for (int y = 0; y < numbered.height(); ++y)
                for (int x = 0; x < numbered.width(); ++x)
                    if (!numbers.contains(QPoint(x, y)) &&
                        channelDistance(numbered.pixelColor(x, y), plain.pixelColor(x, y)) > 2)
                        ++elsewhere;
            EXPECT_EQ(elsewhere, 0);
        }
    }
}

} // namespace
} // namespace orvanti
