/*
 * Helpers for a table of random keys. MaxColumnValue reads the largest value of a column.
 * RebuildRandomKeys replaces every row of a table with ids 1 to n, each paired with a fresh random
 * key below RandomKeyCount. Table and column names go through the driver's identifier escaping;
 * the condition does not.
 */
#include "shuffle.h"

#include "sql.h"

#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlQuery>

namespace {

QString identifier(const QSqlDatabase &database, const QString &name,
                   QSqlDriver::IdentifierType type)
{
    return database.driver()->escapeIdentifier(name, type);
}

} // namespace

int MaxColumnValue(const QSqlDatabase &database, const QString &table, const QString &column,
                   const QString &condition)
{
    QString statement = QStringLiteral("select max(")
        + identifier(database, column, QSqlDriver::FieldName) + QStringLiteral(") as maxval from ")
        + identifier(database, table, QSqlDriver::TableName);
    // The condition is appended as given, so it must already be a complete SQL expression.
    if (!condition.isEmpty())
        statement += QStringLiteral("\r\nwhere ") + condition;
    QSqlQuery query = Sql::exec(database, statement);
    // max over no rows gives one row holding NULL, and toInt turns that into 0. So an empty table
    // or an unmatched condition returns 0.
    return query.next() ? query.value(0).toInt() : 0;
}

void RebuildRandomKeys(const QSqlDatabase &database, const QString &table,
                       const QString &randomColumn, const QString &idColumn, int n,
                       QRandomGenerator *generator)
{
    // A generator passed in makes the keys follow its own sequence, so a fixed seed repeats them.
    // Without one, a securely seeded generator is used.
    QRandomGenerator seeded = QRandomGenerator::securelySeeded();
    QRandomGenerator &random = generator ? *generator : seeded;
    const QString tableName = identifier(database, table, QSqlDriver::TableName);

    Sql::Transaction transaction(database);
    Sql::exec(database, QStringLiteral("delete from ") + tableName);
    QSqlQuery insert
        = Sql::prepare(database,
                       QStringLiteral("insert into ") + tableName + u'('
                           + identifier(database, idColumn, QSqlDriver::FieldName) + u','
                           + identifier(database, randomColumn, QSqlDriver::FieldName)
                           + QStringLiteral(") values (?, ?)"));
    // Example: n = 3 leaves rows (1, k1), (2, k2), (3, k3), each k drawn on its own, so keys may
    // repeat. n <= 0 leaves the table empty.
    for (int id = 1; id <= n; ++id) {
        insert.bindValue(0, id);
        insert.bindValue(1, int(random.bounded(RandomKeyCount)));
        Sql::exec(insert);
    }
    // Nothing is committed until the delete and all n inserts have run.
    transaction.commit();
}
