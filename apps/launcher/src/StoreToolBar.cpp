/*
 * Shows the active store beside the select button. SetStore keeps the numbers and asks for a
 * repaint, and paintEvent has StoreText read the names from the store database on each paint, so
 * the bar holds no text that could go stale.
 */
#include "StoreToolBar.h"

#include <QFontDatabase>
#include <QPainter>
#include <cstring>

#include "QV700brc/EdbBranch.h"
#include "QV700brc/EdbStore.h"
#include "rdl/UserNo.h"

namespace {

// A fixed-size name field of the store database as text.
template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    // strnlen stops at the field's size, so a name that fills the field without a closing zero is
    // not read past its end.
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

}  // namespace

CSelectStoreTBar::CSelectStoreTBar(const QString& title, QAction* select, QWidget* parent) : QToolBar(title, parent)
{
    setObjectName("StoreToolBar");
    setMovable(false);
    setFloatable(false);
    addAction(select);
    // An empty widget holds the room of the text, which is painted over it.
    auto* room = new QWidget(this);
    room->setObjectName("StoreTextRoom");
    room->setFixedWidth(kTextWidth);
    room->setAttribute(Qt::WA_TransparentForMouseEvents);
    addWidget(room);
}

void CSelectStoreTBar::SetStore(int branchNo, int storeNo, int modelNo)
{
    m_nBranchNo = branchNo;
    m_nStoreNo = storeNo;
    m_nModelNo = modelNo;
    update();
}

QString CSelectStoreTBar::StoreText(int branchNo, int storeNo)
{
    QString store;
    STORE_EDB storeRec{};
    if (storeNo != QV700_NO_USER && CQV700edbStore().GetStoreFromStoreNo(storeNo, &storeRec))
        store = FieldText(storeRec.StoreName);
    if (branchNo == 0 || branchNo == QV700_NO_USER)
        return store.trimmed();
    QString branch;
    BRANCH_EDB branchRec{};
    if (CQV700edbBranch().GetBranchFromBranchNo(branchNo, &branchRec))
        branch = FieldText(branchRec.BranchName);
    // Branch "North" and store "Main" give "North  - Main", with two spaces before the dash. Both
    // names go in with one arg call, so a "%1" inside a name is left as it is.
    return QString("%1 - %2").arg(branch + ' ', store).trimmed();
}

void CSelectStoreTBar::paintEvent(QPaintEvent* event)
{
    QToolBar::paintEvent(event);
    const QString text = GetText();
    if (text.isEmpty())
        return;
    QPainter p(this);
    p.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    p.setPen(palette().color(QPalette::WindowText));
    // The left margin of 32 keeps the text clear of the button. In a right-to-left layout the box
    // keeps its width but starts at 4, which leaves the 32 on the right instead.
    QRect box(kTextLeft, 0, width() - kTextLeft - kTextRight, height());
    if (layoutDirection() == Qt::RightToLeft)
        box.moveLeft(kTextRight);
    const int flags =
        Qt::AlignVCenter | Qt::TextSingleLine | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    p.drawText(box, flags, p.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
}
