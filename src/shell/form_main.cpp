/*
 * Builds and runs the program's main window. The layout has a navigation bar over a splitter, with
 * the regulation tree, search panel and help button on the left and a stack of named pages on the
 * right. Selecting a tree node sends its item id and node type to showNodeContent, which loads a
 * document from the open database or switches to a test, progress or oral-exam page. Panel search
 * and search-everywhere run on Worker threads; they read widgets only through the UI thread and
 * share the m_documentTexts cache and the preorder m_searchNodes list. FTreeReady and FClosing,
 * set by the window's show, activate and close events, gate the tree and search handlers.
 */
#include "form_main.h"

#include "buildinfo.h"
#include "credits.h"
#include "data/database.h"
#include "data/sql.h"
#include "notes/form_notes.h"
#include "pictures.h"
#include "printing/form_printpreview.h"
#include "regulations/libraryreading.h"
#include "regulations/qmx_tree.h"
#include "regulations/regulationtree.h"
#include "searchanimation.h"
#include "searchresultsview.h"
#include "tests/answerpage.h"
#include "tests/examconfigpage.h"
#include "tests/oralconfigpage.h"
#include "tests/oraldrillpage.h"
#include "tests/oralendpage.h"
#include "tests/oralexam.h"
#include "tests/practice.h"
#include "tests/progresspage.h"
#include "tests/resultpage.h"
#include "tests/resumeoffer.h"
#include "tests/testrunner.h"
#include "tests/thematicconfigpage.h"
#include "tests/thematicdraw.h"
#include "toolkit/collapsiblesplitter.h"
#include "toolkit/filedialogs.h"
#include "toolkit/hintdelaystyle.h"
#include "toolkit/messageboxes.h"
#include "toolkit/navigationbutton.h"
#include "toolkit/rtfview.h"
#include "toolkit/worker.h"
#include "toolkit/zoomlevel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <exception>

namespace {

// An explicit directory in the options wins; otherwise it is "db" under the base directory, e.g.
// base "/opt/app" gives "/opt/app/db".
QString databaseDirectory(const TF_Main::Options &options)
{
    if (!options.databaseDirectory.isEmpty())
        return options.databaseDirectory;
    return QDir(options.baseDirectory).filePath(QStringLiteral("db"));
}

// Builds the about page's data line from the database file's full path in native separators, with
// a read-only note when the options open the database read-only.
QString userDataLine(const TF_Main::Options &options)
{
    const QString path
        = QDir(databaseDirectory(options)).filePath(QLatin1String(Database::FileName));
    QString line = QStringLiteral("Twoje notatki i testy: ") + QDir::toNativeSeparators(path);
    if (options.databaseReadOnly)
        line += QStringLiteral(" (tylko do odczytu)");
    return line;
}

// The page made current when the stack is first built, before FormCreate switches to the about
// page.
const QString DesignPage = QStringLiteral("NP_Empty");
const QColor SearchPanelColour(128, 160, 243);
// Behind every match of the listed phrase in the shown document.
const QColor ListedMatchColour(255, 236, 150);

// Wraps the current style once; the cast check stops a second call from wrapping the wrapper. The
// base style is a fresh instance created from the current style's name.
void installHintDelay(int delayMs)
{
    if (qobject_cast<HintDelayStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(
        new HintDelayStyle(delayMs, QStyleFactory::create(QApplication::style()->name())));
}

QFont tahoma(int points)
{
    QFont font(QStringLiteral("Tahoma"));
    // Where Tahoma is missing, a face of similar width rather than the wide default.
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(points);
    return font;
}

// Without autoFillBackground the widget would not paint the palette's Window colour, so the colour
// would not show.
void fillWith(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The name is optional because only some lines are looked up later by object name.
QLabel *centredLine(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->setFont(tahoma(10));
    label->setAlignment(Qt::AlignHCenter);
    label->setMinimumWidth(1); // a narrow page cuts the line instead of widening the window
    return label;
}

// Looks like a link only; the click is wired separately through onClick.
QLabel *linkLine(const QString &text, QWidget *parent, const char *name)
{
    QLabel *label = centredLine(text, parent, name);
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}

// Runs a handler when the label is clicked.
class ClickFilter : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick))
    { }

protected:
    // Acts on the release alone and consumes it; presses and every other event go on to the label
    // as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_onClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

void onClick(QWidget *widget, std::function<void()> handler)
{
    // The filter is parented to the widget, so it is deleted with it and needs no other owner.
    widget->installEventFilter(new ClickFilter(widget, std::move(handler)));
}

// A page of the page set with a background of its own: a white about page,
// the button face elsewhere.
QWidget *newPage(const QString &name)
{
    // The object name is what showPage looks the page up by and what currentPageName returns, so
    // it must match an entry of pageNames. The page has no parent until the stack takes it.
    auto *page = new QWidget;
    page->setObjectName(name);
    return page;
}

} // namespace

// Item ids 1 to 4 show on the first colour, every other document on the second; see
// JvTV_LeftTreeSelectionChange.
const QColor TF_Main::SectionDocumentColor(194, 215, 248);
const QColor TF_Main::DocumentColor(255, 255, 229);

// Separators are left alone; the toolbar is also hidden, not only greyed, when inactive.
void SetToolBarActive(QToolBar *toolBar, bool active)
{
    const QList<QAction *> actions = toolBar->actions();
    for (QAction *action : actions) {
        if (!action->isSeparator())
            action->setEnabled(active);
    }
    toolBar->setVisible(active);
}

// The order here is the order of the stack's widgets, so a name's index in this list is its page's
// index in Notebook1.
const QStringList &TF_Main::pageNames()
{
    static const QStringList names = {
        QStringLiteral("NP_About"),   QStringLiteral("NP_Empty"),   QStringLiteral("NP_Document"),
        QStringLiteral("NP_Test_0"),  QStringLiteral("NP_Test_1"),  QStringLiteral("NP_Test_2"),
        QStringLiteral("NP_TestT_0"), QStringLiteral("NP_TestT_1"), QStringLiteral("NP_TestT_2"),
        QStringLiteral("NP_TestT_3"), QStringLiteral("NP_Help"),    QStringLiteral("NP_Postepy"),
        QStringLiteral("NP_Ustny_0"), QStringLiteral("NP_Ustny_1"), QStringLiteral("NP_Ustny_2"),
    };
    return names;
}

// A window built without options takes only the prerelease flag from the build; every other option
// keeps its default.
TF_Main::TF_Main(QWidget *parent) : TF_Main(Options {.prerelease = IsPrereleaseBuild()}, parent) { }

// The zoom levels are created in the initialiser list because buildWindow, through
// buildZoomActions, hands them to the viewers; FormCreate needs the finished widgets.
TF_Main::TF_Main(const Options &options, QWidget *parent)
    : QMainWindow(parent), m_options(options), m_documentZoom(new ZoomLevel(this)),
      m_testZoom(new ZoomLevel(this))
{
    buildWindow();
    FormCreate();
}

// Teardown runs here rather than on close, so background workers and the database stay usable
// until the window object goes.
TF_Main::~TF_Main()
{
    FormDestroy();
}

// These four delegate to the runners, which exist once buildTestPages has run.
int TF_Main::testStep() const
{
    return m_examRunner->step();
}

int TF_Main::thematicTestStep() const
{
    return m_thematicRunner->step();
}

void TF_Main::setTestStep(int step)
{
    m_examRunner->setStep(step);
}

void TF_Main::setThematicTestStep(int step)
{
    m_thematicRunner->setStep(step);
}

// The prerelease suffix is appended to the product title, never shown alone.
QString TF_Main::captionFor(bool prerelease)
{
    QString caption = Credits::productTitle();
    if (prerelease)
        caption += QStringLiteral("   --- Wersja rozwojowa - Tylko do użytku wewnętrznego ---");
    return caption;
}

// ---------------------------------------------------------------------------
// Layout

