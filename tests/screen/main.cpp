/*
 * Starts GoogleTest and one QApplication with the game's look, then runs the tests.
 */
#include "app/orvanti_app.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    orvanti::OrvantiApp::applyLook(app);
    return RUN_ALL_TESTS();
}
