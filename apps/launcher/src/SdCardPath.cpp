#include "SdCardPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <string>

#include "rdl/BasePath.h"
#include "rdl/IniReg.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

SdVolumeProvider& Provider()
{
    static SdVolumeProvider provider;
    return provider;
}

#if defined(__linux__)
// The kernel's removable flag of a block device; a partition takes its disk's.
// Card readers on the MMC bus report 0, yet they hold SD cards.
bool IsRemovableDevice(const QByteArray& device)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QFileInfo(QFile::decodeName(device)).fileName();
    if (name.startsWith(QLatin1String("mmcblk")))
        return true;
    QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sys.isEmpty())
        return false;
    if (QFileInfo::exists(sys + QStringLiteral("/partition")))
        sys = QFileInfo(sys).path();
    QFile flag(sys + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    return flag.read(1) == "1";
}
#endif

bool IsRemovable(const QStorageInfo& volume)
{
#if defined(_WIN32)
    const QString root = QDir::toNativeSeparators(volume.rootPath());
    return GetDriveTypeW(reinterpret_cast<LPCWSTR>(root.utf16())) == DRIVE_REMOVABLE;
#else
    const QString root = volume.rootPath();
    // Desktops mount cards and sticks below these folders.
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")))
        return true;
#if defined(__linux__)
    return IsRemovableDevice(volume.device());
#else
    return false;
#endif
#endif
}

// True when `part` (folders split by '/' or '\') climbs out with "..".
bool LeavesFolder(const char* part)
{
    for (const QString& name : QString::fromUtf8(part).split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (name == QLatin1String(".."))
            return true;
    return false;
}

}  // namespace

void SetSdVolumeProvider(SdVolumeProvider provider)
{
    Provider() = std::move(provider);
}

QStringList GetSdVolumes()
{
    return Provider() ? Provider()() : GetMountedSdVolumes();
}

QStringList GetMountedSdVolumes()
{
    QStringList removable;
    QStringList fixed;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        QStringList& group = IsRemovable(volume) ? removable : fixed;
        if (!group.contains(root))
            group.append(root);
    }
    removable.sort();
    fixed.sort();
    return removable + fixed;
}

QString GetSdCardArchivePath(const QString& drive, const MODEL_EDB& model, int storeNo)
{
    const CQV700iniReg ini(model.ModelIndentName, storeNo, 0);
    char folder[QV700_PATH_BUF] = {};
    char file[QV700_PATH_BUF] = {};
    ini.GetKeyValueString("SDCARD", "FOLDER_AUTOPGM", "", folder, sizeof folder);
    ini.GetKeyValueString("SDCARD", "AUTOPGM_0092P", "", file, sizeof file);
    if (!*folder || !*file)
        return {};
    // The definitions are a file in the data folder: whatever they say, the
    // archive stays on the card.
    if (LeavesFolder(folder) || LeavesFolder(file))
        return {};
    const std::string root = drive.toStdString();
    if (root.empty() || root.size() >= QV700_PATH_BUF)
        return {};
    char path[QV700_PATH_BUF] = {};
    root.copy(path, root.size());
    if (!AecrbsAddPath(path, folder) || !AecrbsAddPath(path, file))
        return {};
    return QString::fromStdString(path);
}
