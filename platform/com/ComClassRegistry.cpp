// ComClassRegistry.cpp: the per-user class registry (which program serves a class, under which
// bus name, started by which command) and starting that program.
//
// One file per class, "<folder>/<CLSID>.class", text lines "Key=Value":
//   ProgID=Vellicor12.AddinServer
//   CLSID={575B6FE5-477B-4595-A478-9B141A98D86B}
//   BusName=org.vellicor.Vellicor
//   Exec=/usr/bin/vellicor          (the program)
//   Arg=-Automation                 (one line per argument, in order)
// Registering also writes "$XDG_DATA_HOME/dbus-1/services/<BusName>.service", so that a call
// from the command line to the bus name starts the program as well.
#include "ComRuntimeImpl.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vlcom {
namespace detail {

static std::string DataHome() {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char *home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "/tmp") + "/.local/share";
}

static bool MakeFolders(const std::string &path) {
    std::string part;
    std::stringstream ss(path);
    std::string item;
    while (std::getline(ss, item, '/')) {
        if (item.empty())
            continue;
        part += "/" + item;
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Writes the file whole through a temporary file and a rename, so that a reader never sees
// half of it.
static bool WriteFileAtomically(const std::string &path, const std::string &text) {
    std::string tmp = path + ".tmp." + std::to_string(getpid());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0 || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Values must stay on one line: a line break would let a value add keys of its own.
static bool OneLine(const std::string &s) {
    return s.find_first_of("\r\n") == std::string::npos;
}

// Quoting for the Exec line of a D-Bus service file, which splits arguments like a shell.
static std::string QuoteForExec(const std::string &arg) {
    if (!arg.empty() && arg.find_first_of(" \t'\"\\$`;&|<>()*?[]#~%") == std::string::npos)
        return arg;
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

static bool ReadRegistration(const std::string &path, ServerClassRegistration &reg) {
    std::ifstream in(path);
    if (!in)
        return false;
    ServerClassRegistration r;
    std::string line, exec;
    std::vector<std::string> args;
    bool haveClsid = false;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "ProgID")
            r.progId = value;
        else if (key == "CLSID")
            haveClsid = Guid::Parse(value, r.clsid);
        else if (key == "BusName")
            r.busName = value;
        else if (key == "Exec")
            exec = value;
        else if (key == "Arg")
            args.push_back(value);
    }
    if (!haveClsid || r.busName.empty())
        return false;
    if (!exec.empty()) {
        r.command.push_back(exec);
        r.command.insert(r.command.end(), args.begin(), args.end());
    }
    reg = std::move(r);
    return true;
}

bool SpawnDetached(const std::vector<std::string> &command) {
    if (command.empty() || command[0].empty() || command[0][0] != '/')
        return false; // only an absolute program path: never a search of PATH
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Two forks, so that the program is nobody's child here and leaves no zombie behind.
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            int devnull = open("/dev/null", O_RDONLY);
            if (devnull >= 0) {
                dup2(devnull, 0);
                close(devnull);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace detail

using namespace detail;

std::string ComClassRegistryFolder() {
    return DataHome() + "/Vellicor/Automation";
}

HRESULT ComRegisterServerClass(const ServerClassRegistration &reg) {
    if (reg.clsid.IsNull() || reg.busName.empty() || !OneLine(reg.progId) || !OneLine(reg.busName))
        return E_INVALIDARG;
    for (const std::string &a : reg.command)
        if (!OneLine(a))
            return E_INVALIDARG;
    std::string folder = ComClassRegistryFolder();
    if (!MakeFolders(folder))
        return E_ACCESSDENIED;
    std::string text =
        "ProgID=" + reg.progId + "\nCLSID=" + reg.clsid.ToString() + "\nBusName=" + reg.busName + "\n";
    if (!reg.command.empty()) {
        text += "Exec=" + reg.command[0] + "\n";
        for (size_t i = 1; i < reg.command.size(); ++i)
            text += "Arg=" + reg.command[i] + "\n";
    }
    if (!WriteFileAtomically(folder + "/" + reg.clsid.ToString() + ".class", text))
        return E_ACCESSDENIED;
    if (!reg.command.empty()) {
        std::string services = DataHome() + "/dbus-1/services";
        std::string exec;
        for (const std::string &a : reg.command)
            exec += (exec.empty() ? "" : " ") + QuoteForExec(a);
        std::string service = "[D-BUS Service]\nName=" + reg.busName + "\nExec=" + exec + "\n";
        if (!MakeFolders(services) ||
            !WriteFileAtomically(services + "/" + reg.busName + ".service", service))
            return E_ACCESSDENIED;
    }
    return S_OK;
}

HRESULT ComUnregisterServerClass(const Guid &clsid) {
    std::string path = ComClassRegistryFolder() + "/" + clsid.ToString() + ".class";
    ServerClassRegistration reg;
    if (!ReadRegistration(path, reg))
        return REGDB_E_CLASSNOTREG;
    unlink(path.c_str());
    // The service file goes too unless another class still uses the same bus name.
    bool shared = false;
    if (DIR *dir = opendir(ComClassRegistryFolder().c_str())) {
        while (dirent *e = readdir(dir)) {
            ServerClassRegistration other;
            std::string name = e->d_name;
            if (name.size() > 6 && name.substr(name.size() - 6) == ".class" &&
                ReadRegistration(ComClassRegistryFolder() + "/" + name, other) &&
                other.busName == reg.busName)
                shared = true;
        }
        closedir(dir);
    }
    if (!shared)
        unlink((DataHome() + "/dbus-1/services/" + reg.busName + ".service").c_str());
    return S_OK;
}

HRESULT ComLookupServerClass(const std::string &progIdOrClsid, ServerClassRegistration &out) {
    std::string folder = ComClassRegistryFolder();
    Guid clsid;
    if (Guid::Parse(progIdOrClsid, clsid))
        return ReadRegistration(folder + "/" + clsid.ToString() + ".class", out) ? S_OK : REGDB_E_CLASSNOTREG;
    if (progIdOrClsid.empty() || !OneLine(progIdOrClsid))
        return CO_E_CLASSSTRING;
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
        return REGDB_E_CLASSNOTREG;
    HRESULT hr = REGDB_E_CLASSNOTREG;
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() <= 6 || name.substr(name.size() - 6) != ".class")
            continue;
        ServerClassRegistration reg;
        if (!ReadRegistration(folder + "/" + name, reg) || reg.progId.size() != progIdOrClsid.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < reg.progId.size(); ++i)
            if (std::tolower((unsigned char)reg.progId[i]) != std::tolower((unsigned char)progIdOrClsid[i]))
                same = false;
        if (same) {
            out = std::move(reg);
            hr = S_OK;
            break;
        }
    }
    closedir(dir);
    return hr;
}

} // namespace vlcom
