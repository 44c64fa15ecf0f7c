#include "platform/data/sqlite/TsqlTranslator.h"

#include "platform/Variant.h"
#include "platform/data/sqlite/SqliteValues.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace ado::sqlite {
namespace {

// Where a number that starts at `i` ends: digits and points, then an exponent when one follows. The
// lexer and the literal scan read numbers alike, so a key's literals are the translator's own.
qsizetype numberEnd(QStringView s, qsizetype i)
{
    const auto at = [s](qsizetype k) { return k < s.size() ? s[k] : QChar(); };
    while (at(i).isDigit() || at(i) == QLatin1Char('.')) ++i;
    if ((at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) &&
        (at(i + 1).isDigit() ||
         ((at(i + 1) == QLatin1Char('+') || at(i + 1) == QLatin1Char('-')) && at(i + 2).isDigit()))) {
        i += 2;
        while (at(i).isDigit()) ++i;
    }
    return i;
}

// ---------------------------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------------------------

enum class TokKind { Word, Name, String, Number, Op, Comma, LParen, RParen, Semicolon, Raw };

struct Token {
    TokKind kind = TokKind::Word;
    QString text;  // Name: unquoted; String: the content with quotes undone; Raw: rendered as it stands
    bool lineBreakBefore = false;
    qsizetype begin = 0;  // where the token stands in the source text
    qsizetype end = 0;
    // A template's literal: its number among the text's literals, rendered as a mark of its place.
    int literal = -1;
    bool dateNormalised = false;  // a literal brought to the stored form if written as a date
};

[[noreturn]] void reject(const QString& construct)
{
    throw TranslationError{
        construct, QStringLiteral("Instrucción no soportada por la base de datos incorporada: %1").arg(construct)};
}

QString upper(const Token& token) { return token.kind == TokKind::Word ? token.text.toUpper() : QString(); }

bool isWord(const Token& token, const char* word)
{
    return token.kind == TokKind::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isOp(const Token& token, const char* op) { return token.kind == TokKind::Op && token.text == QLatin1String(op); }

class Lexer {
public:
    explicit Lexer(const QString& text, bool parameters = false, bool markLiterals = false)
            : s_(text), parameters_(parameters), markLiterals_(markLiterals)
    {}

    std::vector<Token> run()
    {
        // SQLite ends a statement's text at a NUL: whatever followed would be dropped unseen.
        if (s_.contains(QChar(0))) reject(QStringLiteral("carácter NUL en la instrucción"));
        while (i_ < s_.size()) {
            const qsizetype start = i_;
            const std::size_t before = tokens_.size();
            step();
            if (tokens_.size() > before) {
                tokens_.back().begin = start;
                tokens_.back().end = i_;
            }
        }
        return std::move(tokens_);
    }

private:
    QChar at(qsizetype k) const { return k < s_.size() ? s_[k] : QChar(); }

    void push(TokKind kind, QString text)
    {
        tokens_.push_back(Token{kind, std::move(text), lineBreak_, 0, 0});
        lineBreak_ = false;
        if (markLiterals_ && (kind == TokKind::String || kind == TokKind::Number)) tokens_.back().literal = literals_++;
    }

    // Reads a run closed by `close`, a doubled `close` standing for itself.
    QString readQuoted(QChar close, const char* what)
    {
        QString content;
        for (;;) {
            if (i_ >= s_.size()) reject(QString::fromLatin1(what));
            const QChar c = s_[i_++];
            if (c == close) {
                if (at(i_) == close) {
                    content += close;
                    ++i_;
                    continue;
                }
                return content;
            }
            content += c;
        }
    }

    void step()
    {
        const QChar c = s_[i_];
        const QChar next = at(i_ + 1);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lineBreak_ = true;
            ++i_;
        } else if (c.isSpace()) {
            ++i_;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i_ < s_.size() && s_[i_] != QLatin1Char('\n') && s_[i_] != QLatin1Char('\r')) ++i_;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = s_.indexOf(QLatin1String("*/"), i_ + 2);
            if (end < 0) reject(QStringLiteral("comentario /* sin cerrar"));
            const QStringView body = QStringView(s_).mid(i_, end - i_);
            if (body.contains(QLatin1Char('\n')) || body.contains(QLatin1Char('\r'))) lineBreak_ = true;
            i_ = end + 2;
        } else if (c == QLatin1Char('\'') ||
                   ((c == QLatin1Char('N') || c == QLatin1Char('n')) && next == QLatin1Char('\''))) {
            i_ += c == QLatin1Char('\'') ? 1 : 2;
            push(TokKind::String, readQuoted(QLatin1Char('\''), "literal de texto sin cerrar"));
        } else if (c == QLatin1Char('[')) {
            ++i_;
            push(TokKind::Name, readQuoted(QLatin1Char(']'), "nombre [ sin cerrar"));
        } else if (c == QLatin1Char('"')) {
            ++i_;
            push(TokKind::Name, readQuoted(QLatin1Char('"'), "nombre \" sin cerrar"));
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            lexNumber();
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')) {
            const qsizetype start = i_;
            while (i_ < s_.size() &&
                   (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_') || s_[i_] == QLatin1Char('@') ||
                    s_[i_] == QLatin1Char('#') || s_[i_] == QLatin1Char('$')))
                ++i_;
            push(TokKind::Word, s_.mid(start, i_ - start));
        } else {
            lexPunctuation(c, next);
        }
    }

    void lexNumber()
    {
        const qsizetype start = i_;
        i_ = numberEnd(s_, i_);
        push(TokKind::Number, s_.mid(start, i_ - start));
    }

    void lexPunctuation(QChar c, QChar next)
    {
        // A parameter marker stands where a value does, and is kept as it is.
        if (c == QLatin1Char('?') && parameters_) return single(TokKind::Number);
        if (c == QLatin1Char('(')) return single(TokKind::LParen);
        if (c == QLatin1Char(')')) return single(TokKind::RParen);
        if (c == QLatin1Char(',')) return single(TokKind::Comma);
        if (c == QLatin1Char(';')) return single(TokKind::Semicolon);
        // Only T-SQL's operator characters pass: SQLite would read a backtick as a name quote and
        // "?", ":" or "$" as parameters, turning a value into code.
        static const QString operators = QStringLiteral("=<>!+-*/%&|^~.{}");
        if (!operators.contains(c)) reject(QStringLiteral("carácter %1 no válido en la instrucción").arg(c));
        static const QStringList twoChar{QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                         QStringLiteral("!="), QStringLiteral("!<"), QStringLiteral("!>")};
        const QString pair = QString(c) + next;
        if (twoChar.contains(pair)) {
            i_ += 2;
            push(TokKind::Op, pair);
            return;
        }
        single(TokKind::Op);
    }

    void single(TokKind kind)
    {
        push(kind, QString(s_[i_]));
        ++i_;
    }

    const QString& s_;
    bool parameters_ = false;
    bool markLiterals_ = false;
    int literals_ = 0;
    qsizetype i_ = 0;
    bool lineBreak_ = true;  // the start of the text counts as a line start
    std::vector<Token> tokens_;
};

// ---------------------------------------------------------------------------------------------
// Tree of one statement: parenthesised groups and CASE..END blocks are single nodes
// ---------------------------------------------------------------------------------------------

struct Node {
    enum class Kind { Leaf, Group, Case };
    Kind kind = Kind::Leaf;
    Token tok;
    std::vector<Node> kids;

    bool isLeaf() const { return kind == Kind::Leaf; }
    bool isGroup() const { return kind == Kind::Group; }
};
using Seq = std::vector<Node>;

Node leaf(TokKind kind, QString text) { return Node{Node::Kind::Leaf, Token{kind, std::move(text), false, 0, 0}, {}}; }
Node word(const char* text) { return leaf(TokKind::Word, QString::fromLatin1(text)); }
Node group(Seq kids) { return Node{Node::Kind::Group, {}, std::move(kids)}; }

bool isWord(const Node& node, const char* text) { return node.isLeaf() && isWord(node.tok, text); }
bool isOp(const Node& node, const char* op) { return node.isLeaf() && isOp(node.tok, op); }
QString upper(const Node& node) { return node.isLeaf() ? upper(node.tok) : QString(); }

Seq buildTree(const std::vector<Token>& tokens, size_t& i, Node::Kind closing)
{
    Seq seq;
    while (i < tokens.size()) {
        const Token& token = tokens[i++];
        if (token.kind == TokKind::LParen) {
            seq.push_back(Node{Node::Kind::Group, {}, buildTree(tokens, i, Node::Kind::Group)});
        } else if (token.kind == TokKind::RParen) {
            if (closing != Node::Kind::Group) reject(QStringLiteral("paréntesis ) sin abrir"));
            return seq;
        } else if (isWord(token, "CASE")) {
            Seq kids{Node{Node::Kind::Leaf, token, {}}};
            Seq body = buildTree(tokens, i, Node::Kind::Case);
            kids.insert(kids.end(), body.begin(), body.end());
            seq.push_back(Node{Node::Kind::Case, {}, std::move(kids)});
        } else if (isWord(token, "END") && closing == Node::Kind::Case) {
            seq.push_back(Node{Node::Kind::Leaf, token, {}});
            return seq;
        } else {
            seq.push_back(Node{Node::Kind::Leaf, token, {}});
        }
    }
    if (closing == Node::Kind::Group) reject(QStringLiteral("paréntesis ( sin cerrar"));
    if (closing == Node::Kind::Case) reject(QStringLiteral("CASE sin END"));
    return seq;
}

// Words that are part of the statement's grammar, never a column or a function name.
const QSet<QString>& keywords()
{
    static const QSet<QString> set{
        "SELECT",  "FROM",       "WHERE",   "AND",     "OR",     "NOT",        "IN",       "IS",        "LIKE",
        "BETWEEN", "EXISTS",     "AS",      "ON",      "JOIN",   "INNER",      "LEFT",     "RIGHT",     "OUTER",
        "FULL",    "CROSS",      "INTO",    "VALUES",  "SET",    "UPDATE",     "DELETE",   "INSERT",    "WHEN",
        "THEN",    "ELSE",       "END",     "CASE",    "UNION",  "ALL",        "DISTINCT", "TOP",       "ORDER",
        "GROUP",   "BY",         "HAVING",  "ASC",     "DESC",   "LIMIT",      "ESCAPE",   "COLLATE",   "OFFSET",
        "IF",      "BEGIN",      "WITH",    "ANY",     "SOME",   "PERCENT",    "EXCEPT",   "INTERSECT", "TABLE",
        "ADD",     "CONSTRAINT", "DEFAULT", "PRIMARY", "KEY",    "REFERENCES", "CREATE",   "ALTER",     "DROP",
        "INDEX",   "VIEW",       "UNIQUE",  "CHECK",   "FOREIGN"};
    return set;
}

