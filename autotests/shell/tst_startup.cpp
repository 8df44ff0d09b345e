/*
 * Checks the main window's start-up against a throwaway database. Each case seeds a TestDatabase,
 * builds TF_Main from options that point at its base directory, and inspects child widgets found
 * by object name. ScriptedMessageBoxes is created before the window, so boxes raised during
 * construction are recorded instead of blocking, and the fault cases can count them. The splash
 * cases drive TF_Splash in one of two ways: by calling Timer1Timer directly, tick by tick, or by
 * letting its own timer run. They then check that the window ends up maximized with its larger
 * minimum size.
 */
#include "ordinaryuser.h"
#include "scriptedmessageboxes.h"
#include "shell/buildinfo.h"
#include "shell/form_main.h"
#include "shell/form_splash.h"
#include "testdatabase.h"
#include "toolkit/blockprogressbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Four root rows and one child (11 under 1). A window built on this tree shows four top-level
// items, which is the count the tests check.
const QStringList SmallTree = {
    u"INSERT INTO tree VALUES (1, NULL, 0, 'Regulacje prawne', 'Ustawy', 0, 1)"_s,
    u"INSERT INTO tree VALUES (11, 1, 1, 'Prawo energetyczne', NULL, 2, 1)"_s,
    u"INSERT INTO tree VALUES (2, NULL, 0, 'Regulamin i tryb nadawania uprawnień', NULL, 1, 2)"_s,
    u"INSERT INTO tree VALUES (3, NULL, 0, 'Wiedza techniczna', NULL, 3, 3)"_s,
    u"INSERT INTO tree VALUES (4, NULL, 0, 'Testy', NULL, 4, 4)"_s,
};

// Only the base directory and the prerelease flag are set; the caption cases vary the flag.
TF_Main::Options optionsFor(const QString &baseDirectory, bool prerelease = false)
{
    TF_Main::Options options;
    options.baseDirectory = baseDirectory;
    options.prerelease = prerelease;
    return options;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void createsOnTheAboutPage();
    void showSelectsTheFirstNodeAndActivationReadiesTheTree();
    void closingSetsTheFlag();
    void caption_data();
    void caption();
    void splashHandsOverOnTheFortyFifthTick();
    void splashTimerRunsByItself();
    void startupFaults_data();
    void startupFaults();
    void readOnlyDatabaseStarts();
};

// A window that is built but not yet shown must raise no box and open on the about page with the
// tree already loaded. Its document toolbar must be hidden, with every non-separator action
// disabled, and the window must keep its design size.
void TestStartup::createsOnTheAboutPage()
{
    TestDatabase db;
    QVERIFY(db.exec(SmallTree));
    ScriptedMessageBoxes boxes;
    TF_Main window(optionsFor(db.baseDirectory()));

    QCOMPARE(boxes.count(), 0);
    QCOMPARE(window.currentPageName(), u"NP_About"_s);
    auto *tree = window.findChild<QTreeWidget *>(u"JvTV_LeftTree"_s);
    QVERIFY(tree);
    QCOMPARE(tree->topLevelItemCount(), 4);
    QVERIFY(!window.findChild<QCheckBox *>(u"CB_SearchThisDocOnly"_s)->isEnabled());
    auto *toolBar = window.findChild<QToolBar *>(u"JvTB_Document"_s);
    QVERIFY(toolBar->isHidden());
    for (const QAction *action : toolBar->actions())
        QVERIFY(action->isSeparator() || !action->isEnabled());
    QVERIFY(!window.treeReady());
    QVERIFY(!window.closing());
    QCOMPARE(window.testStep(), 0);
    QCOMPARE(window.thematicTestStep(), 0);
    QCOMPARE(window.size(), TF_Main::DesignSize);
    // The tooltip delay is read from the application style, not from the window, so this checks
    // that a 150 ms wake-up delay is in force once the window exists.
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 150);
    QCOMPARE(window.minimumSize(), TF_Main::DesignMinimumSize);
}

