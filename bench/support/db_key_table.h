// A table of the database server benchmarks, the same rows in the module
// and in SQLite: (KEY INTEGER NOT NULL, name CHAR(12), qty SMALLINT), row i
// holding the key keyOf(i), the name nameOf(i) and qty i % 1000, with one
// tag on the key column (SQLite: an index on it).  Both from the page cache.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "../dbserver/tests/db_inprocess.h"
#include "../dbserver/tests/table_tags_support.h"

namespace bench {

struct DbKeyTable {
    std::string table;  // lower case
    std::string key;    // the key column, lower case
    int rows;
    std::function<int(int)> keyOf;
    std::function<std::string(int)> nameOf;

    std::string create() const {
        return "CREATE TABLE " + table + " (" + key + " INTEGER NOT NULL, name CHAR(12), qty SMALLINT)";
    }
};

// The module over a database of its own holding the table.
struct DbKeyTableServer : dbtest::InProcessServer {
    DbKeyTableServer(const char* name, const dbserver::DbBuild& build, const DbKeyTable& t)
        : InProcessServer(name, build) {
        std::string upper = t.table, key = t.key;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ok = opened && statement(t.create()) == 0;
        const std::string path = ok ? file(upper) : "";
        // The rows and the tag are written while the database is closed.
        send(dbreq::DS_CloseDatabase);
        dbtest::TaggedTables tables(build, dir);
        {
            std::unique_ptr<xbase::Table> table;
            ok = ok && xbase::Table::open(tables.kit, path, table) == xbase::kOk;
            for (int i = 0; ok && i < t.rows; ++i) {
                ok = tables.append(*table, [&](xbase::Table& r) {
                    r.field(key)->assignInt(t.keyOf(i));
                    r.field("NAME")->assign(t.nameOf(i));
                    r.field("QTY")->assignInt(i % 1000);
                });
            }
            if (table) table->close();
        }
        ok = ok && tables.index(upper, {{key, t.key, "", false, false}});
        if (!ok) std::fprintf(stderr, "setup: %s\n", tables.error.c_str());
        open();
        ok = ok && opened;
    }
    bool ok = false;
};

// SQLite over a file of its own holding the table.
struct DbKeyTableSqlite {
    DbKeyTableSqlite(const char* name, const DbKeyTable& t) {
        path = std::filesystem::temp_directory_path().string() + "/" + name + "_" + std::to_string(getpid()) +
               ".sqlite";
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db, t.create().c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO " + t.table + " VALUES (?, ?, ?)").c_str(), -1, &s, nullptr);
        for (int i = 0; i < t.rows; ++i) {
            sqlite3_bind_int(s, 1, t.keyOf(i));
            const std::string n = t.nameOf(i);
            sqlite3_bind_text(s, 2, n.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, i % 1000);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("CREATE INDEX bykey ON " + t.table + " (" + t.key + ")").c_str(), nullptr, nullptr, nullptr);
    }
    ~DbKeyTableSqlite() {
        sqlite3_close(db);
        std::filesystem::remove(path);
    }
    DbKeyTableSqlite(const DbKeyTableSqlite&) = delete;
    DbKeyTableSqlite& operator=(const DbKeyTableSqlite&) = delete;
    std::string path;
    sqlite3* db = nullptr;
};

// A row callback of sqlite3_exec that counts rows into an int.
inline int countSqliteRow(void* rows, int, char**, char**) {
    ++*static_cast<int*>(rows);
    return 0;
}

}  // namespace bench
