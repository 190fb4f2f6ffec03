#pragma once
// A push button with a face colour, as the suite's dialogs colour their
// button rows: OK and action buttons light blue, Cancel and Back light red,
// Help light purple.
//
// Button row (Adjust). The row runs along the bottom edge of the dialog. It is
// cut into equal cells; a button takes `span` cells and its `position` counts
// slots of its own span from the row's edge:
//  - group 1 fills the row from the right edge leftwards (OK, Cancel, Back);
//  - group 2 fills it from the left edge rightwards (Help).
// So a button of group 1, position p, span s covers the cells p*s .. p*s+s-1
// counted from the right edge. Its slot is s cells wide; the button leaves a
// gap of kRowGap on the side that faces the next slot. The row keeps kRowMargin
// from the left, right and bottom edges. A cell is kRowCell wide unless a
// button's caption needs more: then every cell of that group widens so that
// no caption is clipped. The row is as high as its tallest button, at least
// kRowHeight. A hidden button keeps its slot. In a right-to-left dialog the
// row is mirrored.
//
// The buttons sit on the dialog itself (they are taken out of any layout).
// When the dialog has a layout, the layout's bottom margin grows by the row's
// height and kRowMargin, so the row never covers the dialog's contents, and
// the dialog is kept at least as wide as the row. The row follows every resize
// and every change of a caption's size (texts translated after Adjust).

#include <QColor>
#include <QPushButton>

#include "basekit/widgets/Export.h"

class BASEKITWIDGETS_API CColorButton : public QPushButton {
public:
    static constexpr QRgb kOkFace = qRgb(191, 201, 255);
    static constexpr QRgb kCancelFace = qRgb(255, 191, 191);
    static constexpr QRgb kHelpFace = qRgb(211, 191, 255);

    // Button row metrics, in pixels.
    static constexpr int kRowCell = 32;
    static constexpr int kRowGap = 16;
    static constexpr int kRowMargin = 16;
    static constexpr int kRowHeight = 32;

    // Groups of the button row.
    static constexpr int kGroupRight = 1;
    static constexpr int kGroupLeft = 2;

    explicit CColorButton(QWidget* parent = nullptr);
    CColorButton(const QString& text, QRgb face, QWidget* parent = nullptr);

    // Sets the face colour (the palette's button colour).
    void SetFaceColor(QRgb face);
    void SetColor(QRgb face) { SetFaceColor(face); }
    QRgb GetFaceColor() const { return m_face; }

    // Places this button in the button row of `dialog` (see above), moved by
    // (dx, dy) from its slot. Every button of the row is placed again, so the
    // calls may come in any order. 0 without a dialog, for a group other than
    // 1 or 2, a negative position or a span below 1.
    int Adjust(QWidget* dialog, int group, int position, int span, int dx = 0, int dy = 0);

private:
    QRgb m_face = 0;
};

// The suite's second name of the colour button.
using CColorBtn = CColorButton;
