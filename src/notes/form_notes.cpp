/*
 * A tool window for keeping notes: a list of notes on the left, bound to the FST_Notes model, and
 * a rich-text editor on the right showing the current note. Choosing a row first stores any
 * pending change through saveCurrentNote; the model's currentChanged then loads the chosen note
 * and mirrors it in the list. m_selectingRow keeps that mirroring from being read as a new choice.
 * Each editor change puts the note into editing and restarts a single-shot timer whose timeout
 * stores it; closing, creating or switching notes stores it at once. Moving the caret refreshes
 * the font, size, style and colour controls, and the user's choices there are merged into the
 * editor's format.
 */
#include "form_notes.h"

#include "data/database.h"
#include "toolkit/colorcombobox.h"
#include "toolkit/error.h"
#include "toolkit/messageboxes.h"
#include "toolkit/rtfview.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Shown as the colour of any text without a foreground of its own, and given to each new note's
// header.
const QColor DefaultTextColor(Qt::black);

QFont tahoma(int points)
{
    QFont font(QStringLiteral("Tahoma"));
    // Where Tahoma is missing, a face of similar width rather than the wide default.
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(points);
    return font;
}

// Keeps a button's hint out of a tooltip: the hint belongs to the status line.
class NoToolTip : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Swallowing the event keeps the tooltip from showing; every other event goes on as usual.
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Default for Options::printDialog. It returns true only when the user accepts, and the dialog has
// then filled in the printer's settings.
bool systemPrintDialog(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Default for Options::fontDialog. It is empty when the dialog is cancelled, so the caller leaves
// the text as it was.
std::optional<QFont> systemFontDialog(const QFont &initial, QWidget *parent)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

QAction *newAction(QObject *parent, const char *name, const QString &text)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The largest size a character may take; larger numbers are typing slips.
constexpr int MaxPointSize = 1638;

} // namespace

// Delegates with default Options, so every hook is filled in by the next constructor.
TF_Notes::TF_Notes(QWidget *owner) : TF_Notes(Options(), owner) { }

