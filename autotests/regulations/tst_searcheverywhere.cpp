/*
 * Checks the search over regulation documents and the question bank: folding of Polish letters,
 * finding a phrase in folded text, grouping and counting hits, the context shown around a hit, the
 * summary line, the cap on shown hits, and reading the bank and the library from a test database.
 * A small Library struct keeps texts by item id and hands SearchEverywhere::run two lookups: one
 * folded, for matching, and one as written, for what a hit shows. The database tests fill tables
 * through TestDatabase and then load a QuestionBank or run LibraryReading::fill. The
 * LibraryReading tests open the global Database on the test directory and close it again through a
 * scope guard.
 */
#include "data/database.h"
#include "regulations/documenttextcache.h"
#include "regulations/libraryreading.h"
#include "regulations/searcheverywhere.h"
#include "testdatabase.h"
#include "toolkit/error.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Texts given as written, by item id.
struct Library
{
    // Documents in the order they were added, which is the order their results are grouped in.
    QList<SearchDocument> documents;
    // Only documents added with a text have an entry here, so a document without one reads as
    // having no row.
    QHash<qint32, QString> texts;

    void add(qint32 itemId, const QString &caption, const QString &text)
    {
        // The first value is the number of documents before this one, so it counts up in the order
        // of adding.
        documents.append({int(documents.size()), itemId, caption});
        texts.insert(itemId, text);
    }
    // The lambda captures this, so the Library must outlive every search that uses the returned
    // lookup. An id with no text gives nullopt rather than an empty string.
    SearchEverywhere::TextOf folded() const
    {
        return [this](qint32 itemId) -> std::optional<QString> {
            if (!texts.contains(itemId))
                return std::nullopt;
            return DocumentTextCache::fold(texts.value(itemId));
        };
    }
    // Gives the text unfolded, so a hit can show its match and context as written.
    SearchEverywhere::TextOf plain() const
    {
        return [this](qint32 itemId) -> std::optional<QString> {
            if (!texts.contains(itemId))
                return std::nullopt;
            return texts.value(itemId);
        };
    }
};

// Slot 0 holds the question and slots 1 to 3 hold answers A to C. answers.value(i) gives an empty
// string when fewer than three answers are passed. Every folded slot is filled from its text, as
// the search expects.
BankQuestion question(int id, int dzial, const QString &text, const QStringList &answers,
                      const QString &correct)
{
    BankQuestion q;
    q.idPytanie = id;
    q.idDzial = dzial;
    q.correct = correct;
    q.text[0] = text;
    for (int i = 0; i < 3; ++i)
        q.text[1 + i] = answers.value(i);
    for (int i = 0; i < BankQuestion::FieldCount; ++i)
        q.folded[i] = DocumentTextCache::fold(q.text[i]);
    return q;
}

// Three documents (one without its row) and two questions.
//   10 "Źródło zasilania": "źródło" twice, "zrodlo" once
//   20 no row
//   30 "Łączniki": "łączniki" once, "laczniki" once
Library smallLibrary()
{
    Library library;
    library.add(10, u"Źródło zasilania"_s,
                u"Źródło zasilania rezerwowego. Drugie ŹRÓDŁO i słowo zrodlo bez znaków."_s);
    // Appended by hand with no text, so both lookups give nullopt for item 20 and the search has
    // to skip it.
    library.documents.append({1, 20, u"Bez wiersza"_s});
    library.add(30, u"Łączniki"_s, u"Łączniki i laczniki."_s);
    return library;
}

// Question 101 has "źródłem" in its text and "źródło prądu" as answer B. Question 102 has neither
// word.
QList<BankQuestion> smallBank()
{
    return {
        question(101, 4, u"Co jest źródłem napięcia?"_s,
                 {u"bateria"_s, u"źródło prądu"_s, u"opornik"_s}, u"B"_s),
        question(102, 29, u"Czym gasić pożar?"_s, {u"wodą"_s, u"gaśnicą"_s, u"piaskiem"_s}, u"B"_s),
    };
}

