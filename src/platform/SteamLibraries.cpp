#include "SteamLibraries.h"

#include <optional>

namespace texmend {

namespace {

struct Token {
    enum class Kind { Text, Open, Close } kind;
    std::string text;
};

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
        return Token{Token::Kind::Text, Bare()};
    }

private:
    void SkipSpaceAndComments()
    {
        for (;;) {
            while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= ' ')
                ++at_;
            if (text_.compare(at_, 2, "//") == 0) {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
                continue;
            }
            // Platform conditions such as [$WIN32] after a value say nothing here.
            if (at_ < text_.size() && text_[at_] == '[') {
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
    if (key.size() != 4)
        return false;
    std::string lower;
    for (const char c : key)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower == "path";
}

bool IsNumber(const std::string& key)
{
    return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::vector<std::string> ParseLibraryFolders(const std::string& vdfText)
{
    std::vector<std::string> paths;
    Tokenizer tokens(vdfText);
    int depth = 0;
    while (std::optional<Token> token = tokens.Next()) {
        if (token->kind == Token::Kind::Close) {
            if (depth > 0)
                --depth;
            continue;
        }
        if (token->kind == Token::Kind::Open) {
            ++depth;  // a block with no key before it; keep the nesting right
            continue;
        }
        const std::string key = token->text;
        std::optional<Token> next = tokens.Next();
        if (!next)
            break;
        if (next->kind == Token::Kind::Open) {
            ++depth;
            continue;
        }
        if (next->kind == Token::Kind::Close) {
            if (depth > 0)
                --depth;
            continue;
        }
        if ((IsPathKey(key) && depth >= 2) || (depth == 1 && IsNumber(key)))
            paths.push_back(next->text);
    }
    return paths;
}

}  // namespace texmend
