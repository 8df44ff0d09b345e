/*
 * Tests the print-preview form end to end: it builds the form over an RTF viewer holding a known
 * number of lines, then drives its widgets with simulated clicks and keys. FakePrinters swaps the
 * printer hooks for lambdas, so the print dialog's answer is scripted and each job is written to a
 * PDF whose pages pdfPages counts. The tests read the message boxes the form asked for from
 * ScriptedMessageBoxes. Fixture wires these together and looks up the form's controls by object
 * name; most tests call open() first, because that is what builds the pages. Page geometry is
 * compared in hundredths of a millimetre on an A4 page.
 */
#include "ordinaryuser.h"
#include "pagecontents.h"
#include "printing/form_printpreview.h"
#include "scriptedmessageboxes.h"
#include "toolkit/filedialogs.h"
#include "toolkit/printers.h"
#include "toolkit/printpreview.h"
#include "toolkit/rtfview.h"
#include "toolkit/thumbnailstrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The background given to both the viewer and the form, so the fill rectangle on each page can be
// recognised by this exact colour.
const QColor DocColor(255, 255, 229);
// Caption of the owning window; printing tests expect every job's document name to equal it.
const QString OwnerCaption = u"Voltaris - Regulacje prawne"_s;

struct Job
{
    QString title;
    QString path;
};

// Stands in for the system's printers and print dialog; every job is
// written into a PDF file of its own.
class FakePrinters
{
public:
    explicit FakePrinters(QStringList names) : m_names(std::move(names))
    {
        // The previous hooks are kept so the destructor can put them back. The three lambdas
        // capture this, so the object must outlive any use of the hooks.
        m_previous = Printers::setHooks({
            [this] { return m_names; },
            [this](QPrinter &printer, const Printers::DialogRequest &request) {
                // Each dialog request is recorded so tests can check the page range offered, for
                // example 1 to 3 for a three-page document.
                requests.append(request);
                printer.setFromTo(from, to);
                // A from of 0 stands for "no range chosen", so the whole document is printed; any
                // other value selects from..to.
                printer.setPrintRange(from == 0 ? QPrinter::AllPages : QPrinter::PageRange);
                printer.setCopyCount(copies);
                return accept;
            },
            [this](QPrinter &printer) {
                // Jobs are numbered from 1 in the order they start, so three copies give
                // job-1.pdf, job-2.pdf and job-3.pdf in the temporary directory.
                const QString path = m_dir.filePath(u"job-%1.pdf"_s.arg(jobs.size() + 1));
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                jobs.append({printer.docName(), path});
            },
        });
    }
    // Restores whatever hooks were installed before, so one test's fake never leaks into the next.
    ~FakePrinters() { Printers::setHooks(m_previous); }
    // Copying is forbidden because the installed lambdas point at this instance; a copy would
    // share hooks it does not own.
    FakePrinters(const FakePrinters &) = delete;
    FakePrinters &operator=(const FakePrinters &) = delete;

    // The dialog's answer.
    bool accept = true;
    // Pages to print, 1-based; leaving from at 0 means all pages.
    int from = 0;
    int to = 0;
    int copies = 1;

    // Every dialog the form opened, in order.
    QList<Printers::DialogRequest> requests;
    // Every started job, with the document name the printer carried and the PDF it was sent to.
    QList<Job> jobs;

private:
    QStringList m_names;
    // Holds the job PDFs; it is removed together with the fake.
    QTemporaryDir m_dir;
    Printers::Hooks m_previous;
};

