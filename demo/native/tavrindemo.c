/* The demo game's native library: one function, so the game can prove it was loaded. */
#include "tavrin_demo_NativeBridge.h"

JNIEXPORT jint JNICALL Java_tavrin_demo_NativeBridge_answer(JNIEnv* env, jclass type) {
    (void)env;
    (void)type;
    return 42;
}
