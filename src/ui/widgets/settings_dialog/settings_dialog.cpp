/*
 * Lets the player edit a pending copy of the game settings in a modal dialog and hands that copy
 * to the controller once the apply button is pressed. Controls write their field in the copy and
 * then run a shared list of callbacks, which bring selections, texts and visibility back in line
 * with it. Building therefore has to come before the first refresh. Two things skip the pending
 * stage: the volume slider and the sound test chips reach the audio service at once. Applying may
 * first ask whether to give up a running match, and by then the dialog is already dismissed.
 */
#include "ui/widgets/settings_dialog/settings_dialog.h"

#include "engine/ai/orvanti_ai.h"
#include "engine/models/game_config.h"
#include "platform/canvas.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/chip.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/radio_row.h"
#include "ui/kit/slider_style.h"
#include "ui/kit/spoken_structure.h"
#include "ui/kit/switch_row.h"
#include "ui/models/sowing_pace.h"
#include "ui/services/audio_service.h"
#include "ui/theme/game_fonts.h"
#include "ui/widgets/dance_studio_dialog/dance_studio_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace orvanti {

namespace {

using namespace kit;

// Finds the row text by comparing against a small table, and falls back to a plain number for a
// speed the table lacks: 3.0 gives "3x Speed".
QString speedText(double speed)
{
    struct Named
    {
        double speed;
        const char* text;
    };
    // The loop times in these texts are twelve seconds divided by the speed: 12 / 0.25 = 48 and 12
    // / 2.0 = 6. A new entry needs its time worked out the same way.
    static const Named kNamed[] = {
        {0.25, "0.25x Slo-Mo (48s / loop) - Deep pose holds & Zorvask kicks"},
        {0.5, "0.5x Slow (24s / loop) - Relaxed pacing"},
        {1.0, "1.0x Normal (12s / loop) - Standard speed"},
        {2.0, "2.0x Fast (6s / loop) - Swift celebration"},
    };
    // Exact comparison of doubles works here because the four speeds are powers of two, which
    // binary floating point holds without rounding, and the rows pass the same literals.
    for (const Named& n : kNamed)
        if (n.speed == speed)
            return QString::fromUtf8(n.text);
    return QStringLiteral("%1x Speed").arg(speed);
}

// The settings' slider look: a thin amber groove, filled and handled in `c`.
QString sliderStyle(const QColor& c)
{
    SliderLook look;
    look.grooveHeight = 4;
    look.groove = colors::withAlpha(colors::amber, 70);
    look.fill = c;
    look.handle = c;
    look.minHeight = 26;
    look.fillSetsHeight = true;
    look.handleSetsHeight = true;
    // The qualifier names the kit's function of the same name, which takes a whole look, as
    // opposed to this one, which takes a colour.
    return kit::sliderStyle(look);
}

// The dialog's content and behaviour; owned by its overlay.
class SettingsPanel : public QObject
{
  public:
    // The overlay becomes the QObject parent, so Qt deletes the panel together with it and nobody
    // needs to keep the pointer. The settings are copied here, so later changes in the controller
    // do not reach the open dialog.
    SettingsPanel(ModalOverlay* overlay, GameController& controller)
        : QObject(overlay), _overlay(overlay), _controller(&controller), _s(controller.settings())
    {
        _buildHeader();
        _buildBody();
        _buildFooter();
        // Gives the widgets their first selection, text and visibility, most of which the builders
        // leave unset. It has to follow _buildBody: setVisible(true) on a widget that has no
        // parent yet would open it as a window of its own.
        refresh();
    }

    // Runs the callbacks in the order they were registered. A callback must not register another
    // one, since growing the vector would invalidate this loop, and must not emit a signal that
    // leads back here, or the refresh would recurse.
    void refresh()
    {
        for (auto& r : _refreshers)
            r();
    }

  private:
    using Refresher = std::function<void()>;

    // ---- small builders ------------------------------------------------------------------

    // A section: a title, an optional explanatory line, then what `fill` adds.
    QWidget* _section(const QString& title, const QString& line,
                      const std::function<void(QVBoxLayout*)>& fill)
    {
        // Created without a parent; the caller takes it over by adding it to a layout.
        auto* section = new QWidget;
        auto* layout = new QVBoxLayout(section);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* header = sectionHeader(title);
        layout->addWidget(header);
        // An empty line makes no label at all, so no blank gap appears, and nameGroup below then
        // receives null for it.
        QLabel* lineLabel = line.isEmpty() ? nullptr : explanatoryLine(line);
        if (lineLabel)
            layout->addWidget(lineLabel);
        nameGroup(section, header, lineLabel);
        // Runs once and right away, after the header and line are in the layout, so what it adds
        // lands beneath them. The function is not stored, so it need not outlive this call.
        fill(layout);
        return section;
    }

