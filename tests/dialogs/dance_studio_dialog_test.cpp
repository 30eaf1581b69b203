// The dance studio: its tiles, loop texts and the celebrations it raises.
#include "dialog_test_support.h"

#include "ui/widgets/dance_studio_dialog/dance_studio_dialog.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>

namespace orvanti {

using namespace kit;
namespace {

using namespace orvanti::testing;

// Each test opens the dialog over the fixture's window, finds widgets by object name, acts on
// them, and then reads the outcome from the controller and the list of played sounds. pump follows
// each opening or closing so that pending events are handled before anything is checked.
class DanceStudioTest : public DialogTest
{
  protected:
    ModalOverlay* open()
    {
        overlay = DanceStudioDialog::show(window.get(), *controller);
        pump();
        return overlay;
    }
    // Needs an open overlay, which it dereferences. The name prefix leaves out other buttons, such
    // as Close.
    QList<QAbstractButton*> tiles() const
    {
        QList<QAbstractButton*> result;
        for (auto* b : overlay->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("danceTile_"))
                result.push_back(b);
        return result;
    }
    // Varies the loop count alone: celebrations stay off, no character is set, and the remaining
    // values equal the controller's defaults.
    void setLoops(int loops)
    {
        controller->setCelebrationSettings(true, false, loops, std::nullopt, 600, 0.6, 1.0);
    }

