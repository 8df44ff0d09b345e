/*
 * Fills test_zestaw with a freshly drawn exam set for the options in an ExamTestConfig.
 * ExamSetBatches lists the batches in run order. applies keeps those the config selects, countFor
 * picks the D or E count, and statements turns each kept batch into an insert-select. Range
 * batches get bound code limits; the measurements batch has its codes written into the SQL. run
 * does all of this in one transaction: it empties the table, rebuilds the random keys with
 * shuffleQuestions, then runs each statement through runDrawStatement. The keys must be rebuilt
 * before the statements run, because every statement orders by B.random.
 */
#include "examdraw.h"

#include "data/shuffle.h"
#include "data/sql.h"

#include <QSqlQuery>

namespace {

using Condition = ExamBatch::Condition;

// The insert's column list must match, in order, the three columns the select line returns.
constexpr auto InsertLine = "insert into test_zestaw (id_pytanie,poprawna_odpowiedz,random)\r\n";
constexpr auto SelectLine
    = "SELECT A.id_pytanie,A.poprawna_odpowiedz, B.random FROM test_pytania as A, "
      "test_pytania_random as B\r\n";

// Joins the insert, the select, the caller's where clause and a LIMIT. For example, a where clause
// ending "order by B.random" with count 3 gives "... order by B.random LIMIT 3". That takes the 3
// rows with the lowest random keys, so the where clause must end with its order by.
QString limited(const QString &where, int count)
{
    return QLatin1String(InsertLine) + QLatin1String(SelectLine) + where + QStringLiteral(" LIMIT ")
        + QString::number(count);
}

} // namespace

