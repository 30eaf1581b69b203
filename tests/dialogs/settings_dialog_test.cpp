// Drives the settings dialog as a player would: pending choices, apply, close, sound and pace.
#include "dialog_test_support.h"

#include "ui/kit/chip.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/radio_row.h"
#include "ui/kit/switch_row.h"
#include "ui/widgets/settings_dialog/settings_dialog.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace orvanti {

using namespace kit;
namespace {

using namespace orvanti::testing;
using kit::ChipButton;
using kit::RadioRow;
using kit::SwitchRow;

// Opens the settings dialog, clicks its widgets by visible text or object name, and reads the
// outcome from the controller, the audio service or the messages caught on the audio channel. Most
// choices stay pending in the dialog until apply() clicks the apply button; the cross, a tap
// outside or the preview button drops them, while the volume slider and the sound test chips act
// at once. open() stores the dialog in a guarded pointer that turns null on deletion, so tests use
// it both to reach widgets and to prove that the dialog has closed. Widget pointers taken from one
// dialog must not be used after it closes.
class SettingsDialogTest : public DialogTest
{
  protected:
    ModalOverlay* open()
    {
        overlay = SettingsDialog::show(window.get(), *controller);
        pump();
        return overlay;
    }
    // Matches the whole text, emoji and Tamil letters included, hence fromUtf8(). Hidden sections
    // are searched as well. With no match or several, the test is marked failed and the result is
    // null.
    QAbstractButton* find(const char* text) { return button(overlay, QString::fromUtf8(text)); }
    void tapText(const char* text) { click(find(text)); }
    // click() pumps only before the mouse event. The second pump here handles the dialog's
    // deferred deletion, so callers can check for a null overlay straight away.
    void apply()
    {
        click(named<QAbstractButton>(overlay, "applyButton"));
        pump();
    }
    // Chips and radio rows each have their own isSelected(), so the type is probed at run time.
    // qobject_cast passes null through, so a missing button also ends in the failure below and
    // yields false.
    bool selected(const char* text)
    {
        auto* b = find(text);
        if (auto* chip = qobject_cast<ChipButton*>(b))
            return chip->isSelected();
        if (auto* radio = qobject_cast<RadioRow*>(b))
            return radio->isSelected();
        ADD_FAILURE() << "not a choice: " << text;
        return false;
    }
    // A position that differs from the start of a match, so a restart is visible.
    void playedPosition()
    {
        BoardState::Pits pits{};
        pits.fill(3);
        pits[0] = 0;
        // The rules are a default GameConfig, so a dialog applied with its rules untouched has no
        // rule change to start a new match for.
        controller->loadStateForTesting(
            BoardState(pits, {12, 9}, PlayerIndex::player1, {}, GameConfig{}, 2, false, std::nullopt));
    }