// A preview of a document of so many lines, opened from a window with a caption.
struct Fixture
{
    // Member order matters: the message boxes and printer hooks are set up before the owner,
    // viewer and form and are torn down after them, so the form never runs without its fakes.
    explicit Fixture(int lines, const QStringList &printerNames = {u"Biuro"_s})
        : printers(printerNames)
    {
        // The form derives its own caption from the owner's; framedPages expects the part before "
        // - " to be shown.
        owner.setWindowTitle(OwnerCaption);
        viewer = new RtfView(&owner);
        viewer->setBackgroundColor(DocColor);
        // Under the layout used here about ten lines fill a page, so 25 lines give 3 pages and 95
        // give 10.
        fillLines(*viewer->document(), lines);
        form = std::make_unique<TF_PreviewForm>(viewer, &owner);
        form->setDocColor(DocColor);
        // Each control is found by object name; a renamed widget leaves its pointer null and the
        // test using it crashes rather than fails.
        preview = form->preview();
        zoomBox = form->findChild<QComboBox *>(u"ZoomComboBox"_s);
        zoomIn = form->findChild<QToolButton *>(u"JvSP_ZoomIn"_s);
        zoomOut = form->findChild<QToolButton *>(u"JvSP_ZoomOut"_s);
        whiteBackground = form->findChild<QCheckBox *>(u"CB_WhiteBgk"_s);
        printButton = form->findChild<QToolButton *>(u"PrintButton"_s);
        pdfButton = form->findChild<QToolButton *>(u"SavePdfButton"_s);
        tabs = form->findChild<QTabBar *>(u"PageNavigator"_s);
    }

    // Builds the pages and shows the window, as the main window does.
    bool open()
    {
        // Pages are built before the window is shown; eventsRunWhilePagesAreBuilt reverses this
        // order on purpose.
        form->BuildPreviewPages();
        form->resize(800, 600);
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // Types into the zoom box and presses Enter.
    void typeZoom(const QString &text)
    {
        // Selecting the current text first makes the typed text replace it instead of being
        // appended.
        zoomBox->lineEdit()->selectAll();
        QTest::keyClicks(zoomBox->lineEdit(), text);
        QTest::keyClick(zoomBox->lineEdit(), Qt::Key_Return);
    }

    QStringList tabCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions.append(tabs->tabText(i));
        return captions;
    }

    ScriptedMessageBoxes boxes;
    FakePrinters printers;
    QWidget owner;
    RtfView *viewer = nullptr;
    std::unique_ptr<TF_PreviewForm> form;
    PrintPreview *preview = nullptr;
    QComboBox *zoomBox = nullptr;
    QToolButton *zoomIn = nullptr;
    QToolButton *zoomOut = nullptr;
    QCheckBox *whiteBackground = nullptr;
    QToolButton *printButton = nullptr;
    QToolButton *pdfButton = nullptr;
    QTabBar *tabs = nullptr;
};

// The page frame in hundredths of a millimetre: it starts 9 mm from the left and top, and its
// right edge at 20100 and bottom edge at 28800 leave 9 mm to an A4 page's edges.
const QRectF Frame(900, 900, 19200, 27900);
// The area where text lines may start, 2 mm inside the frame on every side; an item counts as a
// text line when its top-left corner lies here.
const QRectF TextBlock(1100, 1100, 18800, 27500);

// Compares all four edges with a tolerance below one unit, 0.01 mm, to absorb rounding from the
// layout.
bool sameRect(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 1 && std::abs(a.top() - b.top()) < 1
        && std::abs(a.right() - b.right()) < 1 && std::abs(a.bottom() - b.bottom()) < 1;
}

} // namespace

class TestPrintPreview : public QObject
{
    Q_OBJECT

private slots:
    void framedPages_data();
    void framedPages();
    void whiteBackground();
    void controlsNeedAPrinter_data();
    void controlsNeedAPrinter();
    void zoomText_data();
    void zoomText();
    void zoomTextNotANumber();
    void zoomButtons();
    void printing_data();
    void printing();
    void savesPdf();
    void pdfIntoUnwritableDirectory();
    void eventsRunWhilePagesAreBuilt();
    void tabsAndThumbnailsShowPages();
};

void TestPrintPreview::framedPages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");

    // Even an empty document yields one page, so the frame and label still appear.
    QTest::newRow("empty document") << 0 << 1;
    QTest::newRow("shorter than a page") << 3 << 1;
    QTest::newRow("two and a half pages") << 25 << 3;
}

