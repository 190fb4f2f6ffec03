// main of the tests that need a Qt application: widget tests run on the
// offscreen platform, so they need no display. Settings the programs and Qt
// keep per user (window places, the file dialog's last folder) go into a
// configuration folder of this run, removed at its end, never the user's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QSettings>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string config = (std::filesystem::temp_directory_path() / "qv700-test-config-XXXXXX").string();
    if (!mkdtemp(config.data()))
        return 1;
    qputenv("XDG_CONFIG_HOME", config.c_str());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(config));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(config));
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName("QV700 test");
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
    return result;
}
