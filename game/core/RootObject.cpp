// The level texts are read by a reader made for their one shape: a single pass over the text that
// writes straight into the records, with numbers converted by std::from_chars. It is still a
// complete, strict JSON reader: anything that is not JSON is refused, whatever it holds.
// The result is what a by-name reader gives: keys present fill their field, absent keys keep the
// default, unknown keys (whatever their value) are skipped, and a value of the wrong type is an error.

#include "core/RootObject.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Utf8.h"

namespace twinfall {

namespace {

using GameCore::Models::BaseBlock;
constexpr int kMaxRotation = RootObject::kMaxRotation;

class LevelReader {
public:
    LevelReader(std::string_view text, RootObject& root)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), root_(&root) {}

    void Read() {
        Space();
        if (Peek() == '{') {
            Root();
        } else {
            Skip();  // not an object: no records
        }
        Space();
        if (p_ != end_) Syntax("text after the end of the value");
    }

private:
    enum class Field { None, Rotation, X, Y, Width, Height, Type };
    /// A scalar as read: its kind and, for numbers, the value (and whether it was an integer).
    struct Scalar {
        enum Kind { Null, Number, String } kind = Null;
        double number = 0;
        bool integer = false;
        int64_t whole = 0;
    };

    [[noreturn]] static void Fail(const std::string& why) { throw std::invalid_argument(why); }
    [[noreturn]] void Syntax(const char* what) const {
        Fail("syntax error at byte " + std::to_string(p_ - begin_) + ": " + what);
    }

    char Peek() const { return p_ < end_ ? *p_ : '\0'; }
    bool AtEnd() const { return p_ >= end_; }
    void Space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    /// Steps over the opening bracket under the cursor; true (and past `close`) when the object or
    /// array is empty.
    bool OpenEmpty(char close) {
        ++p_;
        Space();
        if (Peek() != close) return false;
        ++p_;
        return true;
    }
    void Expect(char c, const char* what) {
        Space();
        if (AtEnd() || *p_ != c) Syntax(what);
        ++p_;
    }

    void Root() {
        if (OpenEmpty('}')) return;
        for (;;) {
            Space();
            const bool blocks = Key() == "blocks";
            Expect(':', "':' expected after a key");
            Space();
            if (blocks) {
                BlocksValue();
            } else {
                Skip();
            }
            if (!NextMember()) return;
        }
    }

    /// After a member: true at ',', false at '}'.
    bool NextMember() {
        Space();
        if (Peek() == ',') {
            ++p_;
            return true;
        }
        if (Peek() == '}') {
            ++p_;
            return false;
        }
        Syntax("',' or '}' expected in an object");
    }

    void BlocksValue() {
        const char c = Peek();
        if (c == '[') {
            root_->blocks.clear();  // a repeated key counts once, the last time
            Records();
            return;
        }
        if (c == '{') Fail("\"blocks\" must be an array of block records");
        if (Read(Scalar{}).kind == Scalar::Null) return;  // no records
        Fail("\"blocks\" must be an array of block records");
    }

    void Records() {
        if (OpenEmpty(']')) return;
        for (;;) {
            Space();
            if (Peek() != '{') {
                if (Peek() == '[') Fail("a block record must be an object");
                Read(Scalar{});
                Fail("a block record must be an object");
            }
            Record(root_->blocks.emplace_back());
            Space();
            if (Peek() == ',') {
                ++p_;
                continue;
            }
            if (Peek() == ']') {
                ++p_;
                return;
            }
            Syntax("',' or ']' expected in an array");
        }
    }

    static Field FieldNamed(std::string_view name) {
        if (name == "Rotation") return Field::Rotation;
        if (name == "X") return Field::X;
        if (name == "Y") return Field::Y;
        if (name == "Width") return Field::Width;
        if (name == "Height") return Field::Height;
        if (name == "Type") return Field::Type;
        return Field::None;
    }

    void Record(BaseBlock& block) {
        if (OpenEmpty('}')) return;
        for (;;) {
            Space();
            const Field field = FieldNamed(Key());
            Expect(':', "':' expected after a key");
            Space();
            if (field == Field::None) {
                Skip();
            } else {
                FieldValue(block, field);
            }
            if (!NextMember()) return;
        }
    }

