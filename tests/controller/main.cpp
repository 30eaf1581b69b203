#include <QCoreApplication>

#include <gtest/gtest.h>

// Coroutine resumption and the audio channel's delivery need a Qt application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
