#pragma once
// A change of several steps made whole or not at all. Every change made
// through the document while a transaction is open belongs to it; commit
// makes them one undo step, and a transaction that ends without commit
// (a refusal half way, an exception) takes them back, so that the zone,
// the steps to undo and the steps to redo are exactly as they were before
// it began.
//
//     Transaction t(doc, "New Exit hall n");
//     if (Status s = doc.setRecordFields(...); !s) return s;  // nothing left behind
//     if (Status s = doc.setRecordFields(...); !s) return s;
//     t.commit();
//
// Inside another transaction (or a beginSteps group) its changes become
// part of the enclosing step, which names it; a rollback takes back only
// its own changes. For changes made in one go, on the window's thread:
// undo and redo are not offered while it is open.
#include <cstddef>
#include <string>

namespace kestrane {

class ZoneDocument;

class Transaction {
public:
    Transaction(ZoneDocument& doc, const std::string& text);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // The changes made since it began stay, as one step; no step when
    // there were none.
    void commit();
    // The changes made since it began are taken back, the last first.
    void rollBack();
    bool isOpen() const { return m_open; }

private:
    ZoneDocument& m_doc;
    size_t m_mark = 0;  // where its changes begin in the document's open group
    bool m_open = true;
};

}  // namespace kestrane
