#pragma once
// Deterministic sample containers: the small demo container and containers
// shaped like the games' own for benchmarks. The same shape, scale and seed
// give the same bytes on every platform.
//
// Shapes:
//   Sample      the demo: every Jedi Knight colormap, a few dozen drawn
//               textures over many levels, a colour material, an animated
//               material and a few other entries; under 2 MB.
//   JediKnight  like Res2.gob: about 3,600 entries and 56 MB, 1,600 texture
//               materials holding about 20 million pixels.
//   Mots        like JKMRES.GOO: about 86 MB, 39 million texture pixels.
//   Hd          a high-resolution texture pack: 48 materials of 512 and 1024
//               pixels on a side with Jedi Knight's colormaps, about 40 MB.
// `scale` multiplies the number of materials and other entries (colormaps
// stay one each).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContainerBuilder.h"
#include "SampleArt.h"
#include "SampleEntries.h"

namespace texmend::samplegen {

enum class Shape { Sample, JediKnight, Mots, Hd };

inline constexpr uint64_t kDefaultSeed = 1997;

// "sample", "jk", "mots", "hd".
std::string_view ShapeName(Shape shape);
std::optional<Shape> ParseShape(std::string_view name);

struct ContainerSummary {
    uint64_t Entries = 0;
    uint64_t Materials = 0;      // entries named *.mat with data
    uint64_t TexturePixels = 0;  // 8-bit pixels of all textures, every mip level
    uint64_t Bytes = 0;          // the whole container
    bool operator==(const ContainerSummary&) const = default;
};

// What a container will hold, decided up front: every entry's name and
// length, and how to make its data. Making the plan is cheap; the data of
// each entry is generated only when it is asked for, so a container can be
// written entry by entry without holding it in memory.
class ContainerPlan {
public:
    // Throws std::invalid_argument for a scale below 1, texmend::Error when
    // the container would pass the 32-bit offsets of the format.
    explicit ContainerPlan(Shape shape, int scale = 1, uint64_t seed = kDefaultSeed);

    size_t EntryCount() const { return entries_.size(); }
    const std::string& Name(size_t i) const { return entries_.at(i).name; }
    uint32_t Length(size_t i) const { return entries_.at(i).length; }
    // The data of entry i (Length(i) bytes), generated now.
    std::vector<uint8_t> EntryData(size_t i) const;

    const ContainerSummary& Summary() const { return summary_; }
    // Header and directory: the first DataStart() bytes of the container.
    const TGOB& Directory() const { return directory_; }

    // Writes the container to `out`, generating one entry at a time. Throws
    // texmend::IoError when the stream fails.
    void Write(std::ostream& out) const;
    // The whole container in memory.
    std::vector<uint8_t> Build() const;

    struct Entry {
        std::string name;
        uint32_t length = 0;
        uint64_t texturePixels = 0;
        std::function<std::vector<uint8_t>()> make;
    };

private:
    std::vector<Entry> entries_;
    TGOB directory_;
    ContainerSummary summary_;
};

// Writes the container to `path`: first to `path` + ".part", which is renamed
// to `path` once complete and removed on failure. Throws texmend::IoError.
ContainerSummary WriteContainer(const std::string& path, Shape shape, int scale = 1, uint64_t seed = kDefaultSeed);

// The demo container in memory.
std::vector<uint8_t> MakeSampleContainer(uint64_t seed = kDefaultSeed);

}  // namespace texmend::samplegen
