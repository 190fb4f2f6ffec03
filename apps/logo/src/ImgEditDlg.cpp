#include "ImgEditDlg.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "GLogoMgr.h"
#include "PictureSource.h"
#include "basekit/widgets/ColorButton.h"

namespace {

// The workspace around the logo area.
const QColor kWorkspace(171, 171, 171);
// How strongly the picture shows where it lies outside the logo area.
constexpr qreal kOutsideOpacity = 0.35;

// The dithering choices, in the order of the list.
const struct {
    ImgDither dither;
    const char* key;
} kDitherChoices[] = {
    {ImgDither::None, "CRDS_IM_DITHER_NONE"},
    {ImgDither::Ordered, "CRDS_IM_DITHER_ORDERED"},
    {ImgDither::Diffusion, "CRDS_IM_DITHER_DIFFUSION"},
};

}  // namespace

CEditImgCtrl::CEditImgCtrl(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    setMouseTracking(true);  // the cursor follows the picture
    setObjectName("surface");
}

void CEditImgCtrl::SelectLogo(int index)
{
    if (!m_manager || index < 0 || index >= m_manager->GetCount())
        return;
    const CGLogoInfo& logo = m_manager->GetAt(index);
    m_index = index;
    m_width = logo.m_nWidth;
    m_height = logo.m_nHeight;
    const int frame = 2 * frameWidth();
    // As wide as the dialog; at least the logo with its margins.
    setMinimumWidth(m_width + 2 * IMG_MARGIN + 1 + frame);
    setFixedHeight(m_height + 2 * IMG_MARGIN + 1 + frame);
    update();
}

int CEditImgCtrl::LoadPicture(const QString& path, std::string* key)
{
    CImgBitmap picture;
    if (!picture.Load(path, key)) {
        ClearPicture();
        return 0;
    }
    SetPicture(picture);
    return 1;
}

void CEditImgCtrl::SetPicture(const CImgBitmap& picture)
{
    m_picture = picture;
    // The assignment above also copies the guide flag, so the guide is switched on after it.
    m_picture.SetGuide(true);
    m_place.Reset(m_picture.Width(), m_picture.Height());
    update();
}

void CEditImgCtrl::ClearPicture()
{
    m_picture.Clear();
    // The mouse button may still be down, and there is nothing left to drag.
    m_dragging = false;
    update();
}

int CEditImgCtrl::SavePicture(const QString& path) const
{
    if (m_picture.IsEmpty())
        return 0;  // nothing to hand back; never an empty file taken for a picture
    return ImgWriteBmp(Dots(), QFile::encodeName(path).toStdString());
}

void CEditImgCtrl::SetDotRule(const CImgDotRule& rule)
{
    m_rule = rule;
    update();
}

CMonoPicture CEditImgCtrl::Dots() const
{
    return ImgLogoDots(m_picture.Grey(), m_place, m_width, m_height, m_rule);
}

void CEditImgCtrl::SetScale(int scale)
{
    m_place.SetScale(scale);
    update();
}

QRect CEditImgCtrl::PictureRect() const
{
    const ImgRect r = m_place.OnSurface();
    // Shifted by the frame's edge, so painting and mouse hits share the same widget coordinates.
    return QRect(r.left, r.top, r.width, r.height).translated(Origin());
}

void CEditImgCtrl::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);  // the sunken edge
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.fillRect(contentsRect(), kWorkspace);
    const QRect logo(Origin() + QPoint(IMG_MARGIN, IMG_MARGIN), QSize(m_width, m_height));
    painter.fillRect(logo, Qt::white);
    if (!m_picture.IsEmpty()) {
        // The picture faintly where it lies, then over the logo area its dots
        // as they will print, one screen pixel a dot.
        painter.setOpacity(kOutsideOpacity);
        m_picture.DrawPicture(painter, PictureRect());
        painter.setOpacity(1.0);
        if (m_width > 0 && m_height > 0)
            painter.drawImage(logo.topLeft(), MonoImage(Dots()));
        m_picture.DrawGuide(painter, PictureRect());
    }
    // The logo's outline just outside its dots.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(logo.adjusted(-1, -1, 0, 0));
}

