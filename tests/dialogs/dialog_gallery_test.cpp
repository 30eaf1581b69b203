// Writes PNGs of every dialog, scrolled to its top and bottom, on a wide and a low window, to
// <build>/tests/dialogs_gallery for review by eye. Checks only that the pictures were written.
#include "dialog_test_support.h"

#include "ui/widgets/dance_studio_dialog.h"
#include "ui/widgets/settings_dialog.h"
#include "ui/widgets/tutorial_dialog.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

namespace orvanti {
namespace {

using namespace orvanti::testing;

class DialogGallery : public DialogTest
{
  protected:
    QString dir()
    {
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
            QPointer<ModalOverlay> overlay = openDialog();
            pump();
            ASSERT_FALSE(overlay.isNull());
            QScrollBar* bar = overlay->scrollArea()->verticalScrollBar();
            for (const auto& [where, value] : {std::pair{"top", 0}, std::pair{"middle", bar->maximum() / 2},
                                               std::pair{"bottom", bar->maximum()}}) {
                bar->setValue(value);
                pump();
                const QString file = QStringLiteral("%1/%2_%3x%4_%5.png")
                                         .arg(dir(), name)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(where);
                EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
            }
            overlay->dismiss();
            pump();
        }
    }
};

TEST_F(DialogGallery, Settings)
{
    shoot("settings", [this] { return SettingsDialog::show(window.get(), *controller); });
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
        const QString name = "dance_studio_" + toString(v).section('.', 1);
        shoot(name, [this] { return DanceStudioDialog::show(window.get(), *controller); });
    }
}

} // namespace
} // namespace orvanti
