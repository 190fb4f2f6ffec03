// files, defs: the program files of a store and the record layout of one, as
// the store's definitions describe them.

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "QV700ini/FileSections.h"
#include "QV700ini/ModelSections.h"
#include "QV700txt/PgmFileRW.h"
#include "rdl/QV700rdl.h"

namespace fs = std::filesystem;

namespace qv700::cli {

namespace {

// A definitions section of the register or the OES layer, bound to a file.
template <class Base, class Plain, class Oes>
std::unique_ptr<Base> openSection(const char* path, bool oes)
{
    // Both layers' classes are built from the same path and handed back as their common base, so
    // callers choose the layer once, by the flag, and then work without further branching.
    if (oes)
        return std::make_unique<Oes>(path);
    return std::make_unique<Plain>(path);
}

// What defs parses into.
struct LayoutOptions {
    int fileNo = 0;
    StoreChoice store;
};

}  // namespace

void AddFilesCommands(CLI::App& app, Context& ctx)
{
    auto store = std::make_shared<StoreChoice>();
    auto* files = app.add_subcommand("files", "List the program files of a store");
    // Binds the options to the shared object, which parsing fills later; the callback holds its
    // own reference and reads the values when it runs.
    addStoreOptions(*files, *store);
    ctx.add(files, [store](std::ostream& out, std::ostream& err) { return listFiles(*store, out, err); });
}

void AddDefsCommands(CLI::App& app, Context& ctx)
{
    auto opts = std::make_shared<LayoutOptions>();
    auto* defs = app.add_subcommand("defs", "Show the record layout of a program file of a store");
    defs->add_option("FILE_NO", opts->fileNo, "Program file number")->required();
    addStoreOptions(*defs, opts->store);
    ctx.add(defs,
            [opts](std::ostream& out, std::ostream& err) { return showLayout(opts->fileNo, opts->store, out, err); });
}

int listFiles(const StoreChoice& choice, std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    // This object picks the register or OES variant once and then serves as factory for the two
    // sections below. They are returned as raw pointers, so each is put into a unique_ptr at once.
    const std::unique_ptr<CQV700txtRegOesPgmFile> files = programFiles(store.StoreNo, choice.oes);
    std::unique_ptr<CQV700iniRegOesPGMFILES> list(
        files->NewCQV700iniRegOesPGMFILES(model.ModelIndentName, store.StoreNo));
    std::unique_ptr<CQV700iniRegOesFILEINF> info(
        files->NewCQV700iniRegOesFILEINF(model.ModelIndentName, store.StoreNo));
    for (int i = 0; i < list->GetValueCount(); ++i) {
        int fileNo = 0;
        char name[qv700::ini::kNameBufferSize] = {};
        list->GetValueFromIndex(i, &fileNo, name);
        char path[QV700_PATH_BUF] = {};
        // Stays 0 when no path can be built or the file cannot be read. The row is printed all the
        // same, so a count of 0 can mean an empty file or an unreadable one, and the command still
        // answers 0.
        int records = 0;
        if (files->CreateMainteFullPath(fileNo, path)) {
            CQV700txtPgmFileRW file(path);
            if (file.ReadPgmFile())
                records = file.GetRecordCount();
        }
        out << fileNo << '\t' << name << '\t' << records << '\t' << info->IsDataFile(fileNo) << '\t' << path << '\n';
    }
    return 0;
}

int showLayout(int fileNo, const StoreChoice& choice, std::ostream& out, std::ostream& err)
{
    STORE_EDB store{};
    MODEL_EDB model{};
    if (!resolveStore(choice, &store, &model, err))
        return 1;
    const bool oes = choice.oes;
    CQV700iniReg ini(model.ModelIndentName, store.StoreNo, oes ? 1 : 0);
    char path[QV700_PATH_BUF] = {};
    // The sections below are all opened on this one path, so a missing definitions file is
    // reported here, by store number, before any of them is built.
    if (!ini.GetDbIniFilePath(path) || !fs::is_regular_file(path))
        return fail(err, "CRDS_CLI_NO_DEFINITIONS", {std::to_string(store.StoreNo)});

    auto fileInf = openSection<CQV700iniRegOesFILEINF, CQV700iniFILEINF, CQV700iniOesFILEINF>(path, oes);
    Record_Information layout;
    // The layout drives everything after it: its field count sizes the buffer for the programmable
    // fields and bounds the output loop. An unknown file number ends here.
    if (!fileInf->GetFileDef(fileNo, &layout))
        return fail(err, "CRDS_CLI_NO_LAYOUT", {std::to_string(fileNo)});

    // Programmable fields carry their edit flags and masks; the others only
    // their place in the record.
    auto fileDef = openSection<CQV700iniRegOesFILExxxx, CQV700iniFILExxxx, CQV700iniOesFILExxxx>(path, oes);
    // The record's field count is the upper limit for the programmable ones, so the vector starts
    // at that size and is then cut to the number actually returned. With 12 fields of which 5 are
    // programmable, it is filled as 12 entries and shrunk to 5.
    std::vector<FIELD_INFO> programmable(static_cast<size_t>(layout.fieldCount));
    programmable.resize(
        static_cast<size_t>(fileDef->GetPGMFileField(fileNo, programmable.data(), layout.fieldCount, 0)));
    auto fieldInf = openSection<CQV700iniRegOesFIELDINF, CQV700iniFIELDINF, CQV700iniOesFIELDINF>(path, oes);
    auto titles = openSection<CQV700iniRegOesFIELDTITLES, CQV700iniFIELDTITLES, CQV700iniOesFIELDTITLES>(path, oes);
    for (int i = 0; i < layout.fieldCount; ++i) {
        const Field_Information& field = layout.fields[static_cast<size_t>(i)];
        // Cleared for each field, so a lookup that writes nothing prints an empty title and not
        // the one from the row before.
        char title[QV700INI_FIELD_TITLE_SIZE + 1] = {};
        titles->GetValueFromFieldNo(field.fieldNo, title);
        out << i + 1 << '\t' << field.fieldNo << '\t' << field.byteLength << '\t' << field.isChar << '\t'
            << fieldInf->GetFieldAttribute(field.fieldNo) << '\t' << title;
        // The index in the programmable list counts from 1 while the loop counts from 0, so i = 0
        // looks for index 1. The search does not stop at a hit; if two entries shared an index,
        // the later one would be used.
        const FIELD_INFO* p = nullptr;
        for (const FIELD_INFO& f : programmable)
            if (f.index == i + 1)
                p = &f;
        // Both branches write three columns after the six above, so every row has nine and scripts
        // can split on tabs. The mask's length is bounded by its array, since it may fill it
        // without a terminator.
        if (p)
            out << '\t' << p->edit << '\t' << p->display << '\t'
                << std::string(p->mask, strnlen(p->mask, sizeof p->mask)) << '\n';
        else
            out << "\t-\t-\t-\n";
    }
    return 0;
}

}  // namespace qv700::cli
