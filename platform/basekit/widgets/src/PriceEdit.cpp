/*
 * Line edit for an unsigned number with a set count of integer and fraction figures and optional
 * affixes. The validator and ParseValue both judge text through CheckText, so typing and reading
 * follow the same rules. m_trueValue holds the last number that SetValue found in range or
 * GetValue could read, and SetTrueValue displays it again.
 */
#include "basekit/widgets/PriceEdit.h"

#include <QValidator>

#include <cstdint>
#include <limits>

#include "basekit/Helpers.h"

namespace {

enum TextState { kInvalid = FIXEDPOINT_INVALID, kIncomplete = FIXEDPOINT_INCOMPLETE, kNumber = FIXEDPOINT_NUMBER };

// Keeps typing to the edit's number form. (While the text cannot be read, as
// after the program set such a text, the line edit takes every change, so
// the text can always be corrected.)
class FixedPointValidator : public QValidator {
public:
    explicit FixedPointValidator(CFixedPointEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        uint32_t value = 0;
        // Only the state counts here; the number read is dropped. Incomplete text must pass as
        // Intermediate, or a number could not be typed figure by figure.
        switch (m_edit->CheckText(input, &value)) {
            case kNumber:
                return Acceptable;
            case kIncomplete:
                return Intermediate;
            default:
                return Invalid;
        }
    }

private:
    CFixedPointEdit* m_edit;
};

}  // namespace

CFixedPointEdit::CFixedPointEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new FixedPointValidator(this));
    UpdateLimit();
}

CFixedPointEdit::~CFixedPointEdit() = default;

int CFixedPointEdit::SetDigits(int digits)
{
    return SetDigits(digits, 0);
}

int CFixedPointEdit::SetDigits(int integerFigures, int fractionFigures)
{
    // The signs are tested apart from the sum, since 5 and -1 would add up to a valid 4. Refused
    // counts leave the former ones in force.
    if (integerFigures < 0 || fractionFigures < 0 || integerFigures + fractionFigures < 1 ||
        integerFigures + fractionFigures > kMaxFigures)
        return 0;
    m_integer = integerFigures;
    m_fraction = fractionFigures;
    UpdateLimit();
    return 1;
}

void CFixedPointEdit::SetAffixes(const QString& prefix, const QString& suffix)
{
    m_prefix = prefix;
    m_suffix = suffix;
    UpdateLimit();
}

// Call after each change of figures or affixes, since QLineEdit cuts longer text. CPerEdit gets 4
// + 4 + 3 and 1 for the percent sign, 12 characters.
void CFixedPointEdit::UpdateLimit()
{
    // Room for the figures, a point, the affixes and a blank beside each.
    setMaxLength(static_cast<int>(m_prefix.size() + m_suffix.size()) + m_integer + m_fraction + 3);
}

QString CFixedPointEdit::FormatValue(uint32_t value) const
{
    return m_prefix + QString::fromStdString(GetCurrencyText(value, m_fraction));
}

int CFixedPointEdit::CheckText(const QString& text, uint32_t* value) const
{
    return ParseFixedPointText(text.toStdString(), m_integer, m_fraction, m_prefix.toStdString(),
                               m_suffix.toStdString(), value);
}

int CFixedPointEdit::ParseValue(const QString& text, uint32_t* value) const
{
    uint32_t number = 0;
    // The caller's variable is written only on success. A null pointer counts as a failed read,
    // which also protects GetValue.
    if (value == nullptr || CheckText(text, &number) != kNumber)
        return 0;
    *value = number;
    return 1;
}

int CFixedPointEdit::SetValue(uint32_t value)
{
    setText(FormatValue(value));
    // 64 bits, because ten figures already need a limit of 10000000000. With four figures the
    // limit is 10000: 9999 is remembered, while 10000 is displayed but returns 0 and leaves
    // m_trueValue alone.
    uint64_t limit = 1;
    for (int i = 0; i < GetDigits(); ++i)
        limit *= 10;
    if (value >= limit)
        return 0;
    m_trueValue = value;
    return 1;
}

int CFixedPointEdit::GetValue(uint32_t* value)
{
    if (!ParseValue(text(), value))
        return 0;
    m_trueValue = *value;
    return 1;
}

int CFixedPointEdit::SetTrueValue()
{
    setText(FormatValue(m_trueValue));
    return 1;
}

CPriceEdit::CPriceEdit(QWidget* parent) : CFixedPointEdit(parent) {}

CPerEdit::CPerEdit(QWidget* parent) : CFixedPointEdit(parent)
{
    SetDigits(4, 4);
    SetAffixes(QString(), QStringLiteral("%"));
}
