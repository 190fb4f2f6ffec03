#pragma once
// The desktop programs' interaction object: real Qt dialogs for every request
// of the interaction seam (basekit/Interaction.h). A program creates one after
// its QApplication and installs it with SetEcrInteraction.
//
// The dialogs are modal over the parent given (or the application's active
// window). Their widgets carry object names so they can be driven without a
// user: the range dialog's "allRecords" and "baseFields" radio buttons, the
// list dialog's "items" list, and "ok" / "cancel" buttons in both.

#include <QString>
#include <string>

#include "basekit/Interaction.h"
#include "basekit/widgets/Export.h"

class QWidget;

class BASEKITWIDGETS_API CQtInteraction : public IEcrInteraction {
public:
    explicit CQtInteraction(QWidget* parent = nullptr) : m_parent(parent) {}

    // Message box with the message's icon and buttons; the caption is the
    // message's caption, else the application's name. Closing the box without
    // a button answers Cancel, else No, else OK, as the buttons allow.
    int MessageBox(const EcrMessage& message) override;
    int ChooseSaveFile(const EcrFileRequest& request, std::string* path) override;
    int ChooseOpenFile(const EcrFileRequest& request, std::string* path) override;
    int ChooseImportRange(const EcrRangeRequest& request, int* allRecords) override;
    int ChooseFromList(const EcrListRequest& request, int* index) override;
    // Answers as a cancel: the store selection dialog belongs to the store
    // database library, whose CQV700brcInteraction (QV700brc/BrcInteraction.h)
    // a desktop program installs instead to have it.
    int ChooseStore(const EcrStoreRequest& request, int* branchNo, int* storeNo) override;

    // A request's filter ("Description|*.ext|...") as a Qt name filter list
    // ("Description (*.ext);;..."). A description that ends in its own
    // "(patterns)" gets the request's patterns in their place; "*.*" becomes
    // "*" so that names without an extension are listed too.
    static QString QtFilter(const std::string& filter);

    // F1 and the Help key in the dialogs of the interaction (the range and
    // list dialogs): the manual, shown over `dialog`. Nothing here; the
    // desktop programs' object (CQV700brcInteraction) opens the tool manual.
    virtual void ShowHelp(QWidget* dialog);

private:
    QWidget* parentWidget() const;
    QWidget* m_parent;
};
