#include "common/JsonDocument.h"

#include "common/Encoding.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tavrin {
namespace {

using Value = rapidjson::Value;

// Iterative parsing keeps the parser off the call stack whatever the nesting. Numbers are
// handed over as their text and converted by the standard library (exactly, like a
// full-precision parse): the parser's own number conversion reads past its power table on
// exponents near the largest double, and manifests come from outside. The default for
// everything else: strict JSON, no comments, no trailing commas, nothing after the value.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

// One step of a path: a member name or an array index.
struct PathStep {
    std::string_view name;  // empty for an index step
    std::size_t index = 0;
    bool isIndex = false;
};

// Splits a path into steps: a bare first member name (or an index), then ".name" or
// "[digits]" steps. Names are any characters but '.', '[' and ']', at least one.
// Indexes are plain decimal digits (leading zeros allowed). Anything else is malformed
// and gives no steps at all, so the path leads nowhere.
std::optional<std::vector<PathStep>> SplitPath(std::string_view path) {
    std::vector<PathStep> steps;
    // One allocation per path: every step begins at a '.' or '[' (the first at the start).
    std::size_t marks = 1;
    for (const char c : path) {
        marks += (c == '.' || c == '[') ? 1 : 0;
    }
    steps.reserve(marks);
    std::size_t pos = 0;
    bool first = true;
    while (pos < path.size()) {
        if (path[pos] == '[') {
            std::size_t close = path.find(']', pos + 1);
            if (close == std::string_view::npos || close == pos + 1) {
                return std::nullopt;
            }
            std::string_view digits = path.substr(pos + 1, close - pos - 1);
            PathStep step;
            step.isIndex = true;
            for (char c : digits) {
                if (c < '0' || c > '9') {
                    return std::nullopt;
                }
            }
            auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), step.index);
            if (error != std::errc() || end != digits.data() + digits.size()) {
                return std::nullopt;  // too large to be an index of anything
            }
            steps.push_back(step);
            pos = close + 1;
        } else {
            if (!first) {
                if (path[pos] != '.') {
                    return std::nullopt;
                }
                ++pos;
            }
            // A plain loop: paths are short, and find_first_of's set search costs more here.
            std::size_t end = pos;
            while (end < path.size() && path[end] != '.' && path[end] != '[' && path[end] != ']') {
                ++end;
            }
            if (end == pos || (end < path.size() && path[end] == ']')) {
                return std::nullopt;
            }
            PathStep step;
            step.name = path.substr(pos, end - pos);
            steps.push_back(step);
            pos = end;
        }
        first = false;
    }
    return steps;
}

// Applies one step; nullptr when it yields nothing (a missing member or element, a name
// applied to a non-object, an index applied to a non-array).
Value* ApplyStep(Value& value, const PathStep& step) {
    if (step.isIndex) {
        if (!value.IsArray() || step.index >= value.Size()) {
            return nullptr;
        }
        return &value[static_cast<rapidjson::SizeType>(step.index)];
    }
    if (!value.IsObject()) {
        return nullptr;
    }
    auto member = value.FindMember(Value(rapidjson::StringRef(
        step.name.data(), static_cast<rapidjson::SizeType>(step.name.size()))));
    return member == value.MemberEnd() ? nullptr : &member->value;
}

// Parses `text` into `document` (which may use a borrowed allocator). False for anything
// but one strict JSON value within the nesting limit. A NUL byte is refused outright:
// the parser would take it for the end of the text and ignore what follows.
// Converts a JSON number's text (already checked by the parser for the JSON number syntax)
// into a value the way the parser would: integers that fit as integers, the rest as double.
// False for a number beyond the range of a double.
bool ConvertNumber(std::string_view text, rapidjson::Document& document) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        if (text.front() == '-') {
            std::int64_t number = 0;
            auto [end, error] = std::from_chars(first, last, number);
            if (error == std::errc() && end == last) {
                return number >= std::numeric_limits<int>::min()
                           ? document.Int(static_cast<int>(number))
                           : document.Int64(number);
            }
        } else {
            std::uint64_t number = 0;
            auto [end, error] = std::from_chars(first, last, number);
            if (error == std::errc() && end == last) {
                return number <= std::numeric_limits<unsigned>::max()
                           ? document.Uint(static_cast<unsigned>(number))
                           : document.Uint64(number);
            }
        }
    }
    double number = 0;
    auto [end, error] = std::from_chars(first, last, number);
    if (end != last) {
        return false;
    }
    if (error == std::errc::result_out_of_range) {
        // Too small to hold is zero (with its sign); too large is refused, as strict
        // parsers do.
        std::size_t exponent = text.find_first_of("eE");
        bool tiny = exponent != std::string_view::npos && exponent + 1 < text.size() &&
                    text[exponent + 1] == '-';
        if (!tiny) {
            return false;
        }
        number = text.front() == '-' ? -0.0 : 0.0;
    } else if (error != std::errc()) {
        return false;
    }
    return document.Double(number);
}

