#include "Console.h"

#include <cstdio>

namespace texmend::cli {

namespace {

// The answer without surrounding blanks or line ends, in lower case.
std::string Normalized(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    std::string out = text.substr(first, last - first + 1);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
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
        if (answer == "y" || answer == "yes") return true;
        if (answer == "n" || answer == "no") return false;
    }
}

}  // namespace texmend::cli
