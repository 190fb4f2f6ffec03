#pragma once
// Where the launcher finds an SD card and the archive on it.
//
// The system has no drive letters: the SD card dialogs offer the mounted
// cards, each shown by its label and root folder and remembered in
// "SDCARD_DRV" by its root folder.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "QV700brc/Records.h"

// One mounted volume as the system reports it.
struct SdMountEntry {
    QString root;           // root folder: "/media/user/CARD", "E:\\"
    QString label;          // volume label, "" when it has none
    QByteArray device;      // "/dev/mmcblk0p1", "/dev/loop3", ...
    QByteArray fileSystem;  // "vfat", "squashfs", ...
    bool readOnly = false;
    bool removable = false;  // a removable medium (the drive type on Windows)
    bool ready = true;       // valid, mounted and ready
};

// A volume offered in the SD card dialogs.
struct SdVolume {
    QString root;
    QString label;
    bool readOnly = false;
};

// The volumes of `mounts` worth offering as a card: removable media and
// volumes the user mounted (below /media, /run/media, /mnt or /Volumes); never
// the system's own (/ and /boot), image mounts (loop devices, squashfs and
// other images), pseudo file systems or volumes that are not ready. For
// writing, only writable ones. Sorted by root folder, each root once.
std::vector<SdVolume> FilterSdVolumes(const std::vector<SdMountEntry>& mounts, bool forWriting);

// The mount table comes from a provider that tests replace.
using SdMountProvider = std::function<std::vector<SdMountEntry>()>;
// Replaces the provider; an empty one restores the system's.
void SetSdMountProvider(SdMountProvider provider);
// The mount table of the current provider.
std::vector<SdMountEntry> GetSdMounts();
// The system's mount table.
std::vector<SdMountEntry> GetSystemSdMounts();
// The cards to offer: FilterSdVolumes over the current mount table.
std::vector<SdVolume> GetSdVolumes(bool forWriting);
// How a card is shown: its label and root folder ("CARD (/media/user/CARD)"),
// the root alone without a label.
QString SdVolumeText(const SdVolume& volume);

// The card that holds `path`: the root of the offered (readable) card it
// lies on, "" when it is on none.
QString SdCardOfPath(const QString& path);
// True when `path` lies on a volume of the mount table that is mounted
// read-only (a card with its lock switch set).
bool IsOnReadOnlyVolume(const QString& path);
// Pushes a file just written on a card out to the card: the file, its
// folder entry and the whole volume, so the card may be taken out. False when
// the system reports a failure.
bool FlushToCard(const QString& path);

// The archive on the card in `drive` for a register model and a store:
// drive root, folder "FOLDER_AUTOPGM" and file name "AUTOPGM_0092P" of
// section "SDCARD" of the store's copy of the model's definitions (a backslash
// in the folder separates folders). Empty when either key is empty or the
// path would not fit a path buffer.
QString GetSdCardArchivePath(const QString& drive, const MODEL_EDB& model, int storeNo);
// The same from the definitions file at `definitionsPath`.
QString GetSdCardArchivePath(const QString& drive, const char* definitionsPath);
