// The compact result store: how stored cells read as values under each column reading, and the
// recordset's per-row value cache (references, moves, copies).
#include "platform/Currency.h"
#include "platform/data/Recordset.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>

namespace {

using ado::CellReading;
using ado::ResultSet;
using rt::Currency;
using rt::Variant;
using Kind = rt::Variant::Kind;

// Builds an empty result with one column "C" of the given type and width 8 and indexes its name;
// callers append the cells of one row and set rowCount themselves before reading.
std::shared_ptr<ResultSet> oneColumn(ado::DataTypeEnum type)
{
    auto rs = std::make_shared<ResultSet>();
    rs->fields.push_back({QStringLiteral("C"), type, 8});
    rs->buildIndex();
    return rs;
}

// One cell written under one column reading, with the kind and value that reading it back must
// give; name labels the case in test output and in the generated test's name.
struct ReadingCase {
    const char* name;
    CellReading reading;
    std::function<void(ResultSet&)> append;
    Kind kind;
    Variant expected;
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

// Both date texts below must read as this moment: the day-first "05/03/2024" is the fifth of
// March, the same day as "2024-03-05".
const QDateTime kMarch5 = rt::makeDate(QDate(2024, 3, 5), QTime(10, 20, 30));

const ReadingCase kReadingCases[] = {
    {"stored_integer", CellReading::AsStored, [](ResultSet& r) { r.appendInteger(42); }, Kind::Long, 42},
    {"stored_real", CellReading::AsStored, [](ResultSet& r) { r.appendReal(2.5); }, Kind::Double, 2.5},
    {"stored_utf8_text", CellReading::AsStored, [](ResultSet& r) { r.appendText("a\xC3\xB1o", 4); }, Kind::String,
     QStringLiteral("año")},
    {"stored_empty_text", CellReading::AsStored, [](ResultSet& r) { r.appendText("", 0); }, Kind::String, QString()},
    {"null_stays_null", CellReading::Money, [](ResultSet& r) { r.appendNull(); }, Kind::Null, rt::Null},
    {"money_whole", CellReading::Money, [](ResultSet& r) { r.appendInteger(12); }, Kind::Currency,
     Currency::fromRaw(120000)},
    {"money_exact_real", CellReading::Money, [](ResultSet& r) { r.appendReal(1.2345); }, Kind::Currency,
     Currency::fromRaw(12345)},
    {"money_out_of_range_stays_number", CellReading::Money, [](ResultSet& r) { r.appendReal(1e300); }, Kind::Double,
     1e300},
    {"money_whole_out_of_range", CellReading::Money,
     [](ResultSet& r) { r.appendInteger(std::numeric_limits<std::int64_t>::max()); }, Kind::Double,
     static_cast<double>(std::numeric_limits<std::int64_t>::max())},
    {"money_text", CellReading::Money, [](ResultSet& r) { r.appendText("12.5", 4); }, Kind::Currency,
     Currency::fromRaw(125000)},
    {"money_text_not_a_number", CellReading::Money, [](ResultSet& r) { r.appendText("abc", 3); }, Kind::String,
     QStringLiteral("abc")},
    {"date_stored_text", CellReading::Date, [](ResultSet& r) { r.appendText("2024-03-05 10:20:30", 19); }, Kind::Date,
     kMarch5},
    {"date_day_first_text", CellReading::Date, [](ResultSet& r) { r.appendText("05/03/2024 10:20:30", 19); },
     Kind::Date, kMarch5},
    {"date_day_number", CellReading::Date, [](ResultSet& r) { r.appendReal(2.5); }, Kind::Date,
     rt::makeDate(QDate(1900, 1, 3), QTime(12, 0))},
    {"date_text_not_a_date", CellReading::Date, [](ResultSet& r) { r.appendText("pronto", 6); }, Kind::String,
     QStringLiteral("pronto")},
    {"boolean_from_whole", CellReading::Boolean, [](ResultSet& r) { r.appendInteger(1); }, Kind::Boolean, true},
    {"boolean_from_zero", CellReading::Boolean, [](ResultSet& r) { r.appendInteger(0); }, Kind::Boolean, false},
    {"boxed_value_kept_as_given", CellReading::Money, [](ResultSet& r) { r.appendValue(Variant(true)); }, Kind::Boolean,
     true},
};

class ResultSetReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ResultSetReading, StoredCellReadsAsTheColumnSays)
{
    const ReadingCase& c = GetParam();
    // Every case uses a text column, so only the reading set next decides how the cell becomes a
    // value.
    auto rs = oneColumn(ado::adVarChar);
    rs->setReading(0, c.reading);
    c.append(*rs);
    // The row count is set by hand after the cell is appended, as in every test here, so that row
    // 0 can be read.
    rs->rowCount = 1;
    const Variant value = rs->value(0, 0);
    EXPECT_EQ(value.kind(), c.kind);
    if (c.kind != Kind::Null) {
        EXPECT_TRUE(value == c.expected) << value.text().toStdString();
    }
}

// Each instantiated test is named after its case, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cells, ResultSetReading, ::testing::ValuesIn(kReadingCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Checks three things: the column type picks the reading when none is set, a later setReading
// changes how stored cells read, and values stay right across many rows.
TEST(ResultSetStore, ReadingFollowsTheTypeUnlessSetAndCellsSpanChunks)
{
    auto rs = std::make_shared<ResultSet>();
    rs->fields = {{QStringLiteral("SALDO"), ado::adCurrency, 8},
                  {QStringLiteral("TASA"), ado::adNumeric, 19},
                  {QStringLiteral("NOTA"), ado::adVarChar, 40}};
    rs->buildIndex();
    // Enough rows to fill several storage chunks and text blocks.
    constexpr long kRows = 20'000;
    // Cells are appended row by row in column order: money, decimal, then text.
    for (long row = 0; row < kRows; ++row) {
        rs->appendInteger(row);
        rs->appendInteger(row);
        // The text is the row number repeated row % 7 times, so its length varies and it is empty
        // every seventh row; row 12 gives "1212121212".
        const QByteArray text = QByteArray::number(row).repeated(static_cast<int>(row % 7));
        rs->appendText(text.constData(), static_cast<int>(text.size()));
    }
    rs->rowCount = kRows;
    // The rows checked are the first, the last, and one on each side of 4096, each in all three
    // columns.
    for (const long row : {0L, 1L, 4095L, 4096L, 12'345L, kRows - 1}) {
        const Variant money = rs->value(row, 0);
        EXPECT_EQ(money.kind(), Kind::Currency);
        // An adCurrency column reads a stored integer as that many whole units of money.
        EXPECT_EQ(money.toCurrency(), Currency::fromInt(row));
        EXPECT_EQ(rs->value(row, 1).kind(), Kind::Long);  // a decimal's reading is the provider's to set
        EXPECT_EQ(rs->value(row, 2).text(), QString::number(row).repeated(static_cast<int>(row % 7)));
    }
    // Setting the reading after the rows are stored changes how they read: row 7 of the decimal
    // column, stored as the integer 7, now reads as Currency.
    rs->setReading(1, CellReading::Money);
    EXPECT_EQ(rs->value(7, 1).kind(), Kind::Currency);
}

// Rows: a date repeated, then another; a number repeated.
std::shared_ptr<ResultSet> repeatingRows(const char* firstDate = "2024-01-01 00:00:00")
{
    auto rs = std::make_shared<ResultSet>();
    rs->fields = {{QStringLiteral("FECHA"), ado::adDBTimeStamp, 16}, {QStringLiteral("N"), ado::adInteger, 4}};
    rs->buildIndex();
    // date[9] is the last digit of the day, so days ending in 1 get N = 7 and the rest 8: the
    // default rows read 7, 7, 8, and a first date of 2023-06-30 gives 8.
    for (const char* date : {firstDate, "2024-01-01 00:00:00", "2024-01-02 00:00:00"}) {
        rs->appendText(date, 19);
        rs->appendInteger(date[9] == '1' ? 7 : 8);
    }
    rs->rowCount = 3;
    return rs;
}

// Names are found in any letter case, accented ones too, and the first of two equal names wins.
TEST(ResultSetStore, FieldsAreFoundByNameInAnyLetterCase)
{
    // The third name equals the first but for letter case, and lookups of it return 0; a prefix
    // such as "NUMERO" or an empty name finds nothing.
    ResultSet rs;
    for (const char* name : {"Nro_Asiento", "AÑO", "nro_asiento", "NUMERO ASIENTO"})
        rs.fields.push_back({QString::fromUtf8(name), ado::adInteger, 4});
    rs.buildIndex();
    struct Case {
        const char* name;
        int index;
    } const cases[] = {{"NRO_ASIENTO", 0},    {"nro_Asiento", 0}, {"año", 1}, {"Año", 1},
                       {"numero asiento", 3}, {"NUMERO", -1},     {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(rs.fieldIndex(QString::fromUtf8(c.name)), c.index) << c.name;
}

// Names of one length that share their first, middle and last letters are told apart, in any letter
// case, and a name that shares them with a column but is none is not found.
TEST(ResultSetStore, NamesAlikeButForSomeLettersAreToldApart)
{
    ResultSet rs;
    // Groups of names that share length and outer letters: FECHA_ALTA, FECHA_BAJA and FECHA_ALZA
    // differ in inner letters, PRECIO1 and PRECIÓ1 only by an accent, and A1B to A6B only in the
    // middle.
    const QStringList names = {"FECHA_ALTA", "FECHA_BAJA", "FECHA_ALZA", "X", "x_",  "IDUNIDAD", "IDUNIDAD_EQUIV",
                               "PRECIO1",    "PRECIO2",    "PRECIÓ1",    "Ñ", "A1B", "A2B",      "A3B",
                               "A4B",        "A5B",        "A6B"};
    for (const QString& name : names) rs.fields.push_back({name, ado::adInteger, 4});
    rs.buildIndex();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each name must be found both in lower case and as written, at its own position.
        EXPECT_EQ(rs.fieldIndex(names[i].toLower()), i) << names[i].toStdString();
        EXPECT_EQ(rs.fieldIndex(names[i]), i) << names[i].toStdString();
    }
    for (const char* absent : {"FECHA_AXTA", "fecha_bjja", "A7B", "a0b", "PRECIO3", "ñ_", "IDUNIDA_", ""})
        EXPECT_EQ(rs.fieldIndex(QString::fromUtf8(absent)), -1) << absent;
}

// A kept statement copies its description into every result and then types that result's undeclared
// columns: the change must stay in the copy, or the next result of the statement reads with it.
TEST(ResultSetStore, ACopysColumnChangesLeaveTheOriginalAsItWas)
{
    ResultSet description;
    description.fields = {{QStringLiteral("MAXIMO"), ado::adVarChar, 0}, {QStringLiteral("N"), ado::adInteger, 4}};
    description.setReading(0, CellReading::AsStored);
    description.buildIndex();

    ResultSet result(description);
    result.fields[0].Type = ado::adDBTimeStamp;
    result.setReading(0, CellReading::Date);
    // No buildIndex follows this push_back: the lookup of "n" below relies on the index copied
    // from the description.
    result.fields.push_back({QStringLiteral("EXTRA"), ado::adInteger, 4});

    EXPECT_EQ(description.fields.size(), 2u);
    EXPECT_EQ(description.fields[0].Type, ado::adVarChar);
    EXPECT_EQ(description.reading(0), CellReading::AsStored);
    EXPECT_EQ(result.fields.size(), 3u);
    EXPECT_EQ(result.fields[0].Type, ado::adDBTimeStamp);
    EXPECT_EQ(result.reading(0), CellReading::Date);
    EXPECT_EQ(result.fieldIndex(QStringLiteral("n")), 1);
}

TEST(RecordsetValues, ReferencesHoldForTheRowAndMovesReadTheNewRow)
{
    ado::Recordset rs;
    rs.attach(repeatingRows());
    // Both references point into the recordset's cache for the current row; the lookup by name
    // ignores letter case.
    const Variant& date = rs[QStringLiteral("fecha")];
    const Variant& number = rs[1];
    EXPECT_EQ(date.toDate(), rt::makeDate(QDate(2024, 1, 1)));
    EXPECT_EQ(number.toLong(), 7);  // reading another field leaves the first reference intact
    // Reading field 0 again gives the very same slot, so the reference taken first still shows it.
    EXPECT_EQ(&rs[0], &date);

    const QDate expected[] = {QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 2)};
    // The loop ends with the cursor past the last row; the two MovePrevious calls go back to row 2
    // and then row 1, whose date is the repeated 2024-01-01 and whose N is 7.
    for (int row = 0; row < 3; ++row, rs.MoveNext())
        EXPECT_EQ(rs[0].toDate(), rt::makeDate(expected[row])) << "row " << row;
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_EQ(rs[0].toDate(), rt::makeDate(QDate(2024, 1, 1)));
    EXPECT_EQ(rs[1].toLong(), 7);
    // MoveLast reaches row 2, the only row with N = 8.
    rs.MoveLast();
    EXPECT_EQ(rs[1].toLong(), 8);

    rs.MoveFirst();
    EXPECT_EQ(rs[0].toDate(), rt::makeDate(QDate(2024, 1, 1)));
    rs.attach(repeatingRows("2023-06-30 00:00:00"));  // another result: nothing read before is reused
    EXPECT_EQ(rs[0].toDate(), rt::makeDate(QDate(2023, 6, 30)));
}

TEST(RecordsetValues, CopiesShareTheRowsButNotTheCurrentValues)
{
    ado::Recordset original;
    original.attach(repeatingRows());
    original.MoveLast();
    EXPECT_EQ(original[0].toDate(), rt::makeDate(QDate(2024, 1, 2)));

    ado::Recordset copy = original;
    // The copy shares the stored rows with the original; only the cursor and the cached values are
    // its own.
    EXPECT_EQ(copy.data(), original.data());
    EXPECT_EQ(copy[0].toDate(), rt::makeDate(QDate(2024, 1, 2)));
    // Equal values at different addresses: each recordset holds its own cache of the current row.
    EXPECT_NE(&copy[0], &original[0]);

    const Variant& kept = copy[0];
    original.MoveFirst();
    EXPECT_EQ(original[0].toDate(), rt::makeDate(QDate(2024, 1, 1)));
    EXPECT_EQ(kept.toDate(), rt::makeDate(QDate(2024, 1, 2)));  // the copy's cursor did not move

    copy = original;  // assignment takes the cursor, not the other's values
    EXPECT_EQ(copy[0].toDate(), rt::makeDate(QDate(2024, 1, 1)));
    EXPECT_EQ(copy[1].toLong(), 7);
}

}  // namespace
