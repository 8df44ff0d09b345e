/*
 * Exercises Worker, which runs a body callable on a thread of its own while a modal progress
 * dialog stays up over a parent widget, then runs a completion callable on the UI thread before
 * run returns. The dialog shows info text, a busy animation and elapsed time. Tests record what
 * they see from inside the callables, often through runOnUiThread so dialog widgets are touched
 * only on the UI thread, and check it once run returns. Log keeps entries from both threads in one
 * order. child finds dialog widgets by object name, and expectedWidth recomputes the width the
 * dialog should take. Error reporting is checked through ScriptedMessageBoxes or through a
 * presenter swapped in with setPresenter and put back after run.
 */
#include "scriptedmessageboxes.h"
#include "toolkit/busyindicator.h"
#include "toolkit/error.h"
#include "toolkit/messageboxes.h"
#include "toolkit/worker.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// What happened, in order, whichever thread it happened on.
class Log
{
public:
    // Locked because the body thread and the UI thread both add entries; unlocked appends from two
    // threads could race and lose or reorder entries.
    void add(const QString &entry)
    {
        QMutexLocker locker(&m_mutex);
        m_entries.append(entry);
    }
    // Returns a copy taken under the lock, so the caller can read it while other threads keep
    // adding.
    QStringList entries() const
    {
        QMutexLocker locker(&m_mutex);
        return m_entries;
    }

private:
    // Mutable so the const entries() can still lock it.
    mutable QMutex m_mutex;
    QStringList m_entries;
};

// Caption and initial info text shared by every test; tests compare what the dialog shows against
// these two fields.
const Worker::Settings TestSettings {u"Przygotowywanie testu"_s, u"Krok 1/2 - Mieszanie pytań"_s};

// Returns null when the worker has no dialog yet; otherwise searches the whole dialog subtree for
// a widget of type T with that object name.
template<typename T> T *child(const Worker &worker, const QString &name)
{
    return worker.dialog() ? worker.dialog()->findChild<T *>(name) : nullptr;
}

// The width rule the dialog is expected to follow: the widest line of the text plus 80, but never
// less than the busy animation plus 20. For example, a 200-pixel line with a 60-pixel animation
// gives max(280, 80) = 280. The one-letter row of infoTextSetByTheBodyIsShown exists so the
// animation term wins.
int expectedWidth(const Worker &worker, const QString &text)
{
    const QFontMetrics metrics(child<QLabel>(worker, u"infoText"_s)->font());
    int textWidth = 0;
    // Multi-line text is measured line by line, because the widest line, not the whole string,
    // sets the width.
    for (const QString &line : text.split(u'\n'))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int busyWidth = child<QWidget>(worker, u"busyAnimation"_s)->width();
    return std::max(textWidth + 80, busyWidth + 20);
}

} // namespace

class TestWorker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bodyOnItsThreadThenCompletionOnTheUiThread();
    void initialInfoTextIsShown();
    void infoTextSetByTheBodyIsShown_data();
    void infoTextSetByTheBodyIsShown();
    void elapsedTimeBox();
    void elapsedTimeFormat_data();
    void elapsedTimeFormat();
    void dialogLooks();
    void busyAnimationTurnsWhileTheBodyRuns();
    void animationOfTheCallersOwnReplacesTheDots();
    void escapeAndCloseDoNotEndTheDialog();
    void exceptionIsShownOnceAndCompletionStillRuns_data();
    void exceptionIsShownOnceAndCompletionStillRuns();
    void errorBoxComesFromTheUiThreadOverTheParent();
    void errorInTheCompletionIsShown();
    void runOnUiThreadRunsInOrder();
    void runOnUiThreadFromTheUiThreadCallsAtOnce();
    void errorInAUiCallbackEndsTheBody();
    void secondRunWhileRunningStartsNothing_data();
    void secondRunWhileRunningStartsNothing();
    void workerRunsAgainAfterARun();
    void instantBodyDoesNotHang_data();
    void instantBodyDoesNotHang();
    void completionShowingABoxDoesNotHang();

