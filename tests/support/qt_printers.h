// GoogleTest prints values it does not know as raw bytes; a failing check on a
// message of the programs would show a Chinese text as a hex dump. These print
// QString and QStringList as UTF-8 text, found by argument-dependent lookup.
#pragma once
#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0) *os << ", ";
        PrintTo(texts[i], os);
    }
    *os << '}';
}

QT_END_NAMESPACE