void TF_Main::buildWindow()
{
    setObjectName(QStringLiteral("F_Main"));
    // The caption starts without the prerelease suffix; FormShow sets the final one when the
    // window is first shown.
    setWindowTitle(captionFor(false));
    setWindowIcon(QIcon(Pictures::emblem(QSize(64, 64))));
    QFont designFont(QStringLiteral("MS Sans Serif"));
    designFont.setPointSize(8);
    setFont(designFont);
    resize(DesignSize);
    setMinimumSize(DesignMinimumSize);
    // Centres the window on the primary screen's available area; with no screen the window keeps
    // its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildNavigationBar());

    JvNetscapeSplitter1 = new CollapsibleSplitter(central);
    JvNetscapeSplitter1->setObjectName(QStringLiteral("JvNetscapeSplitter1"));
    JvNetscapeSplitter1->addWidget(buildLeftPane());
    JvNetscapeSplitter1->addWidget(buildContentArea());
    // Only the content area takes extra width, so the left pane keeps LeftPaneWidth as the window
    // grows.
    JvNetscapeSplitter1->setStretchFactor(0, 0);
    JvNetscapeSplitter1->setStretchFactor(1, 1);
    JvNetscapeSplitter1->setSizes({LeftPaneWidth, DesignSize.width() - LeftPaneWidth});
    layout->addWidget(JvNetscapeSplitter1, 1);
    setCentralWidget(central);
    // Must follow buildContentArea, since the zoom actions reach the document viewer, the help
    // viewer and both runners' answer pages.
    buildZoomActions();
}

void TF_Main::buildZoomActions()
{
    // Documents and help share one zoom level; the two test answer pages share another, so zooming
    // one zooms its pair.
    JvDBRE_Dokument->setZoomLevel(m_documentZoom);
    JvRE_Help->setZoomLevel(m_documentZoom);
    m_examRunner->answerPage()->setZoomLevel(m_testZoom);
    m_thematicRunner->answerPage()->setZoomLevel(m_testZoom);
    // On the window, so that the keys work wherever the focus is, the tree included.
    const auto add
        = [this](const char *name, const QList<QKeySequence> &keys, void (ZoomLevel::*change)()) {
              auto *action = new QAction(this);
              action->setObjectName(QLatin1String(name));
              action->setShortcuts(keys);
              // The zoom to change is chosen when the key is pressed, from the page shown then; on
              // pages without one the action does nothing.
              connect(action, &QAction::triggered, this, [this, change] {
                  if (ZoomLevel *level = currentZoom())
                      (level->*change)();
              });
              addAction(action);
          };
    // Ctrl+= is bound as well as the platform's ZoomIn sequence.
    add("A_ZoomIn", {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        &ZoomLevel::zoomIn);
    add("A_ZoomOut", {QKeySequence::ZoomOut}, &ZoomLevel::zoomOut);
    add("A_ZoomReset", {QKeySequence(Qt::CTRL | Qt::Key_0)}, &ZoomLevel::reset);
}

// Example: on "NP_Help" this returns the document zoom, on either runner's answering page the test
// zoom, and on the about page null.
ZoomLevel *TF_Main::currentZoom() const
{
    const QString page = currentPageName();
    if (page == QLatin1String("NP_Document") || page == QLatin1String("NP_Help"))
        return m_documentZoom;
    for (const TestRunner *runner : {m_examRunner, m_thematicRunner}) {
        if (page == runner->mode().answeringPage)
            return m_testZoom;
    }
    return nullptr;
}

QWidget *TF_Main::buildNavigationBar()
{
    JVP_TopPanek = new QWidget;
    JVP_TopPanek->setObjectName(QStringLiteral("JVP_TopPanek"));
    // Fixed height keeps the bar from growing when the window does.
    JVP_TopPanek->setFixedHeight(28);
    // At the design width the buttons on the right are cut off rather than
    // making the window wider.
    JVP_TopPanek->setMinimumWidth(1);
    JVP_TopPanek->setStyleSheet(
        QStringLiteral("#JVP_TopPanek { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 rgb(236, 242, 255), stop:1 rgb(194, 215, 248)); "
                       "border-bottom: 1px solid rgb(131, 162, 243); }"));
    auto *bar = new QHBoxLayout(JVP_TopPanek);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    // value() gives an empty icon if the list is shorter than the index asked for.
    const QList<QIcon> &icons = RegulationTree::imageList();
    const auto add = [&](NavigationButton *&button, const char *name, const QString &caption,
                         int width, const QIcon &icon = {},
                         NavigationButton::Kind kind = NavigationButton::Kind::Button) {
        button = new NavigationButton(caption, kind, JVP_TopPanek);
        button->setObjectName(QLatin1String(name));
        QFont font = tahoma(8);
        button->setFont(font);
        button->setIcon(icon);
        button->setIconSize(QSize(16, 16));
        // A width of 0 (the filler) skips narrowing and leaves the width free, so the filler can
        // stretch.
        if (width > 0) {
            // A face wider than the designed one is narrowed to the designed
            // width, so that the bar still fits the smallest window.
            for (int stretch = 96; button->sizeHint().width() > width && stretch >= 80;
                 stretch -= 4) {
                font.setStretch(stretch);
                button->setFont(font);
            }
            // Example: designed width 56, hint 60 at 96 and 55 at 92; the loop stops at 92 and the
            // width is fixed at 56.
            button->setFixedWidth(std::max(width, button->sizeHint().width()));
        }
        // The filler takes all spare width, pushing the notes, about and link buttons to the right
        // end.
        bar->addWidget(button, kind == NavigationButton::Kind::Filler ? 1 : 0);
        return button;
    };
    using Kind = NavigationButton::Kind;
    add(JvNPB_Regulacje, "JvNPB_Regulacje", QStringLiteral("Regulacje prawne"), 115,
        icons.value(0));
    add(JvNPB_Regulamin, "JvNPB_Regulamin", QStringLiteral("Regulamin i tryb nadawania uprawnień"),
        214, icons.value(1));
    add(JvNPB_Pytania, "JvNPB_Pytania", QStringLiteral("Wiedza techniczna"), 128, icons.value(3));
    add(JvNPB_Testy, "JvNPB_Testy", QStringLiteral("Testy"), 56, icons.value(4));
    add(JvNPB_Filler, "JvNPB_Filler", QString(), 0, {}, Kind::Filler);
    add(JvNPB_Notatnik, "JvNPB_Notatnik", QStringLiteral("Notatnik"), 68,
        Pictures::icon(QStringLiteral("notes"), 16))
        ->setToolTip(QStringLiteral("Pozwala zapisywać notatki w notatniku"));
    add(JvNPB_About, "JvNPB_About", QStringLiteral("O programie"), 67)
        ->setToolTip(QStringLiteral("Wyświetla informacje o programie"));
    add(JvNavPanelButton1, "JvNavPanelButton1", Credits::publisherSite(), 92, {}, Kind::Link)
        ->setToolTip(QStringLiteral("Otwiera stronę wydawnictwa"));

    connect(JvNPB_Regulacje, &QAbstractButton::clicked, this, &TF_Main::JvNPB_RegulacjeClick);
    connect(JvNPB_Regulamin, &QAbstractButton::clicked, this, &TF_Main::JvNPB_RegulaminClick);
    connect(JvNPB_Pytania, &QAbstractButton::clicked, this, &TF_Main::JvNPB_PytaniaClick);
    connect(JvNPB_Testy, &QAbstractButton::clicked, this, &TF_Main::JvNPB_TestyClick);
    connect(JvNPB_About, &QAbstractButton::clicked, this, &TF_Main::JvNPB_AboutClick);
    connect(JvNPB_Notatnik, &QAbstractButton::clicked, this, &TF_Main::JvNPB_NotatnikClick);
    connect(JvNavPanelButton1, &QAbstractButton::clicked, this, &TF_Main::JvNavPanelButton1Click);
    return JVP_TopPanek;
}

QWidget *TF_Main::buildLeftPane()
{
    P_Left = new QWidget;
    P_Left->setObjectName(QStringLiteral("P_Left"));
    P_Left->setMinimumWidth(120);
    auto *layout = new QVBoxLayout(P_Left);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    JvxSplitter1 = new QSplitter(Qt::Vertical, P_Left);
    JvxSplitter1->setObjectName(QStringLiteral("JvxSplitter1"));
    JvxSplitter1->setHandleWidth(3);
    JvxSplitter1->setChildrenCollapsible(false);

    JvTV_LeftTree = new RegulationTree(JvxSplitter1);
    JvTV_LeftTree->setObjectName(QStringLiteral("JvTV_LeftTree"));
    // The tree will not expand nodes until FTreeReady is set by activation or by the first handled
    // selection.
    JvTV_LeftTree->setExpansionGate([this] { return FTreeReady; });
    connect(JvTV_LeftTree, &QTreeWidget::itemSelectionChanged, this,
            &TF_Main::JvTV_LeftTreeSelectionChange);
    // A press on the node that is already selected reruns the same handler, reloading its page,
    // which a selection-change signal alone would not do.
    connect(JvTV_LeftTree, &RegulationTree::selectedNodePressed, this,
            &TF_Main::JvTV_LeftTreeSelectionChange);

    P_LeftSearch = new QWidget(JvxSplitter1);
    P_LeftSearch->setObjectName(QStringLiteral("P_LeftSearch"));
    fillWith(P_LeftSearch, SearchPanelColour);
    P_LeftSearch->setMinimumHeight(107);
    auto *search = new QGridLayout(P_LeftSearch);
    search->setContentsMargins(6, 4, 6, 4);
    search->setVerticalSpacing(2);
    Label1 = new QLabel(QStringLiteral("Szukanie"), P_LeftSearch);
    Label1->setAlignment(Qt::AlignHCenter);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    JvE_Find = new QLineEdit(P_LeftSearch);
    JvE_Find->setObjectName(QStringLiteral("JvE_Find"));
    JvE_Find->setClearButtonEnabled(true);
    // Starts checked, but FormCreate disables it; it is enabled only while a document is shown,
    // and BB_FindClick unchecks it when disabled.
    CB_SearchThisDocOnly = new QCheckBox(QStringLiteral("Tyklo w tym dokumencie"), P_LeftSearch);
    CB_SearchThisDocOnly->setObjectName(QStringLiteral("CB_SearchThisDocOnly"));
    CB_SearchThisDocOnly->setChecked(true);
    CB_SearchThisDocOnly->setStyleSheet(
        QStringLiteral("QCheckBox { color: white; }"
                       "QCheckBox:disabled { color: rgb(215, 225, 250); }"));
    BB_Find = new QPushButton(QStringLiteral("Znajdź"), P_LeftSearch);
    BB_Find->setObjectName(QStringLiteral("BB_Find"));
    connect(BB_Find, &QAbstractButton::clicked, this, &TF_Main::BB_FindClick);
    connect(JvE_Find, &QLineEdit::returnPressed, this, &TF_Main::JvE_FindKeyPress);
    BB_FindAll = new QPushButton(QStringLiteral("Wszystkie"), P_LeftSearch);
    BB_FindAll->setObjectName(QStringLiteral("BB_FindAll"));
    BB_FindAll->setToolTip(
        QStringLiteral("Wszystkie wystąpienia w dokumentach i pytaniach (Ctrl+Shift+F)"));
    connect(BB_FindAll, &QAbstractButton::clicked, this, &TF_Main::BB_FindAllClick);
    // Parented to the window, so Ctrl+Shift+F works wherever the focus is.
    auto *findAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this);
    connect(findAll, &QShortcut::activated, this, &TF_Main::BB_FindAllClick);
    search->addWidget(Label1, 0, 0);
    search->addWidget(JvE_Find, 1, 0);
    search->addWidget(CB_SearchThisDocOnly, 2, 0);
    // Both buttons share one cell; the opposite alignments put them at its two ends.
    search->addWidget(BB_FindAll, 3, 0, Qt::AlignLeft);
    search->addWidget(BB_Find, 3, 0, Qt::AlignRight);
    search->setRowStretch(4, 1);

    JvxSplitter1->addWidget(JvTV_LeftTree);
    JvxSplitter1->addWidget(P_LeftSearch);
    JvxSplitter1->setStretchFactor(0, 1);
    JvxSplitter1->setStretchFactor(1, 0);
    // The tree gets the spare height; the search panel keeps its minimum of 107.
    JvxSplitter1->setSizes({400, 107});
    layout->addWidget(JvxSplitter1, 1);

    // The leading spaces in the caption keep the text clear of the icon.
    JvSB_Help
        = new NavigationButton(QStringLiteral("   Pomoc"), NavigationButton::Kind::Button, P_Left);
    JvSB_Help->setObjectName(QStringLiteral("JvSB_Help"));
    JvSB_Help->setFixedHeight(25);
    JvSB_Help->setIcon(Pictures::icon(QStringLiteral("help"), 16));
    JvSB_Help->setIconSize(QSize(16, 16));
    JvSB_Help->setBoldOnHover(true);
    JvSB_Help->setAlignment(Qt::AlignLeft);
    connect(JvSB_Help, &QAbstractButton::clicked, this, &TF_Main::JvSB_HelpClick);
    layout->addWidget(JvSB_Help);
    return P_Left;
}