private:
    // A fresh, shown parent for each test, made in init and destroyed in cleanup, so one test's
    // dialog does not outlive it.
    std::unique_ptr<QWidget> m_parent;
};

void TestWorker::init()
{
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(300, 200);
    // Shown so that each dialog opens over a visible window.
    m_parent->show();
}

void TestWorker::cleanup()
{
    m_parent.reset();
}

// run is expected to block until both the body and the completion have finished, so "returned" is
// logged last. The body sees isRunning true on its own thread. The completion sees it still true
// on the UI thread, with the dialog visible. Afterwards the worker is idle, the dialog is hidden,
// and finished has been emitted once with true.
void TestWorker::bodyOnItsThreadThenCompletionOnTheUiThread()
{
    Log log;
    QThread *uiThread = QThread::currentThread();
    QThread *bodyThread = nullptr;
    QThread *completionThread = nullptr;
    bool runningInBody = false;
    bool runningInCompletion = false;
    bool dialogVisibleInCompletion = false;

    // The completion takes no argument, so it reaches the worker through this pointer, which is
    // set as soon as the worker exists.
    Worker *workerPointer = nullptr;
    Worker worker(
        m_parent.get(), TestSettings,
        [&](Worker &self) {
            bodyThread = QThread::currentThread();
            runningInBody = self.isRunning();
            log.add(u"body"_s);
        },
        [&] {
            completionThread = QThread::currentThread();
            runningInCompletion = workerPointer->isRunning();
            dialogVisibleInCompletion = workerPointer->dialog()->isVisible();
            log.add(u"completion"_s);
        });
    workerPointer = &worker;
    // The spy records each emission of finished, with its bool argument, for the count and value
    // checks below.
    QSignalSpy finished(&worker, &Worker::finished);

    QVERIFY(!worker.isRunning());
    QVERIFY(worker.run());
    log.add(u"returned"_s);

    QCOMPARE(log.entries(), QStringList({u"body"_s, u"completion"_s, u"returned"_s}));
    QVERIFY(bodyThread);
    QVERIFY(bodyThread != uiThread);
    QCOMPARE(completionThread, uiThread);
    QVERIFY(runningInBody);
    QVERIFY(runningInCompletion);
    QVERIFY(dialogVisibleInCompletion);
    QVERIFY(!worker.isRunning());
    QVERIFY(!worker.dialog()->isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
}

// The label text and the dialog width are read on the UI thread while the dialog is up. The width
// is then compared with expectedWidth for the settings' info text.
void TestWorker::initialInfoTextIsShown()
{
    QString shown;
    int width = 0;
    int expected = -1;
    Worker worker(m_parent.get(), TestSettings,
                  [&](Worker &self) {
                      // Reading widgets from the body thread directly would touch UI objects off
                      // their thread, so the reads are passed to the UI thread.
                      self.runOnUiThread([&] {
                          shown = child<QLabel>(self, u"infoText"_s)->text();
                          width = self.dialog()->width();
                          expected = expectedWidth(self, shown);
                      });
                  },
                  {});
    QVERIFY(worker.run());
    QCOMPARE(shown, TestSettings.infoText);
    QCOMPARE(width, expected);
}

void TestWorker::infoTextSetByTheBodyIsShown_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("next step") << u"Krok 2/2 - Zapisywanie wyników"_s;
    QTest::newRow("short, the animation sets the width") << u"a"_s;
    QTest::newRow("long") << u"Krok 1/1 - Wczytywanie pytań z bazy, to może chwilę potrwać"_s;
    QTest::newRow("two lines") << u"Krok 1/2\nMieszanie pytań i odpowiedzi"_s;
}