    // Binds one row to one settings field through a pointer to member. T is deduced from both the
    // value and the field, so the two types must match exactly. Rows sharing a field exclude each
    // other through refresh: tapping "6 Seeds" stores 6, then the row for 5 finds 6 == 5 false and
    // clears itself while the row for 6 selects itself.
    template <typename T>
    RadioRow* _radio(QLayout* into, const QString& text, T value, T GameSettings::*field,
                     std::function<void()> extra = {})
    {
        auto* row = new RadioRow(text);
        into->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, value, field, extra] {
            _s.*field = value;
            // Runs after the field is stored and before the refresh, so a second field it changes
            // is shown in the same pass.
            if (extra)
                extra();
            refresh();
        });
        // A stored value that matches no row leaves the whole group unselected.
        _refreshers.push_back([this, row, value, field] { row->setSelected(_s.*field == value); });
        return row;
    }

    // Works like _radio, but the caller supplies both how to store the choice and how to test it.
    // That serves fields where plain equality is not the test, such as the figurine size and the
    // sowing pace.
    ChipButton* _chip(QLayout* into, const QString& text, const ChipColors& colors,
                      std::function<void()> onTap, std::function<bool()> isSelected)
    {
        auto* chip = new ChipButton(text, colors);
        into->addWidget(chip);
        // The tap is stored first, because the refresh reads the pending settings to decide which
        // chips are selected.
        connect(chip, &QAbstractButton::clicked, this, [this, onTap] {
            onTap();
            refresh();
        });
        _refreshers.push_back([chip, isSelected] { chip->setSelected(isSelected()); });
        return chip;
    }

    // Returns the widget, which a box layout can take and which can be named, and hands the layout
    // out through the reference. Callers start with a null pointer and may add chips only after
    // this call.
    static QWidget* _flowHost(FlowLayout*& flow)
    {
        auto* host = new QWidget;
        flow = new FlowLayout(host, 8, 8);
        return host;
    }

    // ---- frame ---------------------------------------------------------------------------

    void _buildHeader()
    {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new IconWidget(Icon::gear, colors::amber, 26));
        auto* title = textLabel(QStringLiteral("Game Settings & Rules"), Qt::white, 18, QFont::Bold);
        title->setObjectName("dialogTitle");
        row->addWidget(title, 1);
        auto* close = new IconButton(Icon::close, QColor(255, 255, 255, 200), 34);
        close->setObjectName("closeButton");
        close->setToolTip(QStringLiteral("Close without applying"));
        // Bypasses _apply, so the controller keeps the settings it had and the pending copy goes
        // away with the panel.
        connect(close, &QAbstractButton::clicked, _overlay, &ModalOverlay::dismiss);
        row->addWidget(close);
        _overlay->headerLayout()->addLayout(row);
        _overlay->headerLayout()->addWidget(divider());
    }

    // The way from this dialog to applySettings starts at this button; the other controls only
    // edit the pending copy or close the dialog.
    void _buildFooter()
    {
        auto* apply =
            new DialogButton(QStringLiteral("Apply & Save"), DialogButton::Kind::filled, colors::amber);
        apply->setObjectName("applyButton");
        connect(apply, &QAbstractButton::clicked, this, [this] { _apply(); });
        _overlay->footerLayout()->addWidget(apply);
    }

    // Sections appear in the order they are added here. Those whose visibility depends on another
    // setting are kept in local variables so that a refresher can reach them.
    void _buildBody()
    {
        auto* body = new QWidget;
        body->setObjectName("settingsSections");
        auto* list = new QVBoxLayout(body);
        list->setContentsMargins(2, 6, 6, 10);
        list->setSpacing(20);

        list->addWidget(_section(QStringLiteral("Game Mode"), {}, [this](QVBoxLayout* l) {
            for (GameMode m : kGameModes)
                _radio(l, label(m), m, &GameSettings::mode);
        }));

        auto* difficulty = _section(QStringLiteral("AI Opponent Difficulty"), {}, [this](QVBoxLayout* l) {
            for (AIDifficulty d : kAIDifficulties) {
                // Both texts go through a single arg call, which replaces the markers in one pass.
                // With two chained calls, a "%2" inside the first text would be taken for a
                // marker.
                const QString text = QStringLiteral("%1 (%2)").arg(QString::fromStdString(label(d)),
                                                                   QString::fromStdString(description(d)));
                _radio(l, text, d, &GameSettings::aiDifficulty);
            }
        });
        difficulty->setObjectName("difficultySection");
        list->addWidget(difficulty);

        auto* reaction = _section(
            QStringLiteral("AI Attitude & Reaction Delay (பயனர் தாமதம்)"),
            QStringLiteral(
                "Theatrical pause when human finishes their turn, showing AI attitude animations (beach "
                "chilling, knuckle cracking, calculations):"),
            [this](QVBoxLayout* l) {
                FlowLayout* flow = nullptr;
                l->addWidget(_flowHost(flow));
                const std::pair<const char*, int> kChips[] = {{"⚡ Fast (1.0s)", 1000},
                                                              {"🎭 Theatrical (2.5s - Default)", 2500},
                                                              {"🌴 Relaxed (4.0s)", 4000}};
                for (const auto& [text, ms] : kChips) {
                    // Before C++20 a lambda could not capture a structured binding, so the value
                    // is first copied into a plain local. The other chip tables do the same.
                    const int value = ms;
                    _chip(
                        flow, QString::fromUtf8(text), cyanChipColors(),
                        [this, value] { _s.aiReactionDelayMs = value; },
                        [this, value] { return _s.aiReactionDelayMs == value; });
                }
            });
        reaction->setObjectName("reactionSection");
        list->addWidget(reaction);
        // The two sections that concern the computer player are hidden rather than rebuilt when
        // the mode changes. Their fields stay untouched in the pending copy, so going back to that
        // mode shows the earlier choices again.
        _refreshers.push_back([this, difficulty, reaction] {
            const bool vsAI = _s.mode == GameMode::vsAI;
            difficulty->setVisible(vsAI);
            reaction->setVisible(vsAI);
        });

        list->addWidget(_section(QStringLiteral("Initial Seeds Per Pit"), {}, [this](QVBoxLayout* l) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            for (int n : {5, 6}) {
                auto* radio = _radio(row, QStringLiteral("%1 Seeds").arg(n), n, &GameSettings::initialSeeds);
                // _radio takes a general QLayout and cannot pass a stretch, so it is set
                // afterwards, once the row is in the layout. Equal factors share the width evenly
                // between the choices.
                row->setStretchFactor(radio, 1);
            }
            // Until this call the row belongs to no widget and neither do its radios; adding it
            // hands them to the section.
            l->addLayout(row);
        }));

        list->addWidget(
            _section(QStringLiteral("Sowing Interaction Mode (விளையாடும் முறை)"), {}, [this](QVBoxLayout* l) {
                // Two rows share one bool, one standing for false and the other for true, so
                // exactly one of them is selected after each refresh.
                _radio(l, QStringLiteral("⏩ Animated Auto Sowing (Automatic paced drops & pickups)"), false,
                       &GameSettings::isManualMode);
                _radio(l, QStringLiteral("👆 Full Manual Mode (Tactile: tap every move, drop, scoop & win)"),
                       true, &GameSettings::isManualMode);
            }));

        list->addWidget(
            _section(QStringLiteral("Pasu (\"The Cow\") Claim Logic"), {}, [this](QVBoxLayout* l) {
                _radio(l, QStringLiteral("Pit Owner (Traditional South Indian rule)"), PasuRule::pitOwner,
                       &GameSettings::pasuRule);
                _radio(l, QStringLiteral("Active Mover (Player sowing claims Pasu)"), PasuRule::activeMover,
                       &GameSettings::pasuRule);
            }));

        // Not among the sections hidden by mode, which is why its explanatory line covers play
        // against the computer as well.
        auto* firstMove =
            _section(QStringLiteral("First Move"),
                     QStringLiteral("Who opens each round. Against the computer, Player 2 is "
                                    "the computer; Alternate switches every round."),
                     [this](QVBoxLayout* l) {
                         auto* row = new QHBoxLayout;
                         row->setSpacing(8);
                         for (FirstMove f : {FirstMove::player1, FirstMove::player2, FirstMove::alternate}) {
                             auto* radio =
                                 _radio(row, QString::fromStdString(label(f)), f, &GameSettings::firstMove);
                             row->setStretchFactor(radio, 1);
                         }
                         l->addLayout(row);
                     });
        firstMove->setObjectName("firstMoveSection");
        list->addWidget(firstMove);

        list->addWidget(_section(QStringLiteral("Board Skin (பலகை தோற்றம்)"), {}, [this](QVBoxLayout* l) {
            for (ThemeVariant v : kThemeVariants) {
                // Stays empty for the other skins, so _radio skips it and the chosen token style
                // is left alone.
                std::function<void()> extra;
                // The carved board is made for cowrie shells; the user may pick another look afterwards.
                if (v == ThemeVariant::traditional)
                    extra = [this] { _s.tokenStyle = TokenStyle::choli; };
                _radio(l, QStringLiteral("%1 - %2").arg(label(v), description(v)), v, &GameSettings::theme,
                       extra);
            }
        }));

        list->addWidget(
            _section(QStringLiteral("Seed / Counter Style (காய்கள் & சோழிகள்)"), {}, [this](QVBoxLayout* l) {
                for (TokenStyle t : kTokenStyles)
                    _radio(l, QStringLiteral("%1 - %2").arg(label(t), description(t)), t,
                           &GameSettings::tokenStyle);
            }));

        list->addWidget(_buildPitNumbersCard());
        list->addWidget(_buildSoundCard());
        list->addWidget(_buildCelebrationCard());

        auto* preview = new DialogButton(QStringLiteral("Preview Animation Moves (Dance Studio)"),
                                         DialogButton::Kind::outlined, colors::amber);
        preview->setIcon(Icon::partyPopper);
        preview->setObjectName("previewButton");
        connect(preview, &QAbstractButton::clicked, this, [this] { _openPreview(); });
        list->addWidget(preview);

        list->addWidget(_buildPaceSection());
        // Hands the finished widget tree to the overlay in one step, before the constructor's
        // refresh shows or hides parts of it.
        _overlay->contentLayout()->addWidget(body);
    }

    // ---- pit numbers ---------------------------------------------------------------------

    QWidget* _buildPitNumbersCard()
    {
        auto* card = new OutlinedCard;
        card->setObjectName("pitNumbersCard");
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(14, 12, 14, 12);
        auto* toggle = new SwitchRow(QStringLiteral("Pit Numbers"));
        toggle->setObjectName("pitNumbersSwitch");
        layout->addWidget(toggle);
        connect(toggle, &QAbstractButton::clicked, this, [this] {
            // The field is flipped without asking the switch for its state. The pending copy leads
            // and the refresher sets the switch from it, so the two cannot drift apart. The sound
            // and celebration switches follow the same pattern.
            _s.showPitNumbers = !_s.showPitNumbers;
            refresh();
        });
        // One flag drives the switch, its subtitle and the card's outline together, so a new
        // visual cue for this setting belongs here and not in the click handler.
        _refreshers.push_back([this, card, toggle] {
            const bool on = _s.showPitNumbers;
            toggle->setOn(on);
            toggle->setSubtitle(on ? QStringLiteral("Shown: 1–7 along the near row, 8–14 along the far row.")
                                   : QStringLiteral("Hidden: the board shows seeds and counts only."));
            card->setOutline(on ? colors::amber : colors::cardOutline);
        });
        return card;
    }

    // ---- sound ---------------------------------------------------------------------------

    QWidget* _buildSoundCard()
    {
        auto* card = new OutlinedCard;
        card->setObjectName("soundCard");
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(14, 12, 14, 14);
        layout->setSpacing(10);

        auto* toggle = new SwitchRow(QStringLiteral("🔊 Game Sound Bites & Audio Effects (ஒலி)"));
        toggle->setObjectName("soundSwitch");
        layout->addWidget(toggle);
        connect(toggle, &QAbstractButton::clicked, this, [this] {
            _s.isSoundEnabled = !_s.isSoundEnabled;
            // Heard only if the service is not muted: its mute state changes on apply.
            if (_s.isSoundEnabled)
                AudioService::instance().playWoodTap();
            refresh();
        });

        // Groups everything that makes sense only with sound on, so that a single setVisible call
        // in the refresher hides it together with its divider.
        auto* details = new QWidget;
        details->setObjectName("soundDetails");
        auto* dl = new QVBoxLayout(details);
        dl->setContentsMargins(0, 0, 0, 0);
        dl->setSpacing(10);
        dl->addWidget(divider());

        auto* volumeRow = new QHBoxLayout;
        volumeRow->setSpacing(10);
        volumeRow->addWidget(new IconWidget(Icon::volumeDown, colors::amber, 22));
        // Left empty on purpose; the refresher writes the percentage, so the wording exists in one
        // place.
        auto* volumeLabel = textLabel(QString(), colors::paleGold, 13, QFont::DemiBold, false);
        volumeLabel->setObjectName("volumeLabel");
        // Reserves room for the widest text, so the slider beside it does not shift or change
        // length when the number goes from 90% to 100%.
        volumeLabel->setMinimumWidth(
            QFontMetrics(volumeLabel->font()).horizontalAdvance("Master Volume: 100%") + 4);
        volumeRow->addWidget(volumeLabel);
        auto* volume = new QSlider(Qt::Horizontal);
        volume->setObjectName("volumeSlider");
        volume->setRange(1, 10); // 0.1 ... 1.0 in 9 steps
        volume->setPageStep(1);
        volume->setStyleSheet(sliderStyle(colors::amber));
        // Converts a stored fraction to a step: 0.8 becomes 8, 0.25 gives 2.5 and rounds to 3, and
        // 0 is lifted to 1. This happens before valueChanged is connected, so opening the dialog
        // neither rewrites the field nor calls the audio service.
        volume->setValue(std::clamp(static_cast<int>(std::lround(_s.soundVolume * 10)), 1, 10));
        // Heard as "Master Volume slider 80" (percent); the label beside it says the same.
        volume->setAccessibleName(QStringLiteral("Master Volume"));
        speakSliderInUnits(volume, 10);
        speakElsewhere(volumeLabel);
        volumeRow->addWidget(volume, 1);
        dl->addLayout(volumeRow);
        connect(volume, &QSlider::valueChanged, this, [this](int step) {
            // The divisor has to be a double: with integer division steps 1 to 9 would all give 0.
            // Step 8 gives 0.8, which the label then shows as 80%.
            _s.soundVolume = step / 10.0;
            // The master volume acts at once and stays even if the dialog is closed without applying.
            AudioService::instance().setVolume(_s.soundVolume);
            // Updates the label. No refresher moves this slider, so the call cannot come back
            // through valueChanged.
            refresh();
        });

        auto* testHeading =
            textLabel(QStringLiteral("Tap Sound Bite to Audition & Test:"), QColor(255, 255, 255, 190), 12.5);
        dl->addWidget(testHeading);
        FlowLayout* flow = nullptr;
        auto* chips = _flowHost(flow);
        chips->setObjectName("soundTestChips");
        nameGroup(chips, testHeading);
        dl->addWidget(chips);
        using Play = void (*)();
        // The lambdas capture nothing and so convert to plain function pointers, which lets the
        // table be a simple constant array. They play through the service as it currently stands,
        // so its own mute state still counts, not the pending switch.
        const std::pair<const char*, Play> kTests[] = {
            {"🐚 Choli Drop", [] { AudioService::instance().playCholiDrop(2); }},
            {"🌈 Wheel Sweep", [] { AudioService::instance().playWheelPickup(); }},
            {"💰 Pit Capture", [] { AudioService::instance().playPitCapture(); }},
            {"🐄 Pasu Win", [] { AudioService::instance().playPasuWin(); }},
            {"🐄 Cow Moo", [] { AudioService::instance().playCowMoo(); }},
            {"🔔 Temple Bell", [] { AudioService::instance().playRoundClose(); }},
            {"🐘 Elephant", [] { AudioService::instance().playElephantTrumpet(); }},
            {"🐕 Puppy Yap", [] { AudioService::instance().playPuppyBark(); }},
            {"🐈 Kitten Mew", [] { AudioService::instance().playKittenMeow(); }},
            {"💃 Ghungroo", [] { AudioService::instance().playGhungrooJingle(); }},
            {"🤖 Robo Beep", [] { AudioService::instance().playRobotBeep(); }},
            {"🏖️ Robo Stretch", [] { AudioService::instance().playRobotStretch(); }},
            {"⚙️ Robo Calculate", [] { AudioService::instance().playRobotCalculate(); }},
        };
        // Built without _chip because these chips have no selected state: tapping one changes no
        // setting and needs no refresh.
        for (const auto& [text, play] : kTests) {
            auto* chip = new ChipButton(QString::fromUtf8(text), testChipColors());
            flow->addWidget(chip);
            // The binding is passed as an argument and not captured, so it needs no local copy
            // here.
            connect(chip, &QAbstractButton::clicked, this, play);
        }
        layout->addWidget(details);

        _refreshers.push_back([this, card, toggle, details, volumeLabel] {
            const bool on = _s.isSoundEnabled;
            toggle->setOn(on);
            toggle->setSubtitle(
                on ? QStringLiteral(
                         "Enabled: Realistic cowrie shell clinks, rainbow gyro sweeps, cascades & animal "
                         "celebrations.")
                   : QStringLiteral("Muted: Silent gameplay mode."));
            card->setOutline(on ? colors::amber : colors::cardOutline);
            details->setVisible(on);
            // Rounded because binary fractions can land just under the whole number: 0.29 * 100
            // comes out slightly below 29 and would be cut to 28.
            volumeLabel->setText(QStringLiteral("Master Volume: %1%")
                                     .arg(static_cast<int>(std::lround(_s.soundVolume * 100))));
        });
        return card;
    }

    // ---- celebrations --------------------------------------------------------------------

    QWidget* _buildCelebrationCard()
    {
        auto* card = new OutlinedCard;
        card->setObjectName("celebrationCard");
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(14, 12, 14, 14);
        layout->setSpacing(10);

        auto* toggle = new SwitchRow(QStringLiteral("🎭 Animated Victory Dance (வெற்றி நடனம்)"));
        toggle->setObjectName("celebrationSwitch");
        layout->addWidget(toggle);
        connect(toggle, &QAbstractButton::clicked, this, [this] {
            _s.enableCelebrations = !_s.enableCelebrations;
            refresh();
        });

        // Holds the choices that matter only while celebrations are on. Switching them off hides
        // this widget but leaves its fields in the pending copy, and they are applied along with
        // the rest.
        auto* details = new QWidget;
        details->setObjectName("celebrationDetails");
        auto* dl = new QVBoxLayout(details);
        dl->setContentsMargins(0, 0, 0, 0);
        dl->setSpacing(16);
        dl->addWidget(divider());

        dl->addWidget(
            _section(QStringLiteral("🌟 Celebratory Mascot / Figure (வெற்றி உருவம்)"),
                     QStringLiteral("Choose your favorite victory figure or let them naturally rotate:"),
                     [this](QVBoxLayout* l) {
                         FlowLayout* flow = nullptr;
                         l->addWidget(_flowHost(flow));
                         // An empty optional stands for no fixed figure. Two empty optionals
                         // compare equal, so the "All" chip needs no special case in its selection
                         // test.
                         const std::pair<const char*, std::optional<AvatarCharacter>> kFigures[] = {
                             {"🎭 All (Auto Variety - Default)", std::nullopt},
                             {"🐄 Sacred Cow (Kamadhenu)", AvatarCharacter::cow},
                             {"🐘 Royal Elephant (Gajendra)", AvatarCharacter::elephant},
                             {"🐕 Tail-Chasing Puppy (Mani)", AvatarCharacter::puppy},
                             {"🐈 Pit-Leaping Kitten (Chinnu)", AvatarCharacter::kitten},
                             {"💃 Classical Dancer (Meena)", AvatarCharacter::meena},
                             {"🕺 Folk Dancer (Veera)", AvatarCharacter::veera},
                         };
                         for (const auto& [text, who] : kFigures) {
                             const auto value = who;
                             _chip(
                                 flow, QString::fromUtf8(text), amberChipColors(),
                                 [this, value] { _s.celebrationCharacter = value; },
                                 [this, value] { return _s.celebrationCharacter == value; });
                         }
                     }));

        dl->addWidget(_section(
            QStringLiteral("📏 Figurine Size Relative to Pit (பொம்மை அளவு)"),
            QStringLiteral("Height of miniature victory dancer proportional to circular pit diameter:"),
            [this](QVBoxLayout* l) {
                FlowLayout* flow = nullptr;
                l->addWidget(_flowHost(flow));
                const std::pair<const char*, double> kSizes[] = {{"Compact (60% pit - Default)", 0.6},
                                                                 {"Proportional (75% pit)", 0.75},
                                                                 {"Prominent (90% pit)", 0.9}};
                for (const auto& [text, scale] : kSizes) {
                    const double value = scale;
                    _chip(
                        flow, QString::fromUtf8(text), amberChipColors(),
                        [this, value] { _s.figurineScaleFactor = value; },
                        [this, value] { return std::abs(_s.figurineScaleFactor - value) < 0.05; });
                }
            }));

        dl->addWidget(_section(
            QStringLiteral("🎭 Victory Dance Loops (வெற்றி நடன சுழற்சி)"),
            QStringLiteral("Number of cycles characters dance on captures (default 1 loop; Pasu is 1 loop):"),
            [this](QVBoxLayout* l) {
                FlowLayout* flow = nullptr;
                l->addWidget(_flowHost(flow));
                const std::pair<const char*, int> kLoops[] = {
                    {"1 Loop (Quick - Default)", 1}, {"2 Loops", 2}, {"3 Loops", 3}, {"5 Loops", 5}};
                for (const auto& [text, loops] : kLoops) {
                    const int value = loops;
                    _chip(
                        flow, QString::fromUtf8(text), amberChipColors(),
                        [this, value] { _s.celebrationLoops = value; },
                        [this, value] { return _s.celebrationLoops == value; });
                }
            }));

        dl->addWidget(_section(
            QStringLiteral(
                "⏱️ Dance Animation Speed & Time (நடன வேகம் & காலம்)"),
            QStringLiteral("Pacing of the theatrical miniature dancer movements and signature poses:"),
            [this](QVBoxLayout* l) {
                // These are the speeds speedText has wording for; one added here alone would show
                // the plain fallback text. The rows compare exactly, so a stored speed outside the
                // list selects none of them.
                for (double speed : {0.25, 0.5, 1.0, 2.0})
                    _radio(l, speedText(speed), speed, &GameSettings::celebrationSpeed);
            }));
        layout->addWidget(details);

        // Reads the pending flag alone, so the card looks the same whether the flag came from the
        // stored settings or from a tap just now.
        _refreshers.push_back([this, card, toggle, details] {
            const bool on = _s.enableCelebrations;
            toggle->setOn(on);
            toggle->setSubtitle(
                on ? QStringLiteral(
                         "Enabled: Mini characters perform victory dances at the pit on captures & wins.")
                   : QStringLiteral("Disabled (Default): Instant moves without victory dance animations."));
            card->setOutline(on ? colors::amber : colors::cardOutline);
            details->setVisible(on);
        });
        return card;
    }

    // ---- sowing pace ---------------------------------------------------------------------

    QWidget* _buildPaceSection()
    {
        // Passes a fill that does nothing, because the code below needs the finished section as
        // the parent of the drag label, and that pointer exists only once _section has returned.
        auto* section = _section(
            QStringLiteral("🐌 Choli Sowing Speed & Placement Pace (காய் போடும் வேகம்)"),
            QStringLiteral(
                "Controls the speed at which each choli/seed is dropped into pits so you can clearly "
                "observe the play:"),
            [](QVBoxLayout*) {});
        section->setObjectName("paceSection");
        // The cast holds because _section installs a QVBoxLayout on the widgets it makes; a change
        // of layout type there must be matched here.
        auto* l = static_cast<QVBoxLayout*>(section->layout());

        auto* readout = new QWidget;
        readout->setObjectName("paceReadout");
        // Asks Qt to paint the style sheet's background and border on this bare QWidget. The sheet
        // selects by the object name set above, which keeps the border off the child labels, so
        // renaming the widget means changing the selector too.
        readout->setAttribute(Qt::WA_StyledBackground, true);
        readout->setStyleSheet(QStringLiteral("#paceReadout { background: rgba(0,0,0,70); border: 1px solid "
                                              "%1; border-radius: 10px; }")
                                   .arg(colors::css(colors::withAlpha(colors::amber, 90))));
        auto* rl = new QHBoxLayout(readout);
        rl->setContentsMargins(12, 8, 12, 8);
        rl->setSpacing(8);
        rl->addWidget(new IconWidget(Icon::speedometer, colors::amber, 20));
        auto* msLabel = textLabel(QString(), colors::paleGold, 14, QFont::Bold, false);
        msLabel->setObjectName("paceValue");
        rl->addWidget(msLabel);
        auto* name = new ElidedLabel;
        name->setTextAsToolTip(false);
        name->setFont(orvantiFont(13, QFont::DemiBold));
        name->setColor(colors::amber);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // With its width hint ignored, a long pace name cannot push the dialog wider. The label
        // takes what the row has left and shortens its text, down to the minimum width set below.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        name->setMinimumWidth(20);
        name->setObjectName("paceName");
        rl->addWidget(name, 1);
        l->addWidget(readout);

        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName("paceSlider");
        // Counting in divisions makes every slider position a whole multiple of kPaceStepMs. The
        // division is an integer one, so the ends are exact only while both limits are multiples
        // of the step.
        slider->setRange(kPaceMinMs / kPaceStepMs, kPaceMaxMs / kPaceStepMs); // in divisions
        slider->setPageStep(1);
        slider->setStyleSheet(sliderStyle(colors::amber));
        // A screen reader hears the pace in milliseconds, as the readout above shows it.
        slider->setAccessibleName(QStringLiteral("Sowing pace, milliseconds per pit"));
        // This factor and kPaceStepMs have to change together, or the spoken pace and the readout
        // would part ways.
        speakSliderInUnits(slider, 50);
        speakElsewhere(msLabel);
        l->addWidget(slider);
        // The value label shown above the thumb while it is dragged.
        auto* bubble = textLabel(QString(), colors::ink, 12, QFont::Bold, false);
        // Given a parent but put in no layout, so it can float over the section and be moved by
        // hand without pushing other widgets around.
        bubble->setParent(section);
        bubble->setObjectName("paceDragLabel");
        bubble->setAlignment(Qt::AlignCenter);
        bubble->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; }")
                                  .arg(colors::css(colors::ink), colors::css(colors::amber)));
        bubble->hide();
        // Serves press, release and value changes alike by asking the slider whether it is held.
        // Changes made by keyboard find it not held and leave the label hidden.
        auto placeBubble = [slider, bubble] {
            bubble->setVisible(slider->isSliderDown());
            if (!slider->isSliderDown())
                return;
            bubble->setText(QStringLiteral("%1ms").arg(slider->value() * kPaceStepMs));
            bubble->adjustSize();
            // Adds a margin around the text after adjustSize has fitted it. Both steps come before
            // the move, which needs the final width and height.
            bubble->resize(bubble->width() + 12, bubble->height() + 4);
            // QSlider's own initStyleOption is protected, so the option is filled in here.
            // initFrom covers only general widget state; without the range and position the style
            // could not tell where the handle is. The option's default orientation is horizontal,
            // as this slider is.
            QStyleOptionSlider opt;
            opt.initFrom(slider);
            opt.minimum = slider->minimum();
            opt.maximum = slider->maximum();
            opt.sliderPosition = slider->value();
            const QRect handle =
                slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
            // Converts the handle's centre into the section's coordinates, which move expects.
            // With the centre at x 200 and a label 60 wide, the left edge goes to 170. The slider
            // sits directly in the section, so its y needs no conversion.
            const QPoint centre = slider->mapTo(bubble->parentWidget(), handle.center());
            bubble->move(centre.x() - bubble->width() / 2, slider->y() - bubble->height() - 2);
            // The label reaches up over the widgets above the slider, so it has to be on top of
            // its siblings to stay readable.
            bubble->raise();
        };
        // Qt updates the held state before it emits either signal, so the same function shows the
        // label on press and hides it on release.
        connect(slider, &QSlider::sliderPressed, this, placeBubble);
        connect(slider, &QSlider::sliderReleased, this, placeBubble);
        connect(slider, &QSlider::valueChanged, this, [this, placeBubble](int step) {
            // Stored before the other two calls, since the refresh reads this field for the
            // readout, the pace name and the preset chips.
            _s.seedDropDelayMs = step * kPaceStepMs;
            placeBubble();
            refresh();
        });

        FlowLayout* flow = nullptr;
        l->addWidget(_flowHost(flow));
        const std::pair<const char*, int> kPresets[] = {{"🐇 Fast (250ms)", 250},
                                                        {"🚶 Moderate (400ms)", 400},
                                                        {"👁️ Observable (600ms - Default)", 600},
                                                        {"🐢 Slow (800ms)", 800},
                                                        {"🔍 Study (1100ms)", 1100}};
        for (const auto& [text, ms] : kPresets) {
            const int value = ms;
            _chip(
                flow, QString::fromUtf8(text), amberChipColors(),
                [this, value] { _s.seedDropDelayMs = value; },
                [this, value] { return isPaceChipSelected(value, _s.seedDropDelayMs); });
        }

        _refreshers.push_back([this, msLabel, name, slider] {
            msLabel->setText(QStringLiteral("%1ms per pit").arg(_s.seedDropDelayMs));
            name->setText(paceName(_s.seedDropDelayMs, PaceWording::descriptive));
            // The readout shows the stored pace as it is, while the slider can only stand on a
            // division, so the pace is snapped first and then turned into a step.
            const int step = snappedPace(_s.seedDropDelayMs) / kPaceStepMs;
            // A slider being dragged is left alone, so the refresh does not pull the thumb from
            // under the pointer.
            if (slider->value() != step && !slider->isSliderDown()) {
                // Without the blocker, setValue would emit valueChanged, which would overwrite the
                // stored pace with the snapped one and start another refresh from inside this one.
                const QSignalBlocker block(slider);
                slider->setValue(step);
            }
        });
        return section;
    }

    // ---- actions -------------------------------------------------------------------------

    void _openPreview()
    {
        QPointer<GameController> controller = _controller;
        QWidget* window = _overlay->parentWidget();
        _overlay->dismiss(); // pending values are dropped
        if (controller && window)
            DanceStudioDialog::show(window, *controller);
    }

    // Ends in one of three ways: it just closes if the controller is gone, asks first if applying
    // would cost a running match, or applies directly and closes.
    void _apply()
    {
        if (!_controller) {
            _overlay->dismiss();
            return;
        }
        // A copy: applying may notify listeners that rebuild the dialog's owner.
        const GameSettings pending = _s;
        // Both conditions are needed: a match without progress has nothing to lose, and settings
        // that do not restart it can be applied without a question.
        if (_controller->hasMatchProgress() && _controller->wouldRestartMatch(pending)) {
            QPointer<GameController> controller = _controller;
            // The variant for a player who keeps the match: all pending changes except four
            // fields, which go back to their current values. If the player chose 6 seeds and a new
            // skin during a 5-seed match, the skin changes and the seeds stay 5. A further setting
            // that makes wouldRestartMatch true would have to be restored here as well.
            GameSettings keepMatch = pending;
            const GameSettings now = _controller->settings();
            keepMatch.mode = now.mode;
            keepMatch.initialSeeds = now.initialSeeds;
            keepMatch.pasuRule = now.pasuRule;
            keepMatch.firstMove = now.firstMove;
            // Read before the dismissal, because the question is shown on the window beneath and
            // not on the overlay that is closing.
            QWidget* window = _overlay->parentWidget();
            _overlay->dismiss();
            showConfirmation(
                window, newMatchConfirmation(),
                [controller, pending] {
                    if (controller)
                        controller->applySettings(pending);
                },
                [controller, keepMatch] {
                    if (controller)
                        controller->applySettings(keepMatch);
                });
            return;
        }
        _controller->applySettings(pending);
        _overlay->dismiss();
    }

    // Also the QObject parent, so it outlives the panel and the plain pointer is enough.
    ModalOverlay* _overlay;
    // The dialog does not own the controller, which may be destroyed while the dialog is open; the
    // guarded pointer then reads as null.
    QPointer<GameController> _controller;
    GameSettings _s; // the pending copy, taken once when the dialog opens
    // Filled by the builders during construction and only run afterwards. The callbacks hold plain
    // pointers to widgets under the overlay, so a widget must not be deleted separately while its
    // callback is still listed.
    std::vector<Refresher> _refreshers;
};

} // namespace

// Supplies the wording for the question _apply asks. Defined outside the unnamed namespace, so it
// can also be called from elsewhere.
kit::Confirmation newMatchConfirmation()
{
    // Designated initialisers must follow the order in which the struct declares its members. The
    // empty detail leaves the question to stand alone.
    return {.question = QStringLiteral("Start a new match? This one will be lost."),
            .detail = {},
            .cancelText = QStringLiteral("Keep Playing"),
            .confirmText = QStringLiteral("New Match"),
            .glyph = icon::refresh};
}

// Fills the overlay completely before opening it, so the first thing shown already reflects the
// current settings. The returned overlay is already open.
ModalOverlay* SettingsDialog::show(QWidget* anchor, GameController& controller)
{
    auto* overlay = new ModalOverlay(anchor, gameDialogStyle(560, 680));
    overlay->setObjectName("settingsDialog");
    // The result is not kept because the overlay owns the panel as its child.
    new SettingsPanel(overlay, controller);
    // Both texts repeat literals from _buildHeader and _buildBody, so a rewording there has to be
    // made here too.
    overlay->setSpokenTitle(QStringLiteral("Game Settings & Rules"), QStringLiteral("Game Mode"));
    overlay->open();
    return overlay;
}

} // namespace orvanti
