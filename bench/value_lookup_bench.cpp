// Building the list of configured values that the host's value requests search: one name/value file of n pairs,
// each with a name of its own, read once; the list made again from its records each iteration. Its time grows with
// n, not with n squared (100000 pairs once took over a minute).
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "TempDir.h"
#include "foundation/HostWindow.h"
#include "front/CatalogRecords.h"
#include "front/NameValuePairs.h"
#include "front/TA_API.h"

namespace {

namespace fs = std::filesystem;

std::string NameValueFile(int pairs)
{
    std::string text =
        "CNameValuePairList\r\n{\r\n\tName Value Pair List=Array\r\n\t{\r\n\t\tItem Count=" + std::to_string(pairs) +
        "\r\n";
    for (int i = 0; i < pairs; ++i)
        text += "\t\tName Value Pair=CNameValuePair\r\n\t\t{\r\n\t\t\tName=Setting" + std::to_string(i) +
                "\r\n\t\t\tValue=" + std::to_string(i) + "\r\n\t\t}\r\n";
    return text + "\t}\r\n}\r\n";
}

// A library folder of the benchmark's own with the runnable tree's library and archive.
struct LibraryFolder {
    testsupport::TempDir root;
    std::string folder = root / "TollarineArcade/";

    LibraryFolder()
    {
        const std::string dist = std::string(VEL_BENCH_DIST_DIR) + "/TollarineArcade/";
        fs::create_directories(folder + "Arcade/Resources");
        fs::create_symlink(dist + "TollarineArcade.so", folder + "TollarineArcade.so");
        fs::copy_file(dist + "Arcade.dat", folder + "Arcade.dat");
        ::setenv("VEL_HEADLESS", "1", 1);
        ::setenv("VEL_PROGRAM_FILES_DIR", (root / "Program Files").c_str(), 1);
        ::setenv("VEL_REGISTRY_FILE", (root / "registry.reg").c_str(), 1);
        HostWindow::Instance().moduleHandle =
            static_cast<HINSTANCE>(::dlopen((folder + "TollarineArcade.so").c_str(), RTLD_NOW));
    }
    // The library started again over a file of that many pairs, its record read.
    void StartWith(int pairs) const
    {
        testsupport::WriteFile(folder + "Arcade/Resources/Application.nameval.txt", NameValueFile(pairs));
        if (TA_Initialize(60, "Velmorine", 4089, 1.0f, 0, 6) != 0) std::abort();
        // The portal's own values come from the archive beside the file's.
        if (NameValueLookup::Instance().GetCount() < pairs) std::abort();
    }
};

void BuildValueLookup(benchmark::State& state)
{
    static LibraryFolder library;
    const int pairs = static_cast<int>(state.range(0));
    library.StartWith(pairs);
    for (auto _ : state) {
        NameValueLookup::Invalidate();
        benchmark::DoNotOptimize(NameValueLookup::Instance().GetCount());
    }
    state.SetItemsProcessed(state.iterations() * pairs);
}
BENCHMARK(BuildValueLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
