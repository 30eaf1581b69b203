/*
 * Builds the screen's top row and the dialog that sets the sowing pace. A refresh reads the
 * controller, picks regular or small metrics and gives each control its size, texts and a paint
 * function that holds copies of the values it draws. Taps go the other way, mostly straight into
 * controller calls. The bar does not listen for controller changes itself, so its look stays as it
 * was until refresh() is called again. The dialog does listen: its slider and chips only write the
 * pace, and the controller's change signal brings the new value back into its widgets.
 */
#include "platform/canvas.h"
#include "platform/modal_overlay.h"
#include "ui/controllers/game_controller.h"
#include "ui/screens/game_screen_regions.h"
#include "ui/services/audio_service.h"
#include "ui/widgets/settings_dialog.h"
#include "ui/widgets/tutorial_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace orvanti {

using screen_colors::amber;
using screen_colors::paleGold;

namespace {

// A chip: optional leading icon glyph or emoji, then a label, on a rounded box.
struct ChipLook
{
    QString lead;          // emoji text, or empty
    char16_t glyph = 0;    // icon glyph, or 0
    QColor leadColor;
    QString label;
    QColor labelColor;
    QColor fill;
    QColor outline;
    double outlineWidth = 1;
    // Used for measuring and for painting, so that a bold label gets the wider box it needs.
    int weight = QFont::DemiBold;
};

// Adds padding, lead and label and rounds up so the label is not cut. A regular chip with a lead
// and a label 40 wide is 22 + 22 + 40 = 84 by 30; a compact one is 14 + 18 + 40 = 72 by 22. The
// font, padding and lead sizes must stay equal to those in paintChip().
QSize chipSize(const ChipLook& c, bool compact)
{
    const double fs = compact ? 10 : 12.5;
    const double h = compact ? 22 : 30;
    const double pad = compact ? 7 : 11;
    const double lead = (c.glyph || !c.lead.isEmpty()) ? (compact ? 14 : 18) + 4 : 0;
    const double text = measureText(c.label, textStyle(Qt::white, fs, c.weight)).width();
    return QSize(static_cast<int>(std::ceil(pad * 2 + lead + text)), static_cast<int>(h));
}

// Works from left to right with x as the cursor: padding, then the lead and a gap of 4, then the
// label. A glyph wins if both a glyph and an emoji are set. Without either the label starts right
// at the padding, as chipSize() assumes.
void paintChip(QPainter& p, const QRectF& r, const ChipLook& c, bool compact, bool hovered)
{
    const double fs = compact ? 10 : 12.5;
    const double pad = compact ? 7 : 11;
    QColor fill = c.fill;
    if (hovered)
        fill = lerpColor(fill, amber, 0.12);
    drawPill(p, r, r.height() / 2, fill, c.outline, c.outlineWidth);
    double x = r.left() + pad;
    const double leadSize = compact ? 14 : 18;
    if (c.glyph) {
        drawIcon(p, QRectF(x, r.center().y() - leadSize / 2, leadSize, leadSize), c.glyph, c.leadColor, leadSize);
        x += leadSize + 4;
    } else if (!c.lead.isEmpty()) {
        Canvas canvas(p);
        canvas.drawTextCentered(c.lead, QPointF(x + leadSize / 2, r.center().y()),
                                textStyle(c.leadColor, fs, QFont::Normal));
        x += leadSize + 4;
    }
    Canvas canvas(p);
    const TextStyle ts = textStyle(c.labelColor, fs, c.weight);
    const QSizeF ms = measureText(c.label, ts);
    canvas.drawText(c.label, QPointF(x, r.center().y() - ms.height() / 2), ts);
}

ChipLook modeChipLook(bool manual)
{
    ChipLook c;
    if (manual) {
        c.lead = QStringLiteral("👆");
        c.label = QStringLiteral("Manual");
        c.labelColor = argb(0xFFFFD54F);
        c.fill = withOpacity(amber, 0.22);
        c.outline = amber;
        c.outlineWidth = 1.5;
        c.weight = QFont::Bold;
    } else {
        c.lead = QStringLiteral("⏩");
        c.label = QStringLiteral("Auto");
        c.labelColor = paleGold;
        c.fill = withOpacity(Qt::black, 0.35);
        c.outline = withOpacity(amber, 0.35);
    }
    c.leadColor = Qt::white;
    return c;
}

// The label's width follows the number, so going from 950 to 1000 widens the chip and its size has
// to be computed again.
ChipLook paceChipLook(int ms)
{
    ChipLook c;
    c.glyph = icon::speed;
    c.leadColor = amber;
    c.label = QStringLiteral("%1ms").arg(ms);
    c.labelColor = paleGold;
    c.fill = withOpacity(Qt::black, 0.35);
    c.outline = withOpacity(amber, 0.7);
    return c;
}

// The button has no size, tooltip or paint function of its own until setIconButton() has run on
// it.
TapTarget* makeIconButton(QWidget* parent, const char* name)
{
    auto* b = new TapTarget(parent);
    b->setObjectName(name);
    return b;
}

// An icon button; a disabled one is drawn at 35 % opacity, takes no taps and shows no hover.
void setIconButton(TapTarget* b, bool compact, char16_t glyph, QColor color, const QString& tooltip,
                   bool enabled = true)
{
    // The tap area is 8 larger than the icon in both layouts, which leaves 4 on each side for the
    // hover pill.
    const int area = compact ? 24 : 28;
    const double iconSize = compact ? 16 : 20;
    b->setPreferredSize(QSize(area, area));
    b->setToolTip(tooltip);
    b->setTapEnabled(enabled);
    b->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The values are captured by copy, so the painted state is the one of this call. A later
    // change of colour or enabled state needs another call.
    b->setPaint([glyph, color, iconSize, enabled](QPainter& p, const QRectF& r, bool hovered, bool pressed) {
        if (!enabled) {
            p.save();
            p.setOpacity(0.35);
            drawIcon(p, r, glyph, color, iconSize);
            p.restore();
            return;
        }
        if (hovered || pressed)
            drawPill(p, r, r.height() / 2, withOpacity(amber, pressed ? 0.25 : 0.12), Qt::transparent, 0);
        drawIcon(p, r, glyph, color, iconSize);
    });
}

} // namespace