// Each page, bottom to top: its label, the frame filled with the document's
// colour, the text over the fill (once), the frame's outline.
void TestPrintPreview::framedPages()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    Fixture f(lines);
    QVERIFY(f.open());
    QCOMPARE(f.preview->pageCount(), pages);
    QStringList numbers;
    for (int page = 1; page <= pages; ++page)
        numbers.append(QString::number(page));
    QCOMPARE(f.tabCaptions(), numbers);
    QCOMPARE(f.tabs->currentIndex(), 0);
    // The owner's caption is cut at " - " to give the form's title.
    QCOMPARE(f.form->windowTitle(), u"Voltaris"_s);

    int linesShown = 0;
    for (int page = 0; page < pages; ++page) {
        const QList<PageItem> items = pageContents(*f.preview->pages(), page);
        // At least the label, the fill and the outline; an empty document has only those three.
        QVERIFY(items.size() >= 3);
        const PageItem &label = items.constFirst();
        QCOMPARE(label.text, u"Strona %1"_s.arg(page + 1));
        // The label starts 10 mm from the left edge, within 0.02 mm.
        QVERIFY2(std::abs(label.geometry.left() - 1000) < 2,
                 qPrintable(QString::number(label.geometry.left())));
        // The baseline lies an ascent below the top at 9.5 mm above the edge.
        QVERIFY(label.geometry.top() > 29700 - 950 && label.geometry.top() < 29700 - 950 + 300);
        QVERIFY(std::abs(label.pointSize - 8) < 0.2);

        const PageItem &outline = items.constLast();
        QCOMPARE(outline.kind, PageItem::Rect);
        QCOMPARE(outline.brush.style(), Qt::NoBrush);
        QVERIFY(sameRect(outline.geometry, Frame));
        // Exactly one solid rectangle may exist per page. The QCOMPARE inside the loop fails on a
        // second one, and fill > 0 below requires the label to come before it.
        int fill = -1;
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).kind == PageItem::Rect
                && items.at(i).brush.style() == Qt::SolidPattern) {
                QCOMPARE(fill, -1);
                fill = i;
            }
        }
        QVERIFY(fill > 0);
        QCOMPARE(items.at(fill).brush.color(), DocColor);
        QVERIFY(sameRect(items.at(fill).geometry, Frame));
        // The text is recorded once, over the fill: nothing hidden under it
        // that a PDF would carry twice.
        for (int i = 0; i < fill; ++i)
            QVERIFY2(!TextBlock.contains(items.at(i).geometry.topLeft()),
                     qPrintable(items.at(i).text));
        // Items between the fill and the final outline that start inside TextBlock are counted as
        // text lines; the total over all pages must equal the number of lines in the document.
        for (int i = fill + 1; i < items.size() - 1; ++i) {
            if (TextBlock.contains(items.at(i).geometry.topLeft()))
                ++linesShown;
        }
    }
    QCOMPARE(linesShown, lines);
}

void TestPrintPreview::whiteBackground()
{
    Fixture f(25);
    QVERIFY(f.open());
    // Ticking the box rebuilds the preview with a white viewer background; the page count stays 3.
    QTest::mouseClick(f.whiteBackground, Qt::LeftButton);
    QVERIFY(f.whiteBackground->isChecked());
    QCOMPARE(f.viewer->backgroundColor(), QColor(Qt::white));
    QCOMPARE(f.preview->pageCount(), 3);
    QCOMPARE(f.tabs->count(), 3);
    for (int page = 0; page < 3; ++page) {
        const QList<PageItem> items = pageContents(*f.preview->pages(), page);
        QCOMPARE(items.constFirst().text, u"Strona %1"_s.arg(page + 1));
        // Without a coloured background no fill is drawn, so the outline is the only rectangle on
        // each page and it is also the last item.
        int rects = 0;
        for (const PageItem &item : items) {
            if (item.kind == PageItem::Rect) {
                ++rects;
                QCOMPARE(item.brush.style(), Qt::NoBrush);
                QVERIFY(sameRect(item.geometry, Frame));
            }
        }
        QCOMPARE(rects, 1);
        QCOMPARE(items.constLast().kind, PageItem::Rect);
    }
    // Closing gives the viewer its colour back, the box still ticked.
    f.form->close();
    QCOMPARE(f.viewer->backgroundColor(), DocColor);
}

