#include <QApplication>

#include <gtest/gtest.h>

// Widget tests of the characters need a QApplication; everything else is plain GoogleTest.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
