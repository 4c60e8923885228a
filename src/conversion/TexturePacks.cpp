/*
 * Finds the 8-bit texture materials of a container that installed texture packs already replace,
 * so a run can leave them as they are. Packs are the subfolders of jkgm/materials beside the
 * Resource folder that hold metadata.json, each read into a set of MD5 signatures. A texture's
 * signature is the MD5 of its size and of its pixels turned into the game's 16-bit words under
 * each distinct palette. MatchTexturePacks hashes each mip level of each texture on several
 * threads and credits each entry to the first matching pack in folder-name order; the report and
 * question functions turn those counts into text.
 */
#include "conversion/TexturePacks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "common/AsciiCase.h"
#include "common/Errors.h"
#include "common/Utf8Path.h"
#include "conversion/LevelPalettes.h"
#include "conversion/MatEntry.h"
#include "conversion/PackMetadata.h"
#include "formats/LEC_MAT.h"
#include "platform/Processors.h"

namespace texmend {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMetadataName = "metadata.json";
// Caps the hashing threads however many processors are usable.
constexpr size_t kMaxMatchThreads = 16;
// How often the waiting caller's thread wakes to run keepAlive.
constexpr auto kKeepAliveInterval = std::chrono::milliseconds(50);

// The file's text, refused unread when it is larger than metadata can be.
std::string ReadMetadataText(const fs::path& path)
{
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec)
        throw IoError("cannot be read (" + ec.message() + ")");
    // The size is checked before reading, so an oversized file is refused without allocating its
    // length.
    if (size > kMaxPackMetadataSize) {
        throw FormatError("holds " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(kMaxPackMetadataSize) + " a pack's metadata is read up to");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw IoError("cannot be opened");
    std::string text(size_t(size), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file that shrank after file_size gives a short read and is refused rather than hashed in
    // part.
    if (in.gcount() != std::streamsize(text.size()))
        throw IoError("cannot be read whole");
    return text;
}

// The game's 16-bit words for the 256 indexes of `palette`.
std::array<uint16_t, 256> GameWords(const TPalette& palette, bool transparent)
{
    std::array<uint16_t, 256> words{};
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
        // Transparent textures use 1-5-5-5 words with the top bit set, opaque ones 5-6-5. Pure red
        // (255,0,0) gives 0xF800 opaque and 0xFC00 transparent; white gives 0xFFFF in both.
        if (transparent)
            words[i] = uint16_t(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        else
            words[i] = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    }
    // Index 0 of a transparent texture hashes as word 0 whatever the palette holds there.
    if (transparent)
        words[0] = 0;
    return words;
}

Md5Digest SignatureWithWords(std::span<const uint8_t> pixels, int32_t width, int32_t height,
                             const std::array<uint16_t, 256>& words, std::vector<uint8_t>& scratch)
{
    Md5 md5;
    std::array<uint8_t, 8> size{};
    // Width and height go in first as 4 little-endian bytes each, so 64×32 hashes 40 00 00 00 20
    // 00 00 00; the same pixels at another size give another signature.
    for (size_t i = 0; i < 4; ++i) {
        size[i] = uint8_t(uint32_t(width) >> (8 * i));
        size[4 + i] = uint8_t(uint32_t(height) >> (8 * i));
    }
    md5.Update(size);
    // Each pixel becomes its 16-bit word, low byte first; the caller's scratch buffer is reused
    // across levels and palettes instead of a new buffer each time.
    scratch.resize(pixels.size() * 2);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint16_t word = words[pixels[i]];
        scratch[2 * i] = uint8_t(word);
        scratch[2 * i + 1] = uint8_t(word >> 8);
    }
    md5.Update(scratch);
    return md5.Finish();
}

// The 8-bit texture material of `entry`, when it is one the game reads.
std::optional<TMAT> EightBitTextures(const TGOBEntry& entry, ByteSource& source)
{
    // Only the fixed-size header is read first, so other kinds and bit depths are passed over
    // without reading the whole entry.
    if (entry.Length < int32_t(kMatKindSize) || !IsMatEntryName(entry.NameString()))
        return std::nullopt;
    std::array<uint8_t, kMatKindSize> head{};
    source.ReadAt(uint64_t(entry.Offset), head);
    const MATKind kind = PeekMatKind(head);
    if (kind.MatType != kMatTypeTexture || kind.BitsPerPixel != 8)
        return std::nullopt;
    std::vector<uint8_t> bytes(size_t(entry.Length));
    source.ReadAt(uint64_t(entry.Offset), bytes);
    std::string why;
    return ReadMaterial(bytes, why);  // one the game cannot read is the run's to name
}

}  // namespace

