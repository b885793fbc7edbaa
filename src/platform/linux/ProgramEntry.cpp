#include "platform/ProgramEntry.h"

// Arguments arrive in the locale's bytes, UTF-8 on the players' systems: as they are.
int main(int argc, char** argv) {
    return tavrin::ProgramMain(argc, argv);
}
