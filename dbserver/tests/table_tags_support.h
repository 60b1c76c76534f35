// Tests of tables with tags: a table made by CREATE TABLE gets its records
// and the tags of its build's index kind from outside (the kit writes them),
// and the catalog names the index files as the builds read them (MDXFILE of
// sqltable for the production index, sqlindex records for .ndx files).
#pragma once

#include "db_module_fixture.h"

#include "xbase/index.h"
#include "xbase/status.h"
#include "xbase/table.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbtest {

class TaggedTables {
public:
    TaggedTables(const dbserver::DbBuild& build, std::string data) : build_(build), data_(std::move(data)) {
        driver_ = build.makeIndexDriver();
        kit.setIndexDriver(driver_.get());
        kit.setTableFlavor(build.flavor);
    }

    bool ndx() const { return build_.flavor == xbase::TableFlavor::DBase3; }

    // The path of a catalog table's file (table in upper case).
    std::string fileOf(const std::string& table) {
        std::unique_ptr<xbase::Table> t;
        std::string file;
        EXPECT_EQ(xbase::Table::open(kit, data_ + "/sqltable.dbf", t), xbase::kOk) << kit.errorText();
        if (t == nullptr) return file;
        for (int rc = t->top(); rc == xbase::kOk; rc = t->skip()) {
            if (t->field("TABLE")->text().rfind(table + " ", 0) != 0) continue;
            std::string name = t->field("FILENAME")->text();
            name.erase(name.find_last_not_of(' ') + 1);
            file = data_ + "/" + std::filesystem::path(name).filename().string();
            if (std::filesystem::path(file).extension().empty()) file += ".dbf";
        }
        t->close();
        return file;
    }

    // Writes the table anew with fields, its records from fill and tags, and
    // names the index files in the catalog.  The table's file name in the
    // catalog is kept.
    void make(const std::string& table, const std::vector<xbase::FieldSpec>& fields,
              const std::vector<xbase::TagSpec>& tags, const std::function<void(xbase::Table&)>& fill) {
        const std::string file = fileOf(table);
        ASSERT_FALSE(file.empty()) << table;
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::create(kit, file, fields, ndx() ? std::vector<xbase::TagSpec>{} : tags, t),
                  xbase::kOk)
            << kit.errorText();
        std::vector<xbase::TagSpec> listed;
        if (ndx()) {
            for (const xbase::TagSpec& tag : tags) {
                if (!tag.filter.empty()) continue;  // a .ndx file keeps no FOR filter
                ASSERT_EQ(t->createIndex(data_ + "/x" + tag.name + ".ndx", {tag}), xbase::kOk) << kit.errorText();
                listed.push_back(tag);
            }
        }
        fill(*t);
        ASSERT_EQ(t->close(), xbase::kOk);
        if (ndx()) {
            nameIndexes(table, listed);
        } else {
            nameProductionIndex(table, std::filesystem::path(file).stem().string());
        }
    }

    // Gives a table that holds records already an index file with tags
    // (one file per tag for .ndx), named in the catalog.
    void index(const std::string& table, const std::vector<xbase::TagSpec>& tags) {
        const std::string file = fileOf(table);
        ASSERT_FALSE(file.empty()) << table;
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::open(kit, file, t), xbase::kOk) << kit.errorText();
        std::string base = "x" + std::filesystem::path(file).stem().string();
        if (ndx()) {
            for (const xbase::TagSpec& tag : tags) {
                ASSERT_EQ(t->createIndex(data_ + "/x" + tag.name + ".ndx", {tag}), xbase::kOk) << kit.errorText();
            }
        } else {
            ASSERT_EQ(t->createIndex(data_ + "/" + base + "." + kit.indexDriver()->extension(), tags), xbase::kOk)
                << kit.errorText();
        }
        ASSERT_EQ(t->close(), xbase::kOk);
        if (ndx()) {
            nameIndexes(table, tags);
        } else {
            nameProductionIndex(table, base);
        }
    }

    // Appends one record whose fields set sets.
    static void append(xbase::Table& t, const std::function<void(xbase::Table&)>& set) {
        ASSERT_EQ(t.appendStart(), xbase::kOk);
        set(t);
        ASSERT_EQ(t.append(), xbase::kOk) << t.kit().errorText();
    }

    // Marks record n deleted.
    static void remove(xbase::Table& t, int32_t n) {
        ASSERT_EQ(t.go(n), xbase::kOk);
        t.deleteRecord();
        ASSERT_EQ(t.write(), xbase::kOk) << t.kit().errorText();
    }

    xbase::Kit kit;

private:
    // MDXFILE of the table names the index file base.
    void nameProductionIndex(const std::string& table, const std::string& base) {
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::open(kit, data_ + "/sqltable.dbf", t), xbase::kOk) << kit.errorText();
        for (int rc = t->top(); rc == xbase::kOk; rc = t->skip()) {
            if (t->field("TABLE")->text().rfind(table + " ", 0) != 0) continue;
            ASSERT_EQ(t->field("MDXFILE")->assign(base), xbase::kOk);
            ASSERT_EQ(t->write(), xbase::kOk) << kit.errorText();
        }
        ASSERT_EQ(t->close(), xbase::kOk);
    }

    // sqlindex records name each index file of the table (the catalog's own
    // tags kept up).
    void nameIndexes(const std::string& table, const std::vector<xbase::TagSpec>& tags) {
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::open(kit, data_ + "/sqlindex.dbf", t), xbase::kOk) << kit.errorText();
        for (const auto& e : std::filesystem::directory_iterator(data_)) {
            std::string base = e.path().stem().string();
            std::transform(base.begin(), base.end(), base.begin(), ::tolower);
            if (e.path().extension() == ".ndx" && base.rfind("owntb", 0) == 0) {
                ASSERT_EQ(t->openIndex(e.path().string()), xbase::kOk) << kit.errorText();
            }
        }
        for (const xbase::TagSpec& tag : tags) {
            append(*t, [&](xbase::Table& r) {
                r.field("OWNER")->assign("PUBLIC");
                r.field("NAME")->assign("x" + tag.name);
                r.field("TABLEOWNER")->assign("PUBLIC");
                r.field("TABLE")->assign(table);
                r.field("ASC")->assign("Y");
                r.field("UNIQUE")->assign("N");
                r.field("EXPR")->assign(tag.expression);
            });
        }
        ASSERT_EQ(t->close(), xbase::kOk);
    }

    const dbserver::DbBuild& build_;
    std::string data_;
    std::unique_ptr<xbase::IndexDriver> driver_;
};

}  // namespace dbtest