std::string TexturePackFolder(const std::string& containerPath)
{
    const fs::path resource = PathFromUtf8(containerPath).parent_path();
    // Empty when the container is not directly in a folder named Resource; Game/Resource/Res2.gob
    // gives Game/jkgm/materials.
    if (!AsciiIEquals(PathToUtf8(resource.filename()), "Resource"))
        return {};
    return PathToUtf8(resource.parent_path() / "jkgm" / "materials");
}

InstalledPacks ReadTexturePacks(const std::string& folder)
{
    InstalledPacks installed;
    if (folder.empty())
        return installed;
    std::error_code ec;
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        // A subfolder without metadata.json is not a pack and is skipped silently; errors testing
        // an entry go to kindError and are not reported.
        if (it->is_directory(kindError) && fs::exists(it->path() / kMetadataName, kindError))
            candidates.push_back(it->path());
    }
    // Sorting by path gives packs a fixed order, which decides the pack a material is credited to
    // when several match.
    std::sort(candidates.begin(), candidates.end());
    for (const fs::path& packFolder : candidates) {
        const std::string name = PathToUtf8(packFolder.filename());
        const fs::path metadata = packFolder / kMetadataName;
        try {
            const std::vector<Md5Digest> signatures = ReadPackSignatures(ReadMetadataText(metadata));
            installed.packs.push_back({name, {signatures.begin(), signatures.end()}});
        } catch (const Error& e) {
            installed.faults.push_back(PathToUtf8(metadata) + ": " + e.what() + "; the texture pack " + name +
                                       " is passed over");
        } catch (const std::bad_alloc&) {
            installed.faults.push_back(PathToUtf8(metadata) + ": too large to read (out of memory); the texture pack " +
                                       name + " is passed over");
        }
    }
    return installed;
}

Md5Digest TextureSignature(std::span<const uint8_t> pixels, int32_t width, int32_t height, const TPalette& palette,
                           bool transparent)
{
    std::vector<uint8_t> scratch;
    return SignatureWithWords(pixels, width, height, GameWords(palette, transparent), scratch);
}

bool PackMatches::Any() const
{
    return std::any_of(replaced.begin(), replaced.end(), [](int32_t n) { return n > 0; });
}