void TestStartup::showSelectsTheFirstNodeAndActivationReadiesTheTree()
{
    TestDatabase db;
    QVERIFY(db.exec(SmallTree));
    TF_Main window(optionsFor(db.baseDirectory()));
    auto *tree = window.findChild<QTreeWidget *>(u"JvTV_LeftTree"_s);
    // The spy is attached before show, so any selection signal emitted while showing would be
    // counted.
    QSignalSpy selectionChanges(tree, &QTreeWidget::itemSelectionChanged);

    window.show();
    // The tree is not ready after construction (see createsOnTheAboutPage), so the test waits for
    // activation before checking it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QCOMPARE(selectionChanges.count(), 0); // selecting on show runs no handler
    QCOMPARE(window.currentPageName(), u"NP_About"_s);
    QVERIFY(window.treeReady());
}

void TestStartup::closingSetsTheFlag()
{
    TestDatabase db;
    QVERIFY(db.exec(SmallTree));
    TF_Main window(optionsFor(db.baseDirectory()));
    window.show();
    // close() returning true means the close was accepted, and only then must the closing flag be
    // set.
    QVERIFY(window.close());
    QVERIFY(window.closing());
}

void TestStartup::caption_data()
{
    QTest::addColumn<bool>("prerelease");
    QTest::addColumn<QString>("caption");
    QTest::newRow("release") << false << u"Voltaris"_s;
    QTest::newRow("pre-release")
        << true << u"Voltaris   --- Wersja rozwojowa - Tylko do użytku wewnętrznego ---"_s;
}

void TestStartup::caption()
{
    QFETCH(bool, prerelease);
    QFETCH(QString, caption);
    TestDatabase db;
    // No tree rows are seeded here, because the caption does not depend on them.
    TF_Main window(optionsFor(db.baseDirectory(), prerelease));
    window.show();
    QCOMPARE(window.windowTitle(), caption);
    // Showing the window again does not add the suffix twice.
    window.hide();
    window.show();
    QCOMPARE(window.windowTitle(), caption);
}

// A 45-step bar at 100 ms per tick. Through tick 44 the splash stays up and the window keeps its
// design minimum. Tick 45 hides the splash, stops the timer, and maximizes the window with a
// 750×550 minimum.
void TestStartup::splashHandsOverOnTheFortyFifthTick()
{
    TestDatabase db;
    QVERIFY(db.exec(SmallTree));
    TF_Main window(optionsFor(db.baseDirectory()));
    TF_Splash splash(&window);
    window.show();
    splash.show();
    QCOMPARE(splash.progressBar()->position(), 0);
    QCOMPARE(splash.progressBar()->maximum(), 45);
    QCOMPARE(splash.timer()->interval(), 100);
    QCOMPARE(splash.size(), QSize(640, 541));

    // No event loop runs while the slot is called directly, so the real timer cannot fire in
    // between and the position counts exactly these calls.
    for (int tick = 1; tick <= 44; ++tick)
        splash.Timer1Timer();
    QCOMPARE(splash.progressBar()->position(), 44);
    QVERIFY(splash.isVisible());
    QVERIFY(splash.timer()->isActive());
    QCOMPARE(window.minimumSize(), TF_Main::DesignMinimumSize);
    QVERIFY(!window.isMaximized());

    splash.Timer1Timer();
    QCOMPARE(splash.progressBar()->position(), 45);
    QVERIFY(!splash.isVisible());
    QVERIFY(!splash.timer()->isActive());
    QCOMPARE(window.minimumSize(), QSize(750, 550));
    QVERIFY(window.isMaximized());
    QVERIFY(window.isEnabled());
}

// The timer fires on its own here. 45 ticks at 100 ms take about 4.5 s, well inside the 30 s
// allowed to QTRY_VERIFY_WITH_TIMEOUT.
void TestStartup::splashTimerRunsByItself()
{
    TestDatabase db;
    TF_Main window(optionsFor(db.baseDirectory()));
    TF_Splash splash(&window);
    window.show();
    splash.show();
    QVERIFY(splash.timer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 30000);
    // The bar ends exactly at TickCount, the tick on which the splash hands over.
    QCOMPARE(splash.progressBar()->position(), TF_Splash::TickCount);
    QVERIFY(window.isMaximized());
}

