#pragma once
// The launcher program object: one running launcher per data root, the
// register model table kept for the run, the Qt interaction object, and the
// main window, centred and known to the other programs of the suite as the
// launcher's window.
//
//     QApplication app(argc, argv);
//     CQV700STApp launcher;
//     if (!launcher.InitInstance())
//         return 0;            // a launcher runs already: it came to the front
//     const int rc = app.exec();
//     launcher.ExitInstance();

#include <QString>
#include <memory>

class CEcrSingleInstance;
class CMainFrame;
class CQV700brcInteraction;
class CQV700edbModel;

class CQV700STApp {
public:
    // Application name from "CRDS_APPNAME", organisation "VANTO". Needs the
    // QApplication.
    CQV700STApp();
    ~CQV700STApp();
    CQV700STApp(const CQV700STApp&) = delete;
    CQV700STApp& operator=(const CQV700STApp&) = delete;

    // Start-up. 1 when the main window is up; 0 when another launcher runs
    // (brought to the front) and this one is to end.
    int InitInstance();
    // Gives the single-instance lock back.
    int ExitInstance();

    CMainFrame* GetMainFrame() const { return m_frame.get(); }

    // The running launcher's register model table; null outside the launcher
    // program (tests build windows without it).
    static const CQV700edbModel* GetRegModelTable();

    // Name of the single-instance lock: the executable's base name.
    static QString InstanceName();

    // At start: an archive open that was cut short is carried through; one
    // that needs attention is settled when the user agrees
    // (CRDS_PROMPT_OPEN_INTERRUPTED), and the outcome shown. 0 when the stores
    // must not be used (the user said No, or it could not be settled): the
    // launcher then ends.
    static int SettleInterruptedOpen();

private:
    std::unique_ptr<CEcrSingleInstance> m_instance;
    std::unique_ptr<CQV700edbModel> m_models;
    std::unique_ptr<CQV700brcInteraction> m_interaction;
    std::unique_ptr<CMainFrame> m_frame;
};
