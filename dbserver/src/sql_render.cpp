// Expressions rendered as xBase text, for the names of computed select
// items: column references as qualifier "." name, strings in double
// quotes, operations without blanks.
#include "sql_statement.h"

#include <cinttypes>
#include <cstdio>

namespace dbserver {

namespace {

// Turns an expression tree into text by recursive descent, appending to one string that the
// outermost call owns. Expressions lead to primaries, primaries to atoms, and a parenthesised
// primary leads back to an expression, which is why this declaration has to come first. Operands
// are written left to right, so the text follows the order of the tree.
void renderPrimary(const SqlPrimary* p, std::string& out);

void renderExpression(const SqlExpression* e, std::string& out) {
    if (e == nullptr) return;
    if (e->kind == SQL_EXPR_LEAF) {
        renderPrimary(e->primary, out);
        return;
    }
    // No parentheses are added for precedence. They come from SQL_PRIMARY_PARENS nodes, so a
    // product over a parenthesised sum gives (A+B)*C.
    renderExpression(e->left, out);
    switch (e->op) {
        case kOpPlus: out += '+'; break;
        case kOpMinus: out += '-'; break;
        case kOpTimes: out += '*'; break;
        case kOpDivide: out += '/'; break;
        default: break;
    }
    renderExpression(e->right, out);
}

void renderAtom(const SqlAtom* a, std::string& out) {
    if (a->kind == SQL_ATOM_COLUMN) {
        if (a->column->qualifier != nullptr) out += std::string(a->column->qualifier) + ".";
        out += a->column->name;
    } else if (a->kind == SQL_ATOM_LITERAL) {
        const SqlLiteral* l = a->literal;
        char buf[32];
        switch (l->kind) {
            case SQL_LIT_STRING: out += "\"" + std::string(l->text != nullptr ? l->text : "") + "\""; break;
            case SQL_LIT_DECIMAL: out += l->text != nullptr ? l->text : ""; break;
            case SQL_LIT_INTEGER:
                // The longest result, the lowest 64-bit value, takes 20 characters and the NUL, so
                // 32 bytes hold any integer.
                std::snprintf(buf, sizeof buf, "%" PRId64, l->integer);
                out += buf;
                break;
            case SQL_LIT_LOGICAL: out += l->integer != 0 ? ".T." : ".F."; break;
            default: break;
        }
    } else if (a->kind == SQL_ATOM_DATE) {
        out += "\"" + std::string(a->dateText != nullptr ? a->dateText : "") + "\"";
    }
}

void renderPrimary(const SqlPrimary* p, std::string& out) {
    if (p == nullptr) return;
    switch (p->kind) {
        case SQL_PRIMARY_ATOM: renderAtom(p->atom, out); break;
        case SQL_PRIMARY_PARENS:
            out += '(';
            renderExpression(p->expression, out);
            out += ')';
            break;
        case SQL_PRIMARY_NEGATED:
            // A sign keeps a blank after it, unlike a binary operator: A times a negated B gives
            // A*- B.
            out += "- ";
            renderPrimary(p->primary, out);
            break;
        case SQL_PRIMARY_PLUS:
            out += "+ ";
            renderPrimary(p->primary, out);
            break;
        default: break;
    }
}

}  // namespace

std::string sqlRender_expression(const SqlExpression* e) {
    std::string out;
    renderExpression(e, out);
    return out;
}

}  // namespace dbserver
