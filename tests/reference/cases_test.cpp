// The reader of the shared table of cases: a row reads into what the tests type and expect,
// blanks kept; anything else stops the reading at its line, so no test runs over a table that
// lost cases on the way.
#include "support/cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Reads a table held in memory, so a case can spell out its rows. The name "table" stands where a
// file's name would and opens the error texts, as in "table:3: ", which the malformed rows are
// checked against.
cases::Table ParseText(const std::string& text) {
    std::istringstream in(text);
    return cases::Parse(in, "table");
}

TEST(CasesTest, TheSharedFileReads) {
    EXPECT_NO_THROW(cases::Read());
}

TEST(CasesTest, ARowReadsIntoItsParts) {
    // Two tabs in a row make an empty column. The t row leaves its second parameter column empty
    // because t has one parameter, while the F row leaves empty a parameter that F does have; the
    // two must read differently.
    const cases::Table table = ParseText(
        "# a comment\n"
        "\n"
        "calculate\tt from r\tt\t10\t\t1\t,\t0,5\tok\t <: 0,95107\t 2*: 0,09785\t >: 0,04893\n"
        "calculate\tempty F\tF\t3\t\t0\t.\t1\tmessage\t'' is not a valid integer value.\t1\n"
        "calculate\tfatal\tchi-square\t1000\t\t0\t.\t1000\tfatal\tGSER\n"
        "find\tbinomial\tbinomial\t20\t0.5\t0\t.\t<\t0.05\tok\t6\t <: 0.02069\n"
        "find\tempty\tnormal\t0\t1\t0\t.\t2*\t\trefused\tIndtast sandsynlighed\n"
        "find\tnone\tPoisson\t2\t\t0\t.\t>\t1e-7\tmessage\tIngen\n");
    // The sizes are asserted rather than expected because the lines below index into both vectors.
    ASSERT_EQ(table.calculations.size(), 3u);
    ASSERT_EQ(table.questions.size(), 3u);

    const cases::Calculation& t = table.calculations[0];
    EXPECT_EQ(t.line, 3);
    EXPECT_EQ(t.name, "t from r");
    // Addresses are compared, so the row has to refer to the very object that the lookup by name
    // returns, not to an equal copy.
    EXPECT_EQ(t.fields.distribution, &core::DistributionNamed("t"));
    EXPECT_EQ(t.fields.parameters, std::vector<std::string>({"10"}));
    EXPECT_TRUE(t.fields.correlation);
    EXPECT_EQ(t.fields.separator, ',');
    EXPECT_EQ(t.threshold, "0,5");
    EXPECT_EQ(t.outcome, cases::Outcome::Ok);
    EXPECT_EQ(t.panels, std::vector<std::string>({" <: 0,95107", " 2*: 0,09785", " >: 0,04893"}));

    const cases::Calculation& f = table.calculations[1];
    // The blank second parameter stays as an empty string, since a field left empty is itself an
    // input to test. For t above, the unused column is dropped and the vector holds only "10".
    EXPECT_EQ(f.fields.parameters, std::vector<std::string>({"3", ""}));
    EXPECT_FALSE(f.fields.correlation);
    EXPECT_EQ(f.outcome, cases::Outcome::Message);
    EXPECT_EQ(f.message, "'' is not a valid integer value.");
    EXPECT_TRUE(f.cleared);
    EXPECT_EQ(table.calculations[2].outcome, cases::Outcome::Fatal);
    EXPECT_EQ(table.calculations[2].message, "GSER");

    const cases::Question& b = table.questions[0];
    EXPECT_EQ(b.fields.parameters, std::vector<std::string>({"20", "0.5"}));
    EXPECT_EQ(b.tail, core::Tail::Lower);
    EXPECT_EQ(b.probability, "0.05");
    EXPECT_EQ(b.outcome, cases::Outcome::Ok);
    EXPECT_EQ(b.threshold, "6");
    EXPECT_EQ(b.panel, " <: 0.02069");
    EXPECT_EQ(table.questions[1].tail, core::Tail::TwoSided);
    // An empty probability is a legitimate input for a question, whereas an empty threshold after
    // "ok" is rejected in the malformed rows below.
    EXPECT_EQ(table.questions[1].probability, "");
    EXPECT_EQ(table.questions[1].outcome, cases::Outcome::Refused);
    EXPECT_EQ(table.questions[1].message, "Indtast sandsynlighed");
    EXPECT_EQ(table.questions[2].tail, core::Tail::Upper);
    EXPECT_EQ(table.questions[2].outcome, cases::Outcome::Message);
}

