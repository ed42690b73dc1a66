// ComProxy.h: the stand-in for an object of another process. It implements IDispatch by
// sending each call over the bus to the object's process and waiting for the answer (running
// incoming calls meanwhile). Internal to the runtime; callers only ever see IDispatch.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ComRuntimeImpl.h"

namespace vlcom::detail {

class CDispatchProxy : public IDispatch {
public:
    CDispatchProxy(BusLink &bus, std::string peer, std::string path);
    ~CDispatchProxy() override;

    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override;

    HRESULT QueryInterface(const Guid &iid, void **out) override;
    HRESULT GetIDsOfNames(const std::string &name, DISPID *id) override;
    HRESULT Invoke(DISPID id, uint16_t flags, std::vector<Variant> &args, Variant *result,
                   ExcepInfo *error) override;

    const std::string &Peer() const { return m_peer; }
    const std::string &Path() const { return m_path; }
    // One more reference that the exporting process counted for this process.
    void AddRemoteRef() { ++m_remoteRefs; }
    // The peer's process has ended: calls fail at once and nothing is given back.
    void MarkDead() { m_dead = true; }
    // The bus link is closing: the proxy stays valid but every call fails.
    void Disconnect();

private:
    HRESULT CheckUsable() const;
    // Asks the peer's dispatch interface `method` with one text argument; may throw sdbus::Error.
    HRESULT Ask(const char *method, const std::string &argument, sdbus::MethodReply &reply);

    BusLink *m_bus;
    std::string m_peer;
    std::string m_path;
    std::unique_ptr<sdbus::IProxy> m_proxy;
    std::map<std::string, DISPID> m_ids; // names already resolved, lower case
    uint32_t m_remoteRefs = 0;
    int32_t m_count = 0;
    bool m_dead = false;
};

} // namespace vlcom::detail
