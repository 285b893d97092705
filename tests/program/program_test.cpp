// Runs the built program as a child process and checks what a user sees of it.
#include "description.hpp"
#include "runner.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <span>
#include <string_view>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace runner;
using namespace std::chrono_literals;

// The launch run to its end, each failure to set it up, and a missed deadline, failing the test.
Result run(const Launch& launch)
{
    Result result = execute(launch);
    for (const std::string& failure : result.failures) {
        ADD_FAILURE() << failure;
    }
    return result;
}

// All that the program prints for these values: the one oracle of its output.
std::string output_for(const Values& values)
{
    std::string text = header + std::string(newline);
    for (int i = 0; i < count; i++) {
        text += formatted<listing_format>(i + 1, values[static_cast<std::size_t>(i)]) + std::string(newline);
    }
    for (const Statistic& statistic : statistics) {
        text += std::string(newline) + statistic.line(values) + std::string(newline);
    }
    return text;
}

// What the program draws when its clock reads this second, by this C library's generator.
// The second has 64 bits wherever the program runs, past 2038 and past 2106 too, and the seed
// is what remains of it in an unsigned.
Values draws_of(std::int64_t second)
{
    std::srand(static_cast<unsigned>(second));
    Values draws{};
    for (int& draw : draws) {
        draw = std::rand() % bound;
    }
    return draws;
}

// Said with each comparison of an output with output_for, whose failure points only at lines
// of this file: what to change where the program's report changes is the description.
constexpr char described[] =
    "what the tests expect follows from their description of the program, tests/program/description.hpp";

// The description's own examples, so that a slip in it cannot pass by agreeing with the
// same slip in the program.
TEST(ExpectedOutput, ListsInTheColumnsThatTheExamplesShow)
{
    EXPECT_EQ(formatted<listing_format>(1, 7), "x[ 1]=  7");
    EXPECT_EQ(formatted<listing_format>(9, 0), "x[ 9]=  0");
    EXPECT_EQ(formatted<listing_format>(20, 19), "x[20]= 19");
}

// The lines without their ends; a line end of another kind stays within its line.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(newline, start)) != std::string::npos;
         start = end + newline.size()) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start != text.size()) {
        lines.push_back(text.substr(start)); // an unterminated last line
    }
    return lines;
}

// The values that the listing after the header shows; nothing, with the line reported, where
// a line does not scan. Comparing the whole output with output_for holds the lines to their
// exact form.
std::optional<Values> listed_values(const std::string& out)
{
    const std::vector<std::string> lines = lines_of(out);
    Values values{};
    for (std::size_t i = 0; i < values.size(); i++) {
        int position = 0;
        // NOLINTNEXTLINE(cert-err34-c): a line that does not scan is reported here
        if (i + 1 >= lines.size() ||
            std::sscanf(lines[i + 1].c_str(), listing_format, &position, &values[i]) != 2) {
            ADD_FAILURE() << "line " << i + 2 << " does not list a value (" << described << "):\n" << out;
            return std::nullopt;
        }
    }
    return values;
}

std::string document(const char* file)
{
    std::ifstream stream(std::string(POLE_SOURCE_DIR) + "/" + file, std::ios::binary);
    EXPECT_TRUE(stream) << file << " does not open";
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The manual page's file, named as the build names the program.
constexpr char manual_page[] = PROGRAM_NAME ".1";

// Prose with each run of white space, a line break among them, as one space.
std::string prose_of(const std::string& text)
{
    std::string prose;
    bool after_space = false;
    for (const char c : text) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!space || !after_space) {
            prose += space ? ' ' : c;
        }
        after_space = space;
    }
    return prose;
}

