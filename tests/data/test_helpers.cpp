// Helpers that need no database: rounding, number text, SQL values, parameters, filters.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "data/filter.h"
#include "data/numbers.h"
#include "data/sqltext.h"

using namespace korvet;

// One roundHalfEven case: the value, the number of decimal places and the exact expected result.
struct RoundCase {
    double value;
    int places;
    double expected;
};

class RoundHalfEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEven, RoundsAsTheNumberReadsInDecimal) {
    // EXPECT_EQ compares the doubles exactly, so the result must be the double nearest the
    // expected decimal.
    const auto& c = GetParam();
    EXPECT_EQ(roundHalfEven(c.value, c.places), c.expected)
        << c.value << " to " << c.places << " places";
}

// Products such as 0.85 * 1.2 and 1.2 * 1.5 carry binary error, yet they must round as the decimal
// they read as. Negative values and zero round like positive ones.
INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEven,
                         ::testing::Values(RoundCase{0.123456, 4, 0.1235},
                                           RoundCase{1.03125, 4, 1.0312},  // half to even
                                           RoundCase{1.03135, 4, 1.0314},  // half to even, up
                                           RoundCase{2.4, 4, 2.4}, RoundCase{0.85 * 1.2, 4, 1.02},
                                           RoundCase{2.675, 2, 2.68},    // half, 7 odd: up
                                           RoundCase{2.665, 2, 2.66},    // half, 6 even: stays
                                           RoundCase{9.99995, 4, 10.0},  // carry through
                                           RoundCase{-1.03125, 4, -1.0312},
                                           RoundCase{12.5, 4, 12.5}, RoundCase{0.0, 4, 0.0},
                                           RoundCase{1.2 * 1.5, 4, 1.8}));

TEST(NumberText, GeneralFormatDropsTrailingZerosAndUsesTheGivenMark) {
    // The decimal mark is passed in, so the text does not depend on the locale.
    EXPECT_EQ(formatGeneral(12.5, QLatin1Char(',')), QStringLiteral("12,5"));
    EXPECT_EQ(formatGeneral(12.5, QLatin1Char('.')), QStringLiteral("12.5"));
    EXPECT_EQ(formatGeneral(2.0, QLatin1Char('.')), QStringLiteral("2"));
    EXPECT_EQ(formatGeneral(0.1235, QLatin1Char('.')), QStringLiteral("0.1235"));
    // At 15 significant digits the binary noise of 0.1 + 0.2 disappears, which gives 0.3.
    EXPECT_EQ(formatGeneral(0.1 + 0.2, QLatin1Char('.')), QStringLiteral("0.3"));
    EXPECT_EQ(formatGeneral(0.0, QLatin1Char(',')), QStringLiteral("0"));
    // The same text as the 15-digit general format everywhere else.
    for (double v : {1e15, 123456789012345678.0, 1e-5, -0.000123456789012345, 1.0 / 3, -2.5e300,
                     4.9e-324, 99999.99, 1e21})
        EXPECT_EQ(formatGeneral(v, QLatin1Char('.')), QString::number(v, 'g', 15)) << v;
}

TEST(NumberText, GeneralFormatMatchesFifteenDigitsForEveryKindOfNumber) {
    // Whole numbers of cents, of thousandths and of millionths (written the short way), sums
    // that picked up binary noise, numbers near the limits of the fixed notation, and numbers
    // of no particular kind.
    std::vector<double> values = {0.0001,        0.00010000000000000002,
                                  0.00009999,    999999999999999.0,
                                  1e15,          -0.05,
                                  0.1 + 0.2,     1.15 * 100,
                                  2.675,         100.0 / 3,
                                  -12345.678901, 4.35 * 3,
                                  1e-7,          123456789012.345678,
                                  0.000123456,   9007199254740993.0};
    // The fixed seed 42 gives the same 20000 rounds of values on every run.
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i) {
        const int places = int(random() % 8);
        // Wholes are up to 99,999,999 with a random sign and are divided by 10 to the power 0 to
        // 7. A copy times 1.1 adds binary noise.
        const double whole = double(random() % 100000000) * (random() % 2 ? 1 : -1);
        values.push_back(whole / std::pow(10.0, places));
        values.push_back(whole / std::pow(10.0, places) * 1.1);
        // Random 64-bit patterns reused as doubles cover subnormals and extreme exponents. NaN and
        // infinity are skipped.
        std::uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
    }
    for (double v : values) {
        char printed[40];
        // snprintf with %.15g is the reference text. 40 characters hold a sign, 15 digits, the
        // point and an exponent.
        std::snprintf(printed, sizeof printed, "%.15g", v);
        ASSERT_EQ(formatGeneral(v, QLatin1Char('.')), QString::fromLatin1(printed)) << printed;
    }
}

