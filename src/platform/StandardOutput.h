#pragma once

#include <string_view>

// The command line's text to standard output and standard error, in UTF-8. On Linux it goes
// to the C streams as it is. On Windows a console gets it as UTF-16 through WriteConsoleW,
// whole lines at a time (so Chinese shows whatever the console's code page), and output
// redirected into a file, a pipe or NUL gets the UTF-8 bytes through the C streams.
//
// Standard output holds a line until it ends (a console) or until its buffer fills (redirected
// output), until FlushOutput, or until the program ends; standard error gives out each call's
// text at once. Safe to call from several threads.
namespace tavrin {

void WriteOutput(std::string_view text);
void WriteError(std::string_view text);

[[gnu::format(printf, 1, 2)]] void PrintOutput(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void PrintError(const char* format, ...);

// Gives out what standard output holds now (a prompt without a line end, a line that must be
// seen before a long wait).
void FlushOutput();

}  // namespace tavrin
