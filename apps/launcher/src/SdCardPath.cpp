/*
 * Turns the mount table into the list of cards on offer, answers which card or volume a path lies
 * on, and builds the archive's path on a card. The table is read afresh on each query, from the
 * installed provider or else from the system, and then filtered, so no result is kept between
 * calls. The provider is the one piece of shared state. The archive path is put together from the
 * card's root and two definition keys, and an empty string stands for every failure on that way.
 */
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

SdMountProvider& Provider()
{
    // Built on the first call and handed out by reference, so that SetSdMountProvider can assign
    // to the same object GetSdMounts calls.
    static SdMountProvider provider;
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
    // The entry under /sys/class/block is a link; resolving it gives the place in the device tree,
    // where a partition's folder lies inside its disk's. For /dev/sdb1 that is .../block/sdb/sdb1:
    // it holds a "partition" file, so the flag is read one level up, from .../block/sdb/removable.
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
    // The drive type is asked for by root folder with its trailing backslash, hence the native
    // separators: "E:/" becomes "E:\".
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

// File systems that are no card: images, the system's pseudo file systems.
bool IsImageOrPseudo(const SdMountEntry& mount)
{
    static const char* const kTypes[] = {"squashfs", "erofs",    "cramfs",      "iso9660",      "udf",     "overlay",
                                         "tmpfs",    "devtmpfs", "ramfs",       "proc",         "sysfs",   "devpts",
                                         "cgroup",   "cgroup2",  "autofs",      "debugfs",      "tracefs", "securityfs",
                                         "pstore",   "bpf",      "mqueue",      "hugetlbfs",    "nsfs",    "fusectl",
                                         "configfs", "efivarfs", "binfmt_misc", "fuse.snapfuse"};
    // Tested by device because the file system inside a loop image can be an ordinary one such as
    // vfat, which the list of types would let through.
    if (mount.device.startsWith("/dev/loop"))
        return true;
    for (const char* type : kTypes)
        if (mount.fileSystem == type)
            return true;
    return false;
}

// The system's own folders, whatever their medium says.
bool IsSystemRoot(const QString& root)
{
    return root == QLatin1String("/") || root == QLatin1String("/boot") || root.startsWith(QLatin1String("/boot/")) ||
           root == QLatin1String("/efi");
}

// Folders below which desktops and users mount cards and sticks.
bool IsUserMount(const QString& root)
{
    for (const char* folder : {"/media/", "/run/media/", "/mnt/", "/Volumes/"})
        if (root.startsWith(QLatin1String(folder)))
            return true;
    return root == QLatin1String("/mnt");
}

// `path` lies on the folder `root` (the root itself or below it).
bool LiesOn(const QString& path, const QString& root)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString base = QDir::cleanPath(QDir::fromNativeSeparators(root));
    if (clean == base)
        return true;
    // The closing slash keeps sibling folders apart: without it "/media/user/CARD2/a" would count
    // as lying on "/media/user/CARD". The root "/" already ends in one and must not get a second.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
#if defined(_WIN32)
    return clean.startsWith(base, Qt::CaseInsensitive);
#else
    return clean.startsWith(base);
#endif
}

// True when `part` (folders split by '/' or '\') climbs out with "..".
bool LeavesFolder(const char* part)
{
    // Only a whole component equal to ".." counts, so a name such as "a..b" passes.
    for (const QString& name : QString::fromUtf8(part).split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (name == QLatin1String(".."))
            return true;
    return false;
}

}  // namespace

