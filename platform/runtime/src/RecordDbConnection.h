#pragma once
// The record database's connection and its record reader and writer, shared
// by the record access (RecordDb.cpp) and the whole-database operations
// (RecordDbMaintenance.cpp: clear, backup, restore).

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "RecordDbFiles.h"
#include "RecordDbSqlite.h"
#include "rdl/RecordDb.h"

namespace qv700::rdl::recdb {

// Finishes or undoes a restore or clear that was cut short (its journal is
// beside the database in `folder`), before anything is read from `live`.
void SettleInterruptedRestore(const std::filesystem::path& folder, sqlite3* live);

}  // namespace qv700::rdl::recdb

struct AecrdbConnection {
    std::filesystem::path folder;  // the database folder, fixed when the connection is made
    qv700::rdl::recdb::Db db;      // opened on first use, so a new data root stays untouched until then
    bool createdFolder = false;
    bool reportedNew = false;
    bool updating = false;  // between AecrdbBeginUpdateDBC and AecrdbEndUpdateDBC
    std::string lastError;

    // The whole-database operation being prepared.
    int opCode = 0;
    bool showProgress = false;  // report the steps to the process's progress handler
    bool hasArgument = false;
    std::string argument;

    std::filesystem::path File() const { return folder / qv700::rdl::recdb::kDbFileName; }

    bool Fail(std::string reason)
    {
        lastError = std::move(reason);
        return false;
    }

    bool EnsureOpen()
    {
        if (db)
            return true;
        std::error_code ec;
        if (std::filesystem::create_directories(folder, ec))
            createdFolder = true;
        if (ec || !std::filesystem::is_directory(folder, ec))
            return Fail("cannot create the database folder " + folder.string() + (ec ? ": " + ec.message() : ""));
        std::string error;
        if (!db.openLive(File(), error))
            return Fail(error);
        // A restore cut short (the program killed, the machine off) is
        // finished or undone before anything is read.
        qv700::rdl::recdb::SettleInterruptedRestore(folder, db.get());
        return true;
    }
};

struct AecrdbReader {
    std::map<int, std::map<std::string, std::string>> records;
    int count = 0;
};

struct AecrdbWriter {
    AecrdbConnection* connection = nullptr;
    std::string table;
    std::vector<qv700::rdl::recdb::Row> rows;
    std::map<std::string, std::string> pending;  // values of the record being built
    int recordCount = 0;
    bool failed = false;

    int Fail(std::string reason)
    {
        failed = true;
        connection->lastError = "table " + table + ": " + std::move(reason);
        return 0;
    }
};