void CEditImgCtrl::mousePressEvent(QMouseEvent* event)
{
    // A drag starts on the picture itself; a press on the empty workspace moves nothing.
    if (event->button() == Qt::LeftButton && HasPicture() && PictureRect().contains(event->position().toPoint())) {
        m_dragging = true;
        m_last = event->position().toPoint();
    }
    QFrame::mousePressEvent(event);
}

void CEditImgCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_dragging) {
        // Dots on the logo, whatever the scale.
        m_place.MoveBy(at.x() - m_last.x(), at.y() - m_last.y());
        // Each step is measured from the previous one: going from x = 50 to 53 and then 55 moves
        // the picture by 3 and then by 2.
        m_last = at;
        update();
    }
    setCursor(m_dragging || (HasPicture() && PictureRect().contains(at)) ? Qt::SizeAllCursor : Qt::ArrowCursor);
    QFrame::mouseMoveEvent(event);
}

void CEditImgCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

CImgEditDlg::CImgEditDlg(QWidget* parent) : CMainDlg(parent)
{
    setObjectName("CImgEditDlg");
    setWindowTitle(QStringLiteral("CRDD_IM_IMGEDIT"));
    auto* layout = new QVBoxLayout(this);
    // The surface and the controls under it keep the button row's margins,
    // so that all three line up.
    layout->setContentsMargins(CColorButton::kRowMargin, CColorButton::kRowMargin, CColorButton::kRowMargin,
                               CColorButton::kRowMargin);
    layout->setSpacing(10);
    m_control = new CEditImgCtrl(this);
    layout->addWidget(m_control);
    layout->addLayout(MakeDotControls());
    AddButton(GPBTN_HELP, "CRDM_IM_HELP", "help");
    AddButton(GPBTN_FILEOPEN, "CRDC_IM_FILEOPEN", "fileOpen");
    AddButton(GPBTN_ZOOMIN, "CRDC_IM_ZOOMIN", "zoomIn");
    AddButton(GPBTN_ZOOMOUT, "CRDC_IM_ZOOMOUT", "zoomOut");
    AddButton(GPBTN_OK, "CRDOK", "ok");
    AddButton(GPBTN_CANCEL, "CRDCANCEL", "cancel");
    connect(Button(GPBTN_FILEOPEN), &QPushButton::clicked, this, [this] { OnFileOpen(); });
    connect(Button(GPBTN_ZOOMIN), &QPushButton::clicked, this, [this] { OnZoomIn(); });
    connect(Button(GPBTN_ZOOMOUT), &QPushButton::clicked, this, [this] { OnZoomOut(); });
    connect(Button(GPBTN_OK), &QPushButton::clicked, this, [this] { OnOK(); });
    SetEnterButton(Button(GPBTN_OK));  // Enter: OK, once a picture is there
    connect(Button(GPBTN_CANCEL), &QPushButton::clicked, this, [this] { OnCancel(); });
    Button(GPBTN_OK)->setEnabled(false);
    UpdateZoomButtons();
}