std::vector<SdVolume> FilterSdVolumes(const std::vector<SdMountEntry>& mounts, bool forWriting)
{
    std::vector<SdVolume> volumes;
    for (const SdMountEntry& mount : mounts) {
        // These exclusions come before the removable test, so a system started from a removable
        // stick still does not offer its own "/".
        if (!mount.ready || mount.root.isEmpty() || IsSystemRoot(mount.root) || IsImageOrPseudo(mount))
            continue;
        if (!mount.removable && !IsUserMount(mount.root))
            continue;
        // Read-only entries drop out before the search for duplicates, so they cannot take the
        // place of a writable entry with the same root.
        if (forWriting && mount.readOnly)
            continue;
        const bool known = std::any_of(volumes.begin(), volumes.end(),
                                       [&mount](const SdVolume& volume) { return volume.root == mount.root; });
        if (!known)
            volumes.push_back({mount.root, mount.label, mount.readOnly});
    }
    std::sort(volumes.begin(), volumes.end(), [](const SdVolume& a, const SdVolume& b) { return a.root < b.root; });
    return volumes;
}

void SetSdMountProvider(SdMountProvider provider)
{
    Provider() = std::move(provider);
}

std::vector<SdMountEntry> GetSdMounts()
{
    return Provider() ? Provider()() : GetSystemSdMounts();
}

std::vector<SdMountEntry> GetSystemSdMounts()
{
    std::vector<SdMountEntry> mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        SdMountEntry mount;
        mount.root = QDir::toNativeSeparators(volume.rootPath());
        mount.label = volume.name();
        mount.device = volume.device();
        mount.fileSystem = volume.fileSystemType();
        mount.readOnly = volume.isReadOnly();
        mount.ready = volume.isValid() && volume.isReady();
        // The medium is looked up only for ready volumes; the others count as not removable.
        mount.removable = mount.ready && IsRemovable(volume);
        mounts.push_back(mount);
    }
    return mounts;
}

std::vector<SdVolume> GetSdVolumes(bool forWriting)
{
    return FilterSdVolumes(GetSdMounts(), forWriting);
}

QString SdVolumeText(const SdVolume& volume)
{
    if (volume.label.isEmpty())
        return volume.root;
    return volume.label + QStringLiteral(" (") + volume.root + QLatin1Char(')');
}

QString SdCardOfPath(const QString& path)
{
    // Asks for the cards for reading, so a write-protected card is recognised too.
    for (const SdVolume& volume : GetSdVolumes(false))
        if (LiesOn(path, volume.root))
            return volume.root;
    return {};
}

bool IsOnReadOnlyVolume(const QString& path)
{
    // The innermost mount that holds the path decides.
    const SdMountEntry* holder = nullptr;
    const std::vector<SdMountEntry> mounts = GetSdMounts();
    // Roots that hold the same path are nested, so the longest is the innermost:
    // "/media/user/CARD/x" lies on both "/" and "/media/user/CARD", and the second decides. A path
    // on no listed mount counts as writable.
    for (const SdMountEntry& mount : mounts)
        if (LiesOn(path, mount.root) && (!holder || mount.root.size() > holder->root.size()))
            holder = &mount;
    return holder && holder->readOnly;
}

bool FlushToCard(const QString& path)
{
    return AecrbsFlushToDisk(QFile::encodeName(path).constData()) == 1;
}

namespace {

QString ArchivePathOf(const QString& drive, const CQV700iniReg& ini)
{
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
    // The size is counted in UTF-8 bytes, and a root as long as the buffer is refused because the
    // terminating zero needs a place.
    if (root.empty() || root.size() >= QV700_PATH_BUF)
        return {};
    char path[QV700_PATH_BUF] = {};
    // Copies no terminating zero; the zero-filled buffer supplies it.
    root.copy(path, root.size());
    // The folder has to go on before the file name, as each call extends the same buffer. If
    // either fails, the result is empty rather than a partial path.
    if (!AecrbsAddPath(path, folder) || !AecrbsAddPath(path, file))
        return {};
    return QString::fromStdString(path);
}

}  // namespace

QString GetSdCardArchivePath(const QString& drive, const MODEL_EDB& model, int storeNo)
{
    return ArchivePathOf(drive, CQV700iniReg(model.ModelIndentName, storeNo, 0));
}

QString GetSdCardArchivePath(const QString& drive, const char* definitionsPath)
{
    return ArchivePathOf(drive, CQV700iniReg(definitionsPath, 0));
}