    void FieldValue(BaseBlock& block, Field field) {
        if (Peek() == '{') Fail("a block field holds an object");
        if (Peek() == '[') Fail("a block field holds an array");
        if (field == Field::Type) {
            if (Peek() != '"') {
                Read(Scalar{});
                Fail("\"Type\" must be a text");
            }
            String(&block.Type);
            return;
        }
        if (Peek() == '"') {
            String(nullptr);
            Fail("a block's position, size and rotation must be numbers");
        }
        const Scalar s = Read(Scalar{});
        if (s.kind != Scalar::Number) Fail("a block's position, size and rotation must be numbers");
        // Converted only when the field's type can hold the value: anything else is undefined.
        if (field == Field::Rotation && !(s.integer ? s.whole >= -kMaxRotation && s.whole <= kMaxRotation
                                                    : s.number >= -kMaxRotation && s.number <= kMaxRotation)) {
            Fail("\"Rotation\" must be a number of degrees from -" + std::to_string(kMaxRotation) + " to " +
                 std::to_string(kMaxRotation));
        }
        if (!(std::fabs(s.number) <= std::numeric_limits<float>::max())) Fail("a block's number is too large for its field");
        switch (field) {
            case Field::Rotation:
                block.Rotation = s.integer ? static_cast<int32_t>(s.whole) : static_cast<int32_t>(s.number);
                break;
            case Field::X: block.X = static_cast<float>(s.number); break;
            case Field::Y: block.Y = static_cast<float>(s.number); break;
            case Field::Width: block.Width = static_cast<float>(s.number); break;
            case Field::Height: block.Height = static_cast<float>(s.number); break;
            default: break;
        }
    }

    /// A key: a string, read without escapes where it has none.
    std::string_view Key() {
        if (Peek() != '"') Syntax("a key (a string) expected");
        const char* start = p_ + 1;
        const char* q = start;
        while (q < end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20 &&
               static_cast<unsigned char>(*q) < 0x80) {
            ++q;
        }
        if (q < end_ && *q == '"') {
            p_ = q + 1;
            return {start, static_cast<size_t>(q - start)};
        }
        String(&key_);
        return key_;
    }

    /// A scalar value (not an object or array): a string, a number, true, false or null.
    Scalar Read(Scalar s) {
        const char c = Peek();
        if (c == '"') {
            String(nullptr);
            s.kind = Scalar::String;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            Number(s);
        } else if (Literal("true")) {
            s.kind = Scalar::Number;
            s.number = 1.0;
        } else if (Literal("false")) {
            s.kind = Scalar::Number;
            s.number = 0.0;
        } else if (Literal("null")) {
            s.kind = Scalar::Null;
        } else {
            Syntax("a value expected");
        }
        return s;
    }

    bool Literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    /// A number by the JSON grammar; integers keep their whole value, as far as 64 bits hold it.
    void Number(Scalar& s) {
        const char* start = p_;
        const bool negative = Peek() == '-';
        if (negative) ++p_;
        // The digits as one integer while it is exact, and how many of them follow the point.
        uint64_t mantissa = 0;
        int digits = 0, fraction = 0;
        const auto run = [&](bool afterPoint) {
            const char* from = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                if (++digits <= 18) mantissa = mantissa * 10 + static_cast<uint64_t>(*p_ - '0');
                fraction += afterPoint;
                ++p_;
            }
            return p_ > from;
        };
        if (Peek() == '0') {
            ++p_;
            ++digits;
        } else if (!run(false)) {
            Syntax("a digit expected in a number");
        }
        bool point = false, exponent = false;
        if (Peek() == '.') {
            ++p_;
            point = true;
            if (!run(true)) Syntax("a digit expected after the decimal point");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++p_;
            exponent = true;
            if (Peek() == '+' || Peek() == '-') ++p_;
            const char* from = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            if (p_ == from) Syntax("a digit expected in the exponent");
        }
        s.kind = Scalar::Number;
        if (!point && !exponent && digits <= 18) {
            s.integer = true;
            s.whole = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
            s.number = static_cast<double>(s.whole);
            return;
        }
        // A fraction whose digits a double holds exactly: that integer divided by an exact power
        // of ten rounds once, as the nearest-double reading does.
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (!exponent && digits <= 15 && fraction <= 22) {
            const double v = static_cast<double>(mantissa) / kTens[fraction];
            s.number = negative ? -v : v;
            return;
        }
        if (!point && !exponent) {
            if (negative) {
                int64_t v = 0;
                if (std::from_chars(start, p_, v).ec == std::errc()) {
                    s.integer = true;
                    s.whole = v;
                    s.number = static_cast<double>(v);
                    return;
                }
            } else {
                uint64_t v = 0;
                if (std::from_chars(start, p_, v).ec == std::errc()) {
                    s.integer = true;
                    s.whole = v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                  ? std::numeric_limits<int64_t>::max()
                                  : static_cast<int64_t>(v);
                    s.number = static_cast<double>(v);
                    return;
                }
            }
        }
        // Too long for 64 bits, or with an exponent or many digits: the nearest double.
        // The text is JSON's number syntax, checked above, which strtod reads the same in the "C"
        // locale the program runs in (the browser build's library has no from_chars for floating
        // point). Far below the smallest double is zero (or the smallest), far above it no number.
        s.number = std::strtod(std::string(start, p_).c_str(), nullptr);
        if (!std::isfinite(s.number)) Fail("number overflow parsing '" + std::string(start, p_) + "'");
    }