TF_Notes::TF_Notes(const Options &options, QWidget *owner)
    : QMainWindow(owner, Qt::Tool), m_options(options)
{
    // Each empty hook falls back to the system clock or dialog, so a caller may replace any one of
    // them alone. colorDialog is passed on as given.
    if (!m_options.clock)
        m_options.clock = &QDateTime::currentDateTime;
    if (!m_options.printDialog)
        m_options.printDialog = &systemPrintDialog;
    if (!m_options.fontDialog)
        m_options.fontDialog = &systemFontDialog;
    setObjectName(QStringLiteral("TF_Notes"));
    setWindowTitle(QStringLiteral("Notatnik"));
    // The small face of the other windows keeps the toolbars in one row.
    setFont(tahoma(8));
    buildWindow();
    buildMenus();
    buildToolBars();
    // buildToolBars must run first, because it creates the colour box configured here.
    JCCB_FontColor->setColorDialog(m_options.colorDialog);

    // The timer is single-shot and restarted by every edit in editorChanged. So the note is stored
    // autosaveDelayMs after the last change, not at fixed intervals.
    m_autosaveTimer = new QTimer(this);
    m_autosaveTimer->setSingleShot(true);
    m_autosaveTimer->setInterval(m_options.autosaveDelayMs);
    connect(m_autosaveTimer, &QTimer::timeout, this, &TF_Notes::autosave);

    // The model reports a new current note, whoever moved it. The editor reloads first, then the
    // list follows; selectListRow raises m_selectingRow so that this does not come back as a user
    // choice.
    connect(&FST_Notes, &NotesTable::currentChanged, this, [this](int index) {
        loadCurrentNote();
        selectListRow(index);
    });

    resize(DesignSize);
    // Centred on the owner's screen, or on the primary screen when there is no owner. With no
    // screen at all, the window keeps its default place.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

TF_Notes::~TF_Notes()
{
    // A pending autosave must not fire on a window being destroyed. If the table and database are
    // open, the note is stored once, directly.
    m_autosaveTimer->stop();
    // The window is going with the program: no window of ours is left to own a box.
    if (FST_Notes.isOpen() && Database::isOpen()) {
        if (!saveCurrentNote(nullptr))
            qWarning("notes: a change of the current note could not be stored");
    }
    // QWidget's destructor, which runs after this one, moves the focus out of
    // the controls, and the size box reports that as a choice; no signal of
    // a control may reach this window once it is no longer a TF_Notes.
    const QList<QObject *> controls = findChildren<QObject *>();
    for (QObject *control : controls)
        control->disconnect(this);
}

// The document name each print job carries, built from the application title.
QString TF_Notes::printJobName()
{
    return MessageBoxes::applicationTitle() + QStringLiteral(" - Notatka");
}

void TF_Notes::buildWindow()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);

    DBG_NotesList = new QTableView(splitter);
    DBG_NotesList->setObjectName(QStringLiteral("DBG_NotesList"));
    DBG_NotesList->setModel(&FST_Notes);
    DBG_NotesList->setToolTip(QStringLiteral("Wybierz notatkę"));
    DBG_NotesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG_NotesList->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG_NotesList->setSelectionMode(QAbstractItemView::SingleSelection);
    DBG_NotesList->setWordWrap(false);
    DBG_NotesList->verticalHeader()->hide();
    DBG_NotesList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBG_NotesList->verticalHeader()->setDefaultSectionSize(DBG_NotesList->fontMetrics().height()
                                                           + 4);
    DBG_NotesList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBG_NotesList->horizontalHeader()->setHighlightSections(false);
    DBG_NotesList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBG_NotesList->setColumnWidth(NotesTable::AddedColumn, ListColumnWidth);
    // The list and editor start disabled; UpdateNoteControls enables them once the open table
    // holds a note.
    DBG_NotesList->setEnabled(false);
    connect(DBG_NotesList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Rows the code selects itself arrive while m_selectingRow is true and are
                // ignored. Otherwise they would trigger a save and a reload of the same note.
                if (!m_selectingRow && current.isValid())
                    listRowChosen(current.row());
            });
    connect(DBG_NotesList->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    DBG_NotesListColEnter();
            });

    DBRE_Notatka = new QTextEdit(splitter);
    DBRE_Notatka->setObjectName(QStringLiteral("DBRE_Notatka"));
    DBRE_Notatka->setAcceptRichText(true);
    DBRE_Notatka->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The widget's font is the document's default, the face of text without a format of its own.
    DBRE_Notatka->setFont(tahoma(9));
    QPalette palette = DBRE_Notatka->palette();
    palette.setColor(QPalette::Text, DefaultTextColor);
    // The selection stays visible when the editor loses the focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    DBRE_Notatka->setPalette(palette);
    DBRE_Notatka->setEnabled(false);
    // Every content change reaches editorChanged. loadCurrentNote connects again, because each
    // loaded note brings a new document.
    connect(DBRE_Notatka->document(), &QTextDocument::contentsChanged, this,
            &TF_Notes::editorChanged);
    // The caret and the selection both decide the format shown in the controls and whether cut and
    // copy are enabled.
    connect(DBRE_Notatka, &QTextEdit::cursorPositionChanged, this,
            &TF_Notes::DBRE_NotatkaSelectionChange);
    connect(DBRE_Notatka, &QTextEdit::selectionChanged, this,
            &TF_Notes::DBRE_NotatkaSelectionChange);

    splitter->addWidget(DBG_NotesList);
    splitter->addWidget(DBRE_Notatka);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // At the designed size the list gets ListPaneWidth and the editor the rest. Stretch factors 0
    // and 1 give all later growth to the editor.
    splitter->setSizes({ListPaneWidth, DesignSize.width() - ListPaneWidth});
    setCentralWidget(splitter);
}

