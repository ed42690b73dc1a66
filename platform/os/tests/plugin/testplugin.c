/* A tiny shared library that the library-loading tests load and query. */
int VlTestPluginAnswer(void) { return 42; }
