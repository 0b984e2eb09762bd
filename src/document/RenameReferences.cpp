#include "document/RenameReferences.h"

#include <map>
#include <utility>

#include "document/Transaction.h"

namespace kestrane {

Status ApplyReferenceChanges(ZoneDocument& doc, const std::vector<ReferenceChange>& changes,
                             const std::string& text) {
    // Records in the order the plan first names them, each with its rows.
    std::vector<std::pair<RecordKind, std::string>> order;
    std::map<std::pair<RecordKind, std::string>, std::vector<FieldRow>> rows;
    for (const ReferenceChange& c : changes) {
        const auto id = std::make_pair(c.kind, c.key);
        auto [it, fresh] = rows.try_emplace(id);
        if (fresh) order.push_back(id);
        FieldRow row;
        row.stat = c.stat;
        row.value = c.newValue;
        it->second.push_back(std::move(row));
    }
    Transaction whole(doc, text);
    for (const auto& id : order) {
        Status s = doc.setRecordFields(id.first, id.second, rows[id], text);
        if (!s) return s;
    }
    whole.commit();
    return {};
}

}  // namespace kestrane