bool isKeyword(const Node& node)
{
    return node.isLeaf() && node.tok.kind == TokKind::Word && keywords().contains(upper(node));
}

// A word or name that, followed by a group, is a call (or a table's column list).
bool isCallee(const Node& node)
{
    if (!node.isLeaf()) return false;
    if (node.tok.kind == TokKind::Raw || node.tok.kind == TokKind::Name) return true;
    if (node.tok.kind != TokKind::Word) return false;
    const QString w = upper(node);
    return !keywords().contains(w) || w == QLatin1String("LEFT") || w == QLatin1String("RIGHT");
}

// Ends a value: something a binary operator can follow.
bool endsValue(const Node& node)
{
    if (!node.isLeaf()) return true;
    switch (node.tok.kind) {
    case TokKind::String:
    case TokKind::Number:
    case TokKind::Name:
    case TokKind::Raw: return true;
    case TokKind::Word: return !isKeyword(node) || isWord(node, "END");
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Rendering
// ---------------------------------------------------------------------------------------------

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void appendQuotedString(QString& out, const QString& text)
{
    out += QLatin1Char('\'');
    if (text.contains(QLatin1Char('\''))) {
        QString doubled = text;
        out += doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    } else {
        out += text;
    }
    out += QLatin1Char('\'');
}

QString quoteString(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    appendQuotedString(quoted, text);
    return quoted;
}

QString render(const Seq& seq);

// Marks stand where a template's literals go; texts holding these characters are never templated.
constexpr char16_t kMarkOpen = 0x01;
constexpr char16_t kMarkClose = 0x02;
constexpr char16_t kDateMark = u'd';

QString literalMark(const Token& token)
{
    QString mark(QChar{kMarkOpen});
    mark += QString::number(token.literal);
    if (token.dateNormalised) mark += QChar{kDateMark};
    mark += QChar{kMarkClose};
    return mark;
}

QString render(const Node& node)
{
    switch (node.kind) {
    case Node::Kind::Group: return QLatin1Char('(') + render(node.kids) + QLatin1Char(')');
    case Node::Kind::Case: return render(node.kids);
    case Node::Kind::Leaf: break;
    }
    if (node.tok.literal >= 0) return literalMark(node.tok);
    switch (node.tok.kind) {
    case TokKind::Name: return quoteName(node.tok.text);
    case TokKind::String: return quoteString(node.tok.text);
    case TokKind::Comma: return QStringLiteral(",");
    default: return node.tok.text;
    }
}

bool isUnarySign(const Seq& seq, size_t k)
{
    if (!(isOp(seq[k], "-") || isOp(seq[k], "+") || isOp(seq[k], "~"))) return false;
    return k == 0 || !endsValue(seq[k - 1]);
}

bool isStoredDateTimeText(const QString& text)
{
    // Nineteen characters, and a line break the expression's end lets through.
    if (text.size() != 19 && !(text.size() == 20 && text.back() == QLatin1Char('\n'))) return false;
    static const QRegularExpression storedDateTime(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return storedDateTime.match(text).hasMatch();
}

bool allDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isComparison(const Node& node)
{
    return isOp(node, "=") || isOp(node, "<>") || isOp(node, "!=") || isOp(node, "<") || isOp(node, ">") ||
           isOp(node, "<=") || isOp(node, ">=");
}

// SQL Server compares text without regard to case or trailing blanks whatever the operands are;
// SQLite only does so when a column with that collation takes part. A literal compared with an
// expression (LTRIM(RTRIM(col)) = 'x') therefore carries the collation itself.
bool comparedLiteral(const Seq& seq, size_t k)
{
    if (!seq[k].isLeaf() || seq[k].tok.kind != TokKind::String) return false;
    // Stored date-times compare as plain text, and their indexes only serve a binary comparison.
    if (isStoredDateTimeText(seq[k].tok.text)) return false;
    return (k > 0 && isComparison(seq[k - 1])) || (k + 1 < seq.size() && isComparison(seq[k + 1]));
}

// "LTRIM(RTRIM(col)) IN ('a', 'b')": SQLite compares an IN list with the left operand's collation, and an
// expression has none, so it carries the collation itself.
bool expressionBeforeTextList(const Seq& seq, size_t k)
{
    if (!seq[k].isGroup()) return false;
    size_t in = k + 1;
    if (in < seq.size() && isWord(seq[in], "NOT")) ++in;
    if (in + 1 >= seq.size() || !isWord(seq[in], "IN") || !seq[in + 1].isGroup()) return false;
    const Seq& list = seq[in + 1].kids;
    return std::any_of(list.begin(), list.end(),
                       [](const Node& n) { return n.isLeaf() && n.tok.kind == TokKind::String; });
}

QString render(const Seq& seq)
{
    QString out;
    for (size_t k = 0; k < seq.size(); ++k) {
        if (k > 0) {
            const Node& prev = seq[k - 1];
            const Node& cur = seq[k];
            const bool tight = (cur.isLeaf() && cur.tok.kind == TokKind::Comma) || isOp(prev, ".") || isOp(cur, ".") ||
                               (cur.isGroup() && isCallee(prev)) || isUnarySign(seq, k - 1);
            if (!tight) out += QLatin1Char(' ');
        }
        const QString piece = render(seq[k]);
        // "- -5" written tight would become the comment "--5" (and "/ *" a block comment).
        if ((out.endsWith(QLatin1Char('-')) && piece.startsWith(QLatin1Char('-'))) ||
            (out.endsWith(QLatin1Char('/')) && piece.startsWith(QLatin1Char('*'))))
            out += QLatin1Char(' ');
        out += piece;
        if (comparedLiteral(seq, k) || expressionBeforeTextList(seq, k)) out += QStringLiteral(" COLLATE CI_AS");
    }
    return out;
}

// Type text as written, for tsql_convert: "varchar(10)", "decimal(18,4)".
QString compactRender(const Seq& seq)
{
    QString out;
    for (size_t k = 0; k < seq.size(); ++k) {
        const Node& n = seq[k];
        if (k > 0 && n.isLeaf() && seq[k - 1].isLeaf() && n.tok.kind == TokKind::Word &&
            seq[k - 1].tok.kind == TokKind::Word)
            out += QLatin1Char(' ');
        if (n.isGroup())
            out += QLatin1Char('(') + compactRender(n.kids) + QLatin1Char(')');
        else if (n.isLeaf() && n.tok.kind == TokKind::Name)
            out += n.tok.text;
        else
            out += render(n);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Passes over one statement tree
// ---------------------------------------------------------------------------------------------

template <typename Fn>
void forEachLevel(Seq& seq, const Fn& fn)
{
    for (Node& n : seq)
        if (!n.isLeaf()) forEachLevel(n.kids, fn);
    fn(seq);
}

std::vector<Seq> splitAtCommas(const Seq& seq)
{
    std::vector<Seq> parts(1);
    for (const Node& n : seq) {
        if (n.isLeaf() && n.tok.kind == TokKind::Comma)
            parts.emplace_back();
        else
            parts.back().push_back(n);
    }
    return parts;
}

Seq joinWithCommas(const std::vector<Seq>& parts)
{
    Seq out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out.push_back(leaf(TokKind::Comma, QStringLiteral(",")));
        out.insert(out.end(), parts[k].begin(), parts[k].end());
    }
    return out;
}

void rejectUnsupportedWords(const Seq& seq)
{
    static const QSet<QString> unsupported{
        "MERGE",   "DECLARE",   "EXEC",  "EXECUTE", "CURSOR", "FETCH",     "DEALLOCATE", "PIVOT",   "UNPIVOT",
        "WAITFOR", "RAISERROR", "PRINT", "WHILE",   "GOTO",   "OPENQUERY", "OPENROWSET", "OPENXML", "OPENDATASOURCE"};
    for (size_t k = 0; k < seq.size(); ++k) {
        const Node& n = seq[k];
        if (!n.isLeaf()) {
            rejectUnsupportedWords(n.kids);
            continue;
        }
        const QString w = upper(n);
        const QString nextWord = k + 1 < seq.size() ? upper(seq[k + 1]) : QString();
        if (unsupported.contains(w)) reject(w);
        if (w == QLatin1String("TIES")) reject(QStringLiteral("TOP WITH TIES"));
        if (w == QLatin1String("FOR") && (nextWord == QLatin1String("XML") || nextWord == QLatin1String("JSON") ||
                                          nextWord == QLatin1String("BROWSE")))
            reject(QStringLiteral("FOR ") + nextWord);
        if (w == QLatin1String("OUTPUT") &&
            (nextWord.startsWith(QLatin1String("INSERTED")) || nextWord.startsWith(QLatin1String("DELETED"))))
            reject(QStringLiteral("OUTPUT"));
        if (w == QLatin1String("APPLY")) reject(QStringLiteral("APPLY"));
        if (w == QLatin1String("OPTION") && k + 1 < seq.size() && seq[k + 1].isGroup())
            reject(QStringLiteral("OPTION"));
        if (w.startsWith(QLatin1String("@@"))) {
            if (w != QLatin1String("@@IDENTITY") && w != QLatin1String("@@ROWCOUNT")) reject(n.tok.text);
        } else if (w.startsWith(QLatin1Char('@'))) {
            reject(QStringLiteral("variables (%1)").arg(n.tok.text));
        }
        const bool tempName =
            (n.tok.kind == TokKind::Word || n.tok.kind == TokKind::Name) && n.tok.text.startsWith(QLatin1Char('#'));
        if (tempName) reject(QStringLiteral("tablas temporales (%1)").arg(n.tok.text));
    }
}

// WITH (NOLOCK), (nolock), WITH (ROWLOCK, UPDLOCK): locking hints mean nothing to a single-writer file.
bool isHintGroup(const Node& node)
{
    static const QSet<QString> hints{
        "NOLOCK",          "ROWLOCK",           "UPDLOCK",        "HOLDLOCK",     "READPAST",
        "TABLOCK",         "TABLOCKX",          "PAGLOCK",        "XLOCK",        "NOWAIT",
        "READUNCOMMITTED", "READCOMMITTED",     "REPEATABLEREAD", "SERIALIZABLE", "NOEXPAND",
        "FASTFIRSTROW",    "READCOMMITTEDLOCK", "FORCESEEK",      "FORCESCAN",    "INDEX"};
    if (!node.isGroup() || node.kids.empty()) return false;
    bool anyHint = false;
    for (size_t k = 0; k < node.kids.size(); ++k) {
        const Node& n = node.kids[k];
        if (n.isLeaf() && n.tok.kind == TokKind::Comma) continue;
        if (n.isGroup() && k > 0 && isWord(node.kids[k - 1], "INDEX")) continue;
        if (isOp(n, "=") || (n.isLeaf() && (n.tok.kind == TokKind::Number || n.tok.kind == TokKind::Name))) continue;
        if (!n.isLeaf() || !hints.contains(upper(n))) return false;
        anyHint = true;
    }
    return anyHint;
}

void dropTableHints(Seq& seq)
{
    size_t k = 1;
    while (k < seq.size()) {
        if (!isHintGroup(seq[k])) {
            ++k;
            continue;
        }
        const Node& before = seq[k - 1];
        const auto at = seq.begin() + static_cast<std::ptrdiff_t>(k);
        if (isWord(before, "WITH")) {
            seq.erase(at - 1, at + 1);
            k = std::max<size_t>(1, k - 1);
        } else if (before.isLeaf() && !isKeyword(before) &&
                   (before.tok.kind == TokKind::Word || before.tok.kind == TokKind::Name ||
                    before.tok.kind == TokKind::Raw)) {
            // "FROM T (nolock)": after a table name or its alias; no call takes a lone lock hint as argument
            seq.erase(at);
        } else {
            ++k;
        }
    }
}

// Multi-part names: dbo. dropped, another database of the same server becomes an attached schema.
class NameResolver {
public:
    NameResolver(const TranslatorContext& context, std::vector<QString>& attached)
            : context_(context), attached_(attached)
    {}

    void operator()(Seq& seq) const
    {
        for (size_t k = 0; k < seq.size(); ++k) {
            if (!isNamePart(seq[k])) continue;
            size_t end = k + 1;
            std::vector<std::optional<Token>> parts{seq[k].tok};
            while (end < seq.size() && isOp(seq[end], ".")) {
                if (end + 1 < seq.size() && (isNamePart(seq[end + 1]) || isOp(seq[end + 1], "*"))) {
                    parts.emplace_back(seq[end + 1].tok);
                    end += 2;
                } else {
                    parts.emplace_back(std::nullopt);  // "db..T"
                    end += 1;
                }
            }
            if (parts.size() == 1) continue;
            seq[k] = leaf(TokKind::Raw, resolve(parts));
            seq.erase(seq.begin() + static_cast<std::ptrdiff_t>(k + 1), seq.begin() + static_cast<std::ptrdiff_t>(end));
        }
    }

private:
    static bool isNamePart(const Node& node)
    {
        return node.isLeaf() && (node.tok.kind == TokKind::Name ||
                                 (node.tok.kind == TokKind::Word && !keywords().contains(upper(node))));
    }

    static bool isDbo(const std::optional<Token>& part)
    {
        return part && part->text.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
    }

    static QString renderPart(const std::optional<Token>& part)
    {
        if (!part) reject(QStringLiteral("nombre con partes vacías"));
        return part->kind == TokKind::Name ? quoteName(part->text) : part->text;
    }

    QString resolve(std::vector<std::optional<Token>> parts) const
    {
        QString schema;
        if (isDbo(parts[0])) {
            parts.erase(parts.begin());
        } else if (parts.size() >= 3 && (isDbo(parts[1]) || !parts[1])) {
            if (!parts[0]) reject(QStringLiteral("nombre con partes vacías"));
            const QString database = parts[0]->text;
            parts.erase(parts.begin(), parts.begin() + 2);
            if (database.compare(context_.mainDatabase, Qt::CaseInsensitive) != 0) schema = attach(database);
        }
        if (parts.size() > 2) reject(QStringLiteral("nombre de servidor vinculado"));
        QStringList rendered;
        if (!schema.isEmpty()) rendered << quoteName(schema);
        for (const auto& part : parts) rendered << renderPart(part);
        return rendered.join(QLatin1Char('.'));
    }

    QString attach(const QString& database) const
    {
        const QString lower = database.toLower();
        if (std::find(attached_.begin(), attached_.end(), lower) == attached_.end()) attached_.push_back(lower);
        return lower;
    }

    const TranslatorContext& context_;
    std::vector<QString>& attached_;
};

void replaceWithCall(Seq& seq, size_t at, size_t count, const QString& name, Seq args)
{
    seq.erase(seq.begin() + static_cast<std::ptrdiff_t>(at), seq.begin() + static_cast<std::ptrdiff_t>(at + count));
    seq.insert(seq.begin() + static_cast<std::ptrdiff_t>(at), {leaf(TokKind::Word, name), group(std::move(args))});
}

Seq convertCall(const Seq& typeText, Seq value, const Seq* style)
{
    Seq args{leaf(TokKind::String, compactRender(typeText)), leaf(TokKind::Comma, QStringLiteral(","))};
    args.insert(args.end(), value.begin(), value.end());
    if (style) {
        args.push_back(leaf(TokKind::Comma, QStringLiteral(",")));
        args.insert(args.end(), style->begin(), style->end());
    }
    return args;
}

void translateDatePart(Seq& seq, size_t k)
{
    std::vector<Seq> args = splitAtCommas(seq[k + 1].kids);
    if (args.size() != 2 || args[0].size() != 1) reject(QStringLiteral("DATEPART"));
    const QString part = render(args[0][0]).toLower();
    QString function;
    if (part == QLatin1String("year") || part == QLatin1String("yy") || part == QLatin1String("yyyy"))
        function = QStringLiteral("year");
    else if (part == QLatin1String("month") || part == QLatin1String("mm") || part == QLatin1String("m"))
        function = QStringLiteral("month");
    else if (part == QLatin1String("day") || part == QLatin1String("dd") || part == QLatin1String("d"))
        function = QStringLiteral("day");
    else
        reject(QStringLiteral("DATEPART(%1, ...)").arg(part));
    replaceWithCall(seq, k, 2, function, args[1]);
}

// SQL Server built-ins whose SQLite spelling differs, or that need their type or date part as text.
void translateFunctions(Seq& seq)
{
    for (size_t k = 0; k < seq.size(); ++k) {
        Node& n = seq[k];
        if (!n.isLeaf()) continue;
        const QString w = upper(n);
        const bool called = k + 1 < seq.size() && seq[k + 1].isGroup();
        if (w == QLatin1String("@@IDENTITY")) {
            n = leaf(TokKind::Raw, QStringLiteral("last_insert_rowid()"));
        } else if (w == QLatin1String("@@ROWCOUNT")) {
            n = leaf(TokKind::Raw, QStringLiteral("changes()"));
        } else if (!called) {
            continue;
        } else if (w == QLatin1String("SCOPE_IDENTITY") || w == QLatin1String("IDENT_CURRENT")) {
            seq.erase(seq.begin() + static_cast<std::ptrdiff_t>(k + 1));
            seq[k] = leaf(TokKind::Raw, QStringLiteral("last_insert_rowid()"));
        } else if (w == QLatin1String("ISNULL")) {
            n.tok.text = QStringLiteral("ifnull");
        } else if (w == QLatin1String("SUBSTRING")) {
            n.tok.text = QStringLiteral("substr");
        } else if (w == QLatin1String("GETDATE")) {
            n.tok.text = QStringLiteral("getdate");
        } else if (w == QLatin1String("LEFT") || w == QLatin1String("RIGHT")) {
            // Join keywords in SQLite, so the functions carry a name of their own.
            n.tok.text = w == QLatin1String("LEFT") ? QStringLiteral("tsql_left") : QStringLiteral("tsql_right");
        } else if (w == QLatin1String("CONVERT")) {
            const std::vector<Seq> args = splitAtCommas(seq[k + 1].kids);
            if (args.size() < 2 || args.size() > 3 || args[0].empty() || args[1].empty())
                reject(QStringLiteral("CONVERT"));
            replaceWithCall(seq, k, 2, QStringLiteral("tsql_convert"),
                            convertCall(args[0], args[1], args.size() == 3 ? &args[2] : nullptr));
        } else if (w == QLatin1String("CAST")) {
            const Seq& inner = seq[k + 1].kids;
            const auto as = std::find_if(inner.rbegin(), inner.rend(), [](const Node& x) { return isWord(x, "AS"); });
            if (as == inner.rend()) reject(QStringLiteral("CAST"));
            const auto asAt = inner.size() - 1 - static_cast<size_t>(as - inner.rbegin());
            const Seq value(inner.begin(), inner.begin() + static_cast<std::ptrdiff_t>(asAt));
            const Seq type(inner.begin() + static_cast<std::ptrdiff_t>(asAt + 1), inner.end());
            if (value.empty() || type.empty()) reject(QStringLiteral("CAST"));
            replaceWithCall(seq, k, 2, QStringLiteral("tsql_convert"), convertCall(type, value, nullptr));
        } else if (w == QLatin1String("DATEADD") || w == QLatin1String("DATEDIFF")) {
            Seq& args = seq[k + 1].kids;
            if (!args.empty() && args[0].isLeaf() && args[0].tok.kind == TokKind::Word)
                args[0] = leaf(TokKind::String, args[0].tok.text.toLower());
        } else if (w == QLatin1String("DATEPART")) {
            translateDatePart(seq, k);
        }
    }
}

// ---- date literals: brought to the stored form only where they meet a date ----

// The stored form of a literal written as a date ('31/12/2024', '2024-12-31 10:05', ...), if it is one.
std::optional<QString> storedDateOf(const Node& node)
{
    if (!node.isLeaf() || node.tok.kind != TokKind::String) return std::nullopt;
    const auto date = parseDateText(node.tok.text);
    if (!date) return std::nullopt;
    return formatStoredDateTime(*date);
}

class DateLiterals {
public:
    explicit DateLiterals(const TranslatorContext& context) : context_(context) {}

    void operator()(Seq& seq) const
    {
        for (size_t k = 0; k < seq.size(); ++k) {
            if (meetsDate(seq, k)) normalise(seq[k]);
            // Col IN ('31/12/2024', ...)
            if (isWord(seq[k], "IN") && k > 0 && k + 1 < seq.size() && seq[k + 1].isGroup() &&
                dateEndingAt(seq, k - 1 - notBefore(seq, k)))
                for (Node& item : seq[k + 1].kids) normalise(item);
        }
        insertValues(seq);
    }

private:
    static void normalise(Node& node)
    {
        if (node.isLeaf() && node.tok.kind == TokKind::String) node.tok.dateNormalised = true;
        if (const auto stored = storedDateOf(node)) node.tok.text = *stored;
    }

    static size_t notBefore(const Seq& seq, size_t in) { return in >= 2 && isWord(seq[in - 1], "NOT") ? 1 : 0; }

    bool meetsDate(const Seq& seq, size_t k) const
    {
        if (!storedDateOf(seq[k])) return false;
        if (k >= 2 && isComparison(seq[k - 1]) && dateEndingAt(seq, k - 2)) return true;
        if (k + 2 < seq.size() && isComparison(seq[k + 1]) && dateStartingAt(seq, k + 2)) return true;
        // Col BETWEEN 'a' AND 'b'
        if (k >= 2 && isWord(seq[k - 1], "BETWEEN") && dateEndingAt(seq, k - 2)) return true;
        return k >= 4 && isWord(seq[k - 1], "AND") && isWord(seq[k - 3], "BETWEEN") && dateEndingAt(seq, k - 4);
    }

    bool isDateName(const Node& node) const
    {
        if (!node.isLeaf() || !context_.isDateColumn) return false;
        if (node.tok.kind != TokKind::Word && node.tok.kind != TokKind::Name && node.tok.kind != TokKind::Raw)
            return false;
        if (node.tok.kind == TokKind::Word && isKeyword(node)) return false;
        QString name = node.tok.text;
        if (node.tok.kind == TokKind::Raw) {
            name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
            if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() >= 2)
                name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        }
        return context_.isDateColumn(name);
    }

    // A call whose value is a date-time: GETDATE(), DATEADD(...), CONVERT(datetime, ...), or MAX/MIN/
    // ISNULL/COALESCE of a date column.
    bool isDateCall(const Node& callee, const Node& args) const
    {
        if (!callee.isLeaf() || !args.isGroup()) return false;
        const QString name = callee.tok.text.toLower();
        if (name == QLatin1String("getdate") || name == QLatin1String("dateadd")) return true;
        if (args.kids.empty()) return false;
        if (name == QLatin1String("tsql_convert")) {
            const QString type = args.kids[0].isLeaf() ? args.kids[0].tok.text.toLower() : QString();
            return type.startsWith(QLatin1String("date")) || type.startsWith(QLatin1String("smalldatetime"));
        }
        if (name == QLatin1String("max") || name == QLatin1String("min") || name == QLatin1String("ifnull") ||
            name == QLatin1String("coalesce"))
            return dateStartingAt(args.kids, 0);
        return false;
    }

    bool dateEndingAt(const Seq& seq, size_t end) const
    {
        if (end >= seq.size()) return false;
        if (seq[end].isGroup()) return end > 0 && isDateCall(seq[end - 1], seq[end]);
        return isDateName(seq[end]);
    }

    bool dateStartingAt(const Seq& seq, size_t start) const
    {
        if (start >= seq.size()) return false;
        if (start + 1 < seq.size() && seq[start + 1].isGroup() && isCallee(seq[start]))
            return isDateCall(seq[start], seq[start + 1]);
        return isDateName(seq[start]);
    }

    // INSERT INTO T (A, FECHA) VALUES ('x', '31/12/2024'), (...): by position against the column list.
    void insertValues(Seq& seq) const
    {
        if (seq.size() < 5 || !isWord(seq[0], "INSERT")) return;
        size_t k = isWord(seq[1], "INTO") ? 2 : 1;
        if (k + 1 >= seq.size() || !seq[k + 1].isGroup()) return;
        const std::vector<Seq> columns = splitAtCommas(seq[k + 1].kids);
        k += 2;
        if (k >= seq.size() || !isWord(seq[k], "VALUES")) return;
        for (++k; k < seq.size(); ++k) {
            if (!seq[k].isGroup()) continue;
            std::vector<Seq> values = splitAtCommas(seq[k].kids);
            for (size_t c = 0; c < values.size() && c < columns.size(); ++c)
                if (columns[c].size() == 1 && isDateName(columns[c][0]) && values[c].size() == 1)
                    normalise(values[c][0]);
            seq[k].kids = joinWithCommas(values);
        }
    }

    const TranslatorContext& context_;
};

// TOP n becomes LIMIT n at the end of its SELECT (or of the branch of a compound select).
bool isSetOperator(const Node& node)
{
    return isWord(node, "UNION") || isWord(node, "EXCEPT") || isWord(node, "INTERSECT");
}

struct TopClause {
    size_t begin = 0, end = 0;  // the TOP tokens to remove
    std::optional<Seq> limit;   // absent for TOP 100 PERCENT
};

TopClause readTop(const Seq& seq, size_t at)
{
    TopClause top{at, at + 1, std::nullopt};
    if (top.end >= seq.size()) reject(QStringLiteral("TOP"));
    const Node& count = seq[top.end];
    if (count.isGroup()) {
        top.limit = count.kids.size() == 1 ? count.kids : Seq{count};
        top.end += 1;
    } else if (count.isLeaf() && count.tok.kind == TokKind::Number) {
        top.limit = Seq{count};
        top.end += 1;
    } else if (isOp(count, "{") && top.end + 2 < seq.size() && isOp(seq[top.end + 2], "}")) {
        top.limit = Seq{seq[top.end + 1]};
        top.end += 3;
    } else {
        reject(QStringLiteral("TOP"));
    }
    if (top.end < seq.size() && isWord(seq[top.end], "PERCENT")) {
        if (!(top.limit->size() == 1 && render(top.limit->front()) == QLatin1String("100")))
            reject(QStringLiteral("TOP n PERCENT"));
        top.limit.reset();
        top.end += 1;
    }
    if (top.end < seq.size() && isWord(seq[top.end], "WITH")) reject(QStringLiteral("TOP WITH TIES"));
    return top;
}

void translateTop(Seq& seq)
{
    const bool compound = std::any_of(seq.begin(), seq.end(), isSetOperator);
    for (size_t k = 0; k < seq.size(); ++k) {
        const QString w = upper(seq[k]);
        if ((w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") || w == QLatin1String("INSERT")) &&
            k + 1 < seq.size() && isWord(seq[k + 1], "TOP"))
            reject(w + QStringLiteral(" TOP"));
        if (w != QLatin1String("SELECT")) continue;
        size_t at = k + 1;
        if (at < seq.size() && (isWord(seq[at], "DISTINCT") || isWord(seq[at], "ALL"))) ++at;
        if (at >= seq.size() || !isWord(seq[at], "TOP")) continue;
        const TopClause top = readTop(seq, at);
        seq.erase(seq.begin() + static_cast<std::ptrdiff_t>(top.begin),
                  seq.begin() + static_cast<std::ptrdiff_t>(top.end));
        if (!top.limit) continue;
        const auto branchEnd = static_cast<size_t>(
            std::find_if(seq.begin() + static_cast<std::ptrdiff_t>(k), seq.end(), isSetOperator) - seq.begin());
        Seq limit{word("LIMIT")};
        limit.insert(limit.end(), top.limit->begin(), top.limit->end());
        if (!compound) {
            seq.insert(seq.end(), limit.begin(), limit.end());
            continue;
        }
        // A compound select takes no LIMIT inside a branch; the branch becomes a sub-select of its own.
        Seq branch(seq.begin() + static_cast<std::ptrdiff_t>(k), seq.begin() + static_cast<std::ptrdiff_t>(branchEnd));
        if (branchEnd == seq.size() &&
            std::any_of(branch.begin(), branch.end(), [](const Node& x) { return isWord(x, "ORDER"); }))
            reject(QStringLiteral("TOP en el último SELECT de una UNION con ORDER BY"));
        branch.insert(branch.end(), limit.begin(), limit.end());
        Seq wrapped{word("SELECT"), leaf(TokKind::Op, QStringLiteral("*")), word("FROM"), group(std::move(branch))};
        seq.erase(seq.begin() + static_cast<std::ptrdiff_t>(k), seq.begin() + static_cast<std::ptrdiff_t>(branchEnd));
        seq.insert(seq.begin() + static_cast<std::ptrdiff_t>(k), wrapped.begin(), wrapped.end());
        k += wrapped.size() - 1;
    }
}

// ---- "+" -> tsql_add: T-SQL's "+" joins text and adds numbers, SQLite's only adds ----

// Whole-number literals add alike in both dialects; decimal ones are exact in T-SQL but binary
// floating point in SQLite (0.1 + 0.2 <> 0.3), so those go through tsql_add.
bool isWholeNumberLiteral(const Seq& operand)
{
    if (operand.size() != 1 || !operand[0].isLeaf() || operand[0].tok.kind != TokKind::Number) return false;
    return allDigits(operand[0].tok.text);
}

bool isTightOp(const Node& node) { return isOp(node, "*") || isOp(node, "/") || isOp(node, "%"); }
bool isSameLevelOp(const Node& node)
{
    return isOp(node, "-") || isOp(node, "&") || isOp(node, "|") || isOp(node, "^");
}

// Start of the value (a call counts as one) ending at `end`, signs in front of it included.
std::optional<size_t> valueStartingBefore(const Seq& seq, size_t end)
{
    if (!endsValue(seq[end])) return std::nullopt;
    size_t start = end;
    if (seq[end].isGroup() && end > 0 && isCallee(seq[end - 1])) start = end - 1;
    while (start > 0 && isUnarySign(seq, start - 1)) --start;
    return start;
}

size_t leftOperandStart(const Seq& seq, size_t plus)
{
    size_t start = *valueStartingBefore(seq, plus - 1);
    while (start >= 2 && (isTightOp(seq[start - 1]) || isSameLevelOp(seq[start - 1]))) {
        const std::optional<size_t> previous = valueStartingBefore(seq, start - 2);
        if (!previous) break;
        start = *previous;
    }
    return start;
}

// One past the value starting at `begin`, signs and a call's argument list included.
size_t valueEnd(const Seq& seq, size_t begin)
{
    size_t k = begin;
    while (k < seq.size() && (isOp(seq[k], "-") || isOp(seq[k], "+") || isOp(seq[k], "~"))) ++k;
    if (k >= seq.size() || !endsValue(seq[k]) || (isKeyword(seq[k]) && !seq[k].isGroup()))
        reject(QStringLiteral("operador + sin operando"));
    if (seq[k].isLeaf() && isCallee(seq[k]) && k + 1 < seq.size() && seq[k + 1].isGroup()) ++k;
    return k + 1;
}

size_t rightOperandEnd(const Seq& seq, size_t plus)
{
    size_t end = valueEnd(seq, plus + 1);
    while (end < seq.size() && isTightOp(seq[end])) end = valueEnd(seq, end + 1);
    return end;
}

void translatePlus(Seq& seq)
{
    for (size_t k = 1; k < seq.size(); ++k) {
        if (!isOp(seq[k], "+") || isUnarySign(seq, k)) continue;
        const size_t begin = leftOperandStart(seq, k);
        const size_t end = rightOperandEnd(seq, k);
        Seq left(seq.begin() + static_cast<std::ptrdiff_t>(begin), seq.begin() + static_cast<std::ptrdiff_t>(k));
        Seq right(seq.begin() + static_cast<std::ptrdiff_t>(k + 1), seq.begin() + static_cast<std::ptrdiff_t>(end));
        if (isWholeNumberLiteral(left) && isWholeNumberLiteral(right)) continue;
        replaceWithCall(seq, begin, end - begin, QStringLiteral("tsql_add"), joinWithCommas({left, right}));
        k = begin + 1;
    }
}

// ---- statement-level forms ----

size_t findWord(const Seq& seq, const char* text, size_t from = 0)
{
    for (size_t k = from; k < seq.size(); ++k)
        if (isWord(seq[k], text)) return k;
    return seq.size();
}

QString nameText(const Node& node)
{
    return node.isLeaf() && node.tok.kind != TokKind::String ? render(node) : QString();
}

bool sameName(const Node& a, const Node& b)
{
    const QString x = nameText(a);
    return !x.isEmpty() && x.compare(nameText(b), Qt::CaseInsensitive) == 0;
}

// DELETE T WHERE ... -> DELETE FROM T WHERE ...; DELETE T FROM T WHERE ... -> DELETE FROM T WHERE ...
void translateDelete(Seq& seq)
{
    if (seq.size() < 2 || isWord(seq[1], "FROM")) return;
    const size_t from = findWord(seq, "FROM", 2);
    if (from == seq.size()) {
        seq.insert(seq.begin() + 1, word("FROM"));
        return;
    }
    const bool plain =
        from == 2 && from + 1 < seq.size() && sameName(seq[1], seq[from + 1]) && findWord(seq, "JOIN") == seq.size();
    if (!plain) reject(QStringLiteral("DELETE ... FROM con JOIN"));
    seq.erase(seq.begin() + 1);
}

struct FromItem {
    Seq table;  // the table name and, when given, AS alias
    Node name;
    std::optional<Node> alias;
    Seq condition;  // ON condition of a join
};

std::vector<FromItem> readJoins(const Seq& clause)
{
    std::vector<FromItem> items;
    size_t k = 0;
    while (k < clause.size()) {
        if (!items.empty()) {
            if (isWord(clause[k], "INNER")) ++k;
            if (k >= clause.size()) reject(QStringLiteral("UPDATE ... FROM con JOIN incompleto"));
            if (!isWord(clause[k], "JOIN")) reject(QStringLiteral("UPDATE ... FROM con ") + render(clause[k]));
            ++k;
        }
        if (k >= clause.size() || nameText(clause[k]).isEmpty() || isKeyword(clause[k]))
            reject(QStringLiteral("UPDATE ... FROM"));
        FromItem item{{clause[k]}, clause[k], std::nullopt, {}};
        ++k;
        if (k < clause.size() && isWord(clause[k], "AS")) ++k;
        if (k < clause.size() && !isKeyword(clause[k]) && !nameText(clause[k]).isEmpty()) {
            item.alias = clause[k];
            item.table.push_back(word("AS"));
            item.table.push_back(clause[k]);
            ++k;
        }
        if (!items.empty()) {
            if (k >= clause.size() || !isWord(clause[k], "ON")) reject(QStringLiteral("UPDATE ... FROM sin ON"));
            ++k;
            while (k < clause.size() && !isWord(clause[k], "INNER") && !isWord(clause[k], "JOIN") &&
                   !isWord(clause[k], "LEFT") && !isWord(clause[k], "RIGHT") && !isWord(clause[k], "FULL") &&
                   !isWord(clause[k], "CROSS"))
                item.condition.push_back(clause[k++]);
        } else if (k < clause.size() && clause[k].isLeaf() && clause[k].tok.kind == TokKind::Comma) {
            reject(QStringLiteral("UPDATE ... FROM con varias tablas"));
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Qualified SET targets (T.col = ...) are T-SQL only; SQLite names the bare column.
void unqualifySetTargets(Seq& seq, size_t set, size_t end)
{
    for (size_t k = set + 1; k + 1 < end; ++k) {
        const bool target =
            isOp(seq[k + 1], "=") && (k == set + 1 || (seq[k - 1].isLeaf() && seq[k - 1].tok.kind == TokKind::Comma));
        if (!target || !seq[k].isLeaf() || seq[k].tok.kind != TokKind::Raw) continue;
        const QString text = seq[k].tok.text;
        seq[k].tok.text = text.mid(text.lastIndexOf(QLatin1Char('.')) + 1);
    }
}

// UPDATE T SET ... FROM T INNER JOIN U ON c WHERE w -> UPDATE T SET ... FROM U WHERE (c) AND (w)
void translateUpdate(Seq& seq)
{
    const size_t set = findWord(seq, "SET");
    if (set == seq.size() || set < 2) return;
    const size_t from = findWord(seq, "FROM", set);
    const size_t where = findWord(seq, "WHERE", set);
    unqualifySetTargets(seq, set, std::min(from, where));
    if (from == seq.size()) return;
    if (set != 2) reject(QStringLiteral("UPDATE con alias"));
    const Node target = seq[1];
    const Seq clause(seq.begin() + static_cast<std::ptrdiff_t>(from + 1),
                     seq.begin() + static_cast<std::ptrdiff_t>(std::max(where, from + 1)));
    if (clause.empty()) reject(QStringLiteral("UPDATE ... FROM sin tabla"));
    std::vector<FromItem> items = readJoins(clause);
    const FromItem& first = items.front();
    const bool targetFirst = sameName(target, first.name) || (first.alias && sameName(target, *first.alias));
    if (!targetFirst) {
        for (const FromItem& item : items)
            if (sameName(target, item.name) || (item.alias && sameName(target, *item.alias)))
                reject(QStringLiteral("UPDATE ... FROM"));
        return;  // the FROM already names only other tables, as SQLite expects
    }
    Seq head{seq[0]};
    head.insert(head.end(), first.table.begin(), first.table.end());
    head.insert(head.end(), seq.begin() + static_cast<std::ptrdiff_t>(set),
                seq.begin() + static_cast<std::ptrdiff_t>(from));
    std::vector<Seq> tables;
    Seq conditions;
    const auto addCondition = [&conditions](Seq condition) {
        if (!conditions.empty()) conditions.push_back(word("AND"));
        conditions.push_back(group(std::move(condition)));
    };
    for (size_t k = 1; k < items.size(); ++k) {
        tables.push_back(items[k].table);
        addCondition(items[k].condition);
    }
    if (where < seq.size()) addCondition(Seq(seq.begin() + static_cast<std::ptrdiff_t>(where + 1), seq.end()));
    if (!tables.empty()) {
        head.push_back(word("FROM"));
        const Seq list = joinWithCommas(tables);
        head.insert(head.end(), list.begin(), list.end());
    }
    if (!conditions.empty()) {
        head.push_back(word("WHERE"));
        if (conditions.size() == 1) conditions = conditions.front().kids;
        head.insert(head.end(), conditions.begin(), conditions.end());
    }
    seq = std::move(head);
}

void rejectSelectInto(const Seq& seq)
{
    if (isWord(seq.front(), "SELECT") && findWord(seq, "INTO") != seq.size()) reject(QStringLiteral("SELECT ... INTO"));
}

// ---------------------------------------------------------------------------------------------
// Batch: statements, transactions and IF EXISTS
// ---------------------------------------------------------------------------------------------

class Parser {
public:
    Parser(const QString& source, std::vector<Token> tokens, const TranslatorContext& context,
           std::vector<QString>& attached)
            : source_(source), t_(std::move(tokens)), names_(context, attached), dates_(context)
    {}

    std::vector<Step> parseBatch() { return parseList(false); }

    // The source text from token `from` up to (not including) token `to`, without a closing ";".
    QString sourceOf(size_t from, size_t to) const
    {
        while (to > from + 1 && t_[to - 1].kind == TokKind::Semicolon) --to;
        return source_.mid(t_[from].begin, t_[to - 1].end - t_[from].begin);
    }

private:
    bool atEnd() const { return pos_ >= t_.size(); }
    QString upperAt(size_t k) const { return k < t_.size() ? upper(t_[k]) : QString(); }

    bool isGoLine(size_t k) const
    {
        return isWord(t_[k], "GO") && t_[k].lineBreakBefore &&
               (k + 1 >= t_.size() || t_[k + 1].lineBreakBefore || t_[k + 1].kind == TokKind::Semicolon);
    }

    std::vector<Step> parseList(bool untilEnd)
    {
        std::vector<Step> steps;
        for (;;) {
            while (!atEnd() && (t_[pos_].kind == TokKind::Semicolon || isGoLine(pos_))) ++pos_;
            if (atEnd()) {
                if (untilEnd) reject(QStringLiteral("BEGIN sin END"));
                return steps;
            }
            if (untilEnd && isWord(t_[pos_], "END")) {
                ++pos_;
                return steps;
            }
            const size_t first = pos_;
            std::vector<Step> more = parseStatement();
            if (more.size() == 1 && pos_ > first) more.front().source = sourceOf(first, pos_);
            steps.insert(steps.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
    }

    static Step kindStep(Step::Kind kind)
    {
        Step step;
        step.kind = kind;
        return step;
    }

    // Optional TRAN/TRANSACTION/WORK keyword and transaction name on the same line.
    void skipTransactionWords()
    {
        if (upperAt(pos_) == QLatin1String("TRAN") || upperAt(pos_) == QLatin1String("TRANSACTION") ||
            upperAt(pos_) == QLatin1String("WORK"))
            ++pos_;
        if (!atEnd() && !t_[pos_].lineBreakBefore &&
            (t_[pos_].kind == TokKind::Word || t_[pos_].kind == TokKind::Name) &&
            !startsStatement(pos_, QString(), false, false, true) && !isWord(t_[pos_], "END") &&
            !isWord(t_[pos_], "ELSE"))
            ++pos_;
    }

    std::vector<Step> parseStatement()
    {
        const QString first = upperAt(pos_);
        if (first == QLatin1String("IF")) return {parseIf()};
        if (first == QLatin1String("BEGIN")) {
            const QString next = upperAt(pos_ + 1);
            ++pos_;
            if (next == QLatin1String("TRAN") || next == QLatin1String("TRANSACTION")) {
                skipTransactionWords();
                return {kindStep(Step::Kind::BeginTransaction)};
            }
            if (next == QLatin1String("TRY") || next == QLatin1String("DISTRIBUTED") || next == QLatin1String("CATCH"))
                reject(QStringLiteral("BEGIN ") + next);
            return parseList(true);
        }
        if (first == QLatin1String("COMMIT") || first == QLatin1String("ROLLBACK")) {
            ++pos_;
            skipTransactionWords();
            return {kindStep(first == QLatin1String("COMMIT") ? Step::Kind::CommitTransaction
                                                              : Step::Kind::RollbackTransaction)};
        }
        if (first == QLatin1String("ELSE") || first == QLatin1String("END"))
            reject(first + QStringLiteral(" sin IF/BEGIN"));
        const size_t start = pos_;
        const size_t end = findStatementEnd(start);
        pos_ = end;
        if (pos_ < t_.size() && t_[pos_].kind == TokKind::Semicolon) ++pos_;
        return {simpleStatement(std::vector<Token>(t_.begin() + static_cast<std::ptrdiff_t>(start),
                                                   t_.begin() + static_cast<std::ptrdiff_t>(end)))};
    }

    Step parseIf()
    {
        Step step = kindStep(Step::Kind::Conditional);
        ++pos_;
        if (upperAt(pos_) == QLatin1String("NOT")) {
            step.negate = true;
            ++pos_;
        }
        if (upperAt(pos_) != QLatin1String("EXISTS") || pos_ + 1 >= t_.size() || t_[pos_ + 1].kind != TokKind::LParen)
            reject(QStringLiteral("IF sin EXISTS"));
        const size_t open = pos_ + 1;
        const size_t close = matchingParen(open);
        step.sql = translateStatement(std::vector<Token>(t_.begin() + static_cast<std::ptrdiff_t>(open + 1),
                                                         t_.begin() + static_cast<std::ptrdiff_t>(close)));
        pos_ = close + 1;
        const QString next = upperAt(pos_);
        if (atEnd() || t_[pos_].kind == TokKind::Semicolon || next == QLatin1String("ELSE"))
            reject(QStringLiteral("IF sin instrucción"));
        if (next == QLatin1String("AND") || next == QLatin1String("OR")) reject(QStringLiteral("IF compuesto"));
        step.thenSteps = parseStatement();
        size_t after = pos_;
        while (after < t_.size() && t_[after].kind == TokKind::Semicolon) ++after;
        if (after < t_.size() && isWord(t_[after], "ELSE")) {
            pos_ = after + 1;
            if (atEnd()) reject(QStringLiteral("ELSE sin instrucción"));
            step.elseSteps = parseStatement();
        }
        return step;
    }

    size_t matchingParen(size_t open) const
    {
        int depth = 0;
        for (size_t k = open; k < t_.size(); ++k) {
            if (t_[k].kind == TokKind::LParen) ++depth;
            if (t_[k].kind == TokKind::RParen && --depth == 0) return k;
        }
        reject(QStringLiteral("paréntesis ( sin cerrar"));
    }

    // Whether the keyword at k begins a new statement rather than continuing the one begun with `first`.
    bool startsStatement(size_t k, const QString& first, bool seenSelectOrValues, bool seenSet,
                         bool sameLineOnly = false) const
    {
        static const QSet<QString> always{"INSERT",  "UPDATE", "DELETE",  "IF",    "BEGIN", "COMMIT", "ROLLBACK",
                                          "DECLARE", "EXEC",   "EXECUTE", "MERGE", "WHILE", "PRINT",  "RAISERROR"};
        static const QSet<QString> afterLineBreak{"SET", "CREATE", "DROP", "ALTER", "TRUNCATE"};
        static const QSet<QString> continuing{"FOR",       "OF",    "AS",     "UNION", "ALL",  "EXCEPT",
                                              "INTERSECT", "TABLE", "VIEW",   "INDEX", "INTO", "THEN",
                                              "ELSE",      "NOT",   "DELETE", "UPDATE"};
        const QString w = upper(t_[k]);
        if (k > 0 && (t_[k - 1].kind == TokKind::Comma || continuing.contains(upper(t_[k - 1])))) return false;
        // ON DELETE / ON UPDATE are referential actions, while SET NOCOUNT ON ends its statement
        if (k > 0 && isWord(t_[k - 1], "ON") && (w == QLatin1String("DELETE") || w == QLatin1String("UPDATE")))
            return false;
        if (w == QLatin1String("SELECT"))
            return !((first == QLatin1String("INSERT") || first == QLatin1String("WITH")) && !seenSelectOrValues);
        if (always.contains(w)) return true;
        if (!afterLineBreak.contains(w) || sameLineOnly) return false;
        if (w == QLatin1String("SET") && first == QLatin1String("UPDATE") && !seenSet) return false;
        const QString next = upperAt(k + 1);
        if (next == QLatin1String("COLUMN") || next == QLatin1String("CONSTRAINT")) return false;
        return t_[k].lineBreakBefore;
    }

    size_t findStatementEnd(size_t start) const
    {
        const QString first = upper(t_[start]);
        int depth = 0;
        int caseDepth = 0;
        bool seenSelectOrValues = false;
        bool seenSet = first == QLatin1String("SET");
        for (size_t k = start + 1; k < t_.size(); ++k) {
            const Token& token = t_[k];
            if (token.kind == TokKind::LParen) ++depth;
            if (token.kind == TokKind::RParen) --depth;
            if (depth > 0 || token.kind == TokKind::RParen) continue;
            if (token.kind == TokKind::Semicolon) return k;
            if (token.kind != TokKind::Word) continue;
            const QString w = upper(token);
            if (w == QLatin1String("CASE")) ++caseDepth;
            if (w == QLatin1String("END") && caseDepth > 0) {
                --caseDepth;
                continue;
            }
            if (caseDepth > 0) continue;
            if (w == QLatin1String("END") || w == QLatin1String("ELSE") || isGoLine(k)) return k;
            if (startsStatement(k, first, seenSelectOrValues, seenSet)) return k;
            if (w == QLatin1String("SELECT") || w == QLatin1String("VALUES")) seenSelectOrValues = true;
            if (w == QLatin1String("SET")) seenSet = true;
        }
        return t_.size();
    }

    Step simpleStatement(const std::vector<Token>& tokens)
    {
        const QString first = upper(tokens.front());
        if (first == QLatin1String("SET")) return sessionSetting(tokens);
        Step step;
        step.sql = translateStatement(tokens);
        return step;
    }

    static Step sessionSetting(const std::vector<Token>& tokens)
    {
        static const QSet<QString> harmless{"NOCOUNT",
                                            "DATEFORMAT",
                                            "ANSI_WARNINGS",
                                            "ANSI_NULLS",
                                            "ANSI_PADDING",
                                            "ANSI_NULL_DFLT_ON",
                                            "QUOTED_IDENTIFIER",
                                            "ARITHABORT",
                                            "CONCAT_NULL_YIELDS_NULL",
                                            "NUMERIC_ROUNDABORT",
                                            "LANGUAGE",
                                            "DATEFIRST",
                                            "LOCK_TIMEOUT",
                                            "DEADLOCK_PRIORITY",
                                            "TRANSACTION"};
        const QString option = tokens.size() > 1 ? upper(tokens[1]) : QString();
        if (!harmless.contains(option))
            reject(QStringLiteral("SET ") + (tokens.size() > 1 ? tokens[1].text : QString()));
        return kindStep(Step::Kind::NoOp);
    }

    QString translateStatement(const std::vector<Token>& tokens)
    {
        if (tokens.empty()) reject(QStringLiteral("instrucción vacía"));
        size_t i = 0;
        Seq seq = buildTree(tokens, i, Node::Kind::Leaf);
        const QString first = upper(seq.front());
        if (first == QLatin1String("CREATE") || first == QLatin1String("ALTER")) {
            const QString what = seq.size() > 1 ? upper(seq[1]) : QString();
            if (what == QLatin1String("PROCEDURE") || what == QLatin1String("PROC") ||
                what == QLatin1String("TRIGGER") || what == QLatin1String("FUNCTION"))
                reject(first + QLatin1Char(' ') + what);
        }
        rejectUnsupportedWords(seq);
        rejectSelectInto(seq);
        forEachLevel(seq, dropTableHints);
        forEachLevel(seq, names_);
        if (first == QLatin1String("TRUNCATE")) {
            if (seq.size() != 3 || !isWord(seq[1], "TABLE")) reject(QStringLiteral("TRUNCATE"));
            seq = Seq{word("DELETE"), word("FROM"), seq[2]};
        }
        forEachLevel(seq, translateFunctions);
        forEachLevel(seq, dates_);
        forEachLevel(seq, translateTop);
        forEachLevel(seq, translatePlus);
        if (first == QLatin1String("DELETE")) translateDelete(seq);
        if (first == QLatin1String("UPDATE")) translateUpdate(seq);
        return render(seq);
    }

    const QString& source_;
    std::vector<Token> t_;
    size_t pos_ = 0;
    NameResolver names_;
    DateLiterals dates_;
};

}  // namespace

namespace {

Translation translateText(const QString& tsql, const TranslatorContext& context, bool markLiterals)
{
    Translation result;
    Parser parser(tsql, Lexer(tsql, context.parameters, markLiterals).run(), context, result.attachedDatabases);
    result.steps = parser.parseBatch();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Templates: texts that differ only in their literals translated once
// ---------------------------------------------------------------------------------------------

// Whether a text could be read as a date at all: the forms parseDateText reads start with eight digits
// (alone or before a blank) or hold a separator before their first blank. Most texts are no date and
// are passed over without being parsed.
bool couldBeDate(QStringView text)
{
    const QStringView t = text.trimmed();
    // Every form starts with a digit (or the sign of a day): a code or a name never reads as a date.
    if (!t.isEmpty() && t.front().isLetter()) return false;
    if (t.size() >= 8 && std::all_of(t.begin(), t.begin() + 8, [](QChar c) { return c.isDigit(); }) &&
        (t.size() == 8 || t[8] == QLatin1Char(' ')))
        return true;
    for (const QChar c : t) {
        if (c == QLatin1Char(' ')) return false;
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) return true;
    }
    return false;
}

// A text's date in the stored form, or nothing when it reads as no date. The last few texts that could
// be dates are remembered (as copies: a literal's text may be a view into its statement): a key's scan
// and the values bound for it ask about the same texts, and a run's rows repeat their dates.
const std::optional<QString>& dateInStoredForm(const QString& text)
{
    static const std::optional<QString> noDate;
    if (!couldBeDate(text)) return noDate;
    struct Remembered {
        bool known = false;
        QString text;
        std::optional<QString> stored;
    };
    thread_local std::array<Remembered, 4> remembered;
    thread_local std::size_t next = 0;
    for (const Remembered& r : remembered)
        if (r.known && r.text.size() == text.size() && r.text == text) return r.stored;
    Remembered& r = remembered[next];
    next = (next + 1) % remembered.size();
    r.known = true;
    r.text = QString(text.constData(), text.size());
    r.stored.reset();
    if (const auto parsed = parseDateText(text)) r.stored = formatStoredDateTime(*parsed);
    return r.stored;
}

// What an ASCII character may be for the literal scan: part of a word (a name's or a number's
// characters, which also starts a step: a word, a number, N'...'), part of a word only, a character
// that starts a step of its own, or one that starts nothing (blanks, commas, brackets, operators).
enum class Ascii : unsigned char { Other, Starts, Word, WordOnly };
constexpr std::array<Ascii, 0x80> kAsciiClass = [] {
    std::array<Ascii, 0x80> t{};
    for (char16_t c = 0; c < 0x80; ++c) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
            c == u'@' || c == u'#')
            t[c] = Ascii::Word;
        else if (c == u'$')
            t[c] = Ascii::WordOnly;
        else if (c == u'-' || c == u'/' || c == u'\'' || c == u'[' || c == u'"' || c == u'.')
            t[c] = Ascii::Starts;
    }
    return t;
}();

// The buffer a text's key is written into, kept for the thread: it grows to the longest text once.
std::u16string& keyBuffer()
{
    thread_local std::u16string buffer;
    return buffer;
}

// Reads a text as the lexer does, to take out the same literals in the same order. A literal's text is
// a view into the scanned text (which the result holds) unless undoing doubled quotes changed it, and
// the key is written into a buffer kept for the thread: a statement costs few allocations.
class LiteralScanner {
public:
    explicit LiteralScanner(const QString& text) : s_(text), n_(text.size())
    {
        // The views point into the result's own copy of the text, which a text that is itself a view
        // (of a buffer the caller may free) does not give: such a text is copied once.
        out_.source = text;
        if (!out_.source.data_ptr().isMutable()) out_.source = QString(text.constData(), n_);
        d_ = reinterpret_cast<const char16_t*>(out_.source.constData());
    }

    std::optional<TextLiterals> run()
    {
        key_.clear();
        key_.reserve(static_cast<std::size_t>(n_ + n_ / 4 + 16));
        out_.literals.reserve(static_cast<std::size_t>(n_ / 16) + 1);  // a literal per few words
        // A NUL the translator refuses, and the marks' own characters, even inside a literal.
        static_assert(kMarkOpen == 1 && kMarkClose == 2);
        if (holdsCharacterBelow3()) return std::nullopt;
        while (i_ < n_) {
            if (!passPlainRun()) return std::nullopt;
            if (i_ >= n_) break;
            const char16_t c = d_[i_];
            if (c < 0x80) {
                // Blanks, commas, brackets and operators start nothing: passed over without a step each.
                if (kAsciiClass[c] == Ascii::Other) {
                    ++i_;
                    continue;
                }
                // Nor does a name or keyword, read here whole unless it is the N of N'...'.
                if (kAsciiClass[c] == Ascii::Word && !(c >= u'0' && c <= u'9') &&
                    !((c == u'N' || c == u'n') && i_ + 1 < n_ && d_[i_ + 1] == u'\'')) {
                    ++i_;
                    while (i_ < n_ && inWord(d_[i_])) ++i_;
                    continue;
                }
            }
            if (!step()) return std::nullopt;
        }
        if (out_.literals.empty()) return std::nullopt;
        copyUpTo(n_);
        out_.key = QString(reinterpret_cast<const QChar*>(key_.data()), static_cast<qsizetype>(key_.size()));
        return std::move(out_);
    }

    // The text read against a key that run() gave for another text: the pieces between its marks are
    // compared as they stand and only the literals are read, each as run() reads one. Whatever this
    // accepts, run() reads alike: a piece equal to the other text's is read the same way up to where
    // a literal starts, unless what ends the piece reads on into the literal (a word into a number or
    // an N'...', a point into digits), which is refused, as is a literal of another class than its mark.
    std::optional<TextLiterals> matching(const KeyPattern& pattern)
    {
        const char16_t* const key = reinterpret_cast<const char16_t*>(pattern.key.constData());
        const auto keySize = pattern.key.size();
        out_.literals.reserve(pattern.marks.size());
        qsizetype inKey = 0;
        for (const qsizetype mark : pattern.marks) {
            if (!sameAs(key + inKey, mark - inKey)) return std::nullopt;
            if (i_ > 0 && (inWord(d_[i_ - 1]) || d_[i_ - 1] == u'.')) return std::nullopt;
            if (!literalHere()) return std::nullopt;
            std::array<char16_t, 2> letters{};
            const std::size_t count = markOf(out_.literals.back(), letters);
            if (keySize - mark - 1 < static_cast<qsizetype>(count) ||
                std::memcmp(key + mark + 1, letters.data(), count * sizeof(char16_t)) != 0)
                return std::nullopt;
            inKey = mark + 1 + static_cast<qsizetype>(count);
        }
        if (!sameAs(key + inKey, keySize - inKey) || i_ != n_ || out_.literals.empty()) return std::nullopt;
        out_.key = pattern.key;
        return std::move(out_);
    }

private:
    // Whether the text goes on here with these characters, which it then passes.
    bool sameAs(const char16_t* piece, qsizetype length)
    {
        if (n_ - i_ < length || std::memcmp(d_ + i_, piece, static_cast<std::size_t>(length) * sizeof(char16_t)) != 0)
            return false;
        i_ += length;
        return true;
    }

    // The literal that starts here read into the result as run() reads one; false where none starts
    // here or it holds a character no text may hold.
    bool literalHere()
    {
        const QChar c = at(i_);
        const QChar next = at(i_ + 1);
        if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            const qsizetype start = i_;
            i_ = numberEnd(s_, i_);
            out_.literals.push_back(TextLiterals::Literal{view(start, i_ - start), false});
            return true;
        }
        if (c == QLatin1Char('\'') || ((c == QLatin1Char('N') || c == QLatin1Char('n')) && next == QLatin1Char('\''))) {
            i_ += c == QLatin1Char('\'') ? 1 : 2;
            QString content;
            if (!readString(content) || holdsCharacterBelow3(content)) return false;
            out_.literals.push_back(TextLiterals::Literal{std::move(content), true});
            return true;
        }
        return false;
    }

    // The letters of a literal's mark, which name what the translation may read of it: whether a string
    // is written as a date or in the stored date-time form, whether a number is whole.
    static std::size_t markOf(const TextLiterals::Literal& literal, std::array<char16_t, 2>& letters)
    {
        if (!literal.string) {
            letters[0] = allDigits(literal.text) ? u'W' : u'R';
            return 1;
        }
        letters[0] = mayBeDate(literal.text) && dateInStoredForm(literal.text) ? u'D' : u'S';
        if (!isStoredDateTimeText(literal.text)) return 1;
        letters[1] = u'T';
        return 2;
    }

    static bool holdsCharacterBelow3(QStringView text)
    {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 2; });
    }

    // Whether the text holds a character 0, 1 or 2, in one reading.
    bool holdsCharacterBelow3() const
    {
        qsizetype k = 0;
#if defined(__SSE2__)
        const __m128i two = _mm_set1_epi16(2);
        for (; k + 8 <= n_; k += 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d_ + k));
            // Unsigned: a character is at most 2 when subtracting 2 with saturation leaves 0.
            const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(chars, two), _mm_setzero_si128());
            if (_mm_movemask_epi8(low) != 0) return true;
        }
#endif
        for (; k < n_; ++k)
            if (d_[k] <= 2) return true;
        return false;
    }

    // Letters, '_' and the characters that start nothing: a run of them holds no literal and is passed
    // over without a step per character (most of a statement's text).
    static bool plain(char16_t u)
    {
        return u < 0x80 && (kAsciiClass[u] == Ascii::Other ||
                            (kAsciiClass[u] == Ascii::Word && !(u >= u'0' && u <= u'9') && u != u'@' && u != u'#'));
    }

    // The first position at or after `from` that holds no plain character, or the text's end.
    qsizetype plainRunEnd(qsizetype from) const
    {
        qsizetype k = from;
#if defined(__SSE2__)
        // Eight characters at a time: beyond ASCII, or one of the few that may start or go on a literal, a
        // name or a comment: '"', '#', '$' (in a row), the quote, '-', '.', '/' and the digits (in a
        // row), '@' and '['.
        const auto equal = [](__m128i chars, char16_t c) {
            return _mm_cmpeq_epi16(chars, _mm_set1_epi16(static_cast<short>(c)));
        };
        const auto within = [](__m128i chars, char16_t low, char16_t high) {
            const __m128i above = _mm_subs_epu16(_mm_sub_epi16(chars, _mm_set1_epi16(static_cast<short>(low))),
                                                 _mm_set1_epi16(static_cast<short>(high - low)));
            return _mm_cmpeq_epi16(above, _mm_setzero_si128());
        };
        for (; k + 8 <= n_; k += 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d_ + k));
            const __m128i beyond = _mm_subs_epu16(chars, _mm_set1_epi16(0x7F));  // not zero beyond ASCII
            const __m128i ascii = _mm_cmpeq_epi16(beyond, _mm_setzero_si128());
            __m128i other = _mm_or_si128(within(chars, u'"', u'$'), within(chars, u'-', u'9'));
            other = _mm_or_si128(other, _mm_or_si128(equal(chars, u'\''), equal(chars, u'@')));
            other = _mm_or_si128(other, equal(chars, u'['));
            const int notPlain = _mm_movemask_epi8(_mm_or_si128(other, _mm_xor_si128(ascii, _mm_set1_epi16(-1))));
            if (notPlain != 0) return k + __builtin_ctz(static_cast<unsigned>(notPlain)) / 2;
        }
#endif
        while (k < n_ && plain(d_[k])) ++k;
        return k;
    }

    // Passes over the plain run that starts here, between two steps, as the steps would read it: its
    // last word may go on past it (digits, '$', letters beyond ASCII), and an N that stands alone
    // before a quote opens an N'...' string. False where such a string does not read.
    bool passPlainRun()
    {
        const qsizetype start = i_;
        const qsizetype end = plainRunEnd(start);
        if (end == start) return true;
        i_ = end;
        const char16_t last = d_[end - 1];
        if (last < 0x80 && kAsciiClass[last] == Ascii::Other) return true;  // between two steps
        qsizetype word = end - 1;                                           // where the run's last word starts
        while (word > start && kAsciiClass[d_[word - 1]] == Ascii::Word) --word;
        if (word == end - 1 && (last == u'N' || last == u'n') && end < n_ && d_[end] == u'\'') {
            i_ = word;
            return step();
        }
        while (i_ < n_ && inWord(d_[i_])) ++i_;
        return true;
    }

    // A character that goes on a word, read as the lexer reads one.
    static bool inWord(char16_t u)
    {
        if (u < 0x80) return kAsciiClass[u] == Ascii::Word || kAsciiClass[u] == Ascii::WordOnly;
        return QChar(u).isLetterOrNumber();
    }

    QChar at(qsizetype k) const { return k < n_ ? QChar(d_[k]) : QChar(); }

    // The characters [from, from + length) of the scanned text, not copied.
    QString view(qsizetype from, qsizetype length) const
    {
        if (length == 0) return {};
        return QString::fromRawData(reinterpret_cast<const QChar*>(d_ + from), length);
    }

    // The text between literals goes into the key in one piece each.
    void copyUpTo(qsizetype to)
    {
        key_.append(d_ + copied_, static_cast<std::size_t>(to - copied_));
        copied_ = to;
    }

    bool step()
    {
        const QChar c = at(i_);
        const QChar next = at(i_ + 1);
        const qsizetype start = i_;
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i_ < n_ && d_[i_] != u'\n' && d_[i_] != u'\r') ++i_;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = s_.indexOf(QLatin1String("*/"), i_ + 2);
            if (end < 0) return false;
            i_ = end + 2;
        } else if (c == QLatin1Char('\'') ||
                   ((c == QLatin1Char('N') || c == QLatin1Char('n')) && next == QLatin1Char('\''))) {
            i_ += c == QLatin1Char('\'') ? 1 : 2;
            QString content;
            if (!readString(content)) return false;
            return take(std::move(content), true, start);
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
            ++i_;
            if (!skipQuoted(c == QLatin1Char('[') ? u']' : u'"')) return false;
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            return number();
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')) {
            while (i_ < n_ && inWord(d_[i_])) ++i_;
        } else {
            ++i_;
        }
        return true;
    }

    // A quoted name: passed over to its closing character (doubled, it stands for itself).
    bool skipQuoted(char16_t close)
    {
        for (;;) {
            const qsizetype found = s_.indexOf(QChar(close), i_);
            if (found < 0) return false;
            i_ = found + 1;
            if (at(i_) != QChar(close)) return true;
            ++i_;
        }
    }

    // A string's content after its opening quote: a view when no doubled quote stands in it.
    bool readString(QString& content)
    {
        const qsizetype from = i_;
        // Values are short: read to the closing quote here rather than through a library search.
        qsizetype first = i_;
        while (first < n_ && d_[first] != u'\'') ++first;
        if (first == n_) return false;
        if (at(first + 1) != QLatin1Char('\'')) {
            content = view(from, first - from);
            i_ = first + 1;
            return true;
        }
        for (;;) {
            const qsizetype found = s_.indexOf(QLatin1Char('\''), i_);
            if (found < 0) return false;
            content.append(QStringView(s_).mid(i_, found - i_));
            i_ = found + 1;
            if (at(i_) != QLatin1Char('\'')) return true;
            content.append(QLatin1Char('\''));
            ++i_;
        }
    }

    bool number()
    {
        const qsizetype start = i_;
        i_ = numberEnd(s_, i_);
        return take(view(start, i_ - start), false, start);
    }

    // The literal's mark names what the translation may read of it: whether a string is written as a
    // date or in the stored date-time form, whether a number is whole.
    bool take(QString text, bool string, qsizetype start)
    {
        copyUpTo(start);
        copied_ = i_;
        key_.push_back(kMarkOpen);
        out_.literals.push_back(TextLiterals::Literal{std::move(text), string});
        std::array<char16_t, 2> letters{};
        key_.append(letters.data(), markOf(out_.literals.back(), letters));
        return true;
    }

    // A date is written with digits and at least five characters ("1/2/3"): others need no reading.
    static bool mayBeDate(const QString& text)
    {
        return text.size() >= 5 && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    }

    const QString& s_;
    const qsizetype n_;
    const char16_t* d_ = nullptr;
    qsizetype i_ = 0;
    qsizetype copied_ = 0;  // the key holds the text up to here
    TextLiterals out_;
    // The thread's key buffer, found once per text.
    std::u16string& key_ = keyBuffer();
};