// The number that ends a report's line.
double number_of(const std::string& line)
{
    return std::stod(line.substr(line.rfind(' ') + 1));
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the whole number that text starts with, a sign and all; 0 where it starts
// with none.
std::size_t number_length(std::string_view text)
{
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    std::size_t length = sign;
    while (length < text.size() && digit(text[length])) {
        length++;
    }
    return length > sign ? length : 0;
}

// An English gloss of a sample says each statistic of the report in its order, in the words
// of the statistic's gloss, with the number that the report gives it. Each " is " before a
// number is a statistic's.
void expect_gloss_of(const Values& values, const std::string& gloss)
{
    std::size_t i = 0;
    std::size_t after_last = 0; // where the last statistic's phrase ended
    for (std::size_t at = gloss.find(" is "); at != std::string::npos; at = gloss.find(" is ", at + 1)) {
        // A whole number, or one with decimals, perhaps negative.
        const std::size_t number = at + 4;
        std::size_t end = number + number_length(std::string_view(gloss).substr(number));
        if (end > number && end + 1 < gloss.size() && gloss[end] == '.' && digit(gloss[end + 1])) {
            end++;
            while (end < gloss.size() && digit(gloss[end])) {
                end++;
            }
        }
        if (end == number) {
            continue; // not a statistic with its number
        }
        const std::string phrase = gloss.substr(after_last, end - after_last);
        ASSERT_LT(i, std::size(statistics))
            << "the gloss names more statistics than the report has, the last in \"" << phrase
            << "\": " << gloss;
        const Statistic& statistic = statistics[i];
        const std::string_view said = statistic.gloss;
        const std::size_t is_end = at + 3; // where its " is" ends
        if (is_end < after_last + said.size() ||
            gloss.compare(is_end - said.size(), said.size(), said) != 0) {
            ADD_FAILURE() << "the gloss's statistic " << i + 1 << " of " << std::size(statistics) << ", in \""
                          << phrase << "\", is not the report's " << statistic.name
                          << ", which it glosses as \"" << said << " <number>\": " << gloss;
        } else {
            const std::string line = statistic.line(values);
            EXPECT_EQ(std::stod(gloss.substr(number, end - number)), number_of(line))
                << gloss.substr(is_end - said.size(), end - is_end + said.size()) << ", where the report has "
                << line;
        }
        after_last = end;
        i++;
    }
    for (; i < std::size(statistics); i++) {
        ADD_FAILURE() << "the gloss does not say of the report's " << statistics[i].name
                      << ", after the statistics before it, \"" << statistics[i].gloss
                      << " <number>\": " << gloss;
    }
}

// The documents' samples of a run, each as the program would print the values it lists, so
// that a change to the report cannot leave them behind; the values are draws, and where an
// English gloss follows, its numbers are the report's.
TEST(ExpectedOutput, IsWhatTheDocumentsShow)
{
    const struct {
        const char* file;
        std::string_view from;  // what comes just before the sample
        std::string_view to;    // and just after it
        std::string_view gloss; // what starts the paragraph that glosses it, if one follows
    } samples[] = {{"README.md", "## What it prints\n\n```\n", "```\n", "\nIn English:"},
                   {manual_page, ".EX\n$ \\fB" PROGRAM_NAME "\\fP\n", ".EE\n", ""}};
    for (const auto& sample : samples) {
        const std::string text = document(sample.file);
        const std::size_t start = text.find(sample.from);
        ASSERT_NE(start, std::string::npos) << sample.file << " has no sample of a run";
        const std::size_t begin = start + sample.from.size();
        const std::size_t end = text.find(sample.to, begin);
        ASSERT_NE(end, std::string::npos) << sample.file << " has no end to its sample";
        std::string shown;
        for (const char c : text.substr(begin, end - begin)) {
            shown += c == '\n' ? std::string(newline) : std::string(1, c);
        }
        const std::optional<Values> values = listed_values(shown);
        ASSERT_TRUE(values) << sample.file;
        EXPECT_EQ(shown, output_for(*values)) << sample.file << ": " << described;
        for (const int value : *values) {
            EXPECT_TRUE(value >= 0 && value < bound)
                << sample.file << " shows " << value << ", not from 0 to " << bound - 1;
        }
        if (!sample.gloss.empty()) {
            const std::size_t after = end + sample.to.size();
            ASSERT_EQ(text.compare(after, sample.gloss.size(), sample.gloss), 0)
                << sample.file << " has no gloss just after its sample";
            expect_gloss_of(*values, prose_of(text.substr(after, text.find("\n\n", after + 1) - after)));
        }
    }
}

// What the documents' prose says of the program, which no toolchain changes, is checked where
// the tree's own rules are, and where clang-tidy reads it.
#ifdef POLE_TREE_CHECKS
bool in_word(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Numbers as the documents write them in words.
constexpr std::array<const char*, 21> number_names = {
    "zero",     "one",     "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
static_assert(count < number_names.size(), "the documents write the count in words");

// A phrase of a document, and what it claims.
struct Phrase {
    std::string_view said;
    std::string claim;
};

// Each phrase of a run of word characters, or of digits, just before the words that follow:
// "twenty pseudo-random", "29 lines".
std::vector<Phrase> before(std::string_view text, std::string_view follows, bool (*part)(char))
{
    std::vector<Phrase> phrases;
    for (std::size_t at = text.find(follows); at != std::string_view::npos; at = text.find(follows, at + 1)) {
        std::size_t start = at;
        while (start > 0 && part(text[start - 1])) {
            start--;
        }
        if (start < at) {
            phrases.push_back({text.substr(start, at - start + follows.size()),
                               std::string(text.substr(start, at - start))});
        }
    }
    return phrases;
}

// Each phrase of a number just after the words that lead to it, and then, if given, the
// words that end the phrase at the end of a word: "numbered from 1", "status 0, or".
std::vector<Phrase> number_after(std::string_view text, std::string_view lead, std::string_view then = "")
{
    std::vector<Phrase> phrases;
    for (std::size_t at = text.find(lead); at != std::string_view::npos; at = text.find(lead, at + 1)) {
        const std::string_view rest = text.substr(at + lead.size());
        const std::size_t length = number_length(rest);
        const std::string_view tail = rest.substr(length);
        if (length > 0 && tail.starts_with(then) &&
            (then.empty() || tail.size() == then.size() || !in_word(tail[then.size()]))) {
            phrases.push_back(
                {text.substr(at, lead.size() + length + then.size()), std::string(rest.substr(0, length))});
        }
    }
    return phrases;
}

// Each range "from <number> to <number>" after a word, or at the start, but for the
// numbering's "numbered from".
std::vector<Phrase> ranges_in(std::string_view text)
{
    std::vector<Phrase> phrases;
    for (const Phrase& from : number_after(text, "from ")) {
        const auto at = static_cast<std::size_t>(from.said.data() - text.data());
        std::size_t word = at == 0 ? 0 : at - 1; // where the word before its space starts
        while (word > 0 && in_word(text[word - 1])) {
            word--;
        }
        const bool after_word = at > 0 && text[at - 1] == ' ' && word < at - 1;
        if (at != 0 && (!after_word || text.substr(word, at - word) == "numbered ")) {
            continue;
        }
        const std::string_view rest = text.substr(at + from.said.size());
        const std::size_t length = rest.starts_with(" to ") ? number_length(rest.substr(4)) : 0;
        if (length > 0) {
            phrases.push_back({text.substr(at, from.said.size() + 4 + length),
                               from.claim + std::string(rest.substr(0, 4 + length))});
        }
    }
    return phrases;
}

// Each list of three or more of the names, each perhaps with "the", the last after "and" and
// perhaps a comma: what it claims is the list without its articles.
std::vector<Phrase> lists_in(std::string_view text)
{
    // The length of one name at the text's start, its article and all; 0 where none is.
    const auto named = [](std::string_view at) -> std::size_t {
        const std::size_t article = at.starts_with("the ") ? 4 : 0;
        for (const Statistic& statistic : statistics) {
            if (at.substr(article).starts_with(statistic.name)) {
                return article + std::string_view(statistic.name).size();
            }
        }
        return 0;
    };
    std::vector<Phrase> phrases;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        std::size_t end = named(rest);
        std::size_t items = end == 0 ? 0 : 1;
        while (items > 0 && rest.substr(end).starts_with(", ") && named(rest.substr(end + 2)) > 0) {
            end += 2 + named(rest.substr(end + 2));
            items++;
        }
        const std::size_t comma = rest.substr(end).starts_with(",") ? 1 : 0;
        const std::size_t last = items >= 2 && rest.substr(end + comma).starts_with(" and ")
                                     ? named(rest.substr(end + comma + 5))
                                     : 0;
        if (last == 0) {
            at++;
            continue;
        }
        end += comma + 5 + last;
        std::string claim(rest.substr(0, end));
        for (std::size_t article = claim.find("the "); article != std::string::npos;
             article = claim.find("the ")) {
            claim.erase(article, 4);
        }
        phrases.push_back({rest.substr(0, end), claim});
        at += end;
    }
    return phrases;
}

// Each status that a sentence on a failed write gives, the last in the sentence.
std::vector<Phrase> failed_write_statuses(std::string_view text)
{
    std::vector<Phrase> phrases;
    for (std::size_t at = 0; at < text.size(); at++) {
        const std::string_view rest = text.substr(at);
        if (!rest.starts_with("cannot be written") && !rest.starts_with("broken pipe")) {
            continue;
        }
        const std::string_view sentence = rest.substr(0, rest.find('.'));
        const std::vector<Phrase> statuses = number_after(sentence, "exits with status ");
        if (!statuses.empty()) {
            const std::size_t end = static_cast<std::size_t>(statuses.back().said.data() - rest.data()) +
                                    statuses.back().said.size();
            phrases.push_back({rest.substr(0, end), statuses.back().claim});
            at += end - 1;
        }
    }
    return phrases;
}

// What the documents' prose says of the program, each claim as the description makes it.
// Each claim is made in both, but where one of them may leave it out: the README leaves out
// some, and the manual page gives the status of a run that wrote its report as a tag, which
// tests/lint/manual_page.cmake holds to the built program's. Every phrase of a claim's kind,
// in either, must make it, so that a number left behind by a change shows. A list's articles
// do not count. Each kind is named for what it is of, so that none reads as a statistic.
TEST(ExpectedOutput, IsWhatTheDocumentsSay)
{
    std::string listed;
    for (std::size_t i = 0; i < std::size(statistics); i++) {
        const bool last = i + 1 == std::size(statistics);
        listed += (i == 0 ? "" : last ? " and " : ", ") + std::string(statistics[i].name);
    }
    const std::string mean = formatted<mean_format>(0.0);
    const std::size_t point = mean.rfind('.');
    const std::size_t decimals = point == std::string::npos ? 0 : mean.size() - point - 1;
    ASSERT_LT(decimals, number_names.size()) << mean;
    const std::string first_listed = lines_of(output_for(Values{}))[1];
    int first_position = 0;
    int first_value = 0;
    // NOLINTNEXTLINE(cert-err34-c): the oracle's own line, which scans
    ASSERT_EQ(std::sscanf(first_listed.c_str(), listing_format, &first_position, &first_value), 2);
    for (const char* file : {"README.md", manual_page}) {
        const std::string text = prose_of(document(file));
        const struct {
            const char* kind;
            std::vector<Phrase> phrases; // every phrase of the kind
            std::string claimed;
            std::string_view optional_in; // the file that may leave it out, if any
        } claims[] = {
            {"count of the values", before(text, " pseudo-random", in_word), number_names[count], ""},
            {"range of the values", ranges_in(text), "0 to " + std::to_string(bound - 1), ""},
            {"numbering of the listing", number_after(text, "numbered from "), std::to_string(first_position),
             ""},
            {"lines of the report", before(text, " lines", digit),
             std::to_string(lines_of(output_for(Values{})).size()), "README.md"},
            {"decimals of the mean", before(text, " decimals", in_word), number_names[decimals], "README.md"},
            {"order of the statistics", lists_in(text), listed, ""},
            // The status named first, before the "or" of a failure.
            {"status of a run that wrote its report", number_after(text, "exits with status ", ", or"), "0",
             manual_page},
            {"status after a failed write", failed_write_statuses(text), std::to_string(failed_write_status),
             ""},
        };
        for (const auto& claim : claims) {
            for (const Phrase& phrase : claim.phrases) {
                EXPECT_EQ(phrase.claim, claim.claimed)
                    << file << " says \"" << phrase.said << "\" of the " << claim.kind;
            }
            EXPECT_TRUE(!claim.phrases.empty() || claim.optional_in == file)
                << file << " says nothing of the " << claim.kind << " (" << claim.claimed << ")";
        }
    }
    // The manual page quotes the line of a failed write, up to the C library's words.
    EXPECT_NE(document(manual_page).find('"' + std::string(failed_write_message) + '"'), std::string::npos)
        << manual_page << " does not quote the line of a failed write, \"" << failed_write_message << "\"";
}
#endif

TEST(Program, ListsValuesFrom0BelowTheBoundAndReportsTheirStatistics)
{
    const Result result = run({});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::optional<Values> values = listed_values(result.out);
    ASSERT_TRUE(values);
    for (const int value : *values) {
        EXPECT_TRUE(value >= 0 && value < bound) << value << " is not from 0 to " << bound - 1;
    }
    EXPECT_EQ(result.out, output_for(*values)) << described;
}

struct Timed {
    std::vector<Result> results;
    std::time_t second;
};

// Runs the launches back to back, again until all of them fall within one second of the
// clock, so that every one of them was seeded with that second. A run that failed (and
// said why) ends the attempts.
std::optional<Timed> within_one_second(const std::vector<Launch>& launches)
{
    for (int attempt = 0; attempt < 10; attempt++) {
        const std::time_t before = std::time(nullptr);
        std::vector<Result> results;
        results.reserve(launches.size());
        for (const Launch& launch : launches) {
            results.push_back(run(launch));
        }
        if (testing::Test::HasFailure()) {
            return std::nullopt;
        }
        if (std::time(nullptr) == before) {
            return Timed{results, before};
        }
    }
    ADD_FAILURE() << "every attempt straddled a second";
    return std::nullopt;
}

// The decimal point of the locale that this process's environment names, which a child
// started in the same environment finds too.
std::string environments_decimal_point()
{
    std::string point = "(the locale does not load)";
    if (std::setlocale(LC_ALL, "") != nullptr) {
        point = std::localeconv()->decimal_point;
    }
    EXPECT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    return point;
}

// CTest runs this test once more in each environment that names a locale with a decimal
// comma, where a program that took its locale from the environment would print 9,350000:
// POLE_TEST_DECIMAL_POINT then says which decimal point the environment must give, so that
// a locale that failed to load cannot pass unseen.
TEST(Program, PrintsTheDrawsOfTheSecondItRanInAndTheirStatistics)
{
    if (const char* expected = std::getenv("POLE_TEST_DECIMAL_POINT")) {
        ASSERT_EQ(environments_decimal_point(), expected)
            << "the environment's locale is not the one to test";
    }
    const std::optional<Timed> timed = within_one_second({Launch{}});
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->results[0].out, output_for(draws_of(timed->second))) << described;
}

// Draws that expose a fault most seconds hide: a scan that skips an end of the array, a
// product or sum over too few elements, a constant minimum, a mean cut short. The test finds
// a second that draws them, with the same srand and rand that the program calls, so the
// table holds whatever the C library. Beside them, seconds that a 32-bit time_t cannot hold,
// where a program that read its clock in 32 bits would draw one array for all of them.
struct Property {
    const char* name;
    bool (*holds)(std::span<const int>);
    std::int64_t from; // the first second to look at
    friend std::ostream& operator<<(std::ostream& os, const Property& p) { return os << p.name; }
};

// For the program described above, each property comes within about a hundred seconds from
// here, with glibc's generator and with the Windows C runtime's: a thousand times that fails
// only where one cannot occur.
constexpr std::int64_t search_from = 1780000000; // 2026-05-28
constexpr std::int64_t search_span = 100'000;

bool has_zero(std::span<const int> x)
{
    return std::ranges::find(x, 0) != x.end();
}

std::span<const int> all_but_last(std::span<const int> x)
{
    return x.first(x.size() - 1);
}

std::span<const int> all_but_first(std::span<const int> x)
{
    return x.subspan(1);
}

bool any(std::span<const int> /*unused*/)
{
    return true;
}

// 2038-01-19 03:14:08 UTC, the first second past a signed 32-bit time_t, and 2106-02-07
// 06:28:17 UTC, the second after the first past an unsigned one, whose seed is 0 again: glibc
// seeds 0 as it seeds 1, which would let a clock one second late pass.
constexpr std::int64_t past_int32 = std::int64_t{1} << 31;
constexpr std::int64_t past_uint32 = (std::int64_t{1} << 32) + 1;

// clang-format off
constexpr Property pinned_properties[] = {
    {"minimum_only_last", [](std::span<const int> x) {
        return !has_zero(x) && x.back() < std::ranges::min(all_but_last(x)); }, search_from},
    {"maximum_only_first", [](std::span<const int> x) {
        return x.front() > std::ranges::max(all_but_first(x)); }, search_from},
    {"zero_drawn_only_last", [](std::span<const int> x) {
        return x.back() == 0 && !has_zero(all_but_last(x)); }, search_from},
    {"no_zero_product_wraps_negative", [](std::span<const int> x) {
        return !has_zero(x) && wrapped_product(x) < 0 && wrapped_product(all_but_last(x)) != wrapped_product(x); },
        search_from},
    {"mean_with_two_nonzero_decimals", [](std::span<const int> x) {
        const int hundredths = sum_of(x) * 100 / count % 100;
        return !has_zero(x) && hundredths % 10 != 0 && hundredths / 10 != 0; }, search_from},
    {"first_past_int32",  any, past_int32},
    {"past_uint32",       any, past_uint32},
};
// clang-format on

class ProgramAtSecond : public testing::TestWithParam<Property> {};

TEST_P(ProgramAtSecond, PrintsExactlyTheDrawsOfThatSecondAndTheirStatistics)
{
    const Property& property = GetParam();
    std::int64_t second = property.from;
    while (second < property.from + search_span && !property.holds(draws_of(second))) {
        second++;
    }
    ASSERT_LT(second, property.from + search_span)
        << "no second from " << property.from << " on draws " << property.name << ": can " << count
        << " values from 0 to " << bound - 1 << " have it?";
    SCOPED_TRACE("at second " + std::to_string(second));
    Launch launch;
    launch.second = second;
    const Result result = run(launch);
    EXPECT_EQ(result.out, output_for(draws_of(second))) << described;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Seconds, ProgramAtSecond, testing::ValuesIn(pinned_properties),
                         testing::PrintToStringParamName());

struct Variant {
    const char* name;
    Launch launch;
    friend std::ostream& operator<<(std::ostream& os, const Variant& v) { return os << v.name; }
};

class ProgramVariant : public testing::TestWithParam<Variant> {};

// Nothing a run is given may change what it prints: not arguments, not input, not the
// environment. An input that stays open and silent catches a program that waits on it.
TEST_P(ProgramVariant, PrintsTheDrawsOfTheSecondItRanIn)
{
    const Launch& launch = GetParam().launch;
    if (const std::optional<std::string> why = unsupported(launch)) {
        GTEST_SKIP() << *why;
    }
    const std::optional<Timed> timed = within_one_second({launch});
    ASSERT_TRUE(timed);
    const Result& result = timed->results[0];
    EXPECT_EQ(result.out, output_for(draws_of(timed->second))) << described;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Launches, ProgramVariant, testing::Values(
    Variant{"arguments",         {.args = {"--help", "-n", "5", ""}}},
    Variant{"one_argument",      {.args = {"7"}}},
    Variant{"stdin_closed",      {.input = Input::closed}},
    Variant{"stdin_data",        {.input = Input::data, .input_data = "7\n"}},
    Variant{"stdin_silent",      {.input = Input::silent_pipe}},
    Variant{"empty_environment", {.empty_environment = true}}),
    testing::PrintToStringParamName());
// clang-format on

struct WriteFailure {
    const char* name;
    Output output;
    bool signal_ignored;
    int error;
    friend std::ostream& operator<<(std::ostream& os, const WriteFailure& f) { return os << f.name; }
};

class ProgramWriteFailure : public testing::TestWithParam<WriteFailure> {};

TEST_P(ProgramWriteFailure, IsReportedOnStderrWithTheStatusOfAFailedWrite)
{
    const WriteFailure& failure = GetParam();
    const bool into_file = failure.output == Output::file_whose_close_fails;
    Launch launch;
    launch.output = failure.output;
    launch.signal_ignored = failure.signal_ignored;
    if (const std::optional<std::string> why = unsupported(launch)) {
        GTEST_SKIP() << *why;
    }
    // Only where it is read back: libfaketime would take a closed stdout's descriptor.
    if (into_file) {
        launch.second = search_from;
    }
    const Result result = run(launch);
    EXPECT_EQ(result.status, failed_write_status);
    EXPECT_EQ(result.err,
              std::string(failed_write_message) + std::strerror(failure.error) + std::string(newline));
    // The whole report in the file shows that the writes themselves succeeded.
    if (into_file) {
        EXPECT_EQ(result.out, output_for(draws_of(search_from))) << described;
    }
}

// Windows has no SIGPIPE, and Wine's C runtime reports a pipe without a reader as an
// invalid argument.
#ifdef _WIN32
constexpr int broken_pipe = EINVAL;
#else
constexpr int broken_pipe = EPIPE;
#endif

// A file or a pipe makes stdout fully buffered, so its error shows when it is flushed at
// the end; a terminal makes it line buffered, so every printf has already failed by then.
// Some errors show only when the file is closed, after every write went through.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Outputs, ProgramWriteFailure, testing::Values(
    //           name                   output                      signal_ignored   error
    WriteFailure{"full_device",         Output::full_device,        false,           ENOSPC},
    WriteFailure{"closed",              Output::closed,             false,           EBADF},
    WriteFailure{"suspended_terminal",  Output::suspended_terminal, false,           EAGAIN},
    WriteFailure{"reader_gone_sigpipe_ignored", Output::reader_gone, true,           broken_pipe},
    WriteFailure{"close_fails",         Output::file_whose_close_fails, false,       EIO},
    WriteFailure{"file_size_limit_sigxfsz_ignored", Output::file_size_limit, true,   EFBIG}),
    testing::PrintToStringParamName());
