/*
 * Builds the dialog for the delay between dropped seeds and ties it to the controller in one loop.
 * A slider move or a chip tap sends a number to the controller; the controller's change signal
 * runs a rebuild that fills the read-out, pace name, slider and chips from the value it then
 * holds. The connections end with the dialog, but their functions hold the controller by
 * reference, so it must outlive the dialog.
 */
#include "ui/screens/speed_dialog.h"

#include "platform/canvas.h"
#include "ui/controllers/game_controller.h"
#include "ui/kit/clickable.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/icons.h"
#include "ui/kit/modal_overlay.h"
#include "ui/kit/painting.h"
#include "ui/kit/palette.h"
#include "ui/kit/slider_style.h"
#include "ui/kit/spoken_structure.h"
#include "ui/models/sowing_pace.h"
#include "ui/theme/game_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvanti {

using namespace kit;

ModalOverlay* SpeedDialog::show(QWidget* anchor, GameController& controller)
{
    ModalOverlay::Style style;
    style.maxCardWidth = 360;
    style.cardPadding = 18;
    auto* dialog = new ModalOverlay(anchor, style);
    dialog->setObjectName("speedDialog");

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel(icon::speed, 22, colors::amber));
    titleRow->addWidget(dialogTitle(QStringLiteral("Choli Sowing Speed")), 1);
    dialog->headerLayout()->addLayout(titleRow);

    auto* intro = new QLabel(QStringLiteral("Slide to adjust how slowly each choli/seed is dropped into pits "
                                            "so you can clearly observe the play:"));
    intro->setWordWrap(true);
    intro->setFont(orvantiFont(13));
    intro->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8);"));
    dialog->contentLayout()->addWidget(intro);

    auto* readoutRow = new QHBoxLayout;
    auto* readout = new QLabel;
    readout->setObjectName("speedReadout");
    readout->setFont(orvantiFont(15, QFont::Bold));
    readout->setStyleSheet(QStringLiteral("color: %1;").arg(colors::amber.name()));
    auto* name = new ElidedLabel;
    name->setObjectName("paceName");
    name->setFont(orvantiFont(13, QFont::DemiBold));
    name->setColor(colors::paleGold);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    readoutRow->addWidget(readout);
    speakElsewhere(readout); // the slider says the pace
    readoutRow->addWidget(name, 1);
    dialog->contentLayout()->addLayout(readoutRow);

    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName("speedSlider");
    slider->setRange(kPaceMinMs, kPaceMaxMs);
    // Keys and clicks on the groove move by whole divisions; a drag can still stop between them,
    // which the valueChanged handler corrects.
    slider->setSingleStep(kPaceStepMs);
    slider->setPageStep(kPaceStepMs);
    slider->setTickInterval(kPaceStepMs);
    slider->setAccessibleName(QStringLiteral("Sowing pace, milliseconds per pit"));
    SliderLook look;
    look.grooveHeight = 6;
    look.groove = colors::withAlpha(Qt::white, 38);
    look.fill = colors::amber;
    look.handle = colors::paleGold;
    slider->setStyleSheet(sliderStyle(look));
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
            // The name carries the preset: rebuild reads the number back from behind the prefix,
            // so the two must change together.
            chip->setObjectName(QStringLiteral("paceChip%1").arg(preset));
            chips->addWidget(chip);
            chipWidgets.push_back(chip);
            // The tap leaves the chip's look alone; the selection moves when rebuild next reads
            // the controller.
            QObject::connect(chip, &TapTarget::tapped, dialog,
                             [&controller, preset] { controller.setSeedDropDelay(preset); });
        }
        chips->addStretch(1);
        chipRows->addLayout(chips);
    }
    dialog->contentLayout()->addWidget(chipsHost);

    auto* done = new TapTarget;
    done->setObjectName("speedDone");
    done->setPreferredSize(QSize(84, 34));
    done->setPaint([](QPainter& p, const QRectF& r, bool h, bool) {
        drawPill(p, r, 10, h ? withOpacity(colors::amber, 0.2) : QColor(Qt::transparent), Qt::transparent, 0);
        Canvas(p).drawTextCentered(QStringLiteral("Done"), r.center(),
                                   textStyle(colors::amber, 14, QFont::Bold));
    });
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(done);
    dialog->footerLayout()->addLayout(footer);
    // Each change has already gone to the controller, so Done has nothing to save and only closes.
    QObject::connect(done, &TapTarget::tapped, dialog, &ModalOverlay::dismiss);

    // The dialog keeps no copy of the pace: every rebuild reads the controller.
    auto rebuild = [&controller, readout, name, slider, chipWidgets] {
        const int d = controller.seedDropDelayMs();
        readout->setText(QStringLiteral("%1ms per pit").arg(d));
        name->setText(paceName(d, PaceWording::brief));
        // Blocked, so that setting the slider does not run its handler and write a changed number
        // back. Were the controller to hold 1300 with a maximum of 1200, the read-out would say
        // 1300 and the slider rest at 1200, with the controller left as it was.
        const QSignalBlocker block(slider);
        slider->setValue(std::clamp(d, kPaceMinMs, kPaceMaxMs));
        slider->setToolTip(QStringLiteral("%1ms").arg(d));
        for (TapTarget* chip : chipWidgets) {
            // "paceChip400" without its first 8 characters is 400.
            const int preset = chip->objectName().mid(8).toInt();
            const bool selected = isPaceChipSelected(preset, d);
            const QString label = preset == 600 ? QStringLiteral("%1 ms (Default)").arg(preset)
                                                : QStringLiteral("%1 ms").arg(preset);
            // An unset property reads as false, so on the first run only a selected chip counts as
            // changed. The new values are stored before the notice goes out, so whatever reads
            // them then finds the current state.
            const bool changed = chip->property("selected").toBool() != selected;
            chip->setProperty("selected", selected);
            chip->setProperty("label", label);
            chip->setSpokenName(label);
            if (changed)
                tellCheckedChanged(chip);
            const TextStyle ts = textStyle(selected ? colors::screenBackground : QColor(Qt::white), 12,
                                           selected ? QFont::Bold : QFont::Normal);
            const QSizeF s = measureText(label, ts);
            // Bold text is wider, so the chip is measured anew in the style it will be painted in:
            // 61.3 becomes 62, and 20 for padding makes 82.
            chip->setPreferredSize(QSize(static_cast<int>(std::ceil(s.width())) + 20, 28));
            chip->setPaint([selected, label, ts](QPainter& p, const QRectF& r, bool h, bool) {
                drawPill(p, r, 14,
                         selected ? colors::amber
                                  : (h ? withOpacity(Qt::white, 0.14) : withOpacity(Qt::black, 0.35)),
                         selected ? colors::amber : withOpacity(Qt::white, 0.25), 1);
                Canvas(p).drawTextCentered(label, r.center(), ts);
            });
        }
    };
    QObject::connect(slider, &QSlider::valueChanged, dialog, [&controller, slider](int v) {
        // Snap to the divisions, then hand the whole number to the controller.
        const int snapped = snappedPace(v);
        // Setting the slider from inside its own signal would run this handler again, so the
        // signal is blocked for that one call. The inner scope lifts the block before the
        // controller is told.
        if (snapped != v) {
            const QSignalBlocker block(slider);
            slider->setValue(snapped);
        }
        // The tooltip that follows is placed by the pace's share of the range. Multiplying comes
        // before dividing because these are whole numbers: with 300 pixels and a range of 150 to
        // 1200, a pace of 600 gives 300 * 450 / 1050 = 128, while dividing first would give 0.
        controller.setSeedDropDelay(snapped);
        // The value label shows while dragging.
        if (slider->isSliderDown())
            QToolTip::showText(
                slider->mapToGlobal(
                    QPoint(slider->width() * (snapped - kPaceMinMs) / (kPaceMaxMs - kPaceMinMs), -28)),
                QStringLiteral("%1ms").arg(snapped), slider);
    });
    QObject::connect(&controller, &GameController::changed, dialog, rebuild);
    // The chips have no text, size or paint function until this first run, so it comes before
    // open.
    rebuild();
    dialog->setSpokenTitle(QStringLiteral("Choli Sowing Speed"), intro->text());
    dialog->open();
    return dialog;
}

} // namespace orvanti
