#include "conversion/Preview.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "common/AsciiCase.h"
#include "formats/ByteIO.h"
#include "conversion/ContainerRun.h"
#include "common/Errors.h"
#include "common/Utf8Path.h"
#include "conversion/RunSource.h"
#include "platform/FileReplace.h"
#include "platform/FileStatus.h"
#include "imaging/Image24.h"
#include "formats/LEC_MAT.h"
#include "conversion/LevelPalettes.h"
#include "conversion/MatEntry.h"
#include "imaging/TextureConversion.h"

namespace texmend {

namespace {

std::string Quoted(const std::string& name)
{
    return "entry \"" + name + "\"";
}

// `path`, once it is known to be a file that can be opened without waiting
// (a FIFO or a device could block or never end).
const std::string& RegularFile(const std::string& path)
{
    if (!IsRegularFile(path))
        throw IoError(path + (PathExists(path) ? ": is not a regular file" : ": no such file"));
    return path;
}

// The material of an entry, as the run reads it (ReadMaterial); a
// FormatError names the entry.
TMAT MaterialOf(ByteSource& source, const TGOBEntry& entry)
{
    std::vector<uint8_t> bytes(size_t(entry.Length));
    source.ReadAt(uint64_t(entry.Offset), bytes);
    std::string why;
    std::optional<TMAT> mat = ReadMaterial(bytes, why);
    if (!mat)
        throw FormatError(Quoted(entry.NameString()) + ": " + why);
    return std::move(*mat);
}

// Why a run would not convert the first texture of `mat`, or empty.
std::string WhyNotPreviewable(const TMAT& mat)
{
    if (mat.Header.MatType != kMatTypeTexture)
        return "is not a texture material; a run copies it unchanged";
    if (!IsMaterialToConvert(mat.Header.MatType, mat.Header.BitsPerPixel)) {
        return "is already at 16 bits per pixel; a run copies it unchanged";
    }
    if (mat.Textures.empty())
        return "holds no texture";
    const MATTexture& t = mat.Textures.front();
    if (t.Header.MipCount <= 0 || t.Data.size() < uint64_t(t.Header.Width) * uint64_t(t.Header.Height)) {
        return "has a first texture that holds no pixels";
    }
    return {};
}

PreviewCandidate Describe(const TGOBEntry& entry, size_t index, const TMAT& mat, const PaletteSource& palettes)
{
    PreviewCandidate c;
    c.name = entry.NameString();
    c.entryIndex = index;
    c.level = LevelNumber(c.name);
    c.colormap = palettes.PaletteName(c.name);
    const TMATTextureHeader& h = mat.Textures.front().Header;
    c.width = h.Width;
    c.height = h.Height;
    c.transparent = h.HasTransparency();
    return c;
}

// The top level of `texture` as the game shows it now, from its expansion
// `image`: see-through where the game draws it so, by the palette index.
PreviewPicture PictureOf(const MATTexture& texture, const TImage24& image)
{
    PreviewPicture p{image.Width(), image.Height(), {}};
    p.pixels.reserve(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const size_t pixel = size_t(y) * size_t(p.width) + size_t(x);
            p.pixels.push_back({image.GetPixel(x, y), IsSeeThrough(texture, pixel)});
        }
    }
    return p;
}

// The top level of a texture the run has converted, as a display shows it.
PreviewPicture PictureOf(const MATTexture& converted)
{
    const bool transparent = converted.Header.HasTransparency();
    PreviewPicture p{converted.Header.Width, converted.Header.Height, {}};
    const size_t n = size_t(p.width) * size_t(p.height);
    p.pixels.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const uint16_t w = uint16_t(converted.Data[2 * i] | converted.Data[2 * i + 1] << 8);
        p.pixels.push_back(transparent ? PreviewPixel{Unpack1555(w), (w & 0x8000) == 0}
                                       : PreviewPixel{Unpack565(w), false});
    }
    return p;
}
}  // namespace

