#include "cli/Console.h"

#include <algorithm>
#include <cstdio>

#include "common/AsciiCase.h"

namespace texmend::cli {

namespace {

// The answer without surrounding blanks or line ends, in lower case.
std::string Normalized(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return AsciiLowerCopy(std::string_view(text).substr(first, last - first + 1));
}

constexpr size_t kColumns = 79;
constexpr size_t kIndent = 2;

std::vector<std::string>& PathsKeptWhole()
{
    static std::vector<std::string> paths;
    return paths;
}

// The line wrapped for a terminal, or as it is.
std::string LineFor(bool terminal, const std::string& text, std::vector<std::string> whole)
{
    if (!terminal)
        return text + "\n";
    whole.insert(whole.end(), PathsKeptWhole().begin(), PathsKeptWhole().end());
    return WrappedLine(text, whole);
}

}  // namespace

std::string WrappedLine(const std::string& text, const std::vector<std::string>& whole)
{
    // The spaces a line may break at: none inside a piece that stays whole.
    std::vector<bool> breakable(text.size(), false);
    for (size_t i = 0; i < text.size(); ++i)
        breakable[i] = text[i] == ' ';
    for (const std::string& piece : whole) {
        if (piece.empty())
            continue;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
            std::fill(breakable.begin() + at, breakable.begin() + at + piece.size(), false);
    }
    std::string out;
    size_t start = 0;   // the first character of the current line
    size_t indent = 0;  // before it
    while (text.size() - start + indent > kColumns) {
        // The last break that keeps the line within the columns, else the first one after.
        size_t cut = std::string::npos;
        const size_t limit = start + kColumns - indent;
        for (size_t i = start + 1; i < text.size() && (i <= limit || cut == std::string::npos); ++i) {
            if (breakable[i])
                cut = i;
        }
        if (cut == std::string::npos)
            break;
        out += std::string(indent, ' ') + text.substr(start, cut - start) + "\n";
        start = cut;
        while (start < text.size() && text[start] == ' ')
            ++start;
        indent = kIndent;
    }
    return out + std::string(indent, ' ') + text.substr(start) + "\n";
}

void KeepPathsWhole(std::vector<std::string> paths)
{
    // The longest first: a path inside a longer one does not cut it short.
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    PathsKeptWhole() = std::move(paths);
}

void PrintResult(const std::string& text, std::vector<std::string> whole)
{
    std::fputs(LineFor(StdoutIsTerminal(), text, std::move(whole)).c_str(), stdout);
}

void PrintErrorLine(const std::string& text, std::vector<std::string> whole)
{
    std::fflush(stdout);
    std::fputs(LineFor(StderrIsTerminal(), "texmend-cli: " + text, std::move(whole)).c_str(), stderr);
    std::fflush(stderr);
}

bool AskYesNo(const std::string& question)
{
    std::string line;
    for (;;) {
        std::fprintf(stderr, "%s [y/n] ", question.c_str());
        std::fflush(stderr);
        if (!ReadAnswer(line)) {
            std::fputc('\n', stderr);
            return false;
        }
        const std::string answer = Normalized(line);
        if (answer == "y" || answer == "yes")
            return true;
        if (answer == "n" || answer == "no")
            return false;
    }
}

}  // namespace texmend::cli