void TestPrintPreview::controlsNeedAPrinter_data()
{
    QTest::addColumn<QStringList>("printers");
    QTest::newRow("no printer") << QStringList();
    QTest::newRow("one printer") << QStringList {u"Biuro"_s};
}

void TestPrintPreview::controlsNeedAPrinter()
{
    QFETCH(QStringList, printers);
    Fixture f(3, printers);
    QVERIFY(f.open());
    // Without any printer, the print button, the zoom controls and the white-background box are
    // disabled, while saving to PDF stays enabled.
    const bool offered = !printers.isEmpty();
    QCOMPARE(f.printButton->isEnabled(), offered);
    QCOMPARE(f.zoomBox->isEnabled(), offered);
    QCOMPARE(f.zoomIn->isEnabled(), offered);
    QCOMPARE(f.zoomOut->isEnabled(), offered);
    QCOMPARE(f.whiteBackground->isEnabled(), offered);
    QVERIFY(f.pdfButton->isEnabled());
}

void TestPrintPreview::zoomText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("shown");

    // Typed text is trimmed, an optional percent sign with or without a blank is accepted, and the
    // result is always shown as "<n> %".
    QTest::newRow("number") << u"75"_s << 75 << u"75 %"_s;
    QTest::newRow("number, blank, percent") << u"75 %"_s << 75 << u"75 %"_s;
    QTest::newRow("number and percent") << u"75%"_s << 75 << u"75 %"_s;
    QTest::newRow("blanks around") << u"  75  "_s << 75 << u"75 %"_s;
    // Values are clamped into 10..500: 5 becomes 10 and 900 becomes 500.
    QTest::newRow("below the least") << u"5"_s << 10 << u"10 %"_s;
    QTest::newRow("above the most") << u"900"_s << 500 << u"500 %"_s;
    QTest::newRow("an item's percentage") << u"150"_s << 150 << u"150 %"_s;
}

void TestPrintPreview::zoomText()
{
    QFETCH(QString, typed);
    QFETCH(int, zoom);
    QFETCH(QString, shown);
    Fixture f(3);
    QVERIFY(f.open());
    f.typeZoom(typed);
    QCOMPARE(f.preview->zoomMode(), PrintPreview::ZoomMode::Percent);
    QCOMPARE(f.preview->zoom(), zoom);
    QCOMPARE(f.zoomBox->currentText(), shown);
    // A valid entry never raises a message box, even when it has to be clamped.
    QCOMPARE(f.boxes.count(), 0);
}

void TestPrintPreview::zoomTextNotANumber()
{
    Fixture f(3);
    QVERIFY(f.open());
    f.typeZoom(u"dwa"_s);
    // Text that is no number raises a single critical box with the caption "Błąd" and no text.
    QCOMPARE(f.boxes.count(), 1);
    const MessageBoxes::Request &box = f.boxes.shown().constFirst();
    QCOMPARE(box.caption, u"Błąd"_s);
    QCOMPARE(box.text, QString());
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The rejected entry leaves the zoom mode at its default, whole page.
    QCOMPARE(f.preview->zoomMode(), PrintPreview::ZoomMode::WholePage);
}

