package tavrin.demo.boot;

import java.lang.reflect.Method;

/**
 * Starts the demo game the way a mod loader's start-up module does: from a named module on
 * the module path, handing the arguments on to the game's main class on the classpath.
 */
public final class Bootstrap {
    private Bootstrap() {}

    public static void main(String[] args) throws Exception {
        Module module = Bootstrap.class.getModule();
        System.out.println("bootstrap module: " + (module.isNamed() ? module.getName() : "unnamed"));
        System.out.println("ignore list: " + System.getProperty("ignoreList", "(none)"));
        Class<?> game = Class.forName("tavrin.demo.DemoGame", true,
                ClassLoader.getSystemClassLoader());
        Method main = game.getMethod("main", String[].class);
        main.invoke(null, (Object) args);
    }
}
