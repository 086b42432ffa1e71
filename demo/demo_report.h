#pragma once
// The product report template "\report\index.htm" of the demo program
// folder: our own page, stored and declared in GBK, every placeholder on a
// line of its own.
#include <QByteArray>
#include <QString>

namespace tav::demo {

// The template's bytes (GBK).
QByteArray ReportTemplate();

// Writes the template below the program folder unless one is there; false
// when it cannot be written.
bool WriteReportTemplate(const QString &programFolder);

}  // namespace tav::demo
