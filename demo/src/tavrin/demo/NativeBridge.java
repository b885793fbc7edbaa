package tavrin.demo;

/** The demo's native library, unpacked by the launcher from its natives jar. */
public final class NativeBridge {
    private NativeBridge() {}

    /** Answers 42 once libtavrindemo is loaded. */
    public static native int answer();
}