    QPointer<ModalOverlay> overlay;
};

TEST_F(SettingsDialogTest, ApplyWithoutChangesRestartsNothingAndKeepsEverySetting)
{
    playedPosition();
    // Copied before the dialog opens. The status is compared as well as the board, since a new
    // match writes its own status text.
    const BoardState before = controller->boardState();
    const QString status = controller->statusMessage();
    open();
    apply();
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(controller->boardState(), before);
    EXPECT_EQ(controller->statusMessage(), status);
    // From here on the expected values are those of a newly built controller, plus the sound state
    // that SetUp() puts in place.
    EXPECT_EQ(controller->gameMode(), GameMode::vsAI);
    EXPECT_EQ(controller->aiDifficulty(), AIDifficulty::medium);
    EXPECT_EQ(controller->themeVariant(), ThemeVariant::heirloomPhoto);
    EXPECT_EQ(controller->seedDropDelayMs(), 600);
    EXPECT_EQ(controller->aiReactionDelayMs(), 2500);
    EXPECT_FALSE(controller->enableCelebrations());
    EXPECT_FALSE(controller->celebrationCharacter().has_value());
    EXPECT_FALSE(AudioService::instance().muted());
    EXPECT_DOUBLE_EQ(AudioService::instance().volume(), 0.85);
}

// Each case starts from a played position, so equality with BoardState::initial() proves that the
// old match was really replaced.
TEST_F(SettingsDialogTest, ModeAndRulesChangesStartNewMatches)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> taps;
        GameMode mode;
        GameConfig config;
        const char* status;
    };
    const Case cases[] = {
        {"mode only",
         {"2 Players (Pass & Play)"},
         GameMode::passAndPlay,
         {5, PasuRule::pitOwner},
         "Player 1's turn to move."},
        {"seeds only",
         {"6 Seeds"},
         GameMode::vsAI,
         {6, PasuRule::pitOwner},
         "Rules updated. Starting new match!"},
        {"pasu rule only",
         {"Active Mover (Player sowing claims Pasu)"},
         GameMode::vsAI,
         {5, PasuRule::activeMover},
         "Rules updated. Starting new match!"},
        // The configuration change comes last, so its status stays.
        {"mode and seeds",
         {"6 Seeds", "2 Players (Pass & Play)"},
         GameMode::passAndPlay,
         {6, PasuRule::pitOwner},
         "Rules updated. Starting new match!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller for each case keeps the mode and rules of the previous one from leaking
        // in. The dialog is given the controller by reference, so the old dialog must be closed
        // first, which apply() did at the end of the last round.
        controller = std::make_unique<GameController>(clock);
        playedPosition();
        open();
        // The last case taps the seeds before the mode, yet still expects the rules status. The
        // final status therefore depends on the order inside apply, not on the order of the taps.
        for (const char* t : c.taps)
            tapText(t);
        apply();
        EXPECT_EQ(controller->gameMode(), c.mode);
        EXPECT_EQ(controller->boardState().config(), c.config);
        EXPECT_EQ(controller->boardState(), BoardState::initial(c.config));
        EXPECT_EQ(controller->statusMessage(), QString::fromUtf8(c.status));
    }
}

TEST_F(SettingsDialogTest, ApplyCallsTheControllerInItsOrder)
{
    // Record, at each notification, which new values have arrived so far.
    std::vector<std::string> arrived;
    // The map is walked by name, so values first seen in the same notification are recorded
    // alphabetically. If theme and difficulty arrived together, difficulty would be listed first
    // and the comparison would fail.
    std::map<std::string, std::function<bool()>> probes = {
        {"theme", [&] { return controller->themeVariant() == ThemeVariant::brass; }},
        {"difficulty", [&] { return controller->aiDifficulty() == AIDifficulty::hard; }},
        {"reaction", [&] { return controller->aiReactionDelayMs() == 4000; }},
        {"manual", [&] { return controller->isManualMode(); }},
        {"pace", [&] { return controller->seedDropDelayMs() == 250; }},
        {"muted", [&] { return AudioService::instance().muted(); }},
        {"celebrations", [&] { return controller->enableCelebrations(); }},
        {"mode", [&] { return controller->gameMode() == GameMode::passAndPlay; }},
        {"rules", [&] { return controller->boardState().config().initialSeeds == 6; }},
    };
    // Connected before the dialog opens, so no notification is missed. The search in the list
    // records each name only once, at its first arrival. Muting lives in the audio service but is
    // sampled here too, so the expected order needs a controller notification after the mute and
    // before the celebration values.
    QObject::connect(controller.get(), &GameController::changed, &context, [&] {
        for (auto& [name, probe] : probes)
            if (probe() && std::find(arrived.begin(), arrived.end(), name) == arrived.end())
                arrived.push_back(name);
    });
    open();
    // The mode comes last because pass and play hides the difficulty and reaction sections, whose
    // rows could then no longer be clicked. Every value tapped here differs from the controller's
    // starting value, so no probe is true too early.
    for (const char* t :
         {"Royal Brass - Antiqued golden brass with polished cowrie shells",
          "Hard (Grandmaster) (Alpha-Beta search at depth 5 with tactical heuristics)", "🌴 Relaxed (4.0s)",
          "👆 Full Manual Mode (Tactile: tap every move, drop, scoop & win)", "🐇 Fast (250ms)", "6 Seeds",
          "2 Players (Pass & Play)"})
        tapText(t);
    // Sound starts on and celebrations start off, so one click each mutes the sound and enables
    // the dances.
    click(named<QAbstractButton>(overlay, "soundSwitch"));
    click(named<QAbstractButton>(overlay, "celebrationSwitch"));
    apply();
    const std::vector<std::string> expected = {"theme", "difficulty",   "reaction", "manual", "pace",
                                               "muted", "celebrations", "mode",     "rules"};
    EXPECT_EQ(arrived, expected);
}