QHBoxLayout* CImgEditDlg::MakeDotControls()
{
    // Threshold: a slider to try, a box to type; Dithering: a list. Labels
    // hold their texts whole, the slider takes the room left. A layout of the
    // dialog's own, so that it is laid out again with the dialog once the
    // texts are translated.
    QWidget* row = this;
    auto* line = new QHBoxLayout;
    auto* thresholdLabel = new QLabel(QStringLiteral("CRDC_IM_THRESHOLD"), row);
    m_thresholdSlider = new QSlider(Qt::Horizontal, row);
    m_thresholdSlider->setObjectName("thresholdSlider");
    m_threshold = new QSpinBox(row);
    m_threshold->setObjectName("threshold");
    m_thresholdSlider->setRange(IMG_THRESHOLD_MIN, IMG_THRESHOLD_MAX);
    m_thresholdSlider->setPageStep(16);
    m_threshold->setRange(IMG_THRESHOLD_MIN, IMG_THRESHOLD_MAX);
    // A typed number counts with Enter (the dialog stays open) or when the
    // box is left, not at every key.
    m_threshold->setKeyboardTracking(false);
    m_thresholdSlider->setValue(IMG_THRESHOLD_DEFAULT);
    m_threshold->setValue(IMG_THRESHOLD_DEFAULT);
    thresholdLabel->setBuddy(m_threshold);
    auto* ditherLabel = new QLabel(QStringLiteral("CRDC_IM_DITHER"), row);
    m_dither = new QComboBox(row);
    m_dither->setObjectName("dither");
    for (const auto& choice : kDitherChoices)
        m_dither->addItem(QString::fromLatin1(choice.key), static_cast<int>(choice.dither));
    m_dither->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ditherLabel->setBuddy(m_dither);
    // Only the slider takes the room the row has beyond its controls.
    for (QWidget* fixed : std::initializer_list<QWidget*>{thresholdLabel, m_threshold, ditherLabel, m_dither})
        fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_thresholdSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->addWidget(thresholdLabel);
    line->addWidget(m_thresholdSlider, 1);
    line->addWidget(m_threshold);
    line->addSpacing(24);
    line->addWidget(ditherLabel);
    line->addWidget(m_dither);
    connect(m_thresholdSlider, &QSlider::valueChanged, m_threshold, &QSpinBox::setValue);
    connect(m_threshold, &QSpinBox::valueChanged, m_thresholdSlider, &QSlider::setValue);
    connect(m_threshold, &QSpinBox::valueChanged, this, [this] { OnDotRuleChanged(); });
    connect(m_dither, &QComboBox::currentIndexChanged, this, [this] { OnDotRuleChanged(); });
    return line;
}

void CImgEditDlg::OnDotRuleChanged()
{
    CImgDotRule rule;
    rule.threshold = m_threshold->value();
    rule.dither = static_cast<ImgDither>(m_dither->currentData().toInt());
    m_control->SetDotRule(rule);
}

CImgEditDlg::~CImgEditDlg()
{
    // The surface still exists here: Qt deletes child widgets after this destructor body has run.
    DropFiles();
}

void CImgEditDlg::DropFiles()
{
    m_control->ClearPicture();
    // Removing also empties the path, so the destructor's call after a Cancel finds nothing more
    // to delete.
    RemoveLogoTempFile(&m_workingCopy);
    RemoveLogoTempFile(&m_result);
}

int CImgEditDlg::LoadPictureFile(const QString& path)
{
    // The new picture is copied and read before the current one goes, so a
    // file that cannot be read leaves the picture on screen as it was.
    QString copy = MakeLogoTempFile(QLatin1Char('.') + QFileInfo(path).suffix());
    if (copy.isEmpty() || !QFile::remove(copy) || !QFile::copy(path, copy)) {
        RemoveLogoTempFile(&copy);
        Message("CRDS_ERR_CREATEIMGFILE", ECR_ICON_STOP);
        return 0;
    }
    CImgBitmap picture;
    std::string why;
    if (!picture.Load(copy, &why)) {
        RemoveLogoTempFile(&copy);
        // Why the picture cannot be taken, as its reader says.
        Message(why.empty() ? "CRDS_ERR_READIMGFILE" : why.c_str(), ECR_ICON_STOP);
        return 0;
    }
    RemoveLogoTempFile(&m_workingCopy);
    m_workingCopy = copy;
    m_control->SetScale(IMG_SCALE_DEFAULT);
    m_control->SetPicture(picture);
    UpdateZoomButtons();
    Button(GPBTN_OK)->setEnabled(true);
    return 1;
}

