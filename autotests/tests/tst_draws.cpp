/*
 * Checks the exam and thematic question draws against a bank with a known number of questions per
 * section code. fillBank writes test_pytania rows whose ids encode their code, and the draw is run
 * on the database. readSet then joins the drawn table back to the bank to recover, for each lp,
 * the code and random key of the question drawn. Expected exams are written as a Shape, one set of
 * allowed codes per lp. A case passes when each position drew from one of its codes and no
 * question repeats.
 */
#include "testdatabase.h"
#include "tests/examdraw.h"
#include "tests/thematicdraw.h"
#include "toolkit/error.h"

#include <QSqlQuery>
#include <QTest>

#include <set>

using namespace Qt::StringLiterals;

namespace {

using Codes = std::set<int>;
// One entry per lp: the codes its question may come from.
using Shape = QList<Codes>;

// 29 section codes; 2, 20 and 26 are absent from the bank.
const QList<int> AllCodes = {1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                             17, 18, 19, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32};

// perCode questions of every code, ids code * 100 + i.
bool fillBank(TestDatabase &db, int perCode, const QMap<int, int> &exceptions = {})
{
    QSqlQuery insert(db.database());
    insert.prepare(
        u"INSERT INTO test_pytania (id_pytanie, poprawna_odpowiedz, id_dzial) VALUES (?, ?, ?)"_s);
    for (int code : AllCodes) {
        // exceptions overrides the count for a code. For example, {{32, 2}} gives code 32 only ids
        // 3201 and 3202.
        for (int i = 1; i <= exceptions.value(code, perCode); ++i) {
            insert.addBindValue(code * 100 + i);
            // The correct answer cycles with i: 1 gives B, 2 gives C, 3 gives A.
            insert.addBindValue(QStringLiteral("ABC").mid(i % 3, 1));
            insert.addBindValue(code);
            // The first failed insert stops the fill and returns false, leaving earlier rows in
            // place.
            if (!insert.exec())
                return false;
        }
    }
    return true;
}

// Parallel columns of a drawn set, where index i holds the row with the i-th lowest lp.
struct SetRows
{
    QList<int> lp;
    QList<int> code;
    QList<int> random;
};

SetRows readSet(TestDatabase &db, const QString &table)
{
    SetRows rows;
    QSqlQuery query(db.database());
    // The inner join drops any drawn row whose question is not in the bank. A failing query leaves
    // all three lists empty rather than reporting an error.
    query.exec(
        u"SELECT s.lp, q.id_dzial, s.random FROM \"%1\" s JOIN test_pytania q ON q.id_pytanie = s.id_pytanie ORDER BY s.lp"_s
            .arg(table));
    while (query.next()) {
        rows.lp << query.value(0).toInt();
        rows.code << query.value(1).toInt();
        rows.random << query.value(2).toInt();
    }
    return rows;
}

Shape repeat(const Codes &codes, int times)
{
    return Shape(times, codes);
}

Shape defaultShapeD()
{
    // Default exam: 15 single positions (the fourth allows 6–12), then 3 from code 31, 4 from 32
    // and 3 from the measurement pool 21–25, which makes 25 lp in all.
    Shape shape = {{1},  {3},  {4, 5}, {6, 7, 8, 9, 10, 11, 12},
                   {13}, {14}, {15},   {16},
                   {17}, {18}, {19},   {27},
                   {28}, {29}, {30}};
    shape << repeat({31}, 3) << repeat({32}, 4) << repeat({21, 22, 23, 24, 25}, 3);
    return shape;
}

ExamTestConfig configE()
{
    ExamTestConfig config;
    config.variant = ExamTestConfig::Variant::E;
    return config;
}

} // namespace

class TestDraws : public QObject
{
    Q_OBJECT

private slots:
    void examComposition_data();
    void examComposition();
    void examVariantMattersOnlyForMaintenance();
    void shortSectionShortensTheTest();
    void rowsOfABatchInAscendingKey();
    void drawEmptiesThePreviousSet();
    void failedDrawKeepsThePreviousSet();
    void emptyBankGivesAnEmptySet();
    void thematicComposition();
    void thematicTakesWhatASectionHas();
    void thematicSectionsTable();
};

