// The session bus that this benchmark program's automation runtime joined at start-up
// (another benchmark may point the environment at a bus of its own later).
#pragma once

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace vlbench {

inline std::string &RuntimeBusAddress() {
    static std::string address;
    return address;
}

// A client connection to the bus at `address`; null when it cannot be made.
inline sd_bus *ConnectBus(const std::string &address) {
    sd_bus *bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return nullptr;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

// Answers the method call `m` with a reply whose body `fill(reply)` appends (an sd-bus
// result); the sd-bus result of the whole answer.
template <class Fill> int SendReply(sd_bus_message *m, Fill fill) {
    sd_bus_message *reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0)
        r = fill(reply);
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The forked peer's life: it connects to `address`, serves `vtable` at `path` under
// `interface`, owns `name`, and answers until the bus goes (exit 0); exit 2 when it
// cannot connect.
[[noreturn]] inline void ServeBusPeer(const std::string &address, const char *path, const char *interface,
                                      const sd_bus_vtable *vtable, const char *name) {
    sd_bus *bus = ConnectBus(address);
    if (bus == nullptr)
        _exit(2);
    sd_bus_add_object_vtable(bus, nullptr, path, interface, vtable, nullptr);
    sd_bus_request_name(bus, name, 0);
    for (;;) {
        int r = sd_bus_process(bus, nullptr);
        if (r < 0)
            _exit(0);
        if (r == 0)
            sd_bus_wait(bus, UINT64_MAX);
    }
}

} // namespace vlbench
