#pragma once
// Edits for the suite's fixed-point numbers: prices and amounts (CPriceEdit)
// and tax rates (CPerEdit).
//
// The value is a 32-bit number held in minor units: with f fraction figures,
// 12345 is shown as "123.45" (f = 2). The edit has i integer figures and f
// fraction figures (i + f figures at most, 10 at most). Text it reads:
//  - blanks around the number, and around the currency symbol or the percent
//    sign, are ignored; the price edit takes its currency symbol in front, the
//    percent edit a "%" at the end, both optional;
//  - digits 0-9 with at most one decimal point "."; no sign, no thousands
//    separators; a decimal point only when f > 0;
//  - at most i integer figures (leading zeros do not count) and at most f
//    fraction figures ("1.5" is 1.50 with f = 2; ".5" is 0.50);
//  - the value must fit 32 bits.
// Anything else, an empty text included, cannot be read: GetPrice/GetPercent
// answer 0 and leave the value untouched. Typing keeps to this form; text set
// by the program is not checked until it is read, and while the text cannot be
// read every change is taken, so it can always be corrected.
//
// The last valid value is the value last shown by SetPrice/SetPercent or last
// read successfully; SetTrueValue shows it again (after a failed read).

#include <QLineEdit>
#include <QString>

#include <cstdint>

#include "basekit/widgets/Export.h"

class BASEKITWIDGETS_API CFixedPointEdit : public QLineEdit {
public:
    static constexpr int kMaxFigures = 10;

    explicit CFixedPointEdit(QWidget* parent = nullptr);
    ~CFixedPointEdit() override;

    // `digits` integer figures and no fraction.
    int SetDigits(int digits);
    // Integer and fraction figures: each 0 or more, 1 to 10 together. 0 (and
    // nothing changed) otherwise.
    int SetDigits(int integerFigures, int fractionFigures);
    int GetDigits() const { return m_integer + m_fraction; }
    int GetIntegerDigits() const { return m_integer; }
    int GetFractionDigits() const { return m_fraction; }

    // The text of a value, and the value of a text, by the rules above.
    QString FormatValue(uint32_t value) const;
    int ParseValue(const QString& text, uint32_t* value) const;

    // Shows the last valid value again.
    int SetTrueValue();
    uint32_t GetTrueValue() const { return m_trueValue; }

    // How a text stands against the rules: 0 cannot become a number, 1 can
    // once more is typed (empty, a lone point), 2 is a number.
    int CheckText(const QString& text, uint32_t* value) const;

protected:
    // Shows the value. 0 when it has more figures than the edit allows (the
    // value is shown all the same, and is not taken as the last valid one).
    int SetValue(uint32_t value);
    int GetValue(uint32_t* value);
    // Currency symbol in front, sign at the end: shown (prefix only) and
    // accepted when read.
    void SetAffixes(const QString& prefix, const QString& suffix);
    QString GetPrefix() const { return m_prefix; }

private:
    void UpdateLimit();

    int m_integer = 9;
    int m_fraction = 0;
    QString m_prefix;
    QString m_suffix;
    uint32_t m_trueValue = 0;
};

class BASEKITWIDGETS_API CPriceEdit : public CFixedPointEdit {
public:
    explicit CPriceEdit(QWidget* parent = nullptr);

    int SetPrice(uint32_t price) { return SetValue(price); }
    int GetPrice(uint32_t* price) { return GetValue(price); }
    // The store's currency symbol, shown in front of the price ("" for none).
    void SetCurrencySymbol(const QString& symbol) { SetAffixes(symbol, QString()); }
    QString GetCurrencySymbol() const { return GetPrefix(); }
};

class BASEKITWIDGETS_API CPerEdit : public CFixedPointEdit {
public:
    // Four integer and four fraction figures to begin with, as tax rates are.
    explicit CPerEdit(QWidget* parent = nullptr);

    int SetPercent(uint32_t rate) { return SetValue(rate); }
    int GetPercent(uint32_t* rate) { return GetValue(rate); }
};
