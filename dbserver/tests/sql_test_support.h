// What the SQL parser tests share: parsing a text into its printed tree and
// error, and a fixture that checks no host block outlives a test.
#pragma once

#include "sql_chars_host.h"
#include "sql_parse.h"
#include "sql_tree_print.h"

#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <string>

struct Parsed {
    std::string tree;  // "<none>" when the parse failed
    int32_t error = 0;
    std::string message;
};

inline Parsed parseText(const std::string& text) {
    Parsed p;
    SqlStatement* s = sqlParse_statement(text.c_str(), &p.error);
    p.tree = printStatement(s);
    p.message = sqlParse_message();
    sqlTree_destroy(s);
    return p;
}

class SqlParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        vennadokTest_reset();
        vennadokTest_setDoubleByte(0);
        startBlocks = vennadokTest_liveBlocks();
    }
    void TearDown() override {
        vennadokTest_setDoubleByte(0);
        EXPECT_EQ(vennadokTest_liveBlocks(), startBlocks) << "host blocks left behind";
        EXPECT_EQ(vennadokTest_badFrees(), 0u);
    }
    size_t startBlocks = 0;
};
