#pragma once
// The logo list (CImgListDlg), the logo editor's window: the logos of the
// active store's register model with their sizes, a preview of the selected
// one, and Modify, which opens the picture dialog and converts its result into
// the logo's program file.

#include <QFrame>
#include <QStringList>

#include "GLogoMgr.h"
#include "ImgBitmap.h"
#include "MainDlg.h"

class QTableWidget;
class CImgEditDlg;

// The preview: the picture at full size, 8 pixels in from a sunken edge.
class CMainImgCtrl : public QFrame {
public:
    explicit CMainImgCtrl(QWidget* parent = nullptr);
    int LoadPicture(const QString& path) { return m_picture.Load(path); }
    void ClearPicture();
    bool HasPicture() const { return !m_picture.IsEmpty(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CImgBitmap m_picture;
};

class CImgListDlg : public CMainDlg {
public:
    explicit CImgListDlg(QWidget* parent = nullptr);
    ~CImgListDlg() override;

    // Reads the logo list and fills the window. 0 (after the message) when
    // the list cannot be read: the window is not to be shown.
    int Start();

    QTableWidget* List() const { return m_list; }
    CMainImgCtrl* Preview() const { return m_preview; }
    CGLogoMgr& Manager() { return m_manager; }
    const QString& CurrentPreviewPath() const { return m_currentPreview; }
    const QStringList& PreviewCache() const { return m_cache; }

    void ShowPreview(int row);
    void OnModify();
    void OnBack();

protected:
    bool event(QEvent* event) override;
    // Back, Escape and closing the window alike.
    void reject() override;
    // Runs the picture dialog; a seam for the tests.
    virtual int RunEditDialog(CImgEditDlg& dialog);

private:
    int SelectedRow() const;
    void OnSelectionChanged();
    void OnFirstPaint();

    CGLogoMgr m_manager;
    QTableWidget* m_list = nullptr;
    CMainImgCtrl* m_preview = nullptr;
    QStringList m_cache;  // one temporary preview bitmap per row, "" until made
    QString m_currentPreview;
    bool m_painted = false;
};