namespace ExamDraw {

const QList<ExamBatch> &ExamSetBatches()
{
    // The fields are condition, topicGroup, firstCode, lastCode, countD and countE. For example,
    // {TopicGroup, 3, 6, 12, 1, 1} draws one question from codes 6 to 12, but only if group 3 is
    // chosen. The code-31 Maintenance batch draws 3 questions for variant D and 1 for E. The
    // Measurements entry's codes are unused; its list comes from measurementCodes. The list is
    // built once, so the returned reference stays valid.
    static const QList<ExamBatch> batches = {
        {Condition::Always, 0, 1, 1, 1, 1},          {Condition::TopicGroup, 1, 3, 3, 1, 1},
        {Condition::TopicGroup, 2, 4, 5, 1, 1},      {Condition::TopicGroup, 3, 6, 12, 1, 1},
        {Condition::TopicGroup, 4, 13, 13, 1, 1},    {Condition::TopicGroup, 5, 14, 14, 1, 1},
        {Condition::TopicGroup, 6, 15, 15, 1, 1},    {Condition::TopicGroup, 7, 16, 16, 1, 1},
        {Condition::TopicGroup, 8, 17, 17, 1, 1},    {Condition::TopicGroup, 9, 18, 18, 1, 1},
        {Condition::TopicGroup, 10, 19, 19, 1, 1},   {Condition::ShockUpTo1kV, 0, 27, 27, 1, 1},
        {Condition::ShockAbove1kV, 0, 28, 28, 1, 1}, {Condition::Always, 0, 29, 29, 1, 1},
        {Condition::Always, 0, 30, 30, 1, 1},        {Condition::Maintenance, 0, 31, 31, 3, 1},
        {Condition::Maintenance, 0, 32, 32, 4, 1},   {Condition::Measurements, 0, 0, 0, 3, 3},
    };
    return batches;
}

bool applies(const ExamBatch &batch, const ExamTestConfig &config)
{
    switch (batch.condition) {
    case Condition::Always:
        return true;
    case Condition::TopicGroup:
        // topicGroup 1 to 10 maps to indices 0 to 9; at() throws std::out_of_range for any other
        // value.
        return config.TopicGroups.at(std::size_t(batch.topicGroup - 1));
    case Condition::ShockUpTo1kV:
        return config.ShockProtectionUpTo1kV;
    case Condition::ShockAbove1kV:
        return config.ShockProtectionAbove1kV;
    case Condition::Maintenance:
        return config.workScope == ExamTestConfig::WorkScope::Maintenance;
    case Condition::Measurements:
        return config.MeasurementsUpTo1kV || config.MeasurementsAbove1kV;
    }
    // Reached only if condition holds a value outside the enumerators.
    return false;
}

int countFor(const ExamBatch &batch, const ExamTestConfig &config)
{
    return config.variant == ExamTestConfig::Variant::D ? batch.countD : batch.countE;
}

QList<int> measurementCodes(const ExamTestConfig &config)
{
    QList<int> codes;
    // The codes are appended in this order, so with both options on the list is 21, 22, 24, 23,
    // 25. With neither, the list is empty, but then applies rejects the Measurements batch, so
    // statements never builds an empty "in ()".
    if (config.MeasurementsUpTo1kV)
        codes << 21 << 22 << 24;
    if (config.MeasurementsAbove1kV)
        codes << 23 << 25;
    return codes;
}

QList<DrawStatement> statements(const ExamTestConfig &config)
{
    QList<DrawStatement> result;
    for (const ExamBatch &batch : ExamSetBatches()) {
        if (!applies(batch, config))
            continue;
        DrawStatement statement;
        statement.count = countFor(batch, config);
        // The codes are written into the SQL because their number varies with the options; they
        // are plain integers, so they need no quoting.
        if (batch.condition == Condition::Measurements) {
            QStringList codes;
            for (int code : measurementCodes(config))
                codes << QString::number(code);
            statement.sql = limited(
                QStringLiteral("where A.id_pytanie = B.id_pytanie and A.id_dzial in (")
                    + codes.join(QStringLiteral(", ")) + QStringLiteral(") order by B.random"),
                statement.count);
        } else {
            statement.sql = limited(
                QStringLiteral("where A.id_pytanie = B.id_pytanie and A.id_dzial >= :id_dzial_ge "
                               "and A.id_dzial <= :id_dzial_le order by B.random"),
                statement.count);
            // The names must match the placeholders in the where clause above; runDrawStatement
            // binds them by name.
            statement.bindings = {{QStringLiteral(":id_dzial_ge"), batch.firstCode},
                                  {QStringLiteral(":id_dzial_le"), batch.lastCode}};
        }
        // The result keeps the table's order, so the batches insert in that order.
        result.append(statement);
    }
    return result;
}

void run(const QSqlDatabase &database, const ExamTestConfig &config,
         const std::function<void(const QString &)> &progress)
{
    // A default-constructed progress is allowed; report then does nothing.
    const auto report = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    Sql::Transaction transaction(database);
    // The delete comes first inside the transaction, so the old set disappears only if the whole
    // draw commits.
    Sql::exec(database, QStringLiteral("DELETE FROM test_zestaw"));
    report(QStringLiteral("Krok 1/2 - Mieszanie pytań"));
    shuffleQuestions(database);
    report(QStringLiteral("Krok 2/2 - Tworzenie zestawu"));
    for (const DrawStatement &statement : statements(config))
        runDrawStatement(database, statement);
    // Reached only if no step above threw; otherwise the commit is skipped.
    transaction.commit();
}

} // namespace ExamDraw

void runDrawStatement(const QSqlDatabase &database, const DrawStatement &statement)
{
    // The LIMIT count is already in the SQL text, so only the named code limits need binding.
    QSqlQuery query = Sql::prepare(database, statement.sql);
    for (const auto &[name, value] : statement.bindings)
        query.bindValue(name, value);
    Sql::exec(query);
}

void shuffleQuestions(const QSqlDatabase &database)
{
    // The largest id_pytanie in test_pytania is passed to RebuildRandomKeys as the extent of the
    // keys for test_pytania_random.
    const int n
        = MaxColumnValue(database, QStringLiteral("test_pytania"), QStringLiteral("id_pytanie"));
    RebuildRandomKeys(database, QStringLiteral("test_pytania_random"), QStringLiteral("random"),
                      QStringLiteral("id_pytanie"), n);
}
