/*
 * Publishes one product at a time through two channels, an automation object and a bus name.
 * RegisterAddinObjects drops the old object, asks the factory for the new one, then switches
 * names; Clear undoes both and also runs from the destructor. m_cookie and m_name record what is
 * held, zero and empty meaning nothing.
 */
#include "AddinPresence.h"

#include "ComRuntime.h"

#include <stdexcept>

namespace penroost {

namespace {

const AddinProduct kProducts[] = {
    {"WTAddin", "{BE4E2FF2-8234-4FEC-A646-2256A1A09AC1}", "Penroost"},
    {nullptr, nullptr, "Quiverly Web Pnrt"},
    {"VLAddin", "{BE4E2FF3-8234-4FEC-A646-2256A1A09AC1}", "Vellicor Pnrt"},
};

} // namespace

const AddinProduct &AddinProductAt(int index) {
    if (index < 0 || index > 2)
        throw std::out_of_range("no add-in product of that index");
    return kProducts[index];
}

std::string PresenceBusName(const std::string &presenceName) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string name = "org.vellicor.Presence.";
    for (unsigned char c : presenceName) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            name += static_cast<char>(c);
        } else {
            // An underscore is escaped too, so two different names never give the same result. A
            // space (0x20) becomes _20, and "Vellicor Pnrt" ends as Vellicor_20Pnrt.
            name += '_';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    return name;
}

CAddinPresence::~CAddinPresence() { Clear(); }

void CAddinPresence::RevokeObject() {
    if (m_cookie != 0 && vlcom::ComIsInitialized())
        vlcom::ComRevokeActiveObject(m_cookie);
    m_cookie = 0;
}

void CAddinPresence::RegisterAddinObjects(int index) {
    // Looked up first, so a bad index throws while the current presence is still intact.
    const AddinProduct &product = AddinProductAt(index);
    RevokeObject();
    // Without a class, or when a step in here fails, m_cookie stays 0; the bus name below is
    // switched all the same.
    if (product.objectClass != nullptr && m_factory) {
        vlcom::Guid id;
        vlcom::IDispatch *object = m_factory(product.objectClass);
        if (object != nullptr && vlcom::Guid::Parse(product.objectId, id)) {
            uint32_t cookie = 0;
            // The table keeps its own reference.
            if (vlcom::Succeeded(vlcom::ComRegisterActiveObject(object, id, &cookie)))
                m_cookie = cookie;
        }
        if (object != nullptr)
            object->Release();
    }
    const std::string name = PresenceBusName(product.presenceName);
    if (name != m_name) {
        // The new name first: the old one goes only once the new one is held or queued.
        vlcom::ComQueueForBusName(name);
        if (!m_name.empty())
            vlcom::ComReleaseBusName(m_name);
        m_name = name;
    }
    m_product = index;
}

void CAddinPresence::Clear() {
    RevokeObject();
    // Once the runtime is down, only the local state is reset.
    if (!m_name.empty() && vlcom::ComIsInitialized())
        vlcom::ComReleaseBusName(m_name);
    m_name.clear();
    m_product = -1;
}

} // namespace penroost
