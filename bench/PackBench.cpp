// Matching installed texture packs against a container shaped like Jedi
// Knight's Res2.gob (1,600 texture materials, 14 colormaps): every level of
// every 8-bit texture hashed once per colormap, as a run does before it
// starts when a pack is installed. Also MD5 alone over 1 MiB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "SampleContainer.h"
#include "SamplePacks.h"
#include "conversion/LevelPalettes.h"
#include "conversion/Md5.h"
#include "conversion/TexturePacks.h"
#include "formats/ByteSource.h"

namespace {

using namespace texmend;

struct Container {
    std::vector<uint8_t> bytes = samplegen::ContainerPlan(samplegen::Shape::JediKnight).Build();
    MemorySource source{bytes, "Res2.gob"};
    TGOB directory;
    PaletteSet paletteSet{};
    GamePalettes palettes{TGame::JediKnight, paletteSet};
    InstalledPacks packs;
    size_t last = 0;  // the entry of the material the pack replaces

    Container()
    {
        directory.LoadDirectory(source);
        palettes.Load(directory, source);
        const TGOBEntry& cmp = directory.Entries[size_t(directory.FindEntry("misc\\cmp\\20Val.cmp"))];
        const std::vector<uint8_t> colormap(bytes.begin() + cmp.Offset, bytes.begin() + cmp.Offset + cmp.Length);
        TexturePack pack{"jknup", {}};
        // The last 8-bit texture material's first texture, top level.
        for (last = directory.Entries.size(); last-- > 0;) {
            const TGOBEntry& e = directory.Entries[last];
            if (e.Length <= 0 || !e.NameString().ends_with(".mat"))
                continue;
            try {
                const std::vector<uint8_t> mat(bytes.begin() + e.Offset, bytes.begin() + e.Offset + e.Length);
                pack.signatures.insert(*Md5FromHex(samplegen::PackSignature(mat, 0, 0, colormap)));
                break;
            } catch (const std::exception&) {
                // Not an 8-bit texture material.
            }
        }
        packs.packs.push_back(pack);
    }
};

void BM_MatchTexturePacks(benchmark::State& state)
{
    static Container c;
    // What is timed must find the one material the pack replaces.
    const PackMatches check = MatchTexturePacks(c.packs, c.palettes, c.directory, c.source);
    if (check.replaced != std::vector<int32_t>{1} || check.packOf[c.last] != 0) {
        std::fprintf(stderr, "pack_bench: the pack's material was not found\n");
        std::exit(1);
    }
    for (auto _ : state) {
        PackMatches matches = MatchTexturePacks(c.packs, c.palettes, c.directory, c.source);
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_MatchTexturePacks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5(benchmark::State& state)
{
    std::vector<uint8_t> bytes(1 << 20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131);
    for (auto _ : state) {
        Md5 md5;
        md5.Update(bytes);
        benchmark::DoNotOptimize(md5.Finish());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Md5);

}  // namespace

BENCHMARK_MAIN();