namespace {

using ColormapWords = std::array<std::array<uint16_t, 256>, 2>;  // opaque, transparent

// Which packs replace a texture of `mat` (true at their index).
std::vector<bool> PacksReplacing(const TMAT& mat, const InstalledPacks& packs, const std::vector<ColormapWords>& words,
                                 std::vector<uint8_t>& scratch)
{
    std::vector<bool> replacing(packs.packs.size());
    size_t found = 0;
    for (const MATTexture& texture : mat.Textures) {
        const TMATTextureHeader& header = texture.Header;
        const bool transparent = header.Transparent != 0;
        size_t at = 0;
        // Level n has both sides shifted right n times: 64×32 with 4 levels gives 64×32, 32×16,
        // 16×8 and 8×4, laid end to end in the data. A level with no pixels or running past the
        // data ends that texture, and once every pack is found nothing more can change.
        for (int32_t level = 0; level < header.MipCount && found < packs.packs.size(); ++level) {
            const int32_t w = header.Width >> level, h = header.Height >> level;
            const size_t count = size_t(int64_t(w) * h);
            if (count == 0 || at + count > texture.Data.size())
                break;
            const std::span<const uint8_t> pixels(texture.Data.data() + at, count);
            at += count;
            // Each level is hashed once per distinct palette, with the opaque or transparent words
            // as its header says, since a pack may have been made under any of them.
            for (const ColormapWords& colormap : words) {
                const Md5Digest digest = SignatureWithWords(pixels, w, h, colormap[transparent], scratch);
                for (size_t p = 0; p < packs.packs.size(); ++p) {
                    // A pack already found is not counted again for the same material.
                    if (!replacing[p] && packs.packs[p].signatures.count(digest) != 0) {
                        replacing[p] = true;
                        ++found;
                    }
                }
            }
        }
    }
    return replacing;
}

// Runs `work` on up to kMaxMatchThreads threads at once. The caller's
// thread works too or, with `keepAlive`, only waits, and lets its window
// react meanwhile.
void RunOnThreads(const std::function<void()>& work, const std::function<void()>& keepAlive)
{
    const size_t threadCount = std::clamp<size_t>(UsableProcessorCount(), 1, kMaxMatchThreads);
    std::vector<std::thread> threads;
    // Without keepAlive the caller's thread is one of the workers, so only threadCount - 1 threads
    // are started.
    if (!keepAlive) {
        for (size_t t = 1; t < threadCount; ++t)
            threads.emplace_back(work);
        work();
    } else {
        size_t finished = 0;
        std::mutex finishing;
        std::condition_variable allDone;
        // With keepAlive all threadCount workers are new threads; the caller waits on the
        // condition variable and wakes every kKeepAliveInterval to run keepAlive until every
        // worker has counted itself.
        for (size_t t = 0; t < threadCount; ++t) {
            threads.emplace_back([&] {
                work();
                const std::lock_guard<std::mutex> lock(finishing);
                ++finished;
                allDone.notify_one();
            });
        }
        std::unique_lock<std::mutex> lock(finishing);
        while (!allDone.wait_for(lock, kKeepAliveInterval, [&] { return finished == threadCount; })) {
            // keepAlive runs with the lock released so that finishing workers can count themselves
            // meanwhile.
            lock.unlock();
            keepAlive();
            lock.lock();
        }
    }
    for (std::thread& thread : threads)
        thread.join();
}

// Each material given the first pack that replaces it (`replacing`: one
// flag a pack, for each directory entry), each pack the count it replaces.
void Tally(const std::vector<std::vector<bool>>& replacing, PackMatches& matches)
{
    // Each matching pack's count goes up, but the material is credited to the lowest-indexed pack
    // only, so the replaced counts can add up to more than the materials.
    for (size_t e = 0; e < replacing.size(); ++e) {
        for (size_t p = 0; p < replacing[e].size(); ++p) {
            if (!replacing[e][p])
                continue;
            ++matches.replaced[p];
            if (matches.packOf[e] < 0)
                matches.packOf[e] = int(p);
        }
    }
}

}  // namespace

PackMatches MatchTexturePacks(const InstalledPacks& packs, const PaletteSource& palettes, const TGOB& directory,
                              ByteSource& source, const std::function<void()>& keepAlive)
{
    PackMatches matches;
    const size_t entries = directory.Entries.size();
    matches.packOf.assign(entries, -1);
    matches.replaced.assign(packs.packs.size(), 0);
    const bool anySignature = std::any_of(packs.packs.begin(), packs.packs.end(),
                                          [](const TexturePack& pack) { return !pack.signatures.empty(); });
    // The palettes are not touched and every entry keeps -1.
    if (!anySignature)
        return matches;  // nothing to look for: no texture is hashed

    std::vector<ColormapWords> words;
    // One pair of word tables per distinct palette; with no palettes no texture is hashed and
    // nothing matches.
    for (const TPalette* palette : palettes.DistinctPalettes())
        words.push_back({GameWords(*palette, false), GameWords(*palette, true)});

    // Every texture is hashed once per colormap: the materials are shared
    // out among threads, which read them one at a time (a source need not
    // be read from several threads at once).
    std::vector<std::vector<bool>> replacing(entries);
    std::atomic<size_t> next{0};
    std::mutex reading;
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        std::vector<uint8_t> scratch;
        try {
            // Each thread takes the next index from the shared counter, so each entry goes to one
            // thread only and replacing[e] needs no lock.
            for (size_t e = next++; e < entries; e = next++) {
                std::optional<TMAT> mat;
                {
                    // Only reading is serialized; parsing and hashing run outside the lock.
                    const std::lock_guard<std::mutex> lock(reading);
                    mat = EightBitTextures(directory.Entries[e], source);
                }
                if (mat)
                    replacing[e] = PacksReplacing(*mat, packs, words, scratch);
            }
        } catch (...) {
            // The first failure is kept; setting next to entries stops every thread after its
            // current entry, and the failure is rethrown once all have joined.
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
            next = entries;
        }
    };
    RunOnThreads(work, keepAlive);
    if (failure)
        std::rethrow_exception(failure);

    Tally(replacing, matches);
    return matches;
}

