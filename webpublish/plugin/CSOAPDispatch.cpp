// The checks of one request and the choice of its operation.
#include "CSOAPDispatch.h"

#include "BusContract.h"

#include "plugins/ServiceErrors.h"

namespace vl::wpplugin {

CSOAPDispatch::CSOAPDispatch(SoapEnvironment environment) : m_env(std::move(environment)) {}

CSOAPDispatch::~CSOAPDispatch() {
    try {
        CloseAllDatabases();
    } catch (...) {
    }
}

CSoapInterfaces CSOAPDispatch::Interfaces() {
    return CSoapInterfaces(m_state, *m_env.settings, m_env.services);
}

void CSOAPDispatch::CloseAllDatabases() {
    if (m_state.openList)
        Interfaces().CloseAllDatabases();
}

void CSOAPDispatch::BuildTable() {
    using namespace vlbus::WebOperations;
    // Each operation of the one list, with its handler here.
#define VL_WP_HANDLER(Name, id, inPublicService) {NameOf(k##Name), &CSOAPDispatch::Name},
    m_table = {VL_BUS_WEB_OPERATIONS(VL_WP_HANDLER)};
#undef VL_WP_HANDLER
}

void CSOAPDispatch::ThrowRecordedError() {
    if (m_state.errors.empty())
        return;
    std::string text = std::move(m_state.errors.back());
    m_state.errors.pop_back();
    throw CSoapFault(text);
}

std::string CSOAPDispatch::SoapHandler(std::string_view text) {
    m_state.errors.clear();
    try {
        CSoapRequest request(text);
        if (!request.EnvelopeIsSoap11())
            return FaultEnvelope("VersionMismatch", fault::kVersionMismatch);
        if (!request.HasParameter("version"))
            return FaultEnvelope("Client", fault::kMissingVersion);
        if (request.BodyEntries().empty())
            return {};
        if (m_table.empty())
            BuildTable();
        for (const wpwire::XmlNode *entry : request.BodyEntries()) {
            std::string_view name = entry->LocalName();
            for (const auto &[operation, handler] : m_table) {
                if (operation != name)
                    continue;
                std::string reply = (this->*handler)(request);
                m_state.errors.clear();
                return reply;
            }
        }
        return {};
    } catch (const CSoapFault &f) {
        m_state.errors.clear();
        return FaultEnvelope("Client", f.what());
    } catch (const KWServices::CServiceError &e) {
        m_state.errors.clear();
        return FaultEnvelope("Client", e.what());
    } catch (...) {
        m_state.errors.clear();
        return FaultEnvelope("Client", fault::kUnknown);
    }
}

} // namespace vl::wpplugin
