// Index ranges of Conditions: the tag of the scan table that serves one
// comparison, the seek and first record of the range by operator, and the
// next records in tag order until a record fails the range.
#include "sql_statement.h"

#include "xbase/index.h"
#include "xbase/status.h"
#include "xbase/table.h"

#include <cinttypes>
#include <cstdio>

namespace dbserver {

std::string sqlText_withoutBlanks(const std::string& text) {
    std::string out;
    char quote = 0;
    for (char c : text) {
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ' ') {
            continue;
        }
        out += c;
    }
    return out;
}

namespace {

// A tag holds every record that can match, in ascending key order: no FOR
// filter (other than one that leaves out deleted records), not unique, not
// descending.
bool servesRanges(const TableState& s, const xbase::IndexTag& tag) {
    if (tag.unique() || tag.descending()) return false;
    const std::string filter = sqlText_withoutBlanks(tag.filter());
    return filter.empty() || s.names.compare(filter.c_str(), ".NOT.DELETED()") == 0;
}

// The left side of a comparison as a tag key is compared with.
std::string keyText(const SqlComparison* cmp) {
    std::string left = sqlText_withoutBlanks(sqlRender_expression(cmp->left));
    const size_t dot = left.find('.');
    if (dot != std::string::npos) left.erase(0, dot + 1);
    return left;
}

bool forward(int32_t op) { return op != kOpLt && op != kOpLe; }

// The comparisons of the AND chain of a Condition.
void andChain(const SqlCondition* c, std::vector<const SqlComparison*>& out) {
    if (c == nullptr) return;
    if (c->kind == SQL_COND_BINARY && c->op == kOpAnd) {
        andChain(c->left, out);
        andChain(c->right, out);
    } else if (c->kind == SQL_COND_PREDICATE && c->predicate != nullptr && c->predicate->comparison != nullptr) {
        out.push_back(c->predicate->comparison);
    }
}

// A bound of the walk: a comparison of the same key whose side is the
// walk's far side (an upper bound for a forward walk, a lower one for a
// backward walk).
const SqlComparison* stopOf(const TableState& s, const SqlCondition* where, const SqlComparison* chosen) {
    if (chosen->op == kOpEq || chosen->op == kOpNe) return nullptr;
    std::vector<const SqlComparison*> chain;
    andChain(where, chain);
    const std::string key = keyText(chosen);
    for (const SqlComparison* c : chain) {
        if (c == chosen || c->right == nullptr || c->right->hasColumn != 0) continue;
        const bool upper = c->op == kOpLt || c->op == kOpLe;
        const bool lower = c->op == kOpGt || c->op == kOpGe;
        if (!(forward(chosen->op) ? upper : lower)) continue;
        if (s.names.compare(keyText(c).c_str(), key.c_str()) == 0) return c;
    }
    return nullptr;
}

bool choose(TableState& s, xbase::Table& t, SqlCondition* c, SqlRange& out) {
    if (c == nullptr) return false;
    if (c->kind == SQL_COND_BINARY) {
        if (c->op != kOpAnd) return false;
        return choose(s, t, c->right, out) || choose(s, t, c->left, out);
    }
    if (c->kind != SQL_COND_PREDICATE || c->predicate == nullptr) return false;
    SqlComparison* cmp = c->predicate->comparison;
    if (cmp == nullptr || cmp->right == nullptr || cmp->right->hasColumn != 0) return false;
    const std::string left = keyText(cmp);
    for (xbase::IndexTag* tag = t.tagFirst(); tag != nullptr; tag = t.tagNext(tag)) {
        if (!servesRanges(s, *tag)) continue;
        if (s.names.compare(sqlText_withoutBlanks(tag->expression()).c_str(), left.c_str()) != 0) continue;
        out.tag = tag;
        out.op = cmp->op;
        out.key = cmp->right;
        out.stop = cmp;  // the comparison chosen, for the bound below
        c->indexMark = 1;
        return true;
    }
    return false;
}

}  // namespace

bool sqlRange_choose(TableState& s, xbase::Table& t, SqlCondition* where, SqlRange& out) {
    out = SqlRange{};
    if (!choose(s, t, where, out)) return false;
    out.stop = stopOf(s, where, out.stop);
    return true;
}

// The range's record test: the match test, the remembered key for "=", and
// "<>" never gives the sought key.
int32_t SqlRangeWalk::settle(int status) {
    xbase::Table& t = eval_.table();
    for (;;) {
        release();
        if (status != xbase::kOk) return status < 0 ? kFailed : 1;
        const bool sameKey = haveKey_ && range_.tag->key() == key_;
        if (range_.op == kOpEq && !sameKey) return 1;
        if (range_.stop != nullptr && !eval_.comparison(range_.stop)) return 1;
        if (!(range_.op == kOpNe && sameKey) && eval_.match(where_) == xbase::kKeep) return 0;
        status = t.skip(forward(range_.op) ? 1 : -1);
    }
}

void SqlRangeWalk::release() {
    if (releaseLocks_) eval_.table().unlock();
}

int32_t SqlRangeWalk::first() {
    xbase::Table& t = eval_.table();
    xbase::IndexTag* tag = range_.tag;
    SqlValue v;
    if (!eval_.value(range_.key, 0, v) || v.null) return kFailed;
    std::string text = sqlValue_rowText(eval_.state(), v);
    if (v.kind == kValueDate) text = v.text;
    if (tag->keyType() == xbase::ValueType::Text) {
        // Character keys are sought padded to the key length.
        if (text.size() > static_cast<size_t>(tag->keyLength())) {
            eval_.state().debug("key text longer than the key of tag " + tag->name() + "\n");
            return kFailed;
        }
        text.resize(static_cast<size_t>(tag->keyLength()), ' ');
    }
    t.select(tag);
    int rc = t.seek(text);
    if (rc < 0) return kFailed;
    haveKey_ = rc == xbase::kFound;
    if (haveKey_) key_.assign(tag->key());
    // Steps past the records of the sought key.
    auto pastKey = [&]() {
        int status = xbase::kOk;
        while (status == xbase::kOk && tag->key() == key_) status = t.skip(1);
        return status;
    };
    switch (range_.op) {
        case kOpEq: return settle(haveKey_ ? xbase::kOk : xbase::kEof);
        case kOpNe: return settle(t.top());
        case kOpGt:
            if (rc == xbase::kEof) return 1;
            return settle(haveKey_ ? pastKey() : xbase::kOk);
        case kOpGe: return settle(rc == xbase::kEof ? xbase::kEof : xbase::kOk);
        case kOpLt: return settle(t.skip(-1));
        case kOpLe:
            if (haveKey_) pastKey();
            return settle(t.skip(-1));
        default: return kFailed;
    }
}

int32_t SqlRangeWalk::next() { return settle(eval_.table().skip(forward(range_.op) ? 1 : -1)); }

}  // namespace dbserver
