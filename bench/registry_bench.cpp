// The registry store's cost at 1,000, 10,000 and 100,000 keys: a value read from an unchanged store (what nearly
// every call of the programs costs), the first read after the file changed (what a program's first call and every
// call after another program's change cost: the file read and parsed), and a value written (the whole store written
// and synced). Each key holds a number and a text, as the library's per-application keys do. And the first read
// of a store whose one key holds 1,000, 10,000 and 100,000 values.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32_registry.h"

namespace {

constexpr const char* kGameKey = "Software\\Morvadel\\Velmorine";

// A store in a folder of its own, the one the registry calls use: keys keys, or the game's key holding values
// values more.
class StoreOfKeys {
public:
    explicit StoreOfKeys(int keys, int values = 0)
    {
        std::filesystem::create_directories(folder_);
        ::setenv("VEL_REGISTRY_FILE", path_.c_str(), 1);
        std::string text = "Windows Registry Editor Version 5.00\n";
        text += "\n[HKEY_CURRENT_USER\\Software\\Morvadel\\Velmorine]\n\"Language\"=\"409\"\n";
        char line[160];
        for (int i = 0; i < values; ++i) {
            std::snprintf(line, sizeof line, "\"Value %d\"=dword:%08x\n", i, i);
            text += line;
        }
        for (int i = 0; i < keys; ++i) {
            std::snprintf(line, sizeof line,
                          "\n[HKEY_CURRENT_USER\\SOFTWARE\\TollarineArcade\\Applications\\%07d]\n"
                          "\"ChannelID\"=dword:%08x\n\"Name\"=\"Application %d\"\n",
                          i, i, i);
            text += line;
        }
        std::ofstream(copy_, std::ios::binary) << text;
        Renew();
    }
    ~StoreOfKeys()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The same store as a new file, as another program's change leaves it.
    void Renew()
    {
        std::filesystem::copy_file(copy_, path_ + ".new", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(path_ + ".new", path_);
    }

private:
    std::filesystem::path folder_ = std::filesystem::temp_directory_path() / "vel-bench-registry";
    std::string path_ = (folder_ / "registry.reg").string();
    std::string copy_ = (folder_ / "store.copy").string();
};

bool ReadLanguage()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char text[16];
    DWORD size = sizeof text;
    const bool read =
        RegQueryValueExA(key, "Language", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

void ReadAValueOfAnUnchangedStore(benchmark::State& state)
{
    StoreOfKeys store(static_cast<int>(state.range(0)));
    ReadLanguage();
    for (auto _ : state) benchmark::DoNotOptimize(ReadLanguage());
}

void ReadAValueAfterTheStoreChanged(benchmark::State& state)
{
    StoreOfKeys store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        store.Renew();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadLanguage());
    }
}

// The first read of a store whose one key holds many values (a damaged or hand-made file may hold any number).
void ReadAValueAfterAStoreOfManyValuesChanged(benchmark::State& state)
{
    StoreOfKeys store(0, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        store.Renew();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadLanguage());
    }
}

void WriteAValue(benchmark::State& state)
{
    StoreOfKeys store(static_cast<int>(state.range(0)));
    HKEY key = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_ALL_ACCESS, &key);
    DWORD volume = 0;
    for (auto _ : state) {
        ++volume;
        benchmark::DoNotOptimize(
            RegSetValueExA(key, "Music Volume", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&volume), 4));
    }
    RegCloseKey(key);
}

}  // namespace

BENCHMARK(ReadAValueOfAnUnchangedStore)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadAValueAfterTheStoreChanged)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAValueAfterAStoreOfManyValuesChanged)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteAValue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
