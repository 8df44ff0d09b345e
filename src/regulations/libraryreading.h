#pragma once

#include <QList>

#include <functional>

class DocumentTextCache;

// Reads documents of the library into the text cache on several threads at
// once, each with a connection of its own to the open database: parsing the
// RTF is what a cold search of the whole library spends its time on.
namespace LibraryReading {

// Reads every listed document the cache does not hold yet, on up to
// `threads` threads, the calling one among them. `alongside`, when given,
// runs first on a thread of its own, which then helps with the documents.
// The first Error met on any thread stops the reading and is raised here,
// once every thread has ended.
void fill(DocumentTextCache &cache, const QList<qint32> &itemIds, int threads,
          const std::function<void()> &alongside = {});

// One thread per core, at most four: more only queue for the database file.
int threadsToUse();

} // namespace LibraryReading
