// item get|set: one value of a program item of a store's working copy, in
// UTF-8 on the terminal and in the model's code page in the file.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "Commands.h"
#include "basekit/Helpers.h"
#include "basekit/TextCode.h"
#include "rdl/UserNo.h"

namespace qv700::cli {

namespace {

// What the item sub-commands parse into; get and set share it.
struct ItemOptions {
    ItemRef ref;
    StoreChoice store;
    // Set by get only, as the value below is by set only.
    bool fromDefault = false;
    std::string value;
};

}  // namespace

void AddItemCommands(CLI::App& app, Context& ctx)
{
    auto opts = std::make_shared<ItemOptions>();
    auto* item = addGroup(app, "item", "Read or write one program item of a store");
    auto* get = item->add_subcommand("get", "Print one value (number, yes/no as 1/0, or text)");
    auto* set = item->add_subcommand("set", "Write one value into the store's working copy");
    // Positional arguments are taken in the order they are added. VALUE is added after this loop
    // and so comes fourth for set; adding it earlier would shift the others.
    for (auto* sub : {get, set}) {
        sub->add_option("FILE", opts->ref.file, "Program file number")->required();
        sub->add_option("ITEM", opts->ref.item, "Item number")->required();
        sub->add_option("RECORD", opts->ref.record, "Record number (from 1)")->required();
        addStoreOptions(*sub, opts->store);
    }
    get->add_flag("--default", opts->fromDefault, "Read the model's shipped value");
    set->add_option("VALUE", opts->value, "New value")->required();
    ctx.add(get, [opts](std::ostream& out, std::ostream& err) {
        return getItem(opts->ref, opts->store, opts->fromDefault, out, err);
    });
    ctx.add(set, [opts](std::ostream& out, std::ostream& err) {
        return setItem(opts->ref, opts->store, opts->value, out, err);
    });
}

// Prints the bare value on a line of its own: text converted from the model's code page, anything
// else as an unsigned number.
int getItem(const ItemRef& ref, const StoreChoice& choice, bool fromDefault, std::ostream& out, std::ostream& err)
{
    CPgmHandle handle;
    std::string codePage;
    tagPGMITEMFINDDATA find{};
    // The order matters: the item is looked up through the handle that openItems has just opened,
    // and a failed open skips the lookup.
    if (!openItems(choice, handle, &codePage, err) || !findItem(handle, ref, &find, err))
        return 1;
    // Both sources take the same arguments, so the text and number branches below needn't know
    // which one is read. The size goes in as the room in the buffer.
    const auto read = [&](void* buffer, int* size) {
        return fromDefault ? handle.GetDefPGMItem(&find, find.nKeyRecord, buffer, size)
                           : handle.GetPGMItem(&find, find.nKeyRecord, buffer, size);
    };
    if (find.nForm == PGMITEM_FORM_TEXT) {
        char text[PGMITEM_TEXT_MAX + 1] = {};
        int size = sizeof text;
        if (!read(text, &size))
            return fail(err, "CRDS_CLI_ITEM_READ_FAILED", {std::to_string(find.nKeyRecord)});
        std::string utf8;
        // Blanks are handled on the code page bytes, before the conversion. Text that doesn't
        // convert is reported as a failed read; raw bytes are not printed.
        if (!EcrTextToUtf8(DeleteSpace(std::string(text)), codePage.c_str(), &utf8))
            return fail(err, "CRDS_CLI_ITEM_READ_FAILED", {std::to_string(find.nKeyRecord)});
        out << utf8 << '\n';
        return 0;
    }
    // Starts at zero, so bytes that the read doesn't fill can't add stray digits.
    uint32_t value = 0;
    int size = sizeof value;
    if (!read(&value, &size))
        return fail(err, "CRDS_CLI_ITEM_READ_FAILED", {std::to_string(find.nKeyRecord)});
    out << value << '\n';
    return 0;
}

// Silent on success. A refused write is traced to its cause in a fixed order: the write itself,
// then an unreadable file, and only then the value.
int setItem(const ItemRef& ref, const StoreChoice& choice, const std::string& value, std::ostream&, std::ostream& err)
{
    CPgmHandle handle;
    std::string codePage;
    tagPGMITEMFINDDATA find{};
    if (!openItems(choice, handle, &codePage, err) || !findItem(handle, ref, &find, err))
        return 1;
    int ok = 0;
    if (find.nForm == PGMITEM_FORM_TEXT) {
        std::string text;
        if (!EcrTextFromUtf8(value, codePage.c_str(), &text))
            return fail(err, "CRDS_CLI_ITEM_NO_CODEPAGE", {codePage});
        ok = handle.SetPGMItem(&find, find.nKeyRecord, text.c_str(), static_cast<int>(text.size()));
    } else {
        // Decimal digits only: no sign, no blanks, nothing that could wrap.
        if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos ||
            std::stoull(value) > 0xFFFFFFFFull)
            return fail(err, "CRDS_CLI_ITEM_BAD_VALUE", {value});
        // The checks above keep this from throwing or losing bits: at most ten digits, and
        // 4294967295 passes while 4294967296 is refused. Length is tested before conversion, so an
        // eleven-digit number is refused even if it starts with zeros.
        const uint32_t number = static_cast<uint32_t>(std::stoul(value));
        ok = handle.SetPGMItem(&find, find.nKeyRecord, &number, sizeof number);
    }
    // Must come before the probe below: after a failed write the item may still read well, and the
    // value would get the blame.
    if (!ok && writeFailed())
        return failChange(err, "CRDS_CLI_ITEMS_WRITE_FAILED", {std::to_string(ref.file)});
    if (!ok) {
        // A value is only to blame when the file itself could be read and written.
        uint8_t probe[PGMITEM_FIELD_MAX + 1] = {};
        int size = sizeof probe;
        // Reads the same item back as a test; the bytes themselves aren't used.
        if (!handle.GetPGMItem(&find, find.nKeyRecord, probe, &size)) {
            // The message needs the file's path, so the store is worked out again: the one named,
            // else the active one.
            const int storeNo = choice.store ? *choice.store : CUserNo::GetActiveStoreNo();
            char path[QV700_PATH_BUF] = {};
            programFiles(storeNo, choice.oes)->CreateMainteFullPath(ref.file, path);
            return fail(err, "CRDS_CLI_PGMFILE_UNREADABLE", {path, fileProblem(path)});
        }
        return fail(err, "CRDS_CLI_ITEM_BAD_VALUE", {value});
    }
    return 0;
}

}  // namespace qv700::cli
