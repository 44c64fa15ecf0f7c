// Regional settings derived from a locale, the application object's ending path, and Qt's own texts
// in Spanish.
#include "platform/App.h"
#include "platform/Regional.h"
#include "platform/TraduccionesQt.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(RuntimeRegional, DerivesSeparatorsAndDateOrder)
{
    const rt::Regional ar = rt::Regional::fromLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(ar.decimalSeparator, QLatin1Char(','));
    EXPECT_EQ(ar.groupSeparator, QLatin1Char('.'));
    EXPECT_EQ(ar.dateOrder, rt::DateOrder::DayMonthYear);
    EXPECT_EQ(ar.shortDateFormat, QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(ar.longTimeFormat, QStringLiteral("HH:mm:ss"));

    const rt::Regional us = rt::Regional::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(us.groupSeparator, QLatin1Char(','));
    EXPECT_EQ(us.dateOrder, rt::DateOrder::MonthDayYear);
    EXPECT_EQ(us.shortDateFormat, QStringLiteral("MM/dd/yyyy"));

    const rt::Regional de = rt::Regional::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.dateSeparator, QLatin1Char('.'));
    EXPECT_EQ(de.shortDateFormat, QStringLiteral("dd.MM.yyyy"));
}

// A machine left at C or POSIX made no regional choice: the program takes its users' conventions.
// A locale the user chose still rules.
TEST(RuntimeRegional, SystemWithoutRegionalChoiceTakesArgentina)
{
    for (const QLocale& sinEleccion :
         {QLocale::c(), QLocale(QStringLiteral("POSIX")), QLocale(QStringLiteral("C.UTF-8"))}) {
        const rt::Regional r = rt::Regional::fromSystem(sinEleccion);
        EXPECT_EQ(r.decimalSeparator, QLatin1Char(','));
        EXPECT_EQ(r.groupSeparator, QLatin1Char('.'));
        EXPECT_EQ(r.dateOrder, rt::DateOrder::DayMonthYear);
        EXPECT_EQ(r.shortDateFormat, QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(r.locale, QLocale(QLocale::Spanish, QLocale::Argentina));
    }
    const rt::Regional us = rt::Regional::fromSystem(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(us.dateOrder, rt::DateOrder::MonthDayYear);
    const rt::Regional de = rt::Regional::fromSystem(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.shortDateFormat, QStringLiteral("dd.MM.yyyy"));
}

// On a machine left at C, Qt's calendars and file dialogs name the months in Spanish too, not only
// the program's own texts.
TEST(RuntimeRegional, QtWidgetsFollowTheProgramsConventions)
{
    const rt::Regional antes = rt::regional();
    const QLocale antesQt;
    rt::setRegional(rt::Regional::fromSystem(QLocale::c()));
    rt::adoptRegionalInQt();
    QCalendarWidget calendario;
    EXPECT_EQ(calendario.locale().monthName(1), QStringLiteral("enero"));
    EXPECT_EQ(calendario.locale().toString(QDate(2026, 12, 14), QLocale::ShortFormat), QStringLiteral("14/12/26"));
    rt::setRegional(antes);
    QLocale::setDefault(antesQt);
}

TEST(RuntimeRegional, TestsRunPinnedToArgentina)
{
    EXPECT_EQ(rt::regional().decimalSeparator, QLatin1Char(','));
    EXPECT_EQ(rt::regional().shortDateFormat, QStringLiteral("dd/MM/yyyy"));
}

TEST(RuntimeApp, EndGoesThroughTheInstalledHandler)
{
    try {
        rt::End(3);
        FAIL() << "End returned";
    } catch (const rt::ProgramEnded& e) {
        EXPECT_EQ(e.exitCode, 3);
    }
}

// The child of the next test: what the session holds is released before the process ends, every
// release even after one that fails, and the process ends with End's code.
TEST(RuntimeAppChild, EndsAfterTheReleases)
{
    if (!qEnvironmentVariableIsSet("RT_END_CHILD")) GTEST_SKIP() << "only as a child process";
    rt::onSessionReset([] { std::puts("first released"); });
    rt::onSessionReset([] { throw std::runtime_error("a release that fails"); });
    rt::onSessionReset([] { std::puts("second released"); });
    rt::setEndHandler({});
    rt::End(rt::exitcode::ConnectionLost);
}

TEST(RuntimeApp, EndReleasesTheSessionThenEndsWithItsCode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RT_END_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RuntimeAppChild.*")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), rt::exitcode::ConnectionLost);
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_TRUE(output.contains("first released\nsecond released\n")) << output.toStdString();
}

TEST(RuntimeApp, KnowsItsFolderAndName)
{
    EXPECT_FALSE(rt::App().Path.isEmpty());
    EXPECT_FALSE(rt::App().Path.endsWith(QLatin1Char('/')));
    EXPECT_EQ(rt::App().EXEName, QStringLiteral("test_platform"));
    EXPECT_FALSE(rt::TempFolder().endsWith(QLatin1Char('/')));
}

// Qt's own dialogs speak Spanish once Qt's catalogue is installed: the standard buttons and the file
// dialog's texts. Skipped where the catalogue is not installed.
TEST(RuntimeApp, LosDialogosDeQtHablanCastellano)
{
    const QString catalogo = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    if (!QFile::exists(catalogo)) GTEST_SKIP() << "Qt's Spanish catalogue is not installed: " << catalogo.toStdString();
    QTranslator* traductor = rt::InstalaTraduccionesQt();
    ASSERT_NE(traductor, nullptr);
    const QDialogButtonBox botones(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
    EXPECT_EQ(botones.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Guardar"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Save As"));
    QCoreApplication::removeTranslator(traductor);
    delete traductor;
}

// The yield after every short step runs the event loop only once it has not run for the interval.
TEST(RuntimeApp, DoEventsIfDueRunsTheLoopOnlyAfterTheInterval)
{
    int atendidos = 0;
    rt::DoEvents();
    QTimer::singleShot(0, [&] { ++atendidos; });
    rt::DoEventsIfDue(std::chrono::hours(1));
    EXPECT_EQ(atendidos, 0);
    rt::DoEventsIfDue(std::chrono::milliseconds(0));
    EXPECT_EQ(atendidos, 1);
}
