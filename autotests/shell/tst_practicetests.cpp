/*
 * Runs the practice-test flows of the main window from end to end. fillDatabase stores a question
 * bank in test_pytania and the fixture opens the window on it. Each case draws an exam (node 41)
 * or a thematic test (node 42), and answers through buttons, keys or clicks. It then checks the
 * drawn set in test_zestaw or test_T_zestaw together with the pages, captions and colours the
 * runners show. The exam goes from NP_Test_0 through answering on NP_Test_1 to the result on
 * NP_Test_2; the thematic flow has two configuration steps, NP_TestT_0 and NP_TestT_1.
 * Confirmations are scripted through f.boxes, whose queued answer decides each box.
 */
#include "mainwindowfixture.h"
#include "regulations/qmx_tree.h"
#include "shell/form_main.h"
#include "tests/answerpage.h"
#include "tests/questionmap.h"
#include "tests/resultpage.h"
#include "tests/resumeoffer.h"
#include "tests/testrunner.h"
#include "tests/thematicconfigpage.h"
#include "toolkit/frameanimation.h"
#include "toolkit/zoomlevel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitterHandle>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// The 29 topic codes that get questions; 2, 20 and 26 are left out, so no question carries them.
const QList<int> Codes = {1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32};

// Adds four sections, two documents and the two test entries, then perCode questions for each
// code. Question ids are code * 100 + i, so code 32 with i = 3 gives 3203. With perCode 6 the bank
// holds 29 × 6 = 174 questions. The function returns false at the first failed statement.
bool fillDatabase(TestDatabase &db, int perCode)
{
    if (!db.exec(
            {u"INSERT INTO tree VALUES (1, NULL, 0, 'Regulacje prawne', NULL, 0, 1)"_s,
             u"INSERT INTO tree VALUES (2, NULL, 0, 'Regulamin i tryb nadawania uprawnień', NULL, 1, 2)"_s,
             u"INSERT INTO tree VALUES (3, NULL, 0, 'Wiedza techniczna', NULL, 3, 3)"_s,
             u"INSERT INTO tree VALUES (4, NULL, 0, 'Testy', NULL, 4, 4)"_s,
             u"INSERT INTO tree VALUES (11, 1, 1, 'Prawo energetyczne', NULL, 0, 1)"_s,
             u"INSERT INTO tree VALUES (12, 1, 1, 'Rozporządzenie', NULL, 0, 2)"_s,
             u"INSERT INTO tree_documents VALUES (11, CAST('{\\rtf1\\fs24 Ustawa\\par}' AS BLOB))"_s,
             u"INSERT INTO tree_documents VALUES (12, CAST('{\\rtf1 Akt\\par}' AS BLOB))"_s,
             u"INSERT INTO tree VALUES (41, 4, 2, 'Test egzaminacyjny', NULL, 3, 1)"_s,
             u"INSERT INTO tree VALUES (42, 4, 3, 'Test tematyczny', NULL, 3, 2)"_s}))
        return false;
    QSqlQuery insert(db.database());
    insert.prepare(u"INSERT INTO test_pytania VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
    for (int code : Codes) {
        for (int i = 1; i <= perCode; ++i) {
            // The ids stay unique as long as perCode is below 100.
            const int id = code * 100 + i;
            insert.addBindValue(id);
            // The question text carries its own id, which lets a case match the shown question to
            // the drawn row.
            insert.addBindValue(
                QByteArray(QByteArray("{\\rtf1 Pytanie ") + QByteArray::number(id) + "\\par}"));
            // All questions share the same three answer texts, so only the correct letter tells
            // them apart.
            for (const char *letter : {"A", "B", "C"})
                insert.addBindValue(QStringLiteral("{\\rtf1\\ansi\\ansicpg1250 Odpowied\\'9f %1}")
                                        .arg(QLatin1String(letter)));
            // The correct letter cycles with the id through id % 3: 102 gets A, 103 gets B and 101
            // gets C. The cases read it back from poprawna_odpowiedz rather than predicting it.
            insert.addBindValue(QStringLiteral("ABC").mid(id % 3, 1));
            // The code is bound last and is read back as id_dzial by the thematic checks.
            insert.addBindValue(code);
            if (!insert.exec())
                return false;
        }
    }
    return true;
}

struct Fixture : MainWindowFixture
{
    explicit Fixture(int perCode = 6)
    {
        // A perCode of 0 leaves the bank empty, which emptyBankKeepsTheConfigurationPage relies
        // on.
        filled = fillDatabase(db, perCode);
        reopen();
    }
    // A new window on the same database, as at the next start of the program.
    void reopen() { open({1000, 700}); }
    // A key pressed as the user presses it: it goes where the focus is.
    void press(int key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
    }
    QString focusName() const
    {
        // Returns the object name of the focused widget, or an empty string when nothing has
        // focus, so that QTRY_COMPARE can poll it.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    void click(const QString &name) const
    {
        auto *button = find<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        // The helper fails when the button is missing, hidden or disabled, so a click never lands
        // on a widget the user could not reach.
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
        // A check box or radio button answers to clicks on its box, at the left.
        const bool box = qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button);
        // An empty QPoint makes QTest click the widget's centre; check boxes and radio buttons get
        // x 8 at mid-height instead.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          box ? QPoint(8, button->height() / 2) : QPoint());
    }
    // The default exam drawn from the tree: the configuration page's start.
    void drawExam() const
    {
        // Starts with whatever the configuration page holds, which by default is D with 25
        // questions.
        choose(41);
        click(u"BB_TestStartOK"_s);
    }
    // Table names are pasted straight into the SQL text; the callers pass only the two set tables.
    int rows(const QString &table) { return db.scalar(u"SELECT count(*) FROM "_s + table).toInt(); }
    QString answerOf(const QString &table, int lp)
    {
        return db
            .scalar(u"SELECT udzielona_odpowiedz FROM \"%1\" WHERE lp = %2"_s.arg(table).arg(lp))
            .toString();
    }
    QString correctOf(const QString &table, int lp)
    {
        return db
            .scalar(u"SELECT poprawna_odpowiedz FROM \"%1\" WHERE lp = %2"_s.arg(table).arg(lp))
            .toString();
    }
    // The exam runner's answer page; the thematic runner has its own.
    AnswerPage *examPage() const { return window->examRunner()->answerPage(); }
};

QString otherThan(const QString &letter)
{
    // Always returns a letter other than the one given: "A" gives "B", and anything else gives
    // "A".
    return letter == u"A"_s ? u"B"_s : u"A"_s;
}

} // namespace

class TestPracticeTests : public QObject
{
    Q_OBJECT

private slots:
    void defaultExamFromTheTree_data();
    void defaultExamFromTheTree();
    void topicGroupButtons();
    void restoreDefaults_data();
    void restoreDefaults();
    void enterStartsAndEscapeRestores();
    void movingAndAnswering();
    void oneQuestionSet();
    void answeringByKeyboard();
    void unansweredQuestionsStopTheFinish();
    void scoreAndVerdict_data();
    void scoreAndVerdict();
    void reviewColoursAndCaption_data();
    void reviewColoursAndCaption();
    void repeatThenFinishAtOnce();
    void confirmationsAnsweredNoChangeNothing();
    void cancelLeadsToTheConfiguration_data();
    void cancelLeadsToTheConfiguration();
    void leavingInReviewAndComingBack();
    void emptyBankKeepsTheConfigurationPage();
    void failedDrawKeepsThePreviousTest();
    void thematicBuild();
    void thematicWithNothingChosen();
    void thematicEnterOnStepTwo();
    void countFieldLimits_data();
    void countFieldLimits();
    void answerRows();
    void resultLayout();
    void keyboardFollowsThePage_data();
    void keyboardFollowsThePage();
    void clickOnAnswerText_data();
    void clickOnAnswerText();
    void questionMap();
    void resumeInterruptedTest_data();
    void resumeInterruptedTest();
    void emptyDrawWithdrawsTheResumeOffer();
    void zoomKeys();
    void generatingSetsHint();
    void availableCounts();
};

