#pragma once
// The store toolbar: one button (select store, 32802) and, beside it, the
// active store as "branch - store", painted on the bar itself.

#include <QString>
#include <QToolBar>

class CSelectStoreTBar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int kTextLeft = 32;    // the text starts here
    static constexpr int kTextRight = 4;    // and keeps this far from the right edge
    static constexpr int kTextWidth = 260;  // room the bar keeps for it

    // `select` is the store selection command's action (button 32802).
    CSelectStoreTBar(const QString& title, QAction* select, QWidget* parent = nullptr);

    // Takes new numbers (999: none) and repaints.
    void SetStore(int branchNo, int storeNo, int modelNo);
    int GetBranchNo() const { return m_nBranchNo; }
    int GetStoreNo() const { return m_nStoreNo; }
    int GetModelNo() const { return m_nModelNo; }

    // The text painted for the numbers held.
    QString GetText() const { return StoreText(m_nBranchNo, m_nStoreNo); }
    // "branch name  - store name" ("%s " then "%s - %s"), the store name alone
    // for branch 0 or 999, trimmed; store 999 has no name.
    static QString StoreText(int branchNo, int storeNo);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nBranchNo = 999;
    int m_nStoreNo = 999;
    int m_nModelNo = 999;
};
