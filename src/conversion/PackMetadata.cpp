/*
 * Pulls every texture signature out of a pack's JSON metadata and checks the rest only as JSON.
 * ReadPackSignatures refuses oversized text and hands the rest to SignatureReader, a recursive
 * descent over one cursor, at_. Value dispatches to Object, Array, String, Number or a literal
 * word, and passes down a Place that says whether the value sits at the root, in the materials
 * array, in a material or in its signatures list. Only strings reached in a signatures list are
 * decoded as digests, collected in document order. Every error throws through Fail, which turns
 * at_ into a line and a column.
 */
#include "conversion/PackMetadata.h"

#include <cstdint>
#include <string>

#include "common/AsciiCase.h"
#include "common/Utf8.h"
#include "common/Errors.h"

namespace texmend {

namespace {

// Where in the document a value stands, as far as the signatures care.
enum class Place { Root, Materials, Material, Signatures, Other };

// A JSON reader that keeps nothing but the signatures: a single pass over
// the text, nesting bounded, every value checked as JSON.
class SignatureReader {
public:
    explicit SignatureReader(std::string_view text) : text_(text) {}

    // Read moves signatures_ out and leaves at_ at the end, so a second call on the same reader
    // does not start over.
    std::vector<Md5Digest> Read()
    {
        if (text_.size() >= 3 && text_.substr(0, 3) == "\xEF\xBB\xBF")
            at_ = 3;  // a byte order mark, as some editors write
        SkipBlanks();
        // Peek gives '\0' at the end, so an empty or blank text also fails here.
        if (Peek() != '{')
            Fail("the metadata is not a JSON object");
        Value(Place::Root, 0);
        SkipBlanks();
        if (at_ != text_.size())
            Fail("text follows the end of the JSON object");
        return std::move(signatures_);
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        size_t line = 1, column = 1;
        // Columns count bytes, so a character written in several UTF-8 bytes moves the column on
        // by each of them.
        for (size_t i = 0; i < at_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw FormatError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
    }

    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool AtEnd() const { return at_ >= text_.size(); }

    void SkipBlanks()
    {
        // These are the only four JSON blanks; any other character stops here and is reported
        // where it stands.
        while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    void Expect(char c, const char* what)
    {
        SkipBlanks();
        if (Peek() != c)
            Fail(AtEnd() ? std::string("the text ends where ") + what + " should be" : std::string("expected ") + what);
        ++at_;
    }

    void Value(Place place, size_t depth)
    {
        SkipBlanks();
        if (AtEnd())
            Fail("the text ends where a value should be");
        const char c = Peek();
        // Containers are dispatched before the place rules below, so those rules reject only
        // scalars; Object and Array enforce the rest.
        if (c == '{')
            return Object(place, depth + 1);
        if (c == '[')
            return Array(place, depth + 1);
        if (place == Place::Materials)
            Fail("\"materials\" is not an array");
        if (place == Place::Signatures)
            Fail("\"replaces_signatures\" is not an array");
        if (place == Place::Material)
            Fail("a material is not an object");
        if (c == '"')
            return (void)String();
        if (c == '-' || (c >= '0' && c <= '9'))
            return Number();
        // Words match by prefix only: "nullx" reads null and then fails at the x, where a ',' or
        // closing bracket is expected.
        for (const std::string_view word : {"true", "false", "null"}) {
            if (text_.substr(at_, word.size()) == word) {
                at_ += word.size();
                return;
            }
        }
        Fail("expected a value");
    }

    void Deeper(size_t depth) const
    {
        // The root object is depth 1, so 64 nested levels pass and the 65th fails.
        if (depth > kMaxPackMetadataDepth)
            Fail("arrays and objects are nested more than " + std::to_string(kMaxPackMetadataDepth) + " deep");
    }

    void Object(Place place, size_t depth)
    {
        Deeper(depth);
        if (place == Place::Materials)
            Fail("\"materials\" is not an array");
        if (place == Place::Signatures)
            Fail("\"replaces_signatures\" is not an array");
        ++at_;
        SkipBlanks();
        if (Peek() == '}') {
            ++at_;
            return;
        }
        for (;;) {
            SkipBlanks();
            if (Peek() != '"')
                Fail(AtEnd() ? "the text ends inside an object" : "expected a name in quotes");
            const std::string key = String();
            Expect(':', "':'");
            Place inner = Place::Other;
            // materials counts only at the root, and replaces_signatures only inside a material;
            // the same names elsewhere are read like any other value.
            if (place == Place::Root && key == "materials")
                inner = Place::Materials;
            else if (place == Place::Material && key == "replaces_signatures")
                inner = Place::Signatures;
            Value(inner, depth);
            SkipBlanks();
            // After a comma the loop wants a quoted name, so a trailing comma before '}' fails as
            // a missing name.
            if (Peek() == ',') {
                ++at_;
                continue;
            }
            Expect('}', "',' or '}'");
            return;
        }
    }

    void Array(Place place, size_t depth)
    {
        Deeper(depth);
        if (place == Place::Material)
            Fail("a material is not an object");
        ++at_;
        SkipBlanks();
        if (Peek() == ']') {
            ++at_;
            return;
        }
        const Place inner = place == Place::Materials ? Place::Material : Place::Other;
        for (;;) {
            // Signature entries bypass Value, so a nested array or object there fails as not a
            // string instead of being descended into.
            if (place == Place::Signatures)
                Signature();
            else
                Value(inner, depth);
            SkipBlanks();
            if (Peek() == ',') {
                ++at_;
                continue;
            }
            Expect(']', "',' or ']'");
            return;
        }
    }

    void Signature()
    {
        SkipBlanks();
        const size_t start = at_;
        if (Peek() != '"')
            Fail("a signature is not a string");
        const std::string hex = String();
        const std::optional<Md5Digest> digest = Md5FromHex(hex);
        if (!digest) {
            // at_ goes back to the opening quote, so the error points at the start of the bad
            // signature rather than past it.
            at_ = start;
            Fail("a signature is not 32 hexadecimal digits");
        }
        signatures_.push_back(*digest);
    }

    uint32_t FourHexDigits()
    {
        uint32_t value = 0;
        // at_ advances with each digit, so a failure points at the first character that is not
        // hex.
        for (int i = 0; i < 4; ++i, ++at_) {
            const int d = AsciiHexDigit(Peek());
            if (d < 0)
                Fail("\\u is not followed by four hexadecimal digits");
            value = value << 4 | uint32_t(d);
        }
        return value;
    }

    // A string at the quote that opens it, its escapes resolved.
    std::string String()
    {
        ++at_;
        std::string out;
        for (;;) {
            if (AtEnd())
                Fail("the text ends inside a string");
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            // Bytes below 0x20 are refused; bytes from 0x80 up are copied as they are, not checked
            // as UTF-8.
            if (uint8_t(c) < 0x20)
                Fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                ++at_;
                continue;
            }
            Escape(out);
        }
    }

    // An escape at the backslash that opens it, resolved onto `out`.
    void Escape(std::string& out)
    {
        ++at_;
        const char e = Peek();
        ++at_;
        switch (e) {
        case '"':
        case '\\':
        case '/':
            out += e;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            uint32_t code = FourHexDigits();
            if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                at_ += 2;
                const uint32_t low = FourHexDigits();
                if (low < 0xDC00 || low >= 0xE000)
                    Fail("a surrogate pair is incomplete");
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(out, code);
            break;
        }
        default:
            // at_ moved past the escape letter before it was checked; stepping back makes the
            // error point at it. At the end of the text Peek gave '\0', which also lands here.
            --at_;
            Fail("an unknown escape in a string");
        }
    }

