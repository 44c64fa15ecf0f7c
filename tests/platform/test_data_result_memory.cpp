// Large results hand their storage blocks back when released and later results take them again:
// a reused block must never show the rows of the result that had it before, also while older
// results are still held, and results released on another thread go back safely.
#include "test_data_fixture.h"

#include <thread>

namespace {

using datatest::DataFixture;

class ResultMemory : public DataFixture {
protected:
    void SetUp() override
    {
        makeDatabase(QStringLiteral("EMPRESA"),
                     QStringLiteral("CREATE TABLE NUMS (I int PRIMARY KEY);"
                                    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 40000) "
                                    "INSERT INTO NUMS SELECT i FROM c;"));
    }
    // `rows` rows whose texts and numbers tell the run they come from.
    ado::Recordset read(ado::Connection& cn, int rows, int run)
    {
        return cn.Execute(QStringLiteral("SELECT I * %2 AS N, 'run %2 row ' + CAST(I AS varchar(10)) AS T FROM NUMS "
                                         "WHERE I <= %1 ORDER BY I")
                              .arg(rows)
                              .arg(run));
    }
    static void expectRun(ado::Recordset& rs, int rows, int run)
    {
        ASSERT_EQ(rs.RecordCount(), rows);
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const long long i = rs.AbsolutePosition();
            ASSERT_EQ(rs[0].toLong(), i * run);
            ASSERT_EQ(rs[1].toString(), QStringLiteral("run %1 row %2").arg(run).arg(i));
        }
    }
};

TEST_F(ResultMemory, ReusedBlocksNeverShowAnEarlierResult)
{
    ado::Connection cn;
    cn.Open(connectionString());
    constexpr int kRows = 30'000;  // several blocks of cells and of text
    {
        ado::Recordset first = read(cn, kRows, 1);
        expectRun(first, kRows, 1);
    }
    ado::Recordset held = read(cn, kRows, 2);  // takes the first one's blocks
    ado::Recordset shorter = read(cn, 5'000, 3);
    held = ado::Recordset();  // gives them back while `shorter` is alive
    ado::Recordset last = read(cn, kRows + 7, 4);
    expectRun(shorter, 5'000, 3);
    expectRun(last, kRows + 7, 4);
}

TEST_F(ResultMemory, ResultsReleasedOnOtherThreadsGoBackSafely)
{
    ado::Connection cn;
    cn.Open(connectionString());
    std::vector<std::thread> threads;
    for (int run = 1; run <= 4; ++run) {
        auto rs = std::make_shared<ado::Recordset>(read(cn, 20'000, run));
        threads.emplace_back([rs] { *rs = ado::Recordset(); });
    }
    ado::Recordset meanwhile = read(cn, 20'000, 9);
    for (std::thread& t : threads) t.join();
    ado::Recordset after = read(cn, 20'000, 10);
    expectRun(meanwhile, 20'000, 9);
    expectRun(after, 20'000, 10);
}

}  // namespace