// D, with supervision, draws 25 questions; E, chosen by clicking JvSB_E before starting, draws 20.
void TestPracticeTests::defaultExamFromTheTree_data()
{
    QTest::addColumn<bool>("supervision");
    QTest::addColumn<int>("questions");
    QTest::newRow("D") << true << 25;
    QTest::newRow("E") << false << 20;
}

void TestPracticeTests::defaultExamFromTheTree()
{
    QFETCH(bool, supervision);
    QFETCH(int, questions);
    Fixture f;
    QVERIFY(f.ok());
    f.choose(41);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_0"_s);
    if (!supervision)
        f.click(u"JvSB_E"_s);
    f.click(u"BB_TestStartOK"_s);
    QCOMPARE(f.boxes.count(), 0);
    QCOMPARE(f.rows(u"test_zestaw"_s), questions);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_1"_s);
    QCOMPARE(f.window->testStep(), 1);
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 1 z %1"_s.arg(questions));
    // On the first question Finish is shown and Summary is hidden; the backward button is off and
    // the forward one is on.
    QVERIFY(f.find<QWidget>(u"JvSB_TestFinish"_s)->isVisible());
    QVERIFY(!f.find<QWidget>(u"JvSB_TestSummary"_s)->isVisible());
    QVERIFY(!f.find<QWidget>(u"JvSB_PrevQuestion"_s)->isEnabled());
    QVERIFY(f.find<QWidget>(u"JvSB_NextQuestionBottom"_s)->isEnabled());
    // The question itself is on screen.
    const int firstId = f.db.scalar(u"SELECT id_pytanie FROM test_zestaw WHERE lp = 1"_s).toInt();
    // Matching the text against the id stored for lp 1 shows that the page displays the drawn
    // question and not just any question.
    QCOMPARE(f.find<QTextEdit>(u"JvDBRichEdit1"_s)->toPlainText().trimmed(),
             u"Pytanie %1"_s.arg(firstId));
    QCOMPARE(f.find<QTextEdit>(u"JvDBRE_B"_s)->toPlainText().trimmed(), u"Odpowiedź B"_s);
}

void TestPracticeTests::topicGroupButtons()
{
    Fixture f;
    QVERIFY(f.ok());
    f.choose(41);
    // Lists the numbers of the checked group boxes among 1 to 10.
    const auto checked = [&] {
        QList<int> groups;
        for (int i = 1; i <= 10; ++i) {
            if (f.find<QCheckBox>(u"JvCB_GT_%1"_s.arg(i))->isChecked())
                groups << i;
        }
        return groups;
    };
    f.click(u"BB_GrupyTem_None"_s);
    QCOMPARE(checked(), QList<int>());
    for (int group : {1, 3, 10})
        f.click(u"JvCB_GT_%1"_s.arg(group));
    // Inverting 1, 3 and 10 gives the complement: 2 and 4 to 9.
    f.click(u"BB_GrupyTem_Inv"_s);
    QCOMPARE(checked(), (QList<int> {2, 4, 5, 6, 7, 8, 9}));
    // A click on a caption is a click on its box.
    QTest::mouseClick(f.find<QLabel>(u"JvCB_GT_2_caption"_s), Qt::LeftButton);
    QCOMPARE(checked(), (QList<int> {4, 5, 6, 7, 8, 9}));
    f.click(u"BB_GrupyTem_All"_s);
    QCOMPARE(checked().size(), 10);

    // No groups: 15 questions under D.
    f.click(u"BB_GrupyTem_None"_s);
    f.click(u"BB_TestStartOK"_s);
    QCOMPARE(f.rows(u"test_zestaw"_s), 15);
    // The configuration survives the test and a new one.
    f.choose(1);
    f.choose(41);
    // Since a test has been drawn, coming back to node 41 opens the answering page, not the
    // configuration, and the group boxes still show none checked.
    QCOMPARE(f.window->currentPageName(), u"NP_Test_1"_s);
    QCOMPARE(checked(), QList<int>());
}

void TestPracticeTests::restoreDefaults_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("restored");
    QTest::newRow("No") << QMessageBox::No << false;
    QTest::newRow("Yes") << QMessageBox::Yes << true;
}

void TestPracticeTests::restoreDefaults()
{
    // Cancel on the configuration page asks whether to load the defaults. No keeps the changes.
    // Yes restores D, "konserwacja", CB_PE_do1kV, the protection box and group 7. CB_PE_po1kV and
    // group 6, which the case leaves alone, stay checked either way.
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, restored);
    Fixture f;
    QVERIFY(f.ok());
    f.choose(41);
    f.click(u"JvSB_E"_s);
    f.click(u"JvRB_zakres_prac__obsluga"_s);
    f.click(u"CB_PE_do1kV"_s);
    f.click(u"JvCB_OchrPrzPor_pow1kV"_s);
    f.click(u"JvCB_GT_7"_s);
    f.boxes.answer(answer);
    f.click(u"BB_TestStartCancel"_s);
    QCOMPARE(f.boxes.count(), 1);
    const MessageBoxes::Request &box = f.boxes.shown().first();
    QCOMPARE(box.caption, u"Załadowanie ustawień domyślnych"_s);
    QCOMPARE(box.text, u"Czy chcesz załadować ustawinia dumyślne?"_s);
    // The box defaults to No, so a stray Enter keeps the user's settings.
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QCOMPARE(f.find<QToolButton>(u"JvSB_D"_s)->isChecked(), restored);
    QCOMPARE(f.find<QToolButton>(u"JvSB_E"_s)->isChecked(), !restored);
    QCOMPARE(f.find<QAbstractButton>(u"JvRB_zakres_prac__konserwacja"_s)->isChecked(), restored);
    QCOMPARE(f.find<QCheckBox>(u"CB_PE_do1kV"_s)->isChecked(), restored);
    QVERIFY(f.find<QCheckBox>(u"CB_PE_po1kV"_s)->isChecked());
    QCOMPARE(f.find<QCheckBox>(u"JvCB_OchrPrzPor_pow1kV"_s)->isChecked(), restored);
    QCOMPARE(f.find<QCheckBox>(u"JvCB_GT_7"_s)->isChecked(), restored);
    QVERIFY(f.find<QCheckBox>(u"JvCB_GT_6"_s)->isChecked());
}

void TestPracticeTests::enterStartsAndEscapeRestores()
{
    Fixture f;
    QVERIFY(f.ok());
    f.choose(41);
    f.find<QCheckBox>(u"JvCB_GT_3"_s)->setFocus();
    f.boxes.answer(QMessageBox::No);
    // Escape raises the same defaults question; answered No, it leaves the page as it was. Return
    // then starts the draw with the defaults, giving 25 rows.
    QTest::keyClick(f.find<QCheckBox>(u"JvCB_GT_3"_s), Qt::Key_Escape);
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_0"_s);
    QTest::keyClick(f.find<QCheckBox>(u"JvCB_GT_3"_s), Qt::Key_Return);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_1"_s);
    QCOMPARE(f.rows(u"test_zestaw"_s), 25);
}