// Hands the parser's events to the document, numbers through ConvertNumber.
class DocumentBuilder {
  public:
    explicit DocumentBuilder(rapidjson::Document& document) : m_document(document) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(std::int64_t i) { return m_document.Int64(i); }
    bool Uint64(std::uint64_t u) { return m_document.Uint64(u); }
    bool Double(double d) { return m_document.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return length > 0 && ConvertNumber(std::string_view(text, length), m_document);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.String(text, length, copy);
    }
    // Nesting is counted as the parser meets it, so hostile depth ends the parse early.
    bool StartObject() { return Deeper() && m_document.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.Key(text, length, copy);
    }
    bool EndObject(rapidjson::SizeType members) {
        --m_depth;
        return m_document.EndObject(members);
    }
    bool StartArray() { return Deeper() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --m_depth;
        return m_document.EndArray(elements);
    }

    bool TooDeep() const { return m_tooDeep; }

  private:
    bool Deeper() {
        if (++m_depth > JsonDocument::kMaxDepth) {
            m_tooDeep = true;
            return false;
        }
        return true;
    }

    rapidjson::Document& m_document;
    int m_depth = 0;
    bool m_tooDeep = false;
};

// Why a text failed to parse, and where (a byte offset into the text).
struct ParseProblem {
    std::size_t offset = 0;
    std::string reason;
};

// `terminated`, when given, is `text` itself followed by a NUL (a std::string's bytes), which
// spares a copy of the whole text.
bool ParseInto(rapidjson::Document& document, std::string_view text,
               ParseProblem* problem = nullptr, const char* terminated = nullptr) {
    const auto fail = [&](std::size_t offset, std::string reason) {
        if (problem != nullptr) {
            *problem = ParseProblem{offset, std::move(reason)};
        }
        return false;
    };
    if (text.empty()) {
        return fail(0, "the text is empty");
    }
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return fail(nul, "a NUL byte");
    }

    bool parsed = false;
    bool tooDeep = false;
    rapidjson::ParseResult result;
    // The reader's fast paths work on a NUL-terminated text; the text holds no NUL of its own
    // (refused above), so the terminator marks its end exactly.
    std::string copy;
    if (terminated == nullptr) {
        copy.assign(text);
        terminated = copy.c_str();
    }
    auto generate = [&](rapidjson::Document& target) {
        rapidjson::StringStream stream(terminated);
        rapidjson::Reader reader;
        DocumentBuilder builder(target);
        result = reader.Parse<kParseFlags>(stream, builder);
        tooDeep = builder.TooDeep();
        parsed = !result.IsError();
        return parsed;
    };
    document.Populate(generate);
    if (tooDeep) {
        return fail(result.Offset(),
                    "nested deeper than " + std::to_string(JsonDocument::kMaxDepth) + " levels");
    }
    if (!parsed) {
        return fail(result.Offset(), rapidjson::GetParseError_En(result.Code()));
    }
    return true;
}

bool IsIntegral(double number) {
    return std::isfinite(number) && number == std::trunc(number) &&
           std::fabs(number) < 9.2e18;  // inside int64_t
}

