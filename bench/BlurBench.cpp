// Megapixels per second of the blur on every path this processor runs, of
// its plain form, and of OpenCV's GaussianBlur (one thread, edges repeated,
// the same kernel width) when OpenCV is there. Ends with a table of the
// figures side by side and the ratios the vector blur is held to.
//
//   cmake --preset bench && cmake --build --preset bench --target blur_bench
//   build/bench/bin/blur_bench --benchmark_min_time=0.15
//       --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true
//   (one command line)
//
// With repetitions the table keeps each benchmark's best run; interleaving
// spreads every implementation's runs over the same stretch of time, so that
// a busy moment on a shared machine does not fall on one of them only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "imaging/Texmend_GaussianBlur.h"
#include "imaging/TextureConversion.h"

#if defined(TEXMEND_BENCH_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace texmend;

namespace {

constexpr int kSides[] = {16, 32, 64, 128, 256};
constexpr double kRadii[] = {0.5, 1, 2, 5, 10, 50};
constexpr BlurPath kPaths[] = {BlurPath::Plain, BlurPath::Sse2, BlurPath::Avx2, BlurPath::Avx512};
const char* const kOpenCv = "opencv";

std::vector<uint8_t> RandomPixels(int side)
{
    std::mt19937 rng{unsigned(side)};
    std::vector<uint8_t> px(3 * size_t(side) * size_t(side));
    for (auto& b : px)
        b = uint8_t(rng());
    return px;
}

void CountPixels(benchmark::State& state, int side)
{
    const double pixels = double(side) * side * double(state.iterations());
    state.SetItemsProcessed(int64_t(pixels));
    state.counters["MP/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}

// The image is blurred again and again in place: every engine's time
// depends on the sizes only, not on the pixel values.
void BlurBench(benchmark::State& state, BlurPath path, int side, double radius)
{
    std::vector<uint8_t> px = RandomPixels(side);
    PreparedBlur blur(radius, path);  // as a run prepares it, once
    for (auto _ : state) {
        blur.Apply(px.data(), side, side);
        benchmark::DoNotOptimize(px.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state, side);
}

// A whole texture as a run converts it (expand, blur, pack, mipmaps), on the
// best path: what a run spends per texture pixel around the blur shows at
// small radii.
void TextureBench(benchmark::State& state, int side, double radius, bool transparent)
{
    std::vector<uint8_t> indices = RandomPixels(side);
    indices.resize(size_t(side) * size_t(side));
    TPalette palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t(i * 7 % 251);
    MATTexture texture;
    texture.Header.Width = texture.Header.Height = side;
    texture.Header.Transparent = transparent ? 1 : 0;
    texture.Header.MipCount = 4;
    TextureScratch scratch;
    for (auto _ : state) {
        texture.Data = indices;
        ConvertTexture(texture, palette, radius, scratch);
        benchmark::DoNotOptimize(texture.Data.data());
    }
    CountPixels(state, side);
}

#if defined(TEXMEND_BENCH_OPENCV)
void OpenCvBench(benchmark::State& state, int side, double radius)
{
    const int size = BuildGaussKernel(radius, 255, 1).Size;
    std::vector<uint8_t> px = RandomPixels(side);
    const cv::Mat src(side, side, CV_8UC3, px.data());
    cv::Mat dst;
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(2 * size + 1, 2 * size + 1), radius, radius, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    CountPixels(state, side);
}
#endif

std::string Name(const std::string& impl, int side, double radius)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "blur/%s/%dx%d/r%g", impl.c_str(), side, side, radius);
    return buf;
}

// The console output, plus every figure kept for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            // With --benchmark_repetitions the best run counts: on a shared
            // machine the others measure the neighbours as well.
            const auto it = r.counters.find("MP/s");
            if (it == r.counters.end())
                continue;
            double& best = figures_[r.run_name.function_name];
            best = std::max(best, it->second.value);
        }
    }

    void PrintTable(const std::vector<std::string>& impls) const
    {
        const std::string best = BlurPathName(BestBlurPath());
        std::printf("\nMegapixels per second, one thread; ratios are the %s path's\n\n", best.c_str());
        std::printf("| image | radius | half-width |");
        for (const auto& i : impls)
            std::printf(" %s |", i.c_str());
        std::printf(" %s / plain | %s / opencv |\n|---|---|---|", best.c_str(), best.c_str());
        for (size_t i = 0; i < impls.size() + 2; ++i)
            std::printf("---|");
        std::printf("\n");
        for (int side : kSides) {
            for (double radius : kRadii) {
                std::printf("| %dx%d | %g | %d |", side, side, radius, int(BuildGaussKernel(radius, 255, 1).Size));
                for (const auto& i : impls) {
                    const double v = Figure(i, side, radius);
                    if (v > 0) {
                        std::printf(v < 10 ? " %.2f |" : " %.0f |", v);
                    } else {
                        std::printf(" - |");
                    }
                }
                PrintRatio(Figure(best, side, radius), Figure("plain", side, radius));
                PrintRatio(Figure(best, side, radius), Figure(kOpenCv, side, radius));
                std::printf("\n");
            }
        }
    }

private:
    double Figure(const std::string& impl, int side, double radius) const
    {
        const auto it = figures_.find(Name(impl, side, radius));
        return it == figures_.end() ? 0.0 : it->second;
    }
    static void PrintRatio(double a, double b)
    {
        if (a > 0 && b > 0) {
            std::printf(" %.1fx |", a / b);
        } else {
            std::printf(" - |");
        }
    }

    std::map<std::string, double> figures_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Every implementation of one size and radius one after the other, so
    // that they meet the same load on a shared machine.
    std::vector<std::string> impls;
    for (BlurPath path : kPaths) {
        if (BlurPathSupported(path))
            impls.emplace_back(BlurPathName(path));
    }
#if defined(TEXMEND_BENCH_OPENCV)
    cv::setNumThreads(1);
    impls.emplace_back(kOpenCv);
#endif
    for (int side : kSides) {
        for (double radius : kRadii) {
            for (BlurPath path : kPaths) {
                if (!BlurPathSupported(path))
                    continue;
                benchmark::RegisterBenchmark(Name(BlurPathName(path), side, radius).c_str(), BlurBench, path, side,
                                             radius);
            }
#if defined(TEXMEND_BENCH_OPENCV)
            benchmark::RegisterBenchmark(Name(kOpenCv, side, radius).c_str(), OpenCvBench, side, radius);
#endif
        }
    }
    for (int side : {32, 128}) {
        for (bool transparent : {false, true}) {
            char name[64];
            std::snprintf(name, sizeof name, "texture/%s/%dx%d/r1", transparent ? "1555" : "565", side, side);
            benchmark::RegisterBenchmark(name, TextureBench, side, 1.0, transparent);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable(impls);
    benchmark::Shutdown();
    return 0;
}