void TestPrintPreview::zoomButtons()
{
    Fixture f(3);
    QVERIFY(f.open());
    QCOMPARE(f.zoomBox->currentText(), u"Cała strona"_s);

    // 490 plus one step of 20 would be 510; it is clamped to the largest zoom, 500.
    f.typeZoom(u"490"_s);
    QTest::mouseClick(f.zoomIn, Qt::LeftButton);
    QCOMPARE(f.preview->zoom(), 500);
    QCOMPARE(f.zoomBox->currentText(), u"500 %"_s);

    // The arrow keys choose items: up from "Cała strona" to "Szerokość strony".
    f.zoomBox->setCurrentIndex(6);
    QTest::keyClick(f.zoomBox, Qt::Key_Up);
    QTest::keyClick(f.zoomBox, Qt::Key_Up);
    QCOMPARE(f.zoomBox->currentText(), u"Szerokość strony"_s);
    QCOMPARE(f.preview->zoomMode(), PrintPreview::ZoomMode::FitWidth);
    QCOMPARE(f.zoomBox->currentIndex(), 4);
    // Fitting to the width leaves the paper the viewport's width less a 10-pixel margin on each
    // side and 4 more pixels, within one pixel.
    const int room = f.preview->viewport()->width() - 2 * 10 - 4;
    QVERIFY2(std::abs(f.preview->paperPixels().width() - room) <= 1,
             qPrintable(u"%1 against %2"_s.arg(f.preview->paperPixels().width()).arg(room)));
    const int fitted = f.preview->zoom();

    // Zooming out from fit-width goes to percent mode at the fitted zoom minus 20. The combo then
    // selects a list item only if that value is 50, 100, 150 or 200.
    QTest::mouseClick(f.zoomOut, Qt::LeftButton);
    QCOMPARE(f.preview->zoomMode(), PrintPreview::ZoomMode::Percent);
    QCOMPARE(f.preview->zoom(), fitted - 20);
    QCOMPARE(f.zoomBox->currentText(), u"%1 %"_s.arg(fitted - 20));
    const bool isItem = QList<int> {50, 100, 150, 200}.contains(fitted - 20);
    QCOMPARE(f.zoomBox->currentIndex() >= 0, isItem);

    f.typeZoom(u"120"_s);
    // 120 - 20 = 100 selects item 1, "100 %". Another step gives 80, which is no item, so the
    // index is -1 and only the text shows "80 %".
    QTest::mouseClick(f.zoomOut, Qt::LeftButton);
    QCOMPARE(f.zoomBox->currentIndex(), 1);
    QCOMPARE(f.zoomBox->currentText(), u"100 %"_s);
    QTest::mouseClick(f.zoomOut, Qt::LeftButton);
    QCOMPARE(f.zoomBox->currentIndex(), -1);
    QCOMPARE(f.zoomBox->currentText(), u"80 %"_s);
}

void TestPrintPreview::printing_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QList<int>>("jobPages");
    QTest::addColumn<QString>("lastProgress");

    // A "to" of 0 together with a "from" of 0 selects all three pages.
    QTest::newRow("whole document") << true << 0 << 0 << 1 << QList<int> {3}
                                    << u"Voltaris - Printing page 3 of 3 (%100 done)..."_s;
    // Each copy becomes a separate job of all three pages.
    QTest::newRow("three copies are three jobs")
        << true << 1 << 3 << 3 << QList<int> {3, 3, 3}
        << u"Voltaris - Printing page 3 of 3 (%100 done)..."_s;
    QTest::newRow("pages 2 to 3") << true << 2 << 3 << 1 << QList<int> {2}
                                  << u"Voltaris - Printing page 3 of 3 (%100 done)..."_s;
    // The progress caption counts the page's number in the document (2 of 3), not its position in
    // the job.
    QTest::newRow("page 2 alone") << true << 2 << 2 << 1 << QList<int> {1}
                                  << u"Voltaris - Printing page 2 of 3 (%100 done)..."_s;
    // With the dialog refused, no job starts and no progress caption is expected.
    QTest::newRow("cancelled") << false << 1 << 3 << 1 << QList<int> {} << QString();
}

