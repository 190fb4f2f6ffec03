#pragma once
// The launcher's window side for tests of its commands: a real store holder
// and a main window; titles (by the panel's rule), data states and what the
// store toolbar is told are recorded.

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <vector>

#include "QV700brc/SelectStore.h"
#include "StCmn.h"
#include "rdl/UserNo.h"

namespace launchertest {

using Bar = std::array<int, 3>;  // branch, store, model

// The real converter, built beside the test programs (the archive commands
// load it).
inline bool ConverterBuilt()
{
#if defined(_WIN32)
    const char* file = "P_LINKW.dll";
#else
    const char* file = "libP_LINKW.so";
#endif
    return std::filesystem::exists(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / file);
}

class FakeView : public QV700STcmn {
public:
    FakeView() { m_holder.CreateSSBar(nullptr, 0, nullptr); }

    void SetTitle(const QString& path) override
    {
        if (CUserNo::GetUserMode() == CUserNo::UserModeMulti)
            titles.push_back(GetAppName());
        else
            titles.push_back(path.isEmpty() ? QString() : QFileInfo(path).fileName() + " - " + GetAppName());
    }
    QWidget* GetMainWnd() override { return &m_main; }
    void SetState(int state) override
    {
        m_nState = state;
        states.push_back(state);
    }
    CSelectStore& StoreHolder() override { return m_holder; }
    void TellStoreBar(int branch, int store, int model) override { bars.push_back({branch, store, model}); }

    using QV700STcmn::CheckSavePath;
    void SetTimeStamp(int64_t stamp) { m_nTimeStamp = stamp; }

    // What the holder shows.
    Bar Holder() const
    {
        int branch = 0, store = 0, model = 0;
        m_holder.GetSelectedStore(branch, store, model, nullptr);
        return {branch, store, model};
    }

    std::vector<QString> titles;
    std::vector<int> states;
    std::vector<Bar> bars;
    QWidget m_main;
    CSelectStore m_holder;
};

// Answers the preview before an archive open (the dialog "compareDialog")
// with Open whenever one comes up while it lives, and counts them: for the
// tests of what follows the open.
class PreviewAnswer {
public:
    PreviewAnswer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(5);
    }
    int Count() const { return m_nCount; }

private:
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != "compareDialog" || !modal->isVisible())
            return;
        if (auto* open = modal->findChild<QPushButton*>("open")) {
            ++m_nCount;
            open->click();
        }
    }

    QTimer m_timer;
    int m_nCount = 0;
};

}  // namespace launchertest
