/*
 * Turns tab-separated text into the calculations and questions of a Table. Read opens a file and
 * hands it to Parse, which splits each line that is neither empty nor a comment into a Row and
 * lets the first column pick ReadCalculation or ReadQuestion. Both check the column count first,
 * take the shared columns through Row::ReadFields, and let the outcome column decide what must
 * follow. The first bad row throws, so a caller gets a whole table or none.
 */
#include "cases.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>
#include <utility>

namespace cases {

namespace {

// One split line together with its source name and line number, so that Fail can report
// "name:line: what". Indexing is unchecked: callers compare Size() or call ExpectColumns before
// they touch a column.
class Row {
public:
    Row(std::string name, int line, std::vector<std::string> columns)
        : name_(std::move(name)), line_(line), columns_(std::move(columns)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(name_ + ":" + std::to_string(line_) + ": " + what);
    }
    int Line() const { return line_; }
    size_t Size() const { return columns_.size(); }
    const std::string& operator[](size_t i) const { return columns_[i]; }

    void ExpectColumns(size_t count, const char* what) const {
        if (columns_.size() != count)
            Fail(std::string(what) + " takes " + std::to_string(count) + " columns, not " +
                 std::to_string(columns_.size()));
    }
    const std::string& NonEmpty(size_t i, const char* what) const {
        if (columns_[i].empty())
            Fail(std::string("empty ") + what);
        return columns_[i];
    }
    bool Flag(size_t i, const char* what) const {
        if (columns_[i] != "0" && columns_[i] != "1")
            Fail(std::string(what) + " is '" + columns_[i] + "', not 0 or 1");
        return columns_[i] == "1";
    }

    // Columns 2 to 6: distribution, the two fields, Corr.C., separator.
    Fields ReadFields() const {
        // Reads up to column 6 without a size check; both callers have already required at least 9
        // columns.
        Fields fields;
        for (const core::Distribution& d : core::Distributions)
            if (columns_[2] == d.key)
                fields.distribution = &d;
        if (fields.distribution == nullptr)
            Fail("no distribution '" + columns_[2] + "'");
        // Both field columns are present in each row. With a parameterCount of 1, column 3 becomes
        // the only parameter and column 4 must be empty. A field that does belong to the
        // distribution may be empty and is kept as such.
        const int count = fields.distribution->parameterCount;
        for (int i = 0; i < 2; ++i) {
            const std::string& text = columns_[3 + static_cast<size_t>(i)];
            if (i < count)
                fields.parameters.push_back(text);
            else if (!text.empty())
                Fail("'" + text + "' in a field " + columns_[2] + " has not got");
        }
        fields.correlation = Flag(5, "Corr.C.");
        if (columns_[6] != "." && columns_[6] != ",")
            Fail("separator '" + columns_[6] + "'");
        fields.separator = columns_[6][0];
        return fields;
    }

private:
    std::string name_;
    int line_;
    std::vector<std::string> columns_;
};

// Keeps empty columns, also at the end: "a\t\tb" gives "a", "", "b". The result has at least one
// column, so row[0] exists for any line.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> columns(1);
    for (char c : line) {
        if (c == '\t')
            columns.emplace_back();
        else
            columns.back() += c;
    }
    return columns;
}

Calculation ReadCalculation(const Row& row) {
    // The minimum covers what each outcome shares, columns 0 to 8; the exact count depends on the
    // outcome and is checked in its branch.
    if (row.Size() < 9)
        row.Fail("a calculation needs at least 9 columns");
    Calculation c;
    c.line = row.Line();
    c.name = row.NonEmpty(1, "name");
    c.fields = row.ReadFields();
    // May be empty, unlike the name: the text is taken as it stands.
    c.threshold = row[7];
    const std::string& outcome = row[8];
    if (outcome == "ok") {
        row.ExpectColumns(12, "ok");
        c.outcome = Outcome::Ok;
        for (size_t i = 9; i < 12; ++i)
            c.panels.push_back(row.NonEmpty(i, "panel"));
    } else if (outcome == "message") {
        row.ExpectColumns(11, "message");
        c.outcome = Outcome::Message;
        c.message = row.NonEmpty(9, "message");
        c.cleared = row.Flag(10, "cleared");
    } else if (outcome == "fatal") {
        row.ExpectColumns(10, "fatal");
        c.outcome = Outcome::Fatal;
        c.message = row.NonEmpty(9, "message");
    } else {
        row.Fail("a calculation's outcome is '" + outcome + "'");
    }
    return c;
}

Question ReadQuestion(const Row& row) {
    // One column more than a calculation, since tail and probability come before the outcome in
    // column 9.
    if (row.Size() < 10)
        row.Fail("a question needs at least 10 columns");
    Question q;
    q.line = row.Line();
    q.name = row.NonEmpty(1, "name");
    q.fields = row.ReadFields();
    if (row[7] == "<")
        q.tail = core::Tail::Lower;
    else if (row[7] == "2*")
        q.tail = core::Tail::TwoSided;
    else if (row[7] == ">")
        q.tail = core::Tail::Upper;
    else
        row.Fail("tail '" + row[7] + "'");
    q.probability = row[8];
    const std::string& outcome = row[9];
    if (outcome == "ok") {
        row.ExpectColumns(12, "ok");
        q.outcome = Outcome::Ok;
        q.threshold = row.NonEmpty(10, "threshold");
        q.panel = row.NonEmpty(11, "panel");
    } else if (outcome == "refused" || outcome == "message") {
        row.ExpectColumns(11, outcome.c_str());
        q.outcome = outcome == "refused" ? Outcome::Refused : Outcome::Message;
        q.message = row.NonEmpty(10, "message");
    } else {
        row.Fail("a question's outcome is '" + outcome + "'");
    }
    return q;
}

} // namespace

Table Parse(std::istream& in, const std::string& name) {
    Table table;
    std::set<std::string> calculations, questions;
    std::string line;
    // Skipped lines are counted too, so the number in an error is the line's place in the input.
    for (int number = 1; std::getline(in, line); ++number) {
        // Only a '#' in the very first position makes a comment; a line holding just a space goes
        // on and fails as an unknown command.
        if (line.empty() || line[0] == '#')
            continue;
        const Row row(name, number, Split(line));
        // A carriage return would end up in the last column, where no text matches it.
        if (line.find('\r') != std::string::npos)
            row.Fail("a carriage return");
        if (row[0] == "calculate") {
            table.calculations.push_back(ReadCalculation(row));
            // insert().second is false for a name already present. Calculations and questions have
            // separate sets, so one of each may share a name.
            if (!calculations.insert(table.calculations.back().name).second)
                row.Fail("a second calculation named '" + row[1] + "'");
        } else if (row[0] == "find") {
            table.questions.push_back(ReadQuestion(row));
            if (!questions.insert(table.questions.back().name).second)
                row.Fail("a second question named '" + row[1] + "'");
        } else {
            row.Fail("no command '" + row[0] + "'");
        }
    }
    // getline ends the loop at the end of input and on a read error alike; bad() tells a truncated
    // read from a complete one.
    if (in.bad())
        throw std::runtime_error(name + ": read error");
    return table;
}

const char* Path() {
    return SANDSYNLIGHED_CASES_FILE;
}

Table Read(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error(path + ": " + std::strerror(errno));
    Table table = Parse(file, path);
    if (table.calculations.empty() || table.questions.empty())
        throw std::runtime_error(path + ": no calculation or no question");
    return table;
}

} // namespace cases