void TestPracticeTests::movingAndAnswering()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    AnswerPage *page = f.examPage();
    f.click(u"JvSB_B"_s);
    QCOMPARE(f.answerOf(u"test_zestaw"_s, 1), u"B"_s);
    // letterColor takes a zero-based index, so 1 is B.
    QCOMPARE(page->letterColor(1), AnswerPage::Chosen);
    f.click(u"JvSB_NextQuestion"_s);
    QCOMPARE(page->headerCaption(), u"Pytanie nr 2 z 25"_s);
    // Moving to a question with no answer clears the pressed letter and its colour. Moving back
    // restores both from the stored answer.
    QVERIFY(page->pressedLetter().isEmpty());
    QCOMPARE(page->letterColor(1), AnswerPage::neutral());
    f.click(u"JvSB_PrevQuestionBottom"_s);
    QCOMPARE(page->pressedLetter(), u"B"_s);
    QCOMPARE(page->letterColor(1), AnswerPage::Chosen);
    // A click on the letter answers too.
    QTest::mouseClick(f.find<QLabel>(u"P_C"_s), Qt::LeftButton);
    QCOMPARE(f.answerOf(u"test_zestaw"_s, 1), u"C"_s);
    QCOMPARE(page->letterColor(2), AnswerPage::Chosen);
    QCOMPARE(page->letterColor(1), AnswerPage::neutral());
    // The last question: the forward moves are off and the caption shows n twice.
    for (int k = 1; k < 25; ++k)
        f.click(u"JvSB_NextQuestionBottom"_s);
    // Twenty-four forward clicks from question 1 reach question 25.
    QCOMPARE(page->headerCaption(), u"Pytanie nr 25 z 25"_s);
    QVERIFY(!f.find<QWidget>(u"JvSB_NextQuestion"_s)->isEnabled());
    QVERIFY(!f.find<QWidget>(u"JvSB_NextQuestionBottom"_s)->isEnabled());
    QVERIFY(f.find<QWidget>(u"JvSB_PrevQuestion"_s)->isEnabled());
}

void TestPracticeTests::oneQuestionSet()
{
    Fixture f;
    QVERIFY(f.ok());
    // A thematic test of one question from code 30: BitBtn1 leads to the second step and BitBtn2
    // draws. With nothing before or after the question, all four moves are off.
    f.choose(42);
    f.find<QSpinBox>(u"JvSE_TestT_30"_s)->setValue(1);
    f.click(u"BitBtn1"_s);
    f.click(u"BitBtn2"_s);
    QCOMPARE(f.window->currentPageName(), u"NP_TestT_2"_s);
    QCOMPARE(f.window->thematicRunner()->answerPage()->headerCaption(), u"Pytanie nr 1 z 1"_s);
    for (const QString &name : {u"JvSB_PrevQuestion_T"_s, u"JvSB_NextQuestion_T"_s,
                                u"JvSB_PrevQuestionBottom_T"_s, u"JvSB_NextQuestionBottom_T"_s})
        QVERIFY2(!f.find<QWidget>(name)->isEnabled(), qPrintable(name));
}

void TestPracticeTests::answeringByKeyboard()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    QWidget *view = f.find<QWidget>(u"JvDBRichEdit1"_s);
    view->setFocus();
    // A letter key and a digit key both answer: B, and 3 for C. Right and PageUp move between
    // questions, and Left on the first question stays put.
    QTest::keyClick(view, Qt::Key_B);
    QCOMPARE(f.answerOf(u"test_zestaw"_s, 1), u"B"_s);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 2 z 25"_s);
    QTest::keyClick(view, Qt::Key_3);
    QCOMPARE(f.answerOf(u"test_zestaw"_s, 2), u"C"_s);
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 1 z 25"_s);
    QTest::keyClick(view, Qt::Key_Left); // no question before the first
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 1 z 25"_s);
}

void TestPracticeTests::unansweredQuestionsStopTheFinish()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    QVERIFY(
        f.db.exec({u"UPDATE test_zestaw SET udzielona_odpowiedz = 'A' WHERE lp NOT IN (4, 9)"_s}));
    f.click(u"JvSB_TestFinish"_s);
    QCOMPARE(f.boxes.count(), 1);
    const MessageBoxes::Request &box = f.boxes.shown().first();
    QCOMPARE(box.caption, u"Zakończenie testu niemożliwe"_s);
    QCOMPARE(
        box.text,
        u"Nie można zakończyć testu.\r\nNie wybrano odpowiedzi na wszystkie pytania.\r\nUzupełnij brakujące odpowiedzi!"_s);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 4 z 25"_s);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_1"_s);
    f.click(u"JvSB_C"_s);
    f.click(u"JvSB_TestFinish"_s);
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 9 z 25"_s);
    QCOMPARE(f.boxes.count(), 2);
    f.click(u"JvSB_A"_s);
    f.click(u"JvSB_TestFinish"_s);
    QCOMPARE(f.boxes.count(), 2);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_2"_s);
    QCOMPARE(f.window->testStep(), 2);
}

void TestPracticeTests::scoreAndVerdict_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("passed");
    // 18 of 25 is 72 % and passes; 17 of 25 is 68 % and fails. The label puts a space before the
    // sign.
    QTest::newRow("18 of 25") << 18 << u"72 %"_s << true;
    QTest::newRow("17 of 25") << 17 << u"68 %"_s << false;
}

void TestPracticeTests::scoreAndVerdict()
{
    QFETCH(int, right);
    QFETCH(QString, percent);
    QFETCH(bool, passed);
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    // Rows with lp up to right get the correct letter, the rest a letter that is surely wrong: A
    // becomes B and anything else becomes A.
    QVERIFY(f.db.exec(
        {u"UPDATE test_zestaw SET udzielona_odpowiedz = CASE WHEN lp <= %1 THEN poprawna_odpowiedz "
         "WHEN poprawna_odpowiedz = 'A' THEN 'B' ELSE 'A' END"_s.arg(right)}));
    f.click(u"JvSB_TestFinish"_s);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_2"_s);
    QCOMPARE(f.find<QLabel>(u"L_ilosc_correct"_s)->text(), QString::number(right));
    QCOMPARE(f.find<QLabel>(u"L_ilosc_notcorrect"_s)->text(), QString::number(25 - right));
    QCOMPARE(f.find<QLabel>(u"L_ilosc_correct_perc"_s)->text(), percent);
    QCOMPARE(f.find<QLabel>(u"L_Summary"_s)->text(),
             passed ? u"ZDAŁEŚ !!!"_s : u"MUSISZ SIE JESZCZE POUCZYC! :-("_s);
    auto *ok = f.find<FrameAnimation>(u"JvBmpAnimator_Ok"_s);
    auto *no = f.find<FrameAnimation>(u"JvBmpAnimator_No"_s);
    // Only the animation for the verdict runs and is visible; both keep their frame counts, the
    // 200 ms interval and their sizes.
    QCOMPARE(ok->isRunning(), passed);
    QCOMPARE(ok->isVisible(), passed);
    QCOMPARE(no->isRunning(), !passed);
    QCOMPARE(no->isVisible(), !passed);
    QCOMPARE(ok->frameCount(), 10);
    QCOMPARE(no->frameCount(), 11);
    QCOMPARE(ok->interval(), 200);
    QCOMPARE(ok->size(), QSize(49, 32));
    QCOMPARE(no->size(), QSize(50, 40));
    // Labels, verdict, animation and buttons are centred on the page.
    const int middle = f.find<QWidget>(u"S_Test_2_Bkg"_s)->width() / 2;
    for (const char *name : {"L_Summary", "BB_Test_2_Look", "BB_Test_2_Finish",
                             passed ? "JvBmpAnimator_Ok" : "JvBmpAnimator_No"}) {
        const QRect r = f.find<QWidget>(QLatin1String(name))->geometry();
        // A centre may be off by one pixel, which allows for odd widths.
        QVERIFY2(qAbs(r.center().x() - middle) <= 1, name);
    }
    const QRect caption = f.find<QWidget>(u"L_ilosc_correct_Lab"_s)->geometry();
    // The two count captions share a right edge, and the percent value starts Gap pixels past it.
    // QRect::right() is the last pixel inside, hence the + 1.
    QCOMPARE(f.find<QWidget>(u"L_ilosc_notcorrect_Lab"_s)->geometry().right(), caption.right());
    QCOMPARE(f.find<QWidget>(u"L_ilosc_correct_perc"_s)->x(),
             caption.right() + 1 + ResultPage::Gap);
    // A larger window keeps the page centred.
    f.window->resize(1300, 800);
    // QTRY_ waits for the layout to follow the resize.
    QTRY_COMPARE(f.find<QWidget>(u"L_Summary"_s)->geometry().center().x(),
                 f.find<QWidget>(u"S_Test_2_Bkg"_s)->width() / 2);
}