// Defaults to the small bank; tests that pass {} search only the documents.
SearchEverywhere::Results search(const Library &library, const QString &phrase,
                                 bool polishLetters = false,
                                 const QList<BankQuestion> &bank = smallBank())
{
    return SearchEverywhere::run(phrase, polishLetters, library.documents, library.folded(),
                                 library.plain(), bank);
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows of the test with the
// same name.
class TestSearchEverywhere : public QObject
{
    Q_OBJECT

private slots:
    void eachPolishLetterFolds_data();
    void eachPolishLetterFolds();
    void phraseAgainstText_data();
    void phraseAgainstText();
    void countsAndGroupsInTreeOrder();
    void contextAroundEachMatch();
    void summary_data();
    void summary();
    void oneLetterIsCappedAndCounted();
    void bankSearchedApartGivesTheSameResults_data();
    void bankSearchedApartGivesTheSameResults();
    void blankPhraseFindsNothing_data();
    void blankPhraseFindsNothing();
    void patternCharactersAreLiteral_data();
    void patternCharactersAreLiteral();
    void bankIsReadOnceWithPlainTextAndRtf();
    void bankReadsStoredTextElseRtf_data();
    void bankReadsStoredTextElseRtf();
    void bankDatabaseErrorRaises();
    void libraryIsReadOnSeveralThreads_data();
    void libraryIsReadOnSeveralThreads();
    void libraryReadingRaisesTheFirstError_data();
    void libraryReadingRaisesTheFirstError();
};

// The two strings line up letter for letter, 18 each, so the i-th Polish letter pairs with the
// i-th plain one.
void TestSearchEverywhere::eachPolishLetterFolds_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QChar>("plain");
    const QString polish = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"_s;
    const QString latin = u"acelnoszzACELNOSZZ"_s;
    for (qsizetype i = 0; i < polish.size(); ++i)
        QTest::addRow("%s", QString(polish.at(i)).toUtf8().constData())
            << polish.at(i) << latin.at(i);
    // Neighbours in the code chart and letters of other languages stay.
    QTest::newRow("Ô stays") << QChar(u'Ô') << QChar(u'Ô');
    QTest::newRow("ö stays") << QChar(u'ö') << QChar(u'ö');
    QTest::newRow("Ž stays") << QChar(u'Ž') << QChar(u'Ž');
    // ſ sits just past ż in the code chart, so this row checks that folding stops at the listed
    // letters.
    QTest::newRow("ſ after ż stays") << QChar(u'ſ') << QChar(u'ſ');
}

void TestSearchEverywhere::eachPolishLetterFolds()
{
    QFETCH(QChar, letter);
    QFETCH(QChar, plain);
    QCOMPARE(QChar(PolishLetters::plain(letter.unicode())), plain);
    const QString text = u"x"_s + letter + u"y"_s;
    const QString stripped = PolishLetters::stripped(text);
    // Folding keeps the length, so a position in the stripped text still points at the same
    // character.
    QCOMPARE(stripped.size(), text.size());
    QCOMPARE(stripped.at(1), plain);
}

