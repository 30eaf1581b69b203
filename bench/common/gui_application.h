// The one application the paint benchmarks need for text and widgets, made by the first benchmark
// that asks: offscreen unless QT_QPA_PLATFORM names another platform (xcb under Xvfb shows the
// real window), with the game's fonts, as the game sets them. It lives until the process
// ends: destroyed among the static objects, after Qt's own globals, it crashed on exit.
#pragma once

#include "ui/theme/game_fonts.h"

#include <QApplication>

namespace orvanti::bench {

inline QApplication& guiApplication()
{
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        auto* created = new QApplication(argc, argv);
        useGameFonts();
        return created;
    }();
    return *app;
}

} // namespace orvanti::bench
