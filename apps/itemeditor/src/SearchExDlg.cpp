#include "SearchExDlg.h"

#include <algorithm>

#include "ItemList.h"

namespace {

// Bar codes are searched from their sixth digit on: shorter prefixes match
// too many items to be of use.
constexpr int kScanCodeMinDigits = 6;

}  // namespace

CSearchExDlg::CSearchExDlg(const CItemData& data, QWidget* parent) : CSearchDlg(parent, ITEMEDITOR_MODULE)
{
    setObjectName("searchDialog");
    setWindowTitle(QString::fromStdString(CItemData::Text("CRDD_SEARCH_EX")));
    ClearSearchModes();
    const tagPGMITEMFINDDATA& barcode = data.BarcodeFind();
    if (barcode.nItemNo != -1)
        AddSearchMode(ITEMSEARCH_SCANCODE, "scanCode", "CRDC_SEARCH_SCANCODE", ECREDIT_DIGITS, kScanCodeMinDigits,
                      std::max(barcode.nWidth, kScanCodeMinDigits));
    AddSearchMode(ITEMSEARCH_NAME, "name", "CRDC_SEARCH_NAME", ECREDIT_TEXT, 1, SEARCH_TEXT_MAX);
    AddSearchMode(ITEMSEARCH_JUMP, "jump", "CRDC_SEARCH_JUMP", ECREDIT_DIGITS, 1, 5);
    SelectSearchMode(ITEMSEARCH_NAME);
}