QWidget *TF_Main::buildContentArea()
{
    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    JvTB_Document = new QToolBar(Panel2);
    JvTB_Document->setObjectName(QStringLiteral("JvTB_Document"));
    JvTB_Document->setFixedHeight(26);
    JvTB_Document->setIconSize(QSize(16, 16));
    JvTB_Document->setMovable(false);
    JvTB_Document->addSeparator();
    TB_DocSave = JvTB_Document->addAction(Pictures::icon(QStringLiteral("save"), 16),
                                          QStringLiteral("Zapisz"));
    TB_DocSave->setObjectName(QStringLiteral("TB_DocSave"));
    TB_DocSave->setToolTip(
        QStringLiteral("Zapisuje dany dokument do pliku który można później edytwać"));
    JvTB_Document->addSeparator();
    TB_DocPrint = JvTB_Document->addAction(Pictures::icon(QStringLiteral("print"), 16),
                                           QStringLiteral("Drukuj"));
    TB_DocPrint->setObjectName(QStringLiteral("TB_DocPrint"));
    TB_DocPrint->setToolTip(QStringLiteral("Drukowanie dokumentu"));
    connect(TB_DocSave, &QAction::triggered, this, &TF_Main::TB_DocSaveClick);
    connect(TB_DocPrint, &QAction::triggered, this, &TF_Main::TB_DocPrintClick);
    layout->addWidget(JvTB_Document);

    Notebook1 = new QStackedWidget(Panel2);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->setAutoFillBackground(true);
    // Must come before the loop, which takes the runners' answer and result pages and the
    // configuration pages as stack pages.
    buildTestPages();
    // One widget per name, in order, so stack indexes match pageNames. Names with no builder, such
    // as NP_Empty, get a blank page.
    for (const QString &name : pageNames()) {
        QWidget *page = nullptr;
        if (name == QLatin1String("NP_About"))
            page = buildAboutPage();
        else if (name == QLatin1String("NP_Document"))
            page = buildDocumentPage();
        else if (name == QLatin1String("NP_Help"))
            page = buildHelpPage();
        else if (name == QLatin1String("NP_Test_0"))
            page = m_examConfigPage;
        else if (name == QLatin1String("NP_Test_1"))
            page = m_examRunner->answerPage();
        else if (name == QLatin1String("NP_Test_2"))
            page = m_examRunner->resultPage();
        else if (name == QLatin1String("NP_TestT_0"))
            page = m_thematicStep1;
        else if (name == QLatin1String("NP_TestT_1"))
            page = m_thematicStep2;
        else if (name == QLatin1String("NP_TestT_2"))
            page = m_thematicRunner->answerPage();
        else if (name == QLatin1String("NP_TestT_3"))
            page = m_thematicRunner->resultPage();
        else if (name == QLatin1String("NP_Postepy"))
            page = m_progressPage;
        else if (name == QLatin1String("NP_Ustny_0"))
            page = m_oralExam->configPage();
        else if (name == QLatin1String("NP_Ustny_1"))
            page = m_oralExam->drillPage();
        else if (name == QLatin1String("NP_Ustny_2"))
            page = m_oralExam->endPage();
        else
            page = newPage(name);
        Notebook1->addWidget(page);
    }
    // indexOf returns a qsizetype, hence the cast.
    Notebook1->setCurrentIndex(int(pageNames().indexOf(DesignPage)));
    layout->addWidget(Notebook1, 1);
    return Panel2;
}

