// Handing the running program's services to the windows it makes.
#include "ShellServices.h"

#include "ui_object.h"

void GiveShellServices(CObject *object, IShellServices *services) {
    if (auto *holder = dynamic_cast<ShellServicesHolder *>(object))
        holder->SetShellServices(services);
}

IShellServices *ShellServicesOf(const CObject *document) {
    const auto *holder = dynamic_cast<const ShellServicesHolder *>(document);
    return holder ? holder->Services() : nullptr;
}
