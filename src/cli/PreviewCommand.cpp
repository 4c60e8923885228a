// texmend-cli preview: a PNG sheet of a container's textures as they are and
// as a run would convert them at each radius. The container is only read.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Utf8Path.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "conversion/ContainerRun.h"
#include "common/Errors.h"
#include "platform/FileStatus.h"
#include "conversion/Preview.h"
#include "conversion/SkipList.h"
#include "sheets/PreviewSheet.h"
#include "cli/ProgressBar.h"

namespace texmend::cli {

namespace {

// The comma-separated radii, each as the run parses one; the run's message
// for the first it would refuse.
std::vector<float> ParseRadii(const std::string& list, std::string& refusal)
{
    std::vector<float> radii;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        const std::string text = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::optional<float> value = ParseRadiusText(text, '.');
        if (const char* why = RadiusRefusal(value)) {
            refusal = why;
            return {};
        }
        radii.push_back(*value);
        if (comma == std::string::npos)
            return radii;
        start = comma + 1;
    }
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec) && !ec;
}

std::string Count(size_t n, const char* what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string Describe(const PreviewCandidate& m)
{
    std::string text = PrintableName(m.name) + ", level " + std::to_string(m.level) + " (colormap " + m.colormap +
                       "), " + std::to_string(m.width) + " x " + std::to_string(m.height);
    if (m.transparent)
        text += ", transparent";
    return text;
}

}  // namespace

int RunPreview(const CliOptions& options)
{
    const std::string& container = options.container;
    std::string refusal;
    const std::vector<float> radii = ParseRadii(options.radiusText, refusal);
    if (radii.empty()) {
        PrintError(container + ": " + refusal);
        return kExitFailure;
    }

    const std::optional<TGame> game = ContainerGame(options, Command::Preview);
    if (!game)
        return kExitFailure;
    // A converted container has nothing left to convert: its original shows
    // what a run (which starts from that original) would make.
    const PreviewContainer source = ChoosePreviewContainer(container);
    TexturePreviewer previewer(source.readPath, *game);
    if (SameFile(options.output, container) || SameFile(options.output, container + ".bak")) {
        PrintError(options.output + ": is the container or its backup; write the sheet to another file");
        return kExitFailure;
    }
    std::string skipListPath;
    const std::optional<SkipList> skipList = LoadSkipList(options, skipListPath);

    std::vector<size_t> entries;
    if (!options.materials.empty()) {
        for (const std::string& name : options.materials)
            entries.push_back(previewer.FindMaterial(name));
    } else {
        const std::vector<PreviewCandidate> candidates = previewer.Candidates();
        for (const PreviewCandidate& c :
             ChoosePreviewMaterials(candidates, options.count > 0 ? options.count : kDefaultPreviewCount)) {
            entries.push_back(c.entryIndex);
        }
        if (entries.empty()) {
            std::string message = container + ": holds no 8-bit texture material to preview";
            if (PathExists(container + ".bak"))
                message += " (" + container + ".bak may hold the originals)";
            throw Error(message);
        }
    }

    std::vector<MaterialPreview> rows;
    bool anyKept = false;
    for (const size_t entry : entries) {
        const bool kept = skipList && skipList->InSkipList(previewer.EntryName(entry));
        rows.push_back(previewer.Preview(entry, radii, kept));
        anyKept = anyKept || kept;
    }
    const RgbImage sheet =
        options.labels ? ComposeLabelledSheet(rows, options.scale) : ComposePreviewSheet(rows, options.scale);
    WritePngFile(options.output, sheet);

    if (!source.notice.empty())
        PrintResult(source.notice);
    // Said when the list changes the sheet, so that the output of a sheet
    // without kept materials stays as scripts know it.
    if (anyKept)
        PrintResult(SkipListInUse(skipListPath, *skipList));

    PrintResult("Wrote " + options.output + ": " + std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                " pixels, " + Count(rows.size(), "row") + ", " + Count(radii.size() + 1, "column") +
                ", each texture pixel " + std::to_string(options.scale) + " x " + std::to_string(options.scale));
    // A converted container's first column is its original, not what the game shows now.
    if (source.notice.empty())
        std::printf("Column 1: as it is now\n");
    else
        std::printf("Column 1: as it was before conversion, in %s\n",
                    PathToUtf8(PathFromUtf8(source.readPath).filename()).c_str());
    for (size_t i = 0; i < radii.size(); ++i)
        std::printf("Column %zu: radius %g\n", i + 2, double(radii[i]));
    for (size_t i = 0; i < rows.size(); ++i) {
        std::printf("Row %zu: %s%s\n", i + 1, Describe(rows[i].material).c_str(),
                    rows[i].kept ? ", kept as it is (skip list)" : "");
    }
    return kExitSuccess;
}

}  // namespace texmend::cli
