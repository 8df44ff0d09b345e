/*
 * Opens and tracks SQLite connections to the program's database file: one named connection for the
 * user-interface thread and one per worker thread, each named after its thread. Database::open
 * drops any earlier main connection, opens the file and only then records its path and access
 * mode. ThreadConnection reuses that recorded path and mode, so a worker can open its own
 * connection only between a successful open and the next close, which clears the path.
 * openConnection throws Error with a translated message when the file is missing, cannot be opened
 * or is not a database, and unregisters the failed connection first.
 */
#include "database.h"

#include "sql.h"
#include "toolkit/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <cerrno>

namespace {

const QString MainConnection = QStringLiteral("qmx_vemora");
QString s_filePath;
Database::Access s_access = Database::Access::ReadWrite;

QString threadConnectionName()
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return MainConnection;
    // Worker threads get the main name plus "@" and their thread id in hex, because a Qt SQL
    // connection may be used only from the thread that created it.
    return MainConnection + QStringLiteral("@%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
}

QString cannotOpen(const QString &filePath, const QString &reason)
{
    return QCoreApplication::translate("Database", "Nie można otworzyć bazy danych \"%1\": %2")
        .arg(QDir::toNativeSeparators(filePath), reason);
}

} // namespace

QSqlDatabase Database::openConnection(const QString &connectionName, const QString &filePath,
                                      Access access)
{
    if (!QFileInfo::exists(filePath))
        throw Error(cannotOpen(filePath, qt_error_string(ENOENT)));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    // mode=rw: SQLite opens the file for writing where it may, read-only
    // where the file is write-protected, and never creates a new one.
    db.setDatabaseName(
        QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)
        + (access == Access::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    // QSQLITE_OPEN_URI lets the driver honour the mode= part of the URL; the busy timeout makes a
    // statement wait up to 30 s for another connection's lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=30000"));
    QString failure;
    if (!db.open()) {
        failure = Sql::errorText(db.lastError());
    } else {
        // SQLite reads the file only at the first statement: read its header
        // now, so that a file that is no database fails here and not later.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("PRAGMA schema_version")))
            failure = Sql::errorText(probe.lastError());
    }
    if (!failure.isEmpty()) {
        // The local handle is dropped before removeDatabase, because removing a connection that a
        // QSqlDatabase still refers to leaves it in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw Error(cannotOpen(filePath, failure));
    }
    return db;
}

void Database::open(const QString &directory, Access access)
{
    // Closing first matters because addDatabase under a name already in use would replace that
    // connection.
    close();
    const QString path = QDir(directory).filePath(QLatin1String(FileName));
    openConnection(MainConnection, path, access);
    // Path and access are stored only after openConnection succeeded; after a throw the path stays
    // empty from close(), so a later ThreadConnection reports the database as not open.
    s_filePath = path;
    s_access = access;
}

void Database::close()
{
    if (!QSqlDatabase::contains(MainConnection))
        return;
    {
        // Inside its own block so this handle is destroyed before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(MainConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(MainConnection);
    s_filePath.clear();
}

bool Database::isOpen()
{
    return QSqlDatabase::contains(MainConnection)
        && QSqlDatabase::database(MainConnection, false).isOpen();
}

QSqlDatabase Database::connection()
{
    // Passing false never opens anything: on a worker thread without a live ThreadConnection this
    // returns an invalid QSqlDatabase.
    return QSqlDatabase::database(threadConnectionName(), false);
}

QString Database::filePath()
{
    return s_filePath;
}

ThreadConnection::ThreadConnection() : m_name(threadConnectionName())
{
    if (m_name == MainConnection)
        return; // the user-interface thread already has its connection
    if (s_filePath.isEmpty())
        throw Error(QCoreApplication::translate("Database", "Baza danych nie jest otwarta"));
    Database::openConnection(m_name, s_filePath, s_access);
}

ThreadConnection::~ThreadConnection()
{
    // On the main thread the connection belongs to Database::close, and a name never registered
    // has nothing to remove.
    if (m_name == MainConnection || !QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ThreadConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}
