/*
 * Drives the main window's search panel (phrase box, "Znajdź" button and the "this document only"
 * check box) against a small library, and checks where each match lands and when the not-found box
 * appears. fillLibrary writes the tree and its documents before the window opens, and the Fixture
 * finds the panel's widgets by object name. Tests make the panel run through the library node by
 * node, keep its position between presses, and restart when the phrase or the chosen node changes.
 * Message boxes are scripted, so every box and error shown can be counted.
 */
#include "mainwindowfixture.h"
#include "regulations/qmx_tree.h"
#include "shell/form_main.h"
#include "toolkit/frameanimation.h"
#include "toolkit/rtfview.h"
#include "toolkit/worker.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The exact text every not-found box must carry; isNotFoundBox and the presenter in
// notFoundIsShownBeforeTheWaitDialogCloses both compare against it.
const QString NotFound = u"Nie znaleziono szukanej frazy"_s;

// Builds an RTF document with 200 filler lines between its opening sentence and its closing
// phrase, so the closing phrase lies far below the first screen and showing it needs the viewer to
// scroll.
QByteArray longDocument()
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250 Doz\\'f3r: NAPI\\'caCIE sieci.\\par ";
    for (int line = 0; line < 200; ++line)
        rtf += "Wiersz " + QByteArray::number(line) + " tekstu technicznego.\\par ";
    return rtf + "Na ko\\'f1cu \\'a3\\'f3d\\'9f.\\par}";
}

// Absolute index: item id, type, caption, document.
//  0: 1 section with a document       5: 2 heading
//  1: 11 two matches of "napięcie"    6: 3 section, a long document
//  2: 12 document without its row     7: 4 heading
//  3: 13 "aaa"                        8: 41 exam test entry
//  4: 14 damaged RTF
bool fillLibrary(TestDatabase &db)
{
    // Documents by item id. Item 12 gets no document, and item 14's RTF is left unterminated, with
    // an open group and no closing brace.
    const QList<std::pair<int, QByteArray>> documents = {
        {1, "{\\rtf1\\ansi Spis regulacji\\par}"},
        {11, "{\\rtf1\\ansi\\ansicpg1250 Napi\\'eacie znamionowe i napi\\'eacie robocze.\\par}"},
        {13, "{\\rtf1\\ansi aaa}"},
        {14, "{\\rtf1\\ansi\\ansicpg1250 Uszkodzony \\'a3\\'b9cznik {\\b pogrub"},
        {3, longDocument()},
    };
    // Returns false if any insert fails. The Fixture keeps that result in filled, so ready() fails
    // instead of letting the tests run on a half-filled library.
    return db.insertDocuments(documents)
        && db.exec({
            u"INSERT INTO tree VALUES (1, NULL, 1, 'Regulacje prawne', NULL, 0, 1)"_s,
            u"INSERT INTO tree VALUES (11, 1, 1, 'Prawo energetyczne', NULL, 2, 1)"_s,
            u"INSERT INTO tree VALUES (12, 1, 1, 'Bez dokumentu', NULL, 2, 2)"_s,
            u"INSERT INTO tree VALUES (13, 1, 1, 'Trzy litery', NULL, 2, 3)"_s,
            u"INSERT INTO tree VALUES (14, 1, 1, 'Uszkodzony', NULL, 2, 4)"_s,
            u"INSERT INTO tree VALUES (2, NULL, 0, 'Regulamin', NULL, 1, 2)"_s,
            u"INSERT INTO tree VALUES (3, NULL, 1, 'Wiedza techniczna', NULL, 3, 3)"_s,
            u"INSERT INTO tree VALUES (4, NULL, 0, 'Testy', NULL, 4, 4)"_s,
            u"INSERT INTO tree VALUES (41, 4, 2, 'Test egzaminacyjny', NULL, 3, 1)"_s,
        });
}

// Number of rows in the table above. Once the last node has been searched, the panel's node index
// stands at this value.
constexpr int NodeCount = 9;