// setInfoText is called from the body thread, and infoText must return the new value there at
// once. The label may catch up later, so the UI callback waits for it before measuring the width.
void TestWorker::infoTextSetByTheBodyIsShown()
{
    QFETCH(QString, text);

    QString shown;
    QString readBack;
    int width = 0;
    int expected = -1;
    Worker worker(m_parent.get(), TestSettings,
                  [&](Worker &self) {
                      self.setInfoText(text);
                      readBack = self.infoText();
                      self.runOnUiThread([&] {
                          QLabel *label = child<QLabel>(self, u"infoText"_s);
                          // QTRY_COMPARE spins the event loop until the label shows the text, or
                          // times out and fails.
                          QTRY_COMPARE(label->text(), text);
                          shown = label->text();
                          width = self.dialog()->width();
                          expected = expectedWidth(self, text);
                      });
                  },
                  {});
    QVERIFY(worker.run());
    QCOMPARE(readBack, text);
    QCOMPARE(shown, text);
    QCOMPARE(width, expected);
}

// The elapsed-time label is read right after the start, so its text must match 00:00:0 followed by
// one digit, which allows a few seconds on a slow machine. It must also be sunken and centred.
void TestWorker::elapsedTimeBox()
{
    QString shown;
    QFrame::Shadow shadow = QFrame::Plain;
    Qt::Alignment alignment;
    Worker worker(m_parent.get(), TestSettings,
                  [&](Worker &self) {
                      self.runOnUiThread([&] {
                          const QLabel *label = child<QLabel>(self, u"elapsedTime"_s);
                          shown = label->text();
                          shadow = label->frameShadow();
                          alignment = label->alignment();
                      });
                  },
                  {});
    QVERIFY(worker.run());
    QVERIFY2(QRegularExpression(u"^00:00:0\\d$"_s).match(shown).hasMatch(), qPrintable(shown));
    QCOMPARE(shadow, QFrame::Sunken);
    QCOMPARE(alignment, Qt::AlignCenter);
}