void TestPrintPreview::printing()
{
    QFETCH(bool, accept);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(QList<int>, jobPages);
    QFETCH(QString, lastProgress);
    Fixture f(25);
    QVERIFY(f.open());
    f.printers.accept = accept;
    f.printers.from = from;
    f.printers.to = to;
    f.printers.copies = copies;
    QStringList captions;
    // Records every title the form takes while printing, so both the first and the last progress
    // caption can be checked.
    connect(f.form.get(), &QWidget::windowTitleChanged, this,
            [&](const QString &title) { captions.append(title); });

    QTest::mouseClick(f.printButton, Qt::LeftButton);
    // The dialog is always asked once, with the range 1 to 3 of the 25-line document.
    QCOMPARE(f.printers.requests.size(), 1);
    QCOMPARE(f.printers.requests.constFirst().minPage, 1);
    QCOMPARE(f.printers.requests.constFirst().maxPage, 3);
    QCOMPARE(f.printers.jobs.size(), jobPages.size());
    for (int i = 0; i < jobPages.size(); ++i) {
        const Job &job = f.printers.jobs.at(i);
        QCOMPARE(job.title, OwnerCaption);
        const PdfPages pdf = pdfPages(job.path);
        QCOMPARE(pdf.count, jobPages.at(i));
        QVERIFY(pdf.allA4);
    }
    if (!jobPages.isEmpty()) {
        QCOMPARE(captions.constFirst(), u"Voltaris - Preparing to print..."_s);
        QVERIFY2(captions.contains(lastProgress), qPrintable(captions.join(u'\n')));
    }
    // Afterwards the title is back to its plain form and the print button is usable again.
    QCOMPARE(f.form->windowTitle(), u"Voltaris"_s);
    QVERIFY(f.printButton->isEnabled());
}

void TestPrintPreview::savesPdf()
{
    // No printer is installed: PDF export must work without one.
    Fixture f(25, {});
    QVERIFY(f.open());
    QTemporaryDir dir;
    FileDialogs::SaveRequest asked;
    const auto previous
        = FileDialogs::setSavePresenter([&](const FileDialogs::SaveRequest &request) {
              asked = request;
              // The answer has no suffix; the request's default suffix "pdf" is expected to give
              // wydruk.pdf.
              return dir.filePath(u"wydruk"_s);
          });
    QTest::mouseClick(f.pdfButton, Qt::LeftButton);
    // The previous presenter is restored before any check, so a failing check cannot leave the
    // stub installed.
    FileDialogs::setSavePresenter(previous);
    QCOMPARE(asked.defaultSuffix, u"pdf"_s);
    QCOMPARE(f.boxes.errors(), QStringList());
    const PdfPages pdf = pdfPages(dir.filePath(u"wydruk.pdf"_s));
    QCOMPARE(pdf.count, 3);
    QVERIFY(pdf.allA4);
}

void TestPrintPreview::pdfIntoUnwritableDirectory()
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(u"zablokowany"_s);
    QVERIFY(QDir().mkdir(locked));
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // The parent stays writable by its owner so that QTemporaryDir can still remove it. The inner
    // directory loses all write permission.
    QVERIFY(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(locked, readable));
    {
        Fixture f(3);
        QVERIFY(f.open());
        const auto previous = FileDialogs::setSavePresenter([&](const FileDialogs::SaveRequest &) {
            return QDir(locked).filePath(u"wydruk.pdf"_s);
        });
        {
            // The click happens inside this scope; if the user could still write into the
            // read-only directory the check would mean nothing, so the test is skipped.
            OrdinaryUser user;
            if (!user.canMeetReadOnlyFiles()) {
                // QSKIP returns from the test at once, so the presenter has to be restored before
                // it.
                FileDialogs::setSavePresenter(previous);
                QSKIP("a directory cannot be made unwritable for this user");
            }
            QTest::mouseClick(f.pdfButton, Qt::LeftButton);
        }
        FileDialogs::setSavePresenter(previous);
        // Exactly one error box is shown, and it names the file that could not be written.
        QCOMPARE(f.boxes.errors().size(), 1);
        QVERIFY2(f.boxes.errors().constFirst().contains(u"wydruk.pdf"_s),
                 qPrintable(f.boxes.errors().constFirst()));
    }
    // Nothing is left in the locked directory, not even a partial or hidden file. This is checked
    // after the fixture is destroyed.
    QCOMPARE(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
    // Write permission is given back so the temporary directory can be deleted.
    QFile::setPermissions(locked, readable | QFile::WriteOwner);
}

