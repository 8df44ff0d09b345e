/*
 * Runs one test from its set being opened to its end, driven by signals from an AnswerPage and a
 * ResultPage. TestRunner keeps the step, the current question number and the open set, and tells
 * the host through Hooks which page to show. stage() compares m_step with the mode's answering and
 * review steps; 0 means no test is under way. Opening a set, or resuming one, leads to answering.
 * Finishing scores the test, shows the result and records it. From there the user can review,
 * repeat the set, start a new test or end. Database calls are wrapped in runGuarded with the
 * window as dialog parent.
 */
#include "testrunner.h"

#include "data/database.h"
#include "explanationpanel.h"
#include "questionmap.h"
#include "resultpage.h"
#include "toolkit/messageboxes.h"

#include <QKeyEvent>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

History::Kind defaultKind(const TestMode &mode)
{
    // The exam mode's table gives the Exam kind; any other table gives Thematic.
    return mode.table == TestMode::exam().table ? History::Kind::Exam : History::Kind::Thematic;
}

} // namespace

TestRunner::TestRunner(const TestMode &mode, AnswerPage *answerPage, ResultPage *resultPage,
                       Hooks hooks, QObject *parent)
    : QObject(parent), m_mode(mode), m_answerPage(answerPage), m_resultPage(resultPage),
      m_hooks(std::move(hooks)), m_set(mode.table), m_kind(defaultKind(mode))
{
    connect(answerPage, &AnswerPage::previousRequested, this, &TestRunner::JvSB_PrevQuestionClick);
    connect(answerPage, &AnswerPage::nextRequested, this, &TestRunner::JvSB_NextQuestionClick);
    connect(answerPage, &AnswerPage::answerClicked, this, &TestRunner::JvSB_ABCClick);
    connect(answerPage, &AnswerPage::letterPanelClicked, this, &TestRunner::P_ABCClick);
    connect(answerPage, &AnswerPage::finishRequested, this, &TestRunner::JvSB_TestFinishClick);
    connect(answerPage, &AnswerPage::cancelRequested, this, &TestRunner::JvSB_TestCancelClick);
    connect(answerPage, &AnswerPage::summaryRequested, this, &TestRunner::JvSB_TestSummaryClick);
    connect(resultPage, &ResultPage::reviewRequested, this, &TestRunner::BB_Test_2_LookClick);
    connect(resultPage, &ResultPage::newTestRequested, this, &TestRunner::BB_Test_2_NewTestClick);
    connect(resultPage, &ResultPage::repeatRequested, this, &TestRunner::BB_Test_2_AgainClick);
    connect(resultPage, &ResultPage::endRequested, this, &TestRunner::BB_Test_2_FinishClick);
    // Clicks on the question map are ignored while no test is being answered or reviewed.
    connect(answerPage, &AnswerPage::questionRequested, this, [this](int k) {
        if (stage() != AnswerPage::Stage::Other)
            goToQuestion(k);
    });
    // The handler's return value tells the page whether the key was used.
    answerPage->setKeyHandler([this](int key) { return handleKey(key); });
    connect(answerPage->explanationPanel(), &ExplanationPanel::documentRequested, this,
            [this](int itemId) {
                if (m_hooks.showDocument)
                    m_hooks.showDocument(itemId);
            });
}

QWidget *TestRunner::dialogParent() const
{
    return m_answerPage->window();
}

AnswerPage::Stage TestRunner::stage() const
{
    if (m_step == m_mode.answeringStep)
        return AnswerPage::Stage::Answering;
    if (m_step == m_mode.reviewStep)
        return AnswerPage::Stage::Review;
    return AnswerPage::Stage::Other;
}

void TestRunner::closeSet()
{
    m_set.close();
    m_answerPage->clearQuestion();
}

void TestRunner::openDrawnSet()
{
    openDrawnSet(defaultKind(m_mode));
}

void TestRunner::openDrawnSet(History::Kind kind)
{
    m_kind = kind;
    runGuarded(dialogParent(), [this] { m_set.open(Database::connection()); });
    // An empty draw goes back to the configuration page with step 0 instead of opening an
    // answering page with nothing on it.
    if (m_set.rowCount() == 0) {
        MessageBoxes::information(
            dialogParent(), QStringLiteral("Brak pytań"),
            QStringLiteral("Wylosowany zestaw nie zawiera żadnego pytania: w bazie "
                           "nie ma pytań z wybranych działów.")
                + LineBreak + QStringLiteral("Zmień ustawienia testu i spróbuj ponownie."));
        m_step = 0;
        m_hooks.showPage(m_mode.configurationPage);
        return;
    }
    // The step is set before preparePage and goToQuestion, because both read stage().
    m_step = m_mode.answeringStep;
    m_questionNo = 1;
    m_givenUp = false;
    m_hooks.showPage(m_mode.answeringPage);
    preparePage();
    goToQuestion(m_questionNo);
}

