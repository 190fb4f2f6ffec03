#pragma once
// The programming of the working store against an archive's, as counts per
// program file and, under Details, field by field: the preview before an
// archive open replaces the store's programming (Open / Cancel), and Tools >
// Compare with archive (Close).
//
// Widgets carry object names for tests: "summary" (what the window shows),
// "reason" (why the comparison failed), "counts" (one line per file: title,
// records changed, fields changed), "details" (shows or hides "changes",
// the field lines), "open" and "cancel" (preview), "close" (comparison);
// the dialog is "compareDialog".

#include <QDialog>
#include <QString>

#include "History.h"

class CChangeList;
class QPushButton;
class QTreeWidget;

class CCompareDlg : public QDialog {
public:
    enum Mode { ModePreview, ModeCompare };

    CCompareDlg(Mode mode, int storeNo, const QString& archivePath, const qv700::st::ArchiveComparison& comparison,
                QWidget* parent = nullptr);

    // Details: the field lines shown or hidden.
    void ShowChanges(bool shown);

private:
    QPushButton* m_pDetails = nullptr;
    CChangeList* m_pChanges = nullptr;
    bool m_bHasChanges = false;
};

// The preview before an archive open replaces store `storeNo`'s
// programming: the comparison (behind the progress window), then the
// window. True when the user chose Open; false for Cancel, and nothing was
// changed.
bool PreviewArchiveOpen(QWidget* parent, int storeNo, const QString& archivePath);

// Tools > Compare with archive: the comparison, then the window.
void ShowArchiveComparison(QWidget* parent, int storeNo, const QString& archivePath);