void TF_Notes::buildMenus()
{
    // Menu items are actions of their own, separate from the toolbar actions, but are connected
    // below to the same handlers.
    QMenu *note = menuBar()->addMenu(QStringLiteral("Notatka"));
    Dodajnow1 = newAction(this, "Dodajnow1", QStringLiteral("Dodaj nową"));
    Usu1 = newAction(this, "Usu1", QStringLiteral("Usuń"));
    Drukuj1 = newAction(this, "Drukuj1", QStringLiteral("Drukuj"));
    Dodajnow1->setShortcut(QKeySequence::New);
    Drukuj1->setShortcut(QKeySequence::Print);
    note->addActions({Dodajnow1, Usu1, Drukuj1});

    QMenu *edit = menuBar()->addMenu(QStringLiteral("Edycja"));
    Cofnij1 = newAction(this, "Cofnij1", QStringLiteral("Cofnij"));
    Wytnij1 = newAction(this, "Wytnij1", QStringLiteral("Wytnij"));
    Kopiuj1 = newAction(this, "Kopiuj1", QStringLiteral("Kopiuj"));
    Wklej1 = newAction(this, "Wklej1", QStringLiteral("Wklej"));
    edit->addAction(Cofnij1);
    edit->addSeparator();
    edit->addActions({Wytnij1, Kopiuj1, Wklej1});
    // Undo, cut and copy wait for something to undo or for a selection; UpdateEditCommands turns
    // them on.
    for (QAction *action : {Cofnij1, Wytnij1, Kopiuj1})
        action->setEnabled(false);

    // A menu-bar entry with no submenu: choosing it opens the font dialog at once.
    Format1 = newAction(this, "Format1", QStringLiteral("Format"));
    menuBar()->addAction(Format1);

    connect(Dodajnow1, &QAction::triggered, this, &TF_Notes::TB_NewClick);
    connect(Usu1, &QAction::triggered, this, &TF_Notes::TD_DeleteClick);
    connect(Drukuj1, &QAction::triggered, this, &TF_Notes::TD_PrintClick);
    connect(Cofnij1, &QAction::triggered, this, &TF_Notes::TB_UndoClick);
    connect(Wytnij1, &QAction::triggered, this, &TF_Notes::TB_CutClick);
    connect(Kopiuj1, &QAction::triggered, this, &TF_Notes::TB_CopyClick);
    connect(Wklej1, &QAction::triggered, this, &TF_Notes::TB_PasteClick);
    connect(Format1, &QAction::triggered, this, &TF_Notes::Format1Click);
}

