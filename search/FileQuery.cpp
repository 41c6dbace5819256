/*
 * Filters a table of files by a query text. QueryTable keeps each file's folded name and
 * description, tags, size, modification time and kind in flat column arrays. FileQuery::parse
 * turns the text into tokens with the Lexer, then into a Node tree with the Parser, and notes
 * which words an indexer should search for plus a few flags about what the query uses. Parse
 * errors are thrown as ParseError and caught only in parse, which keeps the message and leaves no
 * tree. match walks the tree with an Evaluator that yields one char per row, so rows must be added
 * and kinds set before it runs.
 */
#include "search/FileQuery.h"

#include "search/FoldedKey.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// ---- the table ----

void QueryTable::reserve(size_t rows)
{
    // Only the per-row columns are reserved; the text and tag blocks grow by the length of their
    // contents, which a row count does not tell.
    m_textEnds.reserve(rows);
    m_tagEnds.reserve(rows);
    m_sizes.reserve(rows);
    m_modified.reserve(rows);
    m_kinds.reserve(rows);
}

void QueryTable::addRow(std::string_view name, std::string_view description, const wxString& tags,
                        std::uint64_t size, std::int64_t modifiedMs, int kind)
{
    // Row i's text entry is its folded name, a NUL, its folded description and a NUL.
    // m_textEnds[i] is the block offset just past that entry, so row i spans [ends[i-1], ends[i])
    // and row 0 starts at 0. A key with no NUL in it cannot match across the name/description
    // boundary or into the next row.
    appendFoldedKey(m_text, name);
    m_text.push_back('\0');
    appendFoldedKey(m_text, description);
    m_text.push_back('\0');
    m_textEnds.push_back(static_cast<std::uint32_t>(m_text.size()));
    // The tags entry is "," + folded tags + "," + NUL, or just "," NUL when there are none. The
    // Tag node's key ",name," then matches a whole entry between commas, so "art" does not hit
    // ",party,".
    m_tags.push_back(',');
    if (!tags.empty())
        m_tags.append(foldedKey(tags)).push_back(',');
    m_tags.push_back('\0');
    m_tagEnds.push_back(static_cast<std::uint32_t>(m_tags.size()));
    m_sizes.push_back(size);
    m_modified.push_back(modifiedMs);
    m_kinds.push_back(kind);
}

// Negative kinds are ignored. A kind beyond the current size grows both tables, and any kinds
// skipped over keep empty strings.
void QueryTable::setKind(int kind, const wxString& extension, const wxString& typeText)
{
    if (kind < 0)
        return;
    const size_t k = static_cast<size_t>(kind);
    if (m_kindExtension.size() <= k) {
        m_kindExtension.resize(k + 1);
        m_kindType.resize(k + 1);
    }
    m_kindExtension[k] = foldedKey(extension);
    m_kindType[k] = foldedKey(typeText);
}

// ---- the query's tree ----

struct FileQuery::Node
{
    // And and Or hold two or more children and Not holds exactly one. The other kinds are leaves
    // that use key, bytes, day or span.
    enum Kind { And, Or, Not, Text, Tag, Untagged, Type, Size, Modified };
    enum Compare { Less, LessEqual, Greater, GreaterEqual, Equal };
    // Day is used together with compare and day. The named spans are accepted only with an
    // equality operator.
    enum Span { Day, Today, Yesterday, Week, Month };
    Kind kind = Text;
    std::vector<std::unique_ptr<Node>> children;
    std::string key;       // Text, Tag (",name,"), Type: folded
    bool useHits = false;  // Text: the indexer's hits count
    Compare compare = Equal;
    std::uint64_t bytes = 0;
    wxDateTime day;        // Modified with Span Day: that day's start
    Span span = Day;
};