    void Utf8(std::string* out, uint32_t code) {
        if (out) engine::utf8::Append(*out, code);
    }

    uint32_t Hex4() {
        if (end_ - p_ < 4) Syntax("four hexadecimal digits expected after \\u");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i, ++p_) {
            const char c = *p_;
            v <<= 4;
            if (c >= '0' && c <= '9') {
                v |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                v |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                v |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                Syntax("a hexadecimal digit expected after \\u");
            }
        }
        return v;
    }

    /// A string, its text into `out` when given: escapes decoded, UTF-8 checked.
    void String(std::string* out) {
        if (out) out->clear();
        ++p_;  // '"'
        for (;;) {
            if (AtEnd()) Syntax("a string is not closed");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return;
            }
            if (c < 0x20) Syntax("a control character in a string");
            if (c == '\\') {
                ++p_;
                if (AtEnd()) Syntax("a string is not closed");
                const char e = *p_++;
                switch (e) {
                    case '"': if (out) out->push_back('"'); break;
                    case '\\': if (out) out->push_back('\\'); break;
                    case '/': if (out) out->push_back('/'); break;
                    case 'b': if (out) out->push_back('\b'); break;
                    case 'f': if (out) out->push_back('\f'); break;
                    case 'n': if (out) out->push_back('\n'); break;
                    case 'r': if (out) out->push_back('\r'); break;
                    case 't': if (out) out->push_back('\t'); break;
                    case 'u': {
                        uint32_t code = Hex4();
                        if (code >= 0xD800 && code <= 0xDBFF) {
                            if (!Literal("\\u")) Syntax("a high surrogate without its low one");
                            const uint32_t low = Hex4();
                            if (low < 0xDC00 || low > 0xDFFF) Syntax("a high surrogate without its low one");
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        } else if (code >= 0xDC00 && code <= 0xDFFF) {
                            Syntax("a low surrogate without its high one");
                        }
                        Utf8(out, code);
                        break;
                    }
                    default:
                        Syntax("an unknown escape in a string");
                }
                continue;
            }
            if (c < 0x80) {
                if (out) out->push_back(static_cast<char>(c));
                ++p_;
                continue;
            }
            // A multi-byte UTF-8 sequence, well formed: no overlong forms, no surrogates.
            int more = 0;
            unsigned char low = 0x80, high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                more = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                more = 2;
                if (c == 0xE0) low = 0xA0;
                if (c == 0xED) high = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                more = 3;
                if (c == 0xF0) low = 0x90;
                if (c == 0xF4) high = 0x8F;
            } else {
                Syntax("ill-formed UTF-8 in a string");
            }
            if (end_ - p_ <= more) Syntax("ill-formed UTF-8 in a string");
            for (int k = 1; k <= more; ++k) {
                const auto b = static_cast<unsigned char>(p_[k]);
                if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) Syntax("ill-formed UTF-8 in a string");
            }
            if (out) out->append(p_, static_cast<size_t>(more + 1));
            p_ += more + 1;
        }
    }

    /// Any value, checked but not kept; nesting is followed without recursion.
    void Skip() {
        const char c = Peek();
        if (c != '{' && c != '[') {
            Read(Scalar{});
            return;
        }
        nesting_.clear();
        for (;;) {
            // At the start of a value.
            Space();
            const char v = Peek();
            if (v == '{' || v == '[') {
                ++p_;
                nesting_.push_back(v);
                Space();
                if (Peek() == (v == '{' ? '}' : ']')) {
                    ++p_;
                    nesting_.pop_back();
                } else {
                    if (v == '{') {
                        Key();
                        Expect(':', "':' expected after a key");
                    }
                    continue;
                }
            } else {
                Read(Scalar{});
            }
            // After a value: close what ends here, then on to the next value.
            for (;;) {
                if (nesting_.empty()) return;
                Space();
                const char open = nesting_.back();
                if (Peek() == ',') {
                    ++p_;
                    if (open == '{') {
                        Space();
                        Key();
                        Expect(':', "':' expected after a key");
                    }
                    break;
                }
                if (Peek() == (open == '{' ? '}' : ']')) {
                    ++p_;
                    nesting_.pop_back();
                    continue;
                }
                Syntax(open == '{' ? "',' or '}' expected in an object" : "',' or ']' expected in an array");
            }
        }
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    RootObject* root_;
    std::string key_;
    std::vector<char> nesting_;
};

}  // namespace

RootObject RootObject::FromJson(std::string_view json) {
    RootObject root;
    // About one record to an opening brace: the list is not grown record by record.
    size_t braces = 0;
    for (const char c : json) braces += c == '{';
    root.blocks.reserve(braces);
    LevelReader(json, root).Read();
    return root;
}

}  // namespace twinfall
