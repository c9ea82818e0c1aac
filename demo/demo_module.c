/* The demo native module. It grows with the host: each capability the host gains is shown here. */

/* The module's version, for the runner's banner. */
const char* nativehost_demo_version(void) { return "0"; }
