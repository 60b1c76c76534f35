// The running simple query: its table opened through the catalog, its
// columns and their descriptions, the kit query over the filter, and the
// value texts of the current row.
#include "simple_query.h"

#include "request_error.h"
#include "sql_statement.h"
#include "sqlcatalog.h"
#include "xbtable.h"

#include "xbase/status.h"
#include "xbase/table.h"

namespace dbserver {

namespace {

// A field's text without its trailing blanks (numbers without leading ones
// too); a numeric field that holds no number gives an empty text.
std::string valueText(const xbase::Field& f) {
    const std::string_view raw = f.raw();
    const bool numeric = f.type() == 'N' || f.type() == 'F';
    if (numeric && sqlField_holdsNoNumber(raw)) return std::string();
    size_t b = 0;
    size_t e = raw.size();
    while (numeric && b < e && raw[b] == ' ') ++b;
    while (e > b && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
    return std::string(raw.substr(b, e - b));
}

void readValues(SimpleQueryState& q) {
    for (size_t i = 0; i < q.fields.size(); ++i) {
        q.values[i] = valueText(*q.fields[i]);
        q.valuePointers[i] = q.values[i].c_str();
    }
}

void releaseLocks(SimpleQueryState& q) {
    if (!q.table->locked) q.table->table->unlock();
}

// The columns and, with the describe flag, their catalog records.
int32_t prepareColumns(TableState& s, SimpleQueryState& q) {
    xbase::Table& t = *q.table->table;
    if (q.text.all) {
        for (int i = 1; i <= t.fieldCount(); ++i) q.fields.push_back(t.field(i));
    } else {
        for (const std::string& c : q.text.columns) {
            xbase::Field* f = t.field(c);
            if (f == nullptr) return kErrUnknownColumn;
            q.fields.push_back(f);
        }
    }
    const size_t n = q.fields.size();
    q.values.assign(n, std::string());
    q.valuePointers.assign(n, nullptr);
    if (!q.describe) return 0;
    q.names.resize(n);
    q.namePointers.resize(n);
    for (auto& a : q.shorts) a.assign(2 * n, 0);
    for (size_t i = 0; i < n; ++i) {
        q.names[i] = q.fields[i]->name();
        ColumnInfo info;
        if (sqlCatalog_columnByName(s, kDefaultOwner, q.text.table, q.names[i], info) != 0) return kErrUnknownColumn;
        const int words[5] = {info.type, info.width, info.decimals, info.width, info.nullsOk ? 1 : 0};
        for (int k = 0; k < 5; ++k) dbreq::putU16(q.shorts[k].data() + 2 * i, static_cast<uint16_t>(words[k]));
    }
    for (size_t i = 0; i < n; ++i) q.namePointers[i] = q.names[i].c_str();
    return 0;
}

}  // namespace

int32_t simpleQuery_start(DbModule& m, const std::string& text, bool describe) {
    if (m.query != nullptr || m.tables == nullptr) return dbreq::kStatusFailed;
    TableState& s = *m.tables;
    auto q = std::make_shared<SimpleQueryState>();
    q->describe = describe;
    int32_t rc = simpleQuery_parse(text, s.names.foldName, q->text);
    if (rc != 0) return rc;
    q->table = xbTable_open(s, kDefaultOwner, q->text.table, true, false, true);
    if (q->table == nullptr) return dbreq::kStatusFailed;
    // From here the query holds its table: ending it closes the table.
    m.query = q;
    rc = prepareColumns(s, *q);
    std::string filter;
    if (rc == 0) {
        xbase::Table& t = *q->table->table;
        rc = simpleQuery_filter(
            q->text.condition,
            [&t](const std::string& name) {
                const xbase::Field* f = t.field(name);
                return f != nullptr ? f->length() : 0;
            },
            filter);
    }
    if (rc != 0) {
        simpleQuery_end(m);
        return rc;
    }
    s.debug("simple query filter: <" + filter + ">\n");
    xbase::Table& t = *q->table->table;
    t.select(nullptr);
    q->query = std::make_unique<xbase::Query>(t);
    int status = q->query->setFilter(filter);
    if (status == xbase::kOk) status = q->query->first();
    releaseLocks(*q);
    if (status < 0) {
        simpleQuery_end(m);
        return kErrNoType;
    }
    if (status != xbase::kOk) {
        q->noRow = true;
        return 1;
    }
    readValues(*q);
    return 0;
}

int32_t simpleQuery_next(DbModule& m) {
    if (m.query == nullptr) return dbreq::kStatusFailed;
    SimpleQueryState& q = *m.query;
    if (q.firstRow) {
        q.firstRow = false;
        // A query started without a row has none to hand over.
        return q.noRow ? 1 : 0;
    }
    const int status = q.query->next();
    releaseLocks(q);
    if (status < 0) return dbreq::kStatusFailed;
    if (status != xbase::kOk) return 1;
    readValues(q);
    return 0;
}

void simpleQuery_end(DbModule& m) {
    if (m.query == nullptr) return;
    std::shared_ptr<SimpleQueryState> q = std::move(m.query);
    m.query.reset();
    q->query.reset();
    if (q->table != nullptr && m.tables != nullptr) xbTable_close(*m.tables, q->table);
}

}  // namespace dbserver