// Creates the controls, lays them out and connects them, then calls refresh() once, because until
// then they have neither sizes nor anything to paint.
TopBar::TopBar(GameController& controller, QWidget* parent) : QWidget(parent), _controller(controller)
{
    setObjectName("topBar");
    _row = new QHBoxLayout(this);
    // A tap target is used here for its paint function, preferred size and spoken name; taps, hand
    // cursor and focus are switched off. The member is a plain QWidget pointer, so the casts to
    // TapTarget rely on this line creating one.
    _titleBlock = new TapTarget(this);
    _titleBlock->setObjectName("titleBlock");
    static_cast<TapTarget*>(_titleBlock)->setTapEnabled(false);
    _titleBlock->setCursor(Qt::ArrowCursor);
    _titleBlock->setFocusPolicy(Qt::NoFocus);
    _modeChip = new TapTarget(this);
    _modeChip->setObjectName("modeChip");
    _paceChip = new TapTarget(this);
    _paceChip->setObjectName("paceChip");
    _rulesButton = makeIconButton(this, "rulesButton");
    _settingsButton = makeIconButton(this, "settingsButton");
    _soundButton = makeIconButton(this, "soundButton");
    _newMatchButton = makeIconButton(this, "newMatchButton");
    _takeBackButton = makeIconButton(this, "takeBackButton");
    _replayButton = makeIconButton(this, "replayButton");
    _hintButton = makeIconButton(this, "hintButton");

    _row->addWidget(_titleBlock);
    _row->addStretch(1);
    // This list sets the order on screen, which differs from the order of creation above. The
    // stretch before it pushes the controls to the right edge.
    for (QWidget* w :
         std::initializer_list<QWidget*>{_modeChip, _paceChip, _takeBackButton, _replayButton, _hintButton,
                                         _rulesButton, _settingsButton, _soundButton, _newMatchButton})
        _row->addWidget(w, 0, Qt::AlignVCenter);

    connect(_modeChip, &TapTarget::tapped, this, [this] { _controller.toggleManualMode(); });
    connect(_paceChip, &TapTarget::tapped, this, [this] { _showSpeedSliderDialog(); });
    connect(_rulesButton, &TapTarget::tapped, this, [this] { TutorialDialog::show(this); });
    connect(_settingsButton, &TapTarget::tapped, this, [this] { SettingsDialog::show(this, _controller); });
    connect(_soundButton, &TapTarget::tapped, this, [this] {
        // The mute state is switched first and read afterwards, so the sound confirms unmuting and
        // muting stays silent.
        _controller.toggleSoundMute();
        if (!_controller.isMuted())
            AudioService::instance().playWoodTap();
    });
    connect(_newMatchButton, &TapTarget::tapped, this, [this] {
        AudioService::instance().playWoodTap();
        _controller.resetGame();
    });
    // The controller refuses these itself when they do not apply.
    connect(_takeBackButton, &TapTarget::tapped, this, [this] { _controller.takeBackMove(); });
    connect(_replayButton, &TapTarget::tapped, this, [this] { _controller.replayMove(); });
    connect(_hintButton, &TapTarget::tapped, this, [this] { _controller.showHint(); });
    refresh(false);
}