// Main-window fixture that also holds the search panel's widgets. Any of them is null when its
// object name is not found, which ready() catches.
struct Fixture : MainWindowFixture
{
    Fixture()
    {
        // The library is filled before open(), so the window reads the filled tables when it
        // starts.
        filled = fillLibrary(db);
        open();
        phrase = window->findChild<QLineEdit *>(u"JvE_Find"_s);
        thisDocumentOnly = window->findChild<QCheckBox *>(u"CB_SearchThisDocOnly"_s);
        findButton = window->findChild<QPushButton *>(u"BB_Find"_s);
    }

    bool ready() const
    {
        // Every test checks this first, so a missing widget fails a QVERIFY instead of crashing on
        // a null pointer.
        return filled && active && tree && viewer && phrase && thisDocumentOnly && findButton;
    }

    // Puts the phrase into the box, as typing or pasting it would (the test
    // library types Latin-1 only), and clicks "Znajdź".
    void find(const QString &text) const
    {
        phrase->selectAll();
        phrase->insert(text);
        QTest::mouseClick(findButton, Qt::LeftButton);
    }
    // Position and text of the viewer's selection. A match is shown as a selection over the found
    // phrase.
    int selectionStart() const { return viewer->textCursor().selectionStart(); }
    QString selectedText() const { return viewer->textCursor().selectedText(); }
    // The search's worker and its wait dialog: one of each, at rest.
    bool oneIdleWorker() const
    {
        const QList<Worker *> workers = window->findChildren<Worker *>();
        return workers.size() == 1 && !workers.first()->isRunning() && workers.first()->dialog()
            && !workers.first()->dialog()->isVisible();
    }

    QLineEdit *phrase = nullptr;
    QCheckBox *thisDocumentOnly = nullptr;
    QPushButton *findButton = nullptr;
};

// Recognises the panel's not-found box by its caption, its text and its single OK button.
bool isNotFoundBox(const MessageBoxes::Request &request)
{
    return request.caption == u"Szukanie"_s && request.text == NotFound
        && request.buttons == QMessageBox::Ok;
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void panelIsEnabled();
    void enterSearchesTheTrimmedPhrase();
    void noDocumentShownSearchesAllFromTheFirstCharacter();
    void overlappingMatchesInThisDocument();
    void stepsThroughTheLibraryThenReportsNotFound();
    void phraseChange_data();
    void phraseChange();
    void thisDocumentAfterChoosingAnotherStartsAtItsTop();
    void bothModesShareThePosition();
    void matchWithoutSelectedNodeSelectsItsNode();
    void matchIsScrolledIntoViewAndStaysHighlighted();
    void notFoundIsShownBeforeTheWaitDialogCloses();
    void badPhrases_data();
    void badPhrases();
    void damagedDocumentIsSearched();
    void databaseErrorIsShownAndTheProgramGoesOn();
    void nothingHappensWhileClosing();
};

void TestSearch::panelIsEnabled()
{
    Fixture f;
    QVERIFY(f.ready());
    QVERIFY(f.phrase->isEnabled());
    QVERIFY(f.findButton->isEnabled());
    QVERIFY(f.thisDocumentOnly->isChecked());
    // No node is chosen at start, so the box is ticked but disabled. It is enabled for item 11,
    // which has a document, and disabled again for item 12, whose document row is missing.
    QVERIFY(!f.thisDocumentOnly->isEnabled());
    f.choose(11);
    QVERIFY(f.thisDocumentOnly->isEnabled());
    f.choose(12);
    QVERIFY(!f.thisDocumentOnly->isEnabled());
}

void TestSearch::enterSearchesTheTrimmedPhrase()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    // Blanks and a tab on both sides. Return must trim them, both in the box and in the phrase the
    // search remembers.
    f.phrase->setText(u" \t NAPIĘCIE  "_s);
    QTest::keyClick(f.phrase, Qt::Key_Return);
    QCOMPARE(f.phrase->text(), u"NAPIĘCIE"_s);
    QCOMPARE(f.window->searchState().FLastPhrase, u"NAPIĘCIE"_s);
    // The about page was shown: the press showed the selected node first,
    // and the box, disabled at the press, was unticked.
    QVERIFY(!f.thisDocumentOnly->isChecked());
    QCOMPARE(f.selectedIndex(), 1);
    // Node 0's document does not contain the phrase, so the first match is at character 0 of node
    // 1's document.
    QCOMPARE(f.selectionStart(), 0);
    QCOMPARE(f.selectedText(), u"Napięcie"_s);
    QCOMPARE(boxes.count(), 0);
}