TEST(NumberText, TheUsersDecimalMarkFollowsTheDefaultLocale) {
    const QLocale before;
    // formatNumber takes its mark from the default QLocale: a comma for Russian, a point for C.
    // The earlier default is put back afterwards.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(formatNumber(12.5), QStringLiteral("12,5"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(formatNumber(12.5), QStringLiteral("12.5"));
    QLocale::setDefault(before);
}

TEST(SqlValues, TextIsQuotedWithEmbeddedQuotesDoubled) {
    // Every embedded quote is doubled, so even text shaped like a statement stays one literal.
    EXPECT_EQ(sql::quote(QStringLiteral("О'Коннор")), QStringLiteral("'О''Коннор'"));
    EXPECT_EQ(sql::quote(QStringLiteral("'; drop table x; --")),
              QStringLiteral("'''; drop table x; --'"));
    EXPECT_EQ(sql::num(qlonglong(5004)), QStringLiteral("5004"));
    EXPECT_EQ(sql::num(0.161), QStringLiteral("0.161"));
    // sql::date writes DD.MM.YYYY, the form the hours tests pass to to_date.
    EXPECT_EQ(sql::date(QDate(2024, 7, 2)), QStringLiteral("02.07.2024"));
}

TEST(SqlValues, UserNumbersAreParsedOrRefused) {
    bool ok = false;
    // parseInt accepts surrounding spaces but refuses an inner space or trailing text. parseNumber
    // accepts a comma mark and refuses 1e999, which overflows, as well as text that is no number.
    EXPECT_EQ(sql::parseInt(QStringLiteral(" 42 "), &ok), 42);
    EXPECT_TRUE(ok);
    sql::parseInt(QStringLiteral("4 2"), &ok);
    EXPECT_FALSE(ok);
    sql::parseInt(QStringLiteral("1; delete"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(sql::parseNumber(QStringLiteral("0,7"), &ok), 0.7);
    EXPECT_TRUE(ok);
    sql::parseNumber(QStringLiteral("1e999"), &ok);
    EXPECT_FALSE(ok);
    sql::parseNumber(QStringLiteral("abc"), &ok);
    EXPECT_FALSE(ok);
}

struct FilterCase {
    const char* expression;
    bool expected;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, MatchTheRow) {
    // The row: fio "Иванов Иван", marka "КМ-2'01", naimen 0, o_id 5, b_excluded 1
    const QHash<QString, QVariant> row = {{QStringLiteral("fio"), QStringLiteral("Иванов Иван")},
                                          {QStringLiteral("marka"), QStringLiteral("КМ-2'01")},
                                          {QStringLiteral("naimen"), 0},
                                          {QStringLiteral("o_id"), 5},
                                          {QStringLiteral("b_excluded"), 1},
                                          {QStringLiteral("empty"), QVariant()}};
    const RowFilter f = RowFilter::parse(QString::fromUtf8(GetParam().expression));
    // The lookup is row.value, which gives an invalid QVariant for a key the row lacks, such as
    // id_level.
    EXPECT_EQ(f.matches([&](const QString& k) { return row.value(k); }), GetParam().expected)
        << GetParam().expression;
}

// like ignores letter case and matches the whole text, and '' in a literal stands for one quote. =
// on text also ignores case. A NULL field never matches like, and the field name may be in any
// letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, Filters,
    ::testing::Values(FilterCase{"fio like 'Ив%'", true}, FilterCase{"fio like 'ив%'", true},
                      FilterCase{"fio like 'Пет%'", false}, FilterCase{"fio like 'Иван'", false},
                      FilterCase{"marka like '%2''0%'", true},
                      FilterCase{"marka like '%x%'", false}, FilterCase{"marka like '%%'", true},
                      FilterCase{"naimen=0", true}, FilterCase{"naimen=1", false},
                      FilterCase{"o_id=5", true}, FilterCase{"o_id = 5 and naimen=0", true},
                      FilterCase{"b_excluded=0", false}, FilterCase{"fio='иванов иван'", true},
                      FilterCase{"id_level=2 and b_excluded=0", false},
                      FilterCase{"empty like '%'", false}, FilterCase{"O_ID=5", true}));

TEST(Filters, ABrokenExpressionIsRefusedWithAReadableText) {
    // An unclosed literal, the unknown operator ~, or, and like with a number are all refused with
    // std::invalid_argument. Blank text gives an empty filter.
    EXPECT_THROW(RowFilter::parse(QStringLiteral("fio like 'unclosed")), std::invalid_argument);
    EXPECT_THROW(RowFilter::parse(QStringLiteral("fio ~ 1")), std::invalid_argument);
    EXPECT_THROW(RowFilter::parse(QStringLiteral("naimen=0 or o_id=5")), std::invalid_argument);
    EXPECT_THROW(RowFilter::parse(QStringLiteral("fio like 5")), std::invalid_argument);
    EXPECT_TRUE(RowFilter::parse(QStringLiteral("  ")).isEmpty());
}
