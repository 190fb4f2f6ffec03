/*
 * Places a dialog's push buttons by hand in one row along its bottom edge, and colours their
 * faces. CColorButton::Adjust stores a button's place as properties on the button, makes sure the
 * dialog has one RowPlacer and places the row; the placer repeats this on later events of the
 * dialog. placeRow reads the properties afresh on each run, so there is no separate list to keep
 * in step when a button is deleted.
 */
#include "basekit/widgets/ColorButton.h"

#include <QEvent>
#include <QLayout>
#include <QPalette>

#include <algorithm>
#include <vector>

namespace {

// Where a button sits in its dialog's row, kept on the button itself so the
// whole row can be placed again at any time.
constexpr const char* kGroupProp = "qv700RowGroup";
constexpr const char* kPositionProp = "qv700RowPosition";
constexpr const char* kSpanProp = "qv700RowSpan";
constexpr const char* kDxProp = "qv700RowDx";
constexpr const char* kDyProp = "qv700RowDy";
// The layout's own bottom margin and the dialog's own minimum width, before
// the row added to them.
constexpr const char* kBaseMarginProp = "qv700RowBaseMargin";
constexpr const char* kBaseMinWidthProp = "qv700RowBaseMinWidth";
constexpr const char* kPlacerName = "qv700ButtonRowPlacer";

// One button with the values Adjust stored on it. Position counts slots from the group's outer
// edge, and dx and dy then shift the button in pixels.
struct RowButton {
    QPushButton* button;
    int group, position, span, dx, dy;
};

std::vector<RowButton> rowButtons(QWidget* dialog)
{
    std::vector<RowButton> row;
    // Direct children are enough, since Adjust makes its buttons that; one without the group
    // property was not adjusted and is left alone.
    for (QPushButton* b : dialog->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const QVariant group = b->property(kGroupProp);
        if (!group.isValid())
            continue;
        row.push_back({b, group.toInt(), b->property(kPositionProp).toInt(), b->property(kSpanProp).toInt(),
                       b->property(kDxProp).toInt(), b->property(kDyProp).toInt()});
    }
    return row;
}

void placeRow(QWidget* dialog)
{
    const std::vector<RowButton> row = rowButtons(dialog);
    if (row.empty())
        return;

    // The cells of a group are equal; they widen together when a caption needs
    // more room, so the group's buttons of one span stay alike.
    int cell[2] = {CColorButton::kRowCell, CColorButton::kRowCell};
    int cells[2] = {0, 0};
    int height = CColorButton::kRowHeight;
    for (const RowButton& r : row) {
        // Index 1 holds the left group and index 0 the right one.
        const int g = r.group == CColorButton::kGroupLeft ? 1 : 0;
        const QSize hint = r.button->sizeHint();
        // A slot is span cells wide and includes the gap, so the division rounds up to keep the
        // caption whole. With a hint of 101, a gap of 6 and a span of 2 the cell is (101 + 6 + 1)
        // / 2 = 54, and the slot of 108 leaves 102 for the button.
        cell[g] = std::max(cell[g], (hint.width() + CColorButton::kRowGap + r.span - 1) / r.span);
        // Position counts in slots of the button's own span: position 1 with span 2 covers cells 2
        // and 3, so the group needs 4.
        cells[g] = std::max(cells[g], (r.position + 1) * r.span);
        height = std::max(height, hint.height());
    }
    const int rowWidth = 2 * CColorButton::kRowMargin + cells[0] * cell[0] + cells[1] * cell[1];

    if (QLayout* layout = dialog->layout()) {
        // Saved only once. Adding the row to the current margin instead would make the dialog grow
        // with each placing.
        if (!layout->property(kBaseMarginProp).isValid())
            layout->setProperty(kBaseMarginProp, layout->contentsMargins().bottom());
        QMargins margins = layout->contentsMargins();
        margins.setBottom(layout->property(kBaseMarginProp).toInt() + height + CColorButton::kRowMargin);
        layout->setContentsMargins(margins);
        // A minimum width set by hand overrides the layout's own, so the layout's need is included
        // here.
        dialog->setMinimumWidth(std::max(rowWidth, layout->totalMinimumSize().width()));
    } else {
        if (!dialog->property(kBaseMinWidthProp).isValid())
            dialog->setProperty(kBaseMinWidthProp, dialog->minimumWidth());
        dialog->setMinimumWidth(std::max(rowWidth, dialog->property(kBaseMinWidthProp).toInt()));
    }

    // Read only now, as the new minimum width may have widened the dialog.
    const int width = dialog->width();
    const int top = dialog->height() - CColorButton::kRowMargin - height;
    const bool mirrored = dialog->layoutDirection() == Qt::RightToLeft;
    for (const RowButton& r : row) {
        const bool left = r.group == CColorButton::kGroupLeft;
        const int slot = r.span * cell[left ? 1 : 0];
        const int buttonWidth = slot - CColorButton::kRowGap;
        // The right group counts from the right edge. With width 400, margin 10, gap 6 and slot
        // 80, position 0 starts at 316 and its 74 pixels end at 390, one margin from the edge.
        int x = left ? CColorButton::kRowMargin + r.position * slot
                     : width - CColorButton::kRowMargin - (r.position + 1) * slot + CColorButton::kRowGap;
        // Added before the mirroring, so in a right-to-left dialog a positive dx moves the button
        // left.
        x += r.dx;
        if (mirrored)
            x = width - x - buttonWidth;
        r.button->setGeometry(x, top + r.dy, buttonWidth, height);
    }
}

// Places the row again whenever the dialog's size, direction, font or a
// caption's size changes.
class RowPlacer : public QObject {
public:
    explicit RowPlacer(QWidget* dialog) : QObject(dialog), m_dialog(dialog)
    {
        // The dialog owns the placer, so m_dialog stays valid for its whole life; Adjust finds it
        // by this name.
        setObjectName(kPlacerName);
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog) {
            switch (event->type()) {
                case QEvent::Resize:
                case QEvent::Show:
                case QEvent::LayoutRequest:
                case QEvent::LayoutDirectionChange:
                case QEvent::FontChange:
                case QEvent::StyleChange:
                    placeRow(m_dialog);
                    break;
                default:
                    break;
            }
        }
        // The event goes on to the dialog, which still has to handle it.
        return false;
    }

private:
    QWidget* m_dialog;
};