void TestStartup::startupFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expectedText");
    // Each row names one way to break the database and gives a fragment of the text expected
    // inside the single error box.
    QTest::newRow("no db directory") << u"no-directory"_s << u"No such file or directory"_s;
    QTest::newRow("empty file") << u"empty"_s << u"no such table: tree"_s;
    QTest::newRow("random bytes") << u"random"_s << u"file is not a database"_s;
    QTest::newRow("database without the tree table") << u"no-tree"_s << u"no such table: tree"_s;
}

void TestStartup::startupFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, expectedText);
    TestDatabase db;
    QVERIFY(db.exec(SmallTree));
    QString baseDirectory = db.baseDirectory();
    QTemporaryDir elsewhere;
    const QString file = QDir(elsewhere.path()).filePath(u"db/qmx_vemora.db"_s);
    // no-directory points the base directory at an empty temporary directory. empty and random
    // create db/qmx_vemora.db there, with zero bytes or with 4096 seeded bytes. no-tree keeps the
    // seeded database but drops its tree table.
    if (fault == u"no-directory"_s) {
        baseDirectory = elsewhere.path();
    } else if (fault == u"empty"_s || fault == u"random"_s) {
        baseDirectory = elsewhere.path();
        QVERIFY(QDir(elsewhere.path()).mkdir(u"db"_s));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        if (fault == u"random"_s) {
            QByteArray bytes(4096, Qt::Uninitialized);
            // The fixed seed 11 gives the same bytes on every run, so the expected error does not
            // vary. fillRange writes 4096 / 4 = 1024 32-bit words.
            QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                           bytes.size() / 4);
            out.write(bytes);
        }
    } else {
        QVERIFY(db.exec({u"DROP TABLE tree"_s}));
    }

    // The recorder must exist before the window, since the error is reported during construction.
    ScriptedMessageBoxes boxes;
    TF_Main window(optionsFor(baseDirectory));
    // Exactly one critical box with the application title is expected. Its text must contain the
    // cause and end in a full stop.
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().first().contains(expectedText), qPrintable(boxes.errors().first()));
    QVERIFY(boxes.errors().first().endsWith(u'.'));

    // After the failure the window falls back to the empty page with an empty tree and a visible
    // document toolbar, the reverse of the normal start.
    QCOMPARE(window.currentPageName(), u"NP_Empty"_s);
    QCOMPARE(window.findChild<QTreeWidget *>(u"JvTV_LeftTree"_s)->topLevelItemCount(), 0);
    auto *toolBar = window.findChild<QToolBar *>(u"JvTB_Document"_s);
    QVERIFY(!toolBar->isHidden());

    // Start-up goes on as usual.
    TF_Splash splash(&window);
    window.show();
    splash.show();
    for (int tick = 0; tick < TF_Splash::TickCount; ++tick)
        splash.Timer1Timer();
    QVERIFY(window.isMaximized());
    // The count is still 1, so the splash hand-over raises no further box.
    QCOMPARE(boxes.count(), 1);
    // Starting without the directory must not create the database file as a side effect.
    if (fault == u"no-directory"_s)
        QVERIFY(!QFileInfo::exists(file));
}

void TestStartup::readOnlyDatabaseStarts()
{
    TestDatabase db;
    QVERIFY(db.exec(SmallTree));
    QVERIFY(db.makeReadOnlyForEveryone());
    ScriptedMessageBoxes boxes;
    OrdinaryUser user;
    // The files are made read-only before the ordinary rights are taken. The case is skipped when
    // the process cannot take those rights, since it would then not meet the read-only files.
    if (!user.canMeetReadOnlyFiles())
        QSKIP("running as root without the right to take an ordinary user's rights");
    TF_Main window(optionsFor(db.baseDirectory()));
    // No box and all four roots loaded: read-only access is enough to start.
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(window.findChild<QTreeWidget *>(u"JvTV_LeftTree"_s)->topLevelItemCount(), 4);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
