// Tables with tags for the tests and benchmarks: a table made by CREATE
// TABLE gets its records and the tags of its build's index kind from
// outside (the kit writes them), and the catalog names the index files as
// the builds read them (MDXFILE of sqltable for the FoxPro and dBase IV
// builds, sqlindex records for .ndx files).  The module must not have the
// database open meanwhile.  Each call answers false with error set.
#pragma once

#include "db_module.h"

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

    // The path of a catalog table's file (table in upper case); empty when
    // the catalog has none.
    std::string fileOf(const std::string& table) {
        std::string file;
        eachCatalogRecord("sqltable.dbf", table, [&](xbase::Table& t) {
            std::string name = t.field("FILENAME")->text();
            name.erase(name.find_last_not_of(' ') + 1);
            file = data_ + "/" + std::filesystem::path(name).filename().string();
            if (std::filesystem::path(file).extension().empty()) file += ".dbf";
            return true;
        });
        if (file.empty() && error.empty()) error = "no table " + table;
        return file;
    }

    // Writes the table anew with fields, its records from fill and tags, and
    // names the index files in the catalog (the table's file name kept).
    // A .ndx file keeps no FOR filter: such tags are left out there.
    bool make(const std::string& table, const std::vector<xbase::FieldSpec>& fields,
              const std::vector<xbase::TagSpec>& tags, const std::function<bool(xbase::Table&)>& fill) {
        const std::string file = fileOf(table);
        if (file.empty()) return false;
        // A production index of an earlier make goes with the old file.
        if (!ndx()) std::filesystem::remove(std::filesystem::path(file).replace_extension(kit.indexDriver()->extension()));
        std::unique_ptr<xbase::Table> t;
        if (!ok(xbase::Table::create(kit, file, fields, ndx() ? std::vector<xbase::TagSpec>{} : tags, t))) return false;
        std::vector<xbase::TagSpec> listed;
        bool good = true;
        if (ndx()) {
            for (const xbase::TagSpec& tag : tags) {
                if (!tag.filter.empty()) continue;
                good = good && ok(t->createIndex(data_ + "/x" + tag.name + ".ndx", {tag}));
                listed.push_back(tag);
            }
        }
        good = good && fill(*t);
        good = ok(t->close()) && good;
        if (!good) return false;
        return ndx() ? nameIndexes(table, listed) : nameProductionIndex(table, std::filesystem::path(file).stem());
    }

    // Gives a table that holds records already an index file with tags
    // (one file per tag for .ndx), named in the catalog.
    bool index(const std::string& table, const std::vector<xbase::TagSpec>& tags) {
        const std::string file = fileOf(table);
        if (file.empty()) return false;
        std::unique_ptr<xbase::Table> t;
        if (!ok(xbase::Table::open(kit, file, t))) return false;
        const std::string base = "x" + std::filesystem::path(file).stem().string();
        bool good = true;
        if (ndx()) {
            for (const xbase::TagSpec& tag : tags) good = good && ok(t->createIndex(data_ + "/x" + tag.name + ".ndx", {tag}));
        } else {
            good = ok(t->createIndex(data_ + "/" + base + "." + kit.indexDriver()->extension(), tags));
        }
        good = ok(t->close()) && good;
        if (!good) return false;
        return ndx() ? nameIndexes(table, tags) : nameProductionIndex(table, base);
    }

    // Appends one record whose fields set sets.
    bool append(xbase::Table& t, const std::function<void(xbase::Table&)>& set) {
        if (!ok(t.appendStart())) return false;
        set(t);
        return ok(t.append());
    }

    // Marks record n deleted.
    bool remove(xbase::Table& t, int32_t n) {
        if (!ok(t.go(n))) return false;
        t.deleteRecord();
        return ok(t.write());
    }

    // MDXFILE of the table names the index file base (FoxPro and dBase IV
    // builds).
    bool nameProductionIndex(const std::string& table, const std::string& base) {
        return eachCatalogRecord(
            "sqltable.dbf", table, [&](xbase::Table& t) { return ok(t.field("MDXFILE")->assign(base)); }, true);
    }

    // sqlindex records name the index file "x<tag name>" of each tag of
    // the table (dBase III build; the catalog's own tags kept up).
    bool nameIndexes(const std::string& table, const std::vector<xbase::TagSpec>& tags) {
        std::unique_ptr<xbase::Table> t;
        if (!ok(xbase::Table::open(kit, data_ + "/sqlindex.dbf", t))) return false;
        bool good = true;
        for (const auto& e : std::filesystem::directory_iterator(data_)) {
            std::string base = e.path().stem().string();
            std::transform(base.begin(), base.end(), base.begin(), ::tolower);
            if (e.path().extension() == ".ndx" && base.rfind("owntb", 0) == 0) good = good && ok(t->openIndex(e.path()));
        }
        for (const xbase::TagSpec& tag : tags) {
            good = good && append(*t, [&](xbase::Table& r) {
                r.field("OWNER")->assign("PUBLIC");
                r.field("NAME")->assign("x" + tag.name);
                r.field("TABLEOWNER")->assign("PUBLIC");
                r.field("TABLE")->assign(table);
                r.field("ASC")->assign("Y");
                r.field("UNIQUE")->assign("N");
                r.field("EXPR")->assign(tag.expression);
            });
        }
        return ok(t->close()) && good;
    }

    xbase::Kit kit;
    std::string error;  // the first failure

private:
    bool ok(int rc) {
        if (rc == xbase::kOk) return true;
        if (error.empty()) error = kit.errorText().empty() ? "kit answer " + std::to_string(rc) : kit.errorText();
        return false;
    }

    // Calls each for the records of a catalog table whose TABLE is table;
    // with write, a record each answers true for is written back.
    bool eachCatalogRecord(const std::string& catalog, const std::string& table,
                           const std::function<bool(xbase::Table&)>& each, bool write = false) {
        std::unique_ptr<xbase::Table> t;
        if (!ok(xbase::Table::open(kit, data_ + "/" + catalog, t))) return false;
        bool good = true;
        for (int rc = t->top(); good && rc == xbase::kOk; rc = t->skip()) {
            if (t->field("TABLE")->text().rfind(table + " ", 0) != 0) continue;
            if (each(*t) && write) good = ok(t->write());
        }
        return ok(t->close()) && good;
    }


    const dbserver::DbBuild& build_;
    std::string data_;
    std::unique_ptr<xbase::IndexDriver> driver_;
};

}  // namespace dbtest
