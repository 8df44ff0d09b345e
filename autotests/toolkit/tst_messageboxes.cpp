/*
 * Checks the message-box helpers: when withFullStop adds a full stop to a message, which fields a
 * standard error box gets, how runGuarded stops a callable at its first thrown Error and reports
 * it, and that question returns true only for Yes. Each test that creates a ScriptedMessageBoxes
 * object expects the boxes to go to it, and reads their captions, texts, icons and buttons back
 * from it.
 */
#include "scriptedmessageboxes.h"
#include "toolkit/error.h"
#include "toolkit/messageboxes.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void fullStop_data();
    void fullStop();
    void standardErrorBox();
    void guardedOperationStopsAtTheError();
    void questionActsOnYesOnly_data();
    void questionActsOnYesOnly();
};

// The rows pin the rule down by example. A stop is added after letters (Polish ones too), digits,
// a slash and a question mark. Nothing is added after a full stop, an exclamation mark, a closing
// bracket, a comma or a quote. An empty string stays empty.
void TestMessageBoxes::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ends in a letter") << u"no such table: tree"_s << u"no such table: tree."_s;
    QTest::newRow("ends in a digit") << u"Błąd 42"_s << u"Błąd 42."_s;
    QTest::newRow("ends in a Polish letter")
        << u"Brak pliku bazy źródłowej"_s << u"Brak pliku bazy źródłowej."_s;
    QTest::newRow("ends in a full stop") << u"Już jest kropka."_s << u"Już jest kropka."_s;
    QTest::newRow("ends in an exclamation mark") << u"Uwaga!"_s << u"Uwaga!"_s;
    QTest::newRow("ends in a closing bracket") << u"Błąd (kod 5)"_s << u"Błąd (kod 5)"_s;
    QTest::newRow("ends in a comma") << u"a,"_s << u"a,"_s;
    // The row names tie the slash and question-mark cases to where those characters sort relative
    // to the stop.
    QTest::newRow("ends in a slash, which sorts after the stop")
        << u"katalog db/"_s << u"katalog db/."_s;
    QTest::newRow("ends in a question mark, which sorts after the stop") << u"Czy?"_s << u"Czy?."_s;
    QTest::newRow("ends in a quote") << u"Plik \"a\""_s << u"Plik \"a\""_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestMessageBoxes::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(MessageBoxes::withFullStop(message), shown);
}

// The test expects the text to gain a full stop, exactly as withFullStop would add it, under the
// fixed caption, with a Critical icon and only an Ok button.
void TestMessageBoxes::standardErrorBox()
{
    ScriptedMessageBoxes boxes;
    MessageBoxes::error(nullptr, u"unable to open database file"_s);
    QCOMPARE(boxes.count(), 1);
    const MessageBoxes::Request &box = boxes.shown().first();
    QCOMPARE(box.caption, u"Voltaris"_s);
    QCOMPARE(box.text, u"unable to open database file."_s);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The callable throws after its first step, so runGuarded must return false with the second step
// never run and exactly one error box. A later call that does not throw returns true and adds no
// box, which keeps count at 1.
void TestMessageBoxes::guardedOperationStopsAtTheError()
{
    ScriptedMessageBoxes boxes;
    QStringList steps;
    const bool completed = runGuarded(nullptr, [&] {
        steps << u"first"_s;
        throw Error(u"disk I/O error"_s);
        // Never reached; its absence from steps shows the throw ended the callable there.
        steps << u"second"_s;
    });
    QVERIFY(!completed);
    QCOMPARE(steps, QStringList {u"first"_s});
    QCOMPARE(boxes.errors(), QStringList {u"disk I/O error."_s});

    QVERIFY(runGuarded(nullptr, [&] { steps << u"third"_s; }));
    QCOMPARE(boxes.count(), 1);
}

// Escape is neither Yes nor No, so this row shows that any answer other than Yes counts as a
// refusal.
void TestMessageBoxes::questionActsOnYesOnly_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("yes") << QMessageBox::Yes << true;
    QTest::newRow("no") << QMessageBox::No << false;
    QTest::newRow("closed with Escape") << QMessageBox::Escape << false;
}

void TestMessageBoxes::questionActsOnYesOnly()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, accepted);
    ScriptedMessageBoxes boxes;
    // The scripted answer is what the question box returns, so question's result depends only on
    // it.
    boxes.answer(answer);
    QCOMPARE(MessageBoxes::question(nullptr, u"Voltaris"_s, u"Przywrócić ustawienia?"_s), accepted);
    QCOMPARE(boxes.shown().first().icon, QMessageBox::Question);
    QCOMPARE(boxes.shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