void TopBar::refresh(bool compact)
{
    _compact = compact;
    // Each refresh starts from the requested metrics, so a bar that had fallen back to the small
    // ones returns to the regular ones once there is room. _compact keeps the request and _small
    // what is really in use.
    _applyMetrics(compact);
    // The bar spans the window; a window too narrow for the regular metrics gets the small ones,
    // so nothing overlaps or is cut.
    const int available = parentWidget() ? parentWidget()->width() : width();
    // The size hint is meaningful only after the controls have their new sizes, and the layout may
    // still hold a cached one. With a hint of 900 in a parent 860 wide, the small metrics are
    // applied over the regular ones.
    _row->invalidate();
    if (!compact && _row->sizeHint().width() > available)
        _applyMetrics(true);
    update();
}

// May run twice in one refresh, so it sets every size, text and paint function afresh and the
// second run replaces the first completely.
void TopBar::_applyMetrics(bool compact)
{
    _small = compact;
    const GameController& c = _controller;
    const BoardThemeData theme = c.theme();
    _row->setContentsMargins(compact ? 6 : 12, 0, compact ? 4 : 8, 0);
    _row->setSpacing(compact ? 4 : 8);

    // Title and round badge.
    const QString round = QStringLiteral("Round %1").arg(c.boardState().roundNumber());
    const TextStyle titleStyle = textStyle(theme.textColor(), compact ? 14.0 : 20.0, QFont::Black, compact ? 2.5 : 4.0);
    const TextStyle roundStyle = textStyle(theme.secondaryAccentColor(), compact ? 10.0 : 12.5, QFont::Bold);
    // Measured with the same styles that the paint function uses; the results are captured there,
    // so the reserved width and the drawn positions agree.
    const QSizeF ts = measureText(QStringLiteral("ORVANTI"), titleStyle);
    const QSizeF rs = measureText(round, roundStyle);
    const double gap = compact ? 8 : 12;
    const double padX = compact ? 6 : 10;
    const double badgeH = compact ? 18 : 24;
    auto* title = static_cast<TapTarget*>(_titleBlock);
    title->setAccessibleRole(QAccessible::StaticText);
    title->setSpokenName(QStringLiteral("ORVANTI, %1").arg(round));
    // A title 120 wide and a round text 60 wide need 120 + 12 + 60 + 20 = 212 with regular
    // metrics, plus 2 spare pixels.
    title->setPreferredSize(
        QSize(static_cast<int>(std::ceil(ts.width() + gap + rs.width() + 2 * padX)) + 2, compact ? 30 : 44));
    title->setPaint([=](QPainter& p, const QRectF& r, bool, bool) {
        Canvas canvas(p);
        canvas.drawText(QStringLiteral("ORVANTI"), QPointF(r.left(), r.center().y() - ts.height() / 2), titleStyle);
        const QRectF badge(r.left() + ts.width() + gap, r.center().y() - badgeH / 2, rs.width() + 2 * padX, badgeH);
        drawPill(p, badge, compact ? 6 : 8, withOpacity(Qt::black, 0.4), withOpacity(theme.boardTrimColor(), 0.45),
                 1);
        canvas.drawText(round, QPointF(badge.left() + padX, badge.center().y() - rs.height() / 2), roundStyle);
    });

    const bool manual = c.isManualMode();
    const ChipLook mode = modeChipLook(manual);
    // Size and painting take the same look and the same compact value; mixing them would cut the
    // label or leave a gap.
    _modeChip->setPreferredSize(chipSize(mode, compact));
    _modeChip->setSpokenName(manual ? QStringLiteral("Sowing mode: Manual")
                                    : QStringLiteral("Sowing mode: Auto"));
    _modeChip->setToolTip(
        manual ? QStringLiteral("Full Manual Mode: Active (Tap every move). Tap to switch to Auto. (A)")
               : QStringLiteral("Auto Sowing: Active. Tap to switch to Full Manual Mode. (A)"));
    _modeChip->setPaint(
        [mode, compact](QPainter& p, const QRectF& r, bool h, bool) { paintChip(p, r, mode, compact, h); });

    const int ms = c.seedDropDelayMs();
    const ChipLook pace = paceChipLook(ms);
    _paceChip->setPreferredSize(chipSize(pace, compact));
    _paceChip->setSpokenName(QStringLiteral("Sowing pace: %1 ms").arg(ms));
    _paceChip->setToolTip(QStringLiteral("Choli Sowing Pace: %1ms per pit (+ faster, − slower)").arg(ms));
    _paceChip->setPaint(
        [pace, compact](QPainter& p, const QRectF& r, bool h, bool) { paintChip(p, r, pace, compact, h); });

    setIconButton(_rulesButton, compact, icon::menuBook, amber, QStringLiteral("Rules & Cultural Lore (F1)"));
    setIconButton(_settingsButton, compact, icon::settings, amber,
                  QStringLiteral("Settings & Theme (Ctrl+,)"));
    // Either of the two mute states is enough to show the muted icon. The spoken name below must
    // use the same condition, or icon and screen reader would disagree.
    if (c.isMuted() || AudioService::instance().muted())
        setIconButton(_soundButton, compact, icon::volumeOff, withOpacity(Qt::white, 0.38),
                      QStringLiteral("Sound Bites: Muted (Tap to Unmute) (M)"));
    else
        setIconButton(_soundButton, compact, icon::volumeUp, amber,
                      QStringLiteral("Sound Bites: Active (Tap to Mute) (M)"));
    setIconButton(_newMatchButton, compact, icon::refresh, withOpacity(Qt::white, 0.7),
                  QStringLiteral("New Match (Ctrl+N)"));
    // This button and the next two follow what the controller allows at this moment, so they need
    // a refresh after each move.
    setIconButton(_takeBackButton, compact, icon::undo, amber, QStringLiteral("Take Back Move (Ctrl+Z)"),
                  c.canTakeBackMove());
    setIconButton(_replayButton, compact, icon::redo, amber,
                  QStringLiteral("Replay Move (Ctrl+Shift+Z or Ctrl+Y)"), c.canReplayMove());
    setIconButton(_hintButton, compact, icon::lightbulb, amber, QStringLiteral("Hint: Strongest Pit (H)"),
                  c.canShowHint());

    _rulesButton->setSpokenName(QStringLiteral("Rules and lore"));
    _settingsButton->setSpokenName(QStringLiteral("Settings"));
    // Names what a tap will do and not the present state: muted sound is spoken as "Unmute sound".
    _soundButton->setSpokenName(c.isMuted() || AudioService::instance().muted()
                                    ? QStringLiteral("Unmute sound")
                                    : QStringLiteral("Mute sound"));
    _newMatchButton->setSpokenName(QStringLiteral("New match"));
    _takeBackButton->setSpokenName(QStringLiteral("Take back move"));
    _replayButton->setSpokenName(QStringLiteral("Replay move"));
    _hintButton->setSpokenName(QStringLiteral("Hint"));
}

