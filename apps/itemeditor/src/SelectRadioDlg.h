#pragma once
// The choice pop-up of a yes/no cell (CSelectRadioDlg): the page's radio
// captions and checks, ended by Enter, Tab or a mouse release (OK) or Escape
// (cancel). It tells the list how it ended through `closed`.

#include <QDialog>
#include <functional>
#include <vector>

class QRadioButton;

class CSelectRadioDlg : public QDialog {
public:
    // cancelled; the key that ended it (Qt::Key_Return, Qt::Key_Tab, 0 for a
    // mouse release); Shift held.
    using Closed = std::function<void(bool cancelled, int key, bool shift)>;

    CSelectRadioDlg(const std::vector<QRadioButton*>& pageRadios, const QString& title, QWidget* parent);

    void SetClosed(Closed closed) { m_closed = std::move(closed); }
    const std::vector<QRadioButton*>& Radios() const { return m_radios; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Finish(bool cancelled, int key, bool shift);

    std::vector<QRadioButton*> m_pageRadios;
    std::vector<QRadioButton*> m_radios;
    Closed m_closed;
    bool m_finished = false;
};