// clang-format on

TEST(Program, WritesItsWholeReportInOneWrite)
{
    Launch launch;
    launch.output = Output::records;
    launch.second = search_from;
    if (const std::optional<std::string> why = unsupported(launch)) {
        GTEST_SKIP() << *why;
    }
    const Result result = run(launch);
    EXPECT_EQ(result.records, 1U);
    EXPECT_EQ(result.out, output_for(draws_of(search_from))) << described;
    EXPECT_EQ(result.status, 0);
}

struct Killing {
    const char* name;
    Output output;
    int signal;
    friend std::ostream& operator<<(std::ostream& os, const Killing& k) { return os << k.name; }
};

// Windows has neither signal.
#ifdef _WIN32
constexpr int sigpipe = 0;
constexpr int sigxfsz = 0;
#else
constexpr int sigpipe = SIGPIPE;
constexpr int sigxfsz = SIGXFSZ;
#endif

class ProgramKilled : public testing::TestWithParam<Killing> {};

// As any other command is: by SIGPIPE where its reader has gone, and by SIGXFSZ past the
// limit that `ulimit -f` sets; with the signal ignored, the rows above report the error.
TEST_P(ProgramKilled, ByTheSignalOfItsOutputLikeAnyOtherCommand)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no signals that end a program for its output";
#endif
    Launch launch;
    launch.output = GetParam().output;
    if (const std::optional<std::string> why = unsupported(launch)) {
        GTEST_SKIP() << *why;
    }
    const Result result = run(launch);
    EXPECT_EQ(result.signal, GetParam().signal);
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramKilled,
                         testing::Values(Killing{"reader_gone", Output::reader_gone, sigpipe},
                                         Killing{"file_size_limit", Output::file_size_limit, sigxfsz}),
                         testing::PrintToStringParamName());

