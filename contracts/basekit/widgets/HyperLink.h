#pragma once
// A link in a dialog: a label drawn as a link that opens its address (a web
// page, a mail address, a manual file) with the desktop's handler when it is
// clicked, or when it has the focus and Space or Enter is pressed.
//
// Opening goes through one process-wide opener, QDesktopServices by default;
// tests install their own so nothing is really opened.

#include <QLabel>
#include <QString>
#include <QUrl>

#include <functional>

#include "basekit/widgets/Export.h"

class BASEKITWIDGETS_API CHyperLink : public QLabel {
public:
    // Answers true when the address was opened.
    using Opener = std::function<bool(const QUrl&)>;

    // Object name "hyperLink" until the caller gives another.
    explicit CHyperLink(QWidget* parent = nullptr);
    CHyperLink(const QString& text, const QString& url, QWidget* parent = nullptr);

    // The address; without one the caption is the address.
    void SetURL(const QString& url);
    QString GetURL() const { return m_url; }
    QUrl GetTarget() const;

    // Opens the address. 0 when there is none or it could not be opened.
    int Open();

    // Installs the opener of every link (null restores the desktop's).
    static void SetOpener(Opener opener);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_url;
    bool m_pressed = false;
};