namespace {

using Node = FileQuery::Node;

struct Token
{
    enum Kind { Word, Phrase, Field, Open, Close, Or, And, Not, Minus, End };
    Kind kind = End;
    // The column is m_at + 1, an index into the wxString. It is used only in error messages.
    size_t column = 0; // 1-based, in characters
    wxString text;     // Word, Phrase: the text; Field: the value
    wxString field;    // Field: "tag", "type", "size", "modified"; "untagged" as a Field too
    wxString op;       // Field: ":", "=", ">", "<", ">=", "<="
    // This is the column of the value's first character, so a field error can point at the value
    // rather than at the field name.
    size_t valueColumn = 0;
};

struct ParseError
{
    wxString message;
};

// The message carries the 1-based column. FileQuery::parse is the only place that catches the
// exception.
[[noreturn]] void fail(size_t column, const wxString& what)
{
    throw ParseError{wxString::Format(_("column %zu: %s"), column, what)};
}

bool isBlank(wxUniChar c)
{
    // Besides ASCII whitespace, the ideographic space U+3000 and the no-break space U+00A0 also
    // separate words.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x3000 || c == 0xA0;
}

bool endsBare(wxUniChar c)
{
    // A bare word stops at a blank, a parenthesis or a quote, so "a(b" lexes as word "a", Open,
    // word "b".
    return isBlank(c) || c == '(' || c == ')' || c == '"';
}

const wxString kFields[] = {"tag", "type", "size", "modified"};

class Lexer
{
public:
    explicit Lexer(const wxString& text) : m_text(text) {}

    // The output always ends with an End token whose column is one past the last character, which
    // is where "expected a term" errors at the end point.
    std::vector<Token> tokens()
    {
        std::vector<Token> out;
        for (;;) {
            while (m_at < m_text.length() && isBlank(m_text[m_at]))
                ++m_at;
            Token t;
            t.column = m_at + 1;
            if (m_at >= m_text.length()) {
                out.push_back(t);
                return out;
            }
            const wxUniChar c = m_text[m_at];
            if (c == '(') {
                t.kind = Token::Open;
                ++m_at;
            } else if (c == ')') {
                t.kind = Token::Close;
                ++m_at;
            } else if (c == '"') {
                t.kind = Token::Phrase;
                t.text = quoted();
                // Only the check uses the stripped text, since Strip returns a copy. The phrase
                // itself keeps its inner blanks.
                if (t.text.Strip(wxString::both).empty())
                    fail(t.column, _("expected words between the quotes"));
            } else if (c == '-' && m_at + 1 < m_text.length() && !isBlank(m_text[m_at + 1])
                       && m_text[m_at + 1] != ')') {
                t.kind = Token::Minus;
                ++m_at;
            } else {
                bare(t);
            }
            out.push_back(t);
        }
    }

private:
    // A text in double quotes starting at m_at; m_at ends after the closing quote.
    wxString quoted()
    {
        const size_t open = m_at;
        const size_t close = m_text.find('"', open + 1);
        // An unclosed quote is reported at the column of the opening quote.
        if (close == wxString::npos)
            fail(open + 1, _("expected '\"' to close the quote"));
        m_at = close + 1;
        return m_text.substr(open + 1, close - open - 1);
    }

    void bare(Token& t)
    {
        const size_t start = m_at;
        while (m_at < m_text.length() && !endsBare(m_text[m_at]))
            ++m_at;
        const wxString word = m_text.substr(start, m_at - start);
        // OR, AND and NOT are operators only in upper case, so "or" is a plain word. "untagged",
        // by contrast, is matched in any case.
        if (word == "OR") {
            t.kind = Token::Or;
            return;
        }
        if (word == "AND") {
            t.kind = Token::And;
            return;
        }
        if (word == "NOT") {
            t.kind = Token::Not;
            return;
        }
        if (word.Lower() == "untagged") {
            t.kind = Token::Field;
            t.field = "untagged";
            return;
        }
        t.kind = Token::Word;
        t.text = word;
        // field, then an operator, then a value; an unknown field leaves the word as it is.
        const size_t opAt = word.find_first_of(":=<>");
        if (opAt == wxString::npos || opAt == 0)
            return;
        const wxString field = word.Left(opAt).Lower();
        if (std::find(std::begin(kFields), std::end(kFields), field) == std::end(kFields))
            return;
        size_t valueAt = opAt + 1;
        wxString op = word.Mid(opAt, 1);
        if ((op == "<" || op == ">") && valueAt < word.length() && word[valueAt] == '=') {
            op += "=";
            ++valueAt;
        }
        t.kind = Token::Field;
        t.field = field;
        t.op = op;
        t.valueColumn = start + valueAt + 1;
        // Lexing of the word stopped at the quote, so "tag:" directly followed by a quote takes
        // the quoted text as its value.
        if (valueAt == word.length() && m_at < m_text.length() && m_text[m_at] == '"')
            t.text = quoted(); // tag:"two words"
        else
            t.text = word.Mid(valueAt);
    }