// Positions index the text. In "Do źródło, ŹRÓDŁO: Łączniki." the two words start at 3 and 11, and
// Ł is at 19.
void TestSearchEverywhere::phraseAgainstText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("polishLetters");
    QTest::addColumn<QList<int>>("positions");
    const QString withLetters = u"Do źródło, ŹRÓDŁO: Łączniki."_s;
    const QString without = u"Do zrodlo, ZRODLO: Laczniki."_s;
    QTest::newRow("plain phrase, text with letters")
        << withLetters << u"zrodlo"_s << false << QList<int> {3, 11};
    QTest::newRow("phrase with letters, plain text")
        << without << u"źródło"_s << false << QList<int> {3, 11};
    QTest::newRow("both with letters") << withLetters << u"ŹróDło"_s << false << QList<int> {3, 11};
    QTest::newRow("both plain") << without << u"ZRODLO"_s << false << QList<int> {3, 11};
    QTest::newRow("capital Ł finds l") << without << u"ŁĄCZNIKI"_s << false << QList<int> {19};
    // With polishLetters true the letters must match exactly, so the plain phrase finds neither
    // word.
    QTest::newRow("letters counted: plain misses")
        << withLetters << u"zrodlo"_s << true << QList<int> {};
    QTest::newRow("letters counted: exact finds")
        << withLetters << u"źródło"_s << true << QList<int> {3, 11};
    QTest::newRow("letters counted: ż is not ź")
        << u"żródło"_s << u"źródło"_s << true << QList<int> {};
    // The six words are 7 characters apart and the phrase is 34 long. Overlapping matches would
    // also give 7, since 7 + 34 fits in 42, but search resumes after each match, so only 0 is
    // found.
    QTest::newRow("long phrase") << QString(u"Źródło "_s).repeated(6)
                                 << u"zrodlo zrodlo zrodlo zrodlo zrodlo"_s << false
                                 << QList<int> {0};
    // For the same reason this gives 0 and 2, not 0, 1 and 2.
    QTest::newRow("no overlap") << u"aaaa"_s << u"aa"_s << false << QList<int> {0, 2};
}

void TestSearchEverywhere::phraseAgainstText()
{
    QFETCH(QString, text);
    QFETCH(QString, phrase);
    QFETCH(bool, polishLetters);
    QFETCH(QList<int>, positions);
    const QString folded = DocumentTextCache::fold(text);
    // The phrase goes in unfolded; positionsIn is given only the folded text.
    QCOMPARE(SearchEverywhere::positionsIn(folded, phrase, polishLetters), positions);
    // A position in the folded text selects the same characters in the text.
    const QString key = SearchEverywhere::key(folded, false);
    QCOMPARE(key.size(), text.size());
    for (int position : positions) {
        // The slice of the original text at a found position, compared with the phrase once both
        // are folded and keyed.
        const QString written = text.mid(position, phrase.size());
        QCOMPARE(SearchEverywhere::key(DocumentTextCache::fold(written), false),
                 SearchEverywhere::key(DocumentTextCache::fold(phrase), false));
    }
}

void TestSearchEverywhere::countsAndGroupsInTreeOrder()
{
    const Library library = smallLibrary();
    // The blanks around the phrase are trimmed away. Document 10 holds "Źródło", "ŹRÓDŁO" and
    // "zrodlo", which is 3 hits. Document 30 has none, and document 20 has no text.
    const SearchEverywhere::Results found = search(library, u"  ZRODLO "_s);
    QCOMPARE(found.phrase, u"ZRODLO"_s);
    QCOMPARE(found.documents.size(), 1);
    QCOMPARE(found.documents.first().document.itemId, 10);
    QCOMPARE(found.documents.first().document.caption, u"Źródło zasilania"_s);
    QCOMPARE(found.documents.first().count, 3);
    QCOMPARE(found.documentMatches, 3);
    // "źródło prądu" in answer B of question 101; "źródłem" does not match.
    QCOMPARE(found.questionMatches, 1);
    QCOMPARE(found.questions.first().question.idPytanie, 101);
    QCOMPARE(found.questions.first().field, BankQuestion::AnswerB);
    QCOMPARE(found.questions.first().hit.match, u"źródło"_s);
    // The shown count adds the 3 document hits and the 1 question hit.
    QCOMPARE(found.shown, 4);
    QVERIFY(!found.capped());

    // The letter ł is counted in Źródło, ŹRÓDŁO and słowo, and once in Łączniki, because
    // "laczniki" has a plain l. The groups follow the order the documents were added.
    const SearchEverywhere::Results two = search(library, u"ł"_s, true);
    QList<qint32> order;
    for (const auto &group : two.documents)
        order.append(group.document.itemId);
    QCOMPARE(order, (QList<qint32> {10, 30}));
    QCOMPARE(two.documents.at(0).count, 3); // Źródło, ŹRÓDŁO, słowo
    QCOMPARE(two.documents.at(1).count, 1);

    // Exact letters exclude "zrodlo", which leaves 2 document hits. Answer B of question 101 still
    // matches.
    const SearchEverywhere::Results exact = search(library, u"źródło"_s, true);
    QCOMPARE(exact.documentMatches, 2);
    QCOMPARE(exact.questionMatches, 1);
}

