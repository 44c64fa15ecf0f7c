// Test entry point: an application object offscreen, regional settings pinned to es_AR, a private
// key file for stored secrets, and a handler that turns "end the program" into an exception a test can catch.
#include "platform/App.h"
#include "platform/Regional.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program run as one share of its tests has chosen that share by the time the run starts; the
// copies of itself that a test starts (other instances, a child to signal) run exactly the test
// they are asked for, so they must not inherit the share.
class ShareNotInherited : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Stored-secret keys of a test run never touch the real home folder.
    const QTemporaryDir keyFolder;
    qputenv("IMPUTACIONES_KEYFILE", (keyFolder.path() + QStringLiteral("/clave.key")).toUtf8());
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    rt::setEndHandler([](int code) { throw rt::ProgramEnded{code}; });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShareNotInherited);  // owned by gtest
    return RUN_ALL_TESTS();
}
