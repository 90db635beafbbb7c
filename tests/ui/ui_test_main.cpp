#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

// Widget tests need one QApplication for the whole run. They run offscreen,
// also when ctest lists them, which happens without the test environment.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