void TestSearch::noDocumentShownSearchesAllFromTheFirstCharacter()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    // Item 2 is a heading and shows the empty page. With no document shown, the search unticks the
    // box and runs over the whole library, matching node 0 at its first character and moving focus
    // to the viewer.
    f.choose(2);
    QCOMPARE(f.window->currentPageName(), u"NP_Empty"_s);
    QVERIFY(f.thisDocumentOnly->isChecked());
    f.find(u"spis"_s);
    QVERIFY(!f.thisDocumentOnly->isChecked());
    QCOMPARE(f.selectedIndex(), 0);
    QCOMPARE(f.window->currentPageName(), u"NP_Document"_s);
    QCOMPARE(f.selectionStart(), 0);
    QCOMPARE(f.selectedText(), u"Spis"_s);
    QCOMPARE(f.window->focusWidget(), f.viewer);
    QCOMPARE(boxes.count(), 0);
}

void TestSearch::overlappingMatchesInThisDocument()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(13);
    QVERIFY(f.thisDocumentOnly->isEnabled() && f.thisDocumentOnly->isChecked());
    // Overlapping matches in "aaa": "aa" is found at 0, then at 1 (one past the previous start,
    // not past its end), then not found (-1), and the next press starts again from the top at 0.
    const QList<int> expected = {0, 1, -1, 0};
    for (int start : expected) {
        boxes.clear();
        f.find(u"aa"_s);
        QCOMPARE(f.selectedIndex(), 3);
        if (start < 0) {
            QCOMPARE(boxes.count(), 1);
            QVERIFY(isNotFoundBox(boxes.shown().first()));
        } else {
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(f.selectionStart(), start);
            QCOMPARE(f.selectedText(), u"aa"_s);
        }
    }
}

void TestSearch::stepsThroughTheLibraryThenReportsNotFound()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(2);
    // Node index and match start for each press: node 1 at 0, node 1 at 22 (after "Napięcie
    // znamionowe i "), then node 6 at 7, past its 7-character opening word, colon and space.
    const QList<std::pair<int, int>> steps = {{1, 0}, {1, 22}, {6, 7}};
    QPointer<QDialog> previousDialog;
    for (const auto &[nodeIndex, start] : steps) {
        f.find(u"napięcie"_s);
        // Each search releases the worker and the dialog of the one before.
        QVERIFY(!previousDialog);
        QVERIFY(f.oneIdleWorker());
        previousDialog = f.window->findChild<Worker *>()->dialog();
        QCOMPARE(f.selectedIndex(), nodeIndex);
        QCOMPARE(f.selectionStart(), start);
        QCOMPARE(f.selectedText().toLower(), u"napięcie"_s);
    }
    QCOMPARE(boxes.count(), 0);

    // Once the library is exhausted, each further press shows the not-found box again. The node
    // index stays at NodeCount and the last match's node stays selected.
    for (int again = 0; again < 2; ++again) {
        f.find(u"napięcie"_s);
        QCOMPARE(boxes.count(), again + 1);
        QVERIFY(isNotFoundBox(boxes.shown().last()));
        QCOMPARE(f.window->searchState().FSearchNodeIndex, NodeCount);
        QCOMPARE(f.selectedIndex(), 6);
    }

    // Choosing a node starts from the first node again.
    f.choose(41);
    f.find(u"napięcie"_s);
    QCOMPARE(f.selectedIndex(), 1);
    QCOMPARE(f.selectionStart(), 0);
}

void TestSearch::phraseChange_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("start");
    // A second press with the phrase changed only in the case of ASCII letters continues after the
    // first match (start 22). A case change in a Polish letter, or any other change, starts again
    // at 0.
    QTest::newRow("case of A to Z continues") << u"NAPIęCIE"_s << 22;
    QTest::newRow("case of a Polish letter restarts") << u"napiĘcie"_s << 0;
    QTest::newRow("other character restarts") << u"napięci"_s << 0;
}

