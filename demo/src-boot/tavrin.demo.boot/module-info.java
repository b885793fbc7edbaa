/** The demo game's start-up module, given to the JVM on the module path. */
module tavrin.demo.boot {
    exports tavrin.demo.boot;
}