void TestSearchEverywhere::contextAroundEachMatch()
{
    Library library;
    // The head is 100 letters plus 16 characters of "\nkoniec wiersza ", so the match starts at
    // 116.
    const QString head = QString(100, u'a') + u"\nkoniec wiersza "_s;
    library.add(1, u"Długi"_s, head + u"Uziom"_s + u" i dalej\ndruga linia"_s);
    const SearchEverywhere::Results found = search(library, u"uziom"_s, false, {});
    QCOMPARE(found.documents.size(), 1);
    const SearchEverywhere::Hit hit = found.documents.first().hits.first();
    QCOMPARE(hit.position, int(head.size()));
    QCOMPARE(hit.length, 5);
    QCOMPARE(hit.match, u"Uziom"_s); // as written
    // The context before the match is cut to ContextLength characters with "…" in front, and its
    // line break becomes a space: ContextLength − 16 letters followed by the 16 characters before
    // the match.
    QCOMPARE(hit.before,
             u"…"_s + QString(SearchEverywhere::ContextLength - 16, u'a') + u" koniec wiersza "_s);
    // The rest of the text is shorter than the context length, so it has no ellipsis, and its line
    // break becomes a space too.
    QCOMPARE(hit.after, u" i dalej druga linia"_s);
}

void TestSearchEverywhere::summary_data()
{
    QTest::addColumn<int>("documentMatches");
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("questionMatches");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    // The noun follows Polish plural rules: "wynik" for 1, "wyniki" for 2 to 4 and for 24, and
    // "wyników" for 12 to 14 and most other numbers.
    QTest::newRow("the usual") << 12 << 5 << 3 << 15
                               << u"12 wyników w 5 dokumentach, 3 w pytaniach"_s;
    QTest::newRow("one") << 1 << 1 << 0 << 1 << u"1 wynik w 1 dokumencie, 0 w pytaniach"_s;
    QTest::newRow("two to four") << 24 << 2 << 0 << 24
                                 << u"24 wyniki w 2 dokumentach, 0 w pytaniach"_s;
    QTest::newRow("twelve to fourteen")
        << 13 << 2 << 0 << 13 << u"13 wyników w 2 dokumentach, 0 w pytaniach"_s;
    // When nothing is found, the whole line is replaced by a single phrase.
    QTest::newRow("none") << 0 << 0 << 0 << 0 << u"Brak wyników"_s;
    // When shown is below the total, the line ends with how many were shown.
    QTest::newRow("capped")
        << 4000 << 7 << 22 << 1000
        << u"4000 wyników w 7 dokumentach, 22 w pytaniach (pokazano pierwsze 1000)"_s;
}

void TestSearchEverywhere::summary()
{
    QFETCH(int, documentMatches);
    QFETCH(int, documents);
    QFETCH(int, questionMatches);
    QFETCH(int, shown);
    QFETCH(QString, text);
    SearchEverywhere::Results results;
    results.documentMatches = documentMatches;
    // Empty groups are enough, since only the number of groups counts in the summary.
    results.documents.resize(documents);
    results.questionMatches = questionMatches;
    results.shown = shown;
    QCOMPARE(results.summary(), text);
}

