#include "document/Transaction.h"

#include "document/ZoneDocument.h"

namespace kestrane {

Transaction::Transaction(ZoneDocument& doc, const std::string& text)
    : m_doc(doc), m_mark(doc.openSteps(text)) {}

Transaction::~Transaction() {
    if (m_open) rollBack();
}

void Transaction::commit() {
    if (!m_open) return;
    m_open = false;
    m_doc.endSteps();
}

void Transaction::rollBack() {
    if (!m_open) return;
    m_open = false;
    m_doc.rollBackSteps(m_mark);
}

}  // namespace kestrane
