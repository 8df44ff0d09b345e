// Shows the main window's pages in turn on the database beside the program
// and saves a picture of each, and of the print preview with its pages as PDF:
//   screenshots DIR [BASE_DIR]
// BASE_DIR is where db/ and pomoc.rtf are (the program's directory by default).

#include "data/database.h"
#include "notes/form_notes.h"
#include "printing/form_printpreview.h"
#include "regulations/qmx_tree.h"
#include "shell/form_main.h"
#include "shell/searchresultsview.h"
#include "tests/oraldrillpage.h"
#include "tests/oralexam.h"
#include "tests/testrunner.h"
#include "toolkit/messageboxes.h"
#include "toolkit/printpreview.h"
#include "toolkit/rtfview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

bool save(QWidget &window, const QString &directory, const QString &name)
{
    // Pending events are processed first so the layout and paint work queued by the clicks before
    // each picture has happened; without this the grab can show the window as it stood before the
    // last step.
    QCoreApplication::processEvents();
    const QString path = QDir(directory).filePath(name + QStringLiteral(".png"));
    // The path goes to stdout on success and to stderr on failure. The bool lets callers chain
    // results with "&& ok", so one failed picture is remembered while the later pictures are still
    // taken.
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Selects the first node of the type, as a click on it would.
bool selectFirst(QTreeWidget *tree, int nodeType)
{
    // Indices are tried from 0 upward and the first node of the type wins. The loop ends with
    // false as soon as nodeAt returns null, so a tree with no node of the type leaves the current
    // item unchanged.
    for (int index = 0;; ++index) {
        TreeNodeItem *node = TreeIndex::nodeAt(tree, index);
        if (!node)
            return false;
        if (node->node().NodeType == nodeType) {
            tree->setCurrentItem(node);
            return true;
        }
    }
}

// Types a run of text in the format given.
void write(QTextEdit *editor, const QString &text, const QTextCharFormat &format)
{
    // Text goes in at the editor's own cursor, and the moved cursor is written back, so successive
    // calls append one run after another. A "\n" in the text starts a new block, which later
    // lookups by block number count.
    QTextCursor cursor = editor->textCursor();
    cursor.insertText(text, format);
    editor->setTextCursor(cursor);
}

// Every property is set, even the ones that are false, so a run never takes italic, underline or
// strike-out from the text before it. For example, format(false, Qt::gray, 9, false, false, true)
// gives 9-point, normal-weight, grey, struck-out Tahoma.
QTextCharFormat format(bool bold, const QColor &colour, int points = 9, bool italic = false,
                       bool underline = false, bool strikeOut = false)
{
    QTextCharFormat result;
    result.setFontFamilies({QStringLiteral("Tahoma")});
    result.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    result.setForeground(colour);
    result.setFontPointSize(points);
    result.setFontItalic(italic);
    result.setFontUnderline(underline);
    result.setFontStrikeOut(strikeOut);
    return result;
}

// The notes window with two formatted notes, made on a copy of the database
// so that the notes of the database beside the program stay as they are.
bool saveNotes(const QString &directory, const QString &baseDirectory)
{
    // The temporary directory is removed when it goes out of scope at return, which is after
    // Database::close below. The copy is therefore released before its files are deleted.
    QTemporaryDir copy;
    const QString source
        = QDir(baseDirectory).filePath(QStringLiteral("db/") + QLatin1String(Database::FileName));
    // This fails when the temporary directory, its db subdirectory or the file copy cannot be
    // made. QFile::copy also refuses an existing target, which a fresh directory cannot have.
    if (!copy.isValid() || !QDir(copy.path()).mkdir(QStringLiteral("db"))
        || !QFile::copy(source,
                        copy.filePath(QStringLiteral("db/") + QLatin1String(Database::FileName)))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return false;
    }
    // The copy is the one opened, so the DELETE clears only the copy's notes, and the picture
    // starts from an empty list.
    Database::open(copy.filePath(QStringLiteral("db")));
    QSqlQuery(Database::connection()).exec(QStringLiteral("DELETE FROM notes"));
    bool ok = false;
    {
        // Timestamps come from options.clock, so the notes get the same times on every run. The
        // lambda captures moment by reference, so assigning it again further down changes the time
        // the second note gets.
        QDateTime moment(QDate(2024, 3, 3), QTime(9, 5));
        TF_Notes::Options options;
        options.clock = [&moment] { return moment; };
        TF_Notes notes(options);
        notes.show();
        if (QTest::qWaitForWindowExposed(&notes)) {
            auto *editor = notes.findChild<QTextEdit *>(QStringLiteral("DBRE_Notatka"));
            // TB_NewClick starts a note before each group of writes, so each group lands in its
            // own note.
            notes.TB_NewClick();
            write(editor, QStringLiteral("Ochrona przeciwporażeniowa\n"),
                  format(true, Qt::red, 12));
            write(editor,
                  QStringLiteral(
                      "Samoczynne wyłączenie zasilania w sieci TN: do 0,4 s w obwodach do 32 A.\n"),
                  format(false, Qt::black));
            write(editor, QStringLiteral("Do powtórki: "), format(false, Qt::black, 9, true));
            write(editor, QStringLiteral("art. 54 Prawa energetycznego"),
                  format(false, QColor(0, 0, 128), 9, false, true));

            // The clock is moved on before the second note is made, so the two notes carry
            // different times.
            moment = QDateTime(QDate(2024, 3, 4), QTime(18, 30));
            notes.TB_NewClick();
            write(editor, QStringLiteral("Egzamin kwalifikacyjny E, grupa 1\n"),
                  format(true, QColor(0, 0, 128), 14));
            write(editor, QStringLiteral("Pomiary: "), format(true, Qt::black));
            write(editor,
                  QStringLiteral("rezystancja izolacji, impedancja pętli zwarcia, ciągłość "
                                 "przewodów ochronnych.\n"),
                  format(false, Qt::black));
            write(editor, QStringLiteral("Termin: "), format(true, Qt::black));
            write(editor, QStringLiteral("12 kwietnia, godz. 10:00, "),
                  format(false, QColor(0, 128, 0)));
            write(editor, QStringLiteral("sala 104"),
                  format(false, Qt::gray, 9, false, false, true));
            write(editor, QStringLiteral(" sala 210"), format(true, QColor(0, 128, 0)));
            // The caret is placed five characters into block 1, the second block counted from 0.
            // The picture then shows it inside the text rather than at the end.
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(editor->document()->findBlockByNumber(1).position() + 5);
            editor->setTextCursor(cursor);
            ok = save(notes, directory, QStringLiteral("15-notes"));
        }
        notes.close();
    }
    Database::close();
    return ok;
}

// A match of the search in all documents, then the wait dialog as it stands
// while the box for a phrase that is nowhere is up.
bool saveSearch(TF_Main &window, const QString &directory)
{
    // The controls are found by object name; if any is missing, this returns false before anything
    // is typed.
    auto *phrase = window.findChild<QLineEdit *>(QStringLiteral("JvE_Find"));
    auto *find = window.findChild<QPushButton *>(QStringLiteral("BB_Find"));
    auto *thisDocumentOnly = window.findChild<QCheckBox *>(QStringLiteral("CB_SearchThisDocOnly"));
    if (!phrase || !find || !thisDocumentOnly)
        return false;
    // Unchecking this makes the search run over all documents, not just the one shown.
    thisDocumentOnly->setChecked(false);
    phrase->setText(QStringLiteral("napięcie"));
    find->click();
    find->click();
    bool ok = save(window, directory, QStringLiteral("16-search-match"));

    // dialog stays null until the presenter sees a request whose parent is a top-level window.
    // That first parent is grabbed while its box is being presented, the only moment it is up.
    // Later requests are answered Ok without a picture. Returning Ok lets the search go on without
    // waiting.
    QWidget *dialog = nullptr;
    const MessageBoxes::Presenter previous
        = MessageBoxes::setPresenter([&](const MessageBoxes::Request &request) {
              if (!dialog && request.parent && request.parent->isWindow()) {
                  dialog = request.parent;
                  ok = save(*dialog, directory, QStringLiteral("17-search-wait")) && ok;
              }
              return QMessageBox::Ok;
          });
    phrase->setText(QStringLiteral("fraza, której nie ma"));
    find->click();
    // The earlier presenter, the logging one set in main, is put back for the rest of the run. The
    // result needs dialog to be set, so a search that raised no box counts as a failure.
    MessageBoxes::setPresenter(previous);
    return ok && dialog;
}

// Every match of a phrase typed without Polish letters, with a question
// chosen; then the main window on a chosen match, every match of it lit.
bool saveSearchResults(TF_Main &window, const QString &directory)
{
    auto *phrase = window.findChild<QLineEdit *>(QStringLiteral("JvE_Find"));
    auto *findAll = window.findChild<QPushButton *>(QStringLiteral("BB_FindAll"));
    if (!phrase || !findAll)
        return false;
    phrase->setText(QStringLiteral("napiecie"));
    findAll->click();
    auto *view = window.findChild<SearchResultsView *>();
    auto *list
        = view ? view->findChild<QTreeWidget *>(QStringLiteral("TV_SearchResults")) : nullptr;
    // This returns false when there is no results view, no list, or no group of matches.
    if (!list || list->topLevelItemCount() == 0)
        return false;
    view->resize(720, 640);
    if (!QTest::qWaitForWindowExposed(view))
        return false;
    // The last top-level item is treated as the questions group. itemClicked is emitted by hand
    // because setCurrentItem alone does not emit it, and that signal is what the view reacts to.
    QTreeWidgetItem *questions = list->topLevelItem(list->topLevelItemCount() - 1);
    if (questions->childCount() > 0) {
        list->setCurrentItem(questions->child(0));
        emit list->itemClicked(questions->child(0), 0);
        list->scrollToTop();
    }
    bool ok = save(*view, directory, QStringLiteral("22-search-results"));
    // The second match of the first document with several.
    for (int i = 0; i + 1 < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *group = list->topLevelItem(i);
        if (group->childCount() > 1) {
            list->setCurrentItem(group->child(1));
            emit list->itemClicked(group->child(1), 0);
            break;
        }
    }
    // The main window is saved, not the results view, to show the chosen match in its document.
    ok = save(window, directory, QStringLiteral("23-search-results-document")) && ok;
    view->close();
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform lets this run without a display. A platform already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Voltaris"));
    const QStringList arguments = QCoreApplication::arguments();
    // Exit code 2 is for wrong usage; 1 is for a window that never gets exposed or for any failed
    // step.
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: screenshots DIR [BASE_DIR]\n");
        return 2;
    }
    const QString &directory = arguments.at(1);
    // mkpath also makes any missing parent directories. Its result is not checked, so a directory
    // that cannot be made shows up as failed saves.
    QDir().mkpath(directory);
    // Whatever box a page raises is written out, not waited for.
    MessageBoxes::setPresenter([](const MessageBoxes::Request &request) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(request.text));
        return request.defaultButton;
    });

    TF_Main::Options options;
    if (arguments.size() > 2)
        options.baseDirectory = arguments.at(2);
    // The notes are done on their own copy before the main window is built, so the copy is opened
    // and closed before the window comes up.
    const bool notesSaved = saveNotes(directory, options.baseDirectory);
    TF_Main window(options);
    window.resize(1100, 720);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // The running minimum size is applied only once the window is exposed at 1100x720.
    window.setMinimumSize(TF_Main::RunningMinimumSize);

    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("JvTV_LeftTree"));
    bool ok = save(window, directory, QStringLiteral("01-about"));
    if (tree && selectFirst(tree, NodeDocument))
        ok = save(window, directory, QStringLiteral("02-document")) && ok;
    window.SelectRootNode(3);
    // From the node that SelectRootNode left current, the walk goes down at most two levels, first
    // child each time.
    if (tree && tree->currentItem() && tree->currentItem()->childCount() > 0) {
        tree->setCurrentItem(tree->currentItem()->child(0));
        if (tree->currentItem()->childCount() > 0)
            tree->setCurrentItem(tree->currentItem()->child(0));
        ok = save(window, directory, QStringLiteral("03-technical-document")) && ok;
    }
    window.JvSB_HelpClick();
    ok = save(window, directory, QStringLiteral("04-help")) && ok;
    ok = saveSearch(window, directory) && ok;
    ok = saveSearchResults(window, directory) && ok;

    // The exam test, passed and then failed.
    if (tree && selectFirst(tree, NodeExamTest)) {
        ok = save(window, directory, QStringLiteral("06-exam-configuration")) && ok;
        window.BB_TestStartOKClick();
        TestRunner *exam = window.examRunner();
        // For each question 1..rowCount, this picks the correct letter when right is true.
        // Otherwise it picks the correct letter only on every third question and the other of A/B
        // elsewhere. With 10 questions and right false, questions 3, 6 and 9 are right and 7 are
        // wrong. It always ends on question 2.
        const auto answerAll = [&](bool right) {
            for (int k = 1; k <= exam->set().rowCount(); ++k) {
                exam->goToQuestion(k);
                const QString correct = exam->set().current()->correct;
                const QString wrong
                    = correct == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
                exam->P_ABCClick(right || k % 3 == 0 ? correct : wrong);
            }
            exam->goToQuestion(2);
        };
        if (exam->set().rowCount() > 0) {
            // A test under way: some questions answered, the current one chosen.
            for (int k = 1; k <= std::min(6, exam->set().rowCount()); ++k) {
                exam->goToQuestion(k);
                if (k != 4)
                    exam->P_ABCClick(QStringLiteral("B"));
            }
            ok = save(window, directory, QStringLiteral("07a-exam-answering-map")) && ok;
            const QSize size = window.size();
            // The minimum size is dropped so 1024x600 is allowed, then the size and the minimum
            // are restored before the remaining exam pictures.
            window.setMinimumSize(QSize(0, 0));
            window.resize(1024, 600);
            ok = save(window, directory, QStringLiteral("07b-exam-answering-1024x600")) && ok;
            window.resize(size);
            window.setMinimumSize(TF_Main::RunningMinimumSize);
            answerAll(true);
            ok = save(window, directory, QStringLiteral("07-exam-answering")) && ok;
            // The order is finish, review, back to the summary, start again, then answer mostly
            // wrong, so the failed result replaces the passed one.
            exam->JvSB_TestFinishClick();
            ok = save(window, directory, QStringLiteral("08-exam-result-passed")) && ok;
            exam->BB_Test_2_LookClick();
            ok = save(window, directory, QStringLiteral("09-exam-review-right")) && ok;
            exam->JvSB_TestSummaryClick();
            exam->BB_Test_2_AgainClick();
            answerAll(false);
            exam->JvSB_TestFinishClick();
            ok = save(window, directory, QStringLiteral("10-exam-result-failed")) && ok;
            exam->BB_Test_2_LookClick();
            ok = save(window, directory, QStringLiteral("11-exam-review-wrong")) && ok;
        }
    }
    if (tree && selectFirst(tree, NodeThematicTest)) {
        ok = save(window, directory, QStringLiteral("12-thematic-step-1")) && ok;
        // BitBtn1Click moves the thematic test on to its second step.
        window.BitBtn1Click();
        ok = save(window, directory, QStringLiteral("13-thematic-step-2")) && ok;
    }
    // The print preview of the first document, on its second page where it has one.
    if (tree && selectFirst(tree, NodeDocument)) {
        // The preview is built from the document view of the main window, and the window is its
        // parent.
        TF_PreviewForm preview(window.findChild<RtfView *>(QStringLiteral("JvDBRE_Dokument")),
                               &window);
        preview.setDocColor(window.documentColor());
        // The preview is shown and saved only when runGuarded reports that building its pages
        // succeeded.
        if (runGuarded(&window, [&] { preview.BuildPreviewPages(); })) {
            preview.resize(900, 640);
            preview.show();
            if (QTest::qWaitForWindowExposed(&preview)) {
                preview.preview()->setCurrentPage(2);
                ok = save(preview, directory, QStringLiteral("18-print-preview")) && ok;
                // What would be printed, to compare with the picture.
                const QString pdf
                    = QDir(directory).filePath(QStringLiteral("18-print-preview.pdf"));
                QString error;
                // A PDF that cannot be written prints its error message and marks the run as
                // failed.
                if (preview.preview()->pages()->savePdf(pdf, &error)) {
                    std::printf("%s\n", qPrintable(pdf));
                } else {
                    std::fprintf(stderr, "%s\n", qPrintable(error));
                    ok = false;
                }
            }
            preview.close();
        }
    }

    // The window shrinks to its running minimum for the about page and the exam review at that
    // size.
    window.resize(TF_Main::RunningMinimumSize);
    window.JvNPB_AboutClick();
    ok = save(window, directory, QStringLiteral("05-about-minimum-size")) && ok;
    if (tree && selectFirst(tree, NodeExamTest))
        ok = save(window, directory, QStringLiteral("14-exam-review-minimum-size")) && ok;

    // Learning from mistakes: a wrong answer explained, its retake, the progress page.
    window.resize(1100, 720);
    // The exam runner is fetched again because the earlier pointer was local to the block above.
    // It is used only after the rowCount check at the end of the next condition.
    TestRunner *exam = window.examRunner();
    // The document is selected first, so the selection of the exam test below is a change from
    // another node.
    if (tree)
        selectFirst(tree, NodeDocument);
    if (tree && selectFirst(tree, NodeExamTest) && exam->set().rowCount() > 0) {
        exam->goToQuestion(1);
        ok = save(window, directory, QStringLiteral("20-exam-review-explanation")) && ok;
        exam->JvSB_TestSummaryClick();
        // The retake is answered through the thematic runner. Every fourth question gets the wrong
        // letter, so with 8 questions, 4 and 8 are wrong.
        if (auto *retake
            = window.findChild<QAbstractButton *>(QStringLiteral("BB_Test_2_Retake"))) {
            retake->click();
            TestRunner *thematic = window.thematicRunner();
            for (int k = 1; k <= thematic->set().rowCount(); ++k) {
                thematic->goToQuestion(k);
                const QString correct = thematic->set().current()->correct;
                thematic->P_ABCClick(k % 4 == 0
                                         ? (correct == QLatin1String("A") ? QStringLiteral("B")
                                                                          : QStringLiteral("A"))
                                         : correct);
            }
            thematic->JvSB_TestFinishClick();
        }
    }
    // The oral drill: its configuration, a question before and after its answer, the end.
    if (tree && selectFirst(tree, NodeOralExam)) {
        ok = save(window, directory, QStringLiteral("24-oral-configuration")) && ok;
        OralExam *oral = window.oralExam();
        oral->start();
        // The oral pictures are taken only if start switched the window to the drill page.
        if (window.currentPageName() == oral->drillPage()->objectName()) {
            ok = save(window, directory, QStringLiteral("25-oral-question")) && ok;
            oral->drillPage()->reveal();
            ok = save(window, directory, QStringLiteral("26-oral-answer")) && ok;
            auto *known
                = oral->drillPage()->findChild<QAbstractButton *>(QStringLiteral("BB_OralKnown"));
            auto *notKnown = oral->drillPage()->findChild<QAbstractButton *>(
                QStringLiteral("BB_OralNotKnown"));
            // The answer is revealed before every click until the session reports it is finished.
            // k % 3 == 1 presses the not-known button, so with k counted from 0 the second, fifth
            // and eighth questions are marked not known. If either button is missing, the loop
            // does not run and the end picture is still taken.
            for (int k = 0; known && notKnown && !oral->session().finished(); ++k) {
                oral->drillPage()->reveal();
                (k % 3 == 1 ? notKnown : known)->click();
            }
            ok = save(window, directory, QStringLiteral("27-oral-end")) && ok;
        }
    }
    if (tree && selectFirst(tree, NodeProgress))
        ok = save(window, directory, QStringLiteral("21-progress")) && ok;

    // A test left unfinished, as the next start finds it.
    if (tree && selectFirst(tree, NodeExamTest)) {
        // The step is reset, three questions are answered A, and the step is reset again. Leaving
        // for a document and coming back then shows the exam page with those answers still
        // unfinished.
        window.setTestStep(0);
        window.BB_TestStartOKClick();
        for (int k = 1; k <= std::min(3, exam->set().rowCount()); ++k) {
            exam->goToQuestion(k);
            exam->P_ABCClick(QStringLiteral("A"));
        }
        window.setTestStep(0);
        selectFirst(tree, NodeDocument);
        if (selectFirst(tree, NodeExamTest))
            ok = save(window, directory, QStringLiteral("19-exam-resume-offer")) && ok;
    }
    // This reads as (ok && notesSaved) ? 0 : 1: any failed picture, or failed notes, gives 1.
    return ok && notesSaved ? 0 : 1;
}