std::optional<Scoring::Progress> TestRunner::interruptedTest()
{
    // Resume is offered only when no test is under way and the user has not given one up since. A
    // cancelled test is therefore not offered again.
    if (m_givenUp || m_step != 0)
        return std::nullopt;
    std::optional<Scoring::Progress> found;
    runGuarded(dialogParent(), [&] {
        const Scoring::Progress progress = Scoring::progress(Database::connection(), m_mode.table);
        if (progress.isInterrupted())
            found = progress;
    });
    return found;
}

void TestRunner::resumeInterruptedTest()
{
    runGuarded(dialogParent(), [this] {
        const QSqlDatabase db = Database::connection();
        m_set.open(db);
        const std::optional<int> unanswered = Scoring::firstUnanswered(db, m_mode.table);
        // With no rows, or with every question answered, nothing changes and no page is shown.
        if (m_set.rowCount() == 0 || !unanswered)
            return;
        m_step = m_mode.answeringStep;
        m_hooks.showPage(m_mode.answeringPage);
        preparePage();
        goToQuestion(*unanswered);
    });
}

void TestRunner::goToQuestion(int k)
{
    // The number is stored even if locate fails; the page is refreshed only when the row is found.
    m_questionNo = k;
    if (m_set.locate(k))
        FST_TestZestawAfterScroll();
}

void TestRunner::move(int delta)
{
    goToQuestion(m_questionNo + delta);
}

void TestRunner::FST_TestZestawAfterScroll()
{
    const int n = m_set.rowCount();
    // Previous is enabled past question 1, next before the last. With a single question, both are
    // disabled.
    m_answerPage->setMoves(m_questionNo > 1, m_questionNo < n);
    ShowQuestionState();
    if (const SetRow *row = m_set.current()) {
        runGuarded(dialogParent(), [&] {
            // The explanation is loaded only in review; otherwise nullopt is passed on to the
            // panel.
            m_answerPage->showQuestion(loadQuestion(Database::connection(), row->idPytanie));
            m_answerPage->explanationPanel()->showExplanation(
                stage() == AnswerPage::Stage::Review
                    ? loadExplanation(Database::connection(), row->idPytanie)
                    : std::nullopt);
        });
    }
}

void TestRunner::ShowQuestionState()
{
    m_answerPage->ShowQuestionState(m_set.current(), m_set.rowCount(), stage());
    updateQuestionMap();
}

void TestRunner::updateQuestionMap()
{
    const bool review = stage() == AnswerPage::Stage::Review;
    QList<QuestionMap::Cell> cells;
    cells.reserve(m_set.rowCount());
    for (const SetRow &row : m_set.rows()) {
        // In review a cell is Right only when the given answer equals the correct one; otherwise
        // it is Wrong.
        if (review)
            cells.append(row.given == row.correct ? QuestionMap::Cell::Right
                                                  : QuestionMap::Cell::Wrong);
        else
            cells.append(row.isAnswered() ? QuestionMap::Cell::Answered
                                          : QuestionMap::Cell::Unanswered);
    }
    const SetRow *current = m_set.current();
    // The position is the current row's offset in rows() plus one, so the third row gives 3. With
    // no current row it is 0, and QuestionMap::setCells then scrolls nowhere.
    m_answerPage->questionMap()->setCells(
        cells, current ? int(current - m_set.rows().constData()) + 1 : 0);
}

void TestRunner::giveUp()
{
    // Step 0 makes stage() Other, which turns off keys and map clicks. m_givenUp keeps
    // interruptedTest from offering this test again.
    m_step = 0;
    m_questionNo = 1;
    m_givenUp = true;
}

void TestRunner::preparePage()
{
    m_answerPage->prepare(stage());
}

void TestRunner::JvSB_ABCClick()
{
    const QString letter = m_answerPage->pressedLetter();
    // With no letter pressed nothing is posted, but the state is still redrawn.
    if (!letter.isEmpty())
        runGuarded(dialogParent(), [&] { m_set.postAnswer(Database::connection(), letter); });
    ShowQuestionState();
}

void TestRunner::P_ABCClick(const QString &letter)
{
    // Letters are accepted only while answering, so in review neither a click nor a key changes an
    // answer.
    if (stage() != AnswerPage::Stage::Answering)
        return;
    m_answerPage->press(letter);
    JvSB_ABCClick();
}

bool TestRunner::handleKey(int key)
{
    const AnswerPage::Stage current = stage();
    if (current == AnswerPage::Stage::Other || !m_set.current())
        return false;
    // A, B and C, or 1, 2 and 3, choose the letters; any other key gives an empty string.
    const auto letterOf = [](int k) -> QString {
        switch (k) {
        case Qt::Key_A:
        case Qt::Key_1:
            return QStringLiteral("A");
        case Qt::Key_B:
        case Qt::Key_2:
            return QStringLiteral("B");
        case Qt::Key_C:
        case Qt::Key_3:
            return QStringLiteral("C");
        default:
            return {};
        }
    };
    if (const QString letter = letterOf(key); !letter.isEmpty()) {
        P_ABCClick(letter);
        // In review the letter does nothing, so the key is reported unused and the page may handle
        // it.
        return current == AnswerPage::Stage::Answering;
    }
    // The bounds checks leave the key unused at the first or last question instead of moving out
    // of the set.
    if ((key == Qt::Key_Left || key == Qt::Key_PageUp) && m_questionNo > 1) {
        move(-1);
        return true;
    }
    if ((key == Qt::Key_Right || key == Qt::Key_PageDown) && m_questionNo < m_set.rowCount()) {
        move(+1);
        return true;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        goToQuestion(key == Qt::Key_Home ? 1 : m_set.rowCount());
        return true;
    }
    return false;
}

