#include "cli/Console.h"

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

}  // namespace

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