void TopBar::paintEvent(QPaintEvent*)
{
    // A thin dark band with a faint amber rule under it.
    QPainter p(this);
    p.fillRect(rect(), withOpacity(Qt::black, 0.28));
    p.fillRect(QRectF(0, height() - 1, width(), 1), withOpacity(amber, 0.18));
}

// Builds the dialog's widgets first, connects them next, fills them from the controller and opens
// it last. A slider move or chip tap sets the controller's pace, whose change signal runs
// rebuild() and so updates read-out, name, slider and chips together. The dialog is the context
// object of these connections, so they end with it and do not reach its deleted widgets.
ModalOverlay* TopBar::_showSpeedSliderDialog()
{
    ModalOverlay::Style style;
    style.maxCardWidth = 360;
    style.cardPadding = 18;
    auto* dialog = new ModalOverlay(this, style);
    dialog->setObjectName("speedDialog");

    auto* titleRow = new QHBoxLayout;
    auto* titleIcon = new QLabel(QString(QChar(icon::speed)));
    titleIcon->setFont(iconFont(22));
    titleIcon->setStyleSheet(QStringLiteral("color: #F59E0B;"));
    auto* title = new QLabel(QStringLiteral("Choli Sowing Speed"));
    title->setFont(orvantiFont(17, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: #FDE68A;"));
    titleRow->addWidget(titleIcon);
    titleRow->addWidget(title, 1);
    dialog->headerLayout()->addLayout(titleRow);

    auto* intro = new QLabel(QStringLiteral(
        "Slide to adjust how slowly each choli/seed is dropped into pits so you can clearly observe the play:"));
    intro->setWordWrap(true);
    intro->setFont(orvantiFont(13));
    intro->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8);"));
    dialog->contentLayout()->addWidget(intro);

    auto* readoutRow = new QHBoxLayout;
    auto* readout = new QLabel;
    readout->setObjectName("speedReadout");
    readout->setFont(orvantiFont(15, QFont::Bold));
    readout->setStyleSheet(QStringLiteral("color: #F59E0B;"));
    auto* name = new ElidedLabel;
    name->setObjectName("paceName");
    name->setFont(orvantiFont(13, QFont::DemiBold));
    name->setColor(paleGold);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    readoutRow->addWidget(readout);
    readoutRow->addWidget(name, 1);
    dialog->contentLayout()->addLayout(readoutRow);

    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName("speedSlider");
    slider->setRange(150, 1200);
    slider->setSingleStep(50);
    slider->setPageStep(50);
    slider->setTickInterval(50);
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 6px; background: rgba(255,255,255,0.15); border-radius: 3px; }"
        "QSlider::sub-page:horizontal { background: #F59E0B; border-radius: 3px; }"
        "QSlider::handle:horizontal { background: #FDE68A; width: 18px; margin: -7px 0; border-radius: 9px; }"));
    dialog->contentLayout()->addWidget(slider);

    // Five presets, centred and wrapped onto two rows to fit the 360-pixel card.
    auto* chipsHost = new QWidget;
    auto* chipRows = new QVBoxLayout(chipsHost);
    chipRows->setContentsMargins(0, 4, 0, 0);
    chipRows->setSpacing(6);
    std::vector<TapTarget*> chipWidgets;
    for (const auto& rowPresets : {std::vector<int>{250, 400, 600}, std::vector<int>{800, 1100}}) {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        chips->addStretch(1);
        for (int preset : rowPresets) {
            auto* chip = new TapTarget;
            // The name carries the preset: rebuild() skips the 8 characters of "paceChip" and
            // reads the rest, so "paceChip250" gives 250. Renaming the chips means changing that
            // offset too.
            chip->setObjectName(QStringLiteral("paceChip%1").arg(preset));
            chips->addWidget(chip);
            chipWidgets.push_back(chip);
            // Only the pace is set here; the chip gets its selected look when the controller
            // reports the change.
            connect(chip, &TapTarget::tapped, dialog, [this, preset] { _controller.setSeedDropDelay(preset); });
        }
        chips->addStretch(1);
        chipRows->addLayout(chips);
    }
    dialog->contentLayout()->addWidget(chipsHost);

    auto* done = new TapTarget;
    done->setObjectName("speedDone");
    done->setPreferredSize(QSize(84, 34));
    done->setPaint([](QPainter& p, const QRectF& r, bool h, bool) {
        drawPill(p, r, 10, h ? withOpacity(amber, 0.2) : QColor(Qt::transparent), Qt::transparent, 0);
        Canvas(p).drawTextCentered(QStringLiteral("Done"), r.center(), textStyle(amber, 14, QFont::Bold));
    });
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(done);
    dialog->footerLayout()->addLayout(footer);
    // Closing is all that is left to do, since the pace was already applied while the slider
    // moved.
    connect(done, &TapTarget::tapped, dialog, &ModalOverlay::dismiss);

    // The dialog keeps no copy of the pace: every rebuild reads the controller.
    auto rebuild = [this, readout, name, slider, chipWidgets] {
        const int d = _controller.seedDropDelayMs();
        readout->setText(QStringLiteral("%1ms per pit").arg(d));
        name->setText(paceName(d, PaceWording::brief));
        // Without the block, setting the slider would fire valueChanged and write the value back
        // to the controller. A pace outside the slider's range would then be changed merely by
        // opening the dialog.
        const QSignalBlocker block(slider);
        // A pace of 1300 puts the handle at 1200, while the read-out still shows 1300.
        slider->setValue(std::clamp(d, 150, 1200));
        slider->setToolTip(QStringLiteral("%1ms").arg(d));
        for (TapTarget* chip : chipWidgets) {
            const int preset = chip->objectName().mid(8).toInt();
            const bool selected = isPaceChipSelected(preset, d);
            const QString label = preset == 600 ? QStringLiteral("%1 ms (Default)").arg(preset)
                                                : QStringLiteral("%1 ms").arg(preset);
            chip->setProperty("selected", selected);
            chip->setProperty("label", label);
            const TextStyle ts = textStyle(selected ? argb(0xFF1E130B) : QColor(Qt::white), 12,
                               selected ? QFont::Bold : QFont::Normal);
            const QSizeF s = measureText(label, ts);
            // Computed again on each rebuild because the selected chip is bold and therefore
            // wider. A text 50 wide gives a chip of 70 by 28.
            chip->setPreferredSize(QSize(static_cast<int>(std::ceil(s.width())) + 20, 28));
            chip->setPaint([selected, label, ts](QPainter& p, const QRectF& r, bool h, bool) {
                drawPill(p, r, 14, selected ? amber : (h ? withOpacity(Qt::white, 0.14) : withOpacity(Qt::black, 0.35)),
                         selected ? amber : withOpacity(Qt::white, 0.25), 1);
                Canvas(p).drawTextCentered(label, r.center(), ts);
            });
        }
    };
    // Dragging can give any whole number, so the distance from 150 is rounded to the nearest step:
    // 337 is 187 above, 3.74 steps, which becomes 4 and gives 350. A half step goes up, so 175
    // becomes 200. The top end is 21 steps, exactly 1200, so the result stays in range.
    connect(slider, &QSlider::valueChanged, dialog, [this, slider](int v) {
        // Snap to the 50 ms divisions, then hand the whole number to the controller.
        const int snapped = 150 + static_cast<int>(std::lround((v - 150) / 50.0)) * 50;
        if (snapped != v) {
            // Moving the handle to the snapped value would otherwise call this handler again from
            // within itself.
            const QSignalBlocker block(slider);
            slider->setValue(snapped);
        }
        _controller.setSeedDropDelay(snapped);
        // The value label shows while dragging.
        if (slider->isSliderDown())
            QToolTip::showText(slider->mapToGlobal(QPoint(slider->width() * (snapped - 150) / 1050, -28)),
                               QStringLiteral("%1ms").arg(snapped), slider);
    });
    // Covers pace changes from outside the dialog as well, as long as it exists.
    connect(&_controller, &GameController::changed, dialog, rebuild);
    // The first run gives the chips their size and look and sets the slider to the current pace
    // before anything is shown.
    rebuild();
    dialog->open();
    return dialog;
}

} // namespace orvanti