void TestPracticeTests::reviewColoursAndCaption_data()
{
    QTest::addColumn<bool>("thematic");
    QTest::addColumn<bool>("rightAnswer");
    QTest::newRow("exam, wrong") << false << false;
    QTest::newRow("exam, right") << false << true;
    QTest::newRow("thematic, wrong") << true << false;
    QTest::newRow("thematic, right") << true << true;
}

void TestPracticeTests::reviewColoursAndCaption()
{
    QFETCH(bool, thematic);
    QFETCH(bool, rightAnswer);
    Fixture f;
    QVERIFY(f.ok());
    const QString table = thematic ? u"test_T_zestaw"_s : u"test_zestaw"_s;
    const QString suffix = thematic ? u"_T"_s : QString();
    if (thematic) {
        f.choose(42);
        // Three questions are taken from code 1.
        f.find<QSpinBox>(u"JvSE_TestT_1"_s)->setValue(3);
        f.click(u"BitBtn1"_s);
        f.click(u"BitBtn2"_s);
    } else {
        f.drawExam();
    }
    TestRunner *runner = thematic ? f.window->thematicRunner() : f.window->examRunner();
    const int n = f.rows(table);
    // Every answer is first made right so that Finish meets no unanswered question; then question
    // 2 alone is set right or wrong.
    QVERIFY(
        f.db.exec({u"UPDATE \"%1\" SET udzielona_odpowiedz = poprawna_odpowiedz"_s.arg(table)}));
    const QString correct = f.correctOf(table, 2);
    const QString given = rightAnswer ? correct : otherThan(correct);
    QVERIFY(f.db.exec(
        {u"UPDATE \"%1\" SET udzielona_odpowiedz = '%2' WHERE lp = 2"_s.arg(table, given)}));
    f.click(u"JvSB_TestFinish"_s + suffix);
    f.click(u"BB_Test_2_Look"_s + suffix);
    QCOMPARE(f.window->currentPageName(), runner->mode().answeringPage);
    f.click(u"JvSB_NextQuestion"_s + suffix);

    AnswerPage *page = runner->answerPage();
    // For a wrong "A" in the exam this reads: Pytanie nr 2 z 25   Udzielona odpowiedź "A" jest
    // błędna.
    const QString expected = u"Pytanie nr 2 z %1   Udzielona odpowiedź \"%2\" jest %3"_s.arg(n).arg(
        given, rightAnswer ? u"poprawna"_s : u"błędna"_s);
    QCOMPARE(page->headerCaption(), expected);
    QCOMPARE(page->headerColor(), rightAnswer ? AnswerPage::Right : AnswerPage::Wrong);
    // Letters map to zero-based indexes by their distance from 'A', so "C" gives 2.
    const int correctIndex = correct.front().unicode() - u'A';
    const int givenIndex = given.front().unicode() - u'A';
    QCOMPARE(page->letterColor(correctIndex), AnswerPage::Right);
    if (!rightAnswer)
        QCOMPARE(page->letterColor(givenIndex), AnswerPage::Wrong);
    // In review the pressed letter shows the correct answer, not the given one.
    QCOMPARE(page->pressedLetter(), correct);
    // Review: the answer buttons are off, the letters do nothing, only the way back is shown.
    QVERIFY(!f.find<QWidget>(u"JvSB_A"_s + suffix)->isEnabled());
    QVERIFY(!f.find<QWidget>(u"JvSB_TestFinish"_s + suffix)->isVisible());
    QVERIFY(f.find<QWidget>(u"JvSB_TestSummary"_s + suffix)->isVisible());
    // Clicking another letter label in review must leave the stored answer unchanged.
    QTest::mouseClick(f.find<QLabel>(u"P_%1"_s.arg(otherThan(given)) + suffix), Qt::LeftButton);
    QCOMPARE(f.answerOf(table, 2), given);
    // The other mode's page is untouched.
    AnswerPage *other = thematic ? f.window->examRunner()->answerPage()
                                 : f.window->thematicRunner()->answerPage();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(other->letterColor(i), AnswerPage::neutral());
    // Back to the result: the same numbers.
    const QString percent = f.find<QLabel>(u"L_ilosc_correct_perc"_s + suffix)->text();
    f.click(u"JvSB_TestSummary"_s + suffix);
    QCOMPARE(f.window->currentPageName(), runner->mode().resultPage);
    QCOMPARE(f.find<QLabel>(u"L_ilosc_correct_perc"_s + suffix)->text(), percent);
}

void TestPracticeTests::repeatThenFinishAtOnce()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    const QList<QVariantList> questions
        = f.db.rows(u"SELECT lp, id_pytanie FROM test_zestaw ORDER BY lp"_s);
    QVERIFY(f.db.exec({u"UPDATE test_zestaw SET udzielona_odpowiedz = poprawna_odpowiedz"_s}));
    f.click(u"JvSB_TestFinish"_s);
    f.boxes.answer(QMessageBox::Yes);
    // Again, confirmed with Yes, keeps the same questions in the same order and resets each given
    // answer to a single space. It then reopens question 1 in answering mode with Cancel shown.
    f.click(u"BB_Test_2_Again"_s);
    QCOMPARE(f.boxes.shown().last().caption, u"Potwierdzenie zakończenia testu"_s);
    QCOMPARE(f.db.rows(u"SELECT lp, id_pytanie FROM test_zestaw ORDER BY lp"_s), questions);
    QCOMPARE(
        f.db.scalar(u"SELECT count(*) FROM test_zestaw WHERE udzielona_odpowiedz = ' '"_s).toInt(),
        25);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_1"_s);
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 1 z 25"_s);
    QVERIFY(f.examPage()->pressedLetter().isEmpty());
    QVERIFY(f.find<QWidget>(u"JvSB_A"_s)->isEnabled());
    QVERIFY(f.find<QWidget>(u"JvSB_TestCancel"_s)->isVisible());
    f.boxes.clear();
    f.click(u"JvSB_NextQuestion"_s);
    // With the answers cleared, Finish from question 2 warns once and jumps back to question 1,
    // the first unanswered.
    f.click(u"JvSB_TestFinish"_s);
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 1 z 25"_s);
}

void TestPracticeTests::confirmationsAnsweredNoChangeNothing()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    f.click(u"JvSB_B"_s);
    f.boxes.answer(QMessageBox::No);
    // Answering No to any confirmation leaves the step, the page and the stored answers as they
    // were. The cancel box defaults to Yes. A final Yes on NewTest goes back to step 0.
    f.click(u"JvSB_TestCancel"_s);
    QCOMPARE(f.boxes.shown().last().caption, u"Potwierdzenie anulowania testu"_s);
    QCOMPARE(f.boxes.shown().last().defaultButton, QMessageBox::Yes);
    QCOMPARE(f.window->testStep(), 1);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_1"_s);
    // Every row is answered so that Finish reaches the result page without a warning.
    QVERIFY(f.db.exec({u"UPDATE test_zestaw SET udzielona_odpowiedz = 'A'"_s}));
    f.click(u"JvSB_TestFinish"_s);
    for (const QString &button :
         {u"BB_Test_2_NewTest"_s, u"BB_Test_2_Again"_s, u"BB_Test_2_Finish"_s}) {
        f.boxes.answer(QMessageBox::No);
        f.click(button);
        QCOMPARE(f.window->testStep(), 2);
        QCOMPARE(f.window->currentPageName(), u"NP_Test_2"_s);
    }
    QCOMPARE(
        f.db.scalar(u"SELECT count(*) FROM test_zestaw WHERE udzielona_odpowiedz = 'A'"_s).toInt(),
        25);
    f.boxes.answer(QMessageBox::Yes);
    f.click(u"BB_Test_2_NewTest"_s);
    QCOMPARE(f.window->testStep(), 0);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_0"_s);
}

