/*
 * Reads the study content from a directory of text sources into a ContentSource and checks it,
 * collecting each problem as a ContentFault with file and line instead of stopping. read handles
 * tree.txt, the documents, questions and oral directories and the optional help file, in that
 * order. Each file goes through a Reader, which loads it as UTF-8 lines and appends faults tagged
 * with its path to the shared content.faults list. The question readers are line-driven state
 * machines that build one row per "[id]" header and hand it over when the next header or the end
 * of file arrives. check then works only on the parsed rows, testing ids, tree shape and
 * cross-references, so it must follow read.
 */
#include "contentsource.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <functional>

QString SourceLocation::toString() const
{
    return line > 0 ? file + u':' + QString::number(line) : file;
}

namespace ContentRules {

// True for the codes 1 to 32 except 2, 20 and 26; readSectionFiles refuses to parse a section file
// whose leading number fails this test.
bool isDrawnSectionCode(int idDzial)
{
    return idDzial >= 1 && idDzial <= 32 && idDzial != 2 && idDzial != 20 && idDzial != 26;
}

} // namespace ContentRules

namespace {

// A top-level tree node that check requires: its item_id must be present, have no parent and carry
// exactly this caption.
struct Section
{
    int itemId;
    const char16_t *caption;
};
constexpr std::array<Section, 4> Sections = {{
    {1, u"Regulacje prawne"},
    {2, u"Regulamin i tryb nadawania uprawnień"},
    {3, u"Wiedza techniczna"},
    {4, u"Testy"},
}};

// Binds one source path to the shared fault list, so every fault a parser reports carries that
// path. It holds a reference to the list, so it must not outlive the ContentSource whose faults it
// was given.
class Reader
{
public:
    Reader(const QString &path, QList<ContentFault> &faults) : m_path(path), m_faults(faults) { }

    bool open(QStringList &lines)
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            fault(0, QStringLiteral("cannot read: ") + file.errorString());
            return false;
        }
        // The whole file is decoded at once. Bytes that are not valid UTF-8 are replaced during
        // decoding, so re-encoding no longer gives back the same bytes, and that mismatch is how
        // invalid input is caught.
        const QByteArray bytes = file.readAll();
        QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() != bytes) {
            fault(0, QStringLiteral("not valid UTF-8"));
            return false;
        }
        // Dropping every carriage return lets CRLF and LF files split into the same lines, so the
        // line numbers i + 1 used by the parsers match the file's lines.
        text.remove(u'\r');
        lines = text.split(u'\n');
        return true;
    }

    // Line numbers are 1-based; 0 means the fault concerns the whole file.
    void fault(int line, const QString &message) { m_faults.append({{m_path, line}, message}); }
    SourceLocation at(int line) const { return {m_path, line}; }

private:
    QString m_path;
    QList<ContentFault> &m_faults;
};

// Accepts only an unsigned decimal that fits in int. The leading-digit test rejects signs such as
// "-3" or "+3", and toInt's ok flag rejects text like "12a" or a value beyond int. Every result is
// therefore non-negative, which the range checks in readTree rely on.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || text.isEmpty() || !text.front().isDigit())
        return std::nullopt;
    return value;
}

namespace ContentLines {

const QRegularExpression &explanation()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^Wyjaśnienie:\s*(.*)$)"));
    return pattern;
}

const QRegularExpression &document()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^Dokument:\s*(.*)$)"));
    return pattern;
}

// Used for the number after "Dokument:"; 0 is refused as well as anything wholeNumber refuses. For
// example, " 12 " gives 12, while "0" or "x" gives nothing.
std::optional<int> itemId(const QString &text)
{
    const auto id = wholeNumber(text.trimmed());
    return id && *id > 0 ? id : std::nullopt;
}

} // namespace ContentLines

