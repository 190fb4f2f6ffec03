#pragma once
// The search and jump dialog of the record lists: modeless, created once and
// kept; the list runs the search.
//
// The dialog offers choices (radio buttons), each with its own field: by
// default "go to record number" (mode SEARCH_MODE_JUMP, digits, at most five)
// and "find a name" (mode SEARCH_MODE_TEXT). A derived dialog may replace them
// (ClearSearchModes, AddSearchMode), for example with a scanning-code field
// that needs six characters. Only the chosen choice's field is enabled. Below
// them: the check box "noConversion" (match capital and small letters
// exactly) and the direction radios "up" / "down" (down at start), both only
// for text searches; then "Find next" and "Cancel" in the button row.
//
// "Find next" is enabled while the request can be run (IsDoSearch: the chosen
// field holds at least its choice's characters) and calls the find-next
// handler with the direction (1 down, 0 up); the list then asks GetSearchData.
// F3 / Shift+F3 in the list do the same through IsDoSearch and GetSearchData.
// Cancel, Escape and the close box only hide the dialog.
//
// Object names: each choice's radio carries the choice's name and its field
// the name followed by "Edit" ("jump", "jumpEdit", "name", "nameEdit"); then
// "noConversion", "up", "down", "findNext", "cancel".

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "basekit/widgets/EcrEdit.h"
#include "basekit/widgets/Export.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QRadioButton;
class CColorButton;

inline constexpr int SEARCH_MODE_JUMP = 0;
inline constexpr int SEARCH_MODE_TEXT = 1;
// Most characters of a search text (bytes of its UTF-8 form).
inline constexpr int SEARCH_TEXT_MAX = 1024;

// One request, as the list runs it.
struct tagSEARCHDATA {
    int32_t nMode;                     // SEARCH_MODE_JUMP, or a text search
    int32_t nRecordNo;                 // jump: the record number typed (0 for a text search)
    char szText[SEARCH_TEXT_MAX + 1];  // text search: the text as UTF-8, cut at a whole character
    int32_t nNoConversion;             // 1: capital and small letters must match exactly
    int32_t nDown;                     // 1: towards higher record numbers, 0: towards lower ones
};

class BASEKITWIDGETS_API CSearchDlg : public QDialog {
public:
    using FindNextHandler = std::function<void(int down)>;

    // Texts of the dialog's own captions are looked up in `module`, then in
    // "Basekit".
    explicit CSearchDlg(QWidget* parent = nullptr, const char* module = "Basekit");
    ~CSearchDlg() override;

    // Adds a choice: `mode` is what GetSearchData reports for it, `name` the
    // object name of its radio, `captionKey` the language key of its caption;
    // the field accepts `kind` characters, at most `maxChars` (at most
    // SEARCH_TEXT_MAX), and the request can be run from `minChars` characters
    // on (at least 1). The first choice is chosen. 0 for a mode or a name
    // already there, or counts outside these bounds.
    int AddSearchMode(int mode, const char* name, const char* captionKey, EcrEditChars kind, int minChars,
                      int maxChars);
    // Removes every choice.
    void ClearSearchModes();
    // Chooses a choice by its mode; 0 when there is none.
    int SelectSearchMode(int mode);
    // The chosen mode; -1 without choices.
    int GetSearchMode() const;

    // The field of a choice (null when there is none), to fill it or watch it.
    CEcrEdit* GetSearchEdit(int mode) const;

    void SetDirection(int down);
    int GetDirection() const;
    void SetNoConversion(int on);
    int GetNoConversion() const;

    // 1 when the chosen field holds enough characters (a jump: a number).
    int IsDoSearch() const;
    // Fills the request; 0 (request untouched) when it cannot be run.
    int GetSearchData(tagSEARCHDATA* data) const;
    // The chosen field's text.
    QString GetSearchText() const;

    void SetFindNextHandler(FindNextHandler handler) { m_findNext = std::move(handler); }

    // Shows the dialog (modeless) and brings it to the front.
    void Activate();

protected:
    // Hook for derived dialogs: called after every change of the choice or of
    // a field, once the find-next button has been updated.
    virtual void OnRequestChanged() {}

private:
    struct Mode {
        int mode;
        int minChars;
        QRadioButton* radio;
        CEcrEdit* edit;
    };

    const Mode* Chosen() const;
    void UpdateControls();
    void FindNext();

    std::string m_module;
    std::vector<Mode> m_modes;
    QGridLayout* m_modeGrid = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    QCheckBox* m_noConversion = nullptr;
    QGroupBox* m_direction = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
    CColorButton* m_findNextButton = nullptr;
    FindNextHandler m_findNext;
};