void TestRunner::JvSB_TestFinishClick()
{
    std::optional<Scoring::Result> scored;
    runGuarded(dialogParent(), [this, &scored] {
        const QSqlDatabase db = Database::connection();
        // The set is read again, so that what is shown from now on is what is scored.
        m_set.open(db);
        // A gap sends the user to the first unanswered question and warns, and the test stays
        // open.
        if (const std::optional<int> unanswered = Scoring::firstUnanswered(db, m_mode.table)) {
            goToQuestion(*unanswered);
            MessageBoxes::warning(
                dialogParent(), QStringLiteral("Zakończenie testu niemożliwe"),
                QStringLiteral("Nie można zakończyć testu.") + LineBreak
                    + QStringLiteral("Nie wybrano odpowiedzi na wszystkie pytania.") + LineBreak
                    + QStringLiteral("Uzupełnij brakujące odpowiedzi!"));
            return;
        }
        // An empty set gives no result, so nothing is shown or recorded.
        const std::optional<Scoring::Result> result = Scoring::score(db, m_mode.table);
        if (!result) {
            MessageBoxes::information(
                dialogParent(), QStringLiteral("Brak pytań"),
                QStringLiteral("Zestaw nie zawiera żadnego pytania, więc nie ma czego ocenić."));
            return;
        }
        m_resultPage->showResult(*result);
        m_step = m_mode.resultStep;
        m_hooks.showPage(m_mode.resultPage);
        // The result is copied out of the lambda so it can be recorded after the guarded block.
        scored = result;
    });
    // Once the result is on the page: a failure to record it hides nothing.
    if (scored)
        recordInHistory(*scored);
}

void TestRunner::recordInHistory(const Scoring::Result &result)
{
    runGuarded(dialogParent(),
               [&] { History::record(Database::connection(), m_mode.table, m_kind, result); });
}

void TestRunner::JvSB_TestCancelClick()
{
    if (!MessageBoxes::question(
            dialogParent(), QStringLiteral("Potwierdzenie anulowania testu"),
            QStringLiteral("Czy chcesz anulować rozwiązywanie testu?") + LineBreak
                + QStringLiteral("Wszystkie dotychczas wprowadzone dane zostaną utracone!")))
        return;
    // The test is given up only after the user confirms; then the host reselects its tree node.
    giveUp();
    m_hooks.reselectTreeNode();
}

void TestRunner::JvSB_TestSummaryClick()
{
    // This only switches the step and page; the result page keeps what the last showResult put on
    // it.
    m_step = m_mode.resultStep;
    m_hooks.showPage(m_mode.resultPage);
}

void TestRunner::BB_Test_2_LookClick()
{
    // The review step is set before goToQuestion, so FST_TestZestawAfterScroll loads the
    // explanation and the map shows right and wrong cells.
    m_step = m_mode.reviewStep;
    m_questionNo = 1;
    goToQuestion(1);
    m_hooks.showPage(m_mode.answeringPage);
    preparePage();
}

bool TestRunner::confirmEnd()
{
    return MessageBoxes::question(
        dialogParent(), QStringLiteral("Potwierdzenie zakończenia testu"),
        QStringLiteral("Czy chcesz zakończyć rozwiązywanie testu?") + LineBreak
            + QStringLiteral("Wszystkie dotychczas wprowadzone dane zostaną utracone!"));
}

void TestRunner::BB_Test_2_NewTestClick()
{
    if (!confirmEnd())
        return;
    giveUp();
    m_hooks.showPage(m_mode.configurationPage);
}

void TestRunner::BB_Test_2_AgainClick()
{
    if (!confirmEnd())
        return;
    runGuarded(dialogParent(), [this] {
        // The answers are cleared in the database first; the reopen then makes the loaded rows
        // blank too.
        Scoring::clearAnswers(Database::connection(), m_mode.table);
        // The set's rows now carry the blanks too.
        m_set.open(Database::connection());
        m_questionNo = 1;
        // The step is set before goToQuestion, so the first question is shown for answering, with
        // no explanation.
        m_step = m_mode.answeringStep;
        goToQuestion(1);
        m_hooks.showPage(m_mode.answeringPage);
        preparePage();
    });
}

void TestRunner::BB_Test_2_FinishClick()
{
    if (!confirmEnd())
        return;
    // Like cancelling, but only after confirmEnd; the set's rows stay in the database.
    giveUp();
    m_hooks.reselectTreeNode();
}