void TF_Main::buildTestPages()
{
    // The runners switch pages, rerun the current tree selection and select a node by item id
    // through these callbacks, never by touching the window's widgets.
    const TestRunner::Hooks hooks {[this](const QString &page) { showPage(page); },
                                   [this] { rerunTreeSelection(); },
                                   [this](int itemId) { SelectRootNode(itemId); }};
    for (const TestMode *mode : {&TestMode::exam(), &TestMode::thematic()}) {
        auto *runner
            = new TestRunner(*mode, new AnswerPage(*mode), new ResultPage(*mode), hooks, this);
        (mode == &TestMode::exam() ? m_examRunner : m_thematicRunner) = runner;
    }
    m_examConfigPage = new ExamConfigPage;
    connect(m_examConfigPage, &ExamConfigPage::startRequested, this, &TF_Main::BB_TestStartOKClick);
    m_thematicStep1 = new ThematicConfigPage(1);
    m_thematicStep2 = new ThematicConfigPage(2);
    connect(m_thematicStep1, &ThematicConfigPage::nextRequested, this, &TF_Main::BitBtn1Click);
    connect(m_thematicStep2, &ThematicConfigPage::backRequested, this, &TF_Main::BitBtn3Click);
    connect(m_thematicStep2, &ThematicConfigPage::startRequested, this, &TF_Main::BitBtn2Click);
    // A resume request goes straight to its runner, bypassing the window.
    connect(m_examConfigPage->resumeOffer(), &ResumeOffer::resumeRequested, m_examRunner,
            &TestRunner::resumeInterruptedTest);
    connect(m_thematicStep1->resumeOffer(), &ResumeOffer::resumeRequested, m_thematicRunner,
            &TestRunner::resumeInterruptedTest);
    m_progressPage = new ProgressPage;
    // The Practice object is owned by the window through its parent; no pointer to it is kept.
    new Practice(m_examRunner, m_thematicRunner, m_progressPage, this);
    m_oralExam = new OralExam({[this](const QString &page) { showPage(page); },
                               [this](int itemId) { SelectRootNode(itemId); },
                               {}},
                              this);
}

void TF_Main::rerunTreeSelection()
{
    // Without a current item there is no node to redisplay, so nothing is done.
    if (JvTV_LeftTree->currentItem())
        JvTV_LeftTreeSelectionChange();
}

QWidget *TF_Main::buildAboutPage()
{
    QWidget *page = newPage(QStringLiteral("NP_About"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);

    auto *banner = new QWidget(page);
    banner->setObjectName(QStringLiteral("JvPanel5"));
    banner->setFixedHeight(101);
    auto *bannerLayout = new QVBoxLayout(banner);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    auto *image2 = new QLabel(banner);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setPixmap(Pictures::banner());
    image2->setAlignment(Qt::AlignCenter);
    image2->setMinimumWidth(1);
    bannerLayout->addWidget(image2);
    layout->addWidget(banner);

    auto *emblemPanel = new QWidget(page);
    emblemPanel->setObjectName(QStringLiteral("JvPanel4"));
    auto *emblemLayout = new QVBoxLayout(emblemPanel);
    emblemLayout->setContentsMargins(0, 4, 0, 4);
    // The picture is made at 250 by 250 and handed to a widget that scales it to the panel.
    auto *image1 = new Pictures::ScaledPicture(Pictures::emblem(QSize(250, 250)), emblemPanel);
    image1->setObjectName(QStringLiteral("Image1"));
    emblemLayout->addWidget(image1);
    layout->addWidget(emblemPanel, 1);

    auto *credits = new QWidget(page);
    credits->setObjectName(QStringLiteral("JvPanel1"));
    auto *creditsLayout = new QVBoxLayout(credits);
    creditsLayout->setContentsMargins(0, 4, 0, 8);
    creditsLayout->setSpacing(1);
    QLabel *company = centredLine(Credits::publisher(), credits);
    QFont companyFont = company->font();
    companyFont.setBold(true);
    company->setFont(companyFont);
    creditsLayout->addWidget(company);
    creditsLayout->addWidget(centredLine(Credits::publisherTagline(), credits));
    creditsLayout->addWidget(centredLine(Credits::publisherStreet(), credits));
    creditsLayout->addWidget(centredLine(Credits::publisherPhones(), credits));
    creditsLayout->addWidget(centredLine(Credits::publisherFaxes(), credits));
    creditsLayout->addWidget(centredLine(Credits::publisherMail(), credits));
    QLabel *label13 = linkLine(Credits::publisherSite(), credits, "Label13");
    QLabel *label23 = linkLine(Credits::publisherShop(), credits, "Label23");
    onClick(label13, [this] { Label13Click(); });
    onClick(label23, [this] { Label23Click(); });
    creditsLayout->addWidget(label13);
    creditsLayout->addWidget(label23);
    creditsLayout->addWidget(centredLine(
        QStringLiteral("Opracowanie merytoryczne: ") + Credits::contentAuthor(), credits));
    // Example: version "2.1" and date "1.01.2026" give "Wersja 2.1  •  Stan prawny na: 1.01.2026";
    // an empty date drops the second part.
    QString edition = QStringLiteral("Wersja ") + ProgramVersion();
    if (const QString date = LegalStateDate(); !date.isEmpty())
        edition += QStringLiteral("  \u2022  Stan prawny na: ") + date;
    creditsLayout->addWidget(centredLine(edition, credits, "L_AboutVersion"));
    layout->addWidget(credits);

    auto *bottom = new QWidget(page);
    bottom->setObjectName(QStringLiteral("JvPanel3"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(8, 0, 8, 0);
    bottomLayout->setSpacing(1);
    JvP_AboutTworca = new QWidget(bottom);
    JvP_AboutTworca->setObjectName(QStringLiteral("JvP_AboutTworca"));
    JvP_AboutTworca->setFixedHeight(16);
    // The trailing space leaves a gap between the caption and the link that placeMakerLinkNow puts
    // after it.
    L_AboutTworca = new QLabel(QStringLiteral("Twórca programu: ") + Credits::maker() + u' ',
                               JvP_AboutTworca);
    L_AboutTworca->setObjectName(QStringLiteral("L_AboutTworca"));
    L_AboutTworca->setFont(tahoma(10));
    L_AboutTworca->setAlignment(Qt::AlignCenter);
    L_AboutTworca->setCursor(Qt::PointingHandCursor);
    L_AboutTworca->setMinimumWidth(1);
    auto *makerLayout = new QVBoxLayout(JvP_AboutTworca);
    makerLayout->setContentsMargins(0, 0, 0, 0);
    makerLayout->addWidget(L_AboutTworca);
    // Left out of the row's layout on purpose: it is positioned by hand, and raise() puts it above
    // the caption label that fills the row.
    L_AboutVendrix = new QLabel(QStringLiteral("  ") + Credits::makerSite(), JvP_AboutTworca);
    L_AboutVendrix->setObjectName(QStringLiteral("L_AboutVendrix"));
    L_AboutVendrix->setFont(tahoma(10));
    L_AboutVendrix->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));
    L_AboutVendrix->setCursor(Qt::PointingHandCursor);
    L_AboutVendrix->raise();
    // Both the caption and the link open the maker's site.
    onClick(L_AboutTworca, [this] { L_AboutVendrixClick(); });
    onClick(L_AboutVendrix, [this] { L_AboutVendrixClick(); });
    // The window watches the row's resizes so the link can be moved after the re-centred caption;
    // see eventFilter.
    JvP_AboutTworca->installEventFilter(this);
    bottomLayout->addWidget(JvP_AboutTworca);
    bottomLayout->addSpacing(6);
    for (const QString &line : {Credits::legalNotice(), Credits::holding()}) {
        auto *label = new QLabel(line, bottom);
        label->setFont(tahoma(10));
        label->setStyleSheet(QStringLiteral("color: rgb(80, 80, 80);"));
        label->setMinimumWidth(1);
        bottomLayout->addWidget(label);
    }
    // Where the notes and tests are kept, so that a user can back them up.
    auto *dataLine = new QLabel(userDataLine(m_options), bottom);
    dataLine->setObjectName(QStringLiteral("L_AboutData"));
    dataLine->setFont(tahoma(10));
    dataLine->setStyleSheet(QStringLiteral("color: rgb(80, 80, 80);"));
    // Selectable so that the path can be copied.
    dataLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dataLine->setMinimumWidth(1);
    bottomLayout->addWidget(dataLine);
    layout->addWidget(bottom);
    return page;
}

QWidget *TF_Main::buildDocumentPage()
{
    QWidget *page = newPage(QStringLiteral("NP_Document"));
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    L_DocWait = new QLabel(QStringLiteral("Trwa ładowanie. Proszę czekać..."), page);
    L_DocWait->setObjectName(QStringLiteral("L_DocWait"));
    L_DocWait->setAlignment(Qt::AlignCenter);
    JvDBRE_Dokument = new RtfView(page);
    JvDBRE_Dokument->setObjectName(QStringLiteral("JvDBRE_Dokument"));
    JvDBRE_Dokument->hide();
    // A match the search selects stays as visible when the focus is elsewhere.
    QPalette viewerPalette = JvDBRE_Dokument->palette();
    // Copies the active highlight into the inactive group, so a selected match keeps its colours
    // when the focus is elsewhere.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        viewerPalette.setBrush(QPalette::Inactive, role,
                               viewerPalette.brush(QPalette::Active, role));
    JvDBRE_Dokument->setPalette(viewerPalette);
    // The wait label and the viewer share one cell; with the viewer hidden the label shows, so
    // hiding the viewer during a load brings the label back.
    layout->addWidget(L_DocWait, 0, 0);
    layout->addWidget(JvDBRE_Dokument, 0, 0);
    return page;
}