PackSurvey SurveyTexturePacks(const std::string& containerPath, PaletteSource& palettes, const TGOB& directory,
                              ByteSource& source)
{
    PackSurvey survey;
    survey.installed = ReadTexturePacks(TexturePackFolder(containerPath));
    const bool anySignature = std::any_of(survey.installed.packs.begin(), survey.installed.packs.end(),
                                          [](const TexturePack& pack) { return !pack.signatures.empty(); });
    // Palettes are loaded only when some pack has signatures, so a run without packs does not read
    // them.
    if (anySignature)
        palettes.Load(directory, source);
    survey.matches = MatchTexturePacks(survey.installed, palettes, directory, source);
    return survey;
}

std::vector<std::string> PackReport(const std::vector<PackLeft>& left)
{
    std::vector<std::string> lines;
    for (const PackLeft& pack : left) {
        const int32_t n = pack.materials;
        if (n <= 0)
            continue;
        lines.push_back(n == 1 ? "1 texture left as it is: the texture pack " + pack.pack + " replaces it"
                               : std::to_string(n) + " textures left as they are: the texture pack " + pack.pack +
                                     " replaces them");
    }
    return lines;
}

std::vector<PackLeft> MaterialsLeftFor(const InstalledPacks& packs, const PackMatches& matches)
{
    std::vector<PackLeft> left;
    for (const TexturePack& pack : packs.packs)
        left.push_back({pack.name, 0});
    for (const int pack : matches.packOf) {
        // Indexes outside the pack list are not counted.
        if (pack >= 0 && size_t(pack) < left.size())
            ++left[size_t(pack)].materials;
    }
    return left;
}

std::string PackQuestion(const std::string& containerName, const std::vector<PackLeft>& left)
{
    std::vector<const PackLeft*> packs;
    int32_t total = 0;
    for (const PackLeft& pack : left) {
        if (pack.materials > 0) {
            packs.push_back(&pack);
            total += pack.materials;
        }
    }
    std::string names;
    for (size_t i = 0; i < packs.size(); ++i) {
        // Joins the names as "A", "A and B" or "A, B and C".
        names += i == 0 ? "" : i + 1 == packs.size() ? " and " : ", ";
        names += packs[i]->pack;
        if (packs.size() > 1)
            names += " (" + std::to_string(packs[i]->materials) + ")";
    }
    const bool one = packs.size() == 1;
    const bool single = total == 1;
    // One pack "hd" replacing 3 textures of Res2.gob gives "The texture pack hd replaces 3
    // textures of Res2.gob. Convert them too? No leaves them as they are, for the pack."
    return std::string(one ? "The texture pack " : "The texture packs ") + names + (one ? " replaces " : " replace ") +
           (single ? "1 texture" : std::to_string(total) + " textures") + " of " + containerName + ". Convert " +
           (single ? "it" : "them") + " too? No leaves " + (single ? "it as it is" : "them as they are") +
           ", for the " + (one ? "pack." : "packs.");
}

}  // namespace texmend
