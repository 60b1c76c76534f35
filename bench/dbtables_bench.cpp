// The SQL catalog against SQLite in one run: 1,000 DS_DescribeTable
// requests (in-process, reply blocks on the host heap, freed as the host
// frees them) on a catalog of 500 tables, against PRAGMA table_info on a
// schema of 500 tables; and 200 CREATE TABLE + DROP TABLE pairs against
// SQLite's with synchronous=OFF. Each build's index kind in turn.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db_module.h"
#include "dbrequest.h"
#include "ds_services.h"
#include "sqlcatalog.h"
#include "vennadok_test.h"
#include "support/bench_ratio.h"
#include "xbase/index_cdx.h"
#include "xbase/index_mdx.h"
#include "xbase/index_ndx.h"
#include "xbtable.h"

namespace {

constexpr int kTables = 500;
constexpr int kDescribes = 1000;
constexpr int kPairs = 200;

std::string benchDir(const std::string& name) {
  std::string d = std::filesystem::temp_directory_path().string() + "/dbtables_bench_" +
                  std::to_string(getpid()) + "_" + name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

const std::vector<dbserver::ColumnDef>& columns() {
  static const std::vector<dbserver::ColumnDef> c = {
      {"ID", dbserver::kSqlInteger, 11, 0, false}, {"NAME", dbserver::kSqlChar, 12, 0, true},
      {"PRICE", dbserver::kSqlDecimal, 8, 2, true}, {"QTY", dbserver::kSqlSmallint, 6, 0, true},
      {"MADE", dbserver::kSqlDate, 8, 0, true},     {"OK", dbserver::kSqlLogical, 1, 0, true}};
  return c;
}
const char* kSqliteColumns = "(id INTEGER NOT NULL, name CHAR(12), price DECIMAL(8,2), qty SMALLINT, made DATE, ok BOOLEAN)";

std::string tableName(int i) { return "T" + std::to_string(i); }

// A database of one build with its catalog open.
struct Catalog {
  Catalog(dbserver::IndexKind kind, const std::string& name) : state(kit, kind) {
    if (kind == dbserver::IndexKind::Cdx) driver = std::make_unique<xbase::CdxIndexDriver>();
    if (kind == dbserver::IndexKind::Mdx) driver = std::make_unique<xbase::MdxIndexDriver>();
    if (kind == dbserver::IndexKind::Ndx) driver = std::make_unique<xbase::NdxIndexDriver>();
    kit.setIndexDriver(driver.get());
    dir = benchDir(name);
    dbserver::sqlCatalog_createDatabase(state, dir);
    state.directory = dir;
    dbserver::sqlCatalog_open(state);
  }
  ~Catalog() {
    dbserver::sqlCatalog_close(state);
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::unique_ptr<xbase::IndexDriver> driver;
  xbase::Kit kit;
  dbserver::TableState state;
  std::string dir;
};

sqlite3* openSqlite(const std::string& dir) {
  sqlite3* db = nullptr;
  sqlite3_open((dir + "/schema.sqlite").c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  return db;
}

void describeTables(benchmark::State& st, const dbserver::DbBuild& build) {
  const dbserver::IndexKind kind = dbserver::tableState_kindOf(build.flavor);
  std::string dir;
  {
    Catalog c(kind, "describe");
    for (int i = 0; i < kTables; ++i) dbserver::sqlCatalog_createTable(c.state, "", tableName(i), columns());
    dbserver::sqlCatalog_close(c.state);
    dir = c.dir;
    c.dir.clear();  // kept for the module
  }
  dbserver::DbModule m;
  dbserver::dbModule_initialize(m, build, nullptr);
  std::array<uint8_t, dbreq::kRecordSize> record{};
  dbreq::Record r(record.data());
  const std::string answer = dir + "/";
  vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, dbreq::kCbDbName, answer.c_str(), answer.size() + 1);
  std::memcpy(record.data() + dbreq::kName, "db", 3);
  r.setI32(dbreq::kService, dbreq::DS_OpenDatabase);
  dbserver::dsRequest_process(m, record.data());
  if (r.i32(dbreq::kStatus) != 0) st.SkipWithError("cannot open the database");
  for (auto _ : st) {
    for (int i = 0; i < kDescribes; ++i) {
      const std::string name = tableName((i * 7) % kTables);
      std::memcpy(record.data() + dbreq::kTableName, name.c_str(), name.size() + 1);
      r.setI32(dbreq::kService, dbreq::DS_DescribeTable);
      dbserver::dsRequest_process(m, record.data());
      if (r.i32(dbreq::kStatus) != 0) {
        st.SkipWithError("describe failed");
        break;
      }
      vennadokTest_freeHostBlock(r.block());
    }
  }
  r.setI32(dbreq::kService, dbreq::DS_Terminate);
  dbserver::dsRequest_process(m, record.data());
  std::filesystem::remove_all(dir);
}

void BM_DescribeTableCdx(benchmark::State& st) { describeTables(st, dbserver::dbBuild_foxPro()); }
void BM_DescribeTableMdx(benchmark::State& st) { describeTables(st, dbserver::dbBuild_dBase4()); }
void BM_DescribeTableNdx(benchmark::State& st) { describeTables(st, dbserver::dbBuild_dBase3()); }

void BM_SqliteTableInfo(benchmark::State& st) {
  std::string dir = benchDir("tableinfo");
  sqlite3* db = openSqlite(dir);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < kTables; ++i)
    sqlite3_exec(db, ("CREATE TABLE " + tableName(i) + " " + kSqliteColumns).c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  for (auto _ : st) {
    for (int i = 0; i < kDescribes; ++i) {
      std::string sql = "PRAGMA table_info(" + tableName((i * 7) % kTables) + ")";
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
      unsigned n = 0;
      while (sqlite3_step(s) == SQLITE_ROW) n += static_cast<unsigned>(sqlite3_column_bytes(s, 1) + sqlite3_column_int(s, 3));
      sqlite3_finalize(s);
      benchmark::DoNotOptimize(n);
    }
  }
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
}

void createDrop(benchmark::State& st, dbserver::IndexKind kind) {
  Catalog c(kind, "createdrop");
  for (auto _ : st) {
    for (int i = 0; i < kPairs; ++i) {
      dbserver::sqlCatalog_createTable(c.state, "", "PARTS", columns());
      dbserver::sqlCatalog_dropTable(c.state, "", "PARTS");
    }
  }
}

void BM_CreateDropCdx(benchmark::State& st) { createDrop(st, dbserver::IndexKind::Cdx); }
void BM_CreateDropMdx(benchmark::State& st) { createDrop(st, dbserver::IndexKind::Mdx); }
void BM_CreateDropNdx(benchmark::State& st) { createDrop(st, dbserver::IndexKind::Ndx); }

void BM_SqliteCreateDrop(benchmark::State& st) {
  std::string dir = benchDir("sqlitecreatedrop");
  sqlite3* db = openSqlite(dir);
  const std::string create = std::string("CREATE TABLE parts ") + kSqliteColumns;
  for (auto _ : st) {
    for (int i = 0; i < kPairs; ++i) {
      sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
      sqlite3_exec(db, "DROP TABLE parts", nullptr, nullptr, nullptr);
    }
  }
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_DescribeTableCdx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescribeTableMdx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescribeTableNdx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteTableInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateDropCdx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateDropMdx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateDropNdx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCreateDrop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* ours : {"BM_DescribeTableCdx", "BM_DescribeTableMdx", "BM_DescribeTableNdx"})
    reporter.printRatio(ours, "BM_SqliteTableInfo", "1,000 descriptions, 500 tables; target <= 3", 20);
  for (const char* ours : {"BM_CreateDropCdx", "BM_CreateDropMdx", "BM_CreateDropNdx"})
    reporter.printRatio(ours, "BM_SqliteCreateDrop", "200 CREATE + DROP TABLE; target <= 2", 20);
  return 0;
}