// Decimal text of a number: integers exactly and without a decimal point, other values
// in the shortest form that reads back to the same double. Empty for infinities and NaN.
std::string NumberText(const Value& value) {
    char buffer[64];
    std::to_chars_result result{};
    if (value.IsInt64()) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value.GetInt64());
    } else if (value.IsUint64()) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value.GetUint64());
    } else {
        double number = value.GetDouble();
        if (!std::isfinite(number)) {
            return {};
        }
        if (IsIntegral(number)) {
            result =
                std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(number));
        } else {
            result = std::to_chars(buffer, buffer + sizeof buffer, number);
        }
    }
    return std::string(buffer, result.ptr);
}

// Characters that are written as \u escapes besides the controls below U+0020: invisible
// formatting characters and line separators that some readers treat as line ends.
bool NeedsUnicodeEscape(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) ||
           c == 0x70F || c == 0x17B4 || c == 0x17B5 || (c >= 0x200C && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF0 && c <= 0xFFFF);
}

// Writes a JSON string. Texts are UTF-8; a byte sequence that is not valid UTF-8 is
// written as the escape of U+FFFD (the way a real U+FFFD is written too), so the output
// is always valid JSON in valid UTF-8.
void WriteString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t pos = 0;
    while (pos < text.size()) {
        Utf8Char ch = DecodeUtf8(text, pos);
        if (!ch.valid) {
            out += "\\ufffd";
        } else {
            switch (ch.codePoint) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case 0x08:
                    out += "\\b";
                    break;
                case 0x09:
                    out += "\\t";
                    break;
                case 0x0A:
                    out += "\\n";
                    break;
                case 0x0C:
                    out += "\\f";
                    break;
                case 0x0D:
                    out += "\\r";
                    break;
                default:
                    if (NeedsUnicodeEscape(ch.codePoint)) {
                        out += "\\u";
                        for (int shift = 12; shift >= 0; shift -= 4) {
                            out.push_back(kHex[(ch.codePoint >> shift) & 0xF]);
                        }
                    } else {
                        out.append(text.substr(pos, ch.length));
                    }
            }
        }
        pos += ch.length;
    }
    out.push_back('"');
}

void WriteScalar(std::string& out, const Value& value) {
    if (value.IsString()) {
        WriteString(out, std::string_view(value.GetString(), value.GetStringLength()));
    } else if (value.IsNumber()) {
        std::string number = NumberText(value);
        out += number.empty() ? "null" : number;
    } else if (value.IsBool()) {
        out += value.GetBool() ? "true" : "false";
    } else {
        out += "null";
    }
}

// Compact JSON of `root`, members in document order. Walks with its own stack instead of
// recursing, so a document of any depth (edits can nest values beyond the parse limit)
// is written without risk to the call stack.
void WriteJson(std::string& out, const Value& root) {
    struct Frame {
        const Value* container;
        rapidjson::SizeType next;
    };
    std::vector<Frame> stack;
    auto open = [&](const Value& value) {
        if (value.IsObject()) {
            out.push_back('{');
            stack.push_back({&value, 0});
        } else if (value.IsArray()) {
            out.push_back('[');
            stack.push_back({&value, 0});
        } else {
            WriteScalar(out, value);
        }
    };
    open(root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const Value& container = *frame.container;
        rapidjson::SizeType count =
            container.IsObject() ? container.MemberCount() : container.Size();
        if (frame.next == count) {
            out.push_back(container.IsObject() ? '}' : ']');
            stack.pop_back();
            continue;
        }
        if (frame.next > 0) {
            out.push_back(',');
        }
        rapidjson::SizeType index = frame.next++;
        if (container.IsObject()) {
            const auto& member = *(container.MemberBegin() + index);
            WriteString(out,
                        std::string_view(member.name.GetString(), member.name.GetStringLength()));
            out.push_back(':');
            open(member.value);  // may invalidate `frame`; not used afterwards
        } else {
            open(container[index]);
        }
    }
}

}  // namespace

// The document's value lives in the rapidjson document's memory pool. Pool memory is
// released in one piece when the document goes, never value by value, so destroying a
// deeply nested document does not recurse. Replaced values stay in the pool until then,
// which is fine for the short-lived documents this program uses.
struct JsonDocument::Impl {
    rapidjson::Document document;  // a null root means the document holds nothing

    Impl() { document.SetObject(); }

