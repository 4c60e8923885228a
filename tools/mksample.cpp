// texmend-mksample: writes a generated GOB container (the demo container or
// one shaped like the games' own) for trying the program out and for
// benchmarks.
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "SampleContainer.h"

namespace {

using namespace texmend::samplegen;

// Printed to stdout for --help and to stderr after a usage error.
constexpr std::string_view kUsage =
    "Usage: texmend-mksample [--shape sample|jk|mots|hd] [--scale N] [--seed S] OUTPUT\n"
    "\n"
    "Writes a generated GOB container to OUTPUT. It is written to OUTPUT.part first\n"
    "and renamed when complete. The same options always give the same bytes.\n"
    "\n"
    "  --shape sample  the demo: every Jedi Knight colormap and a few dozen drawn\n"
    "                  textures of many levels, under 2 MB (the default)\n"
    "  --shape jk      shaped like Jedi Knight's Res2.gob, about 56 MB\n"
    "  --shape mots    shaped like Mysteries of the Sith's JKMRES.GOO, about 86 MB\n"
    "  --shape hd      a high-resolution texture pack: textures of 512 and 1024\n"
    "                  pixels on a side, about 40 MB\n"
    "  --scale N       N times as many materials and other entries (default 1)\n"
    "  --seed S        another seed draws other textures and palettes (default 1997)\n"
    "  --help          show this text\n";

// The defaults match a run given only an output path: the demo shape, scale 1 and the default
// seed.
struct Options {
    Shape shape = Shape::Sample;
    int scale = 1;
    uint64_t seed = kDefaultSeed;
    std::string output;
    bool help = false;
};

// Thrown only by argument parsing; main prints it with the usage text and exits with status 2,
// while failures while generating exit with 1.
struct UsageError {
    std::string message;
};

template <typename T>
T ParseNumber(std::string_view option, std::string_view text)
{
    // A 0x or 0X prefix switches to base 16, so --seed 0x7CD equals --seed 1997. A bare "0x" is
    // not stripped and is rejected. Trailing characters, an empty value and a value out of T's
    // range all raise UsageError.
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
        throw UsageError{std::string(option) + " needs a number, not \"" + std::string(text) + "\""};
    }
    return value;
}

Options ParseArguments(int argc, char** argv)
{
    Options o;
    bool haveOutput = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // --help wins over every later argument, but an error in an earlier argument is reported
        // first.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return o;
        }
        // Only arguments longer than two characters that start with -- are options; "--" alone and
        // single-dash words are taken as the output path.
        if (arg.starts_with("--") && arg.size() > 2) {
            std::string_view name = arg, value;
            bool inlineValue = false;
            // Accepts both --name=value and --name value; the name is checked before a following
            // argument is consumed as its value.
            if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
            if (name != "--shape" && name != "--scale" && name != "--seed") {
                throw UsageError{"unknown option " + std::string(name)};
            }
            if (!inlineValue) {
                if (i + 1 >= argc)
                    throw UsageError{std::string(name) + " needs a value"};
                value = argv[++i];
            }
            // A repeated option overwrites the earlier value.
            if (name == "--shape") {
                const auto shape = ParseShape(value);
                if (!shape) {
                    throw UsageError{"unknown shape \"" + std::string(value) + "\" (sample, jk, mots or hd)"};
                }
                o.shape = *shape;
            } else if (name == "--scale") {
                // from_chars for int accepts a minus sign, so negative scales parse and are caught
                // here.
                o.scale = ParseNumber<int>(name, value);
                if (o.scale < 1)
                    throw UsageError{"--scale must be at least 1"};
            } else {
                o.seed = ParseNumber<uint64_t>(name, value);
            }
            continue;
        }
        if (haveOutput)
            throw UsageError{"more than one output file given"};
        o.output = std::string(arg);
        haveOutput = true;
    }
    if (!haveOutput)
        throw UsageError{"no output file given"};
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = ParseArguments(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "texmend-mksample: %s\n\n%s", e.message.c_str(), kUsage.data());
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    try {
        const ContainerSummary s = WriteContainer(options.output, options.shape, options.scale, options.seed);
        // The counts are uint64_t, cast to unsigned long long to match %llu on every platform.
        std::printf("%s: %llu entries, %llu materials, %llu texture pixels, %llu bytes\n", options.output.c_str(),
                    static_cast<unsigned long long>(s.Entries), static_cast<unsigned long long>(s.Materials),
                    static_cast<unsigned long long>(s.TexturePixels), static_cast<unsigned long long>(s.Bytes));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "texmend-mksample: %s\n", e.what());
        return 1;
    }
}
