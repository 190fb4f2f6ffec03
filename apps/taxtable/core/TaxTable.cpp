/*
 * Carries the four tax rows between program file 12 and the values a dialog shows. Read and Write
 * walk the same 32 fields through FieldNo and FieldKind, which alone decide the row and meaning of
 * a field. Between them, UpdateControls turns a row into control states and CollectControls turns
 * the choices back into stored values, both by position in two value lists. The rows are only a
 * copy in memory until Write, so changes to them can simply be dropped.
 */
#include "TaxTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "basekit/Helpers.h"
#include "rdl/FileFault.h"

namespace {

// Field numbers of row 1 by kind; row r adds 5 * (r - 1).
const int kFirstField[TAXFIELD_KINDS] = {1, 2, 3, 33, 34, 35, 36, 37};

// The position is the choice: 3 is stored for inclusive (0) and 2 for exclusive (1), so reordering
// would swap the radios.
const uint32_t kTypes[] = {3, 2};
// 50 is round off, 0 omit and 90 round up, in the order of TaxFractionChoice.
const uint32_t kFractions[] = {50, 0, 90};
const uint32_t kUnused[] = {0};

std::vector<tagINITDATA> builtInLists()
{
    // Fifteen lists, as the editor's data list has them; two are used.
    std::vector<tagINITDATA> lists(15, tagINITDATA{kUnused, 1});
    lists[0] = tagINITDATA{kTypes, 2};
    lists[1] = tagINITDATA{kFractions, 3};
    return lists;
}

// An empty text passes too, so a row without text counts as one without table text.
bool onlyZerosAndFs(const std::string& text)
{
    return text.find_first_not_of("0F") == std::string::npos;
}

}  // namespace

// The handle is kept by reference and its address goes to the lists, so it has to outlive this
// object.
CTaxTable::CTaxTable(CPgmHandle& handle) : m_handle(handle)
{
    const std::vector<tagINITDATA> lists = builtInLists();
    m_lists.SetInitData(lists.data(), static_cast<int>(lists.size()));
    m_lists.SetPgmHandle(&m_handle);
}

// Index 4 gives kFirstField[1] + 5 * 1 = 7, the rate of row 2; index 31 gives 33 + 19 = 52, the
// text of row 4.
int CTaxTable::FieldNo(int index)
{
    // 1, 2, 3, 6, 7, 8, 11, 12, 13, 16, 17, 18, then 33 to 52.
    if (index < 12)
        return kFirstField[index % 3] + 5 * (index / 3);
    return 33 + (index - 12);
}

TaxFieldKind CTaxTable::FieldKind(int index)
{
    if (index < 12)
        return static_cast<TaxFieldKind>(index % 3);
    // Relies on the enum running without a gap from TAXFIELD_PARAM1 to TAXFIELD_TEXT: index 16 has
    // remainder 4, which is the text.
    return static_cast<TaxFieldKind>(TAXFIELD_PARAM1 + (index - 12) % 5);
}

int CTaxTable::Read(bool useDefaults)
{
    int counters[TAXFIELD_KINDS] = {};
    int read = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const int field = FieldNo(i);
        const TaxFieldKind kind = FieldKind(i);
        // Counted before the lookup, so an undefined field still uses up its row and later values
        // do not slide into the wrong one.
        const int row = counters[kind]++;
        if (row >= TAXTABLE_ROWS)
            continue;  // a kind never takes more than four values
        tagPGMITEMFINDDATA find{};
        if (!m_handle.GetPGMItemFindData(&find, TAXTABLE_FILE, field, 1))
            continue;
        TaxRow& r = m_rows[row];
        if (find.nForm == PGMITEM_FORM_TEXT) {
            char text[256] = {};
            int size = sizeof text;
            const int ok = useDefaults ? m_handle.GetDefPGMItem(&find, find.nRecordNo, text, &size)
                                       : m_handle.GetPGMItem(&find, find.nRecordNo, text, &size);
            if (!ok || kind != TAXFIELD_TEXT)
                continue;
            std::string value = DeleteDoubleQuotation(std::string(text, static_cast<size_t>(size)));
            value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
            r.text = value;
            ++read;
            continue;
        }
        if (find.nForm != PGMITEM_FORM_NUMBER && find.nForm != PGMITEM_FORM_YESNO)
            continue;
        uint32_t value = 0;
        const int ok = useDefaults ? m_handle.GetDefPGMItem(&find, find.nRecordNo, &value, 4)
                                   : m_handle.GetPGMItem(&find, find.nRecordNo, &value, 4);
        if (!ok)
            continue;
        ++read;
        switch (kind) {
            case TAXFIELD_TYPE:
                // One list serves all four rows, so it is fetched only at the first row's field.
                if (field == 1)
                    m_lists.GetPGMItemValueData(0, TAXTABLE_FILE, field);
                r.type = value;
                r.typePresent = true;
                break;
            case TAXFIELD_RATE:
                r.rate = value;
                r.ratePresent = true;
                break;
            case TAXFIELD_FRACTION:
                if (field == 3)
                    m_lists.GetPGMItemValueData(1, TAXTABLE_FILE, field);
                r.fraction = value;
                r.fractionPresent = true;
                break;
            case TAXFIELD_TEXT:
                break;
            default:
                r.params[kind - TAXFIELD_PARAM1] = value;
                break;
        }
    }
    return read;
}

