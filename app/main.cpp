#include <cstdio>
#include <string>
#include <vector>

namespace {

void PrintUsage() {
    std::fputs(
        "Usage: tavrin-launcher [command]\n"
        "Without a command the launcher's window opens.\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    PrintUsage();
    return args.empty() ? 0 : 2;
}