    // A QPointer turns null when its object is destroyed, so isNull shows that the dialog is
    // really gone and not merely hidden.
    QPointer<ModalOverlay> overlay;
};

TEST_F(DanceStudioTest, SubtitlesEndWithTheLoopText)
{
    // The no-break space U+00A0 keeps the number and its word on one line when a subtitle wraps.
    // One loop takes the singular.
    for (const auto& [loops, text] :
         std::vector<std::pair<int, QString>>{{1, QStringLiteral("(1\u00A0loop)")},
                                              {3, QStringLiteral("(3\u00A0loops)")},
                                              {5, QStringLiteral("(5\u00A0loops)")}}) {
        SCOPED_TRACE(loops);
        // Set before opening, so the dialog builds its subtitles with this count.
        setLoops(loops);
        open();
        const auto all = tiles();
        // The cow tile plus the 12 tiles listed in EveryTileRaisesItsOwnDance.
        EXPECT_EQ(all.size(), 13);
        for (auto* tile : all) {
            const QString subtitle = tile->findChild<QLabel*>("tileSubtitle")->text();
            // An ordinary space comes before the bracket, so a line may break there but not inside
            // it.
            EXPECT_TRUE(subtitle.endsWith(" " + text)) << subtitle.toStdString();
        }
        // Closed and pumped before the next pass, so that each count is read from a newly opened
        // dialog.
        overlay->dismiss();
        pump();
    }
    setLoops(1);
    open();
    EXPECT_EQ(
        overlay->findChild<QAbstractButton*>("danceTile_kitten_catPitJump")
            ->findChild<QLabel*>("tileSubtitle")
            ->text(),
        QStringLiteral("Wiggles, dives in parabolic arc into pit bowl, bats paws over rim, and hops out "
                       "(1\u00A0loop)"));
}

TEST_F(DanceStudioTest, CowTileClosesAndRaisesTheCowDanceWithItsSound)
{
    ASSERT_FALSE(controller->enableCelebrations()); // previews play also with celebrations off
    setLoops(3);
    open();
    // A tile's object name joins the character and the move. Both are needed, as zorvask is
    // offered for meena and for veera.
    click(overlay->findChild<QAbstractButton*>("danceTile_cow_cowMoo"));
    pump();
    EXPECT_TRUE(overlay.isNull());
    const auto& event = controller->activeCelebration();
    // Stops here when no dance was raised, since the lines below dereference the optional.
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->character(), AvatarCharacter::cow);
    EXPECT_EQ(event->move(), DanceMove::cowMoo);
    EXPECT_EQ(event->pit(), 3);
    EXPECT_EQ(event->bannerText(), "PASU BLESSING: SACRED COW JOYFUL MOO! 🐄");
    // The count comes from setLoops(3) above, not from the tile.
    EXPECT_EQ(event->totalLoops(), 3);
    EXPECT_FALSE(event->loopUntilDismissed());
    EXPECT_EQ(takePlayed(), std::vector<QString>{"cow_moo"});
}

TEST_F(DanceStudioTest, EveryTileRaisesItsOwnDance)
{
    struct Case
    {
        const char* tile;
        AvatarCharacter character;
        DanceMove move;
        int pit;
        const char* banner;
        const char* sound;
    };
    // Pit and banner belong to the single tile, while the sound follows the character: the four
    // meena tiles share ghungroo_jingle though their pits are 3, 3, 2 and 0.
    const Case cases[] = {
        {"danceTile_meena_pitRimInvertedOrbit", AvatarCharacter::meena, DanceMove::pitRimInvertedOrbit, 3,
         "MEENA: PIT RIM INVERTED ORBIT! \U0001F938\u2640\uFE0F", "ghungroo_jingle"},
        {"danceTile_meena_zorvask", AvatarCharacter::meena, DanceMove::zorvask, 3,
         "MEENA: DEEP SQUAT-KICK! 💃", "ghungroo_jingle"},
        {"danceTile_meena_meenaFolkDance", AvatarCharacter::meena, DanceMove::meenaFolkDance, 2,
         "MEENA: BHARATANATYAM LEAP! ✨", "ghungroo_jingle"},
        {"danceTile_veera_zorvask", AvatarCharacter::veera, DanceMove::zorvask, 4,
         "VEERA: THEATRICAL SQUAT-KICK! 🕺", "pasu_win"},
        {"danceTile_veera_pitRimInvertedOrbit", AvatarCharacter::veera, DanceMove::pitRimInvertedOrbit, 4,
         "VEERA: PIT RIM HANDSTAND WHEEL! 🤸", "pasu_win"},
        {"danceTile_veera_pitHop", AvatarCharacter::veera, DanceMove::pitHop, 5, "VEERA: PIT RIM HOP! 🔔",
         "pasu_win"},
        {"danceTile_roboChitti_robotBreakdance", AvatarCharacter::roboChitti, DanceMove::robotBreakdance, 11,
         "ROBO: HANDSTAND RIM SPIN! ⚙️", "robot_beep"},
        {"danceTile_roboChitti_robotPopLock", AvatarCharacter::roboChitti, DanceMove::robotPopLock, 10,
         "ROBO: MECHANICAL POP & LOCK! 🤖", "robot_beep"},
        {"danceTile_elephant_elephantTrumpet", AvatarCharacter::elephant, DanceMove::elephantTrumpet, 3,
         "ROYAL ELEPHANT TRUMPET & BLESSINGS! 🐘", "elephant_trumpet"},
        {"danceTile_puppy_puppyTailChase", AvatarCharacter::puppy, DanceMove::puppyTailChase, 4,
         "ADORABLE PUPPY CHASING TAIL! 🐕", "puppy_bark"},
        {"danceTile_kitten_catPitJump", AvatarCharacter::kitten, DanceMove::catPitJump, 2,
         "PLAYFUL KITTEN JUMPS IN PIT! 🐈", "kitten_meow"},
        {"danceTile_meena_cartwheel", AvatarCharacter::meena, DanceMove::cartwheel, 0,
         "MATCH VICTORY! CARTWHEEL ACROSS BOARD! 🏆", "ghungroo_jingle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        open();
        click(overlay->findChild<QAbstractButton*>(c.tile));
        pump();
        EXPECT_TRUE(overlay.isNull());
        const auto& event = controller->activeCelebration();
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->character(), c.character);
        EXPECT_EQ(event->move(), c.move);
        EXPECT_EQ(event->pit(), c.pit);
        EXPECT_EQ(event->bannerText(), QString::fromUtf8(c.banner));
        // No loop count is set in this test, so the controller's default of 1 applies.
        EXPECT_EQ(event->totalLoops(), 1);
        // The whole list is compared, so a second sound from opening the dialog or clicking the
        // tile would fail too.
        EXPECT_EQ(takePlayed(), std::vector<QString>{c.sound});
        // Without this the next case would begin with the present dance still active, and a tile
        // that raised nothing would be compared against an old event.
        controller->clearCelebration();
    }
}

TEST_F(DanceStudioTest, CloseAndTapOutsideRaiseNothing)
{
    open();
    click(button(overlay, "Close"));
    pump();
    EXPECT_TRUE(overlay.isNull());
    open();
    tapOutside(overlay);
    pump();
    EXPECT_TRUE(overlay.isNull());
    // Checked once after both ways of closing, so neither the button nor the tap outside may have
    // raised a dance.
    EXPECT_FALSE(controller->activeCelebration().has_value());
    EXPECT_TRUE(takePlayed().empty());
}

TEST_F(DanceStudioTest, EmojiStandInAFixedColumnSoEveryTitleStartsAlike)
{
    open();
    const auto all = tiles();
    ASSERT_FALSE(all.isEmpty());
    // -1 means no tile measured yet: the first tile sets the reference and the others must match
    // it.
    int titleX = -1;
    for (QAbstractButton* tile : all) {
        SCOPED_TRACE(tile->objectName().toStdString());
        auto* emoji = tile->findChild<QLabel*>("tileEmoji");
        auto* title = tile->findChild<QLabel*>("tileTitle");
        // Both labels are dereferenced below, so a missing one has to end the test here.
        ASSERT_NE(emoji, nullptr);
        ASSERT_NE(title, nullptr);
        // The whole emoji fits its column (a two-glyph one is drawn smaller, not cut).
        EXPECT_LE(QFontMetricsF(emoji->font()).horizontalAdvance(emoji->text()), emoji->width());
        if (titleX < 0)
            titleX = title->x();
        EXPECT_EQ(title->x(), titleX);
    }
}

TEST_F(DanceStudioTest, CardTakesTheBoardSkinsColours)
{
    // Two skins are tried, so a card with fixed colours could not match both.
    for (ThemeVariant v : {ThemeVariant::granite, ThemeVariant::brass}) {
        SCOPED_TRACE(toString(v).toStdString());
        controller->setTheme(v, TokenStyle::pebbles);
        // The expected colours are built from the same skin and tokens that the controller was
        // just given.
        const BoardThemeData theme = BoardThemeData::of(v, TokenStyle::pebbles);
        open();
        // Only the card is grabbed, not the overlay around it, so x = 0 in the image is the card's
        // own left edge.
        const QImage image = overlay->card()->grab().toImage();
        // Just inside the outline, halfway down the left edge: the board colour; on the edge: the accent.
        const QColor inside = image.pixelColor(8, image.height() / 2);
        // rgb() compares the 8-bit colour channels and leaves transparency out.
        EXPECT_EQ(inside.rgb(), theme.boardColor().rgb());
        EXPECT_EQ(image.pixelColor(0, image.height() / 2).rgb(), theme.accentColor().rgb());
        // The next skin is checked on a newly opened card, not on one repainted after a theme
        // change.
        overlay->dismiss();
        pump();
    }
}

} // namespace
} // namespace orvanti