// Milliseconds are cut down to whole seconds, so 999 shows 00:00:00. The rest is split into hours,
// minutes and seconds of two digits each. For example, (12*3600 + 34*60 + 56)*1000 ms gives
// 12:34:56.
void TestWorker::elapsedTimeFormat_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<QString>("shown");

    QTest::newRow("start") << qint64(0) << u"00:00:00"_s;
    QTest::newRow("part of a second") << qint64(999) << u"00:00:00"_s;
    QTest::newRow("one second") << qint64(1000) << u"00:00:01"_s;
    QTest::newRow("seconds") << qint64(59'999) << u"00:00:59"_s;
    QTest::newRow("a minute") << qint64(60'000) << u"00:01:00"_s;
    QTest::newRow("minutes and seconds") << qint64(61'000) << u"00:01:01"_s;
    QTest::newRow("an hour") << qint64(3'600'000) << u"01:00:00"_s;
    QTest::newRow("all places") << qint64((12 * 3600 + 34 * 60 + 56) * 1000) << u"12:34:56"_s;
    // Hours are not capped at two digits, so 100 hours show as 100:00:00.
    QTest::newRow("over 99 hours") << qint64(100LL * 3600 * 1000) << u"100:00:00"_s;
}

void TestWorker::elapsedTimeFormat()
{
    QFETCH(qint64, msecs);
    QFETCH(QString, shown);
    QCOMPARE(Worker::formatElapsed(msecs), shown);
}

// Checks the dialog from inside the body: visible, titled with the caption, application-modal,
// with no buttons, its three widgets stacked top to bottom, centred on the screen's available
// area, kept on top, with no close, help, system-menu or min/max buttons, and parented to the
// test's parent widget.
void TestWorker::dialogLooks()
{
    QString title;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowFlags flags;
    bool hasButtons = true;
    bool ordered = false;
    QPoint offCentre(-1000, -1000);
    bool visible = false;
    Worker worker(m_parent.get(), TestSettings,
                  [&](Worker &self) {
                      self.runOnUiThread([&] {
                          QDialog *dialog = self.dialog();
                          visible = dialog->isVisible();
                          title = dialog->windowTitle();
                          modality = dialog->windowModality();
                          flags = dialog->windowFlags();
                          // Either a button or a button box counts, so the dialog must offer no
                          // way to end itself.
                          hasButtons = !dialog->findChildren<QAbstractButton *>().isEmpty()
                              || !dialog->findChildren<QDialogButtonBox *>().isEmpty();
                          const QWidget *info = child<QWidget>(self, u"infoText"_s);
                          const QWidget *busy = child<QWidget>(self, u"busyAnimation"_s);
                          const QWidget *elapsed = child<QWidget>(self, u"elapsedTime"_s);
                          // Each widget's bottom edge must lie above the next widget's top, so
                          // overlapping widgets fail as well.
                          ordered = info && busy && elapsed && info->geometry().bottom() < busy->y()
                              && busy->geometry().bottom() < elapsed->y();
                          // The difference between the frame centre and the available screen
                          // centre. It starts at (-1000, -1000), so a callback that never ran
                          // fails the check.
                          offCentre = dialog->frameGeometry().center()
                              - dialog->screen()->availableGeometry().center();
                      });
                  },
                  {});
    QVERIFY(worker.run());
    QVERIFY(visible);
    QCOMPARE(title, TestSettings.caption);
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(!hasButtons);
    QVERIFY(ordered);
    // The centre of an even extent lies half a pixel off the middle.
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(u"%1, %2"_s.arg(offCentre.x()).arg(offCentre.y())));
    // The customize hint together with the absent button hints leaves the title bar without a
    // close button.
    QVERIFY(flags.testFlag(Qt::Dialog));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
    QCOMPARE(worker.dialog()->parentWidget(), m_parent.get());
}

// The animation step must change while QTRY_VERIFY spins the event loop inside the UI callback,
// that is, while the body is still running. After run returns, the animation must have stopped.
void TestWorker::busyAnimationTurnsWhileTheBodyRuns()
{
    bool turned = false;
    BusyIndicator *busy = nullptr;
    Worker worker(m_parent.get(), TestSettings,
                  [&](Worker &self) {
                      self.runOnUiThread([&] {
                          busy = child<BusyIndicator>(self, u"busyAnimation"_s);
                          QVERIFY(busy);
                          QVERIFY(busy->isAnimating());
                          const int first = busy->step();
                          // Waits with the event loop running until the step differs from the
                          // value first read.
                          QTRY_VERIFY(busy->step() != first);
                          turned = true;
                      });
                  },
                  {});
    QVERIFY(worker.run());
    QVERIFY(turned);
    // busy is still usable here because the test goes on using worker.dialog() after run, so the
    // dialog is expected to outlive the run.
    QVERIFY(!busy->isAnimating());
}

// setAnimation installs a factory that is called with the dialog as its parent. The widget it
// returns must be the one found under the busyAnimation name, and no default BusyIndicator may be
// created.
void TestWorker::animationOfTheCallersOwnReplacesTheDots()
{
    QWidget *shown = nullptr;
    Worker worker(m_parent.get(), TestSettings,
                  [&](Worker &self) {
                      self.runOnUiThread([&] { shown = child<QWidget>(self, u"busyAnimation"_s); });
                  },
                  {});
    // QPointer clears itself if the label is deleted, so QVERIFY(made) also checks that the widget
    // still exists after run.
    QPointer<QWidget> made;
    worker.setAnimation([&made](QWidget *parent) {
        made = new QLabel(u"*"_s, parent);
        return made.data();
    });
    QVERIFY(worker.run());
    QVERIFY(made);
    QCOMPARE(shown, made.data());
    QCOMPARE(made->parentWidget(), worker.dialog());
    // The factory's widget replaces the default one rather than being added beside it.
    QVERIFY(!worker.dialog()->findChild<BusyIndicator *>());
}

// Escape, close and reject are all tried from a UI callback. The dialog must stay visible after
// each of them and must refuse the close. Only the end of the run may hide it.
void TestWorker::escapeAndCloseDoNotEndTheDialog()
{
    bool visibleAfterEscape = false;
    bool closeAccepted = true;
    bool visibleAfterReject = false;
    Worker worker(m_parent.get(), TestSettings,
                  [&](Worker &self) {
                      self.runOnUiThread([&] {
                          QDialog *dialog = self.dialog();
                          QTest::keyClick(dialog, Qt::Key_Escape);
                          visibleAfterEscape = dialog->isVisible();
                          closeAccepted = dialog->close();
                          dialog->reject();
                          visibleAfterReject = dialog->isVisible();
                      });
                      // A second UI callback, queued after the body thread resumed, checks that
                      // the dialog is still visible once the event loop has run in between.
                      self.runOnUiThread([&] { visibleAfterReject &= self.dialog()->isVisible(); });
                  },
                  {});
    QVERIFY(worker.run());
    QVERIFY(visibleAfterEscape);
    QVERIFY(!closeAccepted);
    QVERIFY(visibleAfterReject);
    QVERIFY(!worker.dialog()->isVisible());
}

// kind picks what the body throws: 0 an Error, 1 an Error already ending in a full stop, 2 a
// std::exception whose what() text is shown, and 3 an int, which gets the generic text.
void TestWorker::exceptionIsShownOnceAndCompletionStillRuns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Error") << 0 << u"Brak pliku bazy źródłowej."_s;
    QTest::newRow("Error ending in a full stop") << 1 << u"Nie można zapisać."_s;
    QTest::newRow("std::exception") << 2 << u"bad things."_s;
    QTest::newRow("anything else") << 3 << u"Nieznany błąd."_s;
}

