// Writes PNGs of every dialog, scrolled to its top, middle and bottom, on a wide and a low window,
// to <build>/tests/dialogs_gallery for review by eye. Each picture is also checked: the card lies
// inside the window, its content shows the card's own colour (no box of another colour behind
// it), and scrolling reaches the first and the last element of the list.
#include "dialog_test_support.h"

#include "ui/widgets/dance_studio_dialog/dance_studio_dialog.h"
#include "ui/widgets/settings_dialog/settings_dialog.h"
#include "ui/widgets/tutorial_dialog/tutorial_dialog.h"

#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <functional>

namespace orvanti {

using namespace kit;
namespace {

using namespace orvanti::testing;

// Each test hands shoot() a picture name and a callback that opens its dialog. shoot() runs the
// callback once for each window size, so the callback must show a new overlay on every call. All
// shots in a test share the fixture's window and controller, so settings made between two calls
// carry over into the later pictures. Events are pumped after each resize, opening, scroll step
// and dismissal, because layout and deferred deletion settle only in the event loop.
class DialogGallery : public DialogTest
{
  protected:
    QString dir()
    {
        // Needs the running QApplication for its path. mkpath() also succeeds when the directory
        // is already there, so calling this for every picture is fine.
        const QString path = QCoreApplication::applicationDirPath() + "/dialogs_gallery";
        QDir().mkpath(path);
        return path;
    }

    void shoot(const QString& name, const std::function<ModalOverlay*()>& openDialog)
    {
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, QColor(0x1E, 0x13, 0x0B));
        window->setPalette(pal);
        window->setAutoFillBackground(true);
        for (QSize size : {QSize(1280, 720), QSize(900, 480)}) {
            window->resize(size);
            pump();
            // The QPointer turns null if the overlay is deleted during the pump. The assertion
            // then leaves shoot() before anything is read through it, but the calling test carries
            // on.
            QPointer<ModalOverlay> overlay = openDialog();
            pump();
            ASSERT_FALSE(overlay.isNull());
            QScrollArea* area = overlay->scrollArea();
            QScrollBar* bar = area->verticalScrollBar();
            QWidget* card = overlay->card();
            // geometry() is relative to the card's parent, so this comparison relies on that
            // parent starting at the window's origin.
            EXPECT_TRUE(window->rect().contains(card->geometry())) << "the card leaves the window";
            QWidget* list = area->widget();
            const QRect viewport(area->viewport()->mapTo(window.get(), QPoint()), area->viewport()->size());
            // Evaluated anew on each call, because the list moves under the viewport with every
            // scroll step.
            auto listTop = [&] { return list->mapTo(window.get(), QPoint()).y(); };
            // A maximum of 301 gives the positions 0, 150 and 301. If the list does not scroll,
            // all three are 0 and both end checks below run each time.
            for (const auto& [where, value] : {std::pair{"top", 0}, std::pair{"middle", bar->maximum() / 2},
                                               std::pair{"bottom", bar->maximum()}}) {
                SCOPED_TRACE(QStringLiteral("%1 %2x%3 %4")
                                 .arg(name)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(where)
                                 .toStdString());
                bar->setValue(value);
                pump();
                const QString file = QStringLiteral("%1/%2_%3x%4_%5.png")
                                         .arg(dir(), name)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(where);
                const QImage image = window->grab().toImage();
                EXPECT_TRUE(image.save(file)) << file.toStdString();
                // Between the list and the card's edge lies the card's padding; the list's own
                // background (its right margin, beside the scroll bar's track) matches it.
                const QPoint inList =
                    viewport.topLeft() + QPoint(viewport.width() - 1, viewport.height() / 2);
                // Six pixels inside the card's right edge, in the same row as the list sample, so
                // shading from top to bottom does not count as a difference.
                const QPoint inPadding(card->mapTo(window.get(), QPoint(card->width() - 6, 0)).x(),
                                       inList.y());
                const QColor behind = image.pixelColor(inList);
                const QColor padding = image.pixelColor(inPadding);
                // The three channel differences are added up: 2 + 2 + 2 still passes, while 7 in a
                // single channel fails.
                EXPECT_LE(std::abs(behind.red() - padding.red()) +
                              std::abs(behind.green() - padding.green()) +
                              std::abs(behind.blue() - padding.blue()),
                          6)
                    << "a box of another colour behind the list";
                if (value == 0) {
                    EXPECT_GE(listTop(), viewport.top()) << "the list's start is hidden at the top";
                }
                // QRect::bottom() is the last row inside, hence the + 1. A viewport with top 100
                // and height 400 has bottom 499, and the list may end at 500.
                if (value == bar->maximum()) {
                    EXPECT_LE(listTop() + list->height(), viewport.bottom() + 1)
                        << "the list's end is out of reach";
                }
            }
            overlay->dismiss();
            pump();
        }
    }
};

TEST_F(DialogGallery, Settings)
{
    shoot("settings", [this] { return SettingsDialog::show(window.get(), *controller); });
    // The last three values are the drop delay in ms, the figure scale and the dance speed. They
    // stay set for the muted pictures too.
    controller->setCelebrationSettings(false, true, 3, AvatarCharacter::puppy, 400, 0.75, 0.5);
    controller->setTheme(ThemeVariant::traditional, TokenStyle::tamarind);
    controller->setGameMode(GameMode::passAndPlay);
    shoot("settings_celebrations", [this] { return SettingsDialog::show(window.get(), *controller); });
    AudioService::instance().setMuted(true);
    shoot("settings_muted", [this] { return SettingsDialog::show(window.get(), *controller); });
}

TEST_F(DialogGallery, Tutorial)
{
    shoot("tutorial", [this] { return TutorialDialog::show(window.get()); });
}

TEST_F(DialogGallery, DanceStudio)
{
    for (ThemeVariant v : kThemeVariants) {
        controller->setTheme(v, TokenStyle::choli);
        // Keeps what follows the first dot of the theme's name. The names must differ between
        // themes, or one theme's pictures would overwrite another's.
        const QString name = "dance_studio_" + toString(v).section('.', 1);
        shoot(name, [this] { return DanceStudioDialog::show(window.get(), *controller); });
    }
}

} // namespace
} // namespace orvanti