TEST_F(SettingsDialogTest, PassAndPlayHidesStrengthSectionsButAppliesThem)
{
    open();
    auto* difficulty = named(overlay, "difficultySection");
    auto* reaction = named(overlay, "reactionSection");
    EXPECT_TRUE(difficulty->isVisible());
    EXPECT_TRUE(reaction->isVisible());
    // These rows must be tapped while their sections are still shown. Hiding a section must not
    // reset the choice made in it, as the checks after apply() confirm.
    tapText("Easy (Novice) (Selects immediate greedy captures)");
    tapText("⚡ Fast (1.0s)");
    tapText("2 Players (Pass & Play)");
    EXPECT_FALSE(difficulty->isVisible());
    EXPECT_FALSE(reaction->isVisible());
    apply();
    EXPECT_EQ(controller->gameMode(), GameMode::passAndPlay);
    EXPECT_EQ(controller->aiDifficulty(), AIDifficulty::easy);
    EXPECT_EQ(controller->aiReactionDelayMs(), 1000);
}

TEST_F(SettingsDialogTest, FourStrengthsAndMasterApplies)
{
    open();
    QStringList shown;
    // The texts are compared as a list, so a missing, additional or reordered row fails just like
    // a changed label.
    for (auto* row : named(overlay, "difficultySection")->findChildren<RadioRow*>())
        shown << row->text();
    EXPECT_EQ(shown, (QStringList{
                         "Easy (Novice) (Selects immediate greedy captures)",
                         "Medium (Tactician) (Minimax search at depth 3)",
                         "Hard (Grandmaster) (Alpha-Beta search at depth 5 with tactical heuristics)",
                         "Master (Sage) (Deep search that uses its full thinking time)",
                     }));
    EXPECT_TRUE(selected("Medium (Tactician) (Minimax search at depth 3)"));
    tapText("Master (Sage) (Deep search that uses its full thinking time)");
    EXPECT_TRUE(selected("Master (Sage) (Deep search that uses its full thinking time)"));
    EXPECT_FALSE(selected("Medium (Tactician) (Minimax search at depth 3)"));
    apply();
    EXPECT_EQ(controller->aiDifficulty(), AIDifficulty::master);
    // The second dialog has to take its selection from the controller, as nothing of the first one
    // is left.
    open();
    EXPECT_TRUE(selected("Master (Sage) (Deep search that uses its full thinking time)"));
}

TEST_F(SettingsDialogTest, TraditionalSkinMovesTheSeedLookToCowrieShells)
{
    // Starts with a seed look other than choli, so that the switch made by the traditional skin
    // can be seen.
    controller->setTheme(ThemeVariant::granite, TokenStyle::pebbles);
    open();
    const char* choli = "Choli (Cowrie Shells / சோழி) - Ivory porcelain cowrie shells with ribbed aperture";
    const char* pebbles = "River Pebbles (கூழாங்கல்) - Smooth tumbled temple stones";
    const char* tamarind = "Tamarind Seeds (புளியங்கொட்டை) - Glossy dark mahogany seeds";
    EXPECT_TRUE(selected(pebbles));
    // Another skin leaves the seed look alone.
    tapText("Royal Brass - Antiqued golden brass with polished cowrie shells");
    EXPECT_TRUE(selected(pebbles));
    // The seed look changes in the dialog as soon as the skin is tapped, before anything is
    // applied.
    tapText(
        "Artisan Carved Teakwood - Masterpiece teakwood with brass elephant corners, carved lotus & choli");
    EXPECT_TRUE(selected(choli));
    EXPECT_FALSE(selected(pebbles));
    apply();
    EXPECT_EQ(controller->themeVariant(), ThemeVariant::traditional);
    EXPECT_EQ(controller->tokenStyle(), TokenStyle::choli);

    // The user may still pick another look after the skin.
    open();
    // The skin is already traditional here and is not tapped again, which would move the look back
    // to cowrie shells.
    tapText(tamarind);
    apply();
    EXPECT_EQ(controller->themeVariant(), ThemeVariant::traditional);
    EXPECT_EQ(controller->tokenStyle(), TokenStyle::tamarind);
}