void TestSearchEverywhere::oneLetterIsCappedAndCounted()
{
    Library library;
    // Searching "E" without Polish letters also finds ę, so document 2 gives 400 hits and the
    // documents give 1100 hits in all. Each question has four e's, in "Ile?", "e" and "ee", so 50
    // questions give 200.
    library.add(1, u"Pierwszy"_s, QString(700, u'e'));
    library.add(2, u"Drugi"_s, QString(200, u'x') + QString(400, u'ę'));
    QList<BankQuestion> bank;
    for (int id = 1; id <= 50; ++id)
        bank.append(question(id, 1, u"Ile?"_s, {u"e"_s, u"ee"_s, u"x"_s}, u"A"_s));
    const SearchEverywhere::Results found = search(library, u"E"_s, false, bank);
    QCOMPARE(found.documentMatches, 1100);
    QCOMPARE(found.questionMatches, 200);
    QCOMPARE(found.total(), 1300);
    QCOMPARE(found.shown, SearchEverywhere::MaxShown);
    QVERIFY(found.capped());
    // Every document with matches is listed with its full count, shown or not.
    QCOMPARE(found.documents.size(), 2);
    // The 700 hits of document 1 and the first 300 of document 2 reach MaxShown. Document hits
    // come before question hits, so no question hits are left to show.
    QCOMPARE(found.documents.at(0).hits.size(), 700);
    QCOMPARE(found.documents.at(1).count, 400);
    QCOMPARE(found.documents.at(1).hits.size(), 300);
    QVERIFY(found.questions.isEmpty());
}

void TestSearchEverywhere::bankSearchedApartGivesTheSameResults_data()
{
    QTest::addColumn<int>("documentLetters");
    QTest::addColumn<int>("questionMatches");
    QTest::addColumn<int>("questionsShown");

    // 50 questions with "e" four times each ("Ile?", "e", "ee"): 200 matches.
    QTest::newRow("all shown") << 100 << 200 << 200;
    // Question hits get only the room the document hits leave under the cap: 100 letters leave
    // room for all 200, 900 leave room for 100, and 1200 leave none.
    QTest::newRow("documents leave part of the room") << 900 << 200 << 100;
    QTest::newRow("documents fill the room") << 1200 << 200 << 0;
}

// Searching the bank on its own (another thread, while the documents are
// read) and then the documents gives what one search gives, cap included.
void TestSearchEverywhere::bankSearchedApartGivesTheSameResults()
{
    QFETCH(int, documentLetters);
    QFETCH(int, questionMatches);
    QFETCH(int, questionsShown);
    Library library;
    library.add(1, u"Pierwszy"_s, QString(documentLetters, u'e'));
    QList<BankQuestion> bank;
    for (int id = 1; id <= 50; ++id)
        bank.append(question(id, 1, u"Ile?"_s, {u"e"_s, u"ee"_s, u"x"_s}, u"A"_s));

    const SearchEverywhere::Results whole = search(library, u"E"_s, false, bank);
    // The bank is searched first on its own, and run is given those results in place of the
    // question list.
    const SearchEverywhere::Results apart
        = SearchEverywhere::run(u"E"_s, false, library.documents, library.folded(), library.plain(),
                                SearchEverywhere::searchBank(u"E"_s, false, bank));
    QCOMPARE(apart.questionMatches, questionMatches);
    QCOMPARE(apart.questions.size(), questionsShown);
    QCOMPARE(apart.documentMatches, whole.documentMatches);
    QCOMPARE(apart.questionMatches, whole.questionMatches);
    QCOMPARE(apart.shown, whole.shown);
    QCOMPARE(apart.summary(), whole.summary());
    QCOMPARE(apart.questions.size(), whole.questions.size());
    // The questions must also come in the same order and with the same fields.
    for (int i = 0; i < apart.questions.size(); ++i) {
        QCOMPARE(apart.questions.at(i).question.idPytanie,
                 whole.questions.at(i).question.idPytanie);
        QCOMPARE(apart.questions.at(i).field, whole.questions.at(i).field);
    }
}

void TestSearchEverywhere::blankPhraseFindsNothing_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::newRow("empty") << QString();
    // Whitespace of any kind is trimmed, so the phrase becomes empty and no search is made.
    QTest::newRow("blanks") << u"   "_s;
    QTest::newRow("tabs and line breaks") << u"\t\n \r"_s;
}

void TestSearchEverywhere::blankPhraseFindsNothing()
{
    QFETCH(QString, phrase);
    const SearchEverywhere::Results found = search(smallLibrary(), phrase);
    QVERIFY(found.phrase.isEmpty());
    QCOMPARE(found.total(), 0);
    QCOMPARE(found.shown, 0);
    QVERIFY(found.documents.isEmpty());
}

