// Statements of the database server against SQLite in one run, over
// 1,000,000 unindexed rows of the parts shape (dBase III build, both from
// the page cache): a cursor over SELECT * WHERE qty > 500 fetched to its end
// against a sqlite3_step loop reading every column as text; UPDATE of 10% of
// the rows; and 20,000 INSERT statements, one request each, against
// sqlite3_exec of the same texts in autocommit with synchronous=OFF.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../dbserver/tests/db_inprocess.h"
#include "support/bench_ratio.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kInserts = 20000;

const char kCreate[] =
    "CREATE TABLE parts (id INTEGER NOT NULL, name CHAR(12), price DECIMAL(8,2), qty SMALLINT, made DATE, ok "
    "LOGICAL)";

std::string insertText(int i) {
    char text[200];
    std::snprintf(text, sizeof text, "INSERT INTO ins VALUES (%d, 'part%d', %d.%02d, %d, DATE('%02d/%02d/%02d'), %s)",
                  i, i % 1000, i % 100, i % 97, i % 1000, 1 + i % 12, 1 + i % 28, 90 + i % 10,
                  i % 2 ? "TRUE" : "FALSE");
    return text;
}

// The module over a database of its own with the tables parts and ins.
struct Server : dbtest::InProcessServer {
    Server() : InProcessServer("dbexec_bench") {
        ok = opened && statement(kCreate) == 0 && statement(std::string(kCreate).replace(13, 5, "ins  ")) == 0;
        if (!ok) std::fprintf(stderr, "setup: status %d, error %d\n", r.i32(dbreq::kStatus), r.i32(dbreq::kNumber));
    }
    bool ok = false;
};

// The rows of the parts shape: qty i % 1000, price (i % 100) + 0.25.
void fillRows(Server& server) {
    xbase::Kit kit;
    std::unique_ptr<xbase::Table> t;
    if (xbase::Table::open(kit, server.file("PARTS"), t) != 0) return;
    char text[32];
    for (int i = 0; i < kRows; ++i) {
        t->appendStart();
        t->field("ID")->assignInt(i);
        std::snprintf(text, sizeof text, "part%d", i % 1000);
        t->field("NAME")->assign(text);
        std::snprintf(text, sizeof text, "%d.25", i % 100);
        t->field("PRICE")->assign(text);
        t->field("QTY")->assignInt(i % 1000);
        std::snprintf(text, sizeof text, "19%02d%02d%02d", 90 + i % 10, 1 + i % 12, 1 + i % 28);
        t->field("MADE")->assign(text);
        t->field("OK")->assignLogical(i % 2 ? 'T' : 'F');
        t->append();
    }
    t->close();
}

Server& server() {
    static Server s;
    static bool filled = false;
    if (!filled) {
        fillRows(s);
        filled = true;
    }
    return s;
}

struct Sqlite {
    Sqlite() {
        path = std::filesystem::temp_directory_path().string() + "/dbexec_bench_" + std::to_string(getpid()) +
               ".sqlite";
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE parts (id INTEGER NOT NULL, name CHAR(12), price DECIMAL(8,2), qty SMALLINT, "
                     "made DATE, ok BOOLEAN)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE ins (id INTEGER NOT NULL, name CHAR(12), price DECIMAL(8,2), qty SMALLINT, "
                     "made DATE, ok BOOLEAN)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO parts VALUES (?, ?, ?, ?, ?, ?)", -1, &s, nullptr);
        char text[32];
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int(s, 1, i);
            std::snprintf(text, sizeof text, "part%d", i % 1000);
            sqlite3_bind_text(s, 2, text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(s, 3, i % 100 + 0.25);
            sqlite3_bind_int(s, 4, i % 1000);
            std::snprintf(text, sizeof text, "19%02d-%02d-%02d", 90 + i % 10, 1 + i % 12, 1 + i % 28);
            sqlite3_bind_text(s, 5, text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 6, i % 2);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~Sqlite() {
        sqlite3_close(db);
        std::filesystem::remove(path);
    }
    std::string path;
    sqlite3* db = nullptr;
};

Sqlite& sqlite() {
    static Sqlite s;
    return s;
}

void BM_CursorQtyOver500(benchmark::State& st) {
    Server& s = server();
    if (!s.ok) st.SkipWithError("no database");
    for (auto _ : st) {
        const long rows = s.cursor("SELECT * FROM parts WHERE qty > 500", kRows);
        if (rows != kRows / 1000 * 499) {
            st.SkipWithError("wrong row count");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
}

void BM_SqliteCursorQtyOver500(benchmark::State& st) {
    Sqlite& q = sqlite();
    for (auto _ : st) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(q.db, "SELECT * FROM parts WHERE qty > 500", -1, &s, nullptr);
        size_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                bytes += t != nullptr ? static_cast<size_t>(sqlite3_column_bytes(s, c)) : 0;
            }
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(bytes);
    }
}

// Doubling and halving in turn keeps the prices inside the field.
void BM_UpdateTenPercent(benchmark::State& st) {
    Server& s = server();
    bool twice = true;
    for (auto _ : st) {
        const int32_t status =
            s.statement(twice ? "UPDATE parts SET price = price * 2 WHERE qty < 100"
                              : "UPDATE parts SET price = price / 2 WHERE qty < 100");
        if (status != 0) {
            st.SkipWithError("update failed");
            break;
        }
        twice = !twice;
    }
}

void BM_SqliteUpdateTenPercent(benchmark::State& st) {
    Sqlite& q = sqlite();
    bool twice = true;
    for (auto _ : st) {
        sqlite3_exec(q.db,
                     twice ? "UPDATE parts SET price = price * 2 WHERE qty < 100"
                           : "UPDATE parts SET price = price / 2 WHERE qty < 100",
                     nullptr, nullptr, nullptr);
        twice = !twice;
    }
}

const std::vector<std::string>& insertTexts() {
    static std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (int i = 0; i < kInserts; ++i) t.push_back(insertText(i));
        return t;
    }();
    return texts;
}

void BM_Inserts(benchmark::State& st) {
    Server& s = server();
    const std::vector<std::string>& texts = insertTexts();
    for (auto _ : st) {
        for (const std::string& t : texts) {
            if (s.statement(t) != 0) {
                st.SkipWithError("insert failed");
                return;
            }
        }
        st.PauseTiming();
        s.statement("DELETE FROM ins");
        st.ResumeTiming();
    }
}

void BM_SqliteInserts(benchmark::State& st) {
    Sqlite& q = sqlite();
    const std::vector<std::string>& texts = insertTexts();
    for (auto _ : st) {
        for (const std::string& t : texts) {
            std::string text = t;
            // The oracle's dates and logicals.
            const size_t d = text.find("DATE(");
            text.replace(d, 5, "(");
            sqlite3_exec(q.db, text.c_str(), nullptr, nullptr, nullptr);
        }
        st.PauseTiming();
        sqlite3_exec(q.db, "DELETE FROM ins", nullptr, nullptr, nullptr);
        st.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_CursorQtyOver500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteCursorQtyOver500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateTenPercent)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_SqliteUpdateTenPercent)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_Inserts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SqliteInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_CursorQtyOver500", "BM_SqliteCursorQtyOver500",
                        "cursor over 1,000,000 rows, qty > 500; target <= 3", 22);
    reporter.printRatio("BM_UpdateTenPercent", "BM_SqliteUpdateTenPercent",
                        "UPDATE of 100,000 of 1,000,000 rows; target <= 2", 22);
    reporter.printRatio("BM_Inserts", "BM_SqliteInserts", "20,000 INSERT statements; target <= 1.5", 22);
    return 0;
}