void TF_Notes::buildToolBars()
{
    // Every bar is fixed at the top and shows its actions as text only.
    const auto toolBar = [this](const char *name, const QString &title) {
        auto *bar = new QToolBar(title, this);
        bar->setObjectName(QLatin1String(name));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };

    m_notesBar = toolBar("notesToolBar", QStringLiteral("Notatki"));
    TB_New = newAction(this, "TB_New", QStringLiteral("Nowa"));
    TB_New->setStatusTip(QStringLiteral("Tworzy nową notatkę"));
    TD_Delete = newAction(this, "TD_Delete", QStringLiteral("Usuń"));
    TD_Delete->setStatusTip(QStringLiteral("Usuwa wybraną notatkę"));
    TD_Print = newAction(this, "TD_Print", QStringLiteral("Drukuj"));
    m_notesBar->addActions({TB_New, TD_Delete, TD_Print});
    // Both buttons carry a status tip. The filter, owned by its button, keeps that hint from also
    // appearing as a tooltip.
    for (QAction *action : {TB_New, TD_Delete}) {
        if (QWidget *button = m_notesBar->widgetForAction(action))
            button->installEventFilter(new NoToolTip(button));
    }

    m_editBar = toolBar("editToolBar", QStringLiteral("Edycja"));
    TB_Undo = newAction(this, "TB_Undo", QStringLiteral("Cofnij"));
    TB_Cut = newAction(this, "TB_Cut", QStringLiteral("Wytnij"));
    TB_Copy = newAction(this, "TB_Copy", QStringLiteral("Kopiuj"));
    TB_Paste = newAction(this, "TB_Paste", QStringLiteral("Wklej"));
    m_editBar->addActions({TB_Undo, TB_Cut, TB_Copy, TB_Paste});

    m_formatBar = toolBar("formatToolBar", QStringLiteral("Format"));
    JFCB_Font = new QFontComboBox(m_formatBar);
    JFCB_Font->setObjectName(QStringLiteral("JFCB_Font"));
    JFCB_Font->setFontFilters(QFontComboBox::AllFonts);
    // Only the starting face: DBRE_NotatkaSelectionChange replaces it with the caret's font when
    // the window is shown.
    JFCB_Font->setCurrentFont(QFont(QStringLiteral("MS Sans Serif")));
    JFCB_Font->setMaximumWidth(140);
    CB_FontSize = new QComboBox(m_formatBar);
    CB_FontSize->setObjectName(QStringLiteral("CB_FontSize"));
    CB_FontSize->setEditable(true);
    // Sizes typed into the box are applied but never added to the list of 9 to 20.
    CB_FontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size = 9; size <= 20; ++size)
        CB_FontSize->addItem(QString::number(size));
    CB_FontSize->setCurrentIndex(0);
    CB_FontSize->setMinimumContentsLength(3);
    JCCB_FontColor = new ColorComboBox(m_formatBar);
    JCCB_FontColor->setObjectName(QStringLiteral("JCCB_FontColor"));
    JCCB_FontColor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    JCCB_FontColor->setMinimumContentsLength(11);
    m_formatBar->addWidget(JFCB_Font);
    m_formatBar->addWidget(CB_FontSize);
    m_formatBar->addWidget(JCCB_FontColor);

    // One row per style button. action refers to the member pointer the loop fills in; apply draws
    // the button's letter in its own style; handler receives the checked state.
    struct Style
    {
        QAction *&action;
        const char *name;
        const char *letter;
        const char *tip;
        void (QFont::*apply)(bool);
        void (TF_Notes::*handler)(bool);
    };
    const Style styles[] = {
        {TB_Bold, "TB_Bold", "B", "Pogrubienie", &QFont::setBold, &TF_Notes::TB_BoldClick},
        {TB_Italic, "TB_Italic", "I", "Kursywa", &QFont::setItalic, &TF_Notes::TB_ItalicClick},
        {TB_Underline, "TB_Underline", "U", "Podkreślienie", &QFont::setUnderline,
         &TF_Notes::TB_UnderlineClick},
        {TB_StrikeOut, "TB_StrikeOut", "S", "Przekreślenie", &QFont::setStrikeOut,
         &TF_Notes::TB_StrikeOutClick},
    };
    for (const Style &style : styles) {
        style.action = newAction(this, style.name, QLatin1String(style.letter));
        style.action->setCheckable(true);
        style.action->setToolTip(QString::fromUtf8(style.tip));
        QFont font = style.action->font();
        (font.*style.apply)(true);
        style.action->setFont(font);
        m_formatBar->addAction(style.action);
        connect(style.action, &QAction::triggered, this, style.handler);
    }

    // Formatting and edit commands wait for a note; UpdateNoteControls enables them.
    for (QAction *action : {TD_Delete, TD_Print, TB_Undo, TB_Cut, TB_Copy, TB_Paste, TB_Bold,
                            TB_Italic, TB_Underline, TB_StrikeOut})
        action->setEnabled(false);
    JFCB_Font->setEnabled(false);
    JCCB_FontColor->setEnabled(false);

    connect(TB_New, &QAction::triggered, this, &TF_Notes::TB_NewClick);
    connect(TD_Delete, &QAction::triggered, this, &TF_Notes::TD_DeleteClick);
    connect(TD_Print, &QAction::triggered, this, &TF_Notes::TD_PrintClick);
    connect(TB_Undo, &QAction::triggered, this, &TF_Notes::TB_UndoClick);
    connect(TB_Cut, &QAction::triggered, this, &TF_Notes::TB_CutClick);
    connect(TB_Copy, &QAction::triggered, this, &TF_Notes::TB_CopyClick);
    connect(TB_Paste, &QAction::triggered, this, &TF_Notes::TB_PasteClick);
    // Only the user's choices format the text; the refresh from the caret does not.
    connect(JFCB_Font, &QComboBox::activated, this, &TF_Notes::JFCB_FontChange);
    // textEdited fires only for typed text, so the setEditText in the caret refresh never resizes
    // the selection.
    connect(CB_FontSize->lineEdit(), &QLineEdit::textEdited, this, &TF_Notes::CB_FontSizeChange);
    // Picking a size from the list applies it and hands the focus back, so typing goes on in the
    // note. A typed size keeps the focus in the box for more digits.
    connect(CB_FontSize, &QComboBox::activated, this, [this](int index) {
        CB_FontSizeChange(CB_FontSize->itemText(index));
        DBRE_Notatka->setFocus();
    });
    connect(JCCB_FontColor, &ColorComboBox::colorChosen, this, &TF_Notes::JCCB_FontColorChange);
}

