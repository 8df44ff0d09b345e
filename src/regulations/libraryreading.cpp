/*
 * Fills the text cache from several threads that take indexes from one shared atomic counter, so
 * each index is handed out once. Each worker builds its own connection, query and scratch
 * QTextDocument and reuses them for all its documents. The first exception on any thread is kept,
 * and the counter is pushed past the end so the others stop after their current document. That
 * exception is rethrown only after every thread is joined.
 */
#include "libraryreading.h"

#include "data/database.h"
#include "documentquery.h"
#include "documenttextcache.h"

#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

void LibraryReading::fill(DocumentTextCache &cache, const QList<qint32> &itemIds, int threads,
                          const std::function<void()> &alongside)
{
    std::atomic<qsizetype> next = 0;
    QMutex errorMutex;
    std::exception_ptr firstError;
    const auto guarded = [&](const std::function<void()> &work) {
        try {
            work();
        } catch (...) {
            QMutexLocker locker(&errorMutex);
            if (!firstError)
                firstError = std::current_exception();
            next = itemIds.size(); // the others stop after their current document
        }
    };
    const auto readDocuments = [&] {
        ThreadConnection connection;
        DocumentQuery query;
        QTextDocument scratch;
        const DocumentTextCache::Reader read = [&](int itemId) -> std::optional<QByteArray> {
            if (!query.open(connection.database(), itemId))
                return std::nullopt;
            QByteArray rtf = query.rtf();
            query.close();
            return rtf;
        };
        for (qsizetype index = next++; index < itemIds.size(); index = next++)
            cache.foldedText(itemIds.at(index), read, &scratch);
    };

    // With threads 4 and alongside given, three helpers start. With threads 1 there is still one
    // helper for alongside, so alongside never runs on the calling thread.
    const int helperCount = std::max(threads - 1, alongside ? 1 : 0);
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(helperCount));
    const auto joinHelpers = qScopeGuard([&] {
        for (std::thread &helper : helpers)
            helper.join();
    });
    for (int helper = 0; helper < helperCount; ++helper) {
        const bool first = helper == 0 && alongside;
        helpers.emplace_back([&, first] {
            if (first)
                guarded(alongside);
            guarded(readDocuments);
        });
    }
    guarded(readDocuments);
    for (std::thread &helper : helpers)
        helper.join();
    // Emptied so the scope guard has nothing left to join.
    helpers.clear();
    if (firstError)
        std::rethrow_exception(firstError);
}

int LibraryReading::threadsToUse()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}
