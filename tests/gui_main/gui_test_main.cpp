// Areas whose tests draw the game's pictures or drive its widgets: a real QApplication (offscreen
// unless told otherwise) and painted text in the game's fonts, as the game sets them.
#include "ui/theme/game_fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvanti::useGameFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