    const wxString& m_text;
    size_t m_at = 0;
};

// The start of the local day that `when` falls on, moved by `days`.
wxDateTime dayStart(const wxDateTime& when, int days)
{
    // Adding a wxDateSpan moves by calendar days rather than a fixed 24 hours, so the result is
    // again a local midnight.
    wxDateTime d = when;
    d.ResetTime();
    if (days)
        d.Add(wxDateSpan::Days(days));
    return d;
}

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    std::unique_ptr<Node> query()
    {
        // A query of only blanks has no tree, and match treats that as matching every row. A stray
        // ')' after a complete list fails here.
        if (peek().kind == Token::End)
            return nullptr;
        auto root = orList();
        if (peek().kind == Token::Close)
            fail(peek().column, _("unexpected ')'"));
        return root;
    }

private:
    const Token& peek() const { return m_tokens[m_at]; }
    const Token& take() { return m_tokens[m_at++]; }
    bool endsList() const
    {
        const Token::Kind k = peek().kind;
        return k == Token::End || k == Token::Close || k == Token::Or;
    }

    // OR binds looser than the implicit AND, so "a b OR c" parses as (a AND b) OR c. A chain of
    // ORs nests to the left, two children per node.
    std::unique_ptr<Node> orList()
    {
        if (peek().kind == Token::Or)
            fail(peek().column, _("expected a term before OR"));
        auto left = andList();
        while (peek().kind == Token::Or) {
            take();
            if (endsList())
                fail(peek().column, _("expected a term after OR"));
            auto node = std::make_unique<Node>();
            node->kind = Node::Or;
            node->children.push_back(std::move(left));
            node->children.push_back(andList());
            left = std::move(node);
        }
        return left;
    }

    // Terms placed next to each other are ANDed, with the word AND optional; "a AND AND b" fails.
    // A list with one term returns that term without an And wrapper.
    std::unique_ptr<Node> andList()
    {
        auto node = std::make_unique<Node>();
        node->kind = Node::And;
        node->children.push_back(unary());
        while (!endsList()) {
            if (peek().kind == Token::And) {
                take();
                if (endsList() || peek().kind == Token::And)
                    fail(peek().column, _("expected a term after AND"));
            }
            node->children.push_back(unary());
        }
        if (node->children.size() == 1)
            return std::move(node->children.front());
        return node;
    }

    std::unique_ptr<Node> unary()
    {
        const Token& t = take();
        switch (t.kind) {
        case Token::Not:
        case Token::Minus: {
            // NOT and '-' apply to the next unary term only, so "-a b" is (NOT a) AND b, and "NOT
            // NOT a" nests two Not nodes.
            if (endsList() || peek().kind == Token::And)
                fail(peek().column, t.kind == Token::Not ? _("expected a term after NOT") : _("expected a term after '-'"));
            auto node = std::make_unique<Node>();
            node->kind = Node::Not;
            node->children.push_back(unary());
            return node;
        }
        // A group returns its inner tree directly; no node is made for the parentheses.
        case Token::Open: {
            if (peek().kind == Token::Close)
                fail(peek().column, _("expected a term between the parentheses"));
            auto inner = orList();
            if (peek().kind != Token::Close)
                fail(peek().column, _("expected ')'"));
            take();
            return inner;
        }
        // Each fail throws, so these cases never fall through to the next one.
        case Token::Close:
            fail(t.column, _("unexpected ')'"));
        case Token::And:
            fail(t.column, _("expected a term before AND"));
        case Token::Or:
        case Token::End:
            fail(t.column, _("expected a term"));
        case Token::Word:
        case Token::Phrase: {
            auto node = std::make_unique<Node>();
            node->kind = Node::Text;
            node->key = foldedKey(t.text);
            return node;
        }
        case Token::Field:
            return field(t);
        }
        // Only reached for a token kind that the switch does not list.
        fail(t.column, _("expected a term"));
    }