// Searches nested layouts too and stops at the first hit. takeAt hands the item to the caller, who
// must delete it; the widget itself survives that.
bool removeFromLayout(QLayout* layout, QWidget* widget)
{
    if (layout == nullptr)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            delete layout->takeAt(i);
            return true;
        }
        if (removeFromLayout(item->layout(), widget))
            return true;
    }
    return false;
}

}  // namespace

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {}

CColorButton::CColorButton(const QString& text, QRgb face, QWidget* parent) : QPushButton(text, parent)
{
    SetFaceColor(face);
}

void CColorButton::SetFaceColor(QRgb face)
{
    m_face = face;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, QColor(face));
    // Dark button text stays readable on every face colour of the suite.
    palette.setColor(QPalette::ButtonText, QColor(Qt::black));
    setPalette(palette);
    setAutoFillBackground(true);
    update();
}

// Returns 0 and changes nothing on bad arguments, otherwise 1. Calling it again with other values
// moves the button.
int CColorButton::Adjust(QWidget* dialog, int group, int position, int span, int dx, int dy)
{
    if (dialog == nullptr || dialog == this || (group != kGroupRight && group != kGroupLeft) || position < 0 ||
        span < 1)
        return 0;

    // The row is placed by hand, so the button leaves any layout and becomes a
    // direct child of the dialog.
    if (QWidget* parent = parentWidget())
        removeFromLayout(parent->layout(), this);
    if (parentWidget() != dialog) {
        // Changing the parent hides a widget, so its state is read first and applied again
        // afterwards.
        const bool hidden = isHidden();
        setParent(dialog);
        setVisible(!hidden);
    }

    setProperty(kGroupProp, group);
    setProperty(kPositionProp, position);
    setProperty(kSpanProp, span);
    setProperty(kDxProp, dx);
    setProperty(kDyProp, dy);
    if (dialog->findChild<QObject*>(kPlacerName, Qt::FindDirectChildrenOnly) == nullptr)
        new RowPlacer(dialog);
    placeRow(dialog);
    return 1;
}