// A statement with marks in it as pieces and places; nullopt where a mark stands inside a quoted
// string or name (a literal read into a type's text, say), which no value can be bound to.
std::optional<TemplateText> templateTextOf(const QString& sql)
{
    TemplateText text;
    QString piece;
    QChar quote;
    for (qsizetype k = 0; k < sql.size(); ++k) {
        const QChar c = sql[k];
        if (!quote.isNull()) {
            if (c.unicode() == kMarkOpen) return std::nullopt;
            if (c == quote) quote = QChar();  // a doubled quote closes and opens again
            piece += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        if (c.unicode() != kMarkOpen) {
            piece += c;
            continue;
        }
        const qsizetype close = sql.indexOf(QChar{kMarkClose}, k);
        if (close < 0) return std::nullopt;
        QStringView mark = QStringView(sql).mid(k + 1, close - k - 1);
        TemplateText::Place place;
        if (mark.endsWith(QChar{kDateMark})) {
            place.date = true;
            mark.chop(1);
        }
        bool ok = false;
        place.literal = mark.toULongLong(&ok);
        if (!ok) return std::nullopt;
        text.pieces.push_back(std::exchange(piece, QString()));
        text.places.push_back(place);
        k = close;
    }
    if (!quote.isNull()) return std::nullopt;
    text.pieces.push_back(std::move(piece));
    return text;
}

bool templateSteps(const std::vector<Step>& steps, std::vector<TemplateStep>& out)
{
    for (const Step& step : steps) {
        TemplateStep shaped;
        shaped.kind = step.kind;
        shaped.negate = step.negate;
        std::optional<TemplateText> sql = templateTextOf(step.sql);
        if (!sql) return false;
        shaped.sql = std::move(*sql);
        if (!templateSteps(step.thenSteps, shaped.thenSteps) || !templateSteps(step.elseSteps, shaped.elseSteps))
            return false;
        out.push_back(std::move(shaped));
    }
    return true;
}

void appendLiteral(QString& out, const TextLiterals::Literal& literal, bool date)
{
    if (!literal.string) {
        out += QStringView(literal.text);  // a view into the scanned text is copied, never shared
        return;
    }
    appendQuotedString(out, placeValue(literal, date));
}

QString filled(const TemplateText& text, const TextLiterals& literals)
{
    qsizetype size = 0;
    for (const QString& piece : text.pieces) size += piece.size();
    for (const TemplateText::Place& place : text.places) size += literals.literals[place.literal].text.size() + 2;
    QString out;
    out.reserve(size + size / 8);
    out += text.pieces.front();
    for (std::size_t k = 0; k < text.places.size(); ++k) {
        const TemplateText::Place& place = text.places[k];
        appendLiteral(out, literals.literals[place.literal], place.date);
        out += text.pieces[k + 1];
    }
    return out;
}

std::vector<Step> filledSteps(const std::vector<TemplateStep>& shaped, const TextLiterals& literals)
{
    std::vector<Step> steps;
    steps.reserve(shaped.size());
    for (const TemplateStep& s : shaped) {
        Step step;
        step.kind = s.kind;
        step.sql = filled(s.sql, literals);
        step.negate = s.negate;
        step.thenSteps = filledSteps(s.thenSteps, literals);
        step.elseSteps = filledSteps(s.elseSteps, literals);
        steps.push_back(std::move(step));
    }
    return steps;
}

bool placesWithin(const std::vector<TemplateStep>& steps, std::size_t count)
{
    return std::all_of(steps.begin(), steps.end(), [count](const TemplateStep& step) {
        return std::all_of(step.sql.places.begin(), step.sql.places.end(),
                           [count](const TemplateText::Place& p) { return p.literal < count; }) &&
               placesWithin(step.thenSteps, count) && placesWithin(step.elseSteps, count);
    });
}

bool sameSteps(const std::vector<Step>& a, const std::vector<Step>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].kind != b[k].kind || a[k].sql != b[k].sql || a[k].negate != b[k].negate ||
            !sameSteps(a[k].thenSteps, b[k].thenSteps) || !sameSteps(a[k].elseSteps, b[k].elseSteps))
            return false;
    }
    return true;
}

}  // namespace

