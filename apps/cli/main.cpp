// qv700: scriptable front end over the suite's libraries, for dealers who
// automate and for tests. Output: one line per record, tab-separated fields,
// the number first. Exit status: 0 success, 1 failure, 2 usage error.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

#include "Commands.h"
#include "QV700crp/Crp.h"
#include "rdl/PgmChange.h"

using namespace qv700::cli;

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // A command passes over a program file of megabytes several times (a CSV
    // import: normalise, back up, import, pack, convert). Buffers that large
    // stay in the heap and are used again by the next pass, instead of being
    // mapped fresh and faulted in page by page each time.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#if defined(__linux__)
    // Touching fresh memory costs a page fault per 4 KiB page, and on some
    // machines (virtual ones above all) the faults of those passes cost more
    // than the passes themselves. The heap's first 128 MiB are made at once
    // (untouched, so nothing is used yet) and the system is asked to back
    // them with huge pages where it offers them on request; freed, they stay
    // the heap's (trim threshold above) for the buffers that follow.
    constexpr size_t kHeap = size_t{128} << 20;
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    if (void* block = std::malloc(kHeap)) {
        const auto at = reinterpret_cast<uintptr_t>(block);
        const uintptr_t start = (at + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (at + kHeap) & ~(kHugePage - 1);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a hint: failure changes nothing
        std::free(block);
    }
#endif
#endif
    CLI::App app{"QV700 suite: stores, branches, models and the store database"};
    app.require_subcommand(1);
    // --data-dir and --note may also follow the command.
    app.fallthrough();

    std::string dataDir;
    app.add_option("--data-dir", dataDir, "Data root (default: QV700_DATA_DIR, else the user's data folder)");
    std::string note;
    app.add_option("--note", note, "A note of yours kept with the change in the store's history");

    // One call per command group; --help lists the commands in this order.
    Context ctx;
    AddStoresCommands(app, ctx);
    AddFilesCommands(app, ctx);
    AddItemCommands(app, ctx);
    AddItemsCommands(app, ctx);
    AddTaxCommands(app, ctx);
    AddLogoCommands(app, ctx);
    AddArchiveCommands(app, ctx);
    AddCsvCommands(app, ctx);
    AddDefsCommands(app, ctx);
    AddRecordsCommands(app, ctx);
    AddDiffCommands(app, ctx);
    AddDbCommands(app, ctx);
    AddHistoryCommands(app, ctx);
    AddPricesCommands(app, ctx);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (!dataDir.empty()) {
#if defined(_WIN32)
        _putenv_s("QV700_DATA_DIR", dataDir.c_str());
#else
        setenv("QV700_DATA_DIR", dataDir.c_str(), 1);
#endif
    }

    // Every change of a store's programming names its program and the
    // command that made it.
    AecrbsSetChangeProgram("qv700");
    // The command as given, without the data root and the note (kept
    // apart): the description of the change.
    std::string command = "qv700";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data-dir" || arg == "--note") {
            ++i;
            continue;
        }
        if (arg.rfind("--data-dir=", 0) == 0 || arg.rfind("--note=", 0) == 0)
            continue;
        command += " " + arg;
    }
    CPgmChangeScope scope(command, note);

    // An archive open cut short (the program killed, the machine off) is
    // finished or undone before anything reads the database. One whose
    // journal cannot be followed waits for "db recover".
    const bool storesWait = !CQV700cmnCrp::RecoverInterruptedOpen() && CQV700cmnCrp::IsOpenInterrupted();
    return ctx.run(std::cout, std::cerr, storesWait);
}
