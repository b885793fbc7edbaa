// A stand-in for javaw.exe in the Windows tests: prints its arguments as one JSON array of
// strings (UTF-8), then a line of Chinese in code page 936 as Java writes to a pipe, and exits
// with the status its first argument "--exit=N" gives (0 otherwise).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(needed > 0 ? needed - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), needed, nullptr, nullptr);
    return out;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Bytes as they are, "\n" included (a text-mode stream would add CR).
    _setmode(_fileno(stdout), _O_BINARY);
    std::string json = "[";
    int status = 0;
    for (int i = 0; i < argc; ++i) {
        json += (i > 0 ? "," : "") + JsonString(Utf8(argv[i]));
        if (std::wcsncmp(argv[i], L"--exit=", 7) == 0) {
            status = _wtoi(argv[i] + 7);
        }
    }
    json += "]\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
    // "游戏开始" in code page 936.
    const char gbk[] = "\xd3\xce\xcf\xb7\xbf\xaa\xca\xbc\n";
    std::fwrite(gbk, 1, sizeof gbk - 1, stdout);
    std::fflush(stdout);
    return status;
}