TEST(Runner, KillsAChildThatMissesItsDeadline)
{
    Launch launch;
#ifdef _WIN32
    // Waits for a line that the silent input never gives.
    launch.path = "C:\\windows\\system32\\cmd.exe";
    launch.args = {"/c", "set /p line="};
    launch.input = Input::silent_pipe;
#else
    launch.path = "/bin/sh";
    launch.args = {"-c", "exec sleep 60"};
#endif
    launch.deadline = 300ms;
    Result result;
    EXPECT_NONFATAL_FAILURE(result = run(launch), "did not finish within 300 ms and was killed");
    EXPECT_TRUE(result.killed);
#ifndef _WIN32
    EXPECT_EQ(result.signal, SIGKILL);
#endif
}

TEST(Runner, ReadsStderrAndStdoutTogether)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows runner takes the output through files, which cannot fill up";
#endif
    // More on stderr than a pipe holds, before anything on stdout.
    Launch launch;
    launch.path = "/bin/sh";
    launch.args = {"-c", "head -c 300000 /dev/zero >&2; echo done"};
    const Result result = run(launch);
    EXPECT_EQ(result.err.size(), 300000U);
    EXPECT_EQ(result.out, "done\n");
    EXPECT_EQ(result.status, 0);
}

#ifndef _WIN32
// Reads into text until a line ends (false) or the pipe does (true), waiting at most 10 s for
// each read: far longer than either takes, a wait that only a failure pays.
bool read_to_line_or_end(int fd, std::string& text)
{
    char buffer[32];
    pollfd polled{fd, POLLIN, 0};
    while (poll(&polled, 1, 10'000) == 1) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return got == 0;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.ends_with('\n')) {
            return false;
        }
    }
    return false;
}

