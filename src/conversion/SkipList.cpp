#include "conversion/SkipList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/Utf8Path.h"
#include "common/Errors.h"
#include "platform/FileStatus.h"
#include "platform/ProgramFolders.h"

namespace texmend {

namespace {

// Case folding of the Windows-1252 code page the games' names are written in:
// ASCII letters and the accented Latin-1 letters.
unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
        return 0x9A;  // Š
    case 0x8C:
        return 0x9C;  // Œ
    case 0x8E:
        return 0x9E;  // Ž
    case 0x9F:
        return 0xFF;  // Ÿ
    default:
        return c;
    }
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

TSkipList TSkipList::FromText(const std::string& text)
{
    TSkipList list;
    const size_t end = std::min(text.find('\0'), text.size());
    size_t i = 0;
    while (i < end) {
        size_t j = i;
        while (j < end && text[j] != '\r' && text[j] != '\n')
            ++j;
        list.Lines.push_back(text.substr(i, j - i));
        if (j < end)
            j += (text[j] == '\r' && j + 1 < end && text[j + 1] == '\n') ? 2 : 1;
        i = j;
    }
    return list;
}

TSkipList TSkipList::FromFile(const std::string& path)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in)
        throw IoError(path + ": cannot open the skip list");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw IoError(path + ": cannot read the skip list");
    return FromText(text);
}

bool TSkipList::InSkipList(const std::string& name) const
{
    for (const auto& line : Lines) {
        if (EqualIgnoringCase(line, name))
            return true;
    }
    return false;
}

SkipListFolders SkipListFolders::FromProcess()
{
    return {"", UserConfigHome(), ProgramFolder()};
}

std::vector<std::string> SkipListPlaces(const SkipListFolders& folders)
{
    namespace fs = std::filesystem;
    std::vector<std::string> places;
    const auto add = [&places](const std::string& folder, const char* below) {
        const fs::path file = (PathFromUtf8(folder) / PathFromUtf8(below) / kSkipListFileName).lexically_normal();
        const std::string place = PathToUtf8(file);
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    };
    add(folders.working, "");
#ifdef _WIN32
    if (!folders.program.empty())
        add(folders.program, "");
#else
    if (!folders.configHome.empty())
        add(folders.configHome, "texmend");
    if (!folders.program.empty()) {
        add(folders.program, "");
        add(folders.program, "../share/texmend");
    }
#endif
    return places;
}

std::string FirstSkipList(const std::vector<std::string>& places)
{
    for (const std::string& place : places) {
        if (IsRegularFile(place))
            return place;
    }
    return {};
}

}  // namespace texmend