void TestSearchEverywhere::patternCharactersAreLiteral_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("count");
    QTest::newRow("percent") << u"%"_s << 1;
    QTest::newRow("underscore") << u"_"_s << 1;
    QTest::newRow("star") << u"a*"_s << 1;
    // The quote appears twice in the text, around x.
    QTest::newRow("quote") << u"\""_s << 2;
    QTest::newRow("backslash") << u"\\"_s << 1;
    QTest::newRow("parenthesis") << u"(b"_s << 1;
    // A wildcard dot would match "abc" and "a*c", so a count of 0 shows the dot is taken
    // literally.
    QTest::newRow("dot is no wildcard") << u"a.c"_s << 0;
    QTest::newRow("SQL") << u"' or '1'='1"_s << 0;
}

void TestSearchEverywhere::patternCharactersAreLiteral()
{
    QFETCH(QString, phrase);
    QFETCH(int, count);
    Library library;
    // The text holds each special character once and ends with "abc".
    library.add(1, u"Znaki"_s, u"50% a_b a*c \"x\" c:\\ (b) abc"_s);
    QCOMPARE(search(library, phrase, false, {}).total(), count);
}

void TestSearchEverywhere::bankIsReadOnceWithPlainTextAndRtf()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QSqlQuery insert(db.database());
    // The seven columns are the id, the question, answers A to C, the correct letter and the
    // section.
    QVERIFY(insert.prepare(u"INSERT INTO test_pytania VALUES (?, ?, ?, ?, ?, ?, ?)"_s));
    const QList<QVariantList> rows = {
        {2, QByteArray("{\\rtf1\\ansi\\ansicpg1250 Czym jest {\\b uziom}?\\par}"),
         u"{\\rtf1\\ansi przewodem}"_s, u"elektrod\u0105"_s, u"izolatorem"_s, u"B"_s, 27},
        // Damaged RTF gives what could be read; a text that is not RTF is plain.
        {1, QByteArray("{\\rtf1\\ansi Uszkodzone \\'b3\\'b9cze {\\b pogr"), u"tak"_s, u"nie"_s,
         QString(), u"A"_s, 1},
    };
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row.at(i));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    // The bank reads nothing until load is called.
    QuestionBank bank;
    QVERIFY(!bank.isLoaded());
    bank.load(db.database());
    QVERIFY(bank.isLoaded());
    QCOMPARE(bank.questions().size(), 2);
    const BankQuestion &first = bank.questions().at(0);
    // Question 1 comes first although it was inserted second.
    QCOMPARE(first.idPytanie, 1);
    QCOMPARE(first.idDzial, 1);
    QVERIFY2(first.text[0].startsWith(u"Uszkodzone"_s), qPrintable(first.text[0]));
    const BankQuestion &second = bank.questions().at(1);
    // The RTF markup and group braces are removed; trimming drops any blanks left around the text.
    QCOMPARE(second.text[0].trimmed(), u"Czym jest uziom?"_s);
    QCOMPARE(second.text[1].trimmed(), u"przewodem"_s);
    // This answer is stored as plain text, not RTF, and it is read as written.
    QCOMPARE(second.text[2], u"elektrodą"_s);
    QCOMPARE(second.correct, u"B"_s);
    QCOMPARE(second.idDzial, 27);

    // With no documents and empty lookups only the bank is searched. "ELEKTRODA" finds "elektrodą"
    // because ą folds to a.
    const SearchEverywhere::Results found
        = SearchEverywhere::run(u"ELEKTRODA"_s, false, {}, {}, {}, bank.questions());
    QCOMPARE(found.questionMatches, 1);
    QCOMPARE(found.questions.first().field, BankQuestion::AnswerB);
}

