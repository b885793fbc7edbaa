package tavrin.demo;

import java.awt.Frame;
import java.awt.GraphicsEnvironment;
import java.awt.Label;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

/**
 * A tiny stand-in for the game: prints what the launcher handed it, checks that its library
 * class and its native library can be loaded, optionally shows a window, and exits.
 * The access token is never printed, only whether one was given and its length.
 */
public final class DemoGame {
    private DemoGame() {}

    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true,
                StandardCharsets.UTF_8.name());
        Map<String, String> options = new HashMap<>();
        for (int i = 0; i + 1 < args.length; i++) {
            if (args[i].startsWith("--") && !options.containsKey(args[i])) {
                options.put(args[i], args[i + 1]);
            }
        }

        out.println("Tavrin demo game started");
        out.println("player: " + value(options, "--username"));
        out.println("version: " + value(options, "--version"));
        out.println("game directory: " + value(options, "--gameDir"));
        String assets = options.get("--assetsDir");
        out.println("assets: " + value(options, "--assetsDir") + " (index "
                + value(options, "--assetIndex") + ", "
                + (assets != null && new File(assets).isDirectory() ? "present" : "missing") + ")");
        out.println("uuid: " + value(options, "--uuid"));
        String token = options.get("--accessToken");
        out.println("access token: " + (token == null || token.isEmpty()
                ? "not given" : "given, " + token.length() + " characters"));
        out.println("user properties: " + value(options, "--userProperties"));
        out.println("user type: " + value(options, "--userType"));
        out.println("demo mode: " + value(options, "--demoMode"));
        if (options.containsKey("--width") || options.containsKey("--height")) {
            out.println("window size: " + value(options, "--width") + "x"
                    + value(options, "--height"));
        } else {
            out.println("window size: default");
        }
        if (options.containsKey("--server")) {
            out.println("server: " + value(options, "--server") + " port "
                    + value(options, "--port"));
        } else {
            out.println("server: none");
        }
        if (options.containsKey("--quickPlayMultiplayer")) {
            out.println("quick play: " + value(options, "--quickPlayMultiplayer"));
        }
        String brand = System.getProperty("minecraft.launcher.brand");
        if (brand != null) {
            out.println("launcher brand: " + brand + " "
                    + System.getProperty("minecraft.launcher.version", ""));
        }
        out.println("natives resource: " + nativesResource());
        out.println("library class: " + libraryState());
        out.println("native library: " + nativeState());
        out.println("working directory: " + new File("").getAbsolutePath());

        // Every argument as received, one per line, the token masked.
        out.println("argument count: " + args.length);
        for (int i = 0; i < args.length; i++) {
            boolean secret = i > 0 && "--accessToken".equals(args[i - 1]);
            out.println("argument " + i + ": "
                    + (secret ? "<access token, " + args[i].length() + " characters>" : args[i]));
        }

        String window = System.getProperty("tavrin.demo.window");
        if (window != null) {
            showWindow(out, window);
        }
        out.println("Tavrin demo game finished");
    }

    private static String value(Map<String, String> options, String name) {
        String text = options.get(name);
        return text == null ? "(none)" : text;
    }

    // A modern version's natives come as a library jar of their own on the classpath.
    private static String nativesResource() {
        try (java.io.InputStream in = DemoGame.class.getClassLoader()
                .getResourceAsStream("tavrin/demo/natives/linux.txt")) {
            if (in == null) {
                return "missing";
            }
            return new String(in.readAllBytes(), StandardCharsets.UTF_8).trim();
        } catch (java.io.IOException e) {
            return "unreadable (" + e + ")";
        }
    }

    private static String libraryState() {
        try {
            Class<?> type = Class.forName("tavrin.demo.lib.Greeting");
            return "loaded (" + type.getMethod("text").invoke(null) + ")";
        } catch (ReflectiveOperationException | LinkageError e) {
            return "missing (" + e + ")";
        }
    }

    private static String nativeState() {
        try {
            System.loadLibrary("tavrindemo");
            return "loaded (answer " + NativeBridge.answer() + ")";
        } catch (LinkageError e) {
            return "missing (" + e.getMessage() + "; java.library.path="
                    + System.getProperty("java.library.path") + ")";
        }
    }

    private static void showWindow(PrintStream out, String secondsText) throws Exception {
        int seconds;
        try {
            seconds = Integer.parseInt(secondsText.trim());
        } catch (NumberFormatException e) {
            out.println("window: not a number of seconds: " + secondsText);
            return;
        }
        if (GraphicsEnvironment.isHeadless()) {
            out.println("window: no display");
            return;
        }
        Frame frame = new Frame("Tavrin Demo Game");
        frame.add(new Label("Tavrin demo game - closes by itself in " + seconds + " s"));
        frame.setSize(480, 160);
        frame.setVisible(true);
        out.println("window: shown for " + seconds + " s");
        Thread.sleep(seconds * 1000L);
        frame.dispose();
    }
}