// ---------------------------------------------------------------------------
// Life cycle

void TF_Notes::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only a show requested by the program opens the table and refreshes the controls.
    if (!event->spontaneous())
        FormShow();
}

void TF_Notes::closeEvent(QCloseEvent *event)
{
    // Closing is never refused. A note that fails to store keeps its text in the editor and stays
    // pending.
    event->accept();
    FormClose();
}

void TF_Notes::FormShow()
{
    // The table is opened whenever a show finds it closed. While it opens, selection signals from
    // the list count as the code's own.
    if (!FST_Notes.isOpen()) {
        const QScopedValueRollback<bool> syncing(m_selectingRow, true);
        runGuarded(this, [this] { FST_Notes.open(Database::connection()); });
    }
    // The controls follow the table and are enabled only when it is open and holds a note.
    UpdateNoteControls();
    DBRE_NotatkaSelectionChange();
}

void TF_Notes::FormClose()
{
    saveCurrentNote(this);
}

// ---------------------------------------------------------------------------
// Notes

void TF_Notes::TB_NewClick()
{
    // A new note is created only after the current one is stored. A failed save keeps the user on
    // the unsaved note.
    if (!saveCurrentNote(this))
        return;
    // The table may have failed to open in FormShow, and without it there is nowhere to add a
    // note.
    if (!FST_Notes.isOpen())
        return;
    const QDateTime moment = m_options.clock();
    // The header is the note's first line, stamped by the clock hook in yyyy-MM-dd HH:mm form and
    // ended by CR LF.
    const QString header = QStringLiteral("Notatka dodana ")
        + moment.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("\r\n");
    {
        const QScopedValueRollback<bool> syncing(m_selectingRow, true);
        // The new note is posted at once with only its header; if posting fails, the insert is
        // cancelled and nothing more is done.
        FST_Notes.insert(moment, header.toUtf8());
        const bool stored = runGuarded(this, [this] { FST_Notes.post(); });
        if (!stored) {
            FST_Notes.cancel();
            return;
        }
    }
    UpdateNoteControls();

    // The new note is opened for editing, so the header formatting below counts as a change to it.
    FST_Notes.edit();
    DBRE_Notatka->setFocus();
    DBRE_Notatka->selectAll();
    // Everything is selected first so that the bold face covers the whole header, whatever format
    // it loaded with.
    QTextCharFormat headerFormat;
    headerFormat.setFontWeight(QFont::Bold);
    headerFormat.setFontFamilies({QStringLiteral("Tahoma")});
    headerFormat.setFontPointSize(9);
    headerFormat.setForeground(DefaultTextColor);
    DBRE_Notatka->mergeCurrentCharFormat(headerFormat);

    QTextCursor cursor = DBRE_Notatka->textCursor();
    // Collapsing the selection to its end puts the caret after the header.
    cursor.setPosition(cursor.selectionEnd());
    QTextCharFormat regular;
    regular.setFontWeight(QFont::Normal);
    regular.setFontItalic(false);
    regular.setFontUnderline(false);
    regular.setFontStrikeOut(false);
    // The empty line under the header must not inherit its weight.
    if (cursor.block().length() <= 1)
        cursor.mergeBlockCharFormat(regular);
    // A block's length counts its separator, so a length of 1 means the caret's line is empty. The
    // current format is reset too, so the first typed character is not bold.
    DBRE_Notatka->setTextCursor(cursor);
    DBRE_Notatka->mergeCurrentCharFormat(regular);
    DBRE_NotatkaSelectionChange();
}

