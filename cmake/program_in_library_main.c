/* The executable of a program whose code lies in the shared library beside it (see
 * nh_program_in_library in cmake/nativehost.cmake). */
int nhProgramMain(int argc, char** argv);

int main(int argc, char** argv) { return nhProgramMain(argc, argv); }
