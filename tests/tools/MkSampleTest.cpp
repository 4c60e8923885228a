// texmend-mksample run as a program: arguments, exit codes, output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SampleContainer.h"
#include "TestFiles.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace texmend::samplegen {
namespace {

// What one run of texmend-mksample returned: its exit code and both streams as text.
struct ProgramRun {
    int exitCode;
    std::string out, err;
};

// Runs the program with `arguments` (already quoted) in the scratch folder.
ProgramRun RunMkSample(const test::ScratchFolder& folder, const std::string& arguments)
{
    const auto out = folder.Path() / "stdout.txt", err = folder.Path() / "stderr.txt";
    // TEXMEND_MKSAMPLE is a string literal joined to the text around it. Both streams go to files
    // in the folder itself, read back with ReadText, which throws when the shell could not create
    // them.
    const std::string command = "cd \"" + folder.Path().string() + "\" && \"" TEXMEND_MKSAMPLE "\" " + arguments +
                                " >\"" + out.string() + "\" 2>\"" + err.string() + "\"";
    int status = std::system(command.c_str());
#ifndef _WIN32
    // On POSIX, std::system returns the wait status, decoded here to the exit code, or -1 after a
    // signal. On Windows the value is used as it is.
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return {status, ReadText(out), ReadText(err)};
}

TEST(MkSample, WritesTheSampleAndSaysWhatItHolds)
{
    test::ScratchFolder folder;
    const ProgramRun r = RunMkSample(folder, "demo.gob");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(folder.File("demo.gob")), test::DefaultSample());
    // No ".part" file may be left beside the output.
    EXPECT_FALSE(std::filesystem::exists(folder.File("demo.gob.part")));
    const ContainerSummary s = ContainerPlan(Shape::Sample).Summary();
    EXPECT_EQ(r.out, "demo.gob: " + std::to_string(s.Entries) + " entries, " + std::to_string(s.Materials) +
                         " materials, " + std::to_string(s.TexturePixels) + " texture pixels, " +
                         std::to_string(s.Bytes) + " bytes\n");
    EXPECT_EQ(r.err, "");
}

TEST(MkSample, OptionsReachTheGenerator)
{
    test::ScratchFolder folder;
    // Both spellings of a value, a hexadecimal seed.
    const ProgramRun r = RunMkSample(folder, "--shape=sample --scale 2 --seed 0x10 out.gob");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(folder.File("out.gob")), ContainerPlan(Shape::Sample, 2, 16).Build());
}

TEST(MkSample, HelpAndUsageErrors)
{
    test::ScratchFolder folder;
    const ProgramRun help = RunMkSample(folder, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: texmend-mksample", 0), 0u) << help.out;

    struct Case {
        const char* arguments;
        const char* message;
    };
    // Each usage error must exit with 2, name the problem and add the usage text on standard
    // error, and print nothing on standard output.
    const Case cases[] = {
        {"", "no output file given"},
        {"a.gob b.gob", "more than one output file given"},
        {"--shape quake a.gob", "unknown shape \"quake\""},
        {"--scale 0 a.gob", "--scale must be at least 1"},
        {"--scale two a.gob", "--scale needs a number"},
        {"--seed", "--seed needs a value"},
        {"--colour a.gob", "unknown option --colour"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = RunMkSample(folder, c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
    }
    // None of the cases may create a.gob, though most of them name it.
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.gob")));
}

TEST(MkSample, FailureIsReportedAndLeavesNoPartialFile)
{
    test::ScratchFolder folder;
    // A folder where the output file should go makes writing fail. The run must exit with 1 and
    // print a message that starts with the program name.
    std::filesystem::create_directory(folder.File("taken"));
    const ProgramRun r = RunMkSample(folder, "taken");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("texmend-mksample: "), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("taken.part")));
}

}  // namespace
}  // namespace texmend::samplegen
