package tavrin.demo.lib;

/** Lives in its own library jar, so the game can tell whether its classpath was complete. */
public final class Greeting {
    private Greeting() {}

    public static String text() {
        return "greeting library 1.0";
    }
}