void TF_Notes::TD_DeleteClick()
{
    // With a currentId of zero no stored note is current, and no question is asked.
    if (FST_Notes.currentId()
        && MessageBoxes::question(this, QStringLiteral("Potwierdzenie usunięcia notatki"),
                                  QStringLiteral("Czy na pewno chcesz usunąć notatkę?"))) {
        const QScopedValueRollback<bool> syncing(m_selectingRow, true);
        if (runGuarded(this, [this] { FST_Notes.remove(); })) {
            // The deleted note's pending autosave and any error already shown no longer apply.
            m_autosaveTimer->stop();
            m_saveFailureShown = false;
        }
    }
    // Runs whether or not anything was deleted; removing the last note disables the editor and its
    // commands.
    UpdateNoteControls();
}

void TF_Notes::TD_PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(printJobName());
    // A cancelled dialog prints nothing and shows no message.
    if (!m_options.printDialog(&printer, this))
        return;
    // The whole note is printed, not just the selection. An error state afterwards raises a box.
    DBRE_Notatka->document()->print(&printer);
    if (printer.printerState() == QPrinter::Error)
        MessageBoxes::error(this, QStringLiteral("Nie można wydrukować notatki"));
}

// ---------------------------------------------------------------------------
// Editing

void TF_Notes::TB_UndoClick()
{
    DBRE_Notatka->undo();
}

void TF_Notes::TB_CutClick()
{
    DBRE_Notatka->cut();
}

void TF_Notes::TB_CopyClick()
{
    DBRE_Notatka->copy();
}

void TF_Notes::TB_PasteClick()
{
    // Without a note nothing pasted could be kept.
    if (DBRE_Notatka->isEnabled())
        DBRE_Notatka->paste();
}

void TF_Notes::EnsureNoteEditing()
{
    // Only a current note that is being viewed switches to editing. A note already being edited or
    // inserted is left alone, and with no current note nothing happens.
    if (FST_Notes.isOpen() && FST_Notes.currentIndex() >= 0
        && FST_Notes.state() == NotesTable::State::Browsing)
        FST_Notes.edit();
}

void TF_Notes::applyFormat(const QTextCharFormat &format)
{
    // With a selection, the format is merged into it; without one, it becomes the format of the
    // next typed text.
    DBRE_Notatka->mergeCurrentCharFormat(format);
}

void TF_Notes::JFCB_FontChange()
{
    EnsureNoteEditing();
    QTextCharFormat format;
    format.setFontFamilies({JFCB_Font->currentFont().family()});
    applyFormat(format);
    DBRE_Notatka->setFocus();
}

void TF_Notes::CB_FontSizeChange(const QString &text)
{
    EnsureNoteEditing();
    bool whole = false;
    // Examples: "12" and " 12 " set 12 points, while "12.5", "0", "1639" or empty text are ignored
    // and stay in the box.
    const int points = text.trimmed().toInt(&whole);
    if (!whole || points < 1 || points > MaxPointSize)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    applyFormat(format);
}

void TF_Notes::JCCB_FontColorChange(const QColor &color)
{
    EnsureNoteEditing();
    QTextCharFormat format;
    format.setForeground(color);
    applyFormat(format);
    DBRE_Notatka->setFocus();
}

void TF_Notes::TB_BoldClick(bool down)
{
    EnsureNoteEditing();
    QTextCharFormat format;
    format.setFontWeight(down ? QFont::Bold : QFont::Normal);
    applyFormat(format);
}

void TF_Notes::TB_ItalicClick(bool down)
{
    EnsureNoteEditing();
    QTextCharFormat format;
    format.setFontItalic(down);
    applyFormat(format);
}

void TF_Notes::TB_UnderlineClick(bool down)
{
    EnsureNoteEditing();
    QTextCharFormat format;
    format.setFontUnderline(down);
    applyFormat(format);
}

void TF_Notes::TB_StrikeOutClick(bool down)
{
    EnsureNoteEditing();
    QTextCharFormat format;
    format.setFontStrikeOut(down);
    applyFormat(format);
}