    std::unique_ptr<Node> field(const Token& t)
    {
        auto node = std::make_unique<Node>();
        if (t.field == "untagged") {
            node->kind = Node::Untagged;
            return node;
        }
        const wxString value = t.text;
        if (t.field == "tag" || t.field == "type") {
            // tag and type accept ":" or "=". For "tag>x" the error column is moved back by the
            // operator's length so that it points at the operator.
            if (t.op != ":" && t.op != "=")
                fail(t.valueColumn - t.op.length(), wxString::Format(_("expected ':' after %s"), t.field));
            const wxString name = value.Strip(wxString::both);
            if (name.empty())
                fail(t.valueColumn, t.field == "tag" ? _("expected a tag name after tag:") : _("expected a type after type:"));
            if (t.field == "tag") {
                node->kind = Node::Tag;
                node->key = "," + foldedKey(name) + ",";
            } else {
                node->kind = Node::Type;
                // A leading dot is dropped, so "type:.pdf" and "type:pdf" give the same key.
                node->key = foldedKey(name.StartsWith(".") ? name.Mid(1) : name);
            }
            return node;
        }
        // size and modified accept every operator, and both ":" and "=" mean Equal.
        node->compare = t.op == "<"    ? Node::Less
                        : t.op == "<=" ? Node::LessEqual
                        : t.op == ">"  ? Node::Greater
                        : t.op == ">=" ? Node::GreaterEqual
                                       : Node::Equal;
        if (t.field == "size") {
            node->kind = Node::Size;
            if (!parseQuerySize(value, node->bytes))
                fail(t.valueColumn, wxString::Format(_("expected a size such as 10M after size%s"), t.op));
            return node;
        }
        node->kind = Node::Modified;
        const wxString word = value.Lower();
        const bool named = word == "today" || word == "yesterday" || word == "week" || word == "month";
        if (named) {
            // Named spans only make sense as "is within", so "modified>today" is rejected.
            if (node->compare != Node::Equal)
                fail(t.valueColumn, wxString::Format(_("expected a date such as 2025-01-31 after modified%s"), t.op));
            node->span = word == "today" ? Node::Today : word == "yesterday" ? Node::Yesterday
                       : word == "week"  ? Node::Week
                                         : Node::Month;
            return node;
        }
        wxDateTime day;
        wxString::const_iterator end;
        // Only exactly ten characters in YYYY-MM-DD form, all of them consumed by the parse, are
        // accepted. The node stores the start of that local day.
        if (value.length() != 10 || !day.ParseFormat(value, "%Y-%m-%d", wxDateTime(1, wxDateTime::Jan, 2000), &end)
            || end != value.end())
            fail(t.valueColumn, wxString::Format(_("expected a date such as 2025-01-31, today or week after modified%s"), t.op));
        node->day = dayStart(day, 0);
        return node;
    }

    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

// Which words a file must contain for the whole query to match: those of the top level's
// AND list (and of nested ANDs), none under NOT or OR. Marks them to take the indexer's hits.
void collectRequired(Node& node, wxString& text)
{
    // Example: `a "b c" -d` parses to And(Text a, Text "b c", Not(Text d)), which gives the
    // indexer text `a "b c"`. d is not collected and keeps useHits false, because an indexer hit
    // under NOT would turn its meaning around. When the root is an Or, nothing is collected at
    // all.
    if (node.kind == Node::Text) {
        node.useHits = true;
        if (!text.empty())
            text += " ";
        const wxString words = wxString::FromUTF8(node.key);
        text += words.Contains(" ") ? "\"" + words + "\"" : words;
    } else if (node.kind == Node::And) {
        for (auto& child : node.children)
            collectRequired(*child, text);
    }
}

bool looksAt(const Node& node, Node::Kind kind)
{
    // True when this node or any node below it has the given kind.
    if (node.kind == kind)
        return true;
    for (const auto& child : node.children)
        if (looksAt(*child, kind))
            return true;
    return false;
}

bool onlyWords(const Node& node)
{
    // True for a tree made only of Text nodes, joined by And nodes and nothing else.
    if (node.kind == Node::Text)
        return true;
    if (node.kind != Node::And)
        return false;
    for (const auto& child : node.children)
        if (!onlyWords(*child))
            return false;
    return true;
}

// Rows whose block entry (ends[i-1], ends[i]) holds key.
std::vector<char> rowsHolding(const std::string& block, const std::vector<std::uint32_t>& ends, const std::string& key)
{
    std::vector<char> hit(ends.size(), 0);
    // An empty key marks every row as matching.
    if (key.empty()) {
        std::fill(hit.begin(), hit.end(), 1);
        return hit;
    }
    const char* const begin = block.data();
    const char* const end = begin + block.size();
    size_t row = 0;
    // One pass over the block. Each hit offset is mapped to its row by moving row forward while
    // the row ends at or before the hit. Example: with ends {6, 12} and a hit at 8, row 0 is
    // skipped and row 1 is marked, and the scan goes on from 12.
    for (const char* from = begin; from < end && row < ends.size();) {
        const void* found = memmem(from, static_cast<size_t>(end - from), key.data(), key.size());
        if (!found)
            break;
        const size_t at = static_cast<size_t>(static_cast<const char*>(found) - begin);
        while (ends[row] <= at)
            ++row;
        if (row >= ends.size())
            break;
        hit[row] = 1;
        from = begin + ends[row]; // the rest of this row cannot make it match more
        ++row;
    }
    return hit;
}

bool holdsWord(const std::string& text, const std::string& word)
{
    // A word character is a lowercase ASCII letter, a digit, or any byte with the high bit set
    // (the parts of a multi-byte UTF-8 character). So "pdf" is found in "pdf document" but not in
    // "pdfs".
    auto isWordChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c & 0x80); };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startOk = at == 0 || !isWordChar(text[at - 1]);
        const size_t after = at + word.size();
        const bool endOk = after >= text.size() || !isWordChar(text[after]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

bool compareNumbers(Node::Compare c, std::int64_t value, std::int64_t bound)
{
    switch (c) {
    case Node::Less: return value < bound;
    case Node::LessEqual: return value <= bound;
    case Node::Greater: return value > bound;
    case Node::GreaterEqual: return value >= bound;
    case Node::Equal: return value == bound;
    }
    return false;
}

std::int64_t ms(const wxDateTime& t)
{
    // wxDateTime's value is milliseconds since the Unix epoch, the same unit that m_modified uses.
    return t.GetValue().GetValue();
}

} // namespace

