/*
 * Validates names from outside before they become part of a path, looking only at the text.
 * CheckRelativeName splits the name on '/' and runs each part through PartFault. CheckSingleName
 * refuses any '/' and checks the whole name as one part. Both stop at the first fault, and Refused
 * words it as a sentence quoting `what` and the name.
 */
#include "common/ContainedName.h"

#include <string>

namespace tavrin {

namespace {

// Why one part cannot be used, or nothing.
const char* PartFault(std::string_view part) {
    // An empty part comes from "a//b" or a trailing '/': "lib/" splits into "lib" and "".
    if (part.empty()) {
        return "has an empty part";
    }
    if (part == "." || part == "..") {
        return "leads out of its folder";
    }
    for (char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == ':') {
            return "holds a drive, stream or Windows separator ('\\\\' or ':')";
        }
        // Tested on the unsigned byte, so UTF-8 bytes 0x80 and up pass while 0x00..0x1F and DEL
        // are refused.
        if (byte < 0x20 || byte == 0x7F) {
            return "holds a control character";
        }
    }
    return nullptr;
}

Error Refused(std::string_view name, std::string_view what, const char* fault) {
    return MakeError("the " + std::string(what) + " \"" + std::string(name) + "\" " + fault +
                     " and is refused");
}

}  // namespace

Result<void> CheckRelativeName(std::string_view name, std::string_view what) {
    if (name.empty()) {
        return MakeError("the " + std::string(what) + " is empty");
    }
    // Checked first so a leading '/' is reported as absolute rather than as the empty first part
    // the loop would find.
    if (name.front() == '/') {
        return Refused(name, what, "is an absolute path");
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (const char* fault = PartFault(part)) {
            return Refused(name, what, fault);
        }
        if (slash == std::string_view::npos) {
            return {};
        }
        start = slash + 1;
    }
}

Result<void> CheckSingleName(std::string_view name, std::string_view what) {
    if (name.empty()) {
        return MakeError("the " + std::string(what) + " is empty");
    }
    if (name.find('/') != std::string_view::npos) {
        return Refused(name, what, "names a path, not a single name");
    }
    if (const char* fault = PartFault(name)) {
        return Refused(name, what, fault);
    }
    return {};
}

}  // namespace tavrin
