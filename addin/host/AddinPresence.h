// The add-in's presence for the library programs, per active product: a bus name that each
// add-in process requests with queueing (the library program sees the add-in while any
// process holds it), and the product's automation object in the running-object table, which
// the library program fetches to ask for insertion or formatting. Switching products replaces
// both; the new name is taken before the old one is let go, so re-registering the same
// product never lets the add-in look absent.
//
// Only processes of the same user reach the object: the automation runtime refuses other
// users' calls (ComRuntime.h).
//
// Thread: user-interface thread; needs ComInitialize there.
#pragma once

#include "ComInterfaces.h"
#include "ComTypes.h"

#include <functional>
#include <string>

namespace penroost {

enum AddinProductIndex : int { kProductSibling = 0, kProductWeb = 1, kProductVellicor = 2 };

struct AddinProduct {
    const char *objectClass; // the automation object's class, null for none
    const char *objectId;    // its running-object-table id, null for none
    const char *presenceName;
};

// The product of an "Active Application" index 0..2; another index throws out_of_range.
const AddinProduct &AddinProductAt(int index);
// The bus name that shows a presence name ("Vellicor Pnrt"): letters and digits kept, every
// other byte as "_" and two hexadecimal digits, under "org.vellicor.Presence.".
std::string PresenceBusName(const std::string &presenceName);

// Makes the automation object of a class (one reference for the caller), null when it cannot.
using AddinObjectFactory = std::function<vlcom::IDispatch *(const char *objectClass)>;

class CAddinPresence {
public:
    explicit CAddinPresence(AddinObjectFactory factory) : m_factory(std::move(factory)) {}
    ~CAddinPresence();
    CAddinPresence(const CAddinPresence &) = delete;
    CAddinPresence &operator=(const CAddinPresence &) = delete;

    // Shows the presence of product `index`, replacing that of the product before. A failed
    // registration is not reported: the library program then does not find the object.
    void RegisterAddinObjects(int index);
    // Revokes the object, then lets the name go (the add-in's shut-down).
    void Clear();

    int Product() const { return m_product; }
    bool HasObject() const { return m_cookie != 0; }
    const std::string &HeldName() const { return m_name; }

private:
    void RevokeObject();

    AddinObjectFactory m_factory;
    int m_product = -1;
    uint32_t m_cookie = 0;
    std::string m_name;
};

} // namespace penroost
