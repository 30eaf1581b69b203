#pragma once

#include <memory>

class QApplication;
class QWidget;

namespace orvanti {

// The application root: the dark look (palette from the amber seed, screen background,
// fonts with colour emoji and Tamil), the locale, the window title and the one screen.
// It holds nothing itself.
class OrvantiApp
{
  public:
    static constexpr const char* kTitle = "Orvanti - Digital Heritage Board Game";
    // The reverse-DNS id that names the launcher entry, the icon and the AppStream data of an
    // install; the build sets it once (ORVANTI_APP_ID in the top CMakeLists.txt).
    static constexpr const char* kDesktopId = ORVANTI_APP_ID;

    // Applies the application-wide look and locale. Call once after QApplication exists.
    static void applyLook(QApplication& app);
    // Creates the top-level window holding the game screen, sized for the screen it opens on.
    static std::unique_ptr<QWidget> createWindow();
    // Program start: look, landscape request, window, event loop. Returns the exit code.
    static int run(QApplication& app);
};

} // namespace orvanti
