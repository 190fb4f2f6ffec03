#pragma once
// Pictures of windows for a look by eye. They go into QV700_SCREENSHOT_DIR
// when it is set (the test CMake functions point it at the build tree's
// screenshots folder), else into the test's temporary data root (the system's temporary folder
// outside one): never into
// the working folder or the source tree.

#include <QDir>
#include <QString>

namespace qv700test {

// The path for the picture `name`; its folder exists.
inline QString ScreenshotPath(const char* name)
{
    QString dir = qEnvironmentVariable("QV700_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        const QString root = qEnvironmentVariable("QV700_DATA_DIR");
        dir = QDir(root.isEmpty() ? QDir::tempPath() : root).filePath("screenshots");
    }
    QDir().mkpath(dir);
    return QDir(dir).filePath(QString::fromUtf8(name));
}

}  // namespace qv700test
