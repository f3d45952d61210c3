// Puts, gets and reopens 100,000 records of about 200 bytes keyed by Uuid, in
// our record database and in SQLite (a key-value table, synchronous=OFF, the
// puts in one transaction and the gets in another), and prints our throughput
// as a ratio to SQLite's.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "library/RecordDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRecords = 100000;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

}  // namespace

int main() {
    char pattern[] = "/tmp/lh-bench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    std::vector<lh::Uuid> keys;
    keys.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) keys.push_back(lh::Uuid::create());
    const std::string value(200, 'v');

    // Ours.
    const std::string ours = dir + "/store.vsq";
    lh::RecordDatabase::create(ours, 1024, 2);
    auto start = Clock::now();
    {
        lh::RefPtr<lh::RecordDatabase> db(new lh::RecordDatabase(ours, 100));
        for (const auto& key : keys) db->putData(key, value.data(), int32_t(value.size()));
    }
    const double ourPut = seconds(start);
    start = Clock::now();
    lh::RefPtr<lh::RecordDatabase> db(new lh::RecordDatabase(ours, 100));
    const double ourOpen = seconds(start);
    start = Clock::now();
    size_t ourBytes = 0;
    for (const auto& key : keys) ourBytes += size_t(db->get(key)->dataSize);
    const double ourGet = seconds(start);
    db = nullptr;

    // SQLite.
    const std::string theirs = dir + "/store.sqlite";
    sqlite3* sq = nullptr;
    start = Clock::now();
    check(sqlite3_open(theirs.c_str(), &sq), sq);
    check(sqlite3_exec(
              sq,
              "PRAGMA synchronous=OFF; CREATE TABLE kv(k BLOB PRIMARY KEY, v BLOB) WITHOUT ROWID;"
              "BEGIN;",
              nullptr, nullptr, nullptr),
          sq);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(sq, "INSERT OR REPLACE INTO kv VALUES(?, ?)", -1, &insert, nullptr),
          sq);
    for (const auto& key : keys) {
        sqlite3_bind_blob(insert, 1, key.data(), 16, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, value.data(), int(value.size()), SQLITE_STATIC);
        check(sqlite3_step(insert), sq);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(sq, "COMMIT;", nullptr, nullptr, nullptr), sq);
    sqlite3_close(sq);
    const double theirPut = seconds(start);
    start = Clock::now();
    check(sqlite3_open(theirs.c_str(), &sq), sq);
    // Opening is lazy in SQLite: read the schema so the comparison is fair.
    check(sqlite3_exec(sq, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), sq);
    const double theirOpen = seconds(start);
    start = Clock::now();
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(sq, "SELECT length(v) FROM kv WHERE k = ?", -1, &select, nullptr), sq);
    // All reads in one transaction, as our reads share one mapping: without it
    // SQLite takes and drops its file lock for every row.
    check(sqlite3_exec(sq, "BEGIN;", nullptr, nullptr, nullptr), sq);
    size_t theirBytes = 0;
    for (const auto& key : keys) {
        sqlite3_bind_blob(select, 1, key.data(), 16, SQLITE_STATIC);
        check(sqlite3_step(select), sq);
        theirBytes += size_t(sqlite3_column_int(select, 0));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    check(sqlite3_exec(sq, "COMMIT;", nullptr, nullptr, nullptr), sq);
    sqlite3_close(sq);
    const double theirGet = seconds(start);

    std::filesystem::remove_all(dir);
    if (ourBytes != theirBytes) {
        std::fprintf(stderr, "read back %zu bytes, SQLite %zu\n", ourBytes, theirBytes);
        return 1;
    }
    std::printf("%d records of %zu bytes\n", kRecords, value.size());
    std::printf("%-5s %10s %10s %8s\n", "", "ours s", "sqlite s", "speedup");
    std::printf("%-5s %10.4f %10.4f %8.2f\n", "put", ourPut, theirPut, theirPut / ourPut);
    std::printf("%-5s %10.4f %10.4f %8.2f\n", "get", ourGet, theirGet, theirGet / ourGet);
    std::printf("%-5s %10.4f %10.4f %8.2f\n", "open", ourOpen, theirOpen, theirOpen / ourOpen);
    return 0;
}