// Polish text is typeset: a subscript is <sub>…</sub>, not "U_0", and
// quotation marks are „…”. Code spans (`…`) are left alone; in the question
// files a line starting with # is a comment and is not checked.
void checkTypography(Reader &reader, const QStringList &lines, bool hashComments)
{
    // Code spans are cut out of a copy of the line before both tests, so `U_0` inside backticks
    // raises no fault, while the reported line numbers stay those of the file.
    static const QRegularExpression codeSpan(QStringLiteral("`[^`]*`"));
    // Flags a letter or symbol, an underscore, then a letter or digit, as in "U_0" or "η_max"; a
    // word like snake_case in plain text matches too. Only the first match on a line is reported.
    static const QRegularExpression underscoreSubscript(
        QStringLiteral(R"([\p{L}\p{So}\p{Sm}]_[\p{L}\p{N}])"));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Only the question files pass hashComments. In Markdown a leading # starts a heading, so
        // those lines are checked.
        if (hashComments && line.trimmed().startsWith(u'#'))
            continue;
        line.remove(codeSpan);
        if (const QRegularExpressionMatch m = underscoreSubscript.match(line); m.hasMatch())
            reader.fault(i + 1,
                         QStringLiteral("\"%1\": write a subscript as <sub>…</sub>, not with \"_\"")
                             .arg(m.captured()));
        if (line.contains(u'"'))
            reader.fault(i + 1, QStringLiteral("ASCII double quote in Polish text: use „…”"));
    }
}

void readTree(const QString &path, ContentSource &content)
{
    Reader reader(path, content.faults);
    QStringList lines;
    if (!reader.open(lines))
        return;
    int order = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = lines.at(i).trimmed();
        // Blank lines and lines starting with # are comments.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList fields = line.split(u'|');
        // The hint column may be left off entirely: a line with five fields is treated as having
        // an empty hint.
        if (fields.size() == 5)
            fields.append(QString());
        if (fields.size() != 6) {
            reader.fault(lineNo,
                         QStringLiteral("expected 6 fields \"item_id | parent_id | "
                                        "node_type_id | ImageIndex | nazwa | hint\", found %1")
                             .arg(fields.size()));
            continue;
        }
        for (QString &field : fields)
            field = field.trimmed();
        TreeRow row;
        row.where = reader.at(lineNo);
        const auto itemId = wholeNumber(fields[0]);
        const auto nodeType = wholeNumber(fields[2]);
        const auto imageIndex = wholeNumber(fields[3]);
        std::optional<int> parentId;
        // "-" marks a top-level node with no parent; anything else must be a number. The parent is
        // validated first, so a line with both a bad parent and a bad item_id reports only the
        // parent.
        if (fields[1] != QLatin1String("-")) {
            parentId = wholeNumber(fields[1]);
            if (!parentId) {
                reader.fault(lineNo,
                             QStringLiteral("parent_id \"%1\" is neither a number nor \"-\"")
                                 .arg(fields[1]));
                continue;
            }
        }
        if (!itemId || *itemId <= 0) {
            reader.fault(lineNo,
                         QStringLiteral("item_id \"%1\" is not a positive number").arg(fields[0]));
            continue;
        }
        // wholeNumber never returns a negative value, so only the upper bound needs testing here
        // and for ImageIndex.
        if (!nodeType || *nodeType > 5) {
            reader.fault(lineNo,
                         QStringLiteral("node_type_id \"%1\" is not 0 to 5").arg(fields[2]));
            continue;
        }
        if (!imageIndex || *imageIndex > 4) {
            reader.fault(lineNo, QStringLiteral("ImageIndex \"%1\" is not 0 to 4").arg(fields[3]));
            continue;
        }
        if (fields[4].isEmpty()) {
            reader.fault(lineNo, QStringLiteral("the caption (nazwa) is empty"));
            continue;
        }
        row.itemId = *itemId;
        row.parentId = parentId;
        row.nodeType = *nodeType;
        row.imageIndex = *imageIndex;
        row.nazwa = fields[4];
        row.hint = fields[5];
        row.kolejnosc = ++order;
        content.tree.append(row);
    }
}

// Calls onFile for every file of the directory whose name matches the
// pattern; any other file is a fault with the message.
void forNamedFiles(
    const QString &directory, const QRegularExpression &pattern, const QString &message,
    ContentSource &content,
    const std::function<void(const QString &, const QRegularExpressionMatch &)> &onFile)
{
    // Only regular files are listed, sorted by name, so subdirectories are ignored and faults come
    // out in a stable order.
    const QDir dir(directory);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString path = dir.filePath(file);
        const QRegularExpressionMatch match = pattern.match(file);
        if (match.hasMatch())
            onFile(path, match);
        else
            content.faults.append({{path, 0}, message});
    }
}