    void Digits()
    {
        // Used wherever at least one digit is required: after '.', after the exponent and its
        // sign, and for the integer part unless that part is a single 0.
        if (!(Peek() >= '0' && Peek() <= '9'))
            Fail("a number without digits");
        while (Peek() >= '0' && Peek() <= '9')
            ++at_;
    }

    void Number()
    {
        if (Peek() == '-')
            ++at_;
        // A leading 0 stands alone: in "01" the number is 0, and the 1 then fails where a ',' or
        // closing bracket is expected.
        if (Peek() == '0')
            ++at_;
        else
            Digits();
        if (Peek() == '.') {
            ++at_;
            Digits();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (Peek() == '+' || Peek() == '-')
                ++at_;
            Digits();
        }
    }

    // text_ is a view, so the caller's text must outlive the reader; ReadPackSignatures uses the
    // reader only within its own call.
    std::string_view text_;
    size_t at_ = 0;
    std::vector<Md5Digest> signatures_;
};

}  // namespace

std::vector<Md5Digest> ReadPackSignatures(std::string_view json)
{
    // The size is checked before any parsing, so oversized text fails with no line or column.
    if (json.size() > kMaxPackMetadataSize)
        throw FormatError("the metadata holds " + std::to_string(json.size()) + " bytes, more than the " +
                          std::to_string(kMaxPackMetadataSize) + " read");
    return SignatureReader(json).Read();
}

}  // namespace texmend