TEST(CasesTest, AMalformedRowStopsTheReadingAtItsLine) {
    const std::string good =
        "calculate\tgood\tnormal\t0\t1\t0\t.\t1.96\tok\t <: 0.97500\t 2*: 0.05000\t >: 0.02500\n";
    // Each row is wrong in the one way that its first member names. A trailing tab counts as one
    // more, empty column: after "GSER" that is a column too many, and after "Illegal" it is a
    // cleared column holding neither 0 nor 1.
    const struct {
        const char* why;
        const char* row;
    } rows[] = {
        {"no such command", "calc\tx\tnormal\t0\t1\t0\t.\t1\tfatal\tGSER"},
        {"a panel short", "calculate\tx\tnormal\t0\t1\t0\t.\t1\tok\t <: 0.5\t 2*: 1.0"},
        {"a column too many", "calculate\tx\tnormal\t0\t1\t0\t.\t1\tfatal\tGSER\t"},
        {"a row cut short", "calculate\tx\tnormal\t0\t1"},
        {"no name", "calculate\t\tnormal\t0\t1\t0\t.\t1\tfatal\tGSER"},
        {"no such distribution", "calculate\tx\tgamma\t1\t1\t0\t.\t1\tfatal\tGSER"},
        {"a field t has not got", "calculate\tx\tt\t10\t5\t0\t.\t1\tfatal\tGSER"},
        {"Corr.C. neither 0 nor 1", "calculate\tx\tt\t10\t\tyes\t.\t1\tfatal\tGSER"},
        {"no such separator", "calculate\tx\tt\t10\t\t0\t;\t1\tfatal\tGSER"},
        {"no such outcome", "calculate\tx\tt\t10\t\t0\t.\t1\trefused\tIllegal"},
        {"cleared neither 0 nor 1", "calculate\tx\tt\t10\t\t0\t.\t1\tmessage\tIllegal\t"},
        {"an empty message", "calculate\tx\tt\t10\t\t0\t.\t1\tmessage\t\t0"},
        {"an empty panel", "calculate\tx\tnormal\t0\t1\t0\t.\t1\tok\t <: 0.5\t\t >: 0.5"},
        {"a carriage return", "calculate\tx\tt\t10\t\t0\t.\t1\tfatal\tGSER\r"},
        {"a name twice",
         "calculate\tgood\tnormal\t0\t1\t0\t.\t1.96\tok\t <: 0.97500\t 2*: 0.05000\t >: 0.02500"},
        {"no such tail", "find\tx\tnormal\t0\t1\t0\t.\t<=\t0.05\tok\t1.64\t <: 0.05"},
        {"a question's panel missing", "find\tx\tnormal\t0\t1\t0\t.\t>\t0.05\tok\t1.64485"},
        {"no threshold found", "find\tx\tnormal\t0\t1\t0\t.\t>\t0.05\tok\t\t >: 0.05000"},
        {"a question cannot be fatal", "find\tx\tnormal\t0\t1\t0\t.\t>\t0.05\tfatal\tGSER"},
        {"a refusal without its text", "find\tx\tnormal\t0\t1\t0\t.\t>\tx\trefused"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        try {
            ParseText(good + "# a comment\n" + r.row + "\n" + good);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a test for the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("table:3: ", 0), 0u) << e.what();
        }
    }
}

TEST(CasesTest, AMissingOrEmptyFileIsAnError) {
    const std::string path = testing::TempDir() + "cases_test_comments.tsv";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "# a header and no case\n";
    EXPECT_THROW(cases::Read(path), std::runtime_error);
    std::remove(path.c_str());
    // The same path again, now with the file gone: a missing file throws the same type as one
    // without cases.
    EXPECT_THROW(cases::Read(path), std::runtime_error);
    // A table of calculations alone has lost its questions.
    std::ofstream(path)
        << "calculate\tx\tnormal\t0\t1\t0\t.\t1.96\tok\t <: 0.97500\t 2*: 0.05000\t >: 0.02500\n";
    EXPECT_THROW(cases::Read(path), std::runtime_error);
    std::remove(path.c_str());
}

} // namespace
