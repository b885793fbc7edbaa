package tavrin.testagent;

import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.util.Base64;

// A stand-in for the authentication agent: says what the launcher handed it. The access token
// of the game's command line is shown only as its SHA-256, which the launcher's mask cannot
// recognise, so a test can tell which token the game got.
public final class Premain {
    public static void premain(String argument) throws Exception {
        PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8);
        out.println("agent: root=" + argument);
        String prefetched = System.getProperty("authlibinjector.yggdrasil.prefetched");
        if (prefetched == null) {
            out.println("agent: metadata=none");
        } else {
            byte[] metadata = Base64.getDecoder().decode(prefetched.replaceAll("\\s", ""));
            out.println("agent: metadata=" + new String(metadata, StandardCharsets.UTF_8));
        }
        String[] words = String.valueOf(System.getProperty("sun.java.command")).split(" ");
        for (int i = 0; i + 1 < words.length; ++i) {
            if (words[i].equals("--accessToken")) {
                byte[] digest = MessageDigest.getInstance("SHA-256")
                        .digest(words[i + 1].getBytes(StandardCharsets.UTF_8));
                StringBuilder hex = new StringBuilder();
                for (byte b : digest) {
                    hex.append(String.format("%02x", b));
                }
                out.println("agent: token sha256=" + hex);
            }
        }
    }
}