void TF_Notes::Format1Click()
{
    // Resolved against the document's default font, so properties the text does not set show their
    // effective value in the dialog.
    const QFont current
        = DBRE_Notatka->currentCharFormat().font().resolve(DBRE_Notatka->document()->defaultFont());
    const std::optional<QFont> chosen = m_options.fontDialog(current, this);
    if (!chosen)
        return;
    EnsureNoteEditing();
    QTextCharFormat format;
    format.setFontFamilies({chosen->family()});
    // A font chosen by pixel size reports a point size of -1, and the size is then left unchanged.
    if (chosen->pointSizeF() > 0)
        format.setFontPointSize(chosen->pointSizeF());
    format.setFontWeight(chosen->weight());
    format.setFontItalic(chosen->italic());
    format.setFontUnderline(chosen->underline());
    format.setFontStrikeOut(chosen->strikeOut());
    applyFormat(format);
    // No caret move follows the change, so the controls are refreshed here.
    DBRE_NotatkaSelectionChange();
}

// ---------------------------------------------------------------------------
// Controls following the notes and the caret

void TF_Notes::DBRE_NotatkaSelectionChange()
{
    // Setting the controls below must not run this again through their signals.
    if (m_refreshing)
        return;
    const QScopedValueRollback<bool> refreshing(m_refreshing, true);
    const QTextCharFormat format = DBRE_Notatka->currentCharFormat();
    const QFont font = format.font().resolve(DBRE_Notatka->document()->defaultFont());
    {
        // Blocked so that the refresh is not taken for a choice by the user.
        const QSignalBlocker blocker(JFCB_Font);
        JFCB_Font->setCurrentFont(font);
    }
    // Any weight heavier than Medium counts as bold, so DemiBold and Black also check the button.
    TB_Bold->setChecked(font.weight() > QFont::Medium);
    TB_Italic->setChecked(font.italic());
    TB_Underline->setChecked(font.underline());
    TB_StrikeOut->setChecked(font.strikeOut());
    // While the user types in the size box, the refresh leaves the typed text alone. Otherwise the
    // size is rounded: 10.5 points shows as "11".
    if (!CB_FontSize->lineEdit()->hasFocus()) {
        const QSignalBlocker blocker(CB_FontSize);
        CB_FontSize->setEditText(QString::number(qRound(font.pointSizeF())));
    }
    // Text without a colour of its own shows DefaultTextColor rather than the format's empty
    // brush.
    JCCB_FontColor->setColor(format.hasProperty(QTextFormat::ForegroundBrush)
                                 ? format.foreground().color()
                                 : DefaultTextColor);
    UpdateEditCommands(true);
}

void TF_Notes::DBG_NotesListColEnter()
{
    UpdateEditCommands(true);
}

void TF_Notes::UpdateNoteControls()
{
    // One test drives all the note controls: the table is open and holds at least one note.
    const bool notesExist = FST_Notes.isOpen() && FST_Notes.count() > 0;
    for (QAction *action :
         {TD_Delete, TB_Bold, TB_Italic, TB_Underline, TB_StrikeOut, TD_Print, TB_Paste})
        action->setEnabled(notesExist);
    for (QWidget *widget : std::initializer_list<QWidget *> {JFCB_Font, CB_FontSize, JCCB_FontColor,
                                                             DBG_NotesList, DBRE_Notatka})
        widget->setEnabled(notesExist);
    UpdateEditCommands(notesExist);
}

