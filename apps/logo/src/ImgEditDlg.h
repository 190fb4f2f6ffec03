#pragma once
// The picture dialog (CImgEditDlg) over its drawing surface (CEditImgCtrl):
// the logo's area at one screen pixel per dot with a margin around it, a
// picture opened into it, scaled and moved with the mouse, and made into dots
// with a threshold and a dithering (ImgDots.h); the logo area shows the dots
// as they will print, the rest of the picture faintly around it. OK hands
// back a 1-bit bitmap of exactly the logo's size. The dialog never writes a
// program file; the list window converts the result.

#include <QFrame>
#include <string>

#include "ImgBitmap.h"
#include "ImgDots.h"
#include "ImgPlacement.h"
#include "MainDlg.h"

class CGLogoMgr;
class QComboBox;
class QHBoxLayout;
class QSlider;
class QSpinBox;

class CEditImgCtrl : public QFrame {
public:
    explicit CEditImgCtrl(QWidget* parent = nullptr);

    void SetLogoManager(CGLogoMgr* manager) { m_manager = manager; }
    // The logo frame of entry `index` of the manager's list.
    void SelectLogo(int index);
    int LogoWidth() const { return m_width; }
    int LogoHeight() const { return m_height; }

    // 1 when the picture file was loaded (placed at the logo's top left);
    // 0 leaves no picture, and *key (when given) says why.
    int LoadPicture(const QString& path, std::string* key = nullptr);
    // Takes over a picture loaded elsewhere.
    void SetPicture(const CImgBitmap& picture);
    void ClearPicture();
    bool HasPicture() const { return !m_picture.IsEmpty(); }
    // Writes the logo-sized result, its dots as a 1-bit BMP; 0 without a
    // picture or when it cannot be written.
    int SavePicture(const QString& path) const;

    // How the picture becomes dots.
    void SetDotRule(const CImgDotRule& rule);
    const CImgDotRule& DotRule() const { return m_rule; }
    // The logo's dots as they will print (all white without a picture).
    CMonoPicture Dots() const;

    int Scale() const { return m_place.Scale(); }
    void SetScale(int scale);
    CImgPlacement& Placement() { return m_place; }
    // The scaled picture on the surface (widget coordinates).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint Origin() const { return contentsRect().topLeft(); }

    CGLogoMgr* m_manager = nullptr;
    int m_index = -1;
    int m_width = 0;
    int m_height = 0;
    CImgPlacement m_place;
    CImgBitmap m_picture;
    CImgDotRule m_rule;
    bool m_dragging = false;
    QPoint m_last;
};

class CImgEditDlg : public CMainDlg {
public:
    explicit CImgEditDlg(QWidget* parent = nullptr);
    ~CImgEditDlg() override;

    void SetLogoManager(CGLogoMgr* manager) { m_control->SetLogoManager(manager); }
    // Opens a copy of `path` as the picture. A file that cannot be copied or
    // read gives its message and leaves the current picture as it was. 1 on
    // success.
    int LoadPictureFile(const QString& path);
    void SelectLogo(int index);
    // The logo-sized result written to a new temporary file; "" without a
    // picture, or (with a message) when it cannot be written.
    QString GetResultImage();

    CEditImgCtrl* Control() const { return m_control; }
    QSlider* ThresholdSlider() const { return m_thresholdSlider; }
    QSpinBox* Threshold() const { return m_threshold; }
    QComboBox* Dither() const { return m_dither; }
    void OnFileOpen();
    void OnZoomIn();
    void OnZoomOut();
    void OnOK();
    void OnCancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHBoxLayout* MakeDotControls();
    // The threshold and dithering chosen, to the surface.
    void OnDotRuleChanged();
    void UpdateZoomButtons();
    void DropFiles();

    CEditImgCtrl* m_control = nullptr;
    QSlider* m_thresholdSlider = nullptr;
    QSpinBox* m_threshold = nullptr;
    QComboBox* m_dither = nullptr;
    QString m_workingCopy;
    QString m_result;
    bool m_started = false;
};
