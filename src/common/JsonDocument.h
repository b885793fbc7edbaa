#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// Type codes reported by JsonDocument::TypeOf and taken by JsonDocument::Reset.
enum class JsonValueType : int {
    Unfollowable = -1,  // anything else, or an earlier step of the path leads to nothing
    Nothing = 0,        // nothing there, or null
    Boolean = 1,
    Number = 2,
    Object = 4,
    Array = 5,
    Text = 6,
};

// One JSON value, read and edited by path expressions such as
// libraries[3].natives.windows or arguments.game[2].value[0]. Reads never fail loudly:
// a read that cannot be satisfied gives empty text, 0 or false.
//
// Texts in and out are in the narrow encoding (UTF-8 here). Object members keep their
// order. Parsing is iterative with a nesting limit, so hostile input cannot exhaust the
// stack. A document is used on one thread only.
//
// Paths: a bare first member name (or an index, for a root array), then ".name" or
// "[index]" steps; an index is decimal, zero-based. A path that is not written this way
// ("a[", "a[x]", "a..b", ".a") cannot be followed: TypeOf gives Unfollowable and every
// other read its "nothing" result. A document holding nothing (after a failed Parse) has
// no root, so TypeOf gives Nothing for the empty path and Unfollowable for any other.
//
// ToText writes compact JSON with this system's escaping table. Parse and SetText keep
// bytes that are not valid UTF-8 as given; ToText writes each broken piece as \ufffd, so
// its output is always valid JSON. Numbers: integral values without a decimal point,
// others in the shortest form that reads back to the same double.
//
// Edits: the parent of the last step must exist. A member that exists is replaced in
// place (order kept), a new one is appended; an index below the array's length replaces
// that element, an index equal to the length appends, any other index changes nothing.
// The empty path replaces the root. A moved-from document holds nothing.
class JsonDocument {
  public:
    // Deepest nesting of arrays and objects that Parse accepts.
    static constexpr int kMaxDepth = 512;

    JsonDocument();  // holds an empty object
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // Replaces the whole content. False (and the document then holds nothing) for empty
    // or malformed text, text nested deeper than kMaxDepth, or the value null.
    bool Parse(std::string_view text);
    // The same, for text held in a string: parsed where it is, without a copy of it first.
    bool ParseString(const std::string& text);

    // Where the last Parse failed: the byte offset into the text it was given and what the
    // parser found wrong there. Offset 0 and an empty reason after a successful Parse.
    std::size_t ParseErrorOffset() const;
    const std::string& ParseErrorReason() const;

    std::string GetText(std::string_view path, bool asJson = false) const;
    double GetNumber(std::string_view path) const;
    int Count(std::string_view path) const;
    bool Exists(std::string_view path) const;
    // The member names of the object at `path`, in order; empty for anything else.
    std::vector<std::string> MemberNames(std::string_view path) const;
    JsonValueType TypeOf(std::string_view path) const;
    std::string ToText() const;

    void Reset(int type);
    void SetValue(std::string_view path, std::string_view jsonText);
    void SetText(std::string_view path, std::string_view text);

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool ParseText(std::string_view text, const char* terminated);
    std::size_t m_parseErrorOffset = 0;
    std::string m_parseErrorReason;
};

}  // namespace tavrin
