/*
 * Keeps a time stamp, an archive path and a folder in per-user settings, and tells from file times
 * whether a store's programming was written after a stamp. KeepSavedWork and KeptSavedWork share
 * two settings, and their stamp is in the seconds that Now returns and ProgramFilesChangedSince
 * compares.
 */
#include "SavedWork.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "QV700txt/PgmFile.h"
#include "WorkState.h"
#include "rdl/BasePath.h"
#include "rdl/UserNo.h"

namespace qv700::st {

namespace {

constexpr const char* kSavedTimeSetting = "WORK_SAVED_TIME";
constexpr const char* kSavedArchiveSetting = "WORK_ARCHIVE";
constexpr const char* kArchiveFolderSetting = "LAST_CRP_FOLDER";

}  // namespace

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool ProgramFilesChangedSince(int storeNo, int64_t stamp)
{
    char mainte[QV700_PATH_BUF] = {};
    CQV700txtPgmFile pgm(storeNo);
    // Without a folder to look in, the store counts as unchanged.
    if (!pgm.GetMaintePath(mainte, 0))
        return false;
    const QDir folder(QString::fromStdString(mainte));
    // The name filter ignores case unless QDir::CaseSensitive is given, and hidden files are
    // listed only because QDir::Hidden asks for them.
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("FILE*P.TXT")}, QDir::Files | QDir::Hidden);
    // Strictly later: with stamp 1000, a file written at 1000.9 counts as 1000 and so as
    // unchanged, which keeps files written in the second of the stamp itself from showing as
    // changes.
    return std::any_of(files.begin(), files.end(),
                       [stamp](const QFileInfo& file) { return file.lastModified().toSecsSinceEpoch() > stamp; });
}

bool IsUnsavedWork(int userMode, int state, bool modified)
{
    return userMode != CUserNo::UserModeMulti && state == kStateLoaded && modified;
}

void KeepSavedWork(const SavedWork& work)
{
    AecrbsSetRegistryCurrentUserSystemString(0, kSavedTimeSetting, std::to_string(work.stamp).c_str());
    AecrbsSetRegistryCurrentUserSystemString(0, kSavedArchiveSetting, work.archivePath.c_str());
}

std::optional<SavedWork> KeptSavedWork()
{
    char stamp[64] = {};
    char archive[QV700_PATH_BUF] = {};
    // The stamp alone decides whether anything is kept; the archive path read after it may be
    // empty without voiding the result.
    if (!AecrbsGetRegistryCurrentUserSystemString(0, kSavedTimeSetting, stamp, sizeof stamp) || !stamp[0])
        return std::nullopt;
    AecrbsGetRegistryCurrentUserSystemString(0, kSavedArchiveSetting, archive, sizeof archive);
    return SavedWork{std::strtoll(stamp, nullptr, 10), archive};
}

void RememberArchiveFolder(const std::string& archivePath)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(QString::fromStdString(archivePath)).absolutePath());
    AecrbsSetRegistryCurrentUserSystemString(0, kArchiveFolderSetting, folder.toStdString().c_str());
}

std::string LastArchiveFolder()
{
    char folder[QV700_PATH_BUF] = {};
    if (!AecrbsGetRegistryCurrentUserSystemString(0, kArchiveFolderSetting, folder, sizeof folder))
        return {};
    return QFileInfo(QString::fromStdString(folder)).isDir() ? std::string(folder) : std::string();
}

}  // namespace qv700::st
