/*
 * Holds the constant tables that say which program file a kind of item lives in and which of its
 * items become list columns, and sorts display types into groups. A kind is picked by its option;
 * CItemData then keeps a reference to it. The list walks its columns in table order and asks the
 * type functions how to size, sort and edit them.
 */
#include "ItemKind.h"

namespace {

constexpr int NO = ITEM_VALUELIST_NONE;

// A column's position here is the index CItemData::Find and the loaded table use, so order counts,
// while item numbers need not rise: 11 and 18 stand before 7. A hidden control leaves the column
// in the list and only stops editing in place.
const ItemKindDef kDepartments{
    "S",
    1,
    "CRDS_WINNAME_GOODSMNT_SECTION",
    "Department",
    {
        {-1, ITEMDISP_NUMBER, "CRDS_CLMN_NUMBER", NO, ITEMCTRL_STATIC},
        {1, ITEMDISP_NAME, "CRDS_CLMN_NAME", NO, ITEMCTRL_EDITABLE},
        {2, ITEMDISP_PRICE, "CRDS_CLMN_PRICE", NO, ITEMCTRL_EDITABLE},
        {3, ITEMDISP_TAX, "CRDS_CLMN_TAX_STATUS", 0, ITEMCTRL_EDITABLE},
        {4, ITEMDISP_DIGIT_LIMIT, "CRDS_CLMN_DIGIT_LIMIT", 2, ITEMCTRL_EDITABLE},
        {5, ITEMDISP_SINGLE_SALE, "CRDS_CLMN_SINGLE_SALES", 3, ITEMCTRL_EDITABLE},
        {6, ITEMDISP_MINUS_PRICE, "CRDS_CLMN_MINUS_PRICE", 4, ITEMCTRL_EDITABLE},
        {11, ITEMDISP_ZERO_PRICE, "CRDS_CLMN_ZERO_PRICE", 5, ITEMCTRL_HIDDEN},
        {18, ITEMDISP_MAX_AMOUNT, "CRDS_CLMN_MAXIMUM_AMOUNT", NO, ITEMCTRL_HIDDEN},
        {7, ITEMDISP_GROUP_LINK, "CRDS_CLMN_GROUP_LINK", NO, ITEMCTRL_HIDDEN},
    },
};

// Item numbers belong to this file: the digit limit is item 5 here but 4 for departments. The last
// entry may lack a title because BuildColumns skips ITEMDISP_NONE before it reads the key.
const ItemKindDef kPlus{
    "P",
    2,
    "CRDS_WINNAME_GOODSMNT_PLU",
    "PLU",
    {
        {-1, ITEMDISP_NUMBER, "CRDS_CLMN_NUMBER", NO, ITEMCTRL_STATIC},
        {1, ITEMDISP_NAME, "CRDS_CLMN_NAME", NO, ITEMCTRL_EDITABLE},
        {2, ITEMDISP_PRICE, "CRDS_CLMN_PRICE", NO, ITEMCTRL_EDITABLE},
        {3, ITEMDISP_TAX, "CRDS_CLMN_TAX_STATUS", 0, ITEMCTRL_HIDDEN},
        {4, ITEMDISP_OPEN_PLU, "CRDS_CLMN_NUM_PLU", 1, ITEMCTRL_HIDDEN},
        {5, ITEMDISP_DIGIT_LIMIT, "CRDS_CLMN_DIGIT_LIMIT", 2, ITEMCTRL_HIDDEN},
        {6, ITEMDISP_SINGLE_SALE, "CRDS_CLMN_SINGLE_SALES", 3, ITEMCTRL_HIDDEN},
        {7, ITEMDISP_MINUS_PRICE, "CRDS_CLMN_MINUS_PRICE", 4, ITEMCTRL_HIDDEN},
        {8, ITEMDISP_ZERO_PRICE, "CRDS_CLMN_ZERO_PRICE", 5, ITEMCTRL_HIDDEN},
        {9, ITEMDISP_SECTION_LINK, "CRDS_CLMN_SECTION_LINK", NO, ITEMCTRL_EDITABLE},
        {10, ITEMDISP_GROUP_LINK, "CRDS_CLMN_GROUP_LINK", NO, ITEMCTRL_HIDDEN},
        {11, ITEMDISP_NONE, nullptr, NO, ITEMCTRL_ABSENT},
    },
};

const ItemKindDef kGroups{
    "G",
    15,
    "CRDS_WINNAME_GOODSMNT_GROUP",
    "Group",
    {
        {-1, ITEMDISP_NUMBER, "CRDS_CLMN_NUMBER", NO, ITEMCTRL_STATIC},
        {1, ITEMDISP_NAME, "CRDS_CLMN_NAME", NO, ITEMCTRL_EDITABLE},
    },
};

// IsLinkType goes by this table, so a row added here also needs its case in ItemControlKindOf and
// room in CItemData, which holds three linked files.
const ItemLinkDef kLinks[] = {
    {ITEMDISP_SECTION_LINK, 1, 1},
    {ITEMDISP_GROUP_LINK, 15, 1},
    {ITEMDISP_SUBSECTION_LINK, 17, 1},
};

}  // namespace

ItemControlKind ItemControlKindOf(int displayType)
{
    switch (displayType) {
        case ITEMDISP_NAME:
            return ITEMEDIT_TEXT;
        case ITEMDISP_PRICE:
        case ITEMDISP_MAX_AMOUNT:
            return ITEMEDIT_PRICE;
        case ITEMDISP_TAX:
        case ITEMDISP_DIGIT_LIMIT:
        case ITEMDISP_GROUP_LINK:
        case ITEMDISP_SECTION_LINK:
        case ITEMDISP_SUBSECTION_LINK:
            return ITEMEDIT_LIST;
        case ITEMDISP_SINGLE_SALE:
        case ITEMDISP_MINUS_PRICE:
        case ITEMDISP_OPEN_PLU:
        case ITEMDISP_ZERO_PRICE:
            return ITEMEDIT_YESNO;
        // The record number ends here, and CItemList::Editable refuses such a column.
        default:
            return ITEMEDIT_NONE;
    }
}

bool IsLinkType(int displayType)
{
    return FindItemLink(displayType) != nullptr;
}

bool IsAmountType(int displayType)
{
    return displayType == ITEMDISP_PRICE || displayType == ITEMDISP_MAX_AMOUNT;
}

const ItemLinkDef* FindItemLink(int displayType)
{
    for (const ItemLinkDef& link : kLinks)
        if (link.displayType == displayType)
            return &link;
    return nullptr;
}

// Case counts, so "p" selects departments. The reference stays valid for the whole run, which
// CItemData relies on as it stores no copy.
const ItemKindDef& SelectItemKind(const std::string& option)
{
    if (option == "P")
        return kPlus;
    if (option == "G")
        return kGroups;
    return kDepartments;
}

const ItemKindDef& DepartmentKind()
{
    return kDepartments;
}

const ItemKindDef& PluKind()
{
    return kPlus;
}

const ItemKindDef& GroupKind()
{
    return kGroups;
}