TexturePreviewer::TexturePreviewer(const std::string& containerPath, std::unique_ptr<PaletteSource> palettes)
    : path_(containerPath), source_(RegularFile(containerPath)), palettes_(std::move(palettes))
{
    directory_.LoadDirectory(source_);
    palettes_->Load(directory_, source_);
}

TexturePreviewer::TexturePreviewer(const std::string& containerPath, TGame game)
    : TexturePreviewer(containerPath, OwnGamePalettes(game))
{
}

std::vector<PreviewCandidate> TexturePreviewer::Candidates()
{
    std::vector<PreviewCandidate> found;
    for (size_t i = 0; i < directory_.Entries.size(); ++i) {
        const TGOBEntry& entry = directory_.Entries[i];
        if (entry.Length == 0 || !IsMatEntryName(entry.NameString()))
            continue;
        try {
            const TMAT mat = MaterialOf(source_, entry);
            if (WhyNotPreviewable(mat).empty())
                found.push_back(Describe(entry, i, mat, *palettes_));
        } catch (const FormatError&) {
            // A malformed material is left out of the choice; naming it shows why.
        }
    }
    return found;
}

std::string TexturePreviewer::EntryName(size_t index) const
{
    return directory_.Entries.at(index).NameString();
}

size_t TexturePreviewer::FindMaterial(const std::string& name) const
{
    const int32_t exact = directory_.FindEntry(name);
    if (exact >= 0)
        return size_t(exact);
    std::vector<size_t> matches;
    for (size_t i = 0; i < directory_.Entries.size(); ++i) {
        const std::string entryName = directory_.Entries[i].NameString();
        if (AsciiIEquals(std::string_view(entryName).substr(EntryFileNameStart(entryName)), name))
            matches.push_back(i);
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty())
        throw Error(path_ + ": no entry named \"" + name + "\"");
    throw Error(path_ + ": \"" + name + "\" could be " + Quoted(directory_.Entries[matches[0]].NameString()) + " or " +
                Quoted(directory_.Entries[matches[1]].NameString()) + "; give the whole name");
}

MaterialPreview TexturePreviewer::Preview(size_t index, std::span<const float> radii, bool kept)
{
    for (const float radius : radii) {
        if (const char* refusal = RadiusRefusal(radius))
            throw Error(refusal);
    }
    const TGOBEntry& entry = directory_.Entries.at(index);
    const std::string name = entry.NameString();
    const std::string context = path_ + ": " + Quoted(name);
    if (!IsMatEntryName(name))
        throw Error(context + " is not a material");
    if (entry.Length == 0)
        throw Error(context + " is empty");

    TMAT mat;
    try {
        mat = MaterialOf(source_, entry);
    } catch (const Error& e) {
        const std::string message = e.what();
        throw FormatError(message.rfind(path_, 0) == 0 ? message : path_ + ": " + message);
    }
    if (const std::string why = WhyNotPreviewable(mat); !why.empty())
        throw Error(context + " " + why);

    MaterialPreview preview;
    preview.material = Describe(entry, index, mat, *palettes_);
    preview.radii.assign(radii.begin(), radii.end());
    const MATTexture& texture = mat.Textures.front();
    const TPalette& palette = palettes_->MaterialPalette(name);

    TImage24 image;
    TextureToImage(texture, image, palette);
    preview.before = PictureOf(texture, image);
    preview.kept = kept;
    if (kept) {
        preview.after.assign(radii.size(), preview.before);
        return preview;
    }
    for (const float radius : radii) {
        MATTexture converted = texture;
        ConvertTopLevel(converted, palette, double(radius));
        preview.after.push_back(PictureOf(converted));
    }
    return preview;
}

