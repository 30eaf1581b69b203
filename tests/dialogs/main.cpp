#include <QApplication>

#include <gtest/gtest.h>

// Dialog tests drive real widgets and read the audio channel through the event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