// The runner in a program_tests of its own, killed as CTest's time limit kills a test, with
// SIGKILL, while the command that it started sleeps: the command must die with it, however the
// runner starts it. The command holds the write end of a pipe, whose read end sees its end.
// The runner's files go into a directory of the test's, which the killed runner cannot remove.
// That program_tests runs this test as the runner of the case that POLE_TEST_RUNNER_CASE
// names; it starts as the program under test does, through the emulator where there is one,
// whose fork would hang under qemu-user.
TEST(Runner, ItsChildDiesWithItKilled)
{
    const struct {
        const char* how;
        Output output;
    } starts[] = {{"alone", Output::pipe},
                  {"through strace", Output::file_whose_close_fails},
                  {"through the shell that limits a file's size", Output::file_size_limit}};
    const char* runner_case = std::getenv("POLE_TEST_RUNNER_CASE");
    for (std::size_t i = 0; i < std::size(starts); i++) {
        SCOPED_TRACE(std::string("the command started ") + starts[i].how);
        Launch launch;
        launch.path = "/bin/sh";
        launch.args = {"-c", "echo $$ >&9; exec sleep 60"};
        launch.output = starts[i].output;
        launch.deadline = 60s;
        if (runner_case != nullptr) {
            if (std::to_string(i) == runner_case) {
                execute(launch);
            }
            continue;
        }
        if (unsupported(launch)) {
            continue;
        }
        const TemporaryDirectory files;
        ASSERT_FALSE(files.path().empty());
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        std::vector<std::string> args = POLE_EMULATOR;
        args.insert(args.end(), {std::filesystem::read_symlink("/proc/self/exe").string(),
                                 "--gtest_filter=Runner.ItsChildDiesWithItKilled"});
        char** end = environ;
        while (*end != nullptr) {
            end++;
        }
        std::vector<std::string> environment(environ, end);
        override_variables(environment,
                           {"POLE_TEST_RUNNER_CASE=" + std::to_string(i), "TMPDIR=" + files.path().string()});
        const std::vector<char*> argv = pointers_to(args);
        const std::vector<char*> envp = pointers_to(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The shell names the copy of the pipe's write end, which has no close-on-exec.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 9);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t runner = 0;
        const int spawned = posix_spawn(&runner, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        ASSERT_EQ(spawned, 0) << args[0] << ": " << std::strerror(spawned);
        std::string said;
        const bool ended_first = read_to_line_or_end(fds[0], said);
        kill(runner, SIGKILL);
        while (waitpid(runner, nullptr, 0) < 0 && errno == EINTR) {
        }
        const auto command = static_cast<pid_t>(ended_first ? 0 : std::strtol(said.c_str(), nullptr, 10));
        std::string after;
        const bool command_ended = read_to_line_or_end(fds[0], after);
        close(fds[0]);
        ASSERT_GT(command, 0) << "the runner's command did not start: " << said;
        if (!command_ended) {
            kill(command, SIGKILL);
        }
        EXPECT_TRUE(command_ended) << "the runner's command, process " << command << ", outlived the runner";
    }
}

// A command that ends and leaves a process that it started running, with the command's
// output and a pipe of the test's: the runner must end that process once the command has
// ended, without waiting for the output until the deadline, and fail the run. The pipe's read
// end sees the process end.
TEST(Runner, EndsWhatItsChildLeftRunning)
{
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(fds[1], F_SETFD, 0), 0);
    Launch launch;
    launch.path = "/bin/sh";
    launch.args = {"-c", "sleep 60 & echo $!"};
    launch.deadline = 30s;
    Result result;
    EXPECT_NONFATAL_FAILURE(result = run(launch), "/bin/sh ended and left a process that it started running");
    close(fds[1]);
    std::string said;
    const bool ended = read_to_line_or_end(fds[0], said);
    close(fds[0]);
    const auto left = static_cast<pid_t>(std::strtol(result.out.c_str(), nullptr, 10));
    ASSERT_GT(left, 0) << "the command did not say the process id of what it left: " << result.out;
    if (!ended) {
        kill(left, SIGKILL);
    }
    EXPECT_TRUE(ended) << "process " << left << ", which the command left running, outlived the run";
    EXPECT_FALSE(result.killed);
    EXPECT_EQ(result.status, 0);
}
#endif

} // namespace