void TF_Notes::UpdateEditCommands(bool enabled)
{
    Format1->setEnabled(enabled);
    // Disabled means there is no note, so the listed commands go off whatever the editor's state.
    if (!enabled) {
        for (QAction *action : {TB_Cut, TB_Copy, TB_Undo, Wytnij1, Format1, Kopiuj1, Wklej1})
            action->setEnabled(false);
        return;
    }
    // Undo follows the document's history; cut and copy need a selection.
    const bool canUndo = DBRE_Notatka->document()->isUndoAvailable();
    TB_Undo->setEnabled(canUndo);
    Cofnij1->setEnabled(canUndo);
    const bool selected = DBRE_Notatka->textCursor().hasSelection();
    for (QAction *action : {TB_Cut, TB_Copy, Wytnij1, Kopiuj1})
        action->setEnabled(selected);
    Format1->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Storing

bool TF_Notes::saveCurrentNote(QWidget *boxParent)
{
    using State = NotesTable::State;
    // Nothing pending counts as success, so callers can always go on.
    if (FST_Notes.state() != State::Editing && FST_Notes.state() != State::Inserting)
        return true;
    m_autosaveTimer->stop();
    QTextDocument *document = DBRE_Notatka->document();
    // An unchanged note in editing just returns to browsing. A note being inserted is always
    // posted.
    if (FST_Notes.state() == State::Editing && !document->isModified()) {
        FST_Notes.cancel();
        return true;
    }
    // What gets stored is the editor's content as written by RtfEditing::save, not the bytes that
    // were loaded.
    FST_Notes.setContent(RtfEditing::save(*DBRE_Notatka));
    try {
        FST_Notes.post();
    } catch (const Error &error) {
        // The text stays in the editor and the note stays pending: the next
        // save point tries again.
        if (!m_saveFailureShown) {
            m_saveFailureShown = true;
            MessageBoxes::error(boxParent, error.message());
        }
        return false;
    }
    // Clearing the modified flag lets the next save of an untouched note take the cancel path.
    document->setModified(false);
    m_saveFailureShown = false;
    return true;
}

void TF_Notes::autosave()
{
    // Only a changed note in editing is stored; a note in any other state waits for an explicit
    // save point.
    if (FST_Notes.state() != NotesTable::State::Editing || !DBRE_Notatka->document()->isModified())
        return;
    if (saveCurrentNote(this)) {
        // Posting leaves the editing state, so the note is put back into editing for the text the
        // user keeps typing.
        FST_Notes.edit();
        emit autosaved();
    }
}

void TF_Notes::editorChanged()
{
    // Loading a note also sets the editor's text. Those changes, and changes with no current note,
    // are not edits.
    if (m_loading || FST_Notes.currentIndex() < 0)
        return;
    EnsureNoteEditing();
    // Each change pushes the save back by the full delay.
    m_autosaveTimer->start();
}

void TF_Notes::loadCurrentNote()
{
    // A pending autosave belongs to the note being left.
    m_autosaveTimer->stop();
    const QScopedValueRollback<bool> loading(m_loading, true);
    QByteArray content;
    // With no current note, or a failed read, the editor is loaded with empty content.
    if (FST_Notes.currentIndex() >= 0)
        runGuarded(this, [&] { content = FST_Notes.currentContent(); });
    // A damaged note opens with what can be read. Each note comes in a
    // document of its own, so undo never reaches into another note.
    RtfEditing::load(DBRE_Notatka, content);
    // UniqueConnection keeps a single connection if load reuses the document; a new document gets
    // the connection made afresh.
    connect(DBRE_Notatka->document(), &QTextDocument::contentsChanged, this,
            &TF_Notes::editorChanged, Qt::UniqueConnection);
    DBRE_NotatkaSelectionChange();
}

void TF_Notes::listRowChosen(int row)
{
    // A click on the current row, or the model's own change echoing back, needs no save.
    if (row == FST_Notes.currentIndex())
        return;
    if (!saveCurrentNote(this)) {
        // The note keeps the list until its change is stored.
        QTimer::singleShot(0, this, [this] { selectListRow(FST_Notes.currentIndex()); });
        return;
    }
    FST_Notes.setCurrentIndex(row);
}

void TF_Notes::selectListRow(int row)
{
    const QScopedValueRollback<bool> selecting(m_selectingRow, true);
    // When there is no current note, the selection is cleared instead.
    if (row < 0) {
        DBG_NotesList->selectionModel()->clear();
        return;
    }
    const QModelIndex index = FST_Notes.index(row, NotesTable::AddedColumn);
    // The whole row becomes current and selected, anchored at AddedColumn, and is scrolled into
    // view.
    DBG_NotesList->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBG_NotesList->scrollTo(index);
}
