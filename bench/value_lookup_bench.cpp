// Building the list of configured values that the host's value requests search: one name/value file of n pairs,
// each with a name of its own, read once; the list made again from its records each iteration. Its time grows with
// n, not with n squared (100000 pairs once took over a minute).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "TempDir.h"
#include "front/ArcadeState.h"
#include "front/CatalogRecords.h"
#include "front/NameValuePairs.h"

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

// A folder of the benchmark's own whose "Resources" hold one name/value file, read by its collection.
struct ResourceFolder {
    testsupport::TempDir root;

    // The collection's files listed anew over a file of that many pairs, its record read.
    void ListWith(int pairs) const
    {
        testsupport::WriteFile(root / "Resources/Application.nameval.txt", NameValueFile(pairs));
        fs::current_path(root.path());
        GetNameValuePairListFiles().LoadFromFolder(nullptr, "Resources", 0);
        GetArcadeState().Initialized = true;  // the list is kept from one request to the next
        NameValueLookup::Invalidate();
        if (NameValueLookup::Instance().GetCount() != pairs) std::abort();
    }
};

void BuildValueLookup(benchmark::State& state)
{
    static ResourceFolder folder;
    const int pairs = static_cast<int>(state.range(0));
    folder.ListWith(pairs);
    for (auto _ : state) {
        NameValueLookup::Invalidate();
        benchmark::DoNotOptimize(NameValueLookup::Instance().GetCount());
    }
    state.SetItemsProcessed(state.iterations() * pairs);
}
BENCHMARK(BuildValueLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