void TestPracticeTests::cancelLeadsToTheConfiguration_data()
{
    QTest::addColumn<bool>("thematic");
    QTest::newRow("exam") << false;
    QTest::newRow("thematic") << true;
}

void TestPracticeTests::cancelLeadsToTheConfiguration()
{
    QFETCH(bool, thematic);
    Fixture f;
    QVERIFY(f.ok());
    if (thematic) {
        f.choose(42);
        // Two questions come from code 31 and two from code 7, four rows in all. A confirmed
        // cancel returns to step 0 of the flow.
        f.find<QSpinBox>(u"JvSE_TestT_31"_s)->setValue(2);
        f.click(u"BitBtn1"_s);
        f.find<QSpinBox>(u"JvSE_TestT_7"_s)->setValue(2);
        f.click(u"BitBtn2"_s);
        QCOMPARE(f.rows(u"test_T_zestaw"_s), 4);
    } else {
        f.drawExam();
    }
    f.boxes.answer(QMessageBox::Yes);
    f.click(thematic ? u"JvSB_TestCancel_T"_s : u"JvSB_TestCancel"_s);
    QCOMPARE(f.window->currentPageName(), thematic ? u"NP_TestT_0"_s : u"NP_Test_0"_s);
    QCOMPARE(thematic ? f.window->thematicTestStep() : f.window->testStep(), 0);
    // The counts are kept for the next test.
    if (thematic)
        QCOMPARE(f.find<QSpinBox>(u"JvSE_TestT_7"_s)->value(), 2);
}

void TestPracticeTests::leavingInReviewAndComingBack()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    QVERIFY(f.db.exec({u"UPDATE test_zestaw SET udzielona_odpowiedz = 'A'"_s}));
    f.click(u"JvSB_TestFinish"_s);
    f.click(u"BB_Test_2_Look"_s);
    f.click(u"JvSB_NextQuestion"_s);
    // Node 1 is a heading in this database, so its page is NP_Empty.
    f.choose(1);
    QCOMPARE(f.window->currentPageName(), u"NP_Empty"_s);
    f.choose(41);
    // Coming back through node 41 restores step 3, the review, on the question it was on, with the
    // answer buttons off and Summary shown.
    QCOMPARE(f.window->currentPageName(), u"NP_Test_1"_s);
    QCOMPARE(f.window->testStep(), 3);
    QVERIFY(!f.find<QWidget>(u"JvSB_B"_s)->isEnabled());
    QVERIFY(f.find<QWidget>(u"JvSB_TestSummary"_s)->isVisible());
    QVERIFY(f.examPage()->headerCaption().startsWith(u"Pytanie nr 2 z 25   Udzielona"_s));
}

void TestPracticeTests::emptyBankKeepsTheConfigurationPage()
{
    Fixture f(0);
    QVERIFY(f.ok());
    // With no questions in the bank, the draw shows an information box and stays on step 0.
    f.drawExam();
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.shown().first().icon, QMessageBox::Information);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_0"_s);
    QCOMPARE(f.window->testStep(), 0);
}

void TestPracticeTests::failedDrawKeepsThePreviousTest()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    f.click(u"JvSB_C"_s);
    const QList<QVariantList> before = f.db.rows(u"SELECT * FROM test_zestaw ORDER BY lp"_s);
    f.boxes.answer(QMessageBox::Yes);
    f.click(u"JvSB_TestCancel"_s);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_0"_s);
    // Renaming id_dzial makes the draw's query fail. The single error must name the column, and
    // the flow stays on step 0. The rows read before the cancel must still be in test_zestaw, so
    // neither the cancel nor the failed draw cleared them.
    QVERIFY(f.db.exec({u"ALTER TABLE test_pytania RENAME COLUMN id_dzial TO dzial"_s}));
    f.boxes.clear();
    f.click(u"BB_TestStartOK"_s);
    QCOMPARE(f.boxes.errors().size(), 1);
    QVERIFY2(f.boxes.errors().first().contains(u"id_dzial"_s),
             qPrintable(f.boxes.errors().first()));
    QCOMPARE(f.window->currentPageName(), u"NP_Test_0"_s);
    QCOMPARE(f.window->testStep(), 0);
    QCOMPARE(f.db.rows(u"SELECT * FROM test_zestaw ORDER BY lp"_s), before);
}

void TestPracticeTests::thematicBuild()
{
    Fixture f;
    QVERIFY(f.ok());
    f.choose(42);
    QCOMPARE(f.window->currentPageName(), u"NP_TestT_0"_s);
    // The label keeps its trailing space.
    QCOMPARE(f.find<QLabel>(u"JvL_TestT_31"_s)->text(), u"VII. Organizacja bezpiecznej pracy "_s);
    auto *first = f.find<QSpinBox>(u"JvSE_TestT_1"_s);
    first->setFocus();
    // Typing into the spin box's line edit and calling setValue both set a count.
    QTest::keyClicks(first->findChild<QLineEdit *>(), u"5"_s);
    f.find<QSpinBox>(u"JvSE_TestT_32"_s)->setValue(3);
    f.click(u"BitBtn1"_s);
    QCOMPARE(f.window->currentPageName(), u"NP_TestT_1"_s);
    QCOMPARE(f.window->thematicTestStep(), 1);
    // BitBtn3 goes back from step 1 to step 0, and the typed 5 survives the round trip.
    f.click(u"BitBtn3"_s);
    QCOMPARE(f.window->thematicTestStep(), 0);
    QCOMPARE(first->value(), 5);
    f.click(u"BitBtn1"_s);
    f.click(u"BitBtn2"_s);
    QCOMPARE(f.window->currentPageName(), u"NP_TestT_2"_s);
    QCOMPARE(f.window->thematicTestStep(), 2);
    // The draw stores the questions grouped by code in ascending order, five from code 1 and then
    // three from code 32, eight in all.
    QCOMPARE(
        f.db.scalar(
                u"SELECT group_concat(q.id_dzial) FROM (SELECT * FROM test_T_zestaw ORDER BY lp) s JOIN test_pytania q USING (id_pytanie)"_s)
            .toString(),
        u"1,1,1,1,1,32,32,32"_s);
    QCOMPARE(f.window->thematicRunner()->answerPage()->headerCaption(), u"Pytanie nr 1 z 8"_s);
}

void TestPracticeTests::thematicWithNothingChosen()
{
    Fixture f;
    QVERIFY(f.ok());
    f.choose(42);
    f.click(u"BitBtn1"_s);
    // With every count at 0 the draw refuses with a critical box that offers only OK, stays on
    // step 0 and writes no rows.
    f.click(u"BitBtn2"_s);
    QCOMPARE(f.boxes.count(), 1);
    const MessageBoxes::Request &box = f.boxes.shown().first();
    QCOMPARE(box.caption, u"Brak wybranych pytań"_s);
    QCOMPARE(box.text, u"Nie wybrano żadnych pytań. Proszę wybrać choć jedno pytanie."_s);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(f.window->currentPageName(), u"NP_TestT_0"_s);
    QCOMPARE(f.window->thematicTestStep(), 0);
    QCOMPARE(f.rows(u"test_T_zestaw"_s), 0);
}

void TestPracticeTests::thematicEnterOnStepTwo()
{
    Fixture f;
    QVERIFY(f.ok());
    f.choose(42);
    f.click(u"BitBtn1"_s);
    auto *field = f.find<QSpinBox>(u"JvSE_TestT_18"_s);
    field->setFocus();
    QTest::keyClicks(field->findChild<QLineEdit *>(), u"2"_s);
    // Return in a count field on the second step draws at once, here 2 questions from code 18.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(f.window->currentPageName(), u"NP_TestT_2"_s);
    QCOMPARE(f.rows(u"test_T_zestaw"_s), 2);
}

