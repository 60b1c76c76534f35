// Link numbers and row copies of DS_AdditionalRequest (see link_keys.h).
#include "link_keys.h"

#include "request_error.h"
#include "simple_query.h"
#include "sql_statement.h"
#include "sqlcatalog.h"
#include "xbtable.h"

#include "xbase/status.h"
#include "xbase/table.h"

#include <algorithm>
#include <cstring>

namespace dbserver {

namespace {

constexpr char kLinkColumn[] = "KVLINK";

xbase::IndexTag* linkTag(TableState& s, xbase::Table& t) {
    for (xbase::IndexTag* tag = t.tagFirst(); tag != nullptr; tag = t.tagNext(tag)) {
        if (s.names.compare(sqlText_withoutBlanks(tag->expression()).c_str(), kLinkColumn) == 0) return tag;
    }
    return nullptr;
}

void releaseLocks(OpenTable& t) {
    if (!t.locked) t.table->unlock();
}

// The largest live link number of an open table; the table is left on
// some record of its own, in the order it had.  release: its locks are
// released afterwards (not while the caller holds the file lock).
int32_t largestOf(TableState& s, OpenTable& ot, int32_t& out, bool release) {
    xbase::Table& t = *ot.table;
    xbase::IndexTag* tag = linkTag(s, t);
    xbase::Field* f = t.field(kLinkColumn);
    if (tag == nullptr || f == nullptr) {
        s.kit->fail(xbase::kErrTag, "table " + t.alias() + " has no tag on KVLINK");
        return kFailed;
    }
    xbase::IndexTag* selected = t.selected();
    t.select(tag);
    int rc = t.bottom();
    while (rc == xbase::kOk && t.deleted()) rc = t.skip(-1);
    out = rc == xbase::kOk ? f->asInt() : 0;
    t.select(selected);
    if (release) releaseLocks(ot);
    return rc < 0 ? kFailed : 0;
}

bool isNumber(const std::string& text) {
    size_t i = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i >= text.size() || text.size() > 11) return false;
    return std::all_of(text.begin() + static_cast<long>(i), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The source row, found by a query or by its key on the source's tag.
struct Source {
    DbModule& m;
    OpenTable* table = nullptr;
    bool byQuery = false;

    ~Source() {
        if (byQuery) {
            simpleQuery_end(m);
        } else if (table != nullptr) {
            xbTable_close(*m.tables, table);
        }
    }

    int32_t byText(const std::string& text) {
        if (m.query != nullptr) return dbreq::kStatusFailed;
        const int32_t rc = simpleQuery_start(m, text, false);
        if (m.query != nullptr) {
            byQuery = true;
            table = m.query->table;
        }
        return rc;
    }

    int32_t find(const RowCopy& r, std::string source) {
        TableState& s = *m.tables;
        if (r.query) return byText(*r.query);
        table = xbTable_open(s, kDefaultOwner, source, true, false, true);
        if (table == nullptr) return kFailed;
        xbase::Table& t = *table->table;
        xbase::IndexTag* tag = t.tag(r.keyColumn);
        if (tag == nullptr) {
            xbTable_close(s, table);
            table = nullptr;
            // The key column is KVLINK here: only a number goes into the text.
            if (!isNumber(r.keyValue)) return kErrSyntax;
            return byText("select kvlink from " + source + " where " + r.keyColumn + "=" + r.keyValue);
        }
        t.select(tag);
        const int rc = t.seek(r.keyValue);
        releaseLocks(*table);
        if (rc < 0) return kFailed;
        return rc == xbase::kFound ? 0 : 1;
    }
};

// The bytes of the current source record into a new record of dest.
int appendCopy(xbase::Table& src, xbase::Table& dest, bool clear) {
    if (dest.appendStart() != xbase::kOk) return kFailed;
    std::memcpy(dest.recordBuffer(), src.recordBuffer(), std::min(src.recordLength(), dest.recordLength()));
    if (clear) {
        xbase::Field* f = dest.field(kLinkColumn);
        if (f == nullptr || f->assignInt(0) != xbase::kOk) return kFailed;
    }
    return dest.append() == xbase::kOk ? 0 : kFailed;
}

// A source row found by a query without a link of its own gets the
// largest number of its table plus one, under the table's file lock.
int32_t newLink(TableState& s, OpenTable& ot, int32_t& link) {
    xbase::Table& t = *ot.table;
    const int32_t recno = t.recno();
    if (xbTable_askFileLock(s, t) != xbase::kOk) return kFailed;
    int32_t largest = 0;
    int32_t rc = largestOf(s, ot, largest, false);
    if (rc == 0 && t.go(recno) != xbase::kOk) rc = kFailed;
    if (rc == 0 && largest == INT32_MAX) rc = kFailed;
    if (rc == 0) {
        link = largest + 1;
        if (t.field(kLinkColumn)->assignInt(link) != xbase::kOk || t.write() != xbase::kOk) rc = kFailed;
    }
    releaseLocks(ot);
    return rc;
}

}  // namespace

int32_t linkKeys_largest(DbModule& m, const std::string& table, int32_t& out) {
    if (m.tables == nullptr) return kFailed;
    TableState& s = *m.tables;
    std::string name = table;
    s.names.foldName(name);
    OpenTable* t = xbTable_open(s, kDefaultOwner, name, true, false, true);
    if (t == nullptr) return kFailed;
    const int32_t rc = largestOf(s, *t, out, true);
    xbTable_close(s, t);
    return rc;
}

int32_t linkKeys_copyRow(DbModule& m, const RowCopy& r, int32_t& link) {
    if (m.tables == nullptr) return kFailed;
    TableState& s = *m.tables;
    std::string source = r.source;
    std::string destination = r.destination;
    s.names.foldName(source);
    s.names.foldName(destination);
    if (!r.query && s.names.compare(r.keyColumn.c_str(), kLinkColumn) != 0) {
        s.kit->fail(xbase::kErrParam, "rows are found by KVLINK without a query");
        return kFailed;
    }
    OpenTable* dest = nullptr;
    if (r.replace) {
        // A file of the database directory, never a path elsewhere.
        if (!sqlCatalog_safeHostName(destination)) {
            s.kit->fail(xbase::kErrParam, "not a table name: " + destination);
            return kFailed;
        }
        dest = xbTable_open(s, "", tableState_path(s, destination), false, true, true);
    } else {
        dest = xbTable_open(s, kDefaultOwner, destination, true, false, true);
    }
    if (dest == nullptr) return kFailed;
    int32_t rc = 0;
    {
        Source src{m};
        rc = src.find(r, source);
        xbase::Table* t = src.table != nullptr ? src.table->table.get() : nullptr;
        const xbase::Field* f = t != nullptr ? t->field(kLinkColumn) : nullptr;
        if (rc == 0 && f == nullptr) rc = kFailed;
        if (rc == 0) {
            link = f->asInt();
            if (link == 0 && !r.clear && src.byQuery) {
                // Exactly one row may match.
                const int32_t recno = t->recno();
                const int more = m.query->query->next();
                releaseLocks(*src.table);
                if (more == xbase::kOk) s.kit->fail(xbase::kErrParam, "more than one row has no link number");
                rc = more == xbase::kOk || more < 0 || t->go(recno) != xbase::kOk ? kFailed : 0;
                if (rc == 0) rc = newLink(s, *src.table, link);
            }
        }
        if (rc == 0 && r.replace && dest->table->zap() != xbase::kOk) rc = kFailed;
        if (rc == 0) rc = appendCopy(*t, *dest->table, r.clear);
        releaseLocks(*dest);
    }
    xbTable_close(s, dest);
    return rc;
}

}  // namespace dbserver