void TestDraws::examComposition_data()
{
    QTest::addColumn<ExamTestConfig>("config");
    QTest::addColumn<Shape>("shape");

    QTest::newRow("default exam under D") << ExamTestConfig {} << defaultShapeD();

    // Under E the 15 singles stay, but codes 31 and 32 give one question each, so there are 15 + 1
    // + 1 + 3 = 20 rows.
    Shape e = defaultShapeD().mid(0, 15);
    e << Codes {31} << Codes {32} << repeat({21, 22, 23, 24, 25}, 3);
    QTest::newRow("default exam under E") << configE() << e;

    ExamTestConfig above;
    above.MeasurementsUpTo1kV = false;
    // mid(0, 22) keeps the singles and the 31 and 32 batches, so only the measurement pool
    // changes, here to 23 and 25.
    Shape aboveShape = defaultShapeD().mid(0, 22);
    aboveShape << repeat({23, 25}, 3);
    QTest::newRow("only measurements above 1 kV") << above << aboveShape;

    ExamTestConfig upTo;
    upTo.MeasurementsAbove1kV = false;
    Shape upToShape = defaultShapeD().mid(0, 22);
    upToShape << repeat({21, 22, 24}, 3);
    QTest::newRow("only measurements up to 1 kV") << upTo << upToShape;

    ExamTestConfig noGroups;
    noGroups.TopicGroups.fill(false);
    // With every topic group off, only codes 1 and 27–30 remain among the singles, and the batches
    // stay.
    Shape noGroupsShape = {{1}, {27}, {28}, {29}, {30}};
    noGroupsShape << repeat({31}, 3) << repeat({32}, 4) << repeat({21, 22, 23, 24, 25}, 3);
    QTest::newRow("no topic groups") << noGroups << noGroupsShape;

    ExamTestConfig least;
    least.TopicGroups.fill(false);
    least.MeasurementsUpTo1kV = least.MeasurementsAbove1kV = false;
    least.ShockProtectionUpTo1kV = least.ShockProtectionAbove1kV = false;
    least.workScope = ExamTestConfig::WorkScope::Operation;
    // With every option off and the Operation scope, only the positions for codes 1, 29 and 30
    // remain.
    QTest::newRow("nothing chosen: the three always drawn") << least << Shape {{1}, {29}, {30}};

    ExamTestConfig groups;
    groups.TopicGroups = {false, true, false, true, true, true, true, true, true, false};
    groups.ShockProtectionAbove1kV = false;
    // Compared with the default shape, the positions for codes 3, 6–12, 19 and 28 disappear.
    Shape groupsShape = {{1}, {4, 5}, {13}, {14}, {15}, {16}, {17}, {18}, {27}, {29}, {30}};
    groupsShape << repeat({31}, 3) << repeat({32}, 4) << repeat({21, 22, 23, 24, 25}, 3);
    QTest::newRow("groups 1, 3 and 10 inverted away, no shock above 1 kV") << groups << groupsShape;
}

void TestDraws::examComposition()
{
    QFETCH(ExamTestConfig, config);
    QFETCH(Shape, shape);
    TestDatabase db;
    // Six per code covers every batch, the largest being four from code 32.
    QVERIFY(fillBank(db, 6));
    ExamDraw::run(db.database(), config);
    const SetRows rows = readSet(db, u"test_zestaw"_s);
    QCOMPARE(rows.code.size(), shape.size());
    for (int i = 0; i < shape.size(); ++i) {
        // lp must run from 1 without gaps.
        QCOMPARE(rows.lp[i], i + 1);
        QVERIFY2(shape[i].count(rows.code[i]),
                 qPrintable(u"lp %1 drew code %2"_s.arg(i + 1).arg(rows.code[i])));
    }
    // No question twice.
    QCOMPARE(db.scalar(u"SELECT count(DISTINCT id_pytanie) FROM test_zestaw"_s).toInt(),
             shape.size());
    // A fresh set carries no answers.
    QCOMPARE(db.scalar(u"SELECT count(*) FROM test_zestaw WHERE udzielona_odpowiedz IS NOT NULL"_s)
                 .toInt(),
             0);
}