void TestPracticeTests::countFieldLimits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    // The count field takes at most three characters, keeps digits and a sign only, clamps to 0 to
    // 150 when focus leaves, and reads a lone sign as 0. So "151" gives 150, "ab7" gives 7 and
    // "1234" gives 123.
    QTest::newRow("above the maximum") << u"151"_s << 150;
    QTest::newRow("negative") << u"-3"_s << 0;
    QTest::newRow("within") << u"42"_s << 42;
    QTest::newRow("a sign alone") << u"+"_s << 0;
    QTest::newRow("letters are not taken") << u"ab7"_s << 7;
    QTest::newRow("at most three characters") << u"1234"_s << 123;
}

void TestPracticeTests::countFieldLimits()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    QWidget window;
    CountSpinBox field(&window);
    QLineEdit other(&window);
    other.move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field.setFocus();
    // Selecting all first lets the typed text replace the current value instead of adding to it.
    field.findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(field.findChild<QLineEdit *>(), typed);
    // Moving focus to the other line edit is what commits the typed text.
    other.setFocus();
    QTRY_VERIFY(!field.hasFocus());
    QCOMPARE(field.value(), value);
    QCOMPARE(field.text(), QString::number(value));
}

void TestPracticeTests::answerRows()
{
    // answerRows splits the height into three letter cells of the given width. A height of 100
    // gives 33, 33 and 34, with the last row taking the remainder.
    const std::array<QRect, 3> rows = AnswerPage::answerRows(QSize(400, 100), 25);
    QCOMPARE(rows[0], QRect(0, 0, 25, 33));
    QCOMPARE(rows[1], QRect(0, 33, 25, 33));
    QCOMPARE(rows[2], QRect(0, 66, 25, 34));
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    QWidget *area = f.find<QWidget>(u"Panel7"_s);
    // On the page, letter C reaches the last pixel row, and answer B's text starts right of the
    // 25-pixel letter column, one third of the way down.
    QCOMPARE(f.find<QWidget>(u"P_C"_s)->geometry().bottom(), area->height() - 1);
    QCOMPARE(f.find<QWidget>(u"JvDBRE_B"_s)->geometry(),
             QRect(25, area->height() / 3, area->width() - 25, area->height() / 3));
}

void TestPracticeTests::resultLayout()
{
    // The expected values match (width − first − Gap − second) / 2 with Gap 4, as the next line
    // pins through 72 + 215 + Gap = 291. So (381 − 215 − 4 − 18) / 2 = 72 and (380 − 100 − 4 − 20)
    // / 2 = 128, which is 190 − 62.
    QCOMPARE(ResultPage::centredPairLeft(381, 215, 18), 72);
    QCOMPARE(72 + 215 + ResultPage::Gap, 291);
    QCOMPARE(ResultPage::centredPairLeft(380, 100, 20), 190 - 62);
}

// The state the window is left in before keyboardFollowsThePage presses its key.
enum class Before {
    TreeDocument,
    ExamDrawn,
    Review,
    Repeat,
    BackFromLibrary,
    ThematicDrawn,
    CancelAnsweredNo
};

// Each row sets up a state and names the widget that must then hold focus. It presses one key and
// checks where the key went: the start of the header caption, the stored answer of question 1, or
// the current tree node. An empty string or 0 skips that check.
void TestPracticeTests::keyboardFollowsThePage_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("caption"); // the header caption after the key starts with it
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("firstAnswer"); // of question 1 after the key
    QTest::addColumn<int>("treeItem"); // current tree node after the key, or 0
    // From document 11, Down moves the tree to node 12.
    QTest::newRow("tree click on a document")
        << Before::TreeDocument << u"JvTV_LeftTree"_s << int(Qt::Key_Down) << QString() << QString()
        << QString() << 12;
    QTest::newRow("exam drawn") << Before::ExamDrawn << u"JvDBRichEdit1"_s << int(Qt::Key_B)
                                << u"Pytanie nr 1 z 25"_s << u"test_zestaw"_s << u"B"_s << 0;
    QTest::newRow("review") << Before::Review << u"JvDBRichEdit1"_s << int(Qt::Key_Right)
                            << u"Pytanie nr 2 z 25   Udzielona"_s << u"test_zestaw"_s << u"A"_s
                            << 0;
    // Again has cleared the answers, so 2 answers B.
    QTest::newRow("repeat") << Before::Repeat << u"JvDBRichEdit1"_s << int(Qt::Key_2)
                            << u"Pytanie nr 1 z 25"_s << u"test_zestaw"_s << u"B"_s << 0;
    // End jumps to the last question; no answer is checked.
    QTest::newRow("back from the library")
        << Before::BackFromLibrary << u"JvDBRichEdit1"_s << int(Qt::Key_End)
        << u"Pytanie nr 25 z 25"_s << u"test_zestaw"_s << QString() << 0;
    QTest::newRow("thematic drawn")
        << Before::ThematicDrawn << u"JvDBRichEdit1_T"_s << int(Qt::Key_C) << u"Pytanie nr 1 z 3"_s
        << u"test_T_zestaw"_s << u"C"_s << 0;
    // Space after a mouse click on "Anuluj test" must not ask again.
    QTest::newRow("cancel answered No")
        << Before::CancelAnsweredNo << u"JvDBRichEdit1"_s << int(Qt::Key_Space)
        << u"Pytanie nr 1 z 25"_s << u"test_zestaw"_s << QString() << 0;
}

void TestPracticeTests::keyboardFollowsThePage()
{
    QFETCH(Before, before);
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(QString, firstAnswer);
    QFETCH(int, treeItem);
    Fixture f;
    QVERIFY(f.ok());
    switch (before) {
    case Before::TreeDocument:
        f.choose(11);
        QCOMPARE(f.window->currentPageName(), u"NP_Document"_s);
        break;
    case Before::ExamDrawn:
        f.drawExam();
        break;
    // Both states answer every question with A and finish. The queued Yes is only consumed by the
    // confirmation that Again asks.
    case Before::Review:
    case Before::Repeat:
        f.drawExam();
        QVERIFY(f.db.exec({u"UPDATE test_zestaw SET udzielona_odpowiedz = 'A'"_s}));
        f.click(u"JvSB_TestFinish"_s);
        f.boxes.answer(QMessageBox::Yes);
        f.click(before == Before::Review ? u"BB_Test_2_Look"_s : u"BB_Test_2_Again"_s);
        break;
    // A trip to document 11 and back through node 41 must put the focus on the question view
    // again.
    case Before::BackFromLibrary:
        f.drawExam();
        f.choose(11);
        f.choose(41);
        QCOMPARE(f.window->currentPageName(), u"NP_Test_1"_s);
        break;
    case Before::ThematicDrawn:
        f.choose(42);
        f.find<QSpinBox>(u"JvSE_TestT_1"_s)->setValue(3);
        f.click(u"BitBtn1"_s);
        f.click(u"BitBtn2"_s);
        break;
    case Before::CancelAnsweredNo:
        f.drawExam();
        f.boxes.answer(QMessageBox::No);
        f.click(u"JvSB_TestCancel"_s);
        break;
    }
    // The draw's progress dialog gives the window back its activation first.
    QTRY_COMPARE(f.focusName(), focused);
    // The box count is taken before the key, so that no key may raise a message box.
    const int boxes = f.boxes.count();
    f.press(key);
    QCOMPARE(f.boxes.count(), boxes);
    if (treeItem)
        QCOMPARE(static_cast<TreeNodeItem *>(f.tree->currentItem())->node().ItemId, treeItem);
    if (!caption.isEmpty()) {
        TestRunner *runner
            = table == u"test_T_zestaw"_s ? f.window->thematicRunner() : f.window->examRunner();
        QVERIFY2(runner->answerPage()->headerCaption().startsWith(caption),
                 qPrintable(runner->answerPage()->headerCaption()));
    }
    if (!firstAnswer.isEmpty())
        QCOMPARE(f.answerOf(table, 1), firstAnswer);
    // Splitter handles never hold the keyboard.
    QVERIFY(!qobject_cast<QSplitterHandle *>(QApplication::focusWidget()));
}