TEST_F(SettingsDialogTest, FigureScaleChipIsSelectedWithinFiveHundredths)
{
    struct Case
    {
        double scale;
        bool compact, proportional, prominent;
    };
    // The chips stand for 0.6, 0.75 and 0.9. A scale of 0.62 is 0.02 from the first and selects
    // it, 0.86 is 0.04 from the last and selects that, while 0.65 sits at the limit, 0.05 from
    // 0.6, and selects none.
    const Case cases[] = {{0.6, true, false, false},
                          {0.62, true, false, false},
                          {0.65, false, false, false},
                          {0.75, false, true, false},
                          {0.86, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        controller->setCelebrationSettings(true, true, 1, std::nullopt, 600, c.scale, 1.0);
        open();
        EXPECT_EQ(selected("Compact (60% pit - Default)"), c.compact);
        EXPECT_EQ(selected("Proportional (75% pit)"), c.proportional);
        EXPECT_EQ(selected("Prominent (90% pit)"), c.prominent);
        // Dismissed without applying, so the next case gets a new dialog that reads the scale set
        // for it.
        overlay->dismiss();
        pump();
    }
}

TEST_F(SettingsDialogTest, CelebrationChoicesApply)
{
    controller->setCelebrationSettings(false, false, 1, AvatarCharacter::cow, 600, 0.6, 1.0);
    open();
    // The celebration choices are hidden while the switch is off, so it has to be turned on before
    // any of them is tapped.
    click(named<QAbstractButton>(overlay, "celebrationSwitch"));
    EXPECT_TRUE(selected("🐄 Sacred Cow (Kamadhenu)"));
    tapText("🐕 Tail-Chasing Puppy (Mani)");
    tapText("3 Loops");
    tapText("Prominent (90% pit)");
    tapText("0.25x Slo-Mo (48s / loop) - Deep pose holds & Zorvask kicks");
    EXPECT_FALSE(selected("🐄 Sacred Cow (Kamadhenu)"));
    apply();
    EXPECT_TRUE(controller->enableCelebrations());
    EXPECT_EQ(controller->celebrationCharacter(), AvatarCharacter::puppy);
    EXPECT_EQ(controller->celebrationLoops(), 3);
    EXPECT_DOUBLE_EQ(controller->figurineScaleFactor(), 0.9);
    EXPECT_DOUBLE_EQ(controller->celebrationSpeed(), 0.25);

    // "All" clears the choice again.
    open();
    // The automatic choice is stored as an empty optional rather than as a character of its own.
    tapText("🎭 All (Auto Variety - Default)");
    apply();
    EXPECT_FALSE(controller->celebrationCharacter().has_value());
}

TEST_F(SettingsDialogTest, CelebrationsOffHideTheirSectionsButNotPreviewOrPace)
{
    open();
    auto* details = named(overlay, "celebrationDetails");
    auto* toggle = named<SwitchRow>(overlay, "celebrationSwitch");
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(toggle->subtitle(), "Disabled (Default): Instant moves without victory dance animations.");
    click(toggle);
    EXPECT_TRUE(details->isVisible());
    // isVisible() is false only when the widget or one of its parents is hidden. A chip that is
    // merely scrolled out of view still counts as visible.
    EXPECT_TRUE(find("🐕 Tail-Chasing Puppy (Mani)")->isVisible());
    EXPECT_EQ(toggle->subtitle(),
              "Enabled: Mini characters perform victory dances at the pit on captures & wins.");
    click(toggle);
    EXPECT_FALSE(details->isVisible());
    EXPECT_TRUE(named(overlay, "previewButton")->isVisible());
    EXPECT_TRUE(named(overlay, "paceSection")->isVisible());
}

TEST_F(SettingsDialogTest, VolumeSliderActsAtOnceAndSurvivesTheCross)
{
    open();
    // 85% is no multiple of ten, so the label follows the service's exact volume and not a slider
    // step. Moving the slider to 3 then gives 3 / 10 = 30%.
    EXPECT_EQ(named<QLabel>(overlay, "volumeLabel")->text(), "Master Volume: 85%");
    tapText("2 Players (Pass & Play)");
    named<QSlider>(overlay, "volumeSlider")->setValue(3);
    EXPECT_EQ(named<QLabel>(overlay, "volumeLabel")->text(), "Master Volume: 30%");
    EXPECT_DOUBLE_EQ(AudioService::instance().volume(), 0.3);
    // Exactly one message is allowed for one slider move. Stopping here on any other count also
    // protects the access to the first element.
    const auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].method, "setVolume");
    EXPECT_DOUBLE_EQ(messages[0].arguments.value("volume").toDouble(), 0.3);

    click(named<QAbstractButton>(overlay, "closeButton"));
    pump();
    EXPECT_TRUE(overlay.isNull());
    EXPECT_DOUBLE_EQ(AudioService::instance().volume(), 0.3);
    // The mode tapped above was only pending, so the cross drops it while the volume stays
    // changed.
    EXPECT_EQ(controller->gameMode(), GameMode::vsAI);
}

