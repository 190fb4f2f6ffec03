#pragma once
// The plain edit of the suite's dialogs, and edit sizing.
//
// A program text field holds one line of 8-bit text and never a comma or a
// double quote (they would split the record). CEcrEdit keeps such characters
// out as they are typed or pasted (they are dropped, the rest is kept), and
// limits the length to what the field can hold.

#include <QLineEdit>
#include <QSize>
#include <QString>

#include "basekit/widgets/Export.h"

class QFont;

// Which characters a CEcrEdit accepts.
enum EcrEditChars {
    ECREDIT_TEXT = 0,  // any printable character except comma and double quote
    ECREDIT_DIGITS,    // 0-9 only (record numbers, scanning codes)
};

class BASEKITWIDGETS_API CEcrEdit : public QLineEdit {
public:
    explicit CEcrEdit(QWidget* parent = nullptr);
    ~CEcrEdit() override;

    // Most characters; 0 or less lifts the limit. Text beyond it is cut.
    void SetLimitText(int chars);
    int GetLimitText() const;

    void SetCharKind(EcrEditChars kind);
    EcrEditChars GetCharKind() const { return m_kind; }

    // True when the edit keeps `c` (by its kind).
    bool IsAllowedChar(QChar c) const;

private:
    EcrEditChars m_kind = ECREDIT_TEXT;
};

// Limits `edit` to `bytes` bytes of UTF-8, the form in which the store
// database keeps names and comments: typing or pasting beyond it is refused
// as it happens, so an accented or Arabic name is never cut after OK. Answers
// `edit`.
BASEKITWIDGETS_API QLineEdit* SetUtf8ByteLimit(QLineEdit* edit, int bytes);
// A line edit named `name` that holds at most `bytes` bytes of UTF-8.
BASEKITWIDGETS_API QLineEdit* NewUtf8LineEdit(QWidget* parent, const char* name, int bytes);

// Size of one character of `font` as the edits are sized: the width of a
// wide letter (so a field of n characters shows n characters of any text of
// a fixed-pitch font) and the line height.
BASEKITWIDGETS_API QSize GetEditOneCharRect(const QFont& font);

// Gives the edit (a line edit, a multi-line text edit or any other widget) the
// fixed size that shows `lines` lines of `chars` characters of its font, its
// frame and inner margins included. 0 without an edit or for counts below 1.
BASEKITWIDGETS_API int SetEditSize(QWidget* edit, int lines, int chars);
