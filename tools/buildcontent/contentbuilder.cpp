/*
 * Builds the program's content database and its help RTF from already parsed content. fillContent
 * inserts tree rows, documents, test questions, explanations and oral questions with their points,
 * in that order, all through one connection. Every Markdown text goes through markdownToRtf, which
 * renders it with a 10-point Arial default, fixes subscript weight and then heading sizes, and
 * writes RTF. writeDatabase fills a new file beside the target and renames it into place only on
 * success. writeHelp writes through QSaveFile, so the target changes only on commit.
 */
#include "contentbuilder.h"

#include "data/contentstore.h"
#include "data/filedatabase.h"
#include "data/questiontexts.h"
#include "data/sql.h"
#include "rtf/rtfwriter.h"
#include "toolkit/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace ContentBuilder {

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Any open failure becomes an Error naming the path and Qt's reason, which stops the whole
    // build.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(path + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

void fillContent(const QSqlDatabase &db, const ContentSource &content)
{
    QSqlQuery tree
        = Sql::prepare(db,
                       QStringLiteral("INSERT INTO tree (item_id, parent_id, node_type_id, nazwa, "
                                      "hint, ImageIndex, kolejnosc) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const TreeRow &row : content.tree) {
        tree.bindValue(0, row.itemId);
        // A missing parent is bound as a typed null int, so root nodes get NULL in parent_id
        // rather than 0.
        tree.bindValue(
            1, row.parentId ? QVariant(*row.parentId) : QVariant(QMetaType::fromType<int>()));
        tree.bindValue(2, row.nodeType);
        tree.bindValue(3, row.nazwa);
        tree.bindValue(4, row.hint);
        tree.bindValue(5, row.imageIndex);
        tree.bindValue(6, row.kolejnosc);
        Sql::exec(tree);
    }

    QSqlQuery document = Sql::prepare(
        db, QStringLiteral("INSERT INTO tree_documents (item_id, rtf_doc) VALUES (?, ?)"));
    for (const DocumentSource &source : content.documents) {
        const QByteArray bytes = readFile(source.path);
        document.bindValue(0, source.itemId);
        // Sources marked RTF are stored byte for byte; anything else is read as UTF-8 Markdown and
        // converted.
        document.bindValue(1, source.isRtf ? bytes : markdownToRtf(QString::fromUtf8(bytes)));
        Sql::exec(document);
    }

    QSqlQuery question
        = Sql::prepare(db,
                       QStringLiteral("INSERT INTO test_pytania (id_pytanie, pytanie, odp_A, "
                                      "odp_B, odp_C, poprawna_odpowiedz, "
                                      "id_dzial) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const QuestionRow &row : content.questions) {
        question.bindValue(0, row.idPytanie);
        question.bindValue(1, markdownToRtf(row.question));
        // answers[0], [1] and [2] fill odp_A, odp_B and odp_C at bind positions 2, 3 and 4; their
        // RTF bytes are read as Latin-1, one character per byte.
        for (int i = 0; i < 3; ++i)
            question.bindValue(2 + i, QString::fromLatin1(markdownToRtf(row.answers[i])));
        // The correct answer is a single character, stored as a one-character string.
        question.bindValue(5, QString(row.correct));
        question.bindValue(6, row.idDzial);
        Sql::exec(question);
    }
    // Runs only after every question row is inserted, on the same database.
    QuestionTexts::fill(db);

    QSqlQuery explanation = Sql::prepare(
        db,
        QStringLiteral(
            "INSERT INTO pytania_wyjasnienia (id_pytanie, wyjasnienie, item_id) VALUES (?, ?, ?)"));
    for (const QuestionRow &row : content.questions) {
        // A question gets an explanation row only when it has both an explanation and a document
        // to point at; either one alone is skipped.
        if (!row.explanation || !row.documentId)
            continue;
        explanation.bindValue(0, row.idPytanie);
        explanation.bindValue(1, row.explanation->trimmed());
        explanation.bindValue(2, *row.documentId);
        Sql::exec(explanation);
    }

    QSqlQuery oral = Sql::prepare(db,
                                  QStringLiteral("INSERT INTO ustne_pytania (id_ustne, id_dzial, "
                                                 "dla, item_id, pytanie) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery point = Sql::prepare(
        db, QStringLiteral("INSERT INTO ustne_punkty (id_ustne, nr, tresc) VALUES (?, ?, ?)"));
    for (const OralQuestionRow &row : content.oralQuestions) {
        oral.bindValue(0, row.idUstne);
        oral.bindValue(1, row.idDzial);
        oral.bindValue(2, QString(row.dla));
        oral.bindValue(3, row.documentId);
        oral.bindValue(4, row.question);
        Sql::exec(oral);
        // Points are numbered from 1 in list order, so three points become nr 1, 2 and 3 under the
        // same id_ustne.
        for (int i = 0; i < row.points.size(); ++i) {
            point.bindValue(0, row.idUstne);
            point.bindValue(1, i + 1);
            point.bindValue(2, row.points.at(i));
            Sql::exec(point);
        }
    }
}

constexpr int BodyPointSize = 10;

// Markdown headings carry a relative size, which RTF cannot say: give them
// sizes of their own, and room above them.
void giveHeadingsTheirSize(QTextDocument &document)
{
    // Indexed by level minus one: level 1 gets 16 pt, level 2 gets 14, level 3 gets 12, and levels
    // 4 to 6 get 11.
    static constexpr int HeadingPoints[] = {16, 14, 12, 11, 11, 11};
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 6)
            continue;
        cursor.setPosition(block.position());
        // block.length() counts the block separator, so one less selects only the heading's text.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat heading;
        heading.setFontPointSize(HeadingPoints[level - 1]);
        heading.setFontWeight(QFont::Bold);
        heading.setForeground(QColor(31, 70, 168));
        cursor.mergeCharFormat(heading);
        QTextBlockFormat spacing = block.blockFormat();
        // A level-1 heading gets a 4-point top margin and deeper ones get 10; every heading gets 4
        // below.
        spacing.setTopMargin(level == 1 ? 4 : 10);
        spacing.setBottomMargin(4);
        cursor.setBlockFormat(spacing);
    }
}

// A subscript is written as <sub>…</sub>, which Qt inserts as an HTML
// fragment without the surrounding emphasis: give it the weight of the
// symbol it belongs to, so that "**Z<sub>s</sub>**" stays bold throughout.
// The slant is left upright, as an index is set.
void giveSubscriptsTheirWeight(QTextDocument &document)
{
    struct Range
    {
        int start;
        int end;
        int weight;
    };
    QList<Range> ranges; // gathered first: formatting splits the fragments
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCharFormat before;
        int beforeEnd = -1;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const int end = fragment.position() + fragment.length();
            // A fragment is picked only if it is a subscript that starts exactly where a
            // non-subscript fragment ended. In "**Z<sub>s</sub>**", bold Z spans [0,1) and s
            // starts at 1, giving the range [1,2) with bold weight. beforeEnd starts at -1 in each
            // block, so a block's first fragment never qualifies.
            if (format.verticalAlignment() == QTextCharFormat::AlignSubScript
                && beforeEnd == fragment.position()
                && before.verticalAlignment() != QTextCharFormat::AlignSubScript)
                ranges.append({fragment.position(), end, before.fontWeight()});
            before = format;
            beforeEnd = end;
        }
    }
    QTextCursor cursor(&document);
    for (const Range &range : std::as_const(ranges)) {
        cursor.setPosition(range.start);
        cursor.setPosition(range.end, QTextCursor::KeepAnchor);
        QTextCharFormat weight;
        weight.setFontWeight(range.weight);
        cursor.mergeCharFormat(weight);
    }
}

} // namespace

