#include "launch/SplitCommandLine.h"

namespace tavrin {

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        const char c = text[i];
        if (!quoted && IsSeparator(c)) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            std::size_t run = 0;
            while (i < size && text[i] == '\\') {
                ++run;
                ++i;
            }
            if (i < size && text[i] == '"') {
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current += '"';
                    ++i;
                }
                // With an even run the quote is handled by the next round as a plain quote.
            } else {
                current.append(run, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < size && text[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        // Copy the run of ordinary characters up to the next one that matters.
        std::size_t end = i + 1;
        while (end < size && text[end] != '\\' && text[end] != '"' &&
               (quoted || !IsSeparator(text[end]))) {
            ++end;
        }
        current.append(text.substr(i, end - i));
        i = end;
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

std::string QuoteAlways(std::string_view value) {
    if (value.find('"') == std::string_view::npos && (value.empty() || value.back() != '\\')) {
        // Nothing to escape: the common case of every path the launcher writes.
        std::string out;
        out.reserve(value.size() + 2);
        out += '"';
        out += value;
        out += '"';
        return out;
    }
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    std::size_t backslashes = 0;
    for (const char c : value) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are escapes: double them, then escape the quote.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Backslashes at the end stand before the closing quote: double them.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string QuoteArgument(std::string_view value) {
    const bool needsQuotes =
        value.empty() || value.find_first_of(" \t\n\"") != std::string_view::npos;
    if (!needsQuotes) {
        return std::string(value);
    }
    return QuoteAlways(value);
}

}  // namespace tavrin