void TestDraws::examVariantMattersOnlyForMaintenance()
{
    ExamTestConfig d;
    d.workScope = ExamTestConfig::WorkScope::Operation;
    ExamTestConfig e = d;
    e.variant = ExamTestConfig::Variant::E;
    // The statements are compared as text instead of being run. Appending the count makes two
    // statements differ when only their batch size does.
    const auto sqlOf = [](const QList<DrawStatement> &statements) {
        QStringList texts;
        for (const DrawStatement &statement : statements)
            texts << statement.sql + QString::number(statement.count);
        return texts;
    };
    QCOMPARE(sqlOf(ExamDraw::statements(d)), sqlOf(ExamDraw::statements(e)));
    QCOMPARE(ExamDraw::statements(d).size(), 16); // all but the two of maintenance
}

void TestDraws::shortSectionShortensTheTest()
{
    TestDatabase db;
    // With only two questions of code 32, the four-question batch yields two and the later rows
    // move up: 15 + 3 + 2 + 3 = 23 rows, with 32 at lp 19–20 and the pool at lp 21–23.
    QVERIFY(fillBank(db, 6, {{32, 2}}));
    ExamDraw::run(db.database(), ExamTestConfig {});
    const SetRows rows = readSet(db, u"test_zestaw"_s);
    QCOMPARE(rows.code.size(), 23);
    QCOMPARE(rows.code.mid(18, 2), (QList<int> {32, 32}));
    for (int lp = 21; lp <= 23; ++lp)
        QVERIFY(Codes({21, 22, 23, 24, 25}).count(rows.code[lp - 1]));
}

void TestDraws::rowsOfABatchInAscendingKey()
{
    TestDatabase db;
    // Twelve per code gives each batch more candidates than it takes, so choosing by key is
    // observable. rows.random[15] below is lp 16, the first row of batch 31.
    QVERIFY(fillBank(db, 12));
    ExamDraw::run(db.database(), ExamTestConfig {});
    const SetRows rows = readSet(db, u"test_zestaw"_s);
    // Batches of several rows: 31 (lp 16-18), 32 (19-22), measurements (23-25).
    for (const auto &[first, last] : {std::pair {16, 18}, std::pair {19, 22}, std::pair {23, 25}}) {
        for (int lp = first; lp < last; ++lp)
            QVERIFY(rows.random[lp - 1] <= rows.random[lp]);
    }
    // They are the batch's smallest keys.
    QCOMPARE(
        db.scalar(
              u"SELECT min(r.random) FROM test_pytania q JOIN test_pytania_random r ON r.id_pytanie = q.id_pytanie WHERE q.id_dzial = 31"_s)
            .toInt(),
        rows.random[15]);
}

void TestDraws::drawEmptiesThePreviousSet()
{
    TestDatabase db;
    QVERIFY(fillBank(db, 6));
    // The leftover lp 40 row, with an answer, must vanish. Under E the new set is exactly lp 1–20.
    QVERIFY(db.exec(
        {u"INSERT INTO test_zestaw (lp, id_pytanie, poprawna_odpowiedz, udzielona_odpowiedz) VALUES (40, 101, 'A', 'B')"_s}));
    ExamDraw::run(db.database(), configE());
    QCOMPARE(db.scalar(u"SELECT min(lp) || '-' || max(lp) || '-' || count(*) FROM test_zestaw"_s)
                 .toString(),
             u"1-20-20"_s);
}

void TestDraws::failedDrawKeepsThePreviousSet()
{
    TestDatabase db;
    QVERIFY(fillBank(db, 6));
    ExamDraw::run(db.database(), ExamTestConfig {});
    // Three answers are given so that the kept set is told apart from a freshly drawn one.
    QVERIFY(db.exec({u"UPDATE test_zestaw SET udzielona_odpowiedz = 'B' WHERE lp <= 3"_s}));
    const QList<QVariantList> before = db.rows(u"SELECT * FROM test_zestaw ORDER BY lp"_s);
    const QList<QVariantList> keysBefore
        = db.rows(u"SELECT * FROM test_pytania_random ORDER BY id_pytanie"_s);
    // The shuffle still works; the batches then fail.
    QVERIFY(db.exec({u"ALTER TABLE test_pytania RENAME COLUMN id_dzial TO dzial"_s}));

    // The draw must throw Error while leaving both the answered set and the old keys exactly as
    // they were, so nothing it changed before failing is kept.
    QVERIFY_THROWS_EXCEPTION(Error, ExamDraw::run(db.database(), ExamTestConfig {}));
    QCOMPARE(db.rows(u"SELECT * FROM test_zestaw ORDER BY lp"_s), before);
    QCOMPARE(db.rows(u"SELECT * FROM test_pytania_random ORDER BY id_pytanie"_s), keysBefore);
}

