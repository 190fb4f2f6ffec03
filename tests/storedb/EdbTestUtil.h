#pragma once
// Raw access to the record database for the store database tests: tables are
// written and read through the runtime's own reader and writer, so a test sees
// exactly the stored texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rdl/RecordDb.h"

namespace edbtest {

using RawRecord = std::vector<std::pair<std::string, std::string>>;

// Replaces `table` with the given records; true when the commit succeeded.
inline bool WriteRawTable(const char* table, const std::vector<RawRecord>& records)
{
    HAECRDB db = AecrdbCreateDBC(0);
    if (!db)
        return false;
    bool ok = false;
    if (HAECRDBSFW w = AecrdbCreateSFW(db, table)) {
        ok = true;
        for (const RawRecord& r : records) {
            for (const auto& [key, text] : r)
                ok = ok && AecrdbSetDataSFW(w, key.c_str(), text.c_str()) == 1;
            ok = ok && AecrdbWriteRecordSFW(w) == 1;
        }
        ok = AecrdbDeleteSFW(w) == 1 && ok;
    }
    AecrdbDeleteDBC(db);
    return ok;
}

// A snapshot of one table as the reader gives it.
class RawTable {
public:
    explicit RawTable(const char* table)
    {
        m_db = AecrdbCreateDBC(0);
        m_reader = m_db ? AecrdbCreateSFR(m_db, table) : nullptr;
        m_count = m_reader ? AecrdbReadRecordSFR(m_reader) : -1;
    }
    ~RawTable()
    {
        if (m_reader)
            AecrdbDeleteSFR(m_reader);
        if (m_db)
            AecrdbDeleteDBC(m_db);
    }
    RawTable(const RawTable&) = delete;
    RawTable& operator=(const RawTable&) = delete;

    int Count() const { return m_count; }
    std::optional<std::string> Get(const char* key, int recordNo) const
    {
        char buf[4096] = {};
        if (!m_reader || AecrdbGetDataSFR(m_reader, key, recordNo, buf, sizeof buf) != 1)
            return std::nullopt;
        return std::string(buf);
    }

private:
    HAECRDB m_db = nullptr;
    HAECRDBSFR m_reader = nullptr;
    int m_count = -1;
};

}  // namespace edbtest
