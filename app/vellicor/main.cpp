// Entry point of the main program. For now it reports what it is and which
// subsystems are built in; the application shell takes over here as it lands.
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vellicor 0.1\n");
            return 0;
        }
    }
    std::printf("Vellicor 0.1: reference manager.\n"
                "The window shell is not built yet; the foundation libraries are.\n"
                "Run scripts/test to build and test every subsystem.\n");
    return 0;
}