QByteArray markdownToRtf(const QString &markdown)
{
    QTextDocument document;
    // The default font is set before parsing, so text without its own size keeps 10-point Arial.
    QFont body(QStringLiteral("Arial"));
    body.setPointSize(BodyPointSize);
    document.setDefaultFont(body);
    document.setMarkdown(markdown);
    giveSubscriptsTheirWeight(document);
    giveHeadingsTheirSize(document);
    return RtfWriter::write(document);
}

void writeDatabase(const ContentSource &content, const QString &databasePath)
{
    const auto build = [&](const QString &path) {
        const FileDatabase file(path, FileDatabase::Mode::Create);
        // fillContent runs inside ContentStore::replace on the file's own connection. The file is
        // released when build returns, before any rename.
        ContentStore::replace(file.database(), [&] { fillContent(file.database(), content); });
    };
    // An existing database is rebuilt in place rather than through the partial file.
    if (QFileInfo::exists(databasePath)) {
        build(databasePath);
        return;
    }
    // Built aside, so that a failed build never leaves a half-filled database
    // where the program would open it.
    const QString partial = databasePath + QStringLiteral(".partial");
    // Any stale partial file left by an earlier run is removed before the build opens it in Create
    // mode.
    QFile::remove(partial);
    try {
        build(partial);
        if (!QFile::rename(partial, databasePath))
            throw Error(databasePath + QStringLiteral(": cannot move the new database into place"));
    } catch (...) {
        // Any failure, the rename included, removes the partial file and rethrows the original
        // error unchanged.
        QFile::remove(partial);
        throw;
    }
}

void writeHelp(const ContentSource &content, const QString &rtfPath)
{
    // A missing help source fails before the output is opened, so an existing RTF stays as it was.
    if (content.helpPath.isEmpty())
        throw Error(QStringLiteral("pomoc.md: the help document is missing"));
    QSaveFile file(rtfPath);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(rtfPath + QStringLiteral(": ") + file.errorString());
    file.write(markdownToRtf(QString::fromUtf8(readFile(content.helpPath))));
    // If the commit fails, QSaveFile discards the temporary file and the previous RTF is kept.
    if (!file.commit())
        throw Error(rtfPath + QStringLiteral(": ") + file.errorString());
}

} // namespace ContentBuilder