void TestPracticeTests::clickOnAnswerText_data()
{
    QTest::addColumn<bool>("review");
    QTest::newRow("answering") << false;
    QTest::newRow("review") << true;
}

void TestPracticeTests::clickOnAnswerText()
{
    QFETCH(bool, review);
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    AnswerPage *page = f.examPage();
    if (review) {
        QVERIFY(f.db.exec({u"UPDATE test_zestaw SET udzielona_odpowiedz = 'A'"_s}));
        f.click(u"JvSB_TestFinish"_s);
        f.click(u"BB_Test_2_Look"_s);
    }
    // While answering, the answer text has no text interaction, so a click and a double click pick
    // C, colour the whole row and select nothing. In review, text interaction is on, and the
    // clicks leave answer A and the row colour unchanged.
    auto *view = f.find<QTextEdit>(u"JvDBRE_C"_s);
    QCOMPARE(view->textInteractionFlags() == Qt::NoTextInteraction, !review);
    const QColor before = page->answerRowColor(2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(12, 8));
    if (review) {
        QCOMPARE(f.answerOf(u"test_zestaw"_s, 1), u"A"_s);
        QCOMPARE(page->answerRowColor(2), before);
        return;
    }
    QCOMPARE(f.answerOf(u"test_zestaw"_s, 1), u"C"_s);
    QCOMPARE(page->pressedLetter(), u"C"_s);
    // The whole row is marked, not only its letter; nothing was selected.
    QCOMPARE(page->letterColor(2), AnswerPage::Chosen);
    QCOMPARE(page->answerRowColor(2), AnswerPage::Chosen);
    QCOMPARE(page->answerRowColor(1), QApplication::palette().color(QPalette::Base));
    QVERIFY(!view->textCursor().hasSelection());
    // Clicking another answer moves the mark: row 0 becomes Chosen and row 2 falls back to the
    // palette's Base colour.
    QTest::mouseClick(f.find<QTextEdit>(u"JvDBRE_A"_s)->viewport(), Qt::LeftButton);
    QCOMPARE(f.answerOf(u"test_zestaw"_s, 1), u"A"_s);
    QCOMPARE(page->answerRowColor(0), AnswerPage::Chosen);
    QCOMPARE(page->answerRowColor(2), QApplication::palette().color(QPalette::Base));
}

void TestPracticeTests::questionMap()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    QuestionMap *map = f.find<QuestionMap>(u"QuestionMap"_s);
    using Cell = QuestionMap::Cell;
    // The map starts with one Unanswered cell per question. current() is one-based while cells()
    // is zero-based, so question 5 is cells().at(4).
    QCOMPARE(map->cells(), QList<Cell>(25, Cell::Unanswered));
    QCOMPARE(map->current(), 1);
    f.click(u"JvSB_B"_s);
    f.click(u"JvSB_NextQuestion"_s);
    QCOMPARE(map->cells().at(0), Cell::Answered);
    QCOMPARE(map->cells().at(1), Cell::Unanswered);
    QCOMPARE(map->current(), 2);
    // A click on a cell goes to its question; an answer given there shows at once.
    QTest::mouseClick(map->widget(), Qt::LeftButton, {}, map->cellRect(5).center());
    QCOMPARE(f.examPage()->headerCaption(), u"Pytanie nr 5 z 25"_s);
    QCOMPARE(map->current(), 5);
    // After the map click the key goes to the focus and answers question 5 at once.
    f.press(Qt::Key_A);
    QCOMPARE(map->cells().at(4), Cell::Answered);
    QCOMPARE(map->cells().count(Cell::Answered), 2);

    // Review: right and wrong.
    QVERIFY(f.db.exec(
        {u"UPDATE test_zestaw SET udzielona_odpowiedz = poprawna_odpowiedz"_s,
         u"UPDATE test_zestaw SET udzielona_odpowiedz = CASE poprawna_odpowiedz WHEN 'A' THEN 'B' "
         "ELSE 'A' END WHERE lp IN (3, 7)"_s}));
    f.click(u"JvSB_TestFinish"_s);
    f.click(u"BB_Test_2_Look"_s);
    QList<Cell> expected(25, Cell::Right);
    expected[2] = expected[6] = Cell::Wrong;
    QCOMPARE(map->cells(), expected);
    // A cell click in review opens that question with the review caption.
    QTest::mouseClick(map->widget(), Qt::LeftButton, {}, map->cellRect(7).center());
    QVERIFY(f.examPage()->headerCaption().startsWith(u"Pytanie nr 7 z 25   "_s));
    QVERIFY(f.examPage()->headerCaption().endsWith(u"jest błędna"_s));
    QCOMPARE(map->current(), 7);
}

void TestPracticeTests::resumeInterruptedTest_data()
{
    QTest::addColumn<bool>("thematic");
    QTest::addColumn<QString>("ending"); // how the first test was left
    QTest::addColumn<bool>("offered");
    // A program closed mid-test, which the case imitates with a new window on the same database,
    // must offer to resume; a finished or cancelled test offers nothing.
    QTest::newRow("exam, program closed") << false << u"close"_s << true;
    QTest::newRow("thematic, program closed") << true << u"close"_s << true;
    QTest::newRow("exam, finished") << false << u"finish"_s << false;
    QTest::newRow("exam, cancelled") << false << u"cancel"_s << false;
    QTest::newRow("thematic, cancelled") << true << u"cancel"_s << false;
}

void TestPracticeTests::resumeInterruptedTest()
{
    QFETCH(bool, thematic);
    QFETCH(QString, ending);
    QFETCH(bool, offered);
    Fixture f;
    QVERIFY(f.ok());
    const QString suffix = thematic ? u"_T"_s : QString();
    const QString table = thematic ? u"test_T_zestaw"_s : u"test_zestaw"_s;
    const int node = thematic ? 42 : 41;
    if (thematic) {
        f.choose(42);
        f.find<QSpinBox>(u"JvSE_TestT_1"_s)->setValue(5);
        f.click(u"BitBtn1"_s);
        f.click(u"BitBtn2"_s);
    } else {
        f.drawExam();
    }
    const int n = f.rows(table);
    // Questions 1 and 2 are answered B and C, which leaves the runner on question 2.
    f.click(u"JvSB_B"_s + suffix);
    f.click(u"JvSB_NextQuestion"_s + suffix);
    f.click(u"JvSB_C"_s + suffix);
    if (ending == u"finish"_s) {
        QVERIFY(f.db.exec({u"UPDATE \"%1\" SET udzielona_odpowiedz = 'A'"_s.arg(table)}));
        f.click(u"JvSB_TestFinish"_s + suffix);
        QCOMPARE(f.window->currentPageName(), thematic ? u"NP_TestT_3"_s : u"NP_Test_2"_s);
    } else if (ending == u"cancel"_s) {
        f.boxes.answer(QMessageBox::Yes);
        f.click(u"JvSB_TestCancel"_s + suffix);
    }
    // Only the close and finish endings open a new window; the cancel ending is checked in the
    // same window.
    if (ending != u"cancel"_s)
        f.reopen();
    QVERIFY(f.ok());
    f.choose(node);
    QCOMPARE(f.window->currentPageName(), thematic ? u"NP_TestT_0"_s : u"NP_Test_0"_s);
    auto *offer = f.find<ResumeOffer>(u"P_TestResume"_s + suffix);
    QVERIFY(offer);
    QCOMPARE(offer->isVisible(), offered);
    if (!offered)
        return;
    // The offer counts the answered questions, 2 of n. Resuming lands on question 3, the first
    // unanswered, with focus in the question view and two answered cells in the map; going back
    // shows C on question 2.
    QVERIFY2(offer->text().contains(u"na 2 z %1 pytań"_s.arg(n)), qPrintable(offer->text()));
    f.click(u"BB_TestResume"_s + suffix);
    TestRunner *runner = thematic ? f.window->thematicRunner() : f.window->examRunner();
    QCOMPARE(f.window->currentPageName(), runner->mode().answeringPage);
    QCOMPARE(runner->step(), runner->mode().answeringStep);
    QCOMPARE(runner->answerPage()->headerCaption(), u"Pytanie nr 3 z %1"_s.arg(n));
    QCOMPARE(f.focusName(), u"JvDBRichEdit1"_s + suffix);
    QCOMPARE(runner->answerPage()->questionMap()->cells().count(QuestionMap::Cell::Answered), 2);
    f.click(u"JvSB_PrevQuestion"_s + suffix);
    QCOMPARE(runner->answerPage()->pressedLetter(), u"C"_s);
    // A new test replaces it, as before.
    f.boxes.answer(QMessageBox::Yes);
    f.click(u"JvSB_TestCancel"_s + suffix);
    // Confirming a cancel withdraws the offer.
    QVERIFY(!offer->isVisible());
}

