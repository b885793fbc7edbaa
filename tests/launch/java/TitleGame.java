import java.awt.EventQueue;
import java.awt.Frame;
import java.io.File;

// A stand-in for a game window: opens a frame with its own title and, like a game that
// renames its window, puts that title back every resetMs milliseconds (0: never).
// Ends after lifetimeMs milliseconds or as soon as stopFile exists.
// Arguments: title resetMs lifetimeMs [stopFile]
public class TitleGame {
    public static void main(String[] args) throws Exception {
        final String title = args[0];
        final long resetMs = Long.parseLong(args[1]);
        final long lifetimeMs = Long.parseLong(args[2]);
        final File stopFile = args.length > 3 ? new File(args[3]) : null;

        final Frame[] frame = new Frame[1];
        EventQueue.invokeAndWait(() -> {
            frame[0] = new Frame(title);
            frame[0].setSize(320, 200);
            frame[0].setVisible(true);
        });
        final long start = System.currentTimeMillis();
        long lastReset = start;
        while (System.currentTimeMillis() - start < lifetimeMs
                && (stopFile == null || !stopFile.exists())) {
            Thread.sleep(20);
            final long now = System.currentTimeMillis();
            if (resetMs > 0 && now - lastReset >= resetMs) {
                EventQueue.invokeAndWait(() -> frame[0].setTitle(title));
                lastReset = now;
            }
        }
        System.exit(0);
    }
}
