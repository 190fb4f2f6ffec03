#pragma once
// Where the launcher finds an SD card and the archive on it.
//
// The system has no drive letters: the SD card dialogs offer the mounted
// volumes, each shown (and remembered in "SDCARD_DRV") by its root folder.
// The list comes from a provider that tests replace.

#include <QString>
#include <QStringList>
#include <functional>

#include "QV700brc/Records.h"

// Root folders of the volumes to offer, in the order shown.
using SdVolumeProvider = std::function<QStringList()>;

// Replaces the provider of the volume list; an empty one restores the
// system's.
void SetSdVolumeProvider(SdVolumeProvider provider);
// The volume list of the current provider.
QStringList GetSdVolumes();
// The system's volumes: mounted, ready and valid, removable ones first, each
// group in root folder order.
QStringList GetMountedSdVolumes();

// The archive on the card in `drive` for a register model and a store:
// drive root, folder "FOLDER_AUTOPGM" and file name "AUTOPGM_0092P" of
// section "SDCARD" of the store's copy of the model's definitions (a backslash
// in the folder separates folders). Empty when either key is empty or the
// path would not fit a path buffer.
QString GetSdCardArchivePath(const QString& drive, const MODEL_EDB& model, int storeNo);
