#include "basekit/widgets/PriceEdit.h"

#include <QValidator>

#include <cstdint>
#include <limits>

#include "basekit/Helpers.h"

namespace {

enum TextState { kInvalid = 0, kIncomplete = 1, kNumber = 2 };

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Keeps typing to the edit's number form. (While the text cannot be read, as
// after the program set such a text, the line edit takes every change, so
// the text can always be corrected.)
class FixedPointValidator : public QValidator {
public:
    explicit FixedPointValidator(CFixedPointEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        uint32_t value = 0;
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
    QString t = text.trimmed();
    if (!m_prefix.isEmpty()) {
        if (t.startsWith(m_prefix))
            t = t.mid(m_prefix.size()).trimmed();
        else if (!t.isEmpty() && m_prefix.startsWith(t))
            return kIncomplete;  // part of a symbol of several characters
    }
    if (!m_suffix.isEmpty() && t.endsWith(m_suffix))
        t = t.chopped(m_suffix.size()).trimmed();
    if (t.isEmpty())
        return kIncomplete;

    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    if (point >= 0 && m_fraction == 0)
        return kInvalid;
    if (!allDigits(whole) || !allDigits(fraction) || fraction.size() > m_fraction)
        return kInvalid;
    if (whole.isEmpty() && fraction.isEmpty())
        return kIncomplete;  // a lone point
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    if (whole == QLatin1String("0"))
        whole.clear();
    if (whole.size() > m_integer)
        return kInvalid;

    // At most ten figures: the sum fits 64 bits before the 32-bit check.
    uint64_t number = 0;
    for (QChar c : whole)
        number = number * 10 + static_cast<uint64_t>(c.unicode() - '0');
    for (int i = 0; i < m_fraction; ++i)
        number = number * 10 + (i < fraction.size() ? static_cast<uint64_t>(fraction[i].unicode() - '0') : 0);
    if (number > std::numeric_limits<uint32_t>::max())
        return kInvalid;
    *value = static_cast<uint32_t>(number);
    return kNumber;
}

int CFixedPointEdit::ParseValue(const QString& text, uint32_t* value) const
{
    uint32_t number = 0;
    if (value == nullptr || CheckText(text, &number) != kNumber)
        return 0;
    *value = number;
    return 1;
}

int CFixedPointEdit::SetValue(uint32_t value)
{
    setText(FormatValue(value));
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
