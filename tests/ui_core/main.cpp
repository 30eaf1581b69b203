#include <QApplication>

#include <gtest/gtest.h>

// The audio tests receive channel messages through the event loop of a real application.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
