#pragma once
// The three kinds of item the item editor edits (departments, PLUs, groups):
// their program file, window title, and the columns of the list with the page
// control that edits each one.

#include <string>
#include <vector>

// What a column shows and how its value is edited.
enum ItemDisplayType : int {
    ITEMDISP_NONE = 0,  // an item of the kind with no column and no control
    ITEMDISP_NUMBER = 1,
    ITEMDISP_NAME = 2,
    ITEMDISP_PRICE = 3,
    ITEMDISP_TAX = 4,
    ITEMDISP_DIGIT_LIMIT = 5,
    ITEMDISP_SINGLE_SALE = 6,
    ITEMDISP_MINUS_PRICE = 7,
    ITEMDISP_GROUP_LINK = 8,
    ITEMDISP_OPEN_PLU = 9,
    ITEMDISP_SECTION_LINK = 10,
    ITEMDISP_SUBSECTION_LINK = 13,
    ITEMDISP_ZERO_PRICE = 14,
    ITEMDISP_MAX_AMOUNT = 17,
};

// The page control of a column in a kind's page. A hidden control is also
// disabled: neither validated nor written (items 11 and 14 then take the
// date stamp).
enum ItemControlState : int {
    ITEMCTRL_ABSENT = 0,  // the page has no control for it
    ITEMCTRL_STATIC,      // shown, not editable (the record number)
    ITEMCTRL_EDITABLE,
    ITEMCTRL_HIDDEN,
};

// How a display type is edited.
enum ItemControlKind : int {
    ITEMEDIT_NONE = 0,
    ITEMEDIT_TEXT,   // text edit
    ITEMEDIT_PRICE,  // price edit (prices and the maximum amount)
    ITEMEDIT_LIST,   // drop-down list (tax status, digit limit, links)
    ITEMEDIT_YESNO,  // YES/NO radio pair
};
ItemControlKind ItemControlKindOf(int displayType);
// Whether a display type links another program file (section, group, sub-section).
bool IsLinkType(int displayType);
// Price and maximum amount: sorted by value, right-aligned, currency text.
bool IsAmountType(int displayType);

// Value lists of the editor's data list, by kind number; 17 means none.
inline constexpr int ITEM_VALUELIST_NONE = 17;
inline constexpr int ITEM_VALUELIST_COUNT = 17;
inline constexpr int ITEM_VALUELIST_TAX = 0;
inline constexpr int ITEM_VALUELIST_DIGIT_LIMIT = 2;
inline constexpr int ITEM_VALUELIST_SINGLE_SALE = 3;

struct ItemColumnDef {
    int itemNo;  // item of the program file; -1 for the record-number column
    int displayType;
    const char* titleKey;  // null for ITEMDISP_NONE; the width key is this + "_COUNT"
    int valueList;         // ITEM_VALUELIST_NONE when none
    int control;           // ItemControlState in the kind's page
};

struct ItemLinkDef {
    int displayType;
    int fileNo;    // the linked program file
    int nameItem;  // its item holding the record's name
};
// The linked file of a link type; null for other types.
const ItemLinkDef* FindItemLink(int displayType);

struct ItemKindDef {
    const char* option;          // command-line option: "S", "P", "G"
    int fileNo;                  // program file
    const char* titleKey;        // window title
    const char* placementGroup;  // the window placement's settings group (English, never translated)
    std::vector<ItemColumnDef> columns;
};

// The kind an option selects: "S", "P" or "G"; anything else, or none, the
// departments.
const ItemKindDef& SelectItemKind(const std::string& option);
const ItemKindDef& DepartmentKind();
const ItemKindDef& PluKind();
const ItemKindDef& GroupKind();

// Items that take the day of the last change when the page saves a record
// without editing them.
inline constexpr int ITEM_STAMP_ITEMS[] = {11, 14};

// Program files the editor reads beside the kind's own.
inline constexpr int ITEM_SETTINGS_FILE = 39;  // 1 decimal places, 2 tax system, 6 currency
inline constexpr int ITEM_CURRENCY_ITEM = 6;
inline constexpr int ITEM_PLU_SETTINGS_FILE = 3;  // 5: a PLU must link a department
inline constexpr int ITEM_SECTION_LINK_REQUIRED_ITEM = 5;
inline constexpr int ITEM_LIST_MAX_ROWS = 99999;
