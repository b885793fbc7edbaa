import java.io.File;
import org.lwjgl.opengl.Display;
import org.lwjgl.opengl.DisplayMode;

// A stand-in for a game of the LWJGL 2 era, whose window carries no _NET_WM_PID: opens a
// Display with its own title and puts that title back every resetMs milliseconds (0: never).
// Ends after lifetimeMs milliseconds or as soon as stopFile exists.
// Arguments: title resetMs lifetimeMs [stopFile]
public class LwjglTitleGame {
    public static void main(String[] args) throws Exception {
        final String title = args[0];
        final long resetMs = Long.parseLong(args[1]);
        final long lifetimeMs = Long.parseLong(args[2]);
        final File stopFile = args.length > 3 ? new File(args[3]) : null;

        Display.setTitle(title);
        Display.setDisplayMode(new DisplayMode(320, 200));
        Display.create();
        final long start = System.currentTimeMillis();
        long lastReset = start;
        while (System.currentTimeMillis() - start < lifetimeMs
                && (stopFile == null || !stopFile.exists())) {
            Display.update();
            Thread.sleep(20);
            final long now = System.currentTimeMillis();
            if (resetMs > 0 && now - lastReset >= resetMs) {
                Display.setTitle(title);
                lastReset = now;
            }
        }
        Display.destroy();
        System.exit(0);
    }
}