Translation translate(const QString& tsql, const TranslatorContext& context)
{
    return translateText(tsql, context, false);
}

std::optional<TextLiterals> literalsOf(const QString& tsql) { return LiteralScanner(tsql).run(); }

KeyPattern::KeyPattern(QString k) : key(std::move(k))
{
    for (qsizetype at = key.indexOf(QChar{kMarkOpen}); at >= 0; at = key.indexOf(QChar{kMarkOpen}, at + 1))
        marks.push_back(at);
}

std::optional<TextLiterals> literalsWithKey(const QString& tsql, const KeyPattern& pattern)
{
    // Most texts compared with a key not theirs differ before its first mark.
    const qsizetype first = pattern.marks.empty() ? pattern.key.size() : pattern.marks.front();
    if (tsql.size() < first ||
        std::memcmp(tsql.constData(), pattern.key.constData(), static_cast<std::size_t>(first) * sizeof(QChar)) != 0)
        return std::nullopt;
    return LiteralScanner(tsql).matching(pattern);
}

QString placeValue(const TextLiterals::Literal& literal, bool date)
{
    if (literal.string && date) {
        if (const std::optional<QString>& stored = dateInStoredForm(literal.text)) return *stored;
    }
    return literal.text;
}

std::shared_ptr<const TranslationTemplate> templateOf(const QString& tsql, const TextLiterals& literals,
                                                      const TranslatorContext& context, const Translation& own)
{
    if (context.parameters) return nullptr;
    Translation marked;
    try {
        marked = translateText(tsql, context, true);
    } catch (const TranslationError&) {
        return nullptr;  // a literal's value decided what the text does (TOP 100 PERCENT)
    }
    auto shape = std::make_shared<TranslationTemplate>();
    shape->attachedDatabases = marked.attachedDatabases;
    if (!templateSteps(marked.steps, shape->steps) || !placesWithin(shape->steps, literals.literals.size()))
        return nullptr;
    // The text's own translation given back, or the template reads more of a literal than its key tells.
    const Translation again = instantiate(*shape, literals);
    if (again.attachedDatabases != own.attachedDatabases || !sameSteps(again.steps, own.steps)) return nullptr;
    return shape;
}

Translation instantiate(const TranslationTemplate& shape, const TextLiterals& literals)
{
    Translation translation;
    translation.attachedDatabases = shape.attachedDatabases;
    translation.steps = filledSteps(shape.steps, literals);
    return translation;
}

}  // namespace ado::sqlite