// Pages of a long document take a while: the window answers between them,
// with the controls that would change the pages disabled.
void TestPrintPreview::eventsRunWhilePagesAreBuilt()
{
    // 95 lines build 10 pages, enough for several intermediate page counts to be seen.
    Fixture f(95);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QSet<int> pagesMeanwhile;
    bool controlsEnabledMeanwhile = false;
    QStringList captionsMeanwhile;
    QTimer ticker;
    // An interval of 0 fires whenever the event loop runs, so each tick samples the state between
    // the steps of the build.
    ticker.setInterval(0);
    // The form is the context object: the connection ends if the form is destroyed. Ticks outside
    // the Building state are ignored.
    connect(&ticker, &QTimer::timeout, f.form.get(), [&] {
        if (f.preview->state() != PreviewDocument::State::Building)
            return;
        pagesMeanwhile.insert(f.preview->pageCount());
        controlsEnabledMeanwhile = controlsEnabledMeanwhile || f.zoomBox->isEnabled()
            || f.whiteBackground->isEnabled() || f.pdfButton->isEnabled();
        captionsMeanwhile.append(f.form->windowTitle());
        // Closing now would pull the pages from under the build.
        f.form->close();
    });
    // The build runs inside the test's own call, so the ticks can only fire from events the build
    // itself processes.
    ticker.start();
    f.form->BuildPreviewPages();
    ticker.stop();
    QCOMPARE(f.preview->pageCount(), 10);
    // At least five distinct page counts prove the window answered between pages and not just
    // once.
    QVERIFY2(pagesMeanwhile.size() >= 5, qPrintable(QString::number(pagesMeanwhile.size())));
    QVERIFY(!controlsEnabledMeanwhile);
    captionsMeanwhile.removeDuplicates();
    QCOMPARE(captionsMeanwhile, QStringList {u"Voltaris - Przygotowanie dokumentu..."_s});
    // The close requested on every tick was refused during the build, so the form is still shown.
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.form->windowTitle(), u"Voltaris"_s);
    QVERIFY(f.zoomBox->isEnabled());
}

// Thumbnails are drawn when they come into view, not all at once.
void TestPrintPreview::tabsAndThumbnailsShowPages()
{
    Fixture f(95);
    QVERIFY(f.open());
    auto *strip = f.form->findChild<ThumbnailStrip *>(u"ThumbnailPreview"_s);
    QVERIFY(strip);
    // The strip's width is fixed at 115 pixels.
    QCOMPARE(strip->width(), 115);
    // Thumbnails are drawn lazily from the event loop, so the test waits for the first of them.
    QTRY_VERIFY(strip->renderedCount() > 0);
    const int inView = strip->renderedCount();
    const int x = strip->viewport()->width() / 2;
    const int lastInView = strip->pageAt(QPoint(x, strip->viewport()->height() - 1));
    QCOMPARE(strip->pageAt(QPoint(x, 0)), 0);
    QVERIFY(lastInView > 0 && lastInView < 9);
    // Only the thumbnails in view are drawn: the visible pages 0..lastInView give lastInView + 1
    // drawn thumbnails, and fewer than all 10.
    QCOMPARE(inView, lastInView + 1);

    // Tabs are 0-based and pages 1-based, so tab 6 shows page 7.
    QTest::mouseClick(f.tabs, Qt::LeftButton, {}, f.tabs->tabRect(6).center());
    QCOMPARE(f.preview->currentPage(), 7);
    // The strip follows the shown page into view.
    QTRY_VERIFY(strip->renderedCount() > inView);

    // A point 5 pixels below the strip's top hits the first thumbnail now in view after the
    // scroll.
    const QPoint onFirstVisible(strip->viewport()->width() / 2, 5);
    const int page = strip->pageAt(onFirstVisible);
    QVERIFY(page >= 0);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, onFirstVisible);
    // Clicking a thumbnail with 0-based index n shows page n + 1 and selects tab n.
    QCOMPARE(f.preview->currentPage(), page + 1);
    QCOMPARE(f.tabs->currentIndex(), page);
}

// Creates the application object the widgets need and runs each private slot as a test, with every
// data row.
QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