    // Follows the path. `value` is what the last step yields (possibly a null value),
    // nullptr when it yields nothing; `unfollowable` is set when an earlier step already
    // yielded nothing (or null), or the path is malformed. A document holding nothing has
    // no root, so every non-empty path on it is unfollowable.
    struct Lookup {
        Value* value = nullptr;
        bool unfollowable = false;

        // The value when it is something other than null.
        Value* Present() const { return (value != nullptr && !value->IsNull()) ? value : nullptr; }
    };

    Lookup Find(std::string_view path) {
        Lookup lookup;
        auto steps = SplitPath(path);
        if (!steps) {
            lookup.unfollowable = true;
            return lookup;
        }
        Value* current = document.IsNull() ? nullptr : &document;
        for (const PathStep& step : *steps) {
            if (current == nullptr || current->IsNull()) {
                lookup.unfollowable = true;
                return lookup;
            }
            current = ApplyStep(*current, step);
        }
        lookup.value = current;
        return lookup;
    }

    // Places `value` at the path: the root for the empty path, else a member or element
    // of the existing parent. Returns false (and changes nothing) when it cannot.
    bool Place(std::string_view path, Value& value) {
        auto steps = SplitPath(path);
        if (!steps) {
            return false;
        }
        if (steps->empty()) {
            static_cast<Value&>(document) = value.Move();
            return true;
        }
        Value* parent = document.IsNull() ? nullptr : &document;
        for (std::size_t i = 0; i + 1 < steps->size() && parent != nullptr; ++i) {
            parent = ApplyStep(*parent, (*steps)[i]);
        }
        if (parent == nullptr) {
            return false;
        }
        const PathStep& last = steps->back();
        auto& allocator = document.GetAllocator();
        if (last.isIndex) {
            if (!parent->IsArray() || last.index > parent->Size()) {
                return false;
            }
            if (last.index == parent->Size()) {
                parent->PushBack(value.Move(), allocator);  // append, to build arrays
            } else {
                (*parent)[static_cast<rapidjson::SizeType>(last.index)] = value.Move();
            }
            return true;
        }
        if (!parent->IsObject()) {
            return false;
        }
        if (Value* existing = ApplyStep(*parent, last)) {
            *existing = value.Move();  // replaced in place, member order kept
        } else {
            Value name(last.name.data(), static_cast<rapidjson::SizeType>(last.name.size()),
                       allocator);
            parent->AddMember(name, value.Move(), allocator);
        }
        return true;
    }
};

JsonDocument::JsonDocument() : m_impl(std::make_unique<Impl>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

// A moved-from document has no Impl; it then reads as holding nothing and gets a fresh
// one on its next Parse or edit.

bool JsonDocument::Parse(std::string_view text) {
    return ParseText(text, nullptr);
}

bool JsonDocument::ParseString(const std::string& text) {
    return ParseText(text, text.c_str());
}

bool JsonDocument::ParseText(std::string_view text, const char* terminated) {
    auto fresh = std::make_unique<Impl>();
    ParseProblem problem;
    const bool parsed = ParseInto(fresh->document, text, &problem, terminated);
    if (!parsed || fresh->document.IsNull()) {
        if (parsed) {
            problem = ParseProblem{0, "the value is null"};
        }
        fresh->document.SetNull();
        m_impl = std::move(fresh);
        m_parseErrorOffset = problem.offset;
        m_parseErrorReason = std::move(problem.reason);
        return false;
    }
    m_impl = std::move(fresh);
    m_parseErrorOffset = 0;
    m_parseErrorReason.clear();
    return true;
}

std::size_t JsonDocument::ParseErrorOffset() const {
    return m_parseErrorOffset;
}

const std::string& JsonDocument::ParseErrorReason() const {
    return m_parseErrorReason;
}

std::string JsonDocument::GetText(std::string_view path, bool asJson) const {
    if (!m_impl) {
        return {};
    }
    Impl::Lookup lookup = m_impl->Find(path);
    if (asJson) {
        if (lookup.value == nullptr) {
            return {};
        }
        std::string out;
        WriteJson(out, *lookup.value);  // a null member comes back as the text null
        return out;
    }
    const Value* value = lookup.Present();
    if (value == nullptr) {
        return {};
    }
    if (value->IsString()) {
        return std::string(value->GetString(), value->GetStringLength());
    }
    if (value->IsNumber()) {
        return NumberText(*value);
    }
    if (value->IsBool()) {
        return value->GetBool() ? "true" : "false";
    }
    std::string out;  // objects and arrays: their JSON text
    WriteJson(out, *value);
    return out;
}

double JsonDocument::GetNumber(std::string_view path) const {
    if (!m_impl) {
        return 0;
    }
    const Value* value = m_impl->Find(path).Present();
    return (value != nullptr && value->IsNumber()) ? value->GetDouble() : 0;
}

int JsonDocument::Count(std::string_view path) const {
    if (!m_impl) {
        return 0;
    }
    const Value* value = m_impl->Find(path).Present();
    if (value == nullptr) {
        return 0;
    }
    if (value->IsArray()) {
        return static_cast<int>(value->Size());
    }
    if (value->IsObject()) {
        return static_cast<int>(value->MemberCount());
    }
    return 0;
}

std::vector<std::string> JsonDocument::MemberNames(std::string_view path) const {
    std::vector<std::string> names;
    const Value* value = m_impl ? m_impl->Find(path).Present() : nullptr;
    if (value == nullptr || !value->IsObject()) {
        return names;
    }
    names.reserve(value->MemberCount());
    for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member) {
        names.emplace_back(member->name.GetString(), member->name.GetStringLength());
    }
    return names;
}