QWidget *TF_Main::buildHelpPage()
{
    QWidget *page = newPage(QStringLiteral("NP_Help"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    JvRE_Help = new RtfView(page);
    JvRE_Help->setObjectName(QStringLiteral("JvRE_Help"));
    layout->addWidget(JvRE_Help);
    return page;
}

// ---------------------------------------------------------------------------
// Life cycle

void TF_Main::FormCreate()
{
    // Runs once per application; installHintDelay refuses to wrap its own style twice.
    installHintDelay(HintDelayMs);
    FTreeReady = false;
    FClosing = false;
    // The start-up steps run as one guarded block; a step that throws skips all the ones after it.
    runGuarded(this, [this] {
        // Closing first lets this run against a database left open before.
        Database::close();
        Database::open(databaseDirectory(m_options),
                       m_options.databaseReadOnly ? Database::Access::ReadOnly
                                                  : Database::Access::ReadWrite);
        FNotesWindow = nullptr;
        LoadTree(JvTV_LeftTree, Database::connection(), RegulationTree::SelectedIconOffset);
        JvTV_LeftTree->applyIcons();
        // Disabled until a document is shown; showNodeContent enables it.
        CB_SearchThisDocOnly->setEnabled(false);
        // The about page is the starting page; the tree's first node is only selected in FormShow.
        showPage(QStringLiteral("NP_About"));
        SetToolBarActive(JvTB_Document, false);
        // Both test flows start at step 0, the configuration page.
        m_examRunner->setStep(0);
        m_thematicRunner->setStep(0);
        m_search = DocumentSearch();
        // Counted once and given to both thematic pages, which show the same available counts.
        const QMap<int, int> available = ThematicDraw::availableCounts(Database::connection());
        m_thematicStep1->setAvailable(available);
        m_thematicStep2->setAvailable(available);
    });
}

// Called for the first, non-spontaneous show. While FTreeReady is still false, a selection handled
// now shows the about page rather than the node.
void TF_Main::FormShow()
{
    setWindowTitle(captionFor(m_options.prerelease));
    JvTV_LeftTree->clearSelection();
    TreeIndex::select(JvTV_LeftTree, 0);
    placeMakerLinkNow();
}

void TF_Main::FormActivate()
{
    // Every activation sets the flag, so the tree handles selections from then on.
    FTreeReady = true;
    placeMakerLinkNow();
}

void TF_Main::FormClose()
{
    // From here the tree and search handlers return at once.
    FClosing = true;
}

void TF_Main::FormDestroy()
{
    // The notes window pointer may already be null; deleting null does nothing.
    delete FNotesWindow.data();
    // The workers are destroyed before the query and the database they may use are closed.
    JT_TestGen.reset();
    JT_Test_T_Gen.reset();
    FSearchTask.reset();
    m_everywhereTask.reset();
    FSQ_Dokument.close();
    Database::close();
}

void TF_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show, such as a restore from minimised, does not redo FormShow.
    if (!event->spontaneous())
        FormShow();
}

void TF_Main::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TF_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The result pages lay themselves out to the new size.
    LayoutResultPages();
}