void CImgEditDlg::SelectLogo(int index)
{
    m_control->SelectLogo(index);
}

void CImgEditDlg::UpdateZoomButtons()
{
    const bool picture = m_control->HasPicture();
    Button(GPBTN_ZOOMIN)->setEnabled(picture && ImgCanZoomIn(m_control->Scale()));
    Button(GPBTN_ZOOMOUT)->setEnabled(picture && ImgCanZoomOut(m_control->Scale()));
    // Threshold and dithering have nothing to act on without a picture.
    m_thresholdSlider->setEnabled(picture);
    m_threshold->setEnabled(picture);
    m_dither->setEnabled(picture);
}

void CImgEditDlg::OnZoomIn()
{
    m_control->SetScale(ImgZoomIn(m_control->Scale()));
    UpdateZoomButtons();
}

void CImgEditDlg::OnZoomOut()
{
    m_control->SetScale(ImgZoomOut(m_control->Scale()));
    UpdateZoomButtons();
}

void CImgEditDlg::OnFileOpen()
{
    EcrFileRequest request;
    // Every picture the readers know: "*.bmp;*.png;..." for the filter's "%1".
    const QStringList suffixes = PictureSuffixes();
    QStringList patterns;
    for (const QString& suffix : suffixes)
        patterns << QStringLiteral("*.") + suffix;
    request.filter = LangText("CRDS_IM_BITMAPFILTER").replace(QLatin1String("%1"), patterns.join(';')).toStdString();
    request.defaultExt = LangText("CRDS_IM_BITMAPSUFFIX").toStdString();
    request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
    for (;;) {
        std::string chosen;
        if (!GetEcrInteraction().ChooseOpenFile(request, &chosen))
            return;
        const QString path = QString::fromStdString(chosen);
        if (suffixes.contains(QFileInfo(path).suffix().toLower())) {
            LoadPictureFile(path);
            return;
        }
        // Only pictures; the picture stays and the file dialog comes again.
        Message("CRDS_IM_MSG_MUSTEXTBMP", ECR_ICON_EXCLAMATION);
        request.initialFolder = QFileInfo(path).absolutePath().toStdString();
    }
}

void CImgEditDlg::OnOK()
{
    // OnOK can also be called directly, so the button's state is checked here; without a loaded
    // picture nothing happens.
    if (!Button(GPBTN_OK)->isEnabled())
        return;
    if (Message("CRDS_COMFIRM_SAVE", ECR_ICON_EXCLAMATION, ECR_BUTTONS_OKCANCEL) == ECR_ANSWER_OK)
        accept();
}

void CImgEditDlg::OnCancel()
{
    DropFiles();
    reject();
}

QString CImgEditDlg::GetResultImage()
{
    if (m_workingCopy.isEmpty() || !m_control->HasPicture())
        return {};
    RemoveLogoTempFile(&m_result);
    // Always a BMP: the logo converter reads no other picture.
    QString result = MakeLogoTempFile(QStringLiteral(".bmp"));
    if (result.isEmpty() || !m_control->SavePicture(result)) {
        RemoveLogoTempFile(&result);
        Message("CRDS_ERR_CREATEIMGFILE", ECR_ICON_STOP);
        return {};
    }
    m_result = result;
    return m_result;
}

void CImgEditDlg::showEvent(QShowEvent* event)
{
    // A dialog can receive several show events; the size and the opening file dialog belong to the
    // first.
    if (!m_started) {
        m_started = true;
        FixSize();
        if (m_workingCopy.isEmpty()) {
            // Nothing to start from: the file dialog opens at once.
            Button(GPBTN_FILEOPEN)->setFocus();
            // The click waits for the event loop, so this show event finishes before the file
            // dialog blocks.
            QTimer::singleShot(0, Button(GPBTN_FILEOPEN), &QPushButton::click);
        }
    }
    CMainDlg::showEvent(event);
}
