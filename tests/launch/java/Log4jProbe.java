import org.apache.logging.log4j.LogManager;
import org.apache.logging.log4j.Logger;

/** Logs a plain line and lines of chat holding a lookup, through whatever configuration it is given. */
public final class Log4jProbe {
    public static void main(String[] args) {
        Logger logger = LogManager.getLogger("Probe");
        logger.info("plain line");
        logger.info("chat: ${java:version}");
        logger.info("chat from {}: {}", "Steve", "${env:HOME}");
        logger.info("last line");
        LogManager.shutdown();
    }
}