// Type 2 alone can mean either exclusive or table-based, and the row's table data decides. With
// the built-in lists, type 2 with zero parameters and text "FFFF" gives 1, while a single
// parameter of 5 gives 99.
int CTaxTable::GetTaxTypeIndex(int row) const
{
    const TaxRow& r = m_rows[row];
    if (r.type == 2) {
        for (uint32_t p : r.params)
            if (p != 0)
                return TAXTYPE_INDEX_OTHER;
        if (!onlyZerosAndFs(r.text))
            return TAXTYPE_INDEX_OTHER;
    }
    return m_lists.GetDataItemIndex(0, r.type);
}

TaxRowControls CTaxTable::UpdateControls(int row)
{
    TaxRow& r = m_rows[row];
    TaxRowControls c;
    c.rateEnabled = r.ratePresent;
    if (r.fractionPresent) {
        c.fractionEnabled = true;
        const int index = m_lists.GetDataItemIndex(1, r.fraction);
        c.fraction = index == 1 ? TAXFRACTION_OMIT : index == 2 ? TAXFRACTION_ROUNDUP : TAXFRACTION_ROUNDOFF;
    }
    if (!r.typePresent)
        return c;
    c.typeEnabled = true;
    const int index = GetTaxTypeIndex(row);
    if (index == 0 || index == 1) {
        c.type = index == 0 ? TAXTYPE_INCLUSIVE : TAXTYPE_EXCLUSIVE;
        // The length stays and the content changes in the row itself: "0000" becomes "FFFF", and a
        // later Write sends that.
        r.text.assign(r.text.size(), 'F');
    } else {
        c.type = TAXTYPE_OTHER;
        c.otherEnabled = true;
        // Index -1 ends up here as well, so an unlisted type is shown as Other and kept for
        // CollectControls to put back.
        m_otherType[row] = r.type;
        c.rateEnabled = false;
        c.fractionEnabled = false;
    }
    return c;
}

// A type 2 row cleared this way no longer counts as table-based, so GetTaxTypeIndex then goes by
// the list alone.
void CTaxTable::ClearTable(int row)
{
    TaxRow& r = m_rows[row];
    for (uint32_t& p : r.params)
        p = 0;
    r.text.assign(r.text.size(), 'F');
}

void CTaxTable::CollectControls(int row, int typeChoice, int fractionChoice)
{
    TaxRow& r = m_rows[row];
    if (r.typePresent) {
        if (typeChoice == TAXTYPE_EXCLUSIVE)
            r.type = TypeValue(1);
        else if (typeChoice == TAXTYPE_INCLUSIVE)
            r.type = TypeValue(0);
        else if (typeChoice == TAXTYPE_OTHER)
            r.type = m_otherType[row];
    }
    // A choice of -1, no radio checked, fails the range test and the stored fraction stays.
    if (r.fractionPresent && fractionChoice >= TAXFRACTION_ROUNDOFF && fractionChoice <= TAXFRACTION_ROUNDUP)
        r.fraction = FractionValue(fractionChoice);
}

int CTaxTable::Write()
{
    AecrbsSetFileFault(ECR_FAULT_NONE);  // a failed write records its cause for the message
    std::vector<tagPGMITEMWRITE> writes;
    int counters[TAXFIELD_KINDS] = {};
    for (int i = 0; i < kFieldCount; ++i) {
        const int field = FieldNo(i);
        const TaxFieldKind kind = FieldKind(i);
        const int row = counters[kind]++;
        if (row >= TAXTABLE_ROWS)
            continue;
        tagPGMITEMFINDDATA find{};
        if (!m_handle.GetPGMItemFindData(&find, TAXTABLE_FILE, field, 1))
            continue;
        const TaxRow& r = m_rows[row];
        tagPGMITEMWRITE write{};
        write.find = find;
        write.nRecordNo = find.nRecordNo;
        if (find.nForm == PGMITEM_FORM_TEXT) {
            if (kind != TAXFIELD_TEXT || r.text.size() > PGMITEM_TEXT_MAX)
                continue;
            write.value.nKind = PGMITEM_FORM_TEXT;
            std::memcpy(write.value.szText, r.text.data(), r.text.size());
            writes.push_back(write);
            continue;
        }
        if (find.nForm != PGMITEM_FORM_NUMBER && find.nForm != PGMITEM_FORM_YESNO)
            continue;
        write.value.nKind = find.nForm;
        switch (kind) {
            case TAXFIELD_TYPE:
                // This continue belongs to the for loop and skips the push_back below, so a type
                // that was never read does not overwrite the one in the file.
                if (!r.typePresent)
                    continue;
                write.value.dwValue = r.type;
                break;
            case TAXFIELD_RATE:
                if (!r.ratePresent)
                    continue;
                write.value.dwValue = r.rate;
                break;
            case TAXFIELD_FRACTION:
                if (!r.fractionPresent)
                    continue;
                write.value.dwValue = r.fraction;
                break;
            case TAXFIELD_TEXT:
                continue;
            default:
                write.value.dwValue = r.params[kind - TAXFIELD_PARAM1];
                break;
        }
        writes.push_back(write);
    }
    return m_handle.SetPGMItemWrites(writes.data(), static_cast<int>(writes.size()));
}