bool TF_Main::event(QEvent *event)
{
    // The handler runs before the base class sees the event.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

bool TF_Main::eventFilter(QObject *watched, QEvent *event)
{
    // The maker line keeps its link after the centred caption at every width.
    if (watched == JvP_AboutTworca && event->type() == QEvent::Resize)
        placeMakerLinkNow();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Pages

void TF_Main::showPage(const QString &pageName)
{
    // Pages are direct children of the stack. An unknown name, or the page already shown, changes
    // nothing, so Notebook1PageChanged runs only on a real change.
    QWidget *page = Notebook1->findChild<QWidget *>(pageName, Qt::FindDirectChildrenOnly);
    if (!page || page == Notebook1->currentWidget())
        return;
    Notebook1->setCurrentWidget(page);
    Notebook1PageChanged();
}

QString TF_Main::currentPageName() const
{
    // Relies on each stack page carrying its name as objectName.
    return Notebook1->currentWidget()->objectName();
}

void TF_Main::Notebook1PageChanged()
{
    const QString page = currentPageName();
    if (page == QLatin1String("NP_About")) {
        // The about page is white; every other page takes the button face colour.
        fillWith(Notebook1, Qt::white);
        SetToolBarActive(JvTB_Document, false);
        // PlaceMakerLink processes pending events first, so the row has its final width before the
        // link is placed.
        PlaceMakerLink();
    } else {
        fillWith(Notebook1, QApplication::palette().color(QPalette::Button));
    }
    for (TestRunner *runner : {m_examRunner, m_thematicRunner}) {
        // An answering page turns the document toolbar off and lets its runner prepare the page
        // each time it is shown.
        if (page == runner->mode().answeringPage) {
            SetToolBarActive(JvTB_Document, false);
            runner->preparePage();
        }
    }
    if (page == QLatin1String("NP_Test_2") || page == QLatin1String("NP_TestT_3"))
        LayoutResultPages();
    // Called on every page change; it acts only on the two test configuration pages.
    refreshResumeOffer();
    if (page == QLatin1String("NP_Help"))
        SetToolBarActive(JvTB_Document, false);
}

void TF_Main::refreshResumeOffer()
{
    const QString page = currentPageName();
    // Offers the interrupted test, if any, of the runner whose configuration page is shown.
    if (page == QLatin1String("NP_Test_0"))
        m_examConfigPage->resumeOffer()->setProgress(m_examRunner->interruptedTest());
    if (page == QLatin1String("NP_TestT_0"))
        m_thematicStep1->resumeOffer()->setProgress(m_thematicRunner->interruptedTest());
}

void TF_Main::SelectRootNode(int itemId)
{
    // The tree is disabled and re-enabled at once before the search.
    JvTV_LeftTree->setEnabled(false);
    JvTV_LeftTree->setEnabled(true);
    TreeNodeItem *found = TreeIndex::firstWithItemId(JvTV_LeftTree, itemId);
    // An item id with no node in the tree leaves the selection and page as they are.
    if (!found)
        return;
    JvTV_LeftTree->setFocus();
    // Selecting here runs the handler once, below, not through the tree's signal.
    JvTV_LeftTree->selectQuietly(found);
    JvTV_LeftTreeSelectionChange();
}

void TF_Main::JvNPB_AboutClick()
{
    showPage(QStringLiteral("NP_About"));
}

// ---------------------------------------------------------------------------
// The tree's dispatch and the document viewer

void TF_Main::JvTV_LeftTreeSelectionChange()
{
    // Once closing, no page or content is loaded.
    if (FClosing)
        return;
    const QList<QTreeWidgetItem *> selected = JvTV_LeftTree->selectedItems();
    // A selection before the window is ready, or an empty one, shows the about page and marks the
    // tree ready, so the next selection is handled normally.
    if (!FTreeReady || selected.isEmpty()) {
        showPage(QStringLiteral("NP_About"));
        SetToolBarActive(JvTB_Document, false);
        FTreeReady = true;
        return;
    }
    // Any new node selection starts the panel search afresh.
    ResetSearch();
    auto *item = static_cast<TreeNodeItem *>(selected.first());
    if (!item->isExpanded())
        item->setExpanded(true);
    const int itemId = item->node().ItemId;
    // Example: item id 3 gets the section colour, item id 5 the plain document colour.
    FDocColor = itemId >= 1 && itemId <= 4 ? SectionDocumentColor : DocumentColor;

    JvDBRE_Dokument->hide();
    // Hiding the viewer uncovers the wait label; processing events paints it before the
    // synchronous load below.
    QCoreApplication::processEvents();
    // The previous document's query is closed, so hasRow stays false unless the new node loads
    // one.
    FSQ_Dokument.close();
    JvDBRE_Dokument->setBackgroundColor(FDocColor);
    CB_SearchThisDocOnly->setEnabled(false);
    showNodeContent(itemId, item->node().NodeType);
    // The keyboard stays where the user is: on an answering page, which
    // takes it, or else in the tree, so that the arrows go on through it.
    bool answering = false;
    // Both runners are checked against the current page, which showNodeContent may just have
    // changed.
    for (TestRunner *runner : {m_examRunner, m_thematicRunner}) {
        if (currentPageName() == runner->mode().answeringPage) {
            runner->preparePage();
            answering = true;
        }
    }
    if (currentPageName() == m_oralExam->drillPage()->objectName()
        || currentPageName() == m_oralExam->endPage()->objectName()) {
        m_oralExam->preparePage();
        answering = true;
    }
    // Otherwise the tree keeps the focus, so arrow keys keep moving through it.
    if (!answering)
        JvTV_LeftTree->setFocus(Qt::OtherFocusReason);
}

void TF_Main::showNodeContent(int itemId, int nodeType)
{
    switch (nodeType) {
    case NodeHeading:
        showPage(QStringLiteral("NP_Empty"));
        SetToolBarActive(JvTB_Document, false);
        break;
    case NodeDocument: {
        // The window is disabled during the load so no input arrives mid-load; it is re-enabled
        // whatever the outcome.
        setEnabled(false);
        bool shown = false;
        runGuarded(this, [&] {
            // A node with no document row leaves shown false, and the blank page is shown instead.
            if (FSQ_Dokument.open(Database::connection(), itemId)) {
                JvDBRE_Dokument->setRtf(FSQ_Dokument.rtf());
                shown = true;
            }
        });
        if (shown) {
            JvDBRE_Dokument->show();
            // Marks the search-everywhere matches in the newly loaded text; the old marks belonged
            // to the previous document.
            lightListedMatches();
            CB_SearchThisDocOnly->setEnabled(true);
            showPage(QStringLiteral("NP_Document"));
            SetToolBarActive(JvTB_Document, true);
        } else {
            showPage(QStringLiteral("NP_Empty"));
            SetToolBarActive(JvTB_Document, false);
        }
        setEnabled(true);
        break;
    }
    case NodeExamTest:
        // Step 3 reopens page 1: e.g. step 0 gives "NP_Test_0", step 2 "NP_Test_2", step 3
        // "NP_Test_1".
        showPage(QStringLiteral("NP_Test_%1").arg(testStep() == 3 ? 1 : testStep()));
        SetToolBarActive(JvTB_Document, false);
        break;
    case NodeThematicTest:
        // Likewise step 4 of the thematic test reopens page 2; steps 0 to 3 map to their own
        // pages.
        showPage(
            QStringLiteral("NP_TestT_%1").arg(thematicTestStep() == 4 ? 2 : thematicTestStep()));
        SetToolBarActive(JvTB_Document, false);
        break;
    case NodeProgress:
        // The progress page is refreshed before being shown, so it reflects tests finished since.
        m_progressPage->refresh();
        showPage(QStringLiteral("NP_Postepy"));
        SetToolBarActive(JvTB_Document, false);
        break;
    case NodeOralExam:
        // The oral exam chooses and shows its own page through the hook given in buildTestPages.
        m_oralExam->show();
        SetToolBarActive(JvTB_Document, false);
        break;
    default:
        showPage(QStringLiteral("NP_About"));
        SetToolBarActive(JvTB_Document, false);
        break;
    }
}

void TF_Main::TB_DocSaveClick()
{
    // Saves only while a document is loaded.
    if (!FSQ_Dokument.hasRow())
        return;
    const QString chosen = FileDialogs::getSaveFileName(
        {this, QStringLiteral("Zapisz dokument"), QString(),
         QStringLiteral("RichText Format (*.rtf)"), QStringLiteral("rtf")});
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    runGuarded(this, [&] { saveDocumentFile(documentFileName(chosen), FSQ_Dokument.rtf()); });
}

void TF_Main::TB_DocPrintClick()
{
    // The pages are built while this window still takes input: one preview
    // at a time.
    if (findChild<TF_PreviewForm *>())
        return;
    // The preview is destroyed when this method returns, after its modal loop ends.
    const std::unique_ptr<TF_PreviewForm> preview
        = std::make_unique<TF_PreviewForm>(JvDBRE_Dokument, this);
    preview->setDocColor(FDocColor);
    // The preview opens only if its pages were built without failure.
    if (runGuarded(this, [&] { preview->BuildPreviewPages(); }))
        preview->exec();
}

// ---------------------------------------------------------------------------
// Document search

void TF_Main::ResetSearch()
{
    m_search.ResetSearch();
}

void TF_Main::JvE_FindKeyPress()
{
    // Enter in the field goes through the button, so it meets the same running-search and closing
    // checks.
    BB_Find->click();
}

void TF_Main::BB_FindClick()
{
    // A second search is ignored while one is running.
    if (FClosing || (FSearchTask && FSearchTask->isRunning()))
        return;
    // With no document shown there is nothing to search alone, so the search covers the library.
    if (!CB_SearchThisDocOnly->isEnabled())
        CB_SearchThisDocOnly->setChecked(false);
    // On the about page the current tree node is shown first, so a match can be shown in it.
    if (currentPageName() == QLatin1String("NP_About"))
        JvTV_LeftTreeSelectionChange();
    // The node list is built here, on the UI thread, because it walks the tree; the worker then
    // reads only the cached list.
    searchNodes();
    // The old worker is destroyed before the new one is made.
    FSearchTask.reset();
    FSearchTask = std::make_unique<Worker>(
        this, Worker::Settings {QStringLiteral("Szukanie"), QStringLiteral("Trwa przeszukiwanie")},
        [this](Worker &task) { JT_SearchGen_Execute(task); }, [this] { JT_SearchGen_Finish(); });
    FSearchTask->setAnimation(SearchAnimation::create);
    FSearchTask->run();
}

void TF_Main::JT_SearchGen_Execute(Worker &task)
{
    // Runs on the worker: every widget is reached through the UI thread.
    bool closing = false;
    bool thisDocumentOnly = false;
    QString phrase;
    int shownItemId = 0;
    bool documentShown = false;
    // Every widget and the open query are read in one UI-thread call; the trimmed phrase is
    // written back to the field.
    task.runOnUiThread([&] {
        closing = FClosing;
        if (closing)
            return;
        phrase = DocumentSearch::trimPhrase(JvE_Find->text());
        JvE_Find->setText(phrase);
        thisDocumentOnly = CB_SearchThisDocOnly->isChecked();
        documentShown = FSQ_Dokument.hasRow();
        shownItemId = FSQ_Dokument.itemId();
    });
    // A close that began before the search keeps it from searching.
    if (closing)
        return;
    m_search.takePhrase(phrase);

    const auto notFound = [this, &task] {
        task.runOnUiThread([this, &task] {
            MessageBoxes::show({task.dialog(), QMessageBox::Information, QStringLiteral("Szukanie"),
                                QStringLiteral("Nie znaleziono szukanej frazy"), QMessageBox::Ok,
                                QMessageBox::Ok});
        });
    };

    if (thisDocumentOnly) {
        QString text;
        if (documentShown) {
            // The shown document's text is cached from the viewer's document on the UI thread,
            // which owns it. With no document shown the search runs over an empty text.
            if (!m_documentTexts.contains(shownItemId))
                task.runOnUiThread(
                    [&] { m_documentTexts.insert(shownItemId, *JvDBRE_Dokument->document()); });
            text = m_documentTexts.foldedText(shownItemId).value_or(QString());
        }
        // A match is selected in the shown document; no match brings the not-found box, parented
        // to the worker's dialog.
        if (const std::optional<DocumentSearch::Match> match = m_search.findInDocument(text))
            task.runOnUiThread([&] { selectMatch(*match); });
        else
            notFound();
        return;
    }

    // The documents not read before are read on a connection of this thread,
    // one after another into one hidden document.
    std::optional<ThreadConnection> connection;
    DocumentQuery FSQ_Dokument_find;
    QTextDocument JvDBRE_Dokument_Find;
    // The thread connection is opened only when the first uncached document must be read; each
    // read closes its query before returning the RTF.
    const auto read = [&](int itemId) -> std::optional<QByteArray> {
        if (!connection)
            connection.emplace();
        if (!FSQ_Dokument_find.open(connection->database(), itemId))
            return std::nullopt;
        QByteArray rtf = FSQ_Dokument_find.rtf();
        FSQ_Dokument_find.close();
        return rtf;
    };
    const std::optional<DocumentSearch::Match> match
        = m_search.findInLibrary(m_searchNodes, [&](qint32 itemId) {
              // A cached text is returned as is; a missing one is read and laid out in the one
              // hidden document, then cached.
              return m_documentTexts.foldedText(itemId, read, &JvDBRE_Dokument_Find);
          });
    if (!match) {
        notFound();
        return;
    }
    // Showing a match changes the tree and viewer, so it runs on the UI thread.
    task.runOnUiThread([&] { showLibraryMatch(*match); });
}

const QList<SearchNode> &TF_Main::searchNodes()
{
    // Built once, in the tree's preorder, so a node's list index is its nodeIndex in matches. Once
    // filled it is never rebuilt.
    if (m_searchNodes.isEmpty()) {
        for (QTreeWidgetItemIterator it(JvTV_LeftTree); *it; ++it) {
            const TVemTreeNode &node = static_cast<TreeNodeItem *>(*it)->node();
            m_searchNodes.append({node.ItemId, node.NodeType});
        }
    }
    return m_searchNodes;
}

void TF_Main::showLibraryMatch(const DocumentSearch::Match &match)
{
    // The selecting flag is raised across the selection handler, which calls ResetSearch, and the
    // event processing after it.
    m_search.setSelecting(true);
    // An index with no tree node leaves the tree as it is; the handler then redisplays the current
    // node.
    if (TreeNodeItem *item = TreeIndex::nodeAt(JvTV_LeftTree, match.nodeIndex)) {
        JvTV_LeftTree->selectQuietly(item);
        JvTV_LeftTree->scrollToItem(item);
    }
    JvTV_LeftTreeSelectionChange();
    QCoreApplication::processEvents();
    m_search.setSelecting(false);
    // The viewer takes the focus, so the selected match shows in active colours.
    JvDBRE_Dokument->setFocus();
    selectMatch(match);
}

void TF_Main::JT_SearchGen_Finish() { }

void TF_Main::selectMatch(const DocumentSearch::Match &match)
{
    QTextCursor cursor(JvDBRE_Dokument->document());
    // characterCount includes the final paragraph separator, so the last valid position is one
    // less. Example: 100 characters give end 100; a match at 98 of length 5 selects 98 to 100.
    const int end = cursor.document()->characterCount() - 1;
    cursor.setPosition(std::min(match.position, end));
    cursor.setPosition(std::min(match.position + match.length, end), QTextCursor::KeepAnchor);
    JvDBRE_Dokument->setTextCursor(cursor);
    JvDBRE_Dokument->ensureCursorVisible();
}

// ---------------------------------------------------------------------------
// Every match at once

void TF_Main::BB_FindAllClick()
{
    // Ignored while either search is running or the window is closing.
    if (FClosing || (FSearchTask && FSearchTask->isRunning())
        || (m_everywhereTask && m_everywhereTask->isRunning()))
        return;
    // The results view and its connections are made once, on the first use.
    if (!m_resultsView) {
        m_resultsView = new SearchResultsView(this);
        connect(m_resultsView, &SearchResultsView::documentMatchChosen, this,
                &TF_Main::showEverywhereMatch);
        connect(m_resultsView, &SearchResultsView::polishLettersToggled, this,
                [this](bool polishLetters) {
                    // Toggling Polish letters reruns the search for the phrase of the shown
                    // results, not the field's current text.
                    runSearchEverywhere(m_resultsView->results().phrase, polishLetters);
                });
        connect(m_resultsView, &SearchResultsView::shownChanged, this,
                &TF_Main::lightListedMatches);
    }
    // The first run takes the field's text and the view's current letter setting.
    runSearchEverywhere(JvE_Find->text(), m_resultsView->polishLetters());
}

void TF_Main::runSearchEverywhere(const QString &phrase, bool polishLetters)
{
    const QList<SearchNode> &nodes = searchNodes();
    QList<SearchDocument> documents;
    // A trimmed empty phrase needs no texts, so it counts as warm; otherwise warm needs the
    // question bank loaded.
    bool warm = m_questionBank.isLoaded() || DocumentSearch::trimPhrase(phrase).isEmpty();
    int index = 0;
    // The tree and the node list are walked together, so index is each node's preorder index, the
    // same used for nodeIndex.
    for (QTreeWidgetItemIterator it(JvTV_LeftTree); *it && index < nodes.size(); ++it, ++index) {
        const SearchNode &node = nodes.at(index);
        if (node.nodeType != NodeDocument)
            continue;
        documents.append({index, node.itemId, (*it)->text(0)});
        // Warm needs every document's text in the cache; one uncached document sends the search to
        // the worker.
        warm = warm && m_documentTexts.contains(node.itemId);
    }
    const auto plainOf = [this](qint32 itemId) { return m_documentTexts.plainText(itemId); };

    SearchEverywhere::Results results;
    // With everything cached the search runs at once on the UI thread, with no dialog.
    if (warm) {
        results = SearchEverywhere::run(
            phrase, polishLetters, documents,
            [this](qint32 itemId) { return m_documentTexts.foldedText(itemId); }, plainOf,
            m_questionBank.questions());
    } else {
        // What has not been read yet is read once, behind the worker's dialog.
        bool done = false;
        m_everywhereTask.reset();
        m_everywhereTask = std::make_unique<Worker>(
            this,
            Worker::Settings {QStringLiteral("Szukanie"), QStringLiteral("Trwa przeszukiwanie")},
            [&](Worker &) {
                // The documents are read on every core; the bank is read and
                // searched beside them, on a thread and a connection of its own.
                SearchEverywhere::BankHits bankHits;
                QList<qint32> itemIds;
                itemIds.reserve(documents.size());
                for (const SearchDocument &document : std::as_const(documents))
                    itemIds.append(document.itemId);
                // The callback loads the question bank if needed and searches it on its own
                // connection while documents are read.
                LibraryReading::fill(m_documentTexts, itemIds, LibraryReading::threadsToUse(), [&] {
                    if (!m_questionBank.isLoaded()) {
                        ThreadConnection bankConnection;
                        m_questionBank.load(bankConnection.database());
                    }
                    bankHits = SearchEverywhere::searchBank(phrase, polishLetters,
                                                            m_questionBank.questions());
                });
                results = SearchEverywhere::run(
                    phrase, polishLetters, documents,
                    [this](qint32 itemId) { return m_documentTexts.foldedText(itemId); }, plainOf,
                    bankHits);
                done = true;
            },
            [] {});
        m_everywhereTask->setAnimation(SearchAnimation::create);
        m_everywhereTask->run();
        // done stays false when the work body did not reach its end, and the results are not
        // shown.
        if (!done)
            return; // the error box has been shown
    }
    m_resultsView->setResults(results);
    m_resultsView->show();
    m_resultsView->raise();
    m_resultsView->activateWindow();
    // The shown document's listed matches are marked at once, beside the list.
    lightListedMatches();
}

void TF_Main::showEverywhereMatch(int nodeIndex, int position, int length)
{
    if (FClosing || !m_resultsView)
        return;
    // The panel search goes on after this match.
    m_search.continueAfter(nodeIndex, position, m_resultsView->results().phrase);
    showLibraryMatch({nodeIndex, position, length});
}

void TF_Main::lightListedMatches()
{
    QList<QTextEdit::ExtraSelection> lit;
    // With the results view hidden or no document loaded, the list stays empty and the old marks
    // are cleared.
    if (m_resultsView && m_resultsView->isVisible() && FSQ_Dokument.hasRow()) {
        const int itemId = FSQ_Dokument.itemId();
        // The cache is refilled from the shown document, so positions found in its folded text
        // match the viewer's positions.
        m_documentTexts.insert(itemId, *JvDBRE_Dokument->document());
        const SearchEverywhere::Results &results = m_resultsView->results();
        const QString text = m_documentTexts.foldedText(itemId).value_or(QString());
        QTextCharFormat format;
        format.setBackground(ListedMatchColour);
        for (int position :
             SearchEverywhere::positionsIn(text, results.phrase, results.polishLetters)) {
            QTextEdit::ExtraSelection selection {QTextCursor(JvDBRE_Dokument->document()), format};
            selection.cursor.setPosition(position);
            // Every mark is the phrase's length long, starting at each position found.
            selection.cursor.setPosition(position + int(results.phrase.size()),
                                         QTextCursor::KeepAnchor);
            lit.append(selection);
        }
    }
    JvDBRE_Dokument->setExtraSelections(lit);
}

// ---------------------------------------------------------------------------
// Help and about

void TF_Main::JvSB_HelpClick()
{
    // The help file is read anew on each click, from the base directory.
    const QString path = QDir(m_options.baseDirectory).filePath(QStringLiteral("pomoc.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBoxes::error(this,
                            QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    JvRE_Help->setRtf(file.readAll());
    showPage(QStringLiteral("NP_Help"));
}

void TF_Main::JvNPB_NotatnikClick()
{
    // Made once and reused; the pointer becomes null if the window is deleted, and the next click
    // makes a new one.
    if (!FNotesWindow)
        FNotesWindow = new TF_Notes(this);
    FNotesWindow->show();
    FNotesWindow->raise();
    FNotesWindow->activateWindow();
}

void TF_Main::JvNavPanelButton1Click()
{
    QDesktopServices::openUrl(Credits::siteUrl(Credits::publisherSite()));
}

void TF_Main::Label13Click()
{
    QDesktopServices::openUrl(Credits::siteUrl(Credits::publisherSite()));
}

void TF_Main::Label23Click()
{
    QDesktopServices::openUrl(Credits::siteUrl(Credits::publisherShop()));
}

void TF_Main::L_AboutVendrixClick()
{
    QDesktopServices::openUrl(Credits::siteUrl(Credits::makerSite()));
}

void TF_Main::PlaceMakerLink()
{
    // Pending layout events are processed first, so the row and caption have their final sizes.
    QCoreApplication::processEvents();
    placeMakerLinkNow();
}

void TF_Main::placeMakerLinkNow()
{
    const int textWidth = L_AboutTworca->fontMetrics().horizontalAdvance(L_AboutTworca->text());
    L_AboutVendrix->resize(L_AboutVendrix->sizeHint());
    // Puts the link right after the centred caption's right end. Example: row 400 wide and text
    // 200 wide give x = 200 + 100 = 300.
    L_AboutVendrix->move(JvP_AboutTworca->width() / 2 + textWidth / 2, 0);
}

// ---------------------------------------------------------------------------
// The tests

void TF_Main::LayoutResultPages()
{
    for (TestRunner *runner : {m_examRunner, m_thematicRunner}) {
        // Skips a runner that is not set.
        if (runner)
            runner->resultPage()->layoutContents();
    }
}

void TF_Main::runDraw(std::unique_ptr<Worker> &worker, TestRunner *runner,
                      std::function<void(const QSqlDatabase &, Worker &)> draw)
{
    // A draw already running makes a second request do nothing.
    if (worker && worker->isRunning())
        return;
    // The set's views belong to this thread; they close before the worker starts.
    runner->closeSet();
    bool drawn = false;
    worker.reset();
    worker = std::make_unique<Worker>(
        this,
        Worker::Settings {QStringLiteral("Przygotowywanie testu"),
                          QStringLiteral("Krok 1/2 - Mieszanie pytań")},
        [&drawn, draw](Worker &self) {
            // The draw uses a database connection of the worker's own thread, not the window's.
            ThreadConnection connection;
            draw(connection.database(), self);
            // Reached only when the draw returns normally; a throwing draw leaves drawn false.
            drawn = true;
        },
        [this, runner, &drawn] {
            // A failed draw changed nothing: the previous set and its
            // answers are kept, and the configuration page stays.
            if (drawn)
                runner->openDrawnSet();
            // A draw that found no questions emptied the set it replaced.
            refreshResumeOffer();
        });
    worker->run();
}

void TF_Main::BB_TestStartOKClick()
{
    const ExamTestConfig config = m_examConfigPage->config();
    // The configuration is copied into the lambda, so the worker draws from a snapshot, not from
    // the page.
    runDraw(JT_TestGen, m_examRunner, [config](const QSqlDatabase &db, Worker &worker) {
        // The draw's progress text goes to the worker's dialog.
        ExamDraw::run(db, config, [&worker](const QString &text) { worker.setInfoText(text); });
    });
}

void TF_Main::BitBtn1Click()
{
    // Records step 1 for the tree to reopen, then shows the second page.
    setThematicTestStep(1);
    showPage(QStringLiteral("NP_TestT_1"));
}

void TF_Main::BitBtn3Click()
{
    setThematicTestStep(0);
    showPage(QStringLiteral("NP_TestT_0"));
}

void TF_Main::BitBtn2Click()
{
    QMap<int, int> counts = m_thematicStep1->counts();
    // Keys from the second page replace the same keys from the first.
    counts.insert(m_thematicStep2->counts());
    int total = 0;
    for (int count : std::as_const(counts))
        total += count;
    // Example: counts {1: 0, 2: 0} total 0, give the error and return to step 0; {1: 5} total 5
    // and draw.
    if (total <= 0) {
        MessageBoxes::show(
            {this, QMessageBox::Critical, QStringLiteral("Brak wybranych pytań"),
             QStringLiteral("Nie wybrano żadnych pytań. Proszę wybrać choć jedno pytanie."),
             QMessageBox::Ok, QMessageBox::Ok});
        setThematicTestStep(0);
        showPage(QStringLiteral("NP_TestT_0"));
        return;
    }
    // The merged counts are copied into the lambda for the worker.
    runDraw(JT_Test_T_Gen, m_thematicRunner, [counts](const QSqlDatabase &db, Worker &worker) {
        ThematicDraw::run(db, counts, [&worker](const QString &text) { worker.setInfoText(text); });
    });
}
