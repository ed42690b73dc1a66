// login_preview: the web edition's login dialog on screen, for looking at it by eye and for
// the on-screen test. Prints "ok USER LENGTH" (the password's length, never the password)
// or "cancel".
//   login_preview [USER]
#include "WebLogin.h"

#include "ui_qt_backend.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (!UiInstallScreenBackend(argc, argv)) {
        std::fprintf(stderr, "login_preview: no screen\n");
        return 2;
    }
    std::string user = argc > 1 ? argv[1] : "", password;
    if (penroost::ShowLoginDialog(password, user))
        std::printf("ok %s %zu\n", user.c_str(), password.size());
    else
        std::printf("cancel\n");
    return 0;
}
