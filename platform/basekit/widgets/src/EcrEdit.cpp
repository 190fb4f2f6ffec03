/*
 * Restricts what line edits accept and sizes edit widgets for a number of lines and characters.
 * CEcrEdit installs a validator that asks IsAllowedChar about each character, so a new kind
 * applies to later input without a new validator. SetUtf8ByteLimit serves any QLineEdit and
 * refuses text that is too long instead of filtering it.
 */
#include "basekit/widgets/EcrEdit.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>

namespace {

// Drops the characters the edit does not keep, so a paste keeps the rest.
class CharValidator : public QValidator {
public:
    explicit CharValidator(CEcrEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        // The cursor moves back by one for each character dropped before it: with digits only,
        // "1a2b" and the cursor at 3 become "12" and 2.
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (m_edit->IsAllowedChar(input[i]))
                kept += input[i];
            else if (i < pos)
                --newPos;
        }
        input = kept;
        pos = std::clamp(newPos, 0, static_cast<int>(input.size()));
        // Invalid would make the line edit reject the whole change, and the allowed characters
        // would be lost with the others.
        return Acceptable;
    }

private:
    CEcrEdit* m_edit;
};

}  // namespace

CEcrEdit::CEcrEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new CharValidator(this));
}

CEcrEdit::~CEcrEdit() = default;

// Zero or a negative count restores the widest limit. Text that is already longer gets cut.
void CEcrEdit::SetLimitText(int chars)
{
    // 32767 is the line edit's own limit.
    setMaxLength(chars > 0 ? chars : 32767);
}

int CEcrEdit::GetLimitText() const
{
    return maxLength();
}

void CEcrEdit::SetCharKind(EcrEditChars kind)
{
    // Must be set before the loop, as IsAllowedChar reads it.
    m_kind = kind;
    // Text set before stays only with the characters the new kind keeps.
    QString kept;
    for (QChar c : text())
        if (IsAllowedChar(c))
            kept += c;
    if (kept != text())
        setText(kept);
}

bool CEcrEdit::IsAllowedChar(QChar c) const
{
    // Compares with the ASCII range because isDigit would also take the digits of other scripts.
    if (m_kind == ECREDIT_DIGITS)
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return c.isPrint() && c != QLatin1Char(',') && c != QLatin1Char('"');
}

QSize GetEditOneCharRect(const QFont& font)
{
    const QFontMetrics metrics(font);
    return QSize(std::max(metrics.horizontalAdvance(QLatin1Char('W')), metrics.averageCharWidth()), metrics.height());
}

// Fixes the widget's size, so a layout can no longer stretch it. Returns 0 and leaves the size
// alone on a null widget or a count below 1.
int SetEditSize(QWidget* edit, int lines, int chars)
{
    if (edit == nullptr || lines < 1 || chars < 1)
        return 0;
    const QSize one = GetEditOneCharRect(edit->font());
    const QFontMetrics metrics(edit->font());
    // Line spacing counts only between lines: three lines take one height and two spacings.
    QSize text(one.width() * chars, metrics.height() + (lines - 1) * metrics.lineSpacing());
    QSize size;
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        // The line edit's own inner margins (2 across, 1 down) and text
        // margins, then its frame as the style draws it.
        const QMargins margins = line->textMargins();
        text += QSize(4 + margins.left() + margins.right(), 2 + margins.top() + margins.bottom());
        QStyleOptionFrame option;
        option.initFrom(line);
        option.rect = QRect(QPoint(0, 0), text);
        option.lineWidth =
            line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        size = line->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, line);
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(edit)) {
        // Text edits keep a document margin inside their frame; other scroll areas count with the
        // frame alone. No room is added for scroll bars.
        int margin = 0;
        if (auto* textEdit = qobject_cast<QTextEdit*>(area))
            margin = static_cast<int>(textEdit->document()->documentMargin());
        else if (auto* plainEdit = qobject_cast<QPlainTextEdit*>(area))
            margin = static_cast<int>(plainEdit->document()->documentMargin());
        const int frame = area->frameWidth();
        size = text + QSize(2 * (frame + margin), 2 * (frame + margin));
    } else {
        size = text + QSize(4, 4);
    }
    edit->setFixedSize(size);
    return 1;
}

namespace {

// Refuses any text whose UTF-8 form is longer than the limit.
class CUtf8ByteValidator : public QValidator {
public:
    CUtf8ByteValidator(int bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString& input, int&) const override
    {
        // Bytes are counted, not characters: with a limit of 5, two "ä" take 4 bytes and pass, but
        // a third would make 6 and is refused.
        return input.toUtf8().size() <= m_bytes ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};

}  // namespace

QLineEdit* SetUtf8ByteLimit(QLineEdit* edit, int bytes)
{
    if (!edit)
        return edit;
    // No character takes less than a byte: the character limit is a first cut.
    edit->setMaxLength(std::max(bytes, 0));
    // This replaces a validator set before, so a CEcrEdit passed here loses its character filter.
    // A negative limit counts as 0 and admits only empty text.
    edit->setValidator(new CUtf8ByteValidator(std::max(bytes, 0), edit));
    return edit;
}

QLineEdit* NewUtf8LineEdit(QWidget* parent, const char* name, int bytes)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return SetUtf8ByteLimit(edit, bytes);
}
