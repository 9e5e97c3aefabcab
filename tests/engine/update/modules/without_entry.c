/* A shared object that is no update module: it exports nothing the program looks for. */
int notAnUpdateModule(void) { return 0; }
