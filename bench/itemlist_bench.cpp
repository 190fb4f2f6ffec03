// The item editor's PLU list on a store with 99,999 PLUs: how long until the
// list is ready (rows loaded, the first screen's cells formatted) and how much
// memory it takes, against one plain read of the PLU file; and what writing
// one cell costs, against one atomic replacement of the file.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV700_BUILD_BENCH=ON -DQV700_BUILD_TESTS=OFF
//   cmake --build build/bench --target itemlist_bench && build/bench/bin/itemlist_bench

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchStore.h"
#include "ItemList.h"
#include "ItemPage.h"
#include "QV700crp/ActiveStoreInfo.h"
#include "rdl/BasePath.h"
#include "rdl/MdlInfo.h"

using namespace qv700bench;

namespace {

// Rows whose cells are formatted to stand for the first screen. listReady reads them without a
// bounds check of its own, which holds because it first requires the list to have kPlus rows.
constexpr int kScreenRows = 40;

// Gives a handle its store paths and answers whether that worked. Every CItemData here is built on
// a handle that went through this first.
bool bind(CPgmHandle& handle)
{
    return CQV700cmnActiveStoreInfo().SetPgmHandlePaths(&handle, 0) == 1;
}

// One complete cold start of the list, with its own handle, data and list, so no run profits from
// objects an earlier run filled. A row count other than kPlus fails the step, so a partly loaded
// list is never timed as a success.
bool listReady()
{
    CPgmHandle handle;
    if (!bind(handle))
        return false;
    CItemData data(handle, PluKind(), CMdlInfo::GetCodePage(301));
    CItemList list(data);
    if (!data.Init() || !list.BuildColumns() || !list.Load() || list.RowCount() != kPlus)
        return false;
    // Adding up the text lengths makes use of every formatted cell, and a screen with no text at
    // all fails the step.
    size_t characters = 0;
    for (int row = 0; row < kScreenRows; ++row)
        for (int column = 0; column < list.ColumnCount(); ++column)
            characters += list.CellText(row, column).size();
    return characters > 0;
}

// Changes one price through the page, from binding the handle to saving, so the time includes
// loading the page as well as writing it.
bool writeCell()
{
    CPgmHandle handle;
    if (!bind(handle))
        return false;
    CItemData data(handle, PluKind(), CMdlInfo::GetCodePage(301));
    if (!data.Init())
        return false;
    CItemPage page(data, 50000, true);
    if (page.Load(false) != ITEMPAGE_OK)
        return false;
    ItemPageField* price = page.FieldOfColumn(2);
    // The new price always differs from the stored one, so each save has a real change to write.
    // After a run that saved 123 the next one writes 456, then 123 again.
    price->price = price->price == 123 ? 456 : 123;
    return page.Save(static_cast<long long>(std::time(nullptr))) == ITEMPAGE_OK;
}

}  // namespace

int main()
{
    BenchStore bench;
    if (!makeBenchStore("Bench", &bench))
        return 1;
    const fs::path plus = fs::path(bench.mainte) / "FILE002P.TXT";
    const double fileMiB = static_cast<double>(fs::file_size(plus)) / (1024.0 * 1024.0);

    // An empty step: its peak is what a measured process needs anyway, and the table subtracts it
    // from the other peaks.
    const Step nothing = median(5, [] { return true; });
    const auto plainRead = [&] {
        std::ifstream in(plus, std::ios::binary);
        std::string bytes(static_cast<size_t>(fs::file_size(plus)), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return in.gcount() == static_cast<std::streamsize>(bytes.size());
    };
    const Step read = median(5, plainRead);
    const Step ready = median(5, listReady);
    // Writes back the bytes it has just read, so the PLU file keeps its contents for the steps
    // that follow.
    const Step replace = median(5, [&] {
        std::ifstream in(plus, std::ios::binary);
        std::string bytes(static_cast<size_t>(fs::file_size(plus)), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return AecrbsWriteFileAtomic(plus.c_str(), bytes.data(), bytes.size()) == 1;
    });
    const Step cell = median(5, writeCell);

    // The same in this process, without the child's start: times only.
    const auto inProcess = [](const std::function<bool()>& work) {
        std::vector<double> ms;
        for (int i = 0; i < 7; ++i) {
            const auto start = std::chrono::steady_clock::now();
            work();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        // With seven sorted times, index 3 is the median, so one slow run, such as the first, does
        // not decide the result.
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    const double readHere = inProcess(plainRead);
    const double readyHere = inProcess(listReady);
    // Where the list's time goes.
    const double bindHere = inProcess([] {
        CPgmHandle fresh;
        return bind(fresh);
    });
    // A new handle in each run makes Init start from nothing. The time includes bind, which is
    // subtracted when printed: 5 ms here with 1 ms for bind shows as 4 ms.
    const double freshInitHere = inProcess([] {
        CPgmHandle fresh;
        bind(fresh);
        CItemData freshData(fresh, PluKind(), CMdlInfo::GetCodePage(301));
        return freshData.Init() == 1;
    });
    // From here the stages share one handle, data and list, and must run in the order Init,
    // BuildColumns, Load, CellText, as in listReady. Each stage works on what the last repetition
    // of the one before left behind.
    CPgmHandle handle;
    bind(handle);
    CItemData data(handle, PluKind(), CMdlInfo::GetCodePage(301));
    CItemList list(data);
    const double initHere = inProcess([&] { return data.Init() == 1; });
    const double columnsHere = inProcess([&] { return list.BuildColumns() == 1; });
    const double loadHere = inProcess([&] { return list.Load() == 1; });
    const double screenHere = inProcess([&] {
        size_t n = 0;
        for (int row = 0; row < kScreenRows; ++row)
            for (int column = 0; column < list.ColumnCount(); ++column)
                n += list.CellText(row, column).size();
        return n > 0;
    });

    std::printf("PLU file %.1f MiB, %d records\n", fileMiB, kPlus);
    std::printf("in process: plain read %.2f ms, list ready %.2f ms, ratio %.1f\n", readHere, readyHere,
                readyHere / readHere);
    std::printf("  of which: store paths %.2f ms, data with the definitions read %.2f ms (again: %.2f ms),\n", bindHere,
                freshInitHere - bindHere, initHere);
    std::printf("   columns %.2f ms, rows %.2f ms, first screen %.2f ms\n", columnsHere, loadHere, screenHere);
    std::printf("%-36s %9s %7s %14s\n", "step", "ms", "ratio", "MiB over base");
    // The ratio is taken against the yardstick passed in, so reads compare with the plain read and
    // the cell write with the file replacement. A peak of 30720 KiB over a base of 10240 KiB
    // prints as 20.0 MiB.
    auto row = [&](const char* name, const Step& step, const Step& yardstick) {
        std::printf("%-36s %9.1f %7.2f %14.1f%s\n", name, step.ms, step.ms / yardstick.ms,
                    (step.peakKiB - nothing.peakKiB) / 1024.0, step.ok ? "" : "  FAILED");
    };
    row("plain read of the PLU file", read, read);
    row("PLU list ready (rows, first screen)", ready, read);
    row("read + atomic replacement", replace, replace);
    row("write one cell (page save)", cell, replace);
    std::printf("list memory over base / file size: %.2f\n", (ready.peakKiB - nothing.peakKiB) / 1024.0 / fileMiB);
    fs::remove_all(bench.root);
    return ready.ok && cell.ok ? 0 : 1;
}