bool JsonDocument::Exists(std::string_view path) const {
    return m_impl && m_impl->Find(path).Present() != nullptr;
}

JsonValueType JsonDocument::TypeOf(std::string_view path) const {
    if (!m_impl) {
        return path.empty() ? JsonValueType::Nothing : JsonValueType::Unfollowable;
    }
    Impl::Lookup lookup = m_impl->Find(path);
    if (lookup.unfollowable) {
        return JsonValueType::Unfollowable;
    }
    const Value* value = lookup.Present();
    if (value == nullptr) {
        return JsonValueType::Nothing;
    }
    switch (value->GetType()) {
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return JsonValueType::Boolean;
        case rapidjson::kNumberType:
            return JsonValueType::Number;
        case rapidjson::kObjectType:
            return JsonValueType::Object;
        case rapidjson::kArrayType:
            return JsonValueType::Array;
        case rapidjson::kStringType:
            return JsonValueType::Text;
        case rapidjson::kNullType:
            return JsonValueType::Nothing;
    }
    return JsonValueType::Unfollowable;
}

std::string JsonDocument::ToText() const {
    if (!m_impl || m_impl->document.IsNull()) {
        return {};
    }
    std::string out;
    WriteJson(out, m_impl->document);
    return out;
}

void JsonDocument::Reset(int type) {
    if (type != 0 && type != 4 && type != 5) {
        return;
    }
    auto fresh = std::make_unique<Impl>();
    if (type == 5) {
        fresh->document.SetArray();
    }
    m_impl = std::move(fresh);
}

void JsonDocument::SetValue(std::string_view path, std::string_view jsonText) {
    if (!m_impl) {
        m_impl = std::make_unique<Impl>();
        m_impl->document.SetNull();
    }
    // Parsed straight into this document's pool, so the new value is moved into place
    // instead of copied (a copy would recurse through its nesting).
    rapidjson::Document parsed(&m_impl->document.GetAllocator());
    if (!ParseInto(parsed, jsonText)) {
        return;
    }
    m_impl->Place(path, static_cast<Value&>(parsed));
}

void JsonDocument::SetText(std::string_view path, std::string_view text) {
    if (text.size() > std::numeric_limits<rapidjson::SizeType>::max()) {
        return;  // longer than a JSON text can hold here; cutting it would lose data
    }
    if (!m_impl) {
        m_impl = std::make_unique<Impl>();
        m_impl->document.SetNull();
    }
    // A default string_view has no data pointer; the copy must not be handed one.
    Value value(text.empty() ? "" : text.data(), static_cast<rapidjson::SizeType>(text.size()),
                m_impl->document.GetAllocator());
    m_impl->Place(path, value);
}

}  // namespace tavrin