void TestDraws::emptyBankGivesAnEmptySet()
{
    TestDatabase db;
    // A key row with no question behind it is cleared even though the bank is empty.
    QVERIFY(db.exec({u"INSERT INTO test_pytania_random VALUES (1, 5)"_s}));
    ExamDraw::run(db.database(), ExamTestConfig {});
    QCOMPARE(db.scalar(u"SELECT count(*) FROM test_zestaw"_s).toInt(), 0);
    QCOMPARE(db.scalar(u"SELECT count(*) FROM test_pytania_random"_s).toInt(), 0);
    ThematicDraw::run(db.database(), {{1, 5}});
    QCOMPARE(db.scalar(u"SELECT count(*) FROM test_T_zestaw"_s).toInt(), 0);
}

void TestDraws::thematicComposition()
{
    TestDatabase db;
    QVERIFY(fillBank(db, 12));
    // This pre-existing lp 90 row must be replaced by the draw.
    QVERIFY(db.exec(
        {u"INSERT INTO test_T_zestaw (lp, id_pytanie, poprawna_odpowiedz) VALUES (90, 101, 'A')"_s}));
    // Codes that the thematic test does not offer are never drawn, whatever is asked.
    ThematicDraw::run(db.database(), {{32, 3}, {1, 5}, {6, 4}, {23, 4}});
    const SetRows rows = readSet(db, u"test_T_zestaw"_s);
    // Codes 6 and 23 draw nothing, code 32 is capped by its own count, and code 1 comes first even
    // though 32 was asked first.
    QCOMPARE(rows.code, (QList<int> {1, 1, 1, 1, 1, 32, 32, 32}));
    QCOMPARE(rows.lp, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8}));
    // The five code-1 rows come out in ascending key order.
    for (int i = 0; i + 1 < 5; ++i)
        QVERIFY(rows.random[i] <= rows.random[i + 1]);
    QCOMPARE(
        db.scalar(u"SELECT count(*) FROM test_T_zestaw WHERE udzielona_odpowiedz IS NOT NULL"_s)
            .toInt(),
        0);
}

void TestDraws::thematicTakesWhatASectionHas()
{
    TestDatabase db;
    QVERIFY(fillBank(db, 40));
    // Asking 150 from a code that holds 40 yields all 40, each once, without failing.
    ThematicDraw::run(db.database(), {{27, 150}});
    QCOMPARE(db.scalar(u"SELECT count(*) FROM test_T_zestaw"_s).toInt(), 40);
    QCOMPARE(db.scalar(u"SELECT count(DISTINCT id_pytanie) FROM test_T_zestaw"_s).toInt(), 40);
}

void TestDraws::thematicSectionsTable()
{
    const QList<ThematicSection> &sections = ThematicDraw::ThematicSections();
    // Pins the table: 27 entries in strictly ascending idDzial, without codes 2, 6, 20, 23 or 26,
    // and 11 of them on step 1.
    QCOMPARE(sections.size(), 27);
    int previous = 0;
    int onStep1 = 0;
    for (const ThematicSection &section : sections) {
        QVERIFY(section.idDzial > previous);
        previous = section.idDzial;
        QVERIFY(section.idDzial != 2 && section.idDzial != 6 && section.idDzial != 20
                && section.idDzial != 23 && section.idDzial != 26);
        onStep1 += section.step == 1;
    }
    QCOMPARE(onStep1, 11);
}

QTEST_GUILESS_MAIN(TestDraws)
#include "tst_draws.moc"
