/*
 * Reads Valve KeyValues text by splitting it into quoted or bare strings and braces, then pairing
 * each key with the token after it. A key followed by a string is a value, reported with its block
 * depth; a key followed by a brace only changes the depth. ParseLibraryFolders and
 * ParseAppManifest pick values by key and depth. SteamLibraryFolders walks the Steam roots, reads
 * their library lists and keeps each existing folder once.
 */
#include "platform/SteamLibraries.h"

#include "common/AsciiCase.h"
#include "platform/FileStatus.h"
#include "PathLookup_detail.h"

#include <optional>
#include <set>

namespace texmend {

namespace {

struct Token {
    enum class Kind { Text, Open, Close } kind;
    std::string text;
};

// Holds a reference to the caller's text, so that text must outlive the tokenizer. at_ only moves
// forward.
class Tokenizer {
public:
    explicit Tokenizer(const std::string& text) : text_(text) {}

    std::optional<Token> Next()
    {
        SkipSpaceAndComments();
        if (at_ >= text_.size())
            return std::nullopt;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            return Token{Token::Kind::Open, {}};
        }
        if (c == '}') {
            ++at_;
            return Token{Token::Kind::Close, {}};
        }
        if (c == '"')
            return Token{Token::Kind::Text, Quoted()};
        // Bare always takes at least one character here, because space, braces and quotes were
        // handled above, so Next never stalls.
        return Token{Token::Kind::Text, Bare()};
    }

private:
    void SkipSpaceAndComments()
    {
        for (;;) {
            // Every byte up to ' ', control characters included, counts as space. The unsigned
            // cast keeps UTF-8 bytes above 127 from reading as negative and being skipped.
            while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= ' ')
                ++at_;
            if (text_.compare(at_, 2, "//") == 0) {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
                continue;
            }
            // Platform conditions such as [$WIN32] after a value say nothing here.
            if (at_ < text_.size() && text_[at_] == '[') {
                // A condition that is not closed on its line is dropped only up to the line end.
                while (at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n')
                    ++at_;
                if (at_ < text_.size() && text_[at_] == ']')
                    ++at_;
                continue;
            }
            return;
        }
    }

    std::string Quoted()
    {
        std::string out;
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c == '\\' && at_ < text_.size()) {
                c = text_[at_++];
                if (c == 'n')
                    c = '\n';
                else if (c == 't')
                    c = '\t';
            }
            out += c;
        }
        // An unclosed quote takes the rest of the text as its value.
        if (at_ < text_.size())
            ++at_;
        return out;
    }

    std::string Bare()
    {
        std::string out;
        while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) > ' ' && text_[at_] != '{' &&
               text_[at_] != '}' && text_[at_] != '"')
            out += text_[at_++];
        return out;
    }

    const std::string& text_;
    size_t at_ = 0;
};

bool IsPathKey(const std::string& key)
{
    return AsciiIEquals(key, "path");
}

bool IsNumber(const std::string& key)
{
    // Only decimal digits count, so "1" and "10" pass while "" and "-1" do not.
    return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

// Calls `visit(depth, key, value)` for each key with a text value, depth 0 being
// outside every block. Malformed text yields what was read.
template <typename Visit>
void ForEachValue(const std::string& text, Visit visit)
{
    Tokenizer tokens(text);
    int depth = 0;
    // Depth never goes below 0, so a stray '}' cannot throw off later blocks.
    const auto nest = [&](const Token& token) {
        if (token.kind == Token::Kind::Open)
            ++depth;  // a block with no key before it too; keep the nesting right
        else if (depth > 0)
            --depth;
    };
    while (std::optional<Token> token = tokens.Next()) {
        if (token->kind != Token::Kind::Text) {
            nest(*token);
            continue;
        }
        std::optional<Token> next = tokens.Next();
        // A final key with no token after it is dropped.
        if (!next)
            break;
        // A key followed by a brace opens or closes a block instead of carrying a value. For
        // example, in "libraryfolders" { "0" { "path" "/x" } } the value "/x" is seen at depth 2.
        if (next->kind != Token::Kind::Text)
            nest(*next);
        else
            visit(depth, token->text, next->text);
    }
}

}  // namespace

std::vector<std::string> ParseLibraryFolders(const std::string& vdfText)
{
    std::vector<std::string> paths;
    ForEachValue(vdfText, [&](int depth, const std::string& key, const std::string& value) {
        // A numbered key counts only at depth 1, so in the current layout "0" opens a block rather
        // than giving a value. Only its inner "path" at depth 2 is taken.
        if ((IsPathKey(key) && depth >= 2) || (depth == 1 && IsNumber(key)))
            paths.push_back(value);
    });
    return paths;
}

std::vector<std::string> SteamLibraryFolders(const std::vector<std::string>& steamRoots)
{
    std::vector<std::string> libraries;
    std::set<std::string> seen;
    const auto add = [&](const std::string& folder) {
        // Repeats are judged by detail::Identity rather than by spelling, so one folder reached
        // through two spellings is listed once.
        if (detail::IsDirectory(folder) && seen.insert(detail::Identity(folder)).second)
            libraries.push_back(folder);
    };
    for (const std::string& root : steamRoots) {
        // A root that is not a folder contributes nothing, not even its list files.
        if (!detail::IsDirectory(root))
            continue;
        add(root);
        // Both list files are read when both exist; folders they share are added only once through
        // add.
        for (const char* list : {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"}) {
            const std::string file = detail::ResolveIgnoringCase(root, detail::PathComponents(list));
            if (IsRegularFile(file))
                for (const std::string& folder : ParseLibraryFolders(detail::ReadWholeFile(file)))
                    add(folder);
        }
    }
    return libraries;
}

AppManifest ParseAppManifest(const std::string& acfText)
{
    AppManifest manifest;
    ForEachValue(acfText, [&](int depth, const std::string& key, const std::string& value) {
        // Depth 1 means directly inside the outer "AppState" block, so same-named keys in nested
        // blocks are ignored. When a key repeats, the last one wins.
        if (depth != 1)
            return;
        if (AsciiIEquals(key, "appid"))
            manifest.appId = value;
        else if (AsciiIEquals(key, "name"))
            manifest.name = value;
        else if (AsciiIEquals(key, "installdir"))
            manifest.installDir = value;
    });
    return manifest;
}

}  // namespace texmend
