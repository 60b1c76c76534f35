// Numeric comparisons of a decimal with any number, against the kit as the
// oracle: for every record the xBase expression made of the left text, the
// operator and the right text ("%d" for an integer) is evaluated by the kit,
// and the records where it holds are the ones each SELECT must give. The
// decimal field's texts are written from outside, edges and odd ones among
// them (equal values, signs, a point without digits on one side, exponents,
// blanks and asterisks).
#include "db_program_run.h"
#include "range_test_support.h"
#include "table_tags_support.h"

#include "xbase/expr.h"
#include "xbase/status.h"
#include "xbase/table.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace dbtest {
namespace {

struct Rec {
    const char* price;  // the raw text of PRICE, right-aligned in its 8 bytes
    int qty;
};

const Rec kRecs[] = {
    {"5.00", 5},     {"4.99", 4},      {"5.01", 6},     {"-5.00", -5},  {"0.00", 0},    {"-0.00", 0},
    {"5.", 5},       {".5", 1},        {"-.5", -1},     {"1e5", 100},   {"0x10", 16},   {"--5", 5},
    {"- 5", -5},     {"+5", 5},        {"5 5", 55},     {"1.2.3", 1},   {"99999.99", 9}, {"-9999.99", -9},
    {"0.30", 0},     {"", 3},          {"********", 8}, {"4.995", 5},   {"inf", 7},     {"00005.00", 5},
};

// The text of a right side on a record; nullopt when it has no value there.
struct Right {
    const char* sql;
    std::optional<std::string> (*text)(const Rec&);
};

std::string trimmed(const char* t) {
    std::string s = t;
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

bool holdsNoNumber(const Rec& r) {
    const std::string t = trimmed(r.price);
    return t.empty() || t.find_first_not_of('*') == std::string::npos;
}

std::optional<std::string> priceText(const Rec& r) {
    if (holdsNoNumber(r)) return std::nullopt;
    return trimmed(r.price);
}

const Right kRights[] = {
    {"5", [](const Rec&) -> std::optional<std::string> { return "5"; }},
    {"-5", [](const Rec&) -> std::optional<std::string> { return "-5"; }},
    {"5.00", [](const Rec&) -> std::optional<std::string> { return "5.00"; }},
    {"4.995", [](const Rec&) -> std::optional<std::string> { return "4.995"; }},
    {"0", [](const Rec&) -> std::optional<std::string> { return "0"; }},
    {"-0.5", [](const Rec&) -> std::optional<std::string> { return "-0.5"; }},
    {"99999.99", [](const Rec&) -> std::optional<std::string> { return "99999.99"; }},
    // Decimal arithmetic gives its "%lf" text.
    {"0.1 + 0.2", [](const Rec&) -> std::optional<std::string> { return "0.300000"; }},
    {"qty", [](const Rec& r) -> std::optional<std::string> { return std::to_string(r.qty); }},
    {"price", priceText},
};

class SqlCompareNumbers : public ::testing::TestWithParam<DbBuildCase> {
protected:
    void SetUp() override {
        const std::string data = makeCatalog(dir.file("data"), GetParam().build());
        const ProgramResult made = run("CREATE TABLE vals (id INTEGER NOT NULL, price DECIMAL(8,2), qty SMALLINT);\n");
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        tables = std::make_unique<TaggedTables>(GetParam().build(), data);
        xbase::Kit& kit = tables->kit;
        const std::string file = tables->fileOf("VALS");
        ASSERT_FALSE(file.empty()) << tables->error;
        ASSERT_EQ(xbase::Table::open(kit, file, table), xbase::kOk) << kit.errorText();
        int id = 0;
        for (const Rec& r : kRecs) {
            ASSERT_EQ(table->appendStart(), xbase::kOk);
            ASSERT_EQ(table->field("ID")->assignInt(++id), xbase::kOk);
            ASSERT_EQ(table->field("QTY")->assignInt(r.qty), xbase::kOk);
            const xbase::Field* price = table->field("PRICE");
            const size_t width = static_cast<size_t>(price->length());
            const size_t n = std::strlen(r.price);
            ASSERT_LE(n, width);
            std::memcpy(table->recordBuffer() + price->offset() + (width - n), r.price, n);
            ASSERT_EQ(table->append(), xbase::kOk) << kit.errorText();
        }
        ASSERT_EQ(table->close(), xbase::kOk);
        ASSERT_EQ(xbase::Table::open(kit, file, table), xbase::kOk) << kit.errorText();
    }
    ProgramResult run(const std::string& script) {
        return runProgram({DBPROBE_PATH, "-m", GetParam().path, "-e", ".open data\n" + script + ".close\n"}, "",
                          dir.path);
    }
    // The ids whose left op right the kit's expression evaluation holds.
    std::string kitIds(const std::string& op, const std::function<std::optional<std::string>(const Rec&)>& left,
                       const Right& right) {
        std::string ids;
        int id = 0;
        for (const Rec& r : kRecs) {
            ++id;
            const std::optional<std::string> l = left(r);
            const std::optional<std::string> rt = right.text(r);
            if (!l || !rt) continue;
            std::unique_ptr<xbase::Expression> e;
            if (xbase::Expression::parse(*table, *l + " " + op + " " + *rt, e) != xbase::kOk) continue;
            if (e->logical() == 1) ids += " " + std::to_string(id);
        }
        return ids;
    }

    DbTempDir dir;
    std::unique_ptr<TaggedTables> tables;  // the kit the table is opened with
    std::unique_ptr<xbase::Table> table;
};

TEST_P(SqlCompareNumbers, EveryOperatorGivesTheAnswersOfTheKitExpression) {
    std::string script;
    std::vector<std::string> want;
    auto integerText = [](const Rec& r) -> std::optional<std::string> { return std::to_string(r.qty); };
    for (const char* op : kComparisons) {
        for (const Right& right : kRights) {
            script += std::string("SELECT id FROM vals WHERE price ") + op + " " + right.sql + ";\n";
            want.push_back(kitIds(op, priceText, right));
        }
        // An integer on the left against decimals.
        for (const Right& right : {kRights[3], kRights[5], kRights[7], kRights[9]}) {
            script += std::string("SELECT id FROM vals WHERE qty ") + op + " " + right.sql + ";\n";
            want.push_back(kitIds(op, integerText, right));
        }
    }
    const ProgramResult r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = cursorRowTexts(r.out, " ");
    ASSERT_EQ(got.size(), want.size()) << r.out;
    size_t i = 0;
    for (const char* op : kComparisons) {
        for (const Right& right : kRights) {
            EXPECT_EQ(got[i], want[i]) << "price " << op << " " << right.sql;
            ++i;
        }
        for (const Right& right : {kRights[3], kRights[5], kRights[7], kRights[9]}) {
            EXPECT_EQ(got[i], want[i]) << "qty " << op << " " << right.sql;
            ++i;
        }
    }
    // The oracle's own edges: 5.00, "5.", "--5", "+5" and 00005.00 equal 5;
    // 0.00 and -0.00 equal 0.
    EXPECT_EQ(want[0], " 1 7 12 14 24");
    EXPECT_EQ(want[4], " 5 6");
}

INSTANTIATE_TEST_SUITE_P(Builds, SqlCompareNumbers, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
