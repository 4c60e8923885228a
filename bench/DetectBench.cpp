// Game detection in a home like a Steam Deck's: 200 Proton prefixes whose
// system.reg (2.7 MB each, a usual size) names other games only, Jedi Knight
// in a Steam library without registry keys, Mysteries of the Sith in the
// OpenJKDF2 engine's data folder in lower case.
// Usage: detect_bench [--home DIR] [benchmark options]. The home is laid out
// in DIR (default build/bench-data/detect-home) when it is not there yet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/GameLocator.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPrefixes = 200;
constexpr size_t kRegistryBytes = 2'700'000;

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A registry of the usual shape: class registrations and software keys of
// other vendors, none of them LucasArts'.
std::string UnrelatedRegistry(int seed)
{
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    unsigned state = 2463534242u + static_cast<unsigned>(seed);
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const char* vendors[] = {"Microsoft",         "Valve", "Electronic Arts", "Epic Games", "Entertainment Software",
                             "Company of Heroes", "Wine"};
    char line[256];
    for (int i = 0; text.size() < kRegistryBytes; ++i) {
        if (i % 4 == 0) {
            std::snprintf(line, sizeof line,
                          "[Software\\\\%s\\\\Product %u\\\\Settings] 1700000000\n#time=1d9f0e1c2b3a4d5\n"
                          "\"Install Path\"=\"C:\\\\Program Files\\\\%s\\\\%08x\"\n\"Version\"=dword:%08x\n\n",
                          vendors[next() % 7], next() % 1000, vendors[next() % 7], next(), next());
        } else {
            std::snprintf(line, sizeof line,
                          "[Software\\\\Classes\\\\CLSID\\\\{%08X-%04X-%04X-%04X-%012X}\\\\InprocServer32] "
                          "1700000000\n#time=1d9f0e1c2b3a4d5\n@=\"C:\\\\windows\\\\system32\\\\%08x.dll\"\n"
                          "\"ThreadingModel\"=\"Both\"\n\n",
                          next(), next() & 0xFFFF, next() & 0xFFFF, next() & 0xFFFF, next(), next());
        }
        text += line;
    }
    return text;
}

void LayOutHome(const fs::path& home)
{
    const fs::path done = home / ".laid-out";
    if (fs::exists(done))
        return;
    const fs::path steam = home / ".local/share/Steam";
    for (int i = 0; i < kPrefixes; ++i)
        Write(steam / "steamapps/compatdata" / std::to_string(1'000'000 + i) / "pfx/system.reg", UnrelatedRegistry(i));
    Write(steam / "steamapps/appmanifest_32380.acf",
          "\"AppState\"\n{\n\t\"appid\"\t\t\"32380\"\n\t\"name\"\t\t\"STAR WARS Jedi Knight: Dark Forces II\"\n"
          "\t\"installdir\"\t\t\"Star Wars Jedi Knight\"\n}\n");
    Write(steam / "steamapps/common/Star Wars Jedi Knight/Resource/Res2.gob", "GOB ");
    Write(home / ".local/share/OpenJKDF2/openjkmots/resource/jkmres.goo", "GOB ");
    Write(done, "");
}

fs::path g_home = "build/bench-data/detect-home";

void DetectBothGames(benchmark::State& state)
{
    texmend::LocatorEnvironment environment;
    environment.home = g_home.string();
    environment.dataHome = (g_home / ".local/share").string();
    environment.configHome = (g_home / ".config").string();
    environment.steamRoots = {(g_home / ".local/share/Steam").string()};
    for (auto _ : state) {
        const std::vector<texmend::GameSearch> searches =
            texmend::SearchGames({texmend::kJediKnightKey, texmend::kMysteriesOfTheSithKey}, environment);
        if (searches[0].finds.empty() || searches[1].finds.empty())
            state.SkipWithError("a game was not found");
        benchmark::DoNotOptimize(searches);
    }
    state.counters["prefixes"] = kPrefixes;
}
BENCHMARK(DetectBothGames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            g_home = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    LayOutHome(g_home);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
