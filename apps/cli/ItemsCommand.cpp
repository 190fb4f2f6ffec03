// qv700 items: the department, PLU and group lists as the item editor shows
// them, and changes to them with the editor's rules (validation, day stamp,
// menu update stamp, the copy to the other records).

#include <algorithm>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "ItemList.h"
#include "ItemPage.h"

namespace qv700::cli {

namespace {

// Each sub-command parses into its own instance: list fills kind, choice and header, set fills
// kind, choice, records, column and value. Records stays text here and becomes numbers in
// setItems.
struct ItemsRequest {
    std::string kind;
    StoreChoice choice;
    bool header = false;
    std::string records;
    std::string column;
    std::string value;
};

// The item editor's data of a store, bound as the editor binds it.
struct Opened {
    // The order of these members matters. data is built on handle and list on *data, and C++
    // destroys members in reverse, so list goes first and handle last. Keep a new member that
    // depends on another below it.
    CPgmHandle handle;
    std::unique_ptr<CItemData> data;
    std::unique_ptr<CItemList> list;
};

// Binds store, file access, data and list in that order, since each step needs the result of the
// one before. On false the callers only return 1 and add no message of their own, and opened may
// be partly filled.
bool openList(const ItemsRequest& request, Opened& opened, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(request.choice, &store, &model, err))
        return false;
    std::string codePage;
    if (!openItems(request.choice, opened.handle, &codePage, err))
        return false;
    opened.data = std::make_unique<CItemData>(opened.handle, SelectItemKind(request.kind), codePage);
    opened.data->SetStoreNo(store.StoreNo);
    opened.list = std::make_unique<CItemList>(*opened.data);
    // The short-circuit keeps the order Init, columns, rows, and a step that fails stops the later
    // ones. All three share one message, which names the program file number of the kind.
    if (!opened.data->Init() || !opened.list->BuildColumns() || !opened.list->Load()) {
        fail(err, "CRDS_CLI_ITEMS_READ_FAILED", {std::to_string(opened.data->Kind().fileNo)});
        return false;
    }
    return true;
}

// The size test must come first: std::equal with three iterators would read past the end of a
// shorter b. The casts are needed because tolower is undefined for negative char values. Folding
// works byte by byte, so a letter of several bytes is not folded as one letter.
bool equalsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A shown column by its title or its item number; -1 when there is none.
int findColumn(const CItemList& list, const std::string& wanted)
{
    // The leftmost match wins, whether by title or by number: a first column titled "5" is taken
    // before a later one with item number 5. Numbers are compared as text, so "07" does not find
    // item 7, and a column without a positive item number is found by title only.
    for (int c = 0; c < list.ColumnCount(); ++c)
        if (equalsNoCase(list.Title(c), wanted) ||
            (list.ColumnDef(c).itemNo > 0 && std::to_string(list.ColumnDef(c).itemNo) == wanted))
            return c;
    return -1;
}

int listItems(const ItemsRequest& request, std::ostream& out, std::ostream& err)
{
    Opened opened;
    if (!openList(request, opened, err))
        return 1;
    const CItemList& list = *opened.list;
    if (request.header) {
        // The tab goes before each column but the first, so three columns give two tabs and no
        // line ends in one.
        for (int c = 0; c < list.ColumnCount(); ++c)
            out << (c ? "\t" : "") << list.Title(c);
        out << '\n';
    }
    // A list without rows is no failure: it prints the header if asked for, and the command
    // returns 0.
    for (int row = 0; row < list.RowCount(); ++row) {
        for (int c = 0; c < list.ColumnCount(); ++c)
            out << (c ? "\t" : "") << list.CellText(row, c);
        out << '\n';
    }
    return 0;
}

int setItems(const ItemsRequest& request, std::ostream&, std::ostream& err)
{
    std::vector<int> records;
    // The number list is parsed before the store is opened, so a malformed one is refused without
    // any file access.
    if (!parseNumberList(request.records, &records))
        return fail(err, "CRDS_CLI_ITEMS_BAD_RECORDS", {request.records});
    Opened opened;
    if (!openList(request, opened, err))
        return 1;
    const CItemList& list = *opened.list;
    // Record numbers count from 1, so one equal to the row count is still valid. Testing the last
    // number alone covers the whole request only as long as parseNumberList yields a non-empty
    // list in ascending order. With 120 rows, 118-121 is refused as a whole and nothing is
    // changed.
    if (records.back() > list.RowCount())
        return fail(err, "CRDS_CLI_ITEMS_NO_RECORD", {std::to_string(records.back()), std::to_string(list.RowCount())});
    const int column = findColumn(list, request.column);
    if (column < 0)
        return fail(err, "CRDS_CLI_ITEMS_NO_COLUMN", {request.column});
    if (!list.Editable(column))
        return fail(err, "CRDS_CLI_ITEMS_READ_ONLY", {list.Title(column)});

    // As an in-place edit of the first record, copied to the others.
    CItemPage page(*opened.data, records.front(), true);
    if (page.Load(false) != ITEMPAGE_OK)
        return fail(err, "CRDS_CLI_ITEM_READ_FAILED", {std::to_string(records.front())});
    // column is an index into the shown columns, while the page is addressed by the column number
    // of the kind. KindColumn translates between them, here and again for Save.
    ItemPageField* field = page.FieldOfColumn(list.KindColumn(column));
    // Validate reports a refusal with a value of 0 or more and acceptance with a negative one. The
    // null test has to stay first, as SetTyped gets the dereferenced field.
    if (!field || !page.SetTyped(*field, request.value) || page.Validate() >= 0)
        return fail(err, "CRDS_CLI_ITEMS_BAD_VALUE", {request.value, list.Title(column)});
    // The page was loaded for the first record only, but Save gets the whole list, that record
    // included: for 2,5,9 the page stands on 2 and records holds all three.
    switch (page.Save(static_cast<long long>(std::time(nullptr)), list.KindColumn(column), records)) {
        case ITEMPAGE_OK:
            return 0;
        case ITEMPAGE_GONE:
            return fail(err, "CRDS_CLI_ITEMS_NO_RECORD",
                        {std::to_string(records.front()), std::to_string(list.RowCount())});
        default:
            return failChange(err, "CRDS_CLI_ITEMS_WRITE_FAILED", {std::to_string(opened.data->Kind().fileNo)});
    }
}

// CLI11 keeps a reference to kind, so the string must outlive this call and the parsing. The check
// is case-sensitive: "P" passes, "p" is a usage error.
void addKind(CLI::App& command, std::string& kind)
{
    command.add_option("KIND", kind, "S departments, P PLUs, G groups")
        ->required()
        ->check(CLI::IsMember({"S", "P", "G"}));
}

}  // namespace