void TestSearch::phraseChange()
{
    QFETCH(QString, second);
    QFETCH(int, start);
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(2);
    f.find(u"napięcie"_s);
    QCOMPARE(f.selectionStart(), 0);
    f.find(second);
    QCOMPARE(f.selectedIndex(), 1);
    QCOMPARE(f.selectionStart(), start);
    QCOMPARE(boxes.count(), 0);
}

void TestSearch::thisDocumentAfterChoosingAnotherStartsAtItsTop()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(2);
    f.find(u"napięcie"_s);
    f.find(u"napięcie"_s);
    QCOMPARE(f.selectionStart(), 22);
    // Choosing item 3 throws away the position of 22 reached in node 1. With the box ticked, the
    // search covers node 6 only and finds its match at 7.
    f.choose(3);
    f.thisDocumentOnly->setChecked(true);
    f.find(u"napięcie"_s);
    QCOMPARE(f.selectedIndex(), 6);
    QCOMPARE(f.selectionStart(), 7);
    QCOMPARE(boxes.count(), 0);
}

void TestSearch::bothModesShareThePosition()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(2);
    f.find(u"napięcie"_s);
    QCOMPARE(f.selectionStart(), 0);
    // Ticking the box after a library-wide match keeps the position. The next press continues in
    // the same document at 22 instead of restarting.
    QTest::mouseClick(f.thisDocumentOnly, Qt::LeftButton);
    QVERIFY(f.thisDocumentOnly->isChecked());
    f.find(u"napięcie"_s);
    QCOMPARE(f.selectedIndex(), 1);
    QCOMPARE(f.selectionStart(), 22);
    QCOMPARE(boxes.count(), 0);
}

void TestSearch::matchWithoutSelectedNodeSelectsItsNode()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    // With no current item the about page is shown. A match must then select its own node (index
    // 4) and switch to the document page.
    f.tree->setCurrentItem(nullptr);
    f.tree->clearSelection();
    QCOMPARE(f.selectedIndex(), -1);
    QCOMPARE(f.window->currentPageName(), u"NP_About"_s);
    f.find(u"łącznik"_s);
    QCOMPARE(f.selectedIndex(), 4);
    QCOMPARE(f.window->currentPageName(), u"NP_Document"_s);
    QCOMPARE(f.selectedText(), u"Łącznik"_s);
    QCOMPARE(boxes.count(), 0);
}

void TestSearch::matchIsScrolledIntoViewAndStaysHighlighted()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(2);
    f.find(u"łódź"_s);
    QCOMPARE(f.selectedIndex(), 6);
    QCOMPARE(f.selectedText(), u"Łódź"_s);
    // The match sits at the end of the long document, so the scroll bar must have moved off 0 and
    // the cursor rectangle must lie inside the viewport.
    QVERIFY(f.viewer->verticalScrollBar()->value() > 0);
    QVERIFY(f.viewer->viewport()->rect().contains(f.viewer->cursorRect()));
    // Inactive highlight colours equal the active ones, so the match stays visibly selected after
    // focus leaves the viewer.
    const QPalette palette = f.viewer->palette();
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
             palette.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText),
             palette.color(QPalette::Active, QPalette::HighlightedText));
}

