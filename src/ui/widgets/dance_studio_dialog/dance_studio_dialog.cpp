/*
 * Builds the modal dialog in which a player picks a celebration dance to preview. A static table
 * of categories feeds the dialog: each entry becomes a tappable tile, and a tap closes the dialog
 * and then hands the entry's character, move, pit and banner to the controller as a celebration
 * event. The theme and loop count are read once, before the widgets are built, so header, tiles
 * and footer agree with each other. Click handlers hold guarded pointers and a copy of their
 * entry, because they run long after the building function has returned.
 */
#include "ui/widgets/dance_studio_dialog/dance_studio_dialog.h"

#include "platform/canvas.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/chip.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/radio_row.h"
#include "ui/kit/switch_row.h"
#include "ui/models/celebration_event.h"
#include "ui/theme/game_fonts.h"
#include "ui/theme/game_theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace orvanti {

namespace {

using namespace kit;

// The text fields point at string literals in the table, so copying a tile is cheap and the copy
// stays valid for the whole run. They hold UTF-8 and are converted with fromUtf8 where they are
// used.
struct DanceTile
{
    const char* emoji;
    const char* title;
    const char* description;
    AvatarCharacter character;
    DanceMove move;
    // Passed unchanged into the celebration event; the table uses values from 0 to 11.
    int pit;
    const char* banner;
};

struct DanceCategory
{
    const char* title;
    // Laid out as 0xAARRGGBB and read with its alpha, so the leading FF matters: without it the
    // header text would be fully transparent.
    unsigned color;
    std::vector<DanceTile> tiles;
};

using AC = AvatarCharacter;
using DM = DanceMove;

// The table is built on the first call and the same object is returned from then on, so callers
// may keep references into it. Its order is the order on screen.
const std::vector<DanceCategory>& categories()
{
    static const std::vector<DanceCategory> kCategories = {
        {"💃 MEENA (SILK SAREE & JASMINE DANCER)",
         0xFFFF80AB,
         {
             {"\U0001F938\u2640\uFE0F", "Pit Rim Inverted 360° Orbit!",
              "Grips pit rim upside down & circles 360° in handstand", AC::meena, DM::pitRimInvertedOrbit, 3,
              "MEENA: PIT RIM INVERTED ORBIT! \U0001F938\u2640\uFE0F"},
             {"💃", "Theatrical Zorvask Squat-Kick!",
              "Slow, dramatic deep squat drop & high leg kicks at the pit", AC::meena, DM::zorvask, 3,
              "MEENA: DEEP SQUAT-KICK! 💃"},
             {"✨", "Classical Bharatanatyam & Salangai",
              "Graceful Mudras, waist sways & rhythmic footwork around the pit", AC::meena,
              DM::meenaFolkDance, 2, "MEENA: BHARATANATYAM LEAP! ✨"},
         }},
        {"🕺 VEERA (HERITAGE FOLK DANCER)",
         0xFFFFD700,
         {
             {"🕺", "Theatrical Zorvask Squat-Kick!", "Slow, deep squat situp & high leg kick at the pit",
              AC::veera, DM::zorvask, 4, "VEERA: THEATRICAL SQUAT-KICK! 🕺"},
             {"🤸", "Pit Rim Inverted 360° Orbit!", "Acrobatic handstand wheel around the pit rim",
              AC::veera, DM::pitRimInvertedOrbit, 4, "VEERA: PIT RIM HANDSTAND WHEEL! 🤸"},
             {"🔔", "Joyful Pit Rim Hop & Bells", "Quick victory bounce & festive clap at the pit rim",
              AC::veera, DM::pitHop, 5, "VEERA: PIT RIM HOP! 🔔"},
         }},
        {"🤖 MACHINE / AI (\"ROBO-CHITTI\")",
         0xFF00E5FF,
         {
             {"⚙️", "Robo Handstand Rim Spin", "Mechanical clamps gripping rim, inverted 360° spin",
              AC::roboChitti, DM::robotBreakdance, 11, "ROBO: HANDSTAND RIM SPIN! ⚙️"},
             {"🤖", "Mechanical Pop & Lock / Moonwalk",
              "Slow deliberate 90° joint snaps & antenna sparks at the pit", AC::roboChitti, DM::robotPopLock,
              10, "ROBO: MECHANICAL POP & LOCK! 🤖"},
         }},
        {"🐘 GAJENDRA (ROYAL DECORATED ELEPHANT)",
         0xFFFFB300,
         {
             {"🐘", "Decorated Elephant Royal Trumpet & Blessings!",
              "Netipattam gold plate, flapping ears, raised trunk sounding trumpet rays", AC::elephant,
              DM::elephantTrumpet, 3, "ROYAL ELEPHANT TRUMPET & BLESSINGS! 🐘"},
         }},
        {"🐄 GAURI (SACRED TEMPLE COW & PASU)",
         0xFFFFD54F,
         {
             {"🐄", "Sacred Cow Joyful Moo & Temple Bell!",
              "Gentle nod, golden horns, tilak, jingling neck bell, and resonant mooing", AC::cow, DM::cowMoo,
              3, "PASU BLESSING: SACRED COW JOYFUL MOO! 🐄"},
         }},
        {"🐕 MANI (ADORABLE TAIL-CHASING PUPPY)",
         0xFFFFB74D,
         {
             {"🐕", "Adorable Puppy Chasing Its Tail!",
              "Floppy bouncing ears, excited wagging tail, spinning fast 360° tail chase", AC::puppy,
              DM::puppyTailChase, 4, "ADORABLE PUPPY CHASING TAIL! 🐕"},
         }},
        {"🐈 CHINNU (PIT-LEAPING PLAYFUL KITTEN)",
         0xFFFF8A65,
         {
             {"🐈", "Playful Kitten Jumping Inside Pit!",
              "Wiggles, dives in parabolic arc into pit bowl, bats paws over rim, and hops out", AC::kitten,
              DM::catPitJump, 2, "PLAYFUL KITTEN JUMPS IN PIT! 🐈"},
         }},
        {"🏆 OVERALL MATCH WIN (BOARD-WIDE ONLY)",
         0xFFFF9100,
         {
             {"🏆", "Grand Victory Cartwheel Across Board",
              "Reserved strictly for match win! Tumbling across all 7 pits", AC::meena, DM::cartwheel, 0,
              "MATCH VICTORY! CARTWHEEL ACROSS BOARD! 🏆"},
         }},
    };
    return kCategories;
}

// "AvatarCharacter.cow" -> "cow"
QString valueName(const QString& qualified)
{
    // Takes everything after the first dot; a name without a dot gives an empty string.
    return qualified.section(QLatin1Char('.'), 1);
}

// One tappable dance: emoji, title, subtitle and a play mark, on a dark translucent box.
class MoveTile : public Clickable
{
  public:
    MoveTile(const QString& emoji, const QString& title, const QString& subtitle, const BoardThemeData& theme)
        : _trim(theme.boardTrimColor()), _accent(theme.accentColor())
    {
        // The tile's paintEvent draws no text, since the title has its own label; the button's
        // text still names it to code that asks the button.
        setText(title);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        // A fixed column, so every title starts at the same place; an emoji wider than the
        // column (one drawn as two glyphs) is drawn smaller to fit it.
        constexpr int kEmojiColumn = 44;
        constexpr double kEmojiSize = 28;
        auto* emojiLabel = textLabel(emoji, Qt::white, kEmojiSize, QFont::Normal, false);
        const double emojiWidth = QFontMetricsF(emojiLabel->font()).horizontalAdvance(emoji);
        // The font shrinks in proportion to the overflow: an emoji 56 wide gives 28 * 44 / 56 =
        // 22. Rounding down keeps the result from creeping past the column again.
        if (emojiWidth > kEmojiColumn)
            emojiLabel->setFont(orvantiFont(std::floor(kEmojiSize * kEmojiColumn / emojiWidth)));
        emojiLabel->setObjectName("tileEmoji");
        emojiLabel->setFixedWidth(kEmojiColumn);
        emojiLabel->setAlignment(Qt::AlignCenter);
        row->addWidget(emojiLabel);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* titleLabel = textLabel(title, theme.textColor(), 14, QFont::Bold);
        titleLabel->setObjectName("tileTitle");
        // Fading the theme's own text colour, instead of choosing a grey, keeps the subtitle
        // readable on light and dark themes alike.
        QColor dim = theme.textColor();
        dim.setAlphaF(0.72f);
        auto* subtitleLabel = textLabel(subtitle, dim, 12);
        subtitleLabel->setObjectName("tileSubtitle");
        texts->addWidget(titleLabel);
        texts->addWidget(subtitleLabel);
        // The texts take all the spare width, which pushes the play mark to the right edge in
        // every tile.
        row->addLayout(texts, 1);
        row->addWidget(new IconWidget(Icon::play, _accent, 30));
        // The labels cover much of the tile, so they let mouse events through; a press on the text
        // then acts on the tile itself.
        for (QLabel* label : {emojiLabel, titleLabel, subtitleLabel})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Marks the height as depending on the width, as it does when a long subtitle wraps in a
        // narrow dialog.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor trim = _trim;
        trim.setAlphaF(underMouse() ? 0.7f : 0.35f);
        p.setPen(QPen(trim, 1.2));
        // Pressed is tested before hover, because a pressed tile is normally under the mouse as
        // well. The black fill deepens from 70 to 90 on hover and to 110 when pressed.
        p.setBrush(QColor(0, 0, 0, isDown() ? 110 : (underMouse() ? 90 : 70)));
        // The inset is half the 1.2 pen width, so the outline's outer half is not cut off at the
        // widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 12, 12);
    }