void AddItemsCommands(CLI::App& app, Context& ctx)
{
    CLI::App* items = app.add_subcommand("items", "Departments, PLUs and groups as the item editor shows them");
    items->require_subcommand(1);

    // The options write into this object and the command runs after this function has returned.
    // The copy of the pointer held by the lambda keeps it alive until then.
    auto list = std::make_shared<ItemsRequest>();
    CLI::App* listCommand = items->add_subcommand("list", "The rows of the list, one line per record");
    addKind(*listCommand, list->kind);
    addStoreOption(*listCommand, list->choice);
    listCommand->add_flag("--header", list->header, "Print the column titles first");
    ctx.add(listCommand, [list](std::ostream& out, std::ostream& err) { return listItems(*list, out, err); });

    auto set = std::make_shared<ItemsRequest>();
    CLI::App* setCommand = items->add_subcommand("set", "Change one column of some records, as a cell edit does");
    addKind(*setCommand, set->kind);
    setCommand->add_option("RECORDS", set->records, "Records: 7, 2,5,9 or 1-100")->required();
    setCommand->add_option("COLUMN", set->column, "The column's title as shown, or its item number")->required();
    setCommand->add_option("VALUE", set->value, "The value as typed into the cell")->required();
    addStoreOption(*setCommand, set->choice);
    ctx.add(setCommand, [set](std::ostream& out, std::ostream& err) { return setItems(*set, out, err); });
}

}  // namespace qv700::cli