void TestSearch::notFoundIsShownBeforeTheWaitDialogCloses()
{
    Fixture f;
    QVERIFY(f.ready());
    f.choose(2);
    struct Seen
    {
        QString title;
        QString info;
        bool visible = false;
        bool animating = false;
    };
    QList<Seen> seen;
    // Replaces the presenter with one that records, at the moment the not-found box opens, the
    // state of the dialog passed as its parent. This shows the wait dialog is still visible and
    // animating at that moment.
    const MessageBoxes::Presenter previous
        = MessageBoxes::setPresenter([&seen](const MessageBoxes::Request &request) {
              auto *dialog = qobject_cast<QDialog *>(request.parent);
              Seen now;
              if (dialog) {
                  now.title = dialog->windowTitle();
                  now.visible = dialog->isVisible();
                  if (auto *info = dialog->findChild<QLabel *>(u"infoText"_s))
                      now.info = info->text();
                  if (auto *animation = dialog->findChild<FrameAnimation *>())
                      now.animating = animation->isRunning();
              }
              if (request.text == NotFound)
                  seen.append(now);
              return QMessageBox::Ok;
          });
    f.find(u"nigdzie"_s);
    // The old presenter is restored before any comparison, because a failing QCOMPARE returns at
    // once and would leave this presenter in place.
    MessageBoxes::setPresenter(previous);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().title, u"Szukanie"_s);
    QCOMPARE(seen.first().info, u"Trwa przeszukiwanie"_s);
    QVERIFY(seen.first().visible);
    QVERIFY(seen.first().animating);
    QVERIFY(f.oneIdleWorker());
}

void TestSearch::badPhrases_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << u"   "_s;
    // Blank, very long, SQL-like and wildcard phrases must each end in a plain not-found box and
    // raise no error. "spis%" must not match "Spis" as if % were a wildcard.
    QTest::newRow("10,000 characters") << QString(10000, u'n');
    QTest::newRow("SQL and pattern characters") << u"%_*\\' or '1'='1"_s;
    QTest::newRow("percent is no wildcard") << u"spis%"_s;
}

void TestSearch::badPhrases()
{
    QFETCH(QString, typed);
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(2);
    f.phrase->setText(typed);
    QTest::mouseClick(f.findButton, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(isNotFoundBox(boxes.shown().first()));
    QVERIFY(boxes.errors().isEmpty());
    QVERIFY(f.oneIdleWorker());
    // Selection stays on the heading with item id 2, the node chosen before the search.
    QCOMPARE(f.selectedIndex(), TreeIndex::indexOf(f.tree, TreeIndex::firstWithItemId(f.tree, 2)));
    // The program goes on: a good phrase is found from the first node.
    boxes.clear();
    // "robocze" is in node 1's document, so a search after a failed one starts from the first node
    // again.
    f.find(u"robocze"_s);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(f.selectedIndex(), 1);
}

void TestSearch::damagedDocumentIsSearched()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(2);
    // The phrase runs into the damaged tail of item 14's document. Its text must still be read and
    // matched at 0, with no error box.
    f.find(u"uszkodzony łą"_s);
    QCOMPARE(f.selectedIndex(), 4);
    QCOMPARE(f.selectionStart(), 0);
    QVERIFY(boxes.errors().isEmpty());
}

void TestSearch::databaseErrorIsShownAndTheProgramGoesOn()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(2);
    // Dropping the documents table makes the search's query fail.
    QVERIFY(f.db.exec({u"DROP TABLE tree_documents"_s}));
    f.find(u"napięcie"_s);
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().first().contains(u"no such table: tree_documents"_s),
             qPrintable(boxes.errors().first()));
    QVERIFY(f.oneIdleWorker());
    QVERIFY(f.window->isEnabled());
    // After the error, selection stays on the heading at index 5, and the worker and its dialog
    // are back at rest.
    QCOMPARE(f.selectedIndex(), 5);
    // The next search goes through the same path again, and ends the same way.
    boxes.clear();
    f.find(u"napięcie"_s);
    QCOMPARE(boxes.errors().size(), 1);
    // The window still responds: choosing the exam entry shows its test page.
    f.choose(41);
    QCOMPARE(f.window->currentPageName(), u"NP_Test_0"_s);
}

void TestSearch::nothingHappensWhileClosing()
{
    Fixture f;
    QVERIFY(f.ready());
    ScriptedMessageBoxes boxes;
    f.choose(11);
    // Once the window has closed, a press must do nothing: no box, no dialog, no remembered phrase
    // and no selection.
    QVERIFY(f.window->close());
    f.find(u"napięcie"_s);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(f.window->findChildren<QDialog *>().isEmpty());
    QVERIFY(f.window->searchState().FLastPhrase.isEmpty());
    QVERIFY(!f.viewer->textCursor().hasSelection());
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