void TestSearchEverywhere::bankReadsStoredTextElseRtf_data()
{
    // The stored text differs from its RTF, so that it shows which was read.
    QTest::addColumn<QStringList>("statements");
    // The columns hold the expected question text and answer C of questions 1 and 2, in that
    // order.
    QTest::addColumn<QStringList>("questions"); // of 1 and 2
    QTest::addColumn<QStringList>("answersC");
    QTest::newRow("every question stored")
        << QStringList {u"INSERT INTO pytania_tekst VALUES (1, 'zapisane 1', 'a', 'b', 'c1'), "
                        "(2, 'zapisane 2', 'a', 'b', 'c2')"_s}
        << QStringList {u"zapisane 1"_s, u"zapisane 2"_s} << QStringList {u"c1"_s, u"c2"_s};
    QTest::newRow("one question stored")
        << QStringList {u"INSERT INTO pytania_tekst VALUES (2, 'zapisane 2', 'a', 'b', 'c2')"_s}
        << QStringList {u"Pytanie pierwsze"_s, u"zapisane 2"_s}
        << QStringList {u"łącznik"_s, u"c2"_s};
    QTest::newRow("none stored") << QStringList {}
                                 << QStringList {u"Pytanie pierwsze"_s, u"Pytanie drugie"_s}
                                 << QStringList {u"łącznik"_s, u"łącznik"_s};
    // With the table missing, every question falls back to its RTF and loading raises no error.
    QTest::newRow("a database without the table")
        << QStringList {u"DROP TABLE pytania_tekst"_s}
        << QStringList {u"Pytanie pierwsze"_s, u"Pytanie drugie"_s}
        << QStringList {u"łącznik"_s, u"łącznik"_s};
}

void TestSearchEverywhere::bankReadsStoredTextElseRtf()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, answersC);
    TestDatabase db;
    // The doubled quotes write a single quote into the SQL literal, so the stored RTF keeps its
    // escapes.
    QVERIFY(db.exec({
        u"INSERT INTO test_pytania VALUES (1, '{\\rtf1\\ansi Pytanie {\\b pierwsze}\\par}', "
        "'tak', 'nie', '{\\rtf1\\ansi\\ansicpg1250 \\''b3\\''b9cznik}', 'A', 3)"_s,
        u"INSERT INTO test_pytania VALUES (2, '{\\rtf1\\ansi Pytanie {\\i drugie}\\par}', "
        "'tak', 'nie', '{\\rtf1\\ansi\\ansicpg1250 \\''b3\\''b9cznik}', 'C', 4)"_s,
    }));
    QVERIFY(db.exec(statements));
    QuestionBank bank;
    bank.load(db.database());
    QCOMPARE(bank.questions().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const BankQuestion &question = bank.questions().at(i);
        QCOMPARE(question.idPytanie, i + 1);
        // The sections 3 and 4 come from the last column of the two inserted rows.
        QCOMPARE(question.idDzial, i + 3);
        QCOMPARE(question.correct, i ? u"C"_s : u"A"_s);
        QCOMPARE(question.text[BankQuestion::Question], questions.at(i));
        QCOMPARE(question.text[BankQuestion::AnswerC], answersC.at(i));
        // The folded text follows whichever text was read, stored or from the RTF.
        QCOMPARE(question.folded[BankQuestion::AnswerC], DocumentTextCache::fold(answersC.at(i)));
    }
}

void TestSearchEverywhere::bankDatabaseErrorRaises()
{
    TestDatabase db;
    // Without the question table, load has to raise an Error carrying the database's message and
    // leave the bank unloaded.
    QVERIFY(db.exec({u"DROP TABLE test_pytania"_s}));
    QuestionBank bank;
    try {
        bank.load(db.database());
        QFAIL("no error");
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(u"no such table: test_pytania"_s),
                 qPrintable(error.message()));
    }
    QVERIFY(!bank.isLoaded());
}

