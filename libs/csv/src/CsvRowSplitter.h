#pragma once
// The CSV reader's row splitter: the rows of a file's text and their values.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace qv700::csv {

// The rows of the file's text, split at one separator outside double quotes,
// as spreadsheets write them: a quoted value loses its quotes and a doubled
// quote inside is one quote; text after the closing quote is kept; lines end
// with CR LF, LF or CR; the text after the last line end is no row when it is
// empty.
class RowSplitter {
public:
    RowSplitter(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

    // 1 and the next row's values; 0 at the end; -1 when a quote is never
    // closed.
    int Next(std::vector<std::string_view>* values)
    {
        values->clear();
        m_owned.clear();
        if (m_at >= m_text.size())
            return 0;
        m_rowStart = m_at;
        for (;;) {
            std::string_view value;
            if (m_text[m_at] == '"') {
                if (!Quoted(&value))
                    return -1;
            } else {
                const size_t start = m_at;
                while (m_at < m_text.size() && !Stops(m_text[m_at]))
                    ++m_at;
                value = m_text.substr(start, m_at - start);
            }
            values->push_back(value);
            if (m_at >= m_text.size())
                return 1;
            const char c = m_text[m_at++];
            if (c == m_separator) {
                if (m_at >= m_text.size()) {
                    values->push_back({});
                    return 1;
                }
                continue;
            }
            if (c == '\r' && m_at < m_text.size() && m_text[m_at] == '\n')
                ++m_at;
            return 1;
        }
    }

    // The first bytes of the row Next gave last, and its bytes.
    std::string_view RowStart() const { return m_text.substr(m_rowStart, 3); }
    size_t RowBytes() const { return m_at - m_rowStart; }

private:
    bool Stops(char c) const { return c == m_separator || c == '\n' || c == '\r'; }

    bool Quoted(std::string_view* value)
    {
        const size_t start = ++m_at;
        std::string* copy = nullptr;
        size_t from = start;
        for (;;) {
            const size_t quote = m_text.find('"', m_at);
            if (quote == std::string_view::npos)
                return false;
            if (quote + 1 < m_text.size() && m_text[quote + 1] == '"') {
                if (!copy)
                    copy = &m_owned.emplace_back();
                copy->append(m_text.substr(from, quote + 1 - from));
                m_at = from = quote + 2;
                continue;
            }
            m_at = quote + 1;
            // Text after the closing quote up to the separator belongs to it.
            size_t tail = m_at;
            while (tail < m_text.size() && !Stops(m_text[tail]))
                ++tail;
            if (!copy && tail == m_at) {
                *value = m_text.substr(start, quote - start);
                return true;
            }
            if (!copy)
                copy = &m_owned.emplace_back();
            copy->append(m_text.substr(from, quote - from));
            copy->append(m_text.substr(m_at, tail - m_at));
            m_at = tail;
            *value = *copy;
            return true;
        }
    }

    std::string_view m_text;
    char m_separator;
    size_t m_at = 0;
    size_t m_rowStart = 0;
    std::deque<std::string> m_owned;  // values that are no piece of the text
};

}  // namespace qv700::csv