// Used for the documents and the help file: Markdown is checked for typography, without
// #-comments.
void checkMarkdownTypography(const QString &path, ContentSource &content)
{
    Reader reader(path, content.faults);
    QStringList lines;
    if (reader.open(lines))
        checkTypography(reader, lines, false);
}

void readDocuments(const QString &directory, ContentSource &content)
{
    static const QRegularExpression name(QStringLiteral(R"(^(\d+)-.*\.(md|rtf)$)"));
    forNamedFiles(directory, name,
                  QStringLiteral("a document's name is <item_id>-<slug>.md or .rtf"), content,
                  [&](const QString &path, const QRegularExpressionMatch &match) {
                      const bool isRtf = match.captured(2) == QLatin1String("rtf");
                      content.documents.append({match.captured(1).toInt(), path, isRtf, {path, 0}});
                      // RTF files are recorded, but their text is not checked.
                      if (!isRtf)
                          checkMarkdownTypography(path, content);
                  });
}

void readQuestions(const QString &path, int idDzial, ContentSource &content)
{
    Reader reader(path, content.faults);
    QStringList lines;
    if (!reader.open(lines))
        return;
    // Typography is checked on the raw lines before parsing, so it reports faults even in
    // questions that are later dropped as incomplete.
    checkTypography(reader, lines, true);
    static const QRegularExpression header(QStringLiteral(R"(^\[(\d+)\]$)"));
    // The space after the parenthesis is optional, so "A)x" and "A) x" both start answer A.
    static const QRegularExpression answer(QStringLiteral(R"(^([ABC])\)\s?(.*)$)"));
    // The captured text may be any non-blank run, so "= D" or "= AB" is matched here and rejected
    // with a message rather than taken as text.
    static const QRegularExpression verdict(QStringLiteral(R"(^=\s*(\S*)$)"));

    // 0 question text, 1 to 3 answers A to C, then the lines after "= X".
    enum Part { Text = 0, AfterVerdict = 4, InExplanation, AfterDocument };
    // current is empty before the first header and after finish. part is an int because answer
    // letters are compared with it and assigned to it arithmetically.
    std::optional<QuestionRow> current;
    int part = Text;
    // Hands the open question over at the next header and at the end of file. A question whose
    // verdict was never accepted is reported at its header line and dropped, so check never sees
    // it. A question that reached AfterVerdict is kept even without an explanation or document;
    // check reports those.
    auto finish = [&] {
        if (!current)
            return;
        if (part < AfterVerdict)
            reader.fault(current->where.line,
                         QStringLiteral("question [%1] is not complete: it needs its text, "
                                        "\"A) \", \"B) \", \"C) \" and \"= X\"")
                             .arg(current->idPytanie));
        else
            content.questions.append(*current);
        current.reset();
    };

    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A header always closes the previous question, whatever state it was in.
        if (const QRegularExpressionMatch m = header.match(line); m.hasMatch()) {
            finish();
            current = QuestionRow {};
            current->idPytanie = m.captured(1).toInt();
            current->idDzial = idDzial;
            current->where = reader.at(lineNo);
            part = Text;
            continue;
        }
        if (!current) {
            reader.fault(lineNo, QStringLiteral("text before the first question header \"[id]\""));
            continue;
        }
        // After the verdict the order is fixed: an optional "Wyjaśnienie:" with its continuation
        // lines, then at most one "Dokument:". Traced: "= B", "Wyjaśnienie: x", "y", "Dokument:
        // 12" moves AfterVerdict to InExplanation, appends y, then moves to AfterDocument. A
        // Dokument line straight after the verdict is allowed, but an explanation after it is then
        // reported.
        if (part >= AfterVerdict) {
            const QRegularExpressionMatch document = ContentLines::document().match(line);
            const QRegularExpressionMatch explanation = ContentLines::explanation().match(line);
            // Only one Dokument line is taken; a second one falls to the last branch and is
            // reported. Even an invalid id moves to AfterDocument, so no further lines are
            // accepted for this question.
            if (document.hasMatch() && part != AfterDocument) {
                if (const auto id = ContentLines::itemId(document.captured(1))) {
                    current->documentId = *id;
                    current->documentAt = reader.at(lineNo);
                } else {
                    reader.fault(
                        lineNo,
                        QStringLiteral("\"Dokument: %1\" of question [%2] is not a positive "
                                       "item_id")
                            .arg(document.captured(1), QString::number(current->idPytanie)));
                }
                part = AfterDocument;
            } else if (explanation.hasMatch() && part == AfterVerdict) {
                current->explanation = explanation.captured(1);
                current->explanationAt = reader.at(lineNo);
                part = InExplanation;
            } else if (part == InExplanation && !explanation.hasMatch()) {
                QString &text = *current->explanation;
                text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line;
            } else if (part == AfterVerdict) {
                reader.fault(lineNo,
                             QStringLiteral("text after \"= X\" of question [%1]; an explanation "
                                            "starts with \"Wyjaśnienie: \"")
                                 .arg(current->idPytanie));
            } else {
                reader.fault(lineNo,
                             QStringLiteral("text after \"%1\" of question [%2]")
                                 .arg(part == AfterDocument ? QStringLiteral("Dokument:")
                                                            : QStringLiteral("Wyjaśnienie:"))
                                 .arg(current->idPytanie));
            }
            continue;
        }
        if (const QRegularExpressionMatch m = verdict.match(line); m.hasMatch()) {
            const QString letter = m.captured(1);
            // The verdict is accepted only once answer C has begun (part 3). On a bad letter part
            // stays 3, so a later correct "= X" line can still complete the question.
            if (part != 3) {
                reader.fault(lineNo,
                             QStringLiteral("\"= X\" before the three answers of question [%1]")
                                 .arg(current->idPytanie));
            } else if (letter != QLatin1String("A") && letter != QLatin1String("B")
                       && letter != QLatin1String("C")) {
                reader.fault(
                    lineNo, QStringLiteral("the right answer \"%1\" is not A, B or C").arg(letter));
            } else {
                current->correct = letter.front();
                part = AfterVerdict;
            }
            continue;
        }
        if (const QRegularExpressionMatch m = answer.match(line); m.hasMatch()) {
            // Maps the letter to its answer number: 'B' is 66 - 65 + 1 = 2. It must be exactly one
            // past part, so answers come in the order A, B, C, and A is refused while the question
            // text is still empty.
            const int letter = m.captured(1).front().unicode() - u'A' + 1;
            if (letter != part + 1 || current->question.isEmpty()) {
                reader.fault(lineNo,
                             QStringLiteral("answer %1) out of order in question [%2]")
                                 .arg(m.captured(1))
                                 .arg(current->idPytanie));
                continue;
            }
            part = letter;
            current->answers[part - 1] = m.captured(2).trimmed();
            continue;
        }
        // Any other line continues the question text before A, or else the last answer begun,
        // joined with a newline.
        QString &target = part == Text ? current->question : current->answers[part - 1];
        target += (target.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    finish();
}

// Each oral question is "[id]", its text, one "Dla:" and one "Dokument:" line in either order,
// then its points. Unlike readQuestions, finish keeps every oral question and reports what it
// lacks instead of dropping it.
void readOralQuestions(const QString &path, int idDzial, ContentSource &content)
{
    Reader reader(path, content.faults);
    QStringList lines;
    if (!reader.open(lines))
        return;
    checkTypography(reader, lines, true);
    static const QRegularExpression header(QStringLiteral(R"(^\[(\d+)\]$)"));
    static const QRegularExpression position(QStringLiteral(R"(^Dla:\s*(.*)$)"));

    // The question's text, then its "Dla:" and "Dokument:" lines, then the points.
    enum class Part { Text, Details, Points };
    std::optional<OralQuestionRow> current;
    Part part = Part::Text;
    bool positionSeen = false;
    auto finish = [&] {
        if (!current)
            return;
        // Missing parts are gathered into one fault, such as "lacks its question, "Dokument: N"",
        // and the point count is tested separately. A documentAt line of 0 means no valid Dokument
        // line was accepted, so an invalid id is reported both where it stands and here as
        // missing.
        const int line = current->where.line;
        const QString id = QString::number(current->idUstne);
        QStringList missing;
        if (current->question.isEmpty())
            missing << QStringLiteral("its question");
        if (!positionSeen)
            missing << QStringLiteral("\"Dla: D\" or \"Dla: E\"");
        if (current->documentAt.line == 0)
            missing << QStringLiteral("\"Dokument: N\"");
        if (!missing.isEmpty())
            reader.fault(
                line, QStringLiteral("oral question [%1] lacks %2").arg(id, missing.join(u", ")));
        const qsizetype points = current->points.size();
        if (points < ContentRules::MinOralPoints || points > ContentRules::MaxOralPoints)
            reader.fault(
                line,
                QStringLiteral("oral question [%1] has %2 points; a model answer has %3 to %4")
                    .arg(id)
                    .arg(points)
                    .arg(ContentRules::MinOralPoints)
                    .arg(ContentRules::MaxOralPoints));
        content.oralQuestions.append(*current);
        current.reset();
    };

    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        // raw keeps the leading whitespace that marks a continuation of a point; line is the
        // trimmed form used for every match.
        const QString &raw = lines.at(i);
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (const QRegularExpressionMatch m = header.match(line); m.hasMatch()) {
            finish();
            current = OralQuestionRow {};
            current->idUstne = m.captured(1).toInt();
            current->idDzial = idDzial;
            current->where = reader.at(lineNo);
            part = Part::Text;
            positionSeen = false;
            continue;
        }
        if (!current) {
            reader.fault(lineNo,
                         QStringLiteral("text before the first oral question header \"[id]\""));
            continue;
        }
        const QString id = QString::number(current->idUstne);
        // A lone "-" also starts a point. It becomes an empty point that is reported and still
        // appended, so it counts toward the point total.
        if (line.startsWith(QLatin1String("- ")) || line == u'-') {
            // A point needs a "Dla:" or "Dokument:" line before it. Only the move into Details is
            // tested here; finish reports whichever of the two is missing.
            if (part == Part::Text) {
                reader.fault(lineNo,
                             QStringLiteral("a point of oral question [%1] before its \"Dla:\" and "
                                            "\"Dokument:\" lines")
                                 .arg(id));
                continue;
            }
            part = Part::Points;
            const QString point = line.mid(1).trimmed();
            if (point.isEmpty())
                reader.fault(lineNo,
                             QStringLiteral("an empty point in oral question [%1]").arg(id));
            current->points.append(point);
            continue;
        }
        // Once points have begun, only an indented line continues the last point. points.last()
        // always exists here because entering Points always appends one. An unindented line, even
        // a late "Dla:", is reported.
        if (part == Part::Points) {
            if (raw.front().isSpace()) {
                current->points.last() += u'\n' + line;
            } else {
                reader.fault(lineNo,
                             QStringLiteral("text after the points of oral question [%1]: a point "
                                            "starts with \"- \", its continuation is indented")
                                 .arg(id));
            }
            continue;
        }
        // Dla may come before or after Dokument. positionSeen is set even for a value other than D
        // or E, so finish adds no "lacks" fault on top of the one given here.
        if (const QRegularExpressionMatch m = position.match(line); m.hasMatch()) {
            part = Part::Details;
            const QString value = m.captured(1).trimmed();
            if (positionSeen)
                reader.fault(lineNo,
                             QStringLiteral("a second \"Dla:\" in oral question [%1]").arg(id));
            else if (value == u'D' || value == u'E')
                current->dla = value.front();
            else
                reader.fault(
                    lineNo,
                    QStringLiteral("\"Dla: %1\" is neither \"Dla: D\" nor \"Dla: E\"").arg(value));
            positionSeen = true;
            continue;
        }
        if (const QRegularExpressionMatch m = ContentLines::document().match(line); m.hasMatch()) {
            part = Part::Details;
            // documentAt.line stays 0 until a valid id is accepted, so a later "Dokument:" is
            // still taken after an invalid one.
            if (current->documentAt.line != 0) {
                reader.fault(
                    lineNo, QStringLiteral("a second \"Dokument:\" in oral question [%1]").arg(id));
            } else if (const auto itemId = ContentLines::itemId(m.captured(1))) {
                current->documentId = *itemId;
                current->documentAt = reader.at(lineNo);
            } else {
                reader.fault(
                    lineNo,
                    QStringLiteral("\"Dokument: %1\" of oral question [%2] is not a positive "
                                   "item_id")
                        .arg(m.captured(1), id));
            }
            continue;
        }
        // The question text must come before the Dla and Dokument lines; a plain line after them
        // is reported instead of joining the text.
        if (part == Part::Details) {
            reader.fault(lineNo,
                         QStringLiteral("text between the \"Dla:\" and \"Dokument:\" lines and the "
                                        "points of oral question [%1]")
                             .arg(id));
            continue;
        }
        current->question
            += (current->question.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    finish();
}

// Question files and oral question files are both named by their section code.
void readSectionFiles(const QString &directory, const QString &what, ContentSource &content,
                      void (*readFile)(const QString &, int, ContentSource &))
{
    // "7-foo.txt" is passed to readFile with idDzial 7, while "20-foo.txt" is reported as drawn by
    // no test and not parsed.
    static const QRegularExpression name(QStringLiteral(R"(^(\d+)-.*\.txt$)"));
    forNamedFiles(directory, name,
                  QStringLiteral("%1 file's name is <id_dzial>-<slug>.txt").arg(what), content,
                  [&](const QString &path, const QRegularExpressionMatch &match) {
                      const int idDzial = match.captured(1).toInt();
                      if (ContentRules::isDrawnSectionCode(idDzial))
                          readFile(path, idDzial, content);
                      else
                          content.faults.append(
                              {{path, 0},
                               QStringLiteral("section code %1 is drawn by no test").arg(idDzial)});
                  });
}

} // namespace

ContentSource ContentSource::read(const QString &directory)
{
    // Every reader appends to this one content, so faults from all files collect in a single list,
    // in the order the files are read.
    ContentSource content;
    const QDir dir(directory);
    readTree(dir.filePath(QStringLiteral("tree.txt")), content);
    readDocuments(dir.filePath(QStringLiteral("documents")), content);
    readSectionFiles(dir.filePath(QStringLiteral("questions")), QStringLiteral("a question"),
                     content, readQuestions);
    readSectionFiles(dir.filePath(QStringLiteral("oral")), QStringLiteral("an oral question"),
                     content, readOralQuestions);
    const QString help = dir.filePath(QStringLiteral("pomoc.md"));
    // The help source is optional; helpPath stays empty without it.
    if (QFile::exists(help)) {
        content.helpPath = help;
        checkMarkdownTypography(help, content);
    }
    return content;
}

void ContentSource::check()
{
    // nodes holds pointers into tree, which stay valid because tree is not changed during the
    // check.
    QHash<int, const TreeRow *> nodes;
    bool examEntry = false;
    bool thematicEntry = false;
    for (const TreeRow &row : std::as_const(tree)) {
        // The first row with an id wins. A later duplicate is reported with the first one's
        // location and left out of every later lookup.
        if (nodes.contains(row.itemId)) {
            faults.append({row.where,
                           QStringLiteral("item_id %1 is used again (first at %2)")
                               .arg(row.itemId)
                               .arg(nodes.value(row.itemId)->where.toString())});
            continue;
        }
        // Parents must be listed earlier in the file, which also makes cycles impossible: node 7
        // with parent 9 fails if 9 appears only below it.
        if (row.parentId && !nodes.contains(*row.parentId))
            faults.append({row.where,
                           QStringLiteral("parent %1 is not listed before its child %2")
                               .arg(*row.parentId)
                               .arg(row.itemId)});
        nodes.insert(row.itemId, &row);
        examEntry = examEntry || row.nodeType == 2;
        thematicEntry = thematicEntry || row.nodeType == 3;
    }

    const QString treeFile = tree.isEmpty() ? QStringLiteral("tree.txt") : tree.front().where.file;
    for (const Section &section : Sections) {
        const QString caption = QString::fromUtf16(section.caption);
        const TreeRow *row = nodes.value(section.itemId);
        if (!row)
            faults.append({{treeFile, 0},
                           QStringLiteral("the section %1 \"%2\" is missing")
                               .arg(section.itemId)
                               .arg(caption)});
        else if (row->parentId || row->nazwa != caption)
            faults.append({row->where,
                           QStringLiteral("node %1 must be the top-level section \"%2\"")
                               .arg(section.itemId)
                               .arg(caption)});
    }
    // These are tested across the whole tree: one node of type 2 and one of type 3 anywhere is
    // enough.
    if (!examEntry)
        faults.append({{treeFile, 0}, QStringLiteral("no node of type 2 leads to the exam test")});
    if (!thematicEntry)
        faults.append(
            {{treeFile, 0}, QStringLiteral("no node of type 3 leads to the thematic test")});

    // Each document file must belong to a distinct node of type 1, and each such node must have a
    // file. This loop tests the first direction and the loop below tests the second.
    QHash<int, const DocumentSource *> documentOf;
    for (const DocumentSource &document : std::as_const(documents)) {
        const TreeRow *row = nodes.value(document.itemId);
        if (documentOf.contains(document.itemId))
            faults.append({document.where,
                           QStringLiteral("node %1 already has the document %2")
                               .arg(document.itemId)
                               .arg(documentOf.value(document.itemId)->path)});
        else if (!row || row->nodeType != 1)
            faults.append(
                {document.where,
                 QStringLiteral("no document node (type 1) with item_id %1").arg(document.itemId)});
        documentOf.insert(document.itemId, &document);
    }
    for (const TreeRow &row : std::as_const(tree)) {
        if (row.nodeType == 1 && !documentOf.contains(row.itemId))
            faults.append({row.where,
                           QStringLiteral("document node %1 has no file documents/%1-*.md "
                                          "or .rtf")
                               .arg(row.itemId)});
    }

    // Tests a Dokument reference from either kind of question: it must name a tree node of type 1.
    const auto checkDocument = [&](int itemId, const SourceLocation &where) {
        const TreeRow *row = nodes.value(itemId);
        if (!row)
            faults.append({where, QStringLiteral("document %1 is not in the tree").arg(itemId)});
        else if (row->nodeType != 1)
            faults.append({where,
                           QStringLiteral("node %1 is not a document (type 1) but of type %2")
                               .arg(itemId)
                               .arg(row->nodeType)});
    };

    // An id of its kind within the allowed range and not used before.
    const auto checkId = [&](QHash<int, SourceLocation> &seenAt, const QString &kind, int id,
                             const SourceLocation &where) {
        // An out-of-range id is still recorded, so a repeat of it is reported as out of range
        // again, not as a repeat.
        if (id < 1 || id > ContentRules::MaxQuestionId)
            faults.append({where,
                           QStringLiteral("%1 %2 is not within 1 to %3")
                               .arg(kind, QString::number(id),
                                    QString::number(ContentRules::MaxQuestionId))});
        else if (seenAt.contains(id))
            faults.append({where,
                           QStringLiteral("%1 %2 is used again (first at %3)")
                               .arg(kind, QString::number(id), seenAt.value(id).toString())});
        seenAt.insert(id, where);
    };

    // Ids must be unique across all question files, not per section, because questions holds rows
    // from every file.
    QHash<int, SourceLocation> questionAt;
    for (const QuestionRow &question : std::as_const(questions)) {
        const int id = question.idPytanie;
        checkId(questionAt, QStringLiteral("id_pytanie"), id, question.where);
        // Three answers give a set of size 3 only if all differ; two empty answers cause both the
        // empty-answer fault and this one.
        QSet<QString> distinct;
        for (const QString &answer : question.answers) {
            if (answer.isEmpty())
                faults.append(
                    {question.where, QStringLiteral("question [%1] has an empty answer").arg(id)});
            distinct.insert(answer);
        }
        if (distinct.size() != 3)
            faults.append(
                {question.where,
                 QStringLiteral("question [%1] has two answers that are the same").arg(id)});
        // A blank explanation and a missing one are separate faults; a blank one is reported at
        // its own line.
        if (question.explanation && question.explanation->trimmed().isEmpty())
            faults.append({question.explanationAt,
                           QStringLiteral("the explanation of question [%1] is empty").arg(id)});
        // A learner who gets a question wrong is told why and where to read.
        if (!question.explanation)
            faults.append(
                {question.where,
                 QStringLiteral("question [%1] has no explanation (\"Wyjaśnienie: …\")").arg(id)});
        if (!question.documentId)
            faults.append(
                {question.where,
                 QStringLiteral("question [%1] has no document (\"Dokument: N\")").arg(id)});
        // The reference is tested only when present; its absence was reported just above.
        if (question.documentId)
            checkDocument(*question.documentId, question.documentAt);
    }

    // Oral ids have their own table, so an oral question may share its number with a
    // multiple-choice question. A missing or invalid Dokument was already reported by
    // readOralQuestions, so only accepted references are tested.
    QHash<int, SourceLocation> oralAt;
    for (const OralQuestionRow &oral : std::as_const(oralQuestions)) {
        checkId(oralAt, QStringLiteral("oral question id"), oral.idUstne, oral.where);
        if (oral.documentAt.line != 0)
            checkDocument(oral.documentId, oral.documentAt);
    }
}