void TestPracticeTests::emptyDrawWithdrawsTheResumeOffer()
{
    Fixture f;
    QVERIFY(f.ok());
    f.drawExam();
    f.click(u"JvSB_A"_s);
    f.reopen();
    QVERIFY(f.ok());
    f.choose(41);
    auto *offer = f.find<ResumeOffer>(u"P_TestResume"_s);
    QVERIFY(offer->isVisible());
    // The offer is shown after reopening, and then the bank is emptied so the draw fails with one
    // box. Unlike the failed draw above, the old set is gone: test_zestaw holds 0 rows and the
    // offer is withdrawn.
    QVERIFY(f.db.exec({u"DELETE FROM test_pytania"_s}));
    f.click(u"BB_TestStartOK"_s);
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_0"_s);
    QCOMPARE(f.rows(u"test_zestaw"_s), 0);
    QVERIFY(!offer->isVisible());
}

void TestPracticeTests::zoomKeys()
{
    Fixture f;
    QVERIFY(f.ok());
    const auto firstSize = [](QTextEdit *view) {
        // Reads the point size of the first fragment in the first block.
        return view->document()->begin().begin().fragment().charFormat().fontPointSize();
    };
    // The document viewer, with the keyboard still in the tree.
    f.choose(11);
    auto *document = f.find<QTextEdit>(u"JvDBRE_Dokument"_s);
    const qreal unzoomed = firstSize(document);
    // Document 11 sets \fs24, in RTF half-points, so the unzoomed size is 12 pt.
    QCOMPARE(unzoomed, 12.0);
    // Ctrl+Plus, with the keyboard in the tree, steps the document zoom by 10 points of percent:
    // 110 % gives 12 × 1.1 = 13.2 pt. Two Ctrl+Minus give 90 %, 10.8 pt. QCOMPARE on qreal allows
    // for rounding.
    f.press(Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(f.window->documentZoom()->percent(), 110);
    QCOMPARE(firstSize(document), 12.0 * 1.1);
    f.press(Qt::Key_Minus, Qt::ControlModifier);
    f.press(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(f.window->documentZoom()->percent(), 90);
    QCOMPARE(firstSize(document), 12.0 * 0.9);
    // Kept for the next document.
    f.choose(12);
    // Document 12 sets no size in its RTF, so only a positive size is required.
    QVERIFY(firstSize(document) > 0);
    f.choose(11);
    QCOMPARE(firstSize(document), 12.0 * 0.9);
    // Ctrl+0 returns to the size stored in the document.
    f.press(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(firstSize(document), unzoomed);

    // The questions and answers zoom together, apart from the documents.
    f.drawExam();
    QTRY_VERIFY(f.window->isActiveWindow());
    auto *question = f.find<QTextEdit>(u"JvDBRichEdit1"_s);
    auto *answer = f.find<QTextEdit>(u"JvDBRE_A"_s);
    const qreal questionSize = firstSize(question);
    const qreal answerSize = firstSize(answer);
    // A Ctrl wheel step of 120 upwards on the question view raises only the test zoom to 110 %.
    // The document zoom stays at 100, and the question and the answers grow together.
    QWheelEvent wheel(QPointF(5, 5), question->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(question->viewport(), &wheel);
    QCOMPARE(f.window->testZoom()->percent(), 110);
    QCOMPARE(f.window->documentZoom()->percent(), 100);
    QCOMPARE(firstSize(question), questionSize * 1.1);
    QCOMPARE(firstSize(answer), answerSize * 1.1);
    // Moving to the next question keeps the zoom.
    f.press(Qt::Key_Right);
    QCOMPARE(firstSize(question), questionSize * 1.1);
    f.press(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(firstSize(answer), answerSize);
}

void TestPracticeTests::generatingSetsHint()
{
    Fixture f;
    QVERIFY(f.ok());
    f.choose(41);
    // The captions stay as they are; the hints say what the law in force says.
    QCOMPARE(f.find<QLabel>(u"JvCB_GT_4_caption"_s)->text(),
             u"4) zespoły prądotwórcze o mocy łącznie od 20 kW wzwyż"_s);
    QCOMPARE(f.find<QLabel>(u"JvL_TestT_13"_s)->text(),
             u"II.4 Zespoły prądotwórcze o mocy łącznie od 20 kW wzwyż"_s);
    for (const QString &name :
         {u"JvCB_GT_4"_s, u"JvCB_GT_4_caption"_s, u"JvL_TestT_13"_s, u"JvSE_TestT_13"_s}) {
        // The four widgets tied to group 4 and to thematic code 13 carry the same tooltip, which
        // names the "Grupa 1 i rodzaje prac" section; group 5 has no tooltip.
        const QString hint = f.find<QWidget>(name)->toolTip();
        QVERIFY2(hint.contains(u"powyżej 50 kW"_s) && hint.contains(u"2022"_s), qPrintable(name));
        QVERIFY2(hint.contains(u"„Grupa 1 i rodzaje prac”"_s), qPrintable(name));
    }
    QVERIFY(f.find<QWidget>(u"JvCB_GT_5"_s)->toolTip().isEmpty());
}

void TestPracticeTests::availableCounts()
{
    Fixture f;
    QVERIFY(f.ok());
    // The "z N" labels show how many questions each code has when the window opens, hence the
    // reopen after the bank changes: code 30 gains one to reach 7, code 5 drops to 0 and code 1
    // keeps 6.
    QCOMPARE(f.find<QLabel>(u"L_TestT_Available_13"_s)->text(), u"z 6"_s);
    QVERIFY(f.db.exec({u"DELETE FROM test_pytania WHERE id_dzial = 5"_s,
                       u"INSERT INTO test_pytania VALUES (3099, 'x', 'a', 'b', 'c', 'A', 30)"_s}));
    f.reopen();
    QVERIFY(f.ok());
    QCOMPARE(f.find<QLabel>(u"L_TestT_Available_30"_s)->text(), u"z 7"_s);
    QCOMPARE(f.find<QLabel>(u"L_TestT_Available_5"_s)->text(), u"z 0"_s);
    QCOMPARE(f.find<QLabel>(u"L_TestT_Available_1"_s)->text(), u"z 6"_s);
    // Asking for more than there is takes what there is.
    f.choose(42);
    // Asking for 150 draws only the 7 questions that exist.
    f.find<QSpinBox>(u"JvSE_TestT_30"_s)->setValue(150);
    f.click(u"BitBtn1"_s);
    f.click(u"BitBtn2"_s);
    QCOMPARE(f.rows(u"test_T_zestaw"_s), 7);
}

QTEST_MAIN(TestPracticeTests)
#include "tst_practicetests.moc"