bool parseQuerySize(const wxString& text, std::uint64_t& bytes)
{
    size_t at = 0;
    // Leading digits and dots form the number and the rest is the unit, in any case, in binary
    // multiples. "1.5k" gives 1536 and "10M" gives 10485760, while "1..2" fails in ToCDouble.
    while (at < text.length() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.'))
        ++at;
    double number = 0;
    if (at == 0 || !text.Left(at).ToCDouble(&number) || !std::isfinite(number) || number < 0)
        return false;
    const wxString unit = text.Mid(at).Lower();
    double scale = 1;
    if (unit.empty() || unit == "b")
        scale = 1;
    else if (unit == "k" || unit == "kb")
        scale = 1024.0;
    else if (unit == "m" || unit == "mb")
        scale = 1024.0 * 1024;
    else if (unit == "g" || unit == "gb")
        scale = 1024.0 * 1024 * 1024;
    else if (unit == "t" || unit == "tb")
        scale = 1024.0 * 1024 * 1024 * 1024;
    else
        return false;
    const double value = number * scale;
    // This keeps the result below INT64_MAX (about 9.22e18), because Size evaluation compares the
    // values as signed 64-bit.
    if (value >= 9.2e18)
        return false;
    bytes = static_cast<std::uint64_t>(std::llround(value));
    return true;
}

struct FileQuery::Evaluator
{
    // All three members are references to match's arguments, so an Evaluator lives only for the
    // duration of that call.
    const QueryTable& table;
    const std::vector<char>& hits;
    const wxDateTime& now;

    std::vector<char> operator()(const Node& node) const;
};

std::vector<char> FileQuery::Evaluator::operator()(const Node& node) const
{
    const QueryTable& t = table;
    const size_t n = t.size();
    auto recurse = [this](const Node& child) { return (*this)(child); };
    switch (node.kind) {
    case Node::And:
    case Node::Or: {
        // Every child is evaluated over all rows and then folded in element by element; there is
        // no short-circuit.
        std::vector<char> out = recurse(*node.children.front());
        for (size_t c = 1; c < node.children.size(); ++c) {
            const std::vector<char> more = recurse(*node.children[c]);
            for (size_t i = 0; i < n; ++i)
                out[i] = node.kind == Node::And ? (out[i] && more[i]) : (out[i] || more[i]);
        }
        return out;
    }
    case Node::Not: {
        std::vector<char> out = recurse(*node.children.front());
        for (char& v : out)
            v = !v;
        return out;
    }
    case Node::Text: {
        std::vector<char> out = rowsHolding(t.m_text, t.m_textEnds, node.key);
        // Indexer hits are used only when they have exactly one entry per row; otherwise only the
        // name and description count.
        if (node.useHits && hits.size() == n)
            for (size_t i = 0; i < n; ++i)
                out[i] = out[i] || hits[i];
        return out;
    }
    case Node::Tag:
        return rowsHolding(t.m_tags, t.m_tagEnds, node.key);
    case Node::Untagged: {
        std::vector<char> out(n, 0);
        for (size_t i = 0; i < n; ++i)
            out[i] = t.m_tagEnds[i] - (i ? t.m_tagEnds[i - 1] : 0) == 2; // "," NUL
        return out;
    }
    case Node::Type: {
        // Each kind is tested once, and each row then only looks up its kind. Rows with a negative
        // or unregistered kind never match.
        std::vector<char> kindMatches(t.m_kindExtension.size(), 0);
        for (size_t k = 0; k < t.m_kindExtension.size(); ++k)
            kindMatches[k] = t.m_kindExtension[k] == node.key || holdsWord(t.m_kindType[k], node.key);
        std::vector<char> out(n, 0);
        for (size_t i = 0; i < n; ++i)
            out[i] = t.m_kinds[i] >= 0 && static_cast<size_t>(t.m_kinds[i]) < kindMatches.size() && kindMatches[t.m_kinds[i]];
        return out;
    }
    case Node::Size: {
        std::vector<char> out(n, 0);
        // Both sides are clamped to INT64_MAX so that the signed comparison keeps their order.
        const std::int64_t bound = static_cast<std::int64_t>(std::min<std::uint64_t>(node.bytes, INT64_MAX));
        for (size_t i = 0; i < n; ++i)
            out[i] = compareNumbers(node.compare, static_cast<std::int64_t>(std::min<std::uint64_t>(t.m_sizes[i], INT64_MAX)), bound);
        return out;
    }
    case Node::Modified: {
        // [from, to) in ms; a day compared as a whole day.
        std::int64_t from = std::numeric_limits<std::int64_t>::min();
        std::int64_t to = std::numeric_limits<std::int64_t>::max();
        switch (node.span) {
        // Week covers today and the six days before it, and Month covers today and the 29 days
        // before it. Both run up to tomorrow's midnight.
        case Node::Today: from = ms(dayStart(now, 0)); to = ms(dayStart(now, 1)); break;
        case Node::Yesterday: from = ms(dayStart(now, -1)); to = ms(dayStart(now, 0)); break;
        case Node::Week: from = ms(dayStart(now, -6)); to = ms(dayStart(now, 1)); break;
        case Node::Month: from = ms(dayStart(now, -29)); to = ms(dayStart(now, 1)); break;
        case Node::Day: {
            const std::int64_t start = ms(node.day);
            const std::int64_t next = ms(dayStart(node.day, 1));
            // Example: "modified>2025-01-31" starts at the next day's midnight, so only February 1
            // and later match. "<=" runs up to that same midnight.
            switch (node.compare) {
            case Node::Less: to = start; break;
            case Node::LessEqual: to = next; break;
            case Node::Greater: from = next; break;
            case Node::GreaterEqual: from = start; break;
            case Node::Equal: from = start; to = next; break;
            }
            break;
        }
        }
        std::vector<char> out(n, 0);
        for (size_t i = 0; i < n; ++i)
            out[i] = t.m_modified[i] >= from && t.m_modified[i] < to;
        return out;
    }
    }
    // Reached only for a node kind the switch does not list, which then matches no row.
    return std::vector<char>(n, 0);
}

FileQuery::FileQuery() = default;
FileQuery::~FileQuery() = default;
FileQuery::FileQuery(FileQuery&&) noexcept = default;
FileQuery& FileQuery::operator=(FileQuery&&) noexcept = default;

FileQuery FileQuery::parse(const wxString& text)
{
    FileQuery q;
    try {
        Lexer lexer(text);
        Parser parser(lexer.tokens());
        q.m_root = parser.query();
    } catch (const ParseError& e) {
        // After a failed parse, m_root is null and m_error holds the message with its column.
        q.m_root.reset();
        q.m_error = e.message;
        return q;
    }
    if (q.m_root) {
        collectRequired(*q.m_root, q.m_indexerText);
        // m_plain requires both a tree made only of words and a text without any quote character.
        q.m_plain = onlyWords(*q.m_root) && !text.Contains("\"");
        q.m_sizesOrTimes = looksAt(*q.m_root, Node::Size) || looksAt(*q.m_root, Node::Modified);
        q.m_types = looksAt(*q.m_root, Node::Type);
    }
    return q;
}

std::vector<char> FileQuery::match(const QueryTable& t, const std::vector<char>& indexerHits, const wxDateTime& now) const
{
    // Returns no rows when the query is not valid, and every row when the query is empty.
    if (!valid())
        return std::vector<char>(t.size(), 0);
    if (!m_root)
        return std::vector<char>(t.size(), 1);
    return Evaluator{t, indexerHits, now}(*m_root);
}