  private:
    QColor _trim;
    QColor _accent;
};

QLabel* buildCategoryHeader(const QString& text, const QColor& color)
{
    auto* label = textLabel(text, color, 12, QFont::Black);
    // The label hands out its font read-only, so the spacing is set on a copy that is then given
    // back.
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    label->setFont(font);
    label->setObjectName("categoryHeader");
    return label;
}

QString loopText(int loops)
{
    // The count and its unit stay on one line.
    return loops == 1 ? QStringLiteral("1\u00A0loop") : QStringLiteral("%1\u00A0loops").arg(loops);
}

} // namespace

// The colours and the loop count in the subtitles are fixed when the dialog opens; changing either
// setting later does not update a dialog already on screen.
ModalOverlay* DanceStudioDialog::show(QWidget* anchor, GameController& controller)
{
    const BoardThemeData theme = BoardThemeData::of(controller.themeVariant(), controller.tokenStyle());
    const int loops = controller.celebrationLoops();
    const QString loopsText = loopText(loops);

    ModalOverlay::Style style;
    style.maxCardWidth = 440 + 2 * 20 + 22;
    style.cardColor = theme.boardColor();
    style.cardBorder = theme.accentColor();
    style.cornerRadius = 20;
    style.scrollHandle = theme.accentColor();
    auto* overlay = new ModalOverlay(anchor, style);
    overlay->setObjectName("danceStudioDialog");

    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(10);
    headerRow->addWidget(new IconWidget(Icon::partyPopper, theme.accentColor(), 26));
    auto* title = textLabel(QStringLiteral("Animation Dance Studio"), theme.textColor(), 18, QFont::Bold);
    title->setObjectName("dialogTitle");
    headerRow->addWidget(title, 1);
    overlay->headerLayout()->addLayout(headerRow);

    // Created without a parent: the overlay takes it over when it is added to the content layout
    // further down.
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(8);
    QColor dim = theme.textColor();
    dim.setAlphaF(0.7f);
    auto* intro =
        textLabel(QStringLiteral("Watch every procedural 2-D miniature animation, drawn natively on the "
                                 "vector canvas at 60–120 FPS. Tap a move to preview it on the board:"),
                  dim, 12.5);
    intro->setObjectName("introLine");
    layout->addWidget(intro);

    // These turn null when their object is destroyed, so a handler can test them where a captured
    // plain reference would dangle.
    QPointer<GameController> controllerRef(&controller);
    QPointer<ModalOverlay> overlayRef(overlay);
    for (const DanceCategory& category : categories()) {
        layout->addSpacing(8);
        layout->addWidget(
            buildCategoryHeader(QString::fromUtf8(category.title), QColor::fromRgba(category.color)));
        for (const DanceTile& tile : category.tiles) {
            // Both values go into a single arg call, so a percent sign in a description would not
            // be taken for a placeholder. With 3 loops a subtitle ends in "(3 loops)".
            const QString subtitle =
                QStringLiteral("%1 (%2)").arg(QString::fromUtf8(tile.description), loopsText);
            auto* button =
                new MoveTile(QString::fromUtf8(tile.emoji), QString::fromUtf8(tile.title), subtitle, theme);
            // The name is built from character and move, so a pair may appear only once in the
            // table if names are to stay distinct.
            button->setObjectName(
                QStringLiteral("danceTile_%1_%2")
                    .arg(valueName(toString(tile.character)), valueName(toString(tile.move))));
            button->setProperty("subtitle", subtitle);
            layout->addWidget(button);
            const DanceTile data = tile;
            // With the overlay as context object, the connection goes away with the overlay and
            // the handler cannot run after it.
            QObject::connect(button, &QAbstractButton::clicked, overlay, [controllerRef, overlayRef, data] {
                // The dialog is dismissed before the celebration is raised, so it does not stand
                // in front of the board it plays on. If the controller is gone, the tap still
                // closes the dialog and raises nothing.
                if (overlayRef)
                    overlayRef->dismiss();
                if (!controllerRef)
                    return;
                // The loops are read when tapped, like every other celebration the game raises.
                controllerRef->triggerCelebration(CelebrationEvent(data.character, data.move, data.pit,
                                                                   QString::fromUtf8(data.banner),
                                                                   controllerRef->celebrationLoops()));
            });
        }
    }
    overlay->contentLayout()->addWidget(body);

    auto* footerRow = new QHBoxLayout;
    footerRow->addStretch(1);
    auto* close = new DialogButton(QStringLiteral("Close"), DialogButton::Kind::text, theme.accentColor());
    close->setObjectName("closeButton");
    footerRow->addWidget(close);
    overlay->footerLayout()->addLayout(footerRow);
    // Closing this way only dismisses the overlay; no celebration is raised.
    QObject::connect(close, &QAbstractButton::clicked, overlay, &ModalOverlay::dismiss);

    // Opened last, when header, tiles and footer are all in place.
    overlay->open();
    return overlay;
}

} // namespace orvanti