TEST_F(SettingsDialogTest, TheWheelOverEverySliderScrollsTheListAndChangesNoValue)
{
    // Turns celebrations on so that their section is shown, and hands the controller's own pace,
    // scale and speed back unchanged.
    controller->setCelebrationSettings(true, true, 1, std::nullopt, controller->seedDropDelayMs(),
                                       controller->figurineScaleFactor(), controller->celebrationSpeed());
    for (const QSize size : {QSize(1280, 720), QSize(900, 480)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        open();
        QScrollArea* area = overlay->scrollArea();
        QScrollBar* list = area->verticalScrollBar();
        ASSERT_GT(list->maximum(), 0) << "the list scrolls at this size";
        const auto sliders = overlay->findChildren<QSlider*>();
        // Without these two checks an empty search result would skip the loop and the test would
        // pass without trying a single slider.
        ASSERT_TRUE(sliders.contains(named<QSlider>(overlay, "volumeSlider")));
        ASSERT_TRUE(sliders.contains(named<QSlider>(overlay, "paceSlider")));
        for (QSlider* slider : sliders) {
            SCOPED_TRACE(slider->objectName().toStdString());
            // Scrolling to the slider may itself move the list, so the starting position is read
            // only afterwards.
            area->ensureWidgetVisible(slider);
            pump();
            const int value = slider->value();
            const int top = list->value();
            // 120 is one wheel notch, and a negative value scrolls down. At the end of the list a
            // downward notch could not move it, so the direction is turned round.
            const int notch = top < list->maximum() ? -120 : 120; // down unless already at the end
            QWheelEvent wheel(QPointF(slider->rect().center()),
                              QPointF(slider->mapToGlobal(slider->rect().center())), QPoint(),
                              QPoint(0, notch), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // Delivered straight to the slider, wherever the real pointer is. The slider must
            // leave its value alone, and the list has to move instead.
            QCoreApplication::sendEvent(slider, &wheel);
            pump();
            EXPECT_EQ(slider->value(), value);
            EXPECT_NE(list->value(), top) << "the list did not scroll";
        }
        EXPECT_DOUBLE_EQ(AudioService::instance().volume(), 0.85);
        click(named<QAbstractButton>(overlay, "closeButton"));
        pump();
        // Checked again after closing, in case the cross alters a volume that scrolling had left
        // alone.
        EXPECT_DOUBLE_EQ(AudioService::instance().volume(), 0.85);
    }
}

TEST_F(SettingsDialogTest, TapOutsideDropsPendingChanges)
{
    playedPosition();
    const BoardState before = controller->boardState();
    open();
    for (const char* t : {"6 Seeds", "2 Players (Pass & Play)", "🐢 Slow (800ms)",
                          "Ancient Granite - Chiseled Dravidian stone with smooth river pebbles"})
        tapText(t);
    // Unlike the volume slider, the sound switch is a pending choice, so the service must still be
    // unmuted after the tap outside.
    click(named<QAbstractButton>(overlay, "soundSwitch"));
    tapOutside(overlay);
    pump();
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(controller->boardState(), before);
    EXPECT_EQ(controller->gameMode(), GameMode::vsAI);
    EXPECT_EQ(controller->seedDropDelayMs(), 600);
    EXPECT_EQ(controller->themeVariant(), ThemeVariant::heirloomPhoto);
    EXPECT_FALSE(AudioService::instance().muted());
}

TEST_F(SettingsDialogTest, TestChipsPlayTheirEffectsAtOnce)
{
    struct Case
    {
        const char* chip;
        const char* effect;
        double rate;
    };
    // Each chip must send one play message with its own effect name. The drop sound is expected
    // slightly faster, at a rate of 1.01, and the others at their normal rate.
    const Case cases[] = {
        {"🐚 Choli Drop", "choli_drop", 1.01},
        {"🌈 Wheel Sweep", "wheel_pickup", 1.0},
        {"💰 Pit Capture", "pit_capture", 1.0},
        {"🐄 Pasu Win", "pasu_win", 1.0},
        {"🐄 Cow Moo", "cow_moo", 1.0},
        {"🔔 Temple Bell", "round_close", 1.0},
        {"🐘 Elephant", "elephant_trumpet", 1.0},
        {"🐕 Puppy Yap", "puppy_bark", 1.0},
        {"🐈 Kitten Mew", "kitten_meow", 1.0},
        {"💃 Ghungroo", "ghungroo_jingle", 1.0},
        {"🤖 Robo Beep", "robot_beep", 1.0},
        {"🏖️ Robo Stretch", "robot_stretch", 1.0},
        {"⚙️ Robo Calculate", "robot_calculate", 1.0},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        tapText(c.chip);
        // Taking the messages also empties the list, so each count covers a single chip.
        const auto messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].method, "play");
        EXPECT_EQ(messages[0].arguments.value("name").toString(), c.effect);
        EXPECT_NEAR(messages[0].arguments.value("rate").toDouble(), c.rate, 1e-9);
    }
    // Closing without applying keeps nothing else and sends nothing more.
    click(named<QAbstractButton>(overlay, "closeButton"));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(SettingsDialogTest, SoundSwitchHidesControlsAndTapsOnlyWhenTurnedOn)
{
    open();
    auto* toggle = named<SwitchRow>(overlay, "soundSwitch");
    auto* details = named(overlay, "soundDetails");
    EXPECT_TRUE(details->isVisible());
    click(toggle);
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(toggle->subtitle(), "Muted: Silent gameplay mode.");
    EXPECT_TRUE(takePlayed().empty());
    // The service itself was never muted, because the switch is only pending. That is why the tap
    // sound can be heard on turning it back on.
    click(toggle);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(takePlayed(), std::vector<QString>{"wood_tap"});
    overlay->dismiss();
    pump();

    // Opened while muted: the switch starts off, and its tap stays silent until applied.
    AudioService::instance().setMuted(true);
    // Clears anything the direct mute put on the channel, so the check below sees only what the
    // switch causes.
    takeMessages();
    open();
    // Fetched again because the earlier pointer belonged to the dialog that has been dismissed.
    toggle = named<SwitchRow>(overlay, "soundSwitch");
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(named(overlay, "soundDetails")->isVisible());
    click(toggle);
    EXPECT_TRUE(takePlayed().empty());
    apply();
    EXPECT_FALSE(AudioService::instance().muted());
}

TEST_F(SettingsDialogTest, PaceReadoutNamesAndPresets)
{
    struct Case
    {
        int ms;
        const char* name;
        const char* selectedPreset; // nullptr: none
    };
    // The delays sit on both sides of each name's limit: 349 is still swift and 350 is moderate,
    // with further limits at 550, 750 and 1000. A preset is selected up to 30 ms away: 430 matches
    // 400 and 1130 matches 1100, but 631 is 31 from 600 and matches nothing.
    const Case cases[] = {
        {250, "Swift / Fast Pace", "🐇 Fast (250ms)"},
        {349, "Swift / Fast Pace", nullptr},
        {350, "Moderate Pace", nullptr},
        {430, "Moderate Pace", "🚶 Moderate (400ms)"},
        {549, "Moderate Pace", nullptr},
        {550, "Clear & Observable (Default)", nullptr},
        {631, "Clear & Observable (Default)", nullptr},
        {749, "Clear & Observable (Default)", nullptr},
        {750, "Relaxed Pacing (Slow)", nullptr},
        {999, "Relaxed Pacing (Slow)", nullptr},
        {1000, "Detailed Study (Very Slow)", nullptr},
        {1130, "Detailed Study (Very Slow)", "🔍 Study (1100ms)"},
    };
    const char* presets[] = {"🐇 Fast (250ms)", "🚶 Moderate (400ms)", "👁️ Observable (600ms - Default)",
                             "🐢 Slow (800ms)", "🔍 Study (1100ms)"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        controller->setSeedDropDelay(c.ms);
        open();
        // The readout shows the stored delay as it is, not rounded to a slider division: 1130
        // stays 1130, although the nearest multiple of 50 is 1150.
        EXPECT_EQ(named<QLabel>(overlay, "paceValue")->text(), QStringLiteral("%1ms per pit").arg(c.ms));
        EXPECT_EQ(named<QWidget>(overlay, "paceName")->property("text").toString(),
                  QString::fromUtf8(c.name));
        // The null test comes first, so the string comparison is never reached for cases that
        // expect no preset.
        for (const char* p : presets)
            EXPECT_EQ(selected(p), c.selectedPreset && std::string(p) == c.selectedPreset) << p;
        overlay->dismiss();
        pump();
    }
}

TEST_F(SettingsDialogTest, PaceSliderAndPresetsApplyOnlyOnSave)
{
    controller->setSeedDropDelay(175); // between two divisions: shown at the nearer
    open();
    auto* slider = named<QSlider>(overlay, "paceSlider");
    // One division is 50 ms. 175 / 50 = 3.5 is shown at division 4, which is 200 ms, while the
    // controller keeps its 175 until apply.
    EXPECT_EQ(slider->value() * 50, 200);
    auto* dragLabel = named<QLabel>(overlay, "paceDragLabel");
    EXPECT_FALSE(dragLabel->isVisible());
    // Imitates a drag: the floating label is shown only while the slider is held down. Division 17
    // gives 17 * 50 = 850 ms, which falls in the relaxed range.
    slider->setSliderDown(true);
    slider->setValue(17);
    EXPECT_TRUE(dragLabel->isVisible());
    EXPECT_EQ(dragLabel->text(), "850ms");
    slider->setSliderDown(false);
    EXPECT_FALSE(dragLabel->isVisible());
    EXPECT_EQ(named<QLabel>(overlay, "paceValue")->text(), "850ms per pit");
    EXPECT_EQ(named<QWidget>(overlay, "paceName")->property("text").toString(), "Relaxed Pacing (Slow)");
    EXPECT_EQ(controller->seedDropDelayMs(), 175);
    tapText("👁️ Observable (600ms - Default)");
    // A preset moves the slider as well, here to division 12, so both controls show the same
    // pending delay.
    EXPECT_EQ(slider->value() * 50, 600);
    apply();
    EXPECT_EQ(controller->seedDropDelayMs(), 600);
}

TEST_F(SettingsDialogTest, PreviewClosesWithoutApplyingAndOpensTheStudio)
{
    open();
    tapText("2 Players (Pass & Play)");
    click(named<QAbstractButton>(overlay, "celebrationSwitch"));
    click(named<QAbstractButton>(overlay, "previewButton"));
    pump();
    EXPECT_TRUE(overlay.isNull());
    EXPECT_EQ(controller->gameMode(), GameMode::vsAI);
    EXPECT_FALSE(controller->enableCelebrations());
    // The settings dialog is already gone, so the overlay found here must be the one the preview
    // button opened. Its object name tells which dialog it is.
    ModalOverlay* top = ModalOverlay::topmostIn(window.get());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->objectName(), "danceStudioDialog");
}

TEST_F(SettingsDialogTest, CardFitsTheWindowAndScrollsInTheCompactLayout)
{
    // 900x480 is lower than the card's limit of 680, so the card has to shrink to stay inside. At
    // 1920x1080 that limit still holds, so the list scrolls even in a tall window.
    for (QSize size : {QSize(1280, 720), QSize(900, 480), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.height());
        window->resize(size);
        open();
        QWidget* card = overlay->card();
        EXPECT_LE(card->width(), 560);
        EXPECT_LE(card->height(), 680);
        EXPECT_TRUE(window->rect().contains(card->geometry()));
        EXPECT_GT(overlay->scrollArea()->verticalScrollBar()->maximum(), 0);
        overlay->dismiss();
        pump();
    }
}

} // namespace
} // namespace orvanti
