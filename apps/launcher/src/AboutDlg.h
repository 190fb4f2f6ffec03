#pragma once
// The about box (dialog 100): the program's icon, its name and version, the
// rights notice and OK.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
