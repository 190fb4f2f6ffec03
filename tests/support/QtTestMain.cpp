// main of the tests that need a Qt application: widget tests run on the
// offscreen platform, so they need no display.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("QV700 test");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
