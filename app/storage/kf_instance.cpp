// Engine instances, error conventions, the status log and the reports of failed structure
// checks. The registry is the only process-wide state of the engine: a ring of contexts of
// which one is current; every engine entry point acts on the current one.
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "kf_engine.h"
#include "kf_internal.h"

namespace {

struct Registry {
    std::vector<std::unique_ptr<KfEngineContext>> ring;
    int current = -1;
    std::string statusLogPath = kKfDefaultStatusLog; // given to each new instance
};

Registry &TheRegistry() {
    static Registry registry;
    return registry;
}

// The current context, kept beside the ring's index: every engine call asks for it, and the
// answer must not cost a guarded static and two indirections each time.
KfEngineContext *gCurrent = nullptr;

void SyncCurrent(Registry &r) {
    gCurrent = r.current < 0 ? nullptr : r.ring[size_t(r.current)].get();
}

int FindIndex(const char *name) {
    Registry &r = TheRegistry();
    for (size_t i = 0; i < r.ring.size(); ++i)
        if (r.ring[i]->name == name)
            return int(i);
    return -1;
}

// The ring position of the instance named `name` in `i`: KF_OK, KF_NO_INSTANCE when none is
// registered, or KF_INSTANCE_NOT_FOUND (also kept as the last error).
int FindRegistered(const char *name, int &i) {
    if (TheRegistry().ring.empty())
        return KF_NO_INSTANCE;
    i = FindIndex(name ? name : "");
    return i < 0 ? KfSetError(KF_INSTANCE_NOT_FOUND) : KF_OK;
}

} // namespace

KfEngineContext *KfCurrentContext() {
    return gCurrent;
}

int KfRegisterInstance(const char *name) {
    Registry &r = TheRegistry();
    std::string n = std::string(name ? name : "").substr(0, 31);
    if (FindIndex(n.c_str()) >= 0) {
        if (KfEngineContext *c = KfCurrentContext())
            c->lastError = KF_INSTANCE_EXISTS;
        return KF_INSTANCE_EXISTS;
    }
    auto ctx = std::make_unique<KfEngineContext>();
    ctx->name = n;
    ctx->statusLogPath = r.statusLogPath;
    int at = r.current < 0 ? 0 : r.current + 1;
    r.ring.insert(r.ring.begin() + at, std::move(ctx));
    r.current = at;
    SyncCurrent(r);
    return KF_OK;
}

void KfSetStatusLogPath(const std::string &path) {
    Registry &r = TheRegistry();
    r.statusLogPath = path.empty() ? std::string(kKfDefaultStatusLog) : path;
    for (auto &c : r.ring)
        c->statusLogPath = r.statusLogPath;
}

const std::string &KfGetStatusLogPath() {
    return gCurrent ? gCurrent->statusLogPath : TheRegistry().statusLogPath;
}

int KfSwitchInstance(const char *name) {
    int i = 0;
    if (int rc = FindRegistered(name, i))
        return rc;
    Registry &r = TheRegistry();
    r.current = i;
    SyncCurrent(r);
    return KF_OK;
}

KfEngineContext *KfFindInstance(const char *name) {
    int i = FindIndex(name ? name : "");
    return i < 0 ? nullptr : TheRegistry().ring[i].get();
}

const char *KfGetInstanceName() {
    KfEngineContext *c = KfCurrentContext();
    return c ? c->name.c_str() : nullptr;
}

int KfUnregisterInstance(const char *name) {
    int i = 0;
    if (int rc = FindRegistered(name, i))
        return rc;
    Registry &r = TheRegistry();
    KfEngineContext *ctx = r.ring[i].get();
    if (ctx->started) {
        // Stopping frees files and caches so that nothing of the instance outlives it.
        int cur = r.current;
        r.current = i;
        SyncCurrent(r);
        KfStopEngineInternal(*ctx);
        r.current = cur;
        SyncCurrent(r);
    }
    bool wasCurrent = (i == r.current);
    r.ring.erase(r.ring.begin() + i);
    if (r.ring.empty()) {
        r.current = -1;
    } else if (wasCurrent) {
        r.current = (i - 1 + int(r.ring.size())) % int(r.ring.size());
    } else if (r.current > i) {
        --r.current;
    }
    SyncCurrent(r);
    return KF_OK;
}

