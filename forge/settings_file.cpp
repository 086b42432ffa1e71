/*
 * Writes the settings file, storing the outline colour as a standard colour name when one matches,
 * else as a hexadecimal literal.
 */
#include "forge/settings_file.h"

#include "platform/file_writing.h"

namespace tav {

QString ColorToString(uint32_t color)
{
    struct Named {
        uint32_t value;
        const char *name;
    };
    static const Named kNames[] = {
        {0x000000, "clBlack"},  {0x000080, "clMaroon"},  {0x008000, "clGreen"},  {0x008080, "clOlive"},
        {0x800000, "clNavy"},   {0x800080, "clPurple"},  {0x808000, "clTeal"},   {0x808080, "clGray"},
        {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"},     {0x00FF00, "clLime"},   {0x00FFFF, "clYellow"},
        {0xFF0000, "clBlue"},   {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},   {0xFFFFFF, "clWhite"},
        {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"}, {0xA4A0A0, "clMedGray"},
    };
    for (const Named &n : kNames)
        if (n.value == color) return QString::fromLatin1(n.name);
    // The value is zero-padded to eight digits and upper-cased, so 0x12ab gives "$000012AB".
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

bool WriteSettingsFile(const QString &path, uint32_t outlineColor)
{
    // The whole file is replaced, and the ServerIP entry is always written empty.
    return WriteFileWhole(path, "ServerIP=\r\nLineColor=" + ColorToString(outlineColor).toLatin1());
}

}  // namespace tav
