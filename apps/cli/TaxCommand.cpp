// qv700 tax: the register's tax table (program file 12) with the tax table
// editor's rules: the rows as its dialog shows them, and changes to a row
// written as one change of the file.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "CliSupport.h"
#include "Commands.h"
#include "TaxTable.h"
#include "basekit/Helpers.h"

namespace qv700::cli {

namespace {

// Filled by the command line parser and read only after parsing. "show" uses just the store
// choice. For "set", an empty string means the option was not given and that value stays as it is.
// The row counts from 1 here.
struct TaxRequest {
    StoreChoice choice;
    int row = 0;
    std::string type;
    std::string rate;
    std::string fraction;
    bool clearTable = false;
};

// The position of a name is the value UpdateControls reports and CollectControls takes, so the
// order of both lists must stay: "exclusive" is 1 in both directions.
const char* const kTypeNames[] = {"inclusive", "exclusive", "other"};
const char* const kFractionNames[] = {"round-off", "omit", "round-up"};

// The store's tax table, read; false after the failure line.
bool openTable(const StoreChoice& choice, CPgmHandle& handle, std::unique_ptr<CTaxTable>* table, std::ostream& err)
{
    std::string codePage;
    if (!openItems(choice, handle, &codePage, err))
        return false;
    *table = std::make_unique<CTaxTable>(handle);
    // A result of 0 from Read is the failure; the half-made table then stays with the caller,
    // which returns without using it.
    if ((*table)->Read(false) == 0) {
        fail(err, "CRDS_CLI_TAX_READ_FAILED");
        return false;
    }
    return true;
}

int showTax(const TaxRequest& request, std::ostream& out, std::ostream& err)
{
    // Declared before the table, so it is destroyed after the table that was built on it.
    CPgmHandle handle;
    std::unique_ptr<CTaxTable> opened;
    if (!openTable(request.choice, handle, &opened, err))
        return 1;
    CTaxTable& table = *opened;
    for (int row = 0; row < TAXTABLE_ROWS; ++row) {
        const TaxRowControls shown = table.UpdateControls(row);
        const TaxRow& r = table.Row(row);
        // A negative type has no name and shows as "-". The rate is a whole number with four
        // implied decimals, so 75000 stands for 7.5 percent.
        out << row + 1 << '\t' << (shown.type >= 0 ? kTypeNames[shown.type] : "-") << '\t'
            << (r.ratePresent ? GetCurrencyText(r.rate, 4) : std::string("-")) << '\t'
            << (shown.fractionEnabled || r.fractionPresent ? kFractionNames[shown.fraction] : "-") << '\n';
    }
    return 0;
}

// Turns an option's word back into its list position, -1 when it is not there. The option checks
// in AddTaxCommands let only listed words through, so setTax does not test for -1.
int choiceOf(const std::string& name, const char* const (&names)[3])
{
    for (int i = 0; i < 3; ++i)
        if (name == names[i])
            return i;
    return -1;
}

int setTax(const TaxRequest& request, std::ostream&, std::ostream& err)
{
    CPgmHandle handle;
    std::unique_ptr<CTaxTable> opened;
    if (!openTable(request.choice, handle, &opened, err))
        return 1;
    CTaxTable& table = *opened;
    // The option's range check has already limited ROW, so 1 to TAXTABLE_ROWS becomes a valid
    // index from 0.
    const int row = request.row - 1;
    const TaxRowControls shown = table.UpdateControls(row);
    // A reference into the table: a new rate is stored through it directly, while type and
    // fraction are gathered in locals and handed over by CollectControls. Both locals start from
    // the shown state, so an option left out passes its old value through.
    TaxRow& r = table.Row(row);
    int type = shown.type;
    int fraction = shown.fraction;
    const std::string rowText = std::to_string(request.row);

    if (!request.type.empty()) {
        if (!r.typePresent)
            return fail(err, "CRDS_CLI_TAX_NOT_DEFINED", {rowText, "--type"});
        type = choiceOf(request.type, kTypeNames);
        // Leaving the table-based type deletes the row's tax table, so it needs --clear-table. A
        // row of another type passes without the flag.
        if (shown.type == TAXTYPE_OTHER && type != TAXTYPE_OTHER) {
            // The dialog asks before a table-based tax goes; here the option says yes.
            if (!request.clearTable)
                return fail(err, "CRDS_CLI_TAX_TABLE_BASED", {rowText});
            table.ClearTable(row);
        }
    }
    // Judged by the new type, not the stored one, so one call can turn a table-based row into
    // "exclusive" and set its rate as well.
    const bool asOther = type == TAXTYPE_OTHER;
    if (!request.rate.empty()) {
        if (!r.ratePresent || asOther)
            return fail(err, "CRDS_CLI_TAX_NOT_DEFINED", {rowText, "--rate"});
        uint32_t rate = 0;
        // Read with four decimals: "7.5" gives 75000. Any result but a plain number is refused
        // with the text as typed.
        if (ParseFixedPointText(request.rate, 4, 4, "", "%", &rate) != FIXEDPOINT_NUMBER)
            return fail(err, "CRDS_CLI_TAX_BAD_RATE", {request.rate});
        r.rate = rate;
    }
    if (!request.fraction.empty()) {
        if (!r.fractionPresent || asOther)
            return fail(err, "CRDS_CLI_TAX_NOT_DEFINED", {rowText, "--fraction"});
        fraction = choiceOf(request.fraction, kFractionNames);
    }
    table.CollectControls(row, type, fraction);
    // Reached only when all given options have passed; a bad rate or an undefined field returns
    // earlier, before anything is written.
    if (!table.Write())
        return failChange(err, "CRDS_CLI_TAX_WRITE_FAILED");
    return 0;
}

}  // namespace

void AddTaxCommands(CLI::App& app, Context& ctx)
{
    auto* tax = addGroup(app, "tax", "The register's tax table, as the tax table editor has it");
    // The parser fills this object's fields after this function has returned. The action's copy of
    // the shared pointer keeps it alive until the command has run.
    auto show = std::make_shared<TaxRequest>();
    auto* showCommand = tax->add_subcommand("show", "The four tax rates: row, type, rate in percent, fractions");
    addStoreOption(*showCommand, show->choice);
    ctx.add(showCommand, [show](std::ostream& out, std::ostream& err) { return showTax(*show, out, err); });

    auto set = std::make_shared<TaxRequest>();
    auto* setCommand = tax->add_subcommand("set", "Change one tax rate's type, rate or fractions");
    setCommand->add_option("ROW", set->row, "The tax rate, 1 to 4")->required()->check(CLI::Range(1, TAXTABLE_ROWS));
    // "other" is left out on purpose of the check: a row can leave the table-based type here but
    // cannot be given it.
    setCommand->add_option("--type", set->type, "inclusive or exclusive")
        ->check(CLI::IsMember({"inclusive", "exclusive"}));
    setCommand->add_option("--rate", set->rate, "The rate in percent, up to four decimals (7.5)");
    setCommand->add_option("--fraction", set->fraction, "round-off, omit or round-up")
        ->check(CLI::IsMember({"round-off", "omit", "round-up"}));
    setCommand->add_flag("--clear-table", set->clearTable,
                         "Let a table-based rate change its type (its tax table is deleted)");
    addStoreOption(*setCommand, set->choice);
    ctx.add(setCommand, [set](std::ostream& out, std::ostream& err) { return setTax(*set, out, err); });
}

}  // namespace qv700::cli