// The body's exception must produce exactly one box, shown before the completion runs
// (boxesAtCompletion is 1). The completion still runs, run returns false, and finished carries
// false.
void TestWorker::exceptionIsShownOnceAndCompletionStillRuns()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);

    ScriptedMessageBoxes boxes;
    Log log;
    int boxesAtCompletion = -1;
    Worker worker(
        m_parent.get(), TestSettings,
        [&](Worker &) {
            log.add(u"body"_s);
            switch (kind) {
            case 0:
                throw Error(u"Brak pliku bazy źródłowej"_s);
            case 1:
                throw Error(u"Nie można zapisać."_s);
            case 2:
                throw std::runtime_error("bad things");
            default:
                throw 42;
            }
            // Never reached; the log proves the body stopped at the throw.
            log.add(u"after the throw"_s);
        },
        [&] {
            boxesAtCompletion = boxes.count();
            log.add(u"completion"_s);
        });
    QSignalSpy finished(&worker, &Worker::finished);

    // run's result is false because the body threw, even though the completion itself succeeded.
    QVERIFY(!worker.run());
    QCOMPARE(log.entries(), QStringList({u"body"_s, u"completion"_s}));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.errors(), QStringList {shown});
    QCOMPARE(boxesAtCompletion, 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!worker.isRunning());
    QVERIFY(!worker.dialog()->isVisible());
}