int KfSetError(int code) {
    if (KfEngineContext *c = KfCurrentContext())
        c->lastError = int16_t(code);
    return code;
}

int KfSetIsamError(int code, int fileNo) {
    if (KfEngineContext *c = KfCurrentContext()) {
        c->isamError = int16_t(code);
        c->isamFile = int16_t(fileNo);
    }
    return code;
}

namespace {
// One error field of the current thread's engine, 0 when the thread has none.
template <class Field> int CurrentErrorField(Field KfEngineContext::*field) {
    KfEngineContext *c = KfCurrentContext();
    return c ? c->*field : 0;
}
} // namespace

int KfLastError() {
    return CurrentErrorField(&KfEngineContext::lastError);
}
int KfIsamError() {
    return CurrentErrorField(&KfEngineContext::isamError);
}
int KfIsamFile() {
    return CurrentErrorField(&KfEngineContext::isamFile);
}
int KfSystemError() {
    return CurrentErrorField(&KfEngineContext::systemError);
}

uint32_t KfNow() {
    return uint32_t(std::time(nullptr));
}

std::string KfTimeText(uint32_t seconds) {
    time_t t = seconds ? time_t(seconds) : std::time(nullptr);
    struct tm tmv;
    localtime_r(&t, &tmv);
    char buf[64];
    asctime_r(&tmv, buf); // 26 characters ending with a line break
    return buf;
}

void KfMessageBox(const char *format, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    KfEngineContext *c = KfCurrentContext();
    if (c && c->messageSink)
        c->messageSink(buf);
    else
        std::cerr << buf;
}

int KfStatusLog(const char *text, int code) {
    std::string path = KfGetStatusLogPath();
    int attempts = 11;
    int printed = code;
    if (code < -198) {
        attempts = 1;
        printed = -code - 199;
    }
    FILE *f = KfOpenStream(path, "a", attempts - 1);
    if (!f) {
        // The log is a diagnostic aid; failing to write it must not end the program.
        KfMessageBox("\nDornwick status log failure: %s (%d)\n", text ? text : "", code);
        return code;
    }
    std::fprintf(f, "%s - User# %02d\t%s", KfTimeText(0).c_str(), 1, text ? text : "");
    if (printed != 0)
        std::fprintf(f, ": %d", printed);
    std::fputc('\n', f);
    std::fclose(f);
    return code;
}

int qzcatend(int module, int line, int fileNo, uint32_t position) {
    KfEngineContext *c = KfCurrentContext();
    int err = c ? c->lastError : 0;
    char buf[160];
    std::snprintf(buf, sizeof buf, "qzcatend: M%d L%d F%d P%lxx  ErrorCode=%d", module, line, fileNo,
                  (unsigned long)position, err);
    KfStatusLog(buf, -199);
    KfMessageBox("\n%s\n", buf);
    if (c)
        c->fatalNumber = module * 1000 + line;
    return KfSetError(KF_FILE_DAMAGED);
}

int KfFatal(int number) {
    KfEngineContext *c = KfCurrentContext();
    char buf[129];
    std::snprintf(buf, sizeof buf, "Unexpected internal Quenzel(R) error #%d (uerr_cod=%d)", number,
                  c ? c->lastError : 0);
    KfMessageBox("\n%s\n", buf);
    KfStatusLog(buf, -199);
    if (c)
        c->fatalNumber = number;
    return KfSetError(KF_FILE_DAMAGED);
}

int KfDamaged(KfEngineContext &c, KfFileControl *file, int number) {
    if (file)
        file->damaged = true;
    if (file && file->IsMember() && file->host)
        file->host->damaged = true;
    return KfFatal(number);
}
