#pragma once
// The settings file "\tavdesk.ini" written at close after the outline colour
// was chosen, and the class library's colour text it holds.
#include <QString>
#include <cstdint>

namespace tav {

inline const QString kSettingsFile = QStringLiteral("\\tavdesk.ini");

// A colour value 0x00BBGGRR as text: the name of a standard colour such as
// "clRed", else "$" and eight upper-case hexadecimal digits.
QString ColorToString(uint32_t color);

// Writes "ServerIP=" CR LF "LineColor=<colour>" anew, without a final line
// break. False when the file cannot be written.
bool WriteSettingsFile(const QString &path, uint32_t outlineColor);

}  // namespace tav