PreviewContainer ChoosePreviewContainer(const std::string& containerPath)
{
    const std::string backupPath = containerPath + ".bak";
    const std::string name = PathToUtf8(PathFromUtf8(containerPath).filename());
    // What converting starts from after an interrupted replace.
    if (IsInterruptedReplace(containerPath))
        return {backupPath,
                name + " is missing: showing its backup, " + name + ".bak, the original converting starts from"};
    try {
        if (!IsRegularFile(containerPath) || !IsBackupOf(backupPath, containerPath))
            return {containerPath, {}};
        FileSource container(containerPath);
        FileSource backup(backupPath);
        TGOB containerDirectory, backupDirectory;
        containerDirectory.LoadDirectory(container);
        backupDirectory.LoadDirectory(backup);
        if (CompareWithBackup(containerDirectory, container, backupDirectory, backup).relation !=
            BackupComparison::Relation::Conversion) {
            return {containerPath, {}};
        }
    } catch (const std::exception&) {
        return {containerPath, {}};
    }
    return {backupPath,
            name + " is already converted: showing its backup, " + name + ".bak, the original it was made from"};
}

namespace {

// The materials chosen so far for the preview, and what they show: their
// levels, sizes and kinds (transparent or opaque).
class PreviewChoice {
public:
    explicit PreviewChoice(std::span<const PreviewCandidate> candidates)
        : candidates_(candidates), taken_(candidates.size(), false)
    {
    }

    void Take(size_t i)
    {
        taken_[i] = true;
        levels_.insert(candidates_[i].level);
        sizes_.insert({candidates_[i].width, candidates_[i].height});
        kinds_.insert(candidates_[i].transparent);
    }

    bool AnyTaken(size_t lo, size_t hi) const
    {
        return std::find(taken_.begin() + std::ptrdiff_t(lo), taken_.begin() + std::ptrdiff_t(hi), true) !=
               taken_.begin() + std::ptrdiff_t(hi);
    }

    // How many of its level, size and kind candidate `i` adds.
    int NewIn(size_t i) const
    {
        const PreviewCandidate& c = candidates_[i];
        return int(levels_.count(c.level) == 0) + int(sizes_.count({c.width, c.height}) == 0) +
               int(kinds_.count(c.transparent) == 0);
    }

    // The candidates taken, in directory order.
    std::vector<PreviewCandidate> Chosen() const
    {
        std::vector<PreviewCandidate> chosen;
        for (size_t i = 0; i < candidates_.size(); ++i) {
            if (taken_[i])
                chosen.push_back(candidates_[i]);
        }
        return chosen;
    }

private:
    std::span<const PreviewCandidate> candidates_;
    std::vector<bool> taken_;
    std::set<int32_t> levels_;
    std::set<std::pair<int32_t, int32_t>> sizes_;
    std::set<bool> kinds_;
};

// The candidate of [lo, hi) adding most to what `choice` shows, the nearest
// to the stretch's middle among equals.
size_t BestOfStretch(const PreviewChoice& choice, size_t lo, size_t hi)
{
    const size_t mid = (lo + hi - 1) / 2;
    size_t best = lo;
    int bestScore = -1;
    size_t bestDistance = hi - lo + 1;
    for (size_t i = lo; i < hi; ++i) {
        const int score = choice.NewIn(i);
        const size_t distance = i > mid ? i - mid : mid - i;
        if (score > bestScore || (score == bestScore && distance < bestDistance)) {
            best = i;
            bestScore = score;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

std::vector<PreviewCandidate> ChoosePreviewMaterials(std::span<const PreviewCandidate> candidates, int count)
{
    const size_t n = candidates.size();
    if (count <= 0 || n == 0)
        return {};
    const size_t want = std::min(n, size_t(count));
    PreviewChoice choice(candidates);

    // Holes in a texture are where the radius shows most: the middle
    // transparent one, if there is any.
    std::vector<size_t> transparent;
    for (size_t i = 0; i < n; ++i) {
        if (candidates[i].transparent)
            transparent.push_back(i);
    }
    if (!transparent.empty())
        choice.Take(transparent[transparent.size() / 2]);

    // Then one from each of `want` equal stretches of the directory (those
    // the transparent one stands for aside): the one adding most new levels
    // and sizes (and an opaque one after the transparent one), the nearest to
    // the stretch's middle among equals.
    for (size_t k = 0; k < want; ++k) {
        const size_t lo = k * n / want, hi = (k + 1) * n / want;
        if (!choice.AnyTaken(lo, hi))
            choice.Take(BestOfStretch(choice, lo, hi));
    }
    return choice.Chosen();
}

}  // namespace texmend