namespace {

// Documents 1..60 with their rows, 61..64 without; each text names its id.
constexpr int StoredDocuments = 60;

// The expected plain text of each stored document, compared after trimming.
QString documentText(int itemId)
{
    return u"Dokument %1: łącznik i źródło zasilania."_s.arg(itemId);
}

// Writes one RTF row for each id from 1 to StoredDocuments and reports whether the insert
// succeeded.
bool storeDocuments(TestDatabase &db)
{
    QList<std::pair<int, QByteArray>> documents;
    for (int itemId = 1; itemId <= StoredDocuments; ++itemId) {
        documents.append({itemId,
                          "{\\rtf1\\ansi\\ansicpg1250 Dokument " + QByteArray::number(itemId)
                              + ": \\'b3\\'b9cznik i \\'9fr\\'f3d\\'b3o zasilania.\\par}"});
    }
    return db.insertDocuments(documents);
}

QList<qint32> libraryIds()
{
    QList<qint32> ids;
    // The ids run from 1 to 64, and the last four have no row.
    for (int itemId = 1; itemId <= StoredDocuments + 4; ++itemId)
        ids.append(itemId);
    return ids;
}

} // namespace

void TestSearchEverywhere::libraryIsReadOnSeveralThreads_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("alongside");
    QTest::newRow("one thread") << 1 << false;
    QTest::newRow("one thread, the bank beside") << 1 << true;
    QTest::newRow("two threads") << 2 << false;
    QTest::newRow("four threads, the bank beside") << 4 << true;
}

void TestSearchEverywhere::libraryIsReadOnSeveralThreads()
{
    QFETCH(int, threads);
    QFETCH(bool, alongside);
    TestDatabase db;
    QVERIFY(storeDocuments(db));
    // fill reads through the global Database, so it is opened here. The guard closes it on every
    // exit, including an early return from a failed check.
    Database::open(db.databaseDirectory());
    const auto closeDatabase = qScopeGuard([] { Database::close(); });

    DocumentTextCache cache;
    std::atomic<int> alongsideRuns = 0;
    std::atomic<bool> alongsideOnThisThread = false;
    const QThread *caller = QThread::currentThread();
    // Stays an empty function when alongside is false, so fill is also tried with no side task.
    std::function<void()> beside;
    if (alongside) {
        beside = [&] {
            ++alongsideRuns;
            // Records whether the side task ran on the thread that called fill.
            alongsideOnThisThread = QThread::currentThread() == caller;
        };
    }
    LibraryReading::fill(cache, libraryIds(), threads, beside);

    // The side task must run exactly once when it is given, and not at all otherwise.
    QCOMPARE(alongsideRuns.load(), alongside ? 1 : 0);
    QVERIFY(!alongsideOnThisThread);
    // Every document once, each with its own text; those without a row are known as such.
    QCOMPARE(cache.count(), int(libraryIds().size()));
    for (qint32 itemId : libraryIds()) {
        QVERIFY(cache.contains(itemId));
        if (itemId <= StoredDocuments)
            QCOMPARE(cache.plainText(itemId).value_or(QString()).trimmed(), documentText(itemId));
        else
            QVERIFY(!cache.foldedText(itemId));
    }
}

// There are two ways to fail: the documents table is dropped, or the side task throws.
void TestSearchEverywhere::libraryReadingRaisesTheFirstError_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("bankFails");
    QTest::addColumn<QString>("expected");
    QTest::newRow("documents table gone")
        << u"DROP TABLE tree_documents"_s << false << u"no such table: tree_documents"_s;
    QTest::newRow("the bank beside fails") << QString() << true << u"bank unreadable"_s;
}

void TestSearchEverywhere::libraryReadingRaisesTheFirstError()
{
    QFETCH(QString, statement);
    QFETCH(bool, bankFails);
    QFETCH(QString, expected);
    TestDatabase db;
    QVERIFY(storeDocuments(db));
    if (!statement.isEmpty())
        QVERIFY(db.exec({statement}));
    Database::open(db.databaseDirectory());
    const auto closeDatabase = qScopeGuard([] { Database::close(); });

    DocumentTextCache cache;
    // bankFails is captured by value, so the lambda keeps the flag of this data row.
    const std::function<void()> beside = [bankFails] {
        if (bankFails)
            throw Error(u"bank unreadable"_s);
    };
    try {
        // An Error thrown while reading or by the side task must reach the caller of fill;
        // returning normally fails the test.
        LibraryReading::fill(cache, libraryIds(), 2, beside);
        QFAIL("no error");
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
    }
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSearchEverywhere)
#include "tst_searcheverywhere.moc"