// A presenter stands in for message boxes and records, for each request, the calling thread, the
// parent and whether the dialog still had the stays-on-top flag. The error box must come from the
// UI thread, over the parent widget, with that flag already cleared.
void TestWorker::errorBoxComesFromTheUiThreadOverTheParent()
{
    QList<QThread *> threads;
    QList<QWidget *> parents;
    QList<bool> dialogOnTop;
    Worker *workerPointer = nullptr;
    const MessageBoxes::Presenter previous
        = MessageBoxes::setPresenter([&](const MessageBoxes::Request &request) {
              threads.append(QThread::currentThread());
              parents.append(request.parent);
              // Reads the flag at the moment the box is requested, which is the moment that
              // decides whether the box could be covered.
              dialogOnTop.append(
                  workerPointer->dialog()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
              return QMessageBox::Ok;
          });
    Worker worker(m_parent.get(), TestSettings, [](Worker &) { throw Error(u"Przerwano"_s); }, {});
    workerPointer = &worker;
    const bool ok = worker.run();
    // Put back before any check, since a failing QVERIFY returns at once and would leave the
    // recording presenter in place.
    MessageBoxes::setPresenter(previous);

    QVERIFY(!ok);
    QCOMPARE(threads, QList<QThread *> {QThread::currentThread()});
    QCOMPARE(parents, QList<QWidget *> {m_parent.get()});
    // A box must not end up behind the dialog.
    QCOMPARE(dialogOnTop, QList<bool> {false});
}

// An Error thrown by the completion is reported like one from the body: run returns false and the
// worker ends idle.
void TestWorker::errorInTheCompletionIsShown()
{
    ScriptedMessageBoxes boxes;
    Worker worker(
        m_parent.get(), TestSettings, [](Worker &) {},
        [] { throw Error(u"Nie udało się otworzyć testu"_s); });
    QVERIFY(!worker.run());
    QCOMPARE(boxes.errors(), QStringList {u"Nie udało się otworzyć testu."_s});
    QVERIFY(!worker.isRunning());
}

// Each runOnUiThread call is expected to block the body until its callback has run. So body and UI
// entries alternate from 0 to 4, all callbacks run on the UI thread, and the completion comes
// last.
void TestWorker::runOnUiThreadRunsInOrder()
{
    Log log;
    QThread *uiThread = QThread::currentThread();
    bool allOnUiThread = true;
    Worker worker(
        m_parent.get(), TestSettings,
        [&](Worker &self) {
            for (int i = 0; i < 5; ++i) {
                log.add(u"body %1"_s.arg(i));
                // i is captured by value so each callback logs its own step number.
                self.runOnUiThread([&, i] {
                    allOnUiThread &= QThread::currentThread() == uiThread;
                    log.add(u"ui %1"_s.arg(i));
                });
            }
        },
        [&] { log.add(u"completion"_s); });
    QVERIFY(worker.run());
    QCOMPARE(log.entries(),
             QStringList({u"body 0"_s, u"ui 0"_s, u"body 1"_s, u"ui 1"_s, u"body 2"_s, u"ui 2"_s,
                          u"body 3"_s, u"ui 3"_s, u"body 4"_s, u"ui 4"_s, u"completion"_s}));
    QVERIFY(allOnUiThread);
}

// With no run in progress and the call made on the UI thread, the callback runs before
// runOnUiThread returns. The worker has neither a body nor a completion here.
void TestWorker::runOnUiThreadFromTheUiThreadCallsAtOnce()
{
    Worker worker(m_parent.get(), TestSettings, {}, {});
    int calls = 0;
    worker.runOnUiThread([&] { ++calls; });
    QCOMPARE(calls, 1);
}

// An exception thrown in a UI callback is expected to come back out of runOnUiThread on the body
// thread. The body stops before its next line, the error is shown once, and the completion still
// runs.
void TestWorker::errorInAUiCallbackEndsTheBody()
{
    ScriptedMessageBoxes boxes;
    Log log;
    Worker worker(
        m_parent.get(), TestSettings,
        [&](Worker &self) {
            self.runOnUiThread([] { throw Error(u"Okno zamknięte"_s); });
            log.add(u"after the callback"_s);
        },
        [&] { log.add(u"completion"_s); });
    QVERIFY(!worker.run());
    // Only the completion logged anything, which proves the body's next line never ran.
    QCOMPARE(log.entries(), QStringList {u"completion"_s});
    QCOMPARE(boxes.errors(), QStringList {u"Okno zamknięte."_s});
}

// Covers both places from which a nested run could be attempted while the worker is running.
void TestWorker::secondRunWhileRunningStartsNothing_data()
{
    QTest::addColumn<bool>("fromCompletion");

    QTest::newRow("from a callback of the body") << false;
    QTest::newRow("from the completion") << true;
}

// A run started while the worker is running returns false and starts nothing: there is one body,
// one completion and one finished signal.
void TestWorker::secondRunWhileRunningStartsNothing()
{
    QFETCH(bool, fromCompletion);

    int bodies = 0;
    int completions = 0;
    // Stays empty unless the nested run was really called, so a callback that was skipped fails
    // the comparison instead of passing.
    std::optional<bool> second;
    Worker *workerPointer = nullptr;
    Worker worker(
        m_parent.get(), TestSettings,
        [&](Worker &self) {
            ++bodies;
            if (!fromCompletion)
                self.runOnUiThread([&] { second = self.run(); });
        },
        [&] {
            ++completions;
            if (fromCompletion)
                second = workerPointer->run();
        });
    workerPointer = &worker;
    QSignalSpy finished(&worker, &Worker::finished);

    QVERIFY(worker.run());
    QCOMPARE(second, std::optional<bool>(false));
    QCOMPARE(bodies, 1);
    QCOMPARE(completions, 1);
    QCOMPARE(finished.count(), 1);
}

// Each run resets the label to the settings' info text, even though the previous run's body set
// different text.
void TestWorker::workerRunsAgainAfterARun()
{
    int bodies = 0;
    QStringList shownAtStart;
    Worker worker(m_parent.get(), TestSettings,
                  [&](Worker &self) {
                      ++bodies;
                      self.runOnUiThread(
                          [&] { shownAtStart.append(child<QLabel>(self, u"infoText"_s)->text()); });
                      self.setInfoText(u"Krok 2/2 - Zapisywanie"_s);
                  },
                  {});
    QVERIFY(worker.run());
    QVERIFY(worker.run());
    QCOMPARE(bodies, 2);
    // Each run starts again from the text of the settings.
    QCOMPARE(shownAtStart, QStringList({TestSettings.infoText, TestSettings.infoText}));
}

// Covers a body that ends at once, a body that throws at once, and an empty Body, which run
// accepts as though it returned at once.
void TestWorker::instantBodyDoesNotHang_data()
{
    QTest::addColumn<bool>("emptyBody");
    QTest::addColumn<bool>("throws");

    QTest::newRow("returns at once") << false << false;
    QTest::newRow("throws at once") << false << true;
    QTest::newRow("no body") << true << false;
}

// Each of the 20 runs must return without hanging, give true unless the body throws, and run the
// completion. A throwing body adds one box per run. The dialog must end hidden.
void TestWorker::instantBodyDoesNotHang()
{
    QFETCH(bool, emptyBody);
    QFETCH(bool, throws);

    ScriptedMessageBoxes boxes;
    int completions = 0;
    // Left default-constructed, and so empty, for the no-body row.
    Worker::Body body;
    if (!emptyBody) {
        body = [throws](Worker &) {
            if (throws)
                throw Error(u"Od razu"_s);
        };
    }
    Worker worker(m_parent.get(), TestSettings, body, [&] { ++completions; });
    // Many runs, so an end that beats the dialog to the screen shows up.
    constexpr int Runs = 20;
    // QCOMPARE inside the loop returns from the test at the first wrong result.
    for (int i = 0; i < Runs; ++i)
        QCOMPARE(worker.run(), !throws);
    QCOMPARE(completions, Runs);
    QCOMPARE(boxes.count(), throws ? Runs : 0);
    QVERIFY(!worker.dialog()->isVisible());
}

// Two boxes pass through the presenter: the error from the body, then the information box from the
// completion. Both must return, and the dialog must still be hidden at the end.
void TestWorker::completionShowingABoxDoesNotHang()
{
    // A presenter with an event loop of its own, like a real message box; it
    // is closed from that loop.
    int boxes = 0;
    // Overwritten by each box, so it ends up holding the state seen during the completion's
    // information box.
    bool dialogVisibleUnderTheBox = false;
    Worker *workerPointer = nullptr;
    const MessageBoxes::Presenter previous
        = MessageBoxes::setPresenter([&](const MessageBoxes::Request &) {
              ++boxes;
              dialogVisibleUnderTheBox = workerPointer->dialog()->isVisible();
              QEventLoop loop;
              // A zero-delay timer quits the nested loop once that loop runs, so other pending
              // events get processed first, as they would under a real box.
              QTimer::singleShot(0, &loop, &QEventLoop::quit);
              loop.exec();
              return QMessageBox::Ok;
          });
    Worker worker(
        m_parent.get(), TestSettings, [](Worker &) { throw Error(u"Błąd"_s); },
        [] { MessageBoxes::information(nullptr, u"Test"_s, u"Gotowe"_s); });
    workerPointer = &worker;
    const bool ok = worker.run();
    MessageBoxes::setPresenter(previous);

    QVERIFY(!ok);
    QCOMPARE(boxes, 2);
    QVERIFY(dialogVisibleUnderTheBox);
    QVERIFY(!worker.dialog()->isVisible());
}

QTEST_MAIN(TestWorker)
#include "tst_worker.moc"
