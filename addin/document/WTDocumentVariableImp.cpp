// A document variable read and written by name through the word processor's variables.
#include "DocumentObject.h"

namespace penroost {

bool WTDocumentVariableImp::Exists() const {
    auto vars = m_doc->GetVariables();
    for (int i = 1, n = vars->Count(); i <= n; ++i)
        if (vars->Item(i)->Name() == m_name)
            return true;
    return false;
}

std::u16string WTDocumentVariableImp::GetValue() const {
    return Exists() ? m_doc->GetVariables()->Item(m_name)->Value() : std::u16string();
}

void WTDocumentVariableImp::SetValue(const std::u16string &value) {
    auto vars = m_doc->GetVariables();
    if (!Exists())
        vars->Add(m_name);
    vars->Item(m_name)->SetValue(value);
}

void WTDocumentVariableImp::Delete() {
    m_doc->GetVariables()->Item(m_name)->Delete();
}

} // namespace penroost
